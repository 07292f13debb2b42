/*
 * Tests write_png, which saves the 640x480 screen as a PNG. decode reads the file back through
 * libpng's simplified API as packed 8-bit RGB; each test checks pixels against the EGA palette and
 * removes its file.
 */
#include "graphics_fixture.h"
#include "scratch.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Pixel (x, y) starts at byte (y*width + x)*3. y is widened to size_t before the multiply.
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Decoded decode(const std::string& path) {
    Decoded d;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // On any read failure, d comes back with ok false and width and height 0.
    if (!png_image_begin_read_from_file(&img, path.c_str())) return d;
    img.format = PNG_FORMAT_RGB;
    // format is set to RGB before PNG_IMAGE_SIZE, so the buffer holds 3 bytes per pixel for the
    // whole image.
    d.rgb.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 lets libpng use rows packed back to back, which is what at() assumes.
    if (!png_image_finish_read(&img, nullptr, d.rgb.data(), 0, nullptr)) return d;
    d.ok = true;
    d.width = static_cast<int>(img.width);
    d.height = static_cast<int>(img.height);
    return d;
}

std::string temp_png(const char* name) { return scratch_path(name); }

} // namespace

using Png = GraphicsTest;

TEST_F(Png, SnapshotDecodesWithTheEgaColours) {
    putpixel(0, 0, LIGHTGRAY);
    putpixel(639, 479, YELLOW);
    putpixel(1, 0, BROWN);
    const std::string path = temp_png("shot.png");
    ASSERT_TRUE(graphics::write_png(path.c_str()));
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 480);
    struct Case {
        int x, y;
        unsigned char r, g, b;
    };
    // (5,5) was never drawn, so it must decode as black, index 0 with the default background.
    const Case cases[] = {{0, 0, 0xAA, 0xAA, 0xAA}, {639, 479, 0xFF, 0xFF, 0x55}, {1, 0, 0xAA, 0x55, 0x00},
                          {5, 5, 0, 0, 0}};
    for (const auto& c : cases) {
        const unsigned char* p = d.at(c.x, c.y);
        EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
        EXPECT_EQ(p[2], c.b) << c.x << "," << c.y;
    }
    std::remove(path.c_str());
}

TEST_F(Png, BackgroundColourShowsThroughIndexZero) {
    setbkcolor(BLUE);
    putpixel(3, 3, WHITE);
    const std::string path = temp_png("bk.png");
    ASSERT_TRUE(graphics::write_png(path.c_str()));
    const Decoded d = decode(path);
    ASSERT_TRUE(d.ok);
    // After setbkcolor(BLUE), index 0 is written in the background colour: an untouched pixel's
    // blue channel is 0xAA.
    EXPECT_EQ(d.at(0, 0)[2], 0xAA);
    EXPECT_EQ(d.at(3, 3)[0], 0xFF);
    EXPECT_EQ(getpixel(0, 0), 0) << "the pixel keeps its index";
    std::remove(path.c_str());
}

TEST_F(Png, UnwritablePathFails) {
    EXPECT_FALSE(graphics::write_png("/nonexistent-dir/x.png"));
}
