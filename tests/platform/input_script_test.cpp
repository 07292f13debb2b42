#include <gtest/gtest.h>

#include "scratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/bios_keyboard.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/input_script.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/screenshot.h"
#include "platform/script_handover.h"

namespace {

using platform::IdleReason;
using platform::MachineScope;

int mouse_buttons_now(int* x = nullptr, int* y = nullptr) {
    platform::MouseRegs in, out;
    in.ax = 3;
    platform::int33(in, out);
    if (x) *x = out.cx;
    if (y) *y = out.dx;
    return out.bx;
}

void reset_mouse() {
    platform::MouseRegs in, out;
    platform::int33(in, out);
}

// One pass of the screen toolkit's event loop: keyboard, then position,
// left button, right button; a pressed button is waited out. Returns the
// clicks seen ('L'/'R' with position) and keys read; with report set, also
// writes each one to stderr as "seen EVENT" the moment it is seen.
struct LoopPass {
    std::vector<std::string> events;
    bool report = false;
    void seen(std::string e) {
        if (report) std::fprintf(stderr, "seen %s\n", e.c_str());
        events.push_back(std::move(e));
    }
    void run() {
        if (bioskey(1)) seen("key " + std::to_string(bioskey(0)));
        int x = 0, y = 0;
        mouse_buttons_now(&x, &y);
        if (mouse_buttons_now() & 1) {
            while (mouse_buttons_now() & 1) idle(IdleReason::InputWait);
            seen("L " + std::to_string(x) + "," + std::to_string(y));
        } else if (mouse_buttons_now() & 2) {
            while (mouse_buttons_now() & 2) idle(IdleReason::InputWait);
            seen("R " + std::to_string(x) + "," + std::to_string(y));
        }
        idle(IdleReason::InputWait);
    }
};

TEST(InputScriptParse, MalformedLineNamesItsLineNumber) {
    const struct { const char* text; int line; } cases[] = {
        {"key\n", 1},
        {"# comment\n\nkey Fx\n", 3},
        {"key a\nclick 700 10\n", 2},
        {"move 10\n", 1},
        {"rclick 1 2 3\n", 1},
        {"wait -1\n", 1},
        {"wait soon\n", 1},
        {"alt sideways\n", 1},
        {"shot\n", 1},
        {"text\n", 1},
        {"key a\n  jump 3\n", 2},
    };
    for (const auto& c : cases) {
        std::vector<platform::ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(platform::parse_input_script(c.text, "s.txt", cmds, error)) << c.text;
        EXPECT_NE(error.find("s.txt line " + std::to_string(c.line) + ":"), std::string::npos)
            << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line only: " << error;
    }
}

// A key code of 0 reads as "no key waiting": a program never reads it and
// the script behind it never goes on. Such a key is refused with the script.
TEST(InputScriptParse, KeyCodeZeroAndNulBytesAreRefused) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "key a\nkey 0x0\n"s, "key a\nkey 0x0000\n"s, "key a\nkey \0\n"s, "key a\ntext ab\0c\n"s,
    };
    for (const std::string& text : cases) {
        std::vector<platform::ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(platform::parse_input_script(text, "s.txt", cmds, error)) << text.size();
        EXPECT_NE(error.find("s.txt line 2:"), std::string::npos) << error;
    }
}

// Scripts are read only from regular files of bounded size: a device such as
// /dev/zero would otherwise be read for ever, a directory read as empty.
TEST(InputScriptParse, BootRefusesAScriptThatIsNotARegularFile) {
    for (const std::string& path : {std::string("/dev/zero"), ::testing::TempDir(), scratch_path("no_such_script")}) {
        platform::Config cfg;
        cfg.script = path;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::boot(cfg)) << path;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("FAULTLINE_SCRIPT"), std::string::npos) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

