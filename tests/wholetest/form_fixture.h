// A manual form on a headless screen with the font, wired to the simulated
// test set and relay, in a scratch working directory. The form's values are
// given as its remembered values (the way a user's last test comes back),
// and a script drives it from there.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "link/link_state.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "scratch.h"
#include "tests/link/closed_loop_rig.h"
#include "tests/wholetest/form_values.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"
#include "wholetest/zhz_form.h"
#include "wholetest/zhz_prev.h"

class FormTest : public ::testing::Test {
protected:
    FormTest() : cwd_(std::string("form-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void SetUp() override {
        rig_ = std::make_unique<linktest::ClosedLoopRig>();
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        const std::string font = std::string(FAULTLINE_BINARY_DIR) + "/run/hzk16";
        _hzk16 = std::filesystem::exists(font) ? openhzk(font.c_str()) : -1;
        mouse m;
        m.Reset_mouse();
        std::ofstream("kr_mode.in") << "kr_in=1\n";
    }
    void TearDown() override {
        if (_hzk16 >= 0) closehzk(_hzk16);
        _hzk16 = -1;
        closegraph();
        rig_.reset();
    }

    // A relay with other settings (before the form is built).
    void relay(const sim::RelaySettings& s) {
        rig_.reset();
        rig_ = std::make_unique<linktest::ClosedLoopRig>(s);
    }
    void script(const std::string& text) { ASSERT_TRUE(rig_->scope->load_script_text(text)); }
    linktest::ClosedLoopRig& rig() { return *rig_; }

    // The form built and shown with v as its remembered values.
    template <class Form>
    std::unique_ptr<Form> open(const form_values& v) {
        auto f = std::make_unique<Form>();
        encode_prev(f->prev, v, *f->profile().layout);
        f->Init();
        f->Show();
        return f;
    }

    static form_values k1_b(bool permanent) { return formtest::k1_b(permanent); }

    // Script of one test from the focused start button: Start, a second of
    // pre-fault output, the fault, the whole run, then the answers given.
    static std::string run_script(const std::string& answers, const std::string& shots = "") {
        return "key Enter\nwait 1\nkey Space\nwait 11\n" + shots + "key Space\n" + answers;
    }

    static std::string read(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static std::string utf8(const std::string& gb) { return platform::gb2312_to_utf8(gb); }
    static std::string shot_path(const std::string& name) {
        const std::string dir = std::string(FAULTLINE_BINARY_DIR) + "/shots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name + ".png";
    }
    static int count(int l, int t, int r, int b, int c) {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += getpixel(x, y) == c;
        return n;
    }

    ScratchCwd cwd_;
    std::unique_ptr<linktest::ClosedLoopRig> rig_;
};
