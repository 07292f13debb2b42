// The replay screen's reactions: zoom field, file name, group switching,
// paging, zoom buttons, file button, cursor mode and the run.
#include <cmath>

#include "platform/clock.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "replay/nbdiag.h"
#include "replay/uxglqapp.h"
#include "toolkit/getline.h"
#include "toolkit/query.h"

namespace {

// The command codes of the form's buttons and the ruler.
enum command {
    kNextGroupCmd = 101,
    kPageBackCmd = 102,
    kZoomOutCmd = 103,
    kZoomInCmd = 104,
    kPageForwardCmd = 105,
    kPrevGroupCmd = 106,
    kFileCmd = 107,
    kRunCmd = 111,
    kCursorCmd = 150,
};

// The zoom buttons step by 0.2 down to 0.2 and by 0.5 up while below 16.
// Zoom values are kept at four decimals so that the steps land exactly on
// their limits.
double zoom_step(double zoom, double step) { return std::round((zoom + step) * 1e4) / 1e4; }

// The ruler's marker strip of the cursor mode.
constexpr int kStripLeft = 15, kStripRight = 495, kStripTop = 76, kStripBottom = 84;

} // namespace

int glqapp::Deal() {
    const int r = inbat == 1 ? 1 : Dealclk();
    if (r < 0) return r;
    if (curobj == kZoomField) {
        zoom = static_cast<uxdbl*>(inters[kZoomField])->GetData() / 100.0;
        apply_zoom(false);
        return r;
    }
    if (curobj == kFileName) {
        file_field();
        return 1;
    }
    switch (r) {
        case kNextGroupCmd:
            if (level < 2) switch_group(level + 1);
            refresh_time_labels(false);
            break;
        case kPrevGroupCmd:
            if (level > 0) switch_group(level - 1);
            refresh_time_labels(false);
            break;
        case kPageBackCmd:
            for (int i = 0; i < 4; ++i) view(i)->prev();
            refresh_time_labels(false);
            break;
        case kPageForwardCmd:
            for (int i = 0; i < 4; ++i) view(i)->next();
            refresh_time_labels(false);
            break;
        case kZoomOutCmd:
            if (zoom > 0.2) {
                zoom = zoom_step(zoom, -0.2);
                apply_zoom(true);
            }
            break;
        case kZoomInCmd:
            if (zoom < 16.0) {
                zoom = zoom_step(zoom, 0.5);
                apply_zoom(true);
            }
            break;
        case kFileCmd:
            file_button();
            break;
        case kCursorCmd:
            cursor_mode();
            break;
        case kRunCmd:
            return run_record();
        default:
            break;
    }
    return r;
}

void glqapp::switch_group(int to) {
    level = static_cast<short>(to);
    static constexpr double kFull[3] = {200.0, 30.0, 30.0};
    for (int i = 0; i < 4; ++i) view(i)->set_channel(stores[4 * level + i], kFull[level], primary[level]);
}

void glqapp::apply_zoom(bool show_in_field) {
    for (int i = 0; i < 4; ++i) view(i)->set_zoom(zoom);
    if (show_in_field) static_cast<uxdbl*>(inters[kZoomField])->SetData(zoom * 100.0);
    refresh_time_labels(true);
}

void glqapp::file_field() {
    auto* field = static_cast<uxtxt*>(inters[kFileName]);
    char name[80];
    std::snprintf(name, sizeof name, "%s", field->GetString());
    if (InitFile(name) == 1) {
        refresh_statics();
        Show();
        return;
    }
    // "(Y)重 输" leaves the field empty for the next name (after the redraw,
    // which shows the current name in it); "(N)取 消" and Esc keep the
    // current name.
    const int answer = _quitmsg(GB("警  告"), 2);
    setbkcolor(BLUE);
    Show();
    if (answer == 0) {
        field->SetString("");
        field->Show();
    }
}

void glqapp::file_button() {
    for (;;) {
        char name[30];
        if (!getline(100, 100, GB("请输入文件名："), name, 1)) break;
        if (InitFile(name) == 1) {
            refresh_statics();
            break;
        }
        // The name cannot be used; the record loaded stays. "(Y)重 输" asks
        // again.
        if (_quitmsg(GB("警  告"), 2) != 0) break;
    }
    setbkcolor(BLUE);
    Show();
}

void glqapp::cursor_mode() {
    const int saved_colour = getcolor();
    setwritemode(XOR_PUT);
    setcolor(LIGHTGREEN);
    int last = -1;
    for (;;) {
        int x = 0, y = 0;
        if (Left_Pressed()) {
            while (Left_Pressed()) idle(platform::IdleReason::InputWait);
            Get_XY(x, y);
            if (!(kStripLeft < x && x < kStripRight && kStripTop < y && y < kStripBottom)) break;
        }
        int dx = 0, dy = 0;
        while (motion(dx, dy) && !Left_Pressed()) {
            Get_XY(x, y);
            if (x == last || !(kStripLeft < x && x < kStripRight)) continue;
            Hide_mouse();
            if (last >= 0) line(last, kStripTop, last, kStripBottom);
            line(x, kStripTop, x, kStripBottom);
            for (int i = 0; i < 4; ++i) view(i)->setview(x);
            last = x;
            Show_mouse();
        }
        if (Right_Pressed() || nb_escape()) break;
        idle(platform::IdleReason::InputWait);
    }
    Hide_mouse();
    if (last >= 0) line(last, kStripTop, last, kStripBottom);
    setcolor(saved_colour);
    setwritemode(COPY_PUT);
    Show_mouse();
}