TEST(InputScriptParse, AcceptsEveryCommandCommentsAndBlankLines) {
    const std::string text =
        "# start\n"
        "\n"
        "key Enter\r\n"
        "key +\n"
        "key 0x4838\n"
        "text ab c\n"
        "alt down\n"
        "alt up   # trailing comment\n"
        "move 0 0\n"
        "click 639 479\n"
        "rclick 5 6\n"
        "wait 0.25\n"
        "shot out.png\n";
    std::vector<platform::ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(platform::parse_input_script(text, "s", cmds, error)) << error;
    ASSERT_EQ(cmds.size(), 3u + 4u + 7u);
    EXPECT_EQ(cmds[0].code, 0x1C0D);
    EXPECT_EQ(cmds[1].code, '+');
    EXPECT_EQ(cmds[2].code, 0x4838);
    EXPECT_EQ(cmds[5].code, ' '); // text keeps its inner spaces
    EXPECT_EQ(cmds[11].x, 5);
    EXPECT_EQ(cmds[12].wait_ns, 250000000);
    EXPECT_EQ(cmds[13].file, "out.png");
    EXPECT_EQ(cmds[13].line, 13);
}

TEST(InputScriptParse, LoadReportsTheErrorOnStderr) {
    MachineScope scope;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scope->load_script_text("key a\nkey Nope\n", "demo.script"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("demo.script line 2"), std::string::npos) << err;
    EXPECT_FALSE(scope->script().loaded());
}

TEST(InputScriptParse, BootRefusesAMalformedScriptFile) {
    const std::string path = scratch_path("bad_script.txt");
    std::ofstream(path) << "key Esc\nwait\n";
    platform::Config cfg;
    cfg.script = path;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::boot(cfg));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;
}

TEST(InputScriptDelivery, KeysComeOneAtATimeAfterThePreviousWasRead) {
    MachineScope scope;
    ASSERT_TRUE(scope->load_script_text("text ab\nkey Esc\n"));
    EXPECT_EQ(bioskey(1), 0x1E61);
    EXPECT_EQ(bioskey(1), 0x1E61); // not read yet: nothing more handed over
    EXPECT_EQ(scope->keyboard().peek().value_or(0), 0x1E61);
    EXPECT_EQ(bioskey(0), 0x1E61);
    EXPECT_EQ(bioskey(0), 0x3062);
    EXPECT_EQ(bioskey(0), 0x011B);
}

TEST(InputScriptDelivery, ChineseTextBecomesGb2312BytesWithoutScanCode) {
    MachineScope scope;
    ASSERT_TRUE(scope->load_script_text("text 中\n"));
    EXPECT_EQ(bioskey(0), 0xD6);
    EXPECT_EQ(bioskey(0), 0xD0);
}

TEST(InputScriptDelivery, WaitHoldsTheFollowingCommandsForThatMuchClockTime) {
    MachineScope scope;
    ASSERT_TRUE(scope->load_script_text("key a\nwait 2\nkey b\n"));
    EXPECT_EQ(bioskey(0), 0x1E61);
    const std::int64_t t0 = scope->clock().now_ns();
    EXPECT_EQ(bioskey(1), 0);
    EXPECT_EQ(bioskey(0), 0x3062);
    const std::int64_t waited = scope->clock().now_ns() - t0;
    EXPECT_GE(waited, 2000000000);
    EXPECT_LT(waited, 2100000000); // the wait's end is itself an event
}

TEST(InputScriptDelivery, AltIsHeldForTheKeysBetweenDownAndUp) {
    MachineScope scope;
    ASSERT_TRUE(scope->load_script_text("alt down\nkey x\nalt up\nkey x\n"));
    EXPECT_EQ(bioskey(2) & 0x08, 0x08);
    EXPECT_EQ(bioskey(0), 0x2D00);
    EXPECT_EQ(bioskey(2) & 0x08, 0);
    EXPECT_EQ(bioskey(0), 0x2D78);
}

TEST(InputScriptDelivery, ClickIsSeenOnceByTheToolkitLoop) {
    MachineScope scope;
    reset_mouse();
    ASSERT_TRUE(scope->load_script_text("click 100 200\nrclick 30 40\nkey Esc\nwait 1\n"));
    LoopPass loop;
    for (int i = 0; i < 20 && loop.events.size() < 3; ++i) loop.run();
    const std::vector<std::string> expected = {"L 100,200", "R 30,40", "key 283"};
    EXPECT_EQ(loop.events, expected);
}

