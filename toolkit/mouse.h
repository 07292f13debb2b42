// The mouse driver wrapper; base class of every control, screen and dialog.
#pragma once
#include "platform/mouse_driver.h"

// 1 after a reset that found a driver, 0 otherwise. While 0, every operation
// but Reset_mouse does nothing and returns 0.
extern int Havemouse;

class mouse {
public:
    int Reset_mouse();
    int Show_mouse();
    int Hide_mouse();
    int Get_XY(int& x, int& y);
    int Left_Pressed();
    int Right_Pressed();
    int Set_XY(int x, int y);
    int Set_Xrange(int min, int max);
    int Set_Yrange(int min, int max);
    int Set_Cursor(int hot_x, int hot_y, const unsigned short* pattern);
    int motion(int& x, int& y);
    int Disable_mouse();
    int Enable_mouse();
    int Reset1_mouse();
    // One click of the left button: reads the position into x, y first, then,
    // if the button is down, waits for its release and hides the cursor (the
    // caller draws and shows it again). Returns 1 for a click, 0 otherwise.
    int Left_Clicked(int& x, int& y);
protected:
    platform::MouseRegs ireg, oreg;
};

// Hides the cursor for the life of the object: drawing code keeps the
// cursor hidden while it draws and shows it again afterwards.
class mouse_hidden {
public:
    mouse_hidden();
    ~mouse_hidden();
    mouse_hidden(const mouse_hidden&) = delete;
    mouse_hidden& operator=(const mouse_hidden&) = delete;
private:
    mouse m_;
};
