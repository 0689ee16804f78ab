#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kerno {

// What both transports do with the data the server sends: a picture (data beginning with "I" and a
// 50-byte header) is written below the picture folder; anything else is message text, split at "#"
// into the router's queue.
class ReceivedData {
public:
    static constexpr std::size_t kPictureHeaderSize = 50;

    explicit ReceivedData(std::filesystem::path pictureFolder) : pictureFolder(std::move(pictureFolder)) {}

    // One received message of the text channel (or one text frame).
    void OnTextData(std::string_view data);
    // Writes a picture message to folder/type/name (".png" added when the name has none). Type and
    // name are single path components: any directory part is dropped. Empty path when refused.
    std::filesystem::path StorePicture(std::string_view data);

    // The non-empty pieces of a "#"-joined batch, in order.
    static std::vector<std::string> SplitBatch(std::string_view text);
    // "I;" + type + ";" + name blank-padded or cut to 50 bytes, then the bytes.
    static std::string PictureMessage(std::string_view type, std::string_view name, std::string_view bytes);
    // The header of a picture message after its leading "I", trailing blanks removed.
    static std::string PictureHeader(std::string_view data);

    // Set when a picture has been stored; read and cleared by the picture screens.
    std::atomic<bool> ImageReceived = false;

private:
    std::filesystem::path pictureFolder;
};

} // namespace kerno
