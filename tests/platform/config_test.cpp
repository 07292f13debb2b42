/*
 * Checks how platform::read_config fills a Config from the FAULTLINE_* variables and from DISPLAY
 * or WAYLAND_DISPLAY, and how it rejects bad values. The ConfigEnv fixture clears every listed
 * variable before each test and puts the caller's values back afterwards. Each case then sets only
 * its own variables through set(). The cases cover the display and clock defaults, the device
 * choices, the realtime CPU number, and failures that print one stderr line naming the variable
 * and leave the Config's script field as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/config.h"

namespace {

using platform::Config;

// Every variable the fixture clears; one left out here would leak from the caller's environment
// into the cases that expect it unset.
const char* const kVars[] = {"FAULTLINE_DISPLAY", "FAULTLINE_CLOCK", "FAULTLINE_SCRIPT", "FAULTLINE_LPT",
                             "FAULTLINE_COM1", "FAULTLINE_RELAY", "FAULTLINE_CAPTURE", "FAULTLINE_MOUSE",
                             "FAULTLINE_XMS", "FAULTLINE_RT_CPU", "DISPLAY", "WAYLAND_DISPLAY"};

// Clears the variables for the test and puts the caller's back afterwards.
class ConfigEnv : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVars) {
            // Only variables that were set get saved, so TearDown leaves the unset ones unset.
            if (const char* s = std::getenv(v)) saved_[v] = s;
            unsetenv(v);
        }
    }
    void TearDown() override {
        // Everything is unset first, so a variable a case set but the caller never had does not
        // survive the test.
        for (const char* v : kVars) unsetenv(v);
        for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    // Each case starts from an environment with none of kVars set, so values from the previous
    // case cannot carry over.
    void set(std::map<std::string, std::string> vars) {
        for (const char* v : kVars) unsetenv(v);
        for (auto& [k, v] : vars) setenv(k.c_str(), v.c_str(), 1);
    }
    std::map<std::string, std::string> saved_;
};

// The display is Sdl when DISPLAY or WAYLAND_DISPLAY is present or FAULTLINE_DISPLAY is sdl. The
// clock follows the display unless a script or FAULTLINE_CLOCK says otherwise: DISPLAY=:0 gives
// Sdl and Realtime, but adding FAULTLINE_SCRIPT=s.txt gives Sdl and Virtual. An empty
// FAULTLINE_DISPLAY acts as unset.
TEST_F(ConfigEnv, DefaultsFollowTheDisplayAndTheScript) {
    const struct {
        std::map<std::string, std::string> env;
        Config::Display display;
        Config::ClockKind clock;
    } cases[] = {
        {{}, Config::Display::Headless, Config::ClockKind::Virtual},
        {{{"DISPLAY", ":0"}}, Config::Display::Sdl, Config::ClockKind::Realtime},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, Config::Display::Sdl, Config::ClockKind::Realtime},
        {{{"DISPLAY", ":0"}, {"FAULTLINE_SCRIPT", "s.txt"}}, Config::Display::Sdl, Config::ClockKind::Virtual},
        {{{"DISPLAY", ":0"}, {"FAULTLINE_DISPLAY", "headless"}}, Config::Display::Headless, Config::ClockKind::Virtual},
        {{{"FAULTLINE_DISPLAY", "sdl"}}, Config::Display::Sdl, Config::ClockKind::Realtime},
        {{{"FAULTLINE_CLOCK", "realtime"}}, Config::Display::Headless, Config::ClockKind::Realtime},
        {{{"DISPLAY", ":0"}, {"FAULTLINE_CLOCK", "virtual"}}, Config::Display::Sdl, Config::ClockKind::Virtual},
        {{{"FAULTLINE_DISPLAY", ""}}, Config::Display::Headless, Config::ClockKind::Virtual},
    };
    for (const auto& c : cases) {
        set(c.env);
        Config cfg;
        ASSERT_TRUE(platform::read_config(cfg));
        EXPECT_EQ(cfg.display, c.display) << ::testing::PrintToString(c.env);
        EXPECT_EQ(cfg.clock, c.clock) << ::testing::PrintToString(c.env);
    }
}

TEST_F(ConfigEnv, DeviceChoicesAreRead) {
    set({{"FAULTLINE_LPT", "sim@0x278"}, {"FAULTLINE_COM1", "tty:/dev/ttyS0"}, {"FAULTLINE_MOUSE", "off"},
         {"FAULTLINE_XMS", "off"}, {"FAULTLINE_RELAY", "my.ini"}, {"FAULTLINE_CAPTURE", "cap/run"},
         {"FAULTLINE_SCRIPT", "s.txt"}});
    Config cfg;
    ASSERT_TRUE(platform::read_config(cfg));
    EXPECT_EQ(cfg.lpt, Config::Lpt::Sim);
    EXPECT_EQ(cfg.lpt_base, 0x278u);
    EXPECT_EQ(cfg.com1, Config::Com::Tty);
    EXPECT_EQ(cfg.com1_device, "/dev/ttyS0");
    EXPECT_FALSE(cfg.mouse);
    EXPECT_FALSE(cfg.xms);
    EXPECT_EQ(cfg.relay, "my.ini");
    EXPECT_EQ(cfg.capture, "cap/run");
    EXPECT_EQ(cfg.script, "s.txt");

    // FAULTLINE_LPT takes sim (base 0x378), sim@ with a hex base, none, or ppdev: with a device
    // path; lpt_device stays empty for the non-ppdev forms.
    const struct { const char* value; Config::Lpt lpt; unsigned base; const char* device; } lpts[] = {
        {"sim", Config::Lpt::Sim, 0x378, ""},
        {"sim@0x3bc", Config::Lpt::Sim, 0x3BC, ""},
        {"none", Config::Lpt::None, 0x378, ""},
        {"ppdev:/dev/parport0", Config::Lpt::Ppdev, 0x378, "/dev/parport0"},
    };
    for (const auto& l : lpts) {
        set({{"FAULTLINE_LPT", l.value}});
        Config c;
        ASSERT_TRUE(platform::read_config(c)) << l.value;
        EXPECT_EQ(c.lpt, l.lpt) << l.value;
        EXPECT_EQ(c.lpt_base, l.base) << l.value;
        EXPECT_EQ(c.lpt_device, l.device) << l.value;
    }
}

TEST_F(ConfigEnv, ClockCpuIsANumberOrNone) {
    // A null value means the variable is unset; both unset and "none" give -1, and numbers 0
    // through 1023 are taken as they are.
    const struct { const char* value; int cpu; } cases[] = {{nullptr, -1}, {"0", 0}, {"3", 3}, {"1023", 1023}, {"none", -1}};
    for (const auto& c : cases) {
        if (c.value) set({{"FAULTLINE_RT_CPU", c.value}});
        else set({});
        Config cfg;
        ASSERT_TRUE(platform::read_config(cfg)) << (c.value ? c.value : "unset");
        EXPECT_EQ(cfg.rt_cpu, c.cpu) << (c.value ? c.value : "unset");
    }
}

TEST_F(ConfigEnv, UnknownValueFailsWithOneLineNamingTheVariable) {
    // Includes out-of-range numbers (-1 and 1024 for the CPU), a base not in the accepted set
    // (0x300), prefixes with an empty path, and words the parser does not know.
    const struct { const char* var; const char* value; } cases[] = {
        {"FAULTLINE_DISPLAY", "x11"},    {"FAULTLINE_CLOCK", "fast"},      {"FAULTLINE_LPT", "sim@0x300"},
        {"FAULTLINE_LPT", "ppdev:"},     {"FAULTLINE_LPT", "lpt1"},        {"FAULTLINE_COM1", "com2"},
        {"FAULTLINE_COM1", "tty:"},      {"FAULTLINE_MOUSE", "yes"},       {"FAULTLINE_XMS", "1"},
        {"FAULTLINE_RT_CPU", "-1"},      {"FAULTLINE_RT_CPU", "1024"},     {"FAULTLINE_RT_CPU", "cpu1"},
        {"FAULTLINE_RT_CPU", "1,2"},
    };
    for (const auto& c : cases) {
        set({{c.var, c.value}});
        Config cfg;
        // This is preset so the test can check that a failed read does not overwrite fields it has
        // already filled.
        cfg.script = "untouched";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::read_config(cfg)) << c.var << "=" << c.value;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.var), std::string::npos) << err;
        // One line means the first newline is the last character of the message.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_EQ(cfg.script, "untouched");
    }
}

} // namespace