TEST(InputScriptDelivery, ClicksInARowAndAKeyAfterAClickAreEachSeenByTheToolkitLoop) {
    const struct {
        const char* script;
        std::vector<std::string> events;
    } cases[] = {
        {"click 100 200\nclick 300 400\nkey Esc\n", {"L 100,200", "L 300,400", "key 283"}},
        {"click 10 20\nclick 10 20\nkey Esc\n", {"L 10,20", "L 10,20", "key 283"}},
        {"rclick 1 2\nclick 3 4\nrclick 5 6\nkey Esc\n", {"R 1,2", "L 3,4", "R 5,6", "key 283"}},
        {"click 50 60\nkey Enter\n", {"L 50,60", "key 7181"}},
        {"click 50 60\ntext a\nclick 70 80\nkey Esc\n", {"L 50,60", "key 7777", "L 70,80", "key 283"}},
    };
    for (const auto& c : cases) {
        MachineScope scope;
        reset_mouse();
        // The trailing wait keeps the script alive through the last pass.
        ASSERT_TRUE(scope->load_script_text(std::string(c.script) + "wait 1\n"));
        LoopPass loop;
        for (int i = 0; i < 20 && loop.events.size() < c.events.size(); ++i) loop.run();
        EXPECT_EQ(loop.events, c.events) << c.script;
    }
}

// A mouse mode that ends as soon as it sees a button down (the replay's
// cursor mode on the right button) leaves the release to the loop after
// it; the loop's next click must still be seen where it was made, not at
// the position the loop read just before the press came.
TEST(InputScriptDelivery, ClickAfterAModeLeftOnAPressIsSeenAtItsOwnPosition) {
    MachineScope scope;
    reset_mouse();
    ASSERT_TRUE(scope->load_script_text("rclick 250 80\nclick 200 120\nkey Esc\nwait 1\n"));
    // The mode: reads the buttons until the right one is down, reads it
    // once more on its way out, and the program idles.
    for (int i = 0; i < 20 && !(mouse_buttons_now() & 2); ++i) idle(IdleReason::InputWait);
    ASSERT_EQ(mouse_buttons_now() & 2, 2);
    idle(IdleReason::InputWait);
    LoopPass loop;
    for (int i = 0; i < 20 && loop.events.size() < 2; ++i) loop.run();
    const std::vector<std::string> expected = {"L 200,120", "key 283"};
    EXPECT_EQ(loop.events, expected);
}

TEST(InputScriptDelivery, ReleaseThatIsNeverReadDoesNotHoldTheScript) {
    // A program that acts on the press and then only reads keys.
    MachineScope scope;
    reset_mouse();
    ASSERT_TRUE(scope->load_script_text("click 10 10\nkey Enter\n"));
    ASSERT_EQ(mouse_buttons_now() & 1, 1);
    ASSERT_EQ(mouse_buttons_now() & 1, 1);
    idle(IdleReason::InputWait);
    EXPECT_EQ(bioskey(0), 0x1C0D);
}

