// The window backend on SDL's display-less video driver: events injected
// into SDL's queue reach the BIOS keyboard and the mouse driver at idle().
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

// Each test gets its own MachineScope and the SDL backend on the dummy video driver. TearDown
// selects the headless backend again so that later tests start without a window.
class WindowBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // This is set before the backend is selected, because SDL reads SDL_VIDEODRIVER when its
        // video subsystem starts. The dummy driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(graphics::select_backend(graphics::Backend::Sdl));
        int d = DETECT, m = 0;
        // DETECT asks initgraph to choose the driver itself. The assertion that follows checks
        // that it chose VGA.
        initgraph(&d, &m, "");
        ASSERT_EQ(d, VGA);
    }
    void TearDown() override {
        closegraph();
        graphics::select_backend(graphics::Backend::Headless);
    }

    // This only queues the event in SDL. Nothing reaches the BIOS keyboard until idle() drains
    // SDL's queue.
    static void key(SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // idle() moves every queued SDL event into the BIOS buffer. Then bioskey(1) peeks for a
    // waiting key and bioskey(0) removes it, so the vector holds the codes in arrival order and
    // leaves the buffer empty.
    static std::vector<int> keys() {
        idle();
        std::vector<int> out;
        while (bioskey(1)) out.push_back(bioskey(0));
        return out;
    }
    platform::MachineScope machine_;
};

} // namespace

TEST_F(WindowBackend, KeysArriveAsBiosCodes) {
    key(SDLK_KP_8, KMOD_NUM);
    key(SDLK_KP_2, KMOD_NUM);
    key(SDLK_KP_8, KMOD_NONE);
    key(SDLK_a, KMOD_LSHIFT);
    key(SDLK_ESCAPE, KMOD_NONE);
    key(SDLK_F1, KMOD_NONE);
    // Each code has the scan code in the high byte and the character in the low byte. Keypad 8
    // with NumLock gives 0x4838 (scan 0x48, '8'); without NumLock it gives 0x4800, the arrow key
    // with no character. Shifted a carries 'A' (0x41), and F1 carries no character.
    EXPECT_EQ(keys(), (std::vector<int>{0x4838, 0x5032, 0x4800, 0x1E41, 0x011B, 0x3B00}));
}

TEST_F(WindowBackend, AltHeldShowsInTheShiftState) {
    key(SDLK_LALT, KMOD_LALT);
    idle();
    // bioskey(2) returns the shift-state byte, in which 0x08 is Alt. The shift state changes only
    // when idle() drains the events, hence idle() before each check.
    EXPECT_EQ(bioskey(2) & 0x08, 0x08);
    key(SDLK_LALT, KMOD_NONE, SDL_KEYUP);
    idle();
    EXPECT_EQ(bioskey(2) & 0x08, 0);
}

TEST_F(WindowBackend, ChineseTextInputBecomesGb2312BytesWithScanCodeZero) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "啊");
    SDL_PushEvent(&e);
    // The character arrives as two codes, one per encoded byte, lead byte first. Each has a zero
    // scan code.
    EXPECT_EQ(keys(), (std::vector<int>{0x00B0, 0x00A1}));
    // Plain ASCII text comes with its key press, not a second time.
    std::strcpy(e.text.text, "a");
    SDL_PushEvent(&e);
    EXPECT_TRUE(keys().empty());
}

TEST_F(WindowBackend, MouseMotionAndButtonsReachTheDriver) {
    platform::MouseRegs in, out;
    in.ax = 0;
    // AX=0 resets the mouse driver. AX=3 then reports the position in CX/DX and the buttons in BX,
    // where bit 0 is the left button. Both events are queued before a single idle().
    platform::int33(in, out);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 123;
    e.motion.y = 45;
    SDL_PushEvent(&e);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = 123;
    b.button.y = 45;
    SDL_PushEvent(&b);
    idle();
    in.ax = 3;
    platform::int33(in, out);
    EXPECT_EQ(out.cx, 123);
    EXPECT_EQ(out.dx, 45);
    EXPECT_EQ(out.bx & 1, 1);
}

namespace {
void announce_stop() {
    std::fputs("safe stop ran\n", stderr);
}
} // namespace

TEST_F(WindowBackend, ClosingTheWindowStopsSafelyAndEndsLikeSigterm) {
    // EXPECT_EXIT runs the block in a child process. SDL_QUIT handled at idle() must run the
    // safe-stop hook and end the process with 128+15, the status of a SIGTERM ending. The "still
    // running" line and exit(0) must therefore never be reached.
    EXPECT_EXIT(
        {
            platform::add_safe_stop_hook(announce_stop);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            idle();
            std::fputs("still running\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + 15), "safe stop ran");
}

TEST(WindowBackendSelection, WithoutADisplayTheWindowIsRefused) {
    struct Case {
        const char* what;
        const char* driver;  // SDL_VIDEODRIVER, nullptr = unset
    };
    // With no X display SDL falls back to its invisible offscreen driver;
    // that is no window for the user.
    const Case cases[] = {{"unknown driver", "no-such-driver"}, {"no X display", "x11"},
                          {"fallback to offscreen", "x11,offscreen"}};
    for (const auto& c : cases) {
        const char* display = std::getenv("DISPLAY");
        // The value is copied before unsetenv, because the pointer getenv returned need not stay
        // valid once the environment changes.
        const std::string saved = display ? display : "";
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
        else unsetenv("SDL_VIDEODRIVER");
        ::testing::internal::CaptureStderr();
        const bool ok = graphics::select_backend(graphics::Backend::Sdl);
        const std::string err = ::testing::internal::GetCapturedStderr();
        unsetenv("SDL_VIDEODRIVER");
        if (display) setenv("DISPLAY", saved.c_str(), 1);
        EXPECT_FALSE(ok) << c.what;
        // The refusal must also explain itself on stderr, not only return false.
        EXPECT_NE(err.find("no display"), std::string::npos) << c.what << ": " << err;
        graphics::select_backend(graphics::Backend::Headless);
    }
}
