#include "gameserver/StaticFiles.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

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
    target = target.substr(0, target.find_first_of("?#"));
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            if (i + 2 >= target.size()) return false;
            const int high = HexDigit(target[i + 1]), low = HexDigit(target[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') return false;
        path += c;
    }
    return true;
}

} // namespace

StaticFiles::StaticFiles(fs::path folder) {
    std::error_code error;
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
    for (const auto& [ext, type] : types)
        if (ext == extension) return type;
    return "application/octet-stream";
}

fs::path StaticFiles::resolve(std::string_view target) const {
    std::string path;
    if (!DecodePath(target, path) || path.empty() || path[0] != '/') return {};
    if (path.back() == '/') path += "index.html";
    const fs::path relative = fs::path(path).relative_path();
    for (const auto& part : relative)
        if (part == ".." || part == ".") return {};
    std::error_code error;
    const fs::path file = fs::weakly_canonical(root / relative, error);
    if (error || !fs::is_regular_file(file, error)) return {};
    // A link inside the folder may still point out of it.
    const auto [end, unused] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (end != root.end()) return {};
    return file;
}

StaticFiles::Reply StaticFiles::Get(std::string_view target, std::string_view ifNoneMatch) const {
    Reply reply;
    const fs::path file = resolve(target);
    if (file.empty()) return reply;
    std::error_code error;
    const auto size = fs::file_size(file, error);
    const auto modified = fs::last_write_time(file, error);
    if (error) return reply;
    reply.etag =
        "\"" + std::to_string(size) + "-" + std::to_string(modified.time_since_epoch().count()) + "\"";
    reply.contentType = MimeType(file);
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
    return reply;
}

} // namespace kerno
