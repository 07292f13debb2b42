/*
 * Tests the image calls on a fresh headless surface: how many bytes imagesize reports, the header
 * that getimage writes, and putimage restoring a saved area, combining with the screen by
 * operator, and clipping at the screen edge.
 */
#include "graphics_fixture.h"

#include <cstdint>
#include <cstring>
#include <vector>

using Images = GraphicsTest;

// The size is 4 header bytes plus one byte per pixel. For example, (10,20)-(29,29) is 20 wide and
// 10 high, so 4+200 bytes.
TEST_F(Images, SizeIsHeaderPlusOnePixelPerByte) {
    EXPECT_EQ(imagesize(0, 0, 0, 0), 4u + 1u);
    EXPECT_EQ(imagesize(10, 20, 29, 29), 4u + 20u * 10u);
    // 640*480 = 307200, which is more than 65535, so the size must not be truncated to 16 bits.
    EXPECT_EQ(imagesize(0, 0, 639, 479), 4u + 640u * 480u) << "a full screen exceeds 16 bits";
}

// The header is two 16-bit values, width-1 and height-1, read in host byte order: 24-5 = 19 and
// 15-6 = 9. memcpy avoids reading them through a misaligned pointer.
TEST_F(Images, HeaderHoldsWidthAndHeightLessOne) {
    std::vector<std::uint8_t> buf(imagesize(5, 6, 24, 15));
    getimage(5, 6, 24, 15, buf.data());
    std::uint16_t hdr[2];
    std::memcpy(hdr, buf.data(), 4);
    EXPECT_EQ(hdr[0], 19);
    EXPECT_EQ(hdr[1], 9);
}

TEST_F(Images, SavedAreaRestoresWhatAPopupCovered) {
    stripes();
    const auto before = screen();
    std::vector<std::uint8_t> buf(imagesize(100, 80, 300, 200));
    getimage(100, 80, 300, 200, buf.data());
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(90, 70, 310, 210);
    putimage(100, 80, buf.data(), COPY_PUT);
    // The bar covers 221 by 141 pixels. Its top strip, y 70..79, lies outside the saved area, so
    // it must stay all gray: 221*10 pixels.
    EXPECT_EQ(count(90, 70, 310, 79, LIGHTGRAY), 221 * 10) << "only the saved area comes back";
    bar(90, 70, 310, 79);
    for (int y = 80; y <= 200; ++y)
        for (int x = 100; x <= 300; ++x) ASSERT_EQ(getpixel(x, y), before[y * 640 + x]) << x << "," << y;
}

TEST_F(Images, PutimageOperatorsCombineWithTheScreen) {
    struct Case {
        int op;
        int screen, image, expected;
    };
    const Case cases[] = {
        {COPY_PUT, 0x5, 0xA, 0xA}, {XOR_PUT, 0x5, 0xF, 0xA}, {OR_PUT, 0x5, 0xA, 0xF},
        {AND_PUT, 0x7, 0xC, 0x4},  {NOT_PUT, 0x0, 0x5, 0xA},
    };
    // Each case captures a 1x1 image of `image` at (0,0) and puts it over `screen` at (50,50). For
    // example, XOR gives 0x5^0xF = 0xA, AND gives 0x7&0xC = 0x4, and NOT writes the inverted
    // image, ~0x5 in four bits = 0xA.
    for (const auto& c : cases) {
        putpixel(0, 0, c.image);
        std::vector<std::uint8_t> buf(imagesize(0, 0, 0, 0));
        getimage(0, 0, 0, 0, buf.data());
        putpixel(50, 50, c.screen);
        putimage(50, 50, buf.data(), c.op);
        EXPECT_EQ(getpixel(50, 50), c.expected) << "op " << c.op;
    }
}

TEST_F(Images, PutimageAtTheScreenEdgeIsClipped) {
    setfillstyle(SOLID_FILL, WHITE);
    bar(0, 0, 19, 19);
    std::vector<std::uint8_t> buf(imagesize(0, 0, 19, 19));
    getimage(0, 0, 19, 19, buf.data());
    putimage(630, 470, buf.data(), COPY_PUT);
    // Only the 10x10 corner that fits between (630,470) and (639,479) is drawn; the rest of the
    // 20x20 image falls off the screen.
    EXPECT_EQ(count(630, 470, 639, 479, WHITE), 100);
}
