// The whole-screen save file: planes 0..3 of the display, 38400 bytes each
// (480 rows of 80 bytes, most significant bit the leftmost pixel), no header.
#include "toolkit/help.h"

#include <cstdint>
#include <cstdio>

#include "platform/graphics/graphics.h"

namespace {
constexpr std::size_t kPlaneBytes = 38400;
} // namespace

// A file that cannot be created is skipped; the screen stays as it is.
void savescr(const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::uint8_t plane[kPlaneBytes];
    for (int p = 0; p < 4; ++p) {
        graphics::read_plane(p, plane);
        if (std::fwrite(plane, 1, kPlaneBytes, f) != kPlaneBytes) break;
    }
    std::fclose(f);
}

// Copies what the file holds into the planes in order; a short file
// changes only the bytes it has, a missing one nothing.
void loadscr(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return;
    std::uint8_t plane[kPlaneBytes];
    for (int p = 0; p < 4; ++p) {
        graphics::read_plane(p, plane);
        const std::size_t got = std::fread(plane, 1, kPlaneBytes, f);
        if (got > 0) graphics::write_plane(p, plane);
        if (got < kPlaneBytes) break;
    }
    std::fclose(f);
}
