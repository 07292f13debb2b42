/*
 * Shows a titled blank panel and polls the keyboard until Esc, idling between polls.
 */
#include "wholetest/startup/placeholder_screen.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"

void placeholder_screen(const char* title_utf8) {
    mouse m;
    const char* title = GB(title_utf8);
    m.Hide_mouse();
    setbkcolor(BLACK);
    shadow(40, 40, 600, 420, 6, 0);
    setfillstyle(SOLID_FILL, BLUE);
    bar(50, 50, 590, 76);
    // Centres the title at 8 pixels per byte; for example, a 10-byte title starts at x = 280.
    int x = 320 - static_cast<int>(std::strlen(title)) * 4;
    puthz16(_hzk16, x, 55, 0, WHITE, title);
    puthz16(_hzk16, 212, 400, 0, BLUE, GB("按 Esc 键返回"));
    m.Show_mouse();
    for (;;) {
        // bioskey(1) only checks for a key; bioskey(0) takes it off the queue. Keys other than Esc
        // are read and ignored.
        if (bioskey(1) != 0) {
            if ((bioskey(0) & 0xFF) == 0x1B) return;
            continue;
        }
        idle(platform::IdleReason::InputWait);
    }
}
