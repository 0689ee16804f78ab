/*
 * Serves stock pictures and uploaded photos from disk as frames, and takes in new photos. A type
 * and name from a request become a path only in pathOf, which both PictureFrame and Delete go
 * through, so its checks cover reading and removing alike. Upload takes another way: it accepts
 * just the one name PhotoName gives the account, runs the bytes through reencode and writes the
 * result, never the received bytes. Refusals come back as an empty optional. The settings are held
 * by reference and must outlive the depot.
 */
#include "gameserver/PictureDepot.h"

#include "base/AtomicFile.h"
#include "base/Log.h"
#include "gameserver/ServerMessages.h"
#include "protocol/TextFields.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace kerno {

namespace {

constexpr std::array<std::string_view, 4> kStockSets = {"F_Modern", "H_Modern", "F_BD", "H_BD"};
constexpr std::size_t kHeaderSize = 50;
// Photos come as PNG, which is what the client encodes. Nothing else reaches the decoder: its readers of
// the rarer formats break on hostile input (a 16-bit PNM header reads past its pixels).
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// One plain file name: letters, digits, "_", "-" and inner dots, never "..", at most 40 characters.
bool isPlainName(std::string_view name) {
    // The empty test comes first, as front() needs a character. The leading-dot test turns away
    // hidden files and "."; with no slash among the allowed characters, a name cannot leave its
    // folder.
    if (name.empty() || name.size() > 40 || name.front() == '.' || name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Drops the spaces or NULs that pad the fixed-size header on the right; those on the left stay.
std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return std::string(text);
}

// Output callback for stb_image_write: context is the std::string that reencode passes, and each
// call adds its piece to the end.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

} // namespace

PictureDepot::PictureDepot(const AppSettings& settings) : settings(settings) {}

bool PictureDepot::IsStockSet(std::string_view type) {
    return std::find(kStockSets.begin(), kStockSets.end(), type) != kStockSets.end();
}

std::string PictureDepot::PhotoName(int accountId) {
    return "P_" + std::to_string(accountId) + ".png";
}

std::optional<std::filesystem::path> PictureDepot::pathOf(std::string_view type,
                                                          std::string_view name) const {
    if (!isPlainName(name)) return std::nullopt;
    std::string file(name);
    // A name without an extension means a PNG: "12" opens "12.png", while "a.jpg" stays as it is.
    if (std::filesystem::path(file).extension().empty()) file += ".png";
    if (type == "Pictures") return settings.dataDir / "Pictures" / file;
    if (type == "Robot" || type == "Flag" || IsStockSet(type))
        return settings.assetsDir / "images" / std::string(type) / file;
    return std::nullopt;
}

std::optional<std::string> PictureDepot::PictureFrame(std::string_view type, std::string_view name) const {
    const auto path = pathOf(type, name);
    if (!path) {
        Log::w("pictures: refused request for \"" + std::string(type) + "\" \"" + std::string(name) + "\"",
               5);
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        Log::w("pictures: no picture " + std::string(type) + "/" + std::string(name), 2);
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ServerMessages::Picture(type, name, bytes);
}

std::vector<std::string> PictureDepot::StockAvatars(std::string_view set) const {
    std::vector<std::string> names;
    if (!IsStockSet(set)) return names;
    // A set folder that cannot be opened gives an end iterator through ec, hence an empty list
    // instead of an exception.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(settings.assetsDir / "images" / std::string(set), ec))
        if (entry.is_regular_file() && isPlainName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting before the cut keeps the same eight names each
    // time; the order is by text, "10.png" before "2.png".
    std::sort(names.begin(), names.end());
    if (names.size() > 8) names.resize(8);
    return names;
}

std::optional<std::string> PictureDepot::Upload(int accountId, std::string_view frame) {
    const std::string who = "pictures: upload of account " + std::to_string(accountId);
    if (frame.size() <= kHeaderSize) {
        Log::w(who + " refused: no picture after the header", 5);
        return std::nullopt;
    }
    // For account 12 the 50-byte header must read "I;Pictures;P_12.png" once its padding is off;
    // comparing with PhotoName keeps a person from replacing another's photo.
    const auto fields = TextFields::Split(trimmed(frame.substr(0, kHeaderSize)), ';');
    const std::string expected = PhotoName(accountId);
    if (fields.size() != 3 || fields[0] != "I" || fields[1] != "Pictures" || fields[2] != expected) {
        Log::w(who + " refused: \"" + trimmed(frame.substr(0, kHeaderSize)) + "\" is not " + expected, 5);
        return std::nullopt;
    }
    const std::string_view bytes = frame.substr(kHeaderSize);
    if (bytes.size() > settings.pictureMaxBytes) {
        Log::w(who + " refused: " + std::to_string(bytes.size()) + " bytes", 5);
        return std::nullopt;
    }
    const auto png = reencode(bytes);
    if (!png) {
        Log::w(who + " refused: not a PNG picture within " + std::to_string(settings.pictureMaxWidth) + "x" +
                   std::to_string(settings.pictureMaxHeight),
               5);
        return std::nullopt;
    }
    std::string error;
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir / "Pictures", ec);
    if (!AtomicFile::Write(settings.dataDir / "Pictures" / expected, *png, &error)) {
        Log::w(who + " not stored: " + error, 6);
        return std::nullopt;
    }
    Log::w(who + " stored as " + expected, 3);
    return expected;
}

std::optional<std::string> PictureDepot::reencode(std::string_view bytes) const {
    if (!bytes.starts_with(kPngSignature)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The dimensions are read from the header before decoding, so a small file that declares a
    // huge picture is refused before memory for its pixels is taken.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels) || width < 1 || height < 1 ||
        width > settings.pictureMaxWidth || height > settings.pictureMaxHeight)
        return std::nullopt;
    // The last argument forces four channels whatever the file holds, which is why a row is width
    // * 4 bytes when written: 400 for a width of 100.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) return std::nullopt;
    std::string png;
    const int written = stbi_write_png_to_func(appendBytes, &png, width, height, 4, pixels, width * 4);
    stbi_image_free(pixels);
    if (!written) return std::nullopt;
    return png;
}

void PictureDepot::Delete(std::string_view picture) {
    const auto parts = TextFields::Split(picture, '/');
    // "Pictures/P_12.png" gives two parts and goes on; "H_Modern/1.png" stops here, so stock
    // pictures are not deleted.
    if (parts.size() != 2 || parts[0] != "Pictures") return;
    if (const auto path = pathOf(parts[0], parts[1])) {
        std::error_code ec;
        std::filesystem::remove(*path, ec);
    }
}

} // namespace kerno
