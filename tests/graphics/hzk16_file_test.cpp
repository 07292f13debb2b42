// The font file "hzk16" that the build writes into its run directory.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Glyph = std::array<unsigned char, 32>;

// Reads the whole built file into data_ once per test. SetUp skips the test when the file is
// missing, so a build without the font target reports skips rather than failures.
class Hzk16File : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(std::string(FAULTLINE_BINARY_DIR) + "/run/hzk16", std::ios::binary);
        // GTEST_SKIP in SetUp marks the test skipped, and its body does not run.
        if (!in) GTEST_SKIP() << "hzk16 not built (target hzk16)";
        data_.assign(std::istreambuf_iterator<char>(in), {});
    }
    // GB2312 rows and cells both start at 0xA1, with 94 cells per row and 32 bytes per glyph. For
    // example, (0xB0, 0xA1) gives (94*15 + 0)*32 = 45120. vector::at throws if the offset runs
    // past the file.
    Glyph glyph(unsigned b1, unsigned b2) const {
        Glyph g{};
        const std::size_t off = (94 * (b1 - 0xA1) + (b2 - 0xA1)) * 32;
        for (int i = 0; i < 32; ++i) g[i] = static_cast<unsigned char>(data_.at(off + i));
        return g;
    }
    std::vector<char> data_;
};

// Unifont's hex form of a glyph: 32 digits for an 8-wide glyph (left half),
// 64 for a 16-wide one.
Glyph from_hex(const std::string& hex) {
    // A 32-digit string holds 16 bytes, one per row, and fills only the even bytes g[0], g[2],
    // ..., g[30], which are the left halves of the rows. A 64-digit string fills all 32 bytes in
    // order.
    Glyph g{};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const auto byte = static_cast<unsigned char>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
        if (hex.size() == 32) g[2 * i] = byte;
        else g[i] = byte;
    }
    return g;
}

// Row r is bytes 2r and 2r+1, and column 0 is the most significant bit. For example, c=9 reads
// byte 2r+1 with mask 0x40.
bool pixel(const Glyph& g, int r, int c) { return g[2 * r + c / 8] & (0x80 >> (c % 8)); }

} // namespace

// 94*94 glyphs of 32 bytes each make 282752 bytes, with no header.
TEST_F(Hzk16File, HoldsAllNinetyFourRowsOfNinetyFourGlyphs) { EXPECT_EQ(data_.size(), 94u * 94u * 32u); }

TEST_F(Hzk16File, GlyphsSitAtTheirGb2312OffsetsRowByRowMsbLeft) {
    struct Case {
        const char* what;
        unsigned b1, b2;
        const char* hex;  // the character's Unifont glyph
    };
    const Case cases[] = {
        {"U+554A first hanzi", 0xB0, 0xA1, "00000EFCEA08AA08AAE8AAA8ACA8AAA8AAA8AAA8EAE8AAA80C08080808280810"},
        {"U+9F44 last hanzi", 0xF7, 0xFE, "10103E1022FE3E3822543E9200007F7C49447F7C49447F7C0044FF8022FE4200"},
        {"U+3001 ideographic comma", 0xA1, 0xA2, "000000000000000000000000000010000C000600020000000000000000000000"},
        {"U+FF21 fullwidth A", 0xA3, 0xC1, "000000000000000003C00C300C30300C300C3FFC300C300C300C300C00000000"},
        {"U+2190 narrow arrow in the left half", 0xA1, 0xFB, "0000000000000010207F201000000000"},
    };
    // The whole 32-byte glyph must match, so a shift by a row or a cell fails.
    for (const auto& c : cases) EXPECT_EQ(glyph(c.b1, c.b2), from_hex(c.hex)) << c.what;
}

TEST_F(Hzk16File, CodesWithoutACharacterStayBlank) {
    EXPECT_EQ(glyph(0xA2, 0xA1), Glyph{});
    EXPECT_EQ(glyph(0xAA, 0xA1), Glyph{});
    // The three codes lie in the range but have no character assigned; their bytes must be all
    // zero.
    EXPECT_EQ(glyph(0xD7, 0xFA), Glyph{}) << "after the last character of row 0xD7";
}

TEST_F(Hzk16File, ArrowsPointUpDownLeftRight) {
    const Glyph up = glyph(0xAC, 0xF2), down = glyph(0xAC, 0xF3);
    const Glyph left = glyph(0xAC, 0xF4), right = glyph(0xAC, 0xF5);
    ASSERT_NE(up, Glyph{});
    ASSERT_NE(left, Glyph{});
    // These three mirror relations settle down, right and left from up. The two ASSERT_NE checks
    // above keep them from passing on blank glyphs.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            ASSERT_EQ(pixel(down, r, c), pixel(up, 15 - r, c)) << "down mirrors up";
            ASSERT_EQ(pixel(right, r, c), pixel(left, r, 15 - c)) << "right mirrors left";
            ASSERT_EQ(pixel(left, r, c), pixel(up, c, r)) << "left is up turned";
        }
    // The tip of the up arrow is at the top, wide head above the shaft.
    int top_row = 16, widest_row = 0, widest = 0;
    for (int r = 0; r < 16; ++r) {
        int n = 0;
        for (int c = 0; c < 16; ++c) n += pixel(up, r, c);
        if (n && r < top_row) top_row = r;
        if (n > widest) widest = n, widest_row = r;
    }
    EXPECT_LT(top_row, widest_row);
    EXPECT_LT(widest_row, 10);
}
