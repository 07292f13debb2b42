/*
 * Tests puthz16, which draws a mix of 8 by 8 ASCII characters and 16 by 16 glyphs read from a font
 * file opened with openhzk. The fonts are small fabricated files. The tests cover glyph placement
 * and bit order, offsets past 16 bits, text ending after a first byte, failures partway through,
 * effects on colour and text style, console errors and PATH search. Each test opens its font
 * through the fixture, which closes it in TearDown.
 */
#include <gtest/gtest.h>

#include "scratch.h"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/font8x8.h"
#include "platform/graphics/graphics.h"
#include "toolkit/uxhz.h"

namespace {

// 94 rows of 94 glyphs at 32 bytes each (16 rows of two bytes), 282752 bytes in all.
constexpr long kFontSize = 94L * 94 * 32;

// A glyph whose orientation shows: row 0 has its leftmost and rightmost
// pixels, row 15 only column 8, row 7 columns 0..7.
std::vector<unsigned char> marker_glyph() {
    // Row r is bytes 2r and 2r+1, top bit leftmost: byte 0 bit 0x80 is column 0, byte 1 bit 0x01
    // is column 15, byte 31 bit 0x80 is column 8 of row 15, and byte 14 covers columns 0 to 7 of
    // row 7.
    std::vector<unsigned char> g(32, 0);
    g[0] = 0x80;
    g[1] = 0x01;
    g[2 * 15 + 1] = 0x80;
    g[2 * 7] = 0xFF;
    return g;
}

// A full-size font file of blank glyphs with the marker glyph at the given
// offsets, cut to `size` bytes.
std::string make_font(const char* name, std::vector<long> marker_offsets, long size = kFontSize) {
    std::vector<unsigned char> data(static_cast<std::size_t>(kFontSize), 0);
    const auto g = marker_glyph();
    for (long off : marker_offsets) std::copy(g.begin(), g.end(), data.begin() + off);
    const std::string path = scratch_path(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Writing only size bytes truncates the file, which gives fonts cut inside a glyph.
    std::fwrite(data.data(), 1, static_cast<std::size_t>(size), f);
    std::fclose(f);
    return path;
}

int count(int l, int t, int r, int b, int c) {
    int n = 0;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) n += getpixel(x, y) == c;
    return n;
}

::testing::AssertionResult marker_at(int x, int y, int colour) {
    const auto g = marker_glyph();
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const bool set = g[2 * r + c / 8] & (0x80 >> (c % 8));
            // Each of the 256 pixels must have the colour exactly when its bit is set, so a stray
            // pixel fails as much as a missing one.
            if ((getpixel(x + c, y + r) == colour) != set)
                return ::testing::AssertionFailure() << "glyph pixel " << c << "," << r;
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ascii_at(int x, int y, unsigned char ch, int colour) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // font8x8 holds eight row bytes per character, top bit leftmost.
            const bool set = graphics::font8x8[ch][r] & (0x80 >> c);
            if ((getpixel(x + c, y + r) == colour) != set)
                return ::testing::AssertionFailure() << "font pixel " << c << "," << r;
        }
    return ::testing::AssertionSuccess();
}

class ChineseText : public ::testing::Test {
protected:
    void SetUp() override {
        int d = DETECT, m = 0;
        initgraph(&d, &m, "");
    }
    void TearDown() override {
        closehzk(font_);
        closegraph();
    }
    int open(const std::string& path) {
        font_ = openhzk(path.c_str());
        return font_;
    }
    int font_ = -1;
};

} // namespace

TEST_F(ChineseText, AsciiThenGlyphAdvanceByWidthPlusGap) {
    // 啊 is B0 A1: offset (94 * 15 + 0) * 32 = 45120.
    ASSERT_GE(open(make_font("hzk_a", {45120})), 0);
    // The 1 is the gap: 'A' is 8 wide at x 100, so the glyph starts at 100+8+1 = 109, and 'A' sits
    // 4 pixels below the glyph's top.
    EXPECT_EQ(puthz16(font_, 100, 50, 1, YELLOW, "A\xB0\xA1"), 1);
    EXPECT_TRUE(ascii_at(100, 54, 'A', YELLOW));
    EXPECT_TRUE(marker_at(109, 50, YELLOW));
    // All yellow must lie in the box from (100,50) to (124,65), because 109+15 = 124 and 50+15 =
    // 65.
    EXPECT_EQ(count(0, 0, 639, 479, YELLOW), count(100, 50, 124, 65, YELLOW)) << "nothing drawn elsewhere";
}

TEST_F(ChineseText, GlyphBitsAreDrawnMsbLeftAndBackgroundShowsThrough) {
    ASSERT_GE(open(make_font("hzk_b", {45120})), 0);
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 100, 100);
    EXPECT_EQ(puthz16(font_, 10, 20, 0, WHITE, "\xB0\xA1"), 1);
    // (10,20) and (25,20) are row 0's outer pixels, (18,35) is column 8 of row 15, and row 7 adds
    // 8, so 1+1+1+8 = 11 pixels are set.
    EXPECT_EQ(getpixel(10, 20), WHITE);
    EXPECT_EQ(getpixel(25, 20), WHITE);
    EXPECT_EQ(getpixel(18, 35), WHITE);
    EXPECT_EQ(count(10, 27, 17, 27, WHITE), 8);
    EXPECT_EQ(count(10, 20, 25, 35, WHITE), 11);
    // The other 245 pixels keep the blue fill, so clear bits draw nothing.
    EXPECT_EQ(count(10, 20, 25, 35, BLUE), 256 - 11);
}

