/*
 * Answers a request for a file with a status, caching headers and the bytes, compressed where the
 * client takes it. Get leads the way: resolve turns the target into a real file under the root,
 * the file's size and time make its tag, and a matching tag ends the request with 304 before
 * anything is read. Otherwise the file is read whole and, if wanted, goes through compressed,
 * which remembers its results. That memory is the only state that changes after construction, and
 * a mutex guards it.
 */
#include "gameserver/StaticFiles.h"

#include "base/Log.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>
#include <zlib.h>

namespace kerno {

namespace fs = std::filesystem;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a target with its %XX escapes decoded; false for a broken escape or a NUL.
bool DecodePath(std::string_view target, std::string& path) {
    // The query is cut off before decoding, so an escaped question mark (%3F) stays part of the
    // file name.
    target = target.substr(0, target.find_first_of("?#"));
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            // Both digits must be there: in "/a%4" the sign is at 2 and 2 + 2 reaches the size 4,
            // so it is refused. "%41" gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= target.size()) return false;
            const int high = HexDigit(target[i + 1]), low = HexDigit(target[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // System calls end a path at a NUL, so the file opened would differ from the path checked.
        if (c == '\0') return false;
        path += c;
    }
    return true;
}

// `data` as a gzip stream at the best compression; empty when zlib fails.
std::string Gzip(const std::string& data) {
    // Zeroed fields make zlib use its own memory functions.
    z_stream stream{};
    // 15 bits of window, +16 for the gzip header and trailer.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the result can have, so one deflate call with Z_FINISH
    // has room for it all; the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Even empty data makes a gzip header and trailer, so an empty string can stand for failure.
    return result == Z_STREAM_END ? out : std::string();
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

StaticFiles::StaticFiles(fs::path folder) {
    std::error_code error;
    // resolve compares this path with the canonical path of each file, so the root has to be free
    // of links and dots too.
    root = fs::weakly_canonical(folder, error);
    if (error) root = std::move(folder);
}

std::string_view StaticFiles::MimeType(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"},
    }};
    const std::string extension = file.extension().string();
    // The comparison is exact, letter case included; an extension not in the table gets the
    // general binary type.
    for (const auto& [ext, type] : types)
        if (ext == extension) return type;
    return "application/octet-stream";
}

bool StaticFiles::TakesGzip(std::string_view acceptEncoding) {
    // Takes one comma-separated item per pass. In "br, gzip;q=0.5" the first is skipped and the
    // second accepted, because the 5 is neither a zero nor a dot; "gzip;q=0.0" has nothing else
    // and the search goes on.
    while (!acceptEncoding.empty()) {
        const auto comma = acceptEncoding.find(',');
        const std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const auto semicolon = item.find(';');
        const std::string_view coding = Trim(item.substr(0, semicolon));
        if (coding != "gzip" && coding != "*") continue;
        if (semicolon == std::string_view::npos) return true;
        const std::string_view weight = Trim(item.substr(semicolon + 1));
        // "q=0", "q=0.0"... refuse the coding; any other weight takes it.
        if (weight.substr(0, 2) != "q=" || weight.substr(2).find_first_not_of("0.") != std::string_view::npos)
            return true;
    }
    return false;
}

std::string StaticFiles::compressed(const fs::path& file, const std::string& etag,
                                    const std::string& body) const {
    {
        // The lock covers only the lookup and the store, not the compression between them, so one
        // large file does not hold up other requests. Two requests may then compress the same file
        // at once; the later result simply replaces the earlier.
        const std::lock_guard lock(gzipMutex);
        const auto known = gzipped.find(file);
        if (known != gzipped.end() && known->second.first == etag) return known->second.second;
    }
    std::string bytes = Gzip(body);
    const std::lock_guard lock(gzipMutex);
    // One entry per file: a new version overwrites the old one, so outdated bytes do not pile up.
    gzipped[file] = {etag, bytes};
    return bytes;
}

// Gives an empty path for every refusal, which Get answers with 404.
fs::path StaticFiles::resolve(std::string_view target) const {
    std::string path;
    if (!DecodePath(target, path) || path.empty() || path[0] != '/') return {};
    // "/docs/" means "/docs/index.html", while "/docs" names the folder itself and fails the
    // regular-file test below.
    if (path.back() == '/') path += "index.html";
    // Without its leading slash the path is appended to the root; joining an absolute path would
    // replace the root.
    const fs::path relative = fs::path(path).relative_path();
    // Looks at the decoded path, so "%2e%2e" is refused like "..".
    for (const auto& part : relative)
        if (part == ".." || part == ".") return {};
    std::error_code error;
    const fs::path file = fs::weakly_canonical(root / relative, error);
    if (error || !fs::is_regular_file(file, error)) return {};
    // A link inside the folder may still point out of it.
    const auto [end, unused] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // The whole root must match, part by part: with the root /srv/web, a file in /srv/web2 differs
    // at the second name, though the text begins the same.
    if (end != root.end()) return {};
    return file;
}

// The reply starts as 404 and keeps that status on each early return except the 304 one.
StaticFiles::Reply StaticFiles::Get(std::string_view target, std::string_view ifNoneMatch,
                                    std::string_view acceptEncoding) const {
    Reply reply;
    const fs::path file = resolve(target);
    if (file.empty()) return reply;
    std::error_code error;
    const auto size = fs::file_size(file, error);
    const auto modified = fs::last_write_time(file, error);
    if (error) return reply;
    // A file of 120 bytes with the time count 5000 gets the tag "120-5000", quotes included.
    reply.etag =
        "\"" + std::to_string(size) + "-" + std::to_string(modified.time_since_epoch().count()) + "\"";
    reply.contentType = MimeType(file);
    // Each encoding is a representation of its own, with a tag of its own.
    const bool gzip = TakesGzip(acceptEncoding) && reply.contentType.rfind("image/", 0) != 0;
    // Goes in before the closing quote: "120-5000" becomes "120-5000-gz".
    if (gzip) reply.etag.insert(reply.etag.size() - 1, "-gz");
    // The page is looked at again on every visit; what it loads may be kept for an hour.
    reply.cacheControl = file.extension() == ".html" ? "no-cache" : "public, max-age=3600";
    if (ifNoneMatch == reply.etag) {
        reply.status = 304;
        return reply;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return reply;
    reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    reply.status = 200;
    if (gzip) {
        // The tag passed here changes with the file's size or time, so bytes kept from an earlier
        // version are not used.
        std::string bytes = compressed(file, reply.etag, reply.body);
        if (bytes.empty()) {
            Log::w("web port: gzip failed for " + file.filename().string() + "; sent as it is", 3);
            // The last four characters are -gz and the quote; removing three from there restores
            // the plain tag, which matches the uncompressed body.
            reply.etag.erase(reply.etag.size() - 4, 3);
        } else {
            reply.body = std::move(bytes);
            reply.contentEncoding = "gzip";
        }
    }
    return reply;
}

} // namespace kerno
