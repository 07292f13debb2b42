// Opening and closing the graphics surface on the selected backend.
#include <memory>

#include "platform/graphics/sdl_window.h"
#include "platform/screenshot.h"
#include "platform/graphics/surface.h"

namespace graphics {

namespace {
Backend g_backend = Backend::Headless;
std::unique_ptr<SdlWindow> g_window;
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
        if (!g_window) g_window = std::make_unique<SdlWindow>();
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
    if (g_window) g_window->close();
    g_window.reset();
    platform::set_screenshot_handler({});
}
