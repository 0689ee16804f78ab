/*
 * Looks up a picture's file under a root folder; "cards/1C" tries "cards/1C.png", then
 * "cards/1C.jpg".
 */
#include "platform/PictureFiles.h"

namespace kerno {

std::filesystem::path PictureFiles::Find(const std::filesystem::path& root, std::string_view name) {
    std::filesystem::path path = root / name;
    // Takes the file system's errors, so an unreadable path counts as not found instead of
    // throwing.
    std::error_code ec;
    if (path.has_extension())
        return std::filesystem::is_regular_file(path, ec) ? path : std::filesystem::path();
    for (const char* ext : {".png", ".jpg"}) {
        std::filesystem::path candidate = path;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

} // namespace kerno
