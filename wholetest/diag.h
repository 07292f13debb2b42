// A chart: a grid with round axis steps chosen from the data ranges, lines
// and marked points drawn in data coordinates. The automatic zone test
// draws the relay's stepped time-distance characteristic on it and a cross
// for each trip time.
#pragma once
#include "toolkit/objects.h"

class diag : public Tuxobj {
public:
    double xmin, xmax;
    double xstep;
    double ymin, ymax;
    double ystep;  // set by the user of the chart
    short px, py;  // pixels per x step and per y step

    diag(int left, int top, int right, int botton, double xmin, double xmax, double ymin, double ymax);

    void setxrange(double lo, double hi);
    void setyrange(double lo, double hi);
    void setystep(double step);
    // Chooses xstep from the x range, rounds the range outward to whole
    // steps (unless the step is 1) and sets px.
    void chgxrange();
    // Rounds the y range outward to whole steps of ystep and sets py.
    void chgyrange();
    // The blue chart with its grid, axis labels and white outline.
    void drawbase();
    // A cross of half-width `size` at (x, y), in `colour`.
    void putdot(double x, double y, int colour, int size);
    // A line from (x1, y1) to (x2, y2) in `colour`, with the caller's line
    // style.
    void putline(double x1, double y1, double x2, double y2, int colour);

    // Screen position of a data point.
    int screen_x(double x) const;
    int screen_y(double y) const;
};
