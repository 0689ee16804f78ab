#pragma once
// Writes a finished canvas as PNG (with alpha) or JPEG (opaque pictures: photos, felt).
#include "Paint.h"

#include <string>

namespace kerno::art {

// Both create the parent folders; false plus a message on stderr when the file cannot be written.
bool WritePng(const Canvas& c, const std::string& path);
bool WriteJpeg(const Canvas& c, const std::string& path, int quality);

} // namespace kerno::art
