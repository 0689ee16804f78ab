#pragma once

#include <string>

namespace kerno {

// Pictures read and written as bytes, outside drawing (received photos, the own photo).
class PictureCodec {
public:
    // Whether the bytes are a picture this platform can read.
    static bool Decodes(const std::string& bytes);
    // An image file as straight RGBA pixels; false with the reason when it cannot be read.
    static bool ReadRgba(const std::string& path, int& width, int& height, std::string& rgba,
                         std::string& error);
    // The PNG bytes of straight RGBA pixels; empty on failure.
    static std::string EncodePng(std::string& rgba, int width, int height);
};

} // namespace kerno
