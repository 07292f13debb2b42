// The mouse driver of the stand-in PC (software interrupt 33h semantics).
#pragma once
#include <cstdint>

namespace platform {

// Register block of one driver call. pattern stands for ES:DX of function 9
// (32 words: screen mask, cursor mask).
struct MouseRegs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, cflag = 0, flags = 0;
    const std::uint16_t* pattern = nullptr;
};

// Driver functions 0, 1, 2, 3, 4, 7, 8, 9, 0Bh, 1Fh, 20h, 21h. With the driver
// absent (FAULTLINE_MOUSE=off) the call returns with every register unchanged,
// so function 0 reports AX = 0.
void int33(const MouseRegs& in, MouseRegs& out);

// Input side, fed by the window or the input script.
void mouse_move_to(int x, int y);
void mouse_buttons(int mask); // bit 0 left, bit 1 right
// Cursor shown (the driver's show/hide counter is at 0), for the display
// backends.
bool mouse_cursor_visible();
void mouse_position(int& x, int& y);

// The driver's state. Coordinates are screen pixels of the 640x480 mode;
// motion counts (function 0Bh) are in pixels too. The show/hide counter
// starts at -1 after a reset; function 1 raises it up to 0 (shown), function
// 2 lowers it without limit, so n hides need n shows.
class MouseDriver {
public:
    explicit MouseDriver(bool present) : present_(present) {}
    bool present() const { return present_; }
    void call(const MouseRegs& in, MouseRegs& out);

    void move_to(int x, int y);
    void set_buttons(int mask);
    int buttons() const { return buttons_; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool cursor_visible() const { return present_ && show_ == 0; }
    int show_counter() const { return show_; }
    int hot_x() const { return hot_x_; }
    int hot_y() const { return hot_y_; }
    const std::uint16_t* cursor_pattern() const { return pattern_; } // 32 words
    bool enabled() const { return enabled_; }
    // Number of function-3 calls (button and position reads) so far.
    unsigned long reads() const { return reads_; }

private:
    void reset();
    void clamp_position();

    bool present_;
    bool enabled_ = true;
    int x_ = 320, y_ = 240;
    int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 479;
    int buttons_ = 0;
    unsigned long reads_ = 0;
    int show_ = -1;
    int motion_x_ = 0, motion_y_ = 0;
    int hot_x_ = 0, hot_y_ = 0;
    std::uint16_t pattern_[32] = {};
};

} // namespace platform
