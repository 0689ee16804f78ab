/*
 * Saves a finished canvas as PNG or JPEG, creating the target folder first. Both writers return
 * false and log to stderr if the folder or file cannot be created. PNG goes through cairo, while
 * JPEG is fed to libjpeg row by row from the canvas pixels.
 */
#include "ImageFile.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <jpeglib.h>
#include <vector>

namespace kerno::art {

static bool MakeParent(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) std::cerr << "artgen: cannot create folder for " << path << ": " << ec.message() << "\n";
    return !ec;
}

bool WritePng(const Canvas& c, const std::string& path) {
    if (!MakeParent(path)) return false;
    cairo_surface_flush(c.surface);
    if (cairo_surface_write_to_png(c.surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "artgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

bool WriteJpeg(const Canvas& c, const std::string& path, int quality) {
    if (!MakeParent(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::cerr << "artgen: cannot write " << path << "\n";
        return false;
    }
    cairo_surface_flush(c.surface);
    const unsigned char* data = cairo_image_surface_get_data(c.surface);
    const int stride = cairo_image_surface_get_stride(c.surface);

    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // The error handler must be in place before jpeg_create_compress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = c.w;
    info.image_height = c.h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality and coding options follow jpeg_set_defaults, which would otherwise overwrite them.
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(c.w * 3);
    while (info.next_scanline < info.image_height) {
        // Cairo keeps premultiplied native-endian ARGB; the pictures written here are opaque.
        const auto* px = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < c.w; ++x) {
            // A pixel 0xff336699 becomes the bytes 33, 66, 99 in hex; alpha is dropped.
            row[x * 3] = (px[x] >> 16) & 0xff;
            row[x * 3 + 1] = (px[x] >> 8) & 0xff;
            row[x * 3 + 2] = px[x] & 0xff;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg leaves the file open. Closing it flushes the last buffered bytes, so a late write
    // error shows up here.
    return std::fclose(f) == 0;
}

} // namespace kerno::art
