// The four-plane view of the screen that the VGA gives at segment 0xA000:
// plane p holds bit p of every pixel's colour index, 80 bytes per row, the
// most significant bit of a byte the leftmost of its 8 pixels.
#include <cstring>

#include "platform/graphics/surface.h"

namespace graphics {

void read_plane(int plane, std::uint8_t* out38400) {
    const std::uint8_t* px = surface().data();
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (plane & 3));
    for (int i = 0; i < kWidth * kHeight / 8; ++i) {
        std::uint8_t b = 0;
        for (int k = 0; k < 8; ++k)
            if (px[i * 8 + k] & bit) b |= static_cast<std::uint8_t>(0x80 >> k);
        out38400[i] = b;
    }
}

void write_plane(int plane, const std::uint8_t* in38400) {
    auto& s = surface();
    std::uint8_t* px = s.data();
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (plane & 3));
    for (int i = 0; i < kWidth * kHeight / 8; ++i) {
        const std::uint8_t b = in38400[i];
        for (int k = 0; k < 8; ++k) {
            std::uint8_t& p = px[i * 8 + k];
            p = (b & (0x80 >> k)) ? (p | bit) : (p & ~bit);
        }
    }
    s.touch();
}

} // namespace graphics
