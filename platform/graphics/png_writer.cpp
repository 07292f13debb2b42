// Screen snapshot as an RGB PNG, the way the screen shows it.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/graphics/surface.h"

namespace graphics {

namespace {

// Kept free of C++ objects with destructors: libpng reports errors by
// longjmp back into this function.
bool write_rows(std::FILE* f, png_bytep* rows) {
    // With null handlers, libpng's default error handling longjmps to the setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng jumps back here on any error after this point; both structs are freed and false is
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    // Each row pointer must address kWidth * 3 bytes, 8 bits per channel.
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const char* path) {
    const Surface& s = surface();
    std::uint8_t pal[16][3];
    // This is the same palette lookup the window uses, so the file matches what is shown.
    for (int i = 0; i < 16; ++i) s.rgb(i, pal[i]);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    // The row pointers point into rgb, which must outlive write_rows.
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * kWidth * 3;
        rows[y] = out;
        for (int x = 0; x < kWidth; ++x, out += 3) {
            const std::uint8_t* c = pal[s.at(x, y)];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
        }
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = write_rows(f, rows.data());
    // A failed close can lose buffered data, so it counts as a failure, and any failure removes
    // the partial file.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(path);
    return ok;
}

} // namespace graphics
