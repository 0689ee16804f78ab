// Pictures as bytes in the browser build: the browser decodes pictures only for drawing, later, so
// here a received picture is known by its signature, and the own photo (a desktop file) is not offered.
#include "platform/PictureCodec.h"

namespace kerno {

bool PictureCodec::Decodes(const std::string& bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

bool PictureCodec::ReadRgba(const std::string&, int&, int&, std::string&, std::string& error) {
    error = "pictures are not read from files in the browser build";
    return false;
}

std::string PictureCodec::EncodePng(std::string&, int, int) {
    return {};
}

} // namespace kerno
