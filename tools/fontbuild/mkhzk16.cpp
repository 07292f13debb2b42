// Builds the 16x16 GB2312 font file "hzk16" from a Unifont .hex file.
// Usage: mkhzk16 unifont.hex OUT
//
// Layout: the glyph of bytes b1 b2 (0xA1..0xFE each) at offset
// (94*(b1-0xA1) + (b2-0xA1)) * 32; 16 rows of 2 bytes, most significant bit
// the leftmost pixel. Unifont's 8-wide glyphs take the left half. Codes
// without a character stay zero. Row 0xAC, unused by GB2312, carries the
// arrows the screens use: AC F2 up, AC F3 down, AC F4 left, AC F5 right.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRows = 94;
constexpr int kGlyph = 32;

using Glyph = std::vector<std::uint8_t>;  // 32 bytes

bool load_hex(const char* path, std::unordered_map<std::uint32_t, Glyph>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::uint32_t code = static_cast<std::uint32_t>(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
        const std::string hex = line.substr(colon + 1);
        Glyph g(kGlyph, 0);
        auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(std::stoul(hex.substr(i * 2, 2), nullptr, 16)); };
        if (hex.size() == 32) {
            for (int r = 0; r < 16; ++r) g[2 * r] = byte(r);
        } else if (hex.size() == 64) {
            for (int i = 0; i < kGlyph; ++i) g[i] = byte(i);
        } else {
            continue;
        }
        out.emplace(code, std::move(g));
    }
    return true;
}

// Unicode code point of a GB2312 character, 0 when it has none.
std::uint32_t gb_to_unicode(iconv_t cd, unsigned b1, unsigned b2) {
    char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4) return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

bool pixel(const Glyph& g, int r, int c) { return g[2 * r + c / 8] & (0x80 >> (c % 8)); }
void set_pixel(Glyph& g, int r, int c) { g[2 * r + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8)); }

// A centred arrow pointing up: a head of rows 1..7 widening by two pixels a
// row, and a four-pixel shaft down to row 14.
Glyph arrow_up() {
    Glyph g(kGlyph, 0);
    for (int r = 1; r <= 7; ++r)
        for (int c = 8 - r; c < 8 + r; ++c) set_pixel(g, r, c);
    for (int r = 8; r <= 14; ++r)
        for (int c = 6; c <= 9; ++c) set_pixel(g, r, c);
    return g;
}

// The arrow turned: 0 up, 1 down, 2 left, 3 right.
Glyph arrow(int dir) {
    const Glyph up = arrow_up();
    Glyph g(kGlyph, 0);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            int sr = r, sc = c;
            if (dir == 1) sr = 15 - r;
            if (dir == 2) { sr = c; sc = r; }
            if (dir == 3) { sr = 15 - c; sc = r; }
            if (pixel(up, sr, sc)) set_pixel(g, r, c);
        }
    return g;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhzk16 unifont.hex OUT\n");
        return 2;
    }
    std::unordered_map<std::uint32_t, Glyph> uni;
    if (!load_hex(argv[1], uni) || uni.empty()) {
        std::fprintf(stderr, "mkhzk16: cannot read %s\n", argv[1]);
        return 1;
    }
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("mkhzk16: iconv GB2312");
        return 1;
    }
    std::vector<std::uint8_t> font(static_cast<std::size_t>(kRows) * kRows * kGlyph, 0);
    auto put = [&](unsigned b1, unsigned b2, const Glyph& g) {
        const std::size_t off = (static_cast<std::size_t>(kRows) * (b1 - 0xA1) + (b2 - 0xA1)) * kGlyph;
        std::memcpy(&font[off], g.data(), kGlyph);
    };
    int drawn = 0;
    for (unsigned b1 = 0xA1; b1 <= 0xFE; ++b1)
        for (unsigned b2 = 0xA1; b2 <= 0xFE; ++b2) {
            const std::uint32_t u = gb_to_unicode(cd, b1, b2);
            auto it = u ? uni.find(u) : uni.end();
            if (it == uni.end()) continue;
            put(b1, b2, it->second);
            ++drawn;
        }
    iconv_close(cd);
    for (int d = 0; d < 4; ++d) put(0xAC, 0xF2 + d, arrow(d));
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out || std::fwrite(font.data(), 1, font.size(), out) != font.size() || std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("mkhzk16: %d GB2312 glyphs written to %s\n", drawn, argv[2]);
    return 0;
}
