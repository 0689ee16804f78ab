// The pictures of the game server (PictureDepot): an uploaded photo's header and decoder, and the
// picture a request names. The first byte picks the form: even, the input is the picture after a
// correct header of account 7; odd, the input is the whole frame, header included, and its header's
// type and name are also asked for as a picture. Checked: an upload is stored only as the account's
// own photo, re-encoded as a PNG within the size limits, and a refused one stores nothing; a request
// never reads a file outside the pictures' folders.
#include "fuzz/FuzzSupport.h"
#include "gameserver/PictureDepot.h"
#include "protocol/TextFields.h"

#include <fstream>
#include <iterator>
#include <stb/stb_image.h>

using namespace kerno;

namespace {

constexpr int kAccount = 7;
constexpr std::string_view kSecret = "a file outside the pictures' folders";

struct Depot {
    Depot() {
        fuzz::Scratch().Put("picture/secret.png", kSecret);
        settings.dataDir = fuzz::Scratch().path / "picture" / "data";
        settings.assetsDir = fuzz::Scratch().path / "picture" / "assets";
        std::filesystem::create_directories(settings.dataDir / "Pictures");
        fuzz::Scratch().Put("picture/data/Pictures/P_3.png", "another account's photo");
    }
    AppSettings settings;
    PictureDepot depot{settings};
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Depot d;
    if (size < 1) return 0;
    const std::string_view rest = fuzz::Text(data + 1, size - 1);
    std::string frame;
    if (data[0] % 2 == 0) {
        frame = "I;Pictures;" + PictureDepot::PhotoName(kAccount);
        frame.resize(50, ' ');
        frame += rest;
    } else {
        frame = rest;
        const auto fields = TextFields::Split(rest.substr(0, 50), ';');
        if (fields.size() >= 3) {
            const auto picture = d.depot.PictureFrame(fields[1], fields[2]);
            fuzz::Check(!picture || picture->find(kSecret) == std::string::npos,
                        "a request read " + fields[1] + "/" + fields[2]);
        }
    }

    const std::filesystem::path photo = d.settings.dataDir / "Pictures" / PictureDepot::PhotoName(kAccount);
    std::error_code ec;
    std::filesystem::remove(photo, ec);
    const auto stored = d.depot.Upload(kAccount, frame);
    if (!stored) {
        fuzz::Check(!std::filesystem::exists(photo), "a refused upload was stored");
        return 0;
    }
    fuzz::Check(*stored == PictureDepot::PhotoName(kAccount), "an upload stored as " + *stored);
    const std::string png = ReadAll(photo);
    fuzz::Check(png.starts_with("\x89PNG"), "an upload not stored as a PNG");
    int width = 0, height = 0, channels = 0;
    fuzz::Check(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                      static_cast<int>(png.size()), &width, &height, &channels) == 1,
                "the stored photo does not read");
    fuzz::Check(width >= 1 && height >= 1 && width <= d.settings.pictureMaxWidth &&
                    height <= d.settings.pictureMaxHeight,
                "a stored photo of " + std::to_string(width) + "x" + std::to_string(height));
    fuzz::Check(ReadAll(d.settings.dataDir / "Pictures" / "P_3.png") == "another account's photo",
                "another account's photo changed");
    return 0;
}
