// The screen capture the input script's `shot` command asks for. The
// graphics library registers the handler when it opens a surface.
#pragma once
#include <functional>

namespace platform {

// handler(path) writes the screen as a PNG and returns false on failure.
// An empty function removes the handler.
void set_screenshot_handler(std::function<bool(const char*)> handler);
// Writes the screen through the handler; false when there is none or it failed.
bool take_screenshot(const char* path);

} // namespace platform
