/*
 * Loads a PSF1 or PSF2 font, read through zlib, into PsfFont. It detects the version from the
 * magic bytes and copies each glyph's bytes as one vector. It then fills by_code from the font's
 * Unicode table or, when there is no table, maps each glyph index to itself. Entries inside
 * combining sequences add no codes.
 */
#include "psf_font.h"

#include <zlib.h>

#include <cstdio>

namespace {

bool read_all(const std::string& path, std::vector<std::uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    // Returns true only when gzread ended at 0 (end of data); -1 marks a read error.
    return n == 0;
}

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// PSF2 Unicode table entries are UTF-8 sequences ended by 0xFF; 0xFE
// starts combining sequences, which are skipped.
void read_psf2_table(const std::vector<std::uint8_t>& d, std::size_t pos, PsfFont& f) {
    for (int g = 0; g < static_cast<int>(f.glyphs.size()) && pos < d.size(); ++g) {
        bool seq = false;
        while (pos < d.size() && d[pos] != 0xFF) {
            if (d[pos] == 0xFE) {
                seq = true;
                ++pos;
                continue;
            }
            std::uint32_t c = d[pos];
            // more is the number of continuation bytes given by the lead byte. For example, E2 86
            // 91 gives more=2, c=0x2, then 0x86 and finally 0x2191.
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (more) c &= 0x3F >> more;
            ++pos;
            for (; more > 0 && pos < d.size(); --more) c = c << 6 | (d[pos++] & 0x3F);
            // Once 0xFE is seen, the rest of the glyph's entry is ignored. emplace keeps the first
            // glyph listed for a code.
            if (!seq) f.by_code.emplace(c, g);
        }
        // Steps over the 0xFF that ends this glyph's entry.
        ++pos;
    }
}

} // namespace

bool load_psf(const std::string& path, PsfFont& f) {
    std::vector<std::uint8_t> d;
    if (!read_all(path, d) || d.size() < 4) {
        std::fprintf(stderr, "mkfont8x8: cannot read %s\n", path.c_str());
        return false;
    }
    std::size_t pos;
    int count, size;
    bool table;
    bool psf2 = false;
    if (d[0] == 0x36 && d[1] == 0x04) {
        // In the PSF1 mode byte, bit 0 selects 512 glyphs and bits 1-2 mark a Unicode table.
        // Glyphs are 8 wide with one byte per row, so each glyph is height bytes.
        count = (d[2] & 0x01) ? 512 : 256;
        table = (d[2] & 0x06) != 0;
        f.width = 8;
        f.height = d[3];
        f.bytes_per_row = 1;
        size = f.height;
        pos = 4;
    } else if (d.size() >= 32 && le32(d.data()) == 0x864AB572u) {
        psf2 = true;
        // PSF2 header offsets: 8 header size (where glyphs start), 12 flags, 16 glyph count, 20
        // bytes per glyph, 24 height, 28 width.
        pos = le32(&d[8]);
        table = (le32(&d[12]) & 1) != 0;
        count = static_cast<int>(le32(&d[16]));
        size = static_cast<int>(le32(&d[20]));
        f.height = static_cast<int>(le32(&d[24]));
        f.width = static_cast<int>(le32(&d[28]));
        f.bytes_per_row = (f.width + 7) / 8;
    } else {
        std::fprintf(stderr, "mkfont8x8: %s is not a PSF font\n", path.c_str());
        return false;
    }
    // All glyphs must be present. A short or missing table afterwards only stops its loop at the
    // end of the data.
    if (d.size() < pos + static_cast<std::size_t>(count) * size) {
        std::fprintf(stderr, "mkfont8x8: %s is truncated\n", path.c_str());
        return false;
    }
    for (int g = 0; g < count; ++g, pos += size) f.glyphs.emplace_back(d.begin() + pos, d.begin() + pos + size);
    if (!table) {
        for (int g = 0; g < count; ++g) f.by_code.emplace(g, g);
    } else if (psf2) {
        read_psf2_table(d, pos, f);
    } else {
        // PSF1: little-endian 16-bit code points per glyph, 0xFFFE starts
        // combining sequences, 0xFFFF ends the glyph's entry.
        for (int g = 0; g < count && pos + 1 < d.size(); ++g) {
            bool seq = false;
            for (;;) {
                if (pos + 1 >= d.size()) break;
                // Little-endian 16-bit code.
                std::uint32_t c = d[pos] | d[pos + 1] << 8;
                pos += 2;
                if (c == 0xFFFF) break;
                if (c == 0xFFFE) {
                    seq = true;
                    continue;
                }
                if (!seq) f.by_code.emplace(c, g);
            }
        }
    }
    return true;
}
