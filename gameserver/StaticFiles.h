#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kerno {

// The files of one folder served over HTTP (the web build's page on the web port): a request path
// maps only inside that folder, with its MIME type and caching headers.
class StaticFiles {
public:
    struct Reply {
        int status = 404; // 200, 304 or 404
        std::string contentType;
        std::string cacheControl;
        std::string etag;
        std::string body;
    };

    explicit StaticFiles(std::filesystem::path root);

    // `target` is the request target ("/index.html?x=1"); `ifNoneMatch` the request's header.
    Reply Get(std::string_view target, std::string_view ifNoneMatch) const;

    static std::string_view MimeType(const std::filesystem::path& file);

private:
    // The file a target names, or empty when it names none inside the folder.
    std::filesystem::path resolve(std::string_view target) const;

    std::filesystem::path root;
};

} // namespace kerno
