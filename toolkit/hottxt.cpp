// Choice list: shows its current item; Click drops the list down over the
// screen, lets the user pick by keys or mouse and restores what it covered.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/graphics/graphics.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/libs.h"
#include "toolkit/objects.h"
#include "toolkit/uxhz.h"

namespace {
using namespace bios_key;
// Item k's row starts at top + kHead + kRow * k. With 3 items the list spans top to top + 82.
constexpr int kRow = 24;   // pixels per list row
constexpr int kHead = 10;  // pixels above the first row

// Reads exactly n const char* arguments, so n must match the number of texts actually passed.
std::vector<const char*> take_texts(int n, va_list ap) {
    std::vector<const char*> t;
    for (int i = 0; i < n; ++i) t.push_back(va_arg(ap, const char*));
    return t;
}

// Polls with idle until the given button is up, so the release happens before Click returns.
void wait_release(mouse& m, int (mouse::*pressed)()) {
    while ((m.*pressed)()) idle(platform::IdleReason::InputWait);
}
} // namespace

// value is not checked against the item count here; Show simply draws nothing while it lies
// outside.
uxhottxt::uxhottxt(unsigned short l, unsigned short t, unsigned short r, unsigned short b, int clr, int v, int n,
                   ...)
    : Tuxobj(l, t, r, b), value(static_cast<short>(v)), txtclr(static_cast<short>(clr)), items(0), item(nullptr) {
    id = UX_HOTTXT;
    va_list ap;
    va_start(ap, n);
    // The arguments are gathered into a vector between va_start and va_end so that set_items can
    // take the same array form as Additems.
    std::vector<const char*> texts = take_texts(n, ap);
    va_end(ap);
    // Each text is copied into its own buffer, and a null text becomes an empty one.
    set_items(n, texts.data());
}

uxhottxt::~uxhottxt() { free_items(); }

void uxhottxt::free_items() {
    // A null table means there is no list, either because none was set or because n was 0 or less.
    if (!item) return;
    for (int i = 0; i < items; ++i) delete[] item[i];
    delete[] item;
    item = nullptr;
}

void uxhottxt::set_items(int n, const char* const* texts) {
    // A negative n counts as 0 and leaves item null, so Show and Click do nothing.
    items = static_cast<short>(n > 0 ? n : 0);
    if (items == 0) return;
    item = new char*[items];
    for (int i = 0; i < items; ++i) {
        const char* s = texts[i] ? texts[i] : "";
        item[i] = new char[std::strlen(s) + 1];
        std::strcpy(item[i], s);
    }
}

void uxhottxt::Additem(int n, ...) {
    va_list ap;
    va_start(ap, n);
    std::vector<const char*> texts = take_texts(n, ap);
    va_end(ap);
    Additems(n, texts.data());
}

void uxhottxt::Additems(int n, const char* const* texts) {
    if (item) {
        free_items();
        // value is reset only when a list existed. A first list set after an empty constructor
        // keeps the constructor's value.
        value = 0;
    }
    set_items(n, texts);
}

int uxhottxt::GetData() { return value; }

void uxhottxt::SetData(int i) {
    value = static_cast<short>(i);
    // Any index is stored; one outside the list draws nothing.
    Show();
}

void uxhottxt::Show() {
    // An index outside the list (the caller's mistake) draws nothing rather
    // than reading past the table.
    if (items <= 0 || obj_state != UX_ACTIVE || value < 0 || value >= items) return;
    Hide_mouse();
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(left, top, right, botton);
    puthz16(_hzk16, left + 2, top + 1, 0, txtclr, item[value]);
    Show_mouse();
}

void uxhottxt::draw_item(int k, bool marked, int y1) {
    Hide_mouse();
    setfillstyle(SOLID_FILL, marked ? LIGHTBLUE : LIGHTGRAY);
    // The highlight is 18 pixels tall inside the 24-pixel row, inset 4 pixels from both sides.
    bar(left + 4, y1 + kRow * k + kHead, right - 4, y1 + kRow * k + kHead + 18);
    puthz16(_hzk16, left + 5, y1 + kRow * k + kHead, 1, txtclr, item[k]);
    Show_mouse();
}

