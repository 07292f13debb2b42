// Mixed GB2312/ASCII text output from the 16x16 font file "hzk16".
#include "toolkit/uxhz.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/graphics/graphics.h"

// Starts at -1; the functions in this file take the handle as a parameter and never read or set
// this variable.
int _hzk16 = -1;

namespace {

// One 16x16 glyph: 16 rows of 2 bytes each.
constexpr int kGlyphBytes = 32;

// The name in the current directory, then in each directory of PATH.
int open_on_path(const char* name) {
    int fd = ::open(name, O_RDONLY);
    // A name containing '/' is not searched along PATH, so its own open result, success or
    // failure, is returned.
    if (fd >= 0 || std::strchr(name, '/')) return fd;
    const char* path = std::getenv("PATH");
    if (!path) return -1;
    std::string dirs = path;
    std::size_t start = 0;
    // Using <= gives a final empty entry after a trailing colon. Empty entries are skipped rather
    // than read as the current directory, which was already tried. For example, "/a::/b" tries /a,
    // then /b.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            fd = ::open((dir + "/" + name).c_str(), O_RDONLY);
            if (fd >= 0) return fd;
        }
        start = end + 1;
    }
    return -1;
}

} // namespace

int openhzk(const char* name) {
    int fd = open_on_path(name);
    if (fd < 0) {
        std::printf("\nError on open file \"%s\"", name);
        std::fflush(stdout);
        return -1;
    }
    return fd;
}

void closehzk(int handle) {
    if (handle >= 0) ::close(handle);
}

// n counts from the least significant bit, 0..7.
int getbit(unsigned char byte, int n) { return (byte >> n) & 1; }

int puthz16(int hzk, int x, int y, int gap, int colour, const char* text) {
    bool row_pending = false;
    int row = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const int b = *p;
        if (b < 0x80) {
            const char one[2] = {static_cast<char>(b), 0};
            setcolor(colour);
            settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
            outtextxy(x, y + 4, one);
            x += gap + 8;
        } else if (!row_pending) {
            // The first byte of a pair only records the glyph row. For example, 0xB0 gives row 15.
            // If the text ends after a first byte, nothing is drawn for it.
            row = (b - 0xA1) & 0x7F;
            row_pending = true;
        } else {
            row_pending = false;
            const int column = (b - 0xA1) & 0x7F;
            // 32-bit offset: the last rows lie beyond 64 KiB.
            const std::int32_t offset = (94 * row + column) * kGlyphBytes;
            if (::lseek(hzk, offset, SEEK_SET) < 0) return -1;
            unsigned char glyph[kGlyphBytes];
            if (::read(hzk, glyph, kGlyphBytes) != kGlyphBytes) return -2;
            // Bit 7 is the leftmost pixel. c/8 picks the left or right byte of the row. Only set
            // pixels are drawn, so the background stays as it was.
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    if (getbit(glyph[2 * r + c / 8], 7 - c % 8)) putpixel(x + c, y + r, colour);
            x += gap + 16;
        }
    }
    return 1;
}
