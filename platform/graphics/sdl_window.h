// The SDL2 window backend: shows the surface integer-scaled, presented from
// the foreground's idle(), and feeds keys, text and the mouse to the BIOS
// keyboard and the mouse driver of the stand-in PC.
#pragma once
#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace graphics {

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL video; false with a message on stderr when no display.
    static bool video_available();

    bool open();
    void close();
    // Pumps window events and presents the surface when it changed.
    void on_idle();

private:
    void handle(const SDL_Event& e);
    void present();

    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    SDL_Texture* tex_ = nullptr;
    int hook_ = -1;
    std::vector<std::uint32_t> argb_;
    std::uint64_t shown_version_ = ~0ull;
    std::uint64_t last_present_ms_ = 0;
    int shown_cursor_x_ = -1, shown_cursor_y_ = -1;
    bool shown_cursor_ = false;
    int buttons_ = 0;
};

} // namespace graphics