int uxhottxt::Click() {
    if (items <= 0) return -1;
    Hide_mouse();
    // The list drops down from the control's top with its width. For 4 items y2 is top + 106.
    const int x1 = left, y1 = top, x2 = right, y2 = top + kRow * items + kHead;
    unsigned size = imagesize(x1, y1, x2, y2);
    void* saved = ux_alloc(size);
    // Without a save buffer, the list stays closed: a console message, a wait for a key, then -1
    // with value unchanged.
    if (!saved) {
        std::printf("Malloc Memory Error in Hottext!Abort...\n");
        std::fflush(stdout);
        bioskey(0);
        Show_mouse();
        return -1;
    }
    getimage(x1, y1, x2, y2, saved);

    // A current value outside the list starts the highlight on item 0.
    int h = value >= 0 && value < items ? value : 0;
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(x1, y1, x2, y2);
    drawbox(x1, y1, x2, y2, 2, 0);
    for (int k = 0; k < items; ++k) puthz16(_hzk16, x1 + 5, y1 + kRow * k + kHead, 1, txtclr, item[k]);
    draw_item(h, true, y1);
    Show_mouse();
    // The pointer is confined to the list while it is open, so a button press always ends on some
    // row.
    Set_Xrange(x1, x2);
    Set_Yrange(y1, y2);

    int result = 0;
    for (bool done = false; !done;) {
        bool input = false;
        if (bioskey(1)) {
            input = true;
            // The old row is unmarked before the key is handled and the resulting row is marked
            // after. For Esc or Enter, the same row is marked again just before leaving.
            draw_item(h, false, y1);
            int code = bioskey(0);
            int ascii = code & 0xFF, scan = (code >> 8) & 0xFF;
            if (ascii == kEsc) {
                result = -1;
                done = true;
            } else if (ascii == kEnter) {
                result = 1;
                done = true;
            } else if (scan == kScanDown) {
                // Down wraps from the last item to the first; Up wraps from the first to the last.
                h = h + 1 < items ? h + 1 : 0;
            } else if (scan == kScanUp) {
                h = h > 0 ? h - 1 : items - 1;
            }
            draw_item(h, true, y1);
            if (done) break;
        }
        int dx = 0, dy = 0;
        // Only vertical movement re-reads the pointer, so horizontal movement alone never changes
        // the highlight.
        if (motion(dx, dy) && dy != 0) {
            input = true;
            int x = 0, y = 0;
            Get_XY(x, y);
            // For y = y1 + 60, m = 50 / 24 = 2. In the 10-pixel head, y - y1 - kHead lies between
            // -10 and -1, which truncates to 0, so the head selects item 0.
            int m = (y - y1 - kHead) / kRow;  // truncated toward zero
            if (m >= 0 && m < items && m != h) {
                draw_item(h, false, y1);
                draw_item(m, true, y1);
                h = m;
            }
        }
        // Right cancels and left accepts the highlighted row, wherever the pointer is inside the
        // confined range.
        if (Right_Pressed()) {
            wait_release(*this, &mouse::Right_Pressed);
            result = -1;
            done = true;
        } else if (Left_Pressed()) {
            wait_release(*this, &mouse::Left_Pressed);
            result = 1;
            done = true;
        }
        // The loop idles only when neither key nor movement came in, so queued keys are handled
        // without delay.
        if (!done && !input) idle(platform::IdleReason::InputWait);
    }

    Hide_mouse();
    // The full 640 by 480 range is restored, not whatever range was set before Click.
    Set_Xrange(0, 639);
    Set_Yrange(0, 479);
    putimage(x1, y1, saved, COPY_PUT);
    std::free(saved);
    Show_mouse();
    // Cancel leaves value unchanged; accept stores the row, redraws the control and returns its
    // index.
    if (result == -1) return -1;
    value = static_cast<short>(h);
    Show();
    return h;
}