TEST_F(ChineseText, LastRowsUseOffsetsBeyondSixteenBits) {
    // F7 FE: (94 * 86 + 93) * 32 = 261664.
    ASSERT_GE(open(make_font("hzk_c", {261664})), 0);
    // The offset is above 65535, so it can only be reached if the offset is computed in more than
    // 16 bits.
    EXPECT_EQ(puthz16(font_, 0, 0, 0, RED, "\xF7\xFE"), 1);
    EXPECT_TRUE(marker_at(0, 0, RED));
}

TEST_F(ChineseText, TextEndingAfterARowByteDrawsNothingForIt) {
    ASSERT_GE(open(make_font("hzk_d", {45120})), 0);
    // A lone first byte with nothing after it is dropped, and the call still returns 1.
    EXPECT_EQ(puthz16(font_, 0, 0, 0, WHITE, "\xB0"), 1);
    EXPECT_EQ(count(0, 0, 639, 479, WHITE), 0);
    // The 'A' after the pending byte is drawn at the start position, so the pending byte took no
    // space.
    EXPECT_EQ(puthz16(font_, 0, 0, 0, WHITE, "\xB0" "A"), 1) << "ASCII while a row byte is pending";
    EXPECT_TRUE(ascii_at(0, 4, 'A', WHITE));
}

TEST_F(ChineseText, FailuresStopAtTheGlyphAndKeepWhatWasDrawn) {
    struct Case {
        const char* what;
        long font_size;  // -1: no font at all
        const char* text;
        int result;
    };
    // Return codes: -1 when no font is open, -2 when the glyph cannot be read from the file. In
    // each case the leading 'A' remains and the trailing 'B' is never drawn.
    const Case cases[] = {
        {"no font", -1, "A\xB0\xA1" "B", -1},
        {"font cut inside the glyph", 45120 + 10, "A\xB0\xA1" "B", -2},
        {"row byte below A1 reaches past the file", kFontSize, "A\xA0\xA1" "B", -2},
    };
    for (const auto& c : cases) {
        // Each case starts from a cleared screen and a closed font, so nothing carries over from
        // the case before.
        cleardevice();
        closehzk(font_);
        font_ = -1;
        if (c.font_size >= 0) {
            ASSERT_GE(open(make_font("hzk_e", {}, c.font_size)), 0) << c.what;
        }
        EXPECT_EQ(puthz16(font_, 0, 0, 0, WHITE, c.text), c.result) << c.what;
        EXPECT_TRUE(ascii_at(0, 4, 'A', WHITE)) << c.what;
        // Counting from x 8 skips the 'A' at columns 0 to 7.
        EXPECT_EQ(count(8, 0, 639, 479, WHITE), 0) << c.what << ": nothing after the failing glyph";
    }
}

TEST_F(ChineseText, AsciiPathSetsColourAndStyleGlyphPathChangesNeither) {
    ASSERT_GE(open(make_font("hzk_f", {45120})), 0);
    setcolor(CYAN);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
    // Drawing a glyph keeps the current colour and text style. Drawing ASCII sets the colour
    // passed and a style in which 'x' measures 8 instead of 24.
    puthz16(font_, 0, 0, 0, RED, "\xB0\xA1");
    EXPECT_EQ(getcolor(), CYAN);
    EXPECT_EQ(textwidth("x"), 24);
    puthz16(font_, 0, 0, 0, RED, "x");
    EXPECT_EQ(getcolor(), RED);
    EXPECT_EQ(textwidth("x"), 8);
}

TEST_F(ChineseText, OpenhzkReportsAMissingFontOnTheConsole) {
    ::testing::internal::CaptureStdout();
    const int h = openhzk("no-such-font-file");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(h, -1);
    // The message starts with a newline and has none at its end.
    EXPECT_EQ(out, "\nError on open file \"no-such-font-file\"");
}

TEST_F(ChineseText, OpenhzkSearchesThePath) {
    const std::string dir = scratch_path("hzk_path_dir");
    std::system(("mkdir -p " + dir).c_str());
    std::rename(make_font("hzk_g", {}).c_str(), (dir + "/hzk_on_path").c_str());
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    // The file is found in the second PATH entry after the first does not exist; PATH is restored
    // before the checks so a failure does not leave it changed.
    setenv("PATH", ("/nonexistent:" + dir).c_str(), 1);
    const int h = openhzk("hzk_on_path");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_GE(h, 0);
    closehzk(h);
}

TEST(GetBit, ReturnsBitNOfTheByte) {
    const struct {
        unsigned char byte;
        int n, bit;
    } cases[] = {{0x80, 7, 1}, {0x80, 6, 0}, {0x01, 0, 1}, {0xFE, 0, 0}, {0x10, 4, 1}};
    // Bits count from the least significant: 0x80 has bit 7 set, 0x01 has bit 0 set, and 0xFE has
    // bit 0 clear.
    for (const auto& c : cases) EXPECT_EQ(getbit(c.byte, c.n), c.bit) << int(c.byte) << " bit " << c.n;
}
