// The whole-screen save file: planes 0..3 of the display, 38400 bytes each
// (480 rows of 80 bytes, most significant bit the leftmost pixel), no header.
#include "toolkit/help.h"

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/graphics/graphics.h"
#include "platform/whole_file.h"

namespace {
constexpr std::size_t kPlaneBytes = 38400;
constexpr std::size_t kScreenBytes = 4 * kPlaneBytes;

std::vector<std::uint8_t> read_screen() {
    std::vector<std::uint8_t> planes(kScreenBytes);
    for (int p = 0; p < 4; ++p) graphics::read_plane(p, planes.data() + p * kPlaneBytes);
    return planes;
}
} // namespace

// Written whole (temporary file and rename); a file that cannot be written
// is skipped and the screen stays as it is.
void savescr(const char* path) {
    const std::vector<std::uint8_t> planes = read_screen();
    platform::write_whole_file(path, planes.data(), planes.size());
}

// Copies what the file holds into the planes in order; a short file
// changes only the bytes it has, a missing one nothing.
void loadscr(const char* path) {
    std::FILE* f = platform::open_regular(path, "rb");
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

screen_save::screen_save(const char* path) : path_(path), planes_(read_screen()) { savescr(path_); }

void screen_save::restore() const {
    std::string file;
    if (platform::read_bounded_file(path_, kScreenBytes, file) == platform::ReadStatus::Ok &&
        file.size() == kScreenBytes && std::equal(file.begin(), file.end(), planes_.begin())) {
        loadscr(path_);
        return;
    }
    for (int p = 0; p < 4; ++p) graphics::write_plane(p, planes_.data() + p * kPlaneBytes);
}
