// Image save and restore. A buffer holds a header of two 16-bit words,
// width - 1 and height - 1, followed by one byte (palette index) per pixel,
// row by row.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/graphics/surface.h"

using graphics::surface;

namespace {
constexpr unsigned kHeader = 4;

void norm(int& l, int& t, int& r, int& b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
}
} // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
    norm(left, top, right, bottom);
    return kHeader + static_cast<unsigned>(right - left + 1) * static_cast<unsigned>(bottom - top + 1);
}

// Pixels outside the screen read as 0.
void getimage(int left, int top, int right, int bottom, void* buf) {
    norm(left, top, right, bottom);
    auto& s = surface();
    const viewporttype& vp = s.state().vp;
    const int w = right - left + 1, h = bottom - top + 1;
    auto* out = static_cast<std::uint8_t*>(buf);
    const std::uint16_t hdr[2] = {static_cast<std::uint16_t>(w - 1), static_cast<std::uint16_t>(h - 1)};
    std::memcpy(out, hdr, kHeader);
    out += kHeader;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ax = left + vp.left + x, ay = top + vp.top + y;
            const bool on = ax >= 0 && ay >= 0 && ax < graphics::kWidth && ay < graphics::kHeight;
            *out++ = on ? s.at(ax, ay) : 0;
        }
}

// Combines each pixel with the screen by op; pixels outside the viewport
// (clipping on) or the screen are skipped.
void putimage(int left, int top, const void* buf, int op) {
    auto& s = surface();
    const auto* in = static_cast<const std::uint8_t*>(buf);
    std::uint16_t hdr[2];
    std::memcpy(hdr, in, kHeader);
    in += kHeader;
    const int w = hdr[0] + 1, h = hdr[1] + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t v = *in++;
            int ax = left + x, ay = top + y;
            if (!s.to_screen(ax, ay)) continue;
            const std::uint8_t old = s.at(ax, ay);
            std::uint8_t now;
            switch (op) {
                case XOR_PUT: now = old ^ v; break;
                case OR_PUT: now = old | v; break;
                case AND_PUT: now = old & v; break;
                case NOT_PUT: now = ~v; break;
                default: now = v; break;
            }
            s.set(ax, ay, now);
        }
    s.touch();
}
