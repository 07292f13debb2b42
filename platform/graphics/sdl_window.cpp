/*
 * Shows the pixel surface in a scaled window and feeds the window's input back to the platform
 * layer. open creates the window, renderer and texture and registers an idle hook. Each idle pass
 * drains the SDL events: keys become BIOS codes through the keymap, input-method text becomes
 * GB2312 keys, mouse events go to the mouse driver, and closing the window requests a stop. The
 * pass then repaints only when the surface version or the cursor changed, and at most once per
 * kPresentEveryMs. present converts palette indices to ARGB, draws the arrow over that copy and
 * uploads it.
 */
#include "platform/graphics/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/keymap.h"
#include "platform/graphics/surface.h"
#include "platform/mouse_driver.h"
#include "platform/safe_stop.h"

namespace graphics {

namespace {

// This is the minimum gap between presents. A change inside the gap stays pending, because
// shown_version_ is not updated, and a later idle pass shows it.
constexpr std::uint64_t kPresentEveryMs = 15;

// The driver's standard arrow: 'X' outline (black), '.' inside (white).
constexpr const char* kArrow[] = {
    "X",           "XX",          "X.X",         "X..X",        "X...X",       "X....X",
    "X.....X",     "X......X",    "X.......X",   "X........X",  "X.....XXXXX", "X..X..X",
    "X.X X..X",    "XX  X..X",    "X    X..X",   "      XX",
};

// Named keys are checked first, and any other printable keycode from 0x21 to 0x7E is a character
// key. SDL reports letter keys as lower-case keycodes, so the character passed on is unshifted and
// bios_code applies Shift and CapsLock.
Key key_of(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE: return Key::Esc;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_F4: return Key::F4;
        case SDLK_F5: return Key::F5;
        case SDLK_F6: return Key::F6;
        case SDLK_F7: return Key::F7;
        case SDLK_F8: return Key::F8;
        case SDLK_F9: return Key::F9;
        case SDLK_F10: return Key::F10;
        case SDLK_F11: return Key::F11;
        case SDLK_F12: return Key::F12;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PgUp;
        case SDLK_PAGEDOWN: return Key::PgDn;
        case SDLK_INSERT: return Key::Ins;
        case SDLK_DELETE: return Key::Del;
        case SDLK_KP_0: return Key::Kp0;
        case SDLK_KP_1: return Key::Kp1;
        case SDLK_KP_2: return Key::Kp2;
        case SDLK_KP_3: return Key::Kp3;
        case SDLK_KP_4: return Key::Kp4;
        case SDLK_KP_5: return Key::Kp5;
        case SDLK_KP_6: return Key::Kp6;
        case SDLK_KP_7: return Key::Kp7;
        case SDLK_KP_8: return Key::Kp8;
        case SDLK_KP_9: return Key::Kp9;
        case SDLK_KP_PERIOD: return Key::KpPeriod;
        case SDLK_KP_PLUS: return Key::KpPlus;
        case SDLK_KP_MINUS: return Key::KpMinus;
        case SDLK_KP_MULTIPLY: return Key::KpMultiply;
        case SDLK_KP_DIVIDE: return Key::KpDivide;
        case SDLK_KP_ENTER: return Key::KpEnter;
        default: break;
    }
    if (sym > 0x20 && sym < 0x7F) return Key::Char;
    return Key::None;
}

// The KMOD masks cover both sides, so either Shift, Ctrl or Alt key sets its flag.
Modifiers modifiers_of(Uint16 mod) {
    Modifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.numlock = (mod & KMOD_NUM) != 0;
    m.capslock = (mod & KMOD_CAPS) != 0;
    return m;
}

// The event's modifier state already counts the key of the event itself.
void update_shift_state(Uint16 mod) {
    // This is also called on key up, so releasing a modifier clears its bit.
    platform::set_shift_state(shift_state(mod & KMOD_RSHIFT, mod & KMOD_LSHIFT, modifiers_of(mod)));
}

// Text typed through an input method: the GB2312 bytes become keys, each
// with scan code 0. Plain ASCII typing arrives as key presses instead.
void push_text(const char* utf8) {
    // Text that is all ASCII is skipped because those characters already arrived as SDL_KEYDOWN
    // and would be pushed twice. Mixed text pushes its ASCII bytes here as well.
    bool ascii = true;
    for (const char* p = utf8; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) ascii = false;
    if (ascii) return;
    for (unsigned char b : platform::utf8_to_gb2312(utf8)) {
        const std::uint8_t scan = b < 0x80 ? scan_of_ascii(static_cast<char>(b)) : 0;
        platform::push_key(static_cast<std::uint16_t>(scan << 8 | b));
    }
}

} // namespace

