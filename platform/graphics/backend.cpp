// Opening and closing the graphics surface on the selected backend.
#include "platform/graphics/sdl_window.h"
#include "platform/screenshot.h"
#include "platform/graphics/surface.h"

namespace graphics {

namespace {
Backend g_backend = Backend::Headless;
// Deliberately not a static object with a destructor: a program that exits
// without closegraph() must not close the window after the idle-hook
// registry it is registered in has been destroyed.
SdlWindow* g_window = nullptr;
} // namespace

bool select_backend(Backend b) {
    if (b == Backend::Sdl && !SdlWindow::video_available()) return false;
    g_backend = b;
    return true;
}

} // namespace graphics

void initgraph(int* driver, int* mode, const char*) {
    using namespace graphics;
    surface().reset();
    // The input script's `shot` command writes the screen through this.
    platform::set_screenshot_handler([](const char* path) { return write_png(path); });
    if (g_backend == Backend::Sdl) {
        if (!g_window) g_window = new SdlWindow;
        if (!g_window->open()) {
            surface().state().result = grNotDetected;
            if (driver) *driver = grNotDetected;
            return;
        }
    }
    if (driver) *driver = VGA;
    if (mode) *mode = VGAHI;
}

void closegraph() {
    using namespace graphics;
    delete g_window;
    g_window = nullptr;
    platform::set_screenshot_handler({});
}
