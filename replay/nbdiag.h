// The record view: one channel store plotted as a polyline in a rectangle,
// paged and zoomed by the screen, with a cursor that shows the time, the
// primary and the secondary value under it, and a selection zoom of its own
// (Click). And the time ruler above the views, whose click starts the
// screen's common cursor mode.
#pragma once
#include "toolkit/objects.h"

class oXMS;

// Kind codes of the two controls.
constexpr short kNbdiagKind = 9;
constexpr short kRulerKind = 10;

// Selection state shared by all views: 0 no mark, 1 first mark set, 2 zoomed
// by a selection.
extern short nb_select;

// An Esc waiting on the keyboard is read and reported: the mouse modes of
// the views and of the screen's cursor also end on Esc, so that a user
// without a mouse is never held in them.
bool nb_escape();

class nbdiag : public Tuxobj {
public:
    double full;          // value at half the view's height
    double xscale;        // pixels per store sample
    double base_xscale;   // x scale at zoom 1
    double yfactor;       // vertical stretch
    short xorigin;        // left edge of the plot
    short ycentre;        // the zero line
    double sample_time;   // seconds per store sample
    double per_pixel;     // value per pixel
    short cursor_x;       // cursor line on the screen, -1 = none
    short cursor_y;       // mouse y when the cursor was placed, -1 = none
    oXMS* store;          // the channel plotted (not owned)
    unsigned long last_index;
    double primary;       // factor from secondary to primary value
    short colour;         // trace colour
    short per_width;      // store samples across the view
    unsigned long first;  // store index at the left edge
    unsigned long last_drawn;

    nbdiag(unsigned short left, unsigned short top, unsigned short right, unsigned short botton, int colour,
           oXMS* store, double full, double primary);

    int Click() override;
    void Show() override;
    virtual void setview(int x);
    void next();
    void prev();

    // Shows `s` with full scale `full` and primary factor `primary` (a
    // group switch): value per pixel recomputed, cursor forgotten, redrawn.
    void set_channel(oXMS* s, double full, double primary);
    // x scale = base x scale x zoom, cursor forgotten, redrawn.
    void set_zoom(double zoom);
    // Store index under screen column x: (x - x origin) / x scale + first
    // index, rounded half up.
    short index_at(int x) const;

private:
    void set_xscale(double xs);
    void forget_cursor() { cursor_x = cursor_y = -1; }
    // Erases the line at `from` (when on the screen) and draws it at `to`,
    // in the current colour and write mode.
    void move_line(int from, int to) const;
    // The time, primary and secondary value of index n beside the view.
    void show_values(unsigned long n) const;
    // The view's own selection on a left click at (x, y) inside it.
    void select(int x, int& mark);
};

class ruler : public Tuxobj {
public:
    short colour;
    ruler(unsigned short left, unsigned short top, unsigned short right, unsigned short botton, int colour);
    // 150: the screen's cursor mode.
    int Click() override;
    void Show() override;
};