bool SdlWindow::video_available() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "faultline: no display for the window (%s); set FAULTLINE_DISPLAY=headless\n",
                     SDL_GetError());
        return false;
    }
    // SDL falls back to its invisible drivers when there is no display;
    // they count only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (SDL_GetNumVideoDisplays() < 1 || (invisible && !(asked && std::strcmp(asked, driver) == 0))) {
        std::fprintf(stderr, "faultline: no display for the window; set FAULTLINE_DISPLAY=headless\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open() {
    if (win_) return true;
    if (!video_available()) return false;
    int scale = 1;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0)
        scale = std::clamp(std::min((dm.w - 64) / kWidth, (dm.h - 96) / kHeight), 1, 2);
    win_ = SDL_CreateWindow("Faultline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                            kHeight * scale, SDL_WINDOW_RESIZABLE);
    // Each object is made only if the previous one exists, so checking tex_ covers all three;
    // close frees whichever ones were made.
    if (win_) ren_ = SDL_CreateRenderer(win_, -1, 0);
    if (ren_) tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!tex_) {
        std::fprintf(stderr, "faultline: cannot open the window (%s)\n", SDL_GetError());
        close();
        return false;
    }
    // The frame is drawn at 640x480 and scaled by a whole factor, with borders when the window
    // size does not fit.
    SDL_RenderSetLogicalSize(ren_, kWidth, kHeight);
    SDL_RenderSetIntegerScale(ren_, SDL_TRUE);
    // The system cursor is hidden because present draws the mouse driver's arrow itself.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    argb_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    shown_version_ = ~0ull;
    // The hook holds this, so it must be removed before the window goes away; the destructor's
    // close does that.
    hook_ = platform::add_idle_hook([this] { on_idle(); });
    present();
    return true;
}

// Can run repeatedly, since hook_ of -1 and null handles mean nothing is left to free. The video
// subsystem is quit only when a window existed.
void SdlWindow::close() {
    if (hook_ >= 0) platform::remove_idle_hook(hook_);
    hook_ = -1;
    if (tex_) SDL_DestroyTexture(tex_);
    if (ren_) SDL_DestroyRenderer(ren_);
    if (win_) SDL_DestroyWindow(win_);
    const bool was_open = win_ != nullptr;
    tex_ = nullptr;
    ren_ = nullptr;
    win_ = nullptr;
    if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::on_idle() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    const std::uint64_t now = SDL_GetTicks64();
    int mx = 0, my = 0;
    platform::mouse_position(mx, my);
    const bool cursor = platform::mouse_cursor_visible();
    // The cursor position counts only while the cursor is shown.
    const bool changed = surface().version() != shown_version_ || cursor != shown_cursor_ ||
                         (cursor && (mx != shown_cursor_x_ || my != shown_cursor_y_));
    if (changed && now - last_present_ms_ >= kPresentEveryMs) present();
}

void SdlWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window ends the program like a termination signal:
            // the next idle() runs the safe-stop hooks (the link stops the
            // test set) and exits with 128 + SIGTERM.
            platform::request_stop(SIGTERM);
            break;
        case SDL_KEYDOWN: {
            update_shift_state(e.key.keysym.mod);
            const SDL_Keysym& ks = e.key.keysym;
            const Key k = key_of(ks.sym);
            // For a character key, ch is the keycode's character; other keys ignore ch. A result
            // of 0, such as for Ctrl+1, pushes nothing.
            const std::uint16_t c = bios_code(k, static_cast<char>(ks.sym), modifiers_of(ks.mod));
            if (c) platform::push_key(c);
            break;
        }
        case SDL_KEYUP: update_shift_state(e.key.keysym.mod); break;
        case SDL_TEXTINPUT: push_text(e.text.text); break;
        case SDL_MOUSEMOTION:
            // Points in the borders around the scaled image can lie outside the screen; clamping
            // pins them to the edge.
            platform::mouse_move_to(std::clamp(e.motion.x, 0, kWidth - 1), std::clamp(e.motion.y, 0, kHeight - 1));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Only left (bit 1) and right (bit 2) are tracked. buttons_ keeps both across events,
            // so pressing right while left is held reports 3.
            const int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (!bit) break;
            platform::mouse_move_to(std::clamp(e.button.x, 0, kWidth - 1), std::clamp(e.button.y, 0, kHeight - 1));
            buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
            platform::mouse_buttons(buttons_);
            break;
        }
        case SDL_WINDOWEVENT:
            // Marks the shown frame as stale, so the next idle pass repaints the uncovered window.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) shown_version_ = ~0ull;
            break;
        default: break;
    }
}

void SdlWindow::present() {
    const Surface& s = surface();
    std::uint32_t pal[16];
    for (int i = 0; i < 16; ++i) {
        std::uint8_t c[3];
        s.rgb(i, c);
        pal[i] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
    }
    const std::uint8_t* px = s.data();
    // argb_ has one entry per surface pixel, set up in open, so index i is pixel i.
    for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = pal[px[i]];
    int mx = 0, my = 0;
    platform::mouse_position(mx, my);
    const bool cursor = platform::mouse_cursor_visible();
    // The arrow goes into argb_ only, never into the surface, so getpixel and getimage do not see
    // it. Its top-left corner is the mouse position. A ' ' is transparent, each row ends at the
    // end of its string, and the arrow is clipped only at the right and bottom edges.
    if (cursor) {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; kArrow[r][c]; ++c) {
                const int x = mx + c, y = my + r;
                if (x >= kWidth || y >= kHeight || kArrow[r][c] == ' ') continue;
                argb_[static_cast<std::size_t>(y) * kWidth + x] = kArrow[r][c] == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
            }
    }
    SDL_UpdateTexture(tex_, nullptr, argb_.data(), kWidth * 4);
    SDL_RenderClear(ren_);
    SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
    SDL_RenderPresent(ren_);
    // Records what is on screen for on_idle's comparison.
    shown_version_ = s.version();
    shown_cursor_ = cursor;
    shown_cursor_x_ = mx;
    shown_cursor_y_ = my;
    last_present_ms_ = SDL_GetTicks64();
}

} // namespace graphics
