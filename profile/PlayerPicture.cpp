/*
 * Collects received picture bytes in memory by nickname, found again by a linear search, while
 * each arrival also overwrites one file on disk.
 */
#include "profile/PlayerPicture.h"

#include "base/AtomicFile.h"
#include "base/Config.h"
#include "base/Log.h"
#include "platform/PictureCodec.h"

namespace kerno {

void PlayerPicture::AddPicture(const std::string& nickName, const std::string& bytes) {
    const std::filesystem::path path = Config::GetDataPath() / "received_file.png";
    AtomicFile::Write(path, bytes);
    Log::w("AddPicture for " + nickName, 1);
    Log::w("See " + path.string(), 1);
    if (GetPicture(nickName)) return;
    List_PlayerPicture.emplace_back(nickName, bytes);
    // The decode test comes after storing and only logs, so bytes that are no image still take the
    // name and GetPicture returns them.
    if (!PictureCodec::Decodes(bytes)) Log::w("AddPicture: not an image for " + nickName, 4);
}

std::optional<std::string> PlayerPicture::GetPicture(const std::string& nickName) {
    for (const auto& [name, bytes] : List_PlayerPicture)
        if (name == nickName) return bytes;
    return std::nullopt;
}

void PlayerPicture::TestPicture() {
    for (const auto& [name, bytes] : List_PlayerPicture) {
        Log::w("TestPicture for " + name, 1);
        if (!PictureCodec::Decodes(bytes)) Log::w("TestPicture: not an image for " + name, 4);
    }
}

} // namespace kerno
