/*
 * Checks that savescr writes the screen as four bit planes, each 480 rows of 80 bytes (153600
 * bytes in all), and that loadscr draws a file back, even a short one. It also checks that
 * screen_save, which saves on construction, brings the screen back through restore() even after
 * its file has changed. Each test starts with graphics open and the scratch file removed, and
 * removes it again at the end. The helpers take a snapshot of every pixel, paint a test pattern,
 * and read or write the file's raw bytes.
 */
#include <gtest/gtest.h>

#include "scratch.h"

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "toolkit/help.h"

namespace {

class ScreenSave : public ::testing::Test {
protected:
    void SetUp() override {
        int d = DETECT, m = 0;
        initgraph(&d, &m, "");
        path_ = scratch_path("tmp_scr_test.scr");
        std::remove(path_.c_str());
    }
    void TearDown() override {
        std::remove(path_.c_str());
        closegraph();
    }
    static std::vector<int> screen() {
        std::vector<int> s;
        s.reserve(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) s.push_back(getpixel(x, y));
        return s;
    }
    // (x*7 + y*3) & 15 runs through all 16 colours and changes from one pixel to the next, so a
    // pixel restored to the wrong place or plane shows up as a difference.
    static void pattern() {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) putpixel(x, y, (x * 7 + y * 3) & 15);
    }
    std::vector<unsigned char> file() const {
        std::vector<unsigned char> d;
        std::FILE* f = std::fopen(path_.c_str(), "rb");
        if (!f) return d;
        int c;
        while ((c = std::fgetc(f)) != EOF) d.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return d;
    }
    void write_file(const std::vector<unsigned char>& d) const {
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
    }
    std::string path_;
};

} // namespace

// Pixel (9,2) lies in byte 2*80 + 9/8 = 161 of each plane, at bit 9%8 = 1 from the left, so that
// byte is 0x40. Colour 0b1010 sets it only in planes 1 and 3. Pixel (639,479) is the lowest bit of
// a plane's last byte, and colour 1 sets it in plane 0 only.
TEST_F(ScreenSave, FileIsFourPlanesOfRowsMsbLeftmost) {
    putpixel(9, 2, 0b1010);
    putpixel(639, 479, 0b0001);
    savescr(path_.c_str());
    const auto d = file();
    ASSERT_EQ(d.size(), 153600u);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(d[p * 38400 + 2 * 80 + 1], ((0b1010 >> p) & 1) ? 0x40 : 0x00) << "plane " << p;
        EXPECT_EQ(d[p * 38400 + 38399], p == 0 ? 0x01 : 0x00) << "plane " << p;
    }
}

TEST_F(ScreenSave, LoadRestoresTheSavedScreen) {
    pattern();
    const auto before = screen();
    savescr(path_.c_str());
    setfillstyle(SOLID_FILL, WHITE);
    bar(0, 0, 639, 479);
    loadscr(path_.c_str());
    EXPECT_EQ(screen(), before);
}

// The file ends after plane 0 and the first row of plane 1. Pixel (5,0) takes bit 0 set and bit 1
// cleared from the file and keeps bit 2 from the 0b0110 fill, which gives 0b0101. Rows that plane
// 1 never reaches keep bit 1, which gives 0b0111.
TEST_F(ScreenSave, ShortFileDrawsWhatItHoldsAndLeavesTheRest) {
    setfillstyle(SOLID_FILL, 0b0110);
    bar(0, 0, 639, 479);
    // Plane 0 complete and set, plane 1 only its first row cleared.
    std::vector<unsigned char> d(38400, 0xFF);
    d.insert(d.end(), 80, 0x00);
    write_file(d);
    loadscr(path_.c_str());
    EXPECT_EQ(getpixel(5, 0), 0b0101);
    EXPECT_EQ(getpixel(5, 1), 0b0111);
    EXPECT_EQ(getpixel(639, 479), 0b0111);
}

// A missing file is not drawn, and a save whose file cannot be created leaves the screen
// unchanged.
TEST_F(ScreenSave, MissingFileOrUnwritablePathChangesNothing) {
    pattern();
    const auto before = screen();
    loadscr(path_.c_str());
    savescr("/nonexistent-dir/~tmp.scr");
    EXPECT_EQ(screen(), before);
}

// Around the help window the screen comes back exactly, whatever became of
// the save file meanwhile; the file is used when it still holds the screen.
TEST_F(ScreenSave, HelpSaveRestoresTheScreenWhateverBecameOfTheFile) {
    // Each case saves, covers rows 0 to 449 the way the help window does, damages the file, then
    // restores. Only the "not writable" case has no file at all.
    struct Case {
        const char* what;
        bool writable;
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"file kept", true, [](const std::string&) {}},
        {"file removed", true, [](const std::string& p) { std::remove(p.c_str()); }},
        {"file cut short", true, [](const std::string& p) { truncate(p.c_str(), 1000); }},
        {"file of another screen", true,
         [](const std::string& p) {
             std::FILE* f = std::fopen(p.c_str(), "wb");
             const std::vector<unsigned char> other(153600, 0x55);
             std::fwrite(other.data(), 1, other.size(), f);
             std::fclose(f);
         }},
        {"file not writable", false, [](const std::string&) {}},
    };
    // The screen must match the snapshot in every case, so restore() cannot draw from a file that
    // is gone, short or full of 0x55 bytes.
    for (const auto& c : cases) {
        pattern();
        putpixel(3, 3, WHITE);
        const auto before = screen();
        const std::string path = c.writable ? path_ : "/nonexistent-dir/~tmp.scr";
        const screen_save saved(path.c_str());
        if (c.writable) {
            EXPECT_EQ(file().size(), 153600u) << c.what;
        }
        setfillstyle(SOLID_FILL, BLUE);  // the help window
        bar(0, 0, 639, 449);
        c.damage(path);
        saved.restore();
        EXPECT_EQ(screen(), before) << c.what;
        std::remove(path_.c_str());
    }
}
