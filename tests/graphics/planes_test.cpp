/*
 * Tests read_plane and write_plane, which copy one of the four bit planes of the 640x480 screen to
 * or from a 38400-byte buffer, 80 bytes per row and eight pixels per byte. Plane p holds bit p of
 * every pixel's colour.
 */
#include "graphics_fixture.h"

#include <cstdint>
#include <vector>

using Planes = GraphicsTest;

TEST_F(Planes, EachPlaneHoldsOneBitOfTheColourMsbLeftmost) {
    // Pixel (9, 2) is byte 2*80 + 1, bit 6 (second pixel of its byte).
    putpixel(9, 2, 0b1010);
    // 640*480 pixels at one bit each is 38400 bytes.
    std::vector<std::uint8_t> plane(38400);
    for (int p = 0; p < 4; ++p) {
        graphics::read_plane(p, plane.data());
        // Colour 0b1010 has bits 1 and 3 set, so only planes 1 and 3 carry the pixel.
        const std::uint8_t expected = ((0b1010 >> p) & 1) ? 0x40 : 0x00;
        EXPECT_EQ(plane[2 * 80 + 1], expected) << "plane " << p;
        int others = 0;
        for (std::size_t i = 0; i < plane.size(); ++i)
            if (i != 2 * 80 + 1) others |= plane[i];
        EXPECT_EQ(others, 0) << "plane " << p;
    }
}

TEST_F(Planes, ReadingAndWritingAllPlanesRoundTrips) {
    stripes();
    const auto before = screen();
    std::vector<std::uint8_t> planes[4];
    for (int p = 0; p < 4; ++p) {
        planes[p].resize(38400);
        graphics::read_plane(p, planes[p].data());
    }
    cleardevice();
    // cleardevice zeroes all planes first, so the four writes alone must rebuild every pixel.
    for (int p = 0; p < 4; ++p) graphics::write_plane(p, planes[p].data());
    EXPECT_EQ(screen(), before);
}

TEST_F(Planes, WritingOnePlaneLeavesTheOthers) {
    // Every pixel starts as 0b0101. Filling plane 1 with ones sets bit 1, giving 0b0111. Zeroing
    // plane 0 then clears bit 0, giving 0b0110, so each write touched its own plane only.
    setfillstyle(SOLID_FILL, 0b0101);
    bar(0, 0, 639, 479);
    std::vector<std::uint8_t> ones(38400, 0xFF);
    graphics::write_plane(1, ones.data());
    EXPECT_EQ(count(0, 0, 639, 479, 0b0111), 640 * 480);
    std::vector<std::uint8_t> zeros(38400, 0x00);
    graphics::write_plane(0, zeros.data());
    EXPECT_EQ(count(0, 0, 639, 479, 0b0110), 640 * 480);
}