TEST(InputScriptDelivery, MoveOnlyMovesTheCursor) {
    MachineScope scope;
    reset_mouse();
    ASSERT_TRUE(scope->load_script_text("move 12 34\nkey Esc\n"));
    int x = 0, y = 0;
    EXPECT_EQ(mouse_buttons_now(&x, &y), 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(bioskey(0), 0x011B);
}

TEST(InputScriptDelivery, ClicksAreSkippedWithoutAMouseDriver) {
    platform::Config cfg;
    cfg.mouse = false;
    MachineScope scope(cfg);
    ASSERT_TRUE(scope->load_script_text("click 1 1\nkey Esc\n"));
    EXPECT_EQ(bioskey(0), 0x011B);
}

TEST(InputScriptDelivery, ClickOnAKeyboardOnlyScreenIsReleasedAndTheScriptGoesOn) {
    MachineScope scope;
    reset_mouse();
    ASSERT_TRUE(scope->load_script_text("click 10 10\nkey Enter\n"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(bioskey(0), 0x1C0D); // waits through idle(InputWait), never reads the mouse
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("line 1"), std::string::npos) << err;
    EXPECT_EQ(mouse_buttons_now(), 0);
}

TEST(InputScriptDelivery, ShotCallsTheRegisteredHandlerAtThatPoint) {
    MachineScope scope;
    std::vector<std::string> shots;
    platform::set_screenshot_handler([&](const char* f) {
        shots.emplace_back(f);
        return true;
    });
    ASSERT_TRUE(scope->load_script_text("key a\nshot one.png\nkey b\n"));
    EXPECT_EQ(bioskey(0), 0x1E61);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(bioskey(0), 0x3062);
    EXPECT_EQ(shots, std::vector<std::string>{"one.png"});
    platform::set_screenshot_handler(nullptr);
}

void stop_hook_prints() { std::fprintf(stderr, "safe stop hook ran\n"); }

TEST(InputScriptExhaustion, WaitingForInputAfterTheLastCommandEndsWithStatus3) {
    EXPECT_EXIT(
        {
            MachineScope scope;
            platform::add_safe_stop_hook(stop_hook_prints);
            scope->load_script_text("key a\n");
            bioskey(0);
            bioskey(0);
        },
        ::testing::ExitedWithCode(3), "input script ended while the program waits for input\n(.|\n)*safe stop hook ran");
}

TEST(InputScriptExhaustion, EventLoopPollingEndsToo) {
    EXPECT_EXIT(
        {
            MachineScope scope;
            reset_mouse();
            scope->load_script_text("click 5 5\n");
            LoopPass loop;
            for (;;) loop.run();
        },
        ::testing::ExitedWithCode(3), "input script ended");
}

// The toolkit loop reporting each click on stderr until the script ends it.
[[noreturn]] void run_loop_reporting_clicks(const char* script) {
    MachineScope scope;
    reset_mouse();
    scope->load_script_text(script);
    LoopPass loop;
    loop.report = true;
    for (;;) loop.run();
}

TEST(InputScriptExhaustion, FinalClickIsSeenBeforeTheEnd) {
    const struct { const char* script; const char* seen; } cases[] = {
        {"click 5 5\n", "seen L 5,5\n"},
        {"rclick 7 8\n", "seen R 7,8\n"},
        {"key a\nclick 9 9\n", "seen key 7777\nseen L 9,9\n"},
        {"click 1 1\nclick 600 400\n", "seen L 1,1\nseen L 600,400\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(run_loop_reporting_clicks(c.script), ::testing::ExitedWithCode(3),
                    std::string(c.seen) + "input script ended while the program waits for input")
            << c.script;
    }
}

TEST(InputScriptExhaustion, HeadlessWithoutScriptDoesNotHang) {
    EXPECT_EXIT(
        {
            MachineScope scope;
            bioskey(0);
        },
        ::testing::ExitedWithCode(3), "no input source");
}

TEST(InputScriptExhaustion, TrailingWaitIsHonouredBeforeTheEnd) {
    MachineScope scope;
    ASSERT_TRUE(scope->load_script_text("key a\nwait 3\n"));
    EXPECT_EQ(bioskey(0), 0x1E61);
    const std::int64_t t0 = scope->clock().now_ns();
    // Busy work while the wait runs does not end the program.
    while (scope->clock().now_ns() - t0 < 2900000000LL) idle(IdleReason::InputWait);
    EXPECT_FALSE(scope->script().exhausted(scope->clock().now_ns()));
}

} // namespace

namespace {

// One program of a chain: a fresh machine with the script text, going on at
// `at` when given (what the next program in the chain does).
struct ChainedProgram {
    explicit ChainedProgram(const std::string& text, const std::string& at = "") {
        EXPECT_TRUE(scope->load_script_text(text));
        if (!at.empty()) {
            EXPECT_TRUE(scope->resume_script(at));
        }
    }
    std::string hand_on() { return platform::format_script_resume(*scope->script_resume_point()); }
    MachineScope scope;
};

int next_key() {
    while (!bioskey(1)) idle(IdleReason::InputWait);
    return bioskey(0) & 0xFF;
}

TEST(InputScriptHandover, NextProgramGoesOnAtTheFirstCommandNotRead) {
    const std::string text = "key a\ntext bc\nkey d\n";
    std::string at;
    {
        ChainedProgram first(text);
        EXPECT_EQ(next_key(), 'a');
        EXPECT_EQ(next_key(), 'b');  // half of the text line
        at = first.hand_on();
    }
    ChainedProgram second(text, at);
    EXPECT_EQ(next_key(), 'c');
    EXPECT_EQ(next_key(), 'd');
}

// A key handed over but still in the keyboard buffer when the program
// started the next one was not read: the next program gets it.
TEST(InputScriptHandover, KeyLeftInTheBufferGoesToTheNextProgram) {
    const std::string text = "key a\nkey b\n";
    std::string at;
    {
        ChainedProgram first(text);
        EXPECT_EQ(next_key(), 'a');
        EXPECT_NE(bioskey(1), 0);  // 'b' is waiting, unread
        at = first.hand_on();
    }
    ChainedProgram second(text, at);
    EXPECT_EQ(next_key(), 'b');
}

TEST(InputScriptHandover, WaitInProgressAndAltGoOnInTheNextProgram) {
    const std::string text = "alt down\nkey a\nwait 2\nkey b\n";
    std::string at;
    {
        ChainedProgram first(text);
        EXPECT_EQ(bioskey(0), 0x1E00);  // Alt-A
        while (clock_seconds() < 0.5) idle(IdleReason::InputWait);
        EXPECT_EQ(bioskey(1), 0);  // held by the wait
        at = first.hand_on();
    }
    ChainedProgram second(text, at);
    EXPECT_NE(bioskey(2) & platform::BiosKeyboard::kAltBit, 0);
    const double start = clock_seconds();
    next_key();
    EXPECT_NEAR(clock_seconds() - start, 1.5, 0.1) << "the rest of the wait";
}

// The position goes with the script it was taken from: another or a changed
// script, or a value this system does not make, is refused with a message.
TEST(InputScriptHandover, PointOfAnotherScriptIsRefused) {
    std::string at;
    {
        ChainedProgram first("key a\nkey b\n");
        next_key();
        at = first.hand_on();
    }
    const std::string beyond = platform::format_script_resume({9, 0, false, platform::script_fingerprint("key a\n")});
    const struct {
        std::string text, at;
    } cases[] = {
        {"key a\nkey c\n", at}, {"key a\n", beyond}, {"key a\nkey b\n", "1 0 0"}, {"key a\nkey b\n", at + " x"},
    };
    for (const auto& c : cases) {
        MachineScope scope;
        ASSERT_TRUE(scope->load_script_text(c.text));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(scope->resume_script(c.at)) << c.at;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("FAULTLINE_SCRIPT_AT"), std::string::npos);
    }
}

// The overlay start passes the place in the environment; boot of the next
// program reads it with the configuration.
TEST(InputScriptHandover, OverlayStartPassesThePlaceThroughTheEnvironment) {
    const std::string path = scratch_path("chain_script.txt");
    std::ofstream(path) << "key a\nkey b\n";
    setenv("FAULTLINE_SCRIPT", path.c_str(), 1);
    setenv("FAULTLINE_DISPLAY", "headless", 1);
    platform::Config cfg;
    ASSERT_TRUE(platform::read_config(cfg));
    ASSERT_TRUE(platform::boot(cfg));
    EXPECT_EQ(next_key(), 'a');
    platform::hand_on_script();
    ASSERT_NE(std::getenv("FAULTLINE_SCRIPT_AT"), nullptr);
    ASSERT_TRUE(platform::read_config(cfg));
    ASSERT_TRUE(platform::boot(cfg));
    EXPECT_EQ(next_key(), 'b');
    platform::shutdown();
    platform::hand_on_script();
    EXPECT_EQ(std::getenv("FAULTLINE_SCRIPT_AT"), nullptr) << "no script, nothing handed on";
    unsetenv("FAULTLINE_SCRIPT");
    unsetenv("FAULTLINE_DISPLAY");
}

} // namespace
