#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kerno {

// The files of one folder served over HTTP (the web build's page on the web port): a request path
// maps only inside that folder, with its MIME type and caching headers, gzip-compressed for a client
// that takes it (pictures excepted: they are compressed already).
class StaticFiles {
public:
    struct Reply {
        int status = 404; // 200, 304 or 404
        std::string contentType;
        std::string cacheControl;
        std::string etag;
        std::string contentEncoding; // "gzip" or empty
        std::string body;
    };

    explicit StaticFiles(std::filesystem::path root);

    // `target` is the request target ("/index.html?x=1"); `ifNoneMatch` and `acceptEncoding` the
    // request's headers.
    Reply Get(std::string_view target, std::string_view ifNoneMatch,
              std::string_view acceptEncoding = {}) const;

    static std::string_view MimeType(const std::filesystem::path& file);
    // Whether an Accept-Encoding header takes gzip ("gzip", "*", not with q=0).
    static bool TakesGzip(std::string_view acceptEncoding);

private:
    // The file a target names, or empty when it names none inside the folder.
    std::filesystem::path resolve(std::string_view target) const;

    // The file's bytes compressed once per version (its etag), for the next requests.
    std::string compressed(const std::filesystem::path& file, const std::string& etag,
                           const std::string& body) const;

    std::filesystem::path root;
    mutable std::mutex gzipMutex;
    mutable std::map<std::filesystem::path, std::pair<std::string, std::string>> gzipped; // etag, bytes
};

} // namespace kerno
