// A fresh machine, a headless screen and the font for each toolkit test; the
// current directory is a scratch directory (help.ini, ~tmp.scr, files).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/bios.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "toolkit/mouse.h"
#include "toolkit/objects.h"
#include "toolkit/uxhz.h"

// Gives each test its own temporary working directory and graphics session, plus the font when it
// has been built. TearDown undoes SetUp in reverse: it closes the font before the graphics, and
// leaves the directory before deleting it.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        char tmpl[] = "/tmp/fl_toolkit_XXXXXX";
        // mkdtemp replaces the trailing six X's in place and creates the directory, so tmpl holds
        // the real path afterwards; a null result stops the test before the directory changes.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        std::string font = std::string(FAULTLINE_BINARY_DIR) + "/run/hzk16";
        // _hzk16 stays -1 when the font file was not built, so tests still run and TearDown skips
        // closehzk.
        _hzk16 = std::filesystem::exists(font) ? openhzk(font.c_str()) : -1;
        mouse m;
        // Each test starts from a reset mouse, which leaves the cursor hidden.
        m.Reset_mouse();
        std::filesystem::create_directories(std::string(FAULTLINE_BINARY_DIR) + "/shots");
    }
    void TearDown() override {
        if (_hzk16 >= 0) closehzk(_hzk16);
        _hzk16 = -1;
        closegraph();
        // Leaves the scratch directory before remove_all deletes it.
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
    }

    void script(const std::string& text) { ASSERT_TRUE(machine_->load_script_text(text)); }

    // Writes the screen for a person to look at (build/shots/NAME.png).
    static void shot(const std::string& name) {
        std::string dir = std::string(FAULTLINE_BINARY_DIR) + "/shots";
        std::filesystem::create_directories(dir);
        graphics::write_png((dir + "/" + name + ".png").c_str());
    }

    // Copies the whole 640 by 480 screen, one byte per pixel at index y*640+x, so two pictures
    // compare with ==.
    static std::vector<unsigned char> screen() {
        std::vector<unsigned char> s(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) s[y * 640 + x] = static_cast<unsigned char>(getpixel(x, y));
        return s;
    }
    // Counts pixels of colour c in the rectangle with inclusive edges, so (0,0,1,1) checks four
    // pixels.
    static int count(int l, int t, int r, int b, int c) {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += getpixel(x, y) == c;
        return n;
    }
    // Fills the screen with a diagonal pattern of all 16 colours: the colour rises by one every 3
    // pixels across and every 5 pixels down, wrapped by &15.
    static void stripes() {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) putpixel(x, y, (x / 3 + y / 5) & 15);
    }
    // bioskey(1) only peeks, so this tells whether a scripted key is still waiting unread.
    static bool key_left() { return bioskey(1) != 0; }

    platform::MachineScope machine_;
    std::filesystem::path old_dir_, dir_;
};

// A screen whose controls a test builds; Deal records each call.
class TestApp : public uxapp {
public:
    // One record per Deal: inbat as it was when Deal ran, the focused control, and the code Deal
    // returned.
    struct Call {
        int inbat;
        int curobj;
        int code;
    };
    using Builder = std::function<void(TestApp&)>;

    TestApp(int n, Builder build, const char* name = nullptr) : uxapp(n, 0, name), build_(std::move(build)) {}

    void Init() override {
        // Each Init makes a new frame; the builder then fills inters and chooses curobj.
        frm = new frame(0, 0, 639, 446, "test");
        build_(*this);
    }
    int Deal() override {
        // When inbat is 1, Dealclk is skipped and 1 is recorded as the code.
        int code = inbat == 1 ? 1 : Dealclk();
        calls.push_back({inbat, curobj, code});
        // With end_on_deal set, UX_END is returned instead, so the first Deal stops the loop.
        return end_on_deal ? UX_END : code;
    }
    void ShowAll() {
        frm->Show();
        uxapp::Show();
    }
    // Builds, shows and runs the screen.
    void Go() {
        // Tests that must set a value or draw between these steps call Init, ShowAll and Run
        // themselves instead of Go.
        Init();
        ShowAll();
        Run();
    }

    std::vector<Call> calls;
    bool end_on_deal = false;

private:
    Builder build_;
};
