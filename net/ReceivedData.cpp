/*
 * Tells pictures from text by the first byte of what a server sends, then writes the picture to
 * disk or queues the text pieces in the router. OnTextData is the entrance; StorePicture reads
 * back the header layout that PictureMessage produces. Type and file name come from the server, so
 * both pass through SingleComponent before they become part of a path.
 */
#include "net/ReceivedData.h"

#include "base/AtomicFile.h"
#include "base/Log.h"
#include "net/Network.h"
#include "protocol/DataManager.h"

#include <algorithm>

namespace kerno {

namespace {

// The last component of a received name, or "" when nothing usable is left.
std::string SingleComponent(std::string_view name) {
    // Accepts bytes 0x21 to 0x7e except the backslash, so one blank refuses the whole name. The
    // cast matters where char is signed: bytes from 0x80 up would be negative. "a/b.png" gives
    // "b.png"; "a/" and ".." give "".
    const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f && c != '\\';
    });
    if (!printable) return "";
    std::string last = std::filesystem::path(name).filename().string();
    return last == "." || last == ".." ? "" : last;
}

} // namespace

std::vector<std::string> ReceivedData::SplitBatch(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // For "A##B" the pieces are [0,1) "A", the empty [2,2), which is skipped, and [3,4) "B"; start
    // is then 5, past the size of 4, and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('#', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string ReceivedData::PictureMessage(std::string_view type, std::string_view name,
                                         std::string_view bytes) {
    std::string header = "I;" + std::string(type) + ";" + std::string(name);
    std::string message = DataManager::FixedLengthString(header, static_cast<int>(kPictureHeaderSize));
    message += bytes;
    return message;
}

std::string ReceivedData::PictureHeader(std::string_view data) {
    std::string header(data.substr(0, std::min(data.size(), kPictureHeaderSize)));
    // When all is blank, npos + 1 wraps to 0 and the whole header is erased.
    header.erase(header.find_last_not_of(' ') + 1);
    return header.empty() ? header : header.substr(1);
}

void ReceivedData::OnTextData(std::string_view data) {
    if (data.starts_with('I')) {
        Log::w("************* ImgReceived ", 2);
        StorePicture(data);
        return;
    }
    for (std::string& piece : SplitBatch(data)) Network::AddReceivedMessage(std::move(piece));
}

std::filesystem::path ReceivedData::StorePicture(std::string_view data) {
    if (data.size() < kPictureHeaderSize) {
        Log::w("ImgReceived: a picture message shorter than its header, ignored", 5);
        return {};
    }
    const std::string header = PictureHeader(data); // ";type;name"
    // The search starts at 1 to pass the leading ";". In ";face;bob.png" typeEnd is 5, so the type
    // is the 4 characters from 1, "face", and the name starts at 6.
    const std::size_t typeEnd = header.find(';', 1);
    const std::string type =
        SingleComponent(header.substr(1, typeEnd == std::string::npos ? 0 : typeEnd - 1));
    std::string name = typeEnd == std::string::npos ? "" : SingleComponent(header.substr(typeEnd + 1));
    Log::w("Type=" + type + "  Filename=" + name, 2);
    if (type.empty() || name.empty()) {
        Log::w("ImgReceived: no usable picture type or file name in the header, ignored", 5);
        return {};
    }
    if (!std::filesystem::path(name).has_extension()) name += ".png";
    const std::filesystem::path folder = pictureFolder / type;
    // With an error_code these calls report file system errors without throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        Log::w("ImgReceived folder created: " + folder.string(), 2);
    }
    const std::filesystem::path file = folder / name;
    std::string error;
    if (!AtomicFile::Write(file, data.substr(kPictureHeaderSize), &error)) {
        Log::w("ImgReceived: " + file.string() + " not written: " + error, 5);
        return {};
    }
    Log::w("ImgReceived file received: " + file.string(), 2);
    // Set only after the file is written, so a screen that sees the flag finds the picture in
    // place.
    ImageReceived = true;
    return file;
}

} // namespace kerno
