#pragma once

#include <filesystem>
#include <string_view>

namespace kerno {

// Where the pictures named by the scenes ("cards/1C", "Auto.png") are found under an images folder.
class PictureFiles {
public:
    // A name without an extension is looked for as .png, then .jpg; empty when there is no such file.
    static std::filesystem::path Find(const std::filesystem::path& root, std::string_view name);
};

} // namespace kerno
