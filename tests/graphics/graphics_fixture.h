// A freshly opened, headless graphics surface for each test.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/graphics.h"

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }
    void TearDown() override { closegraph(); }

    // Pixels of colour c inside the screen rectangle (inclusive).
    static int count(int l, int t, int r, int b, int c) {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += getpixel(x, y) == c;
        return n;
    }
    // Snapshot of the whole screen for restore checks.
    static std::vector<unsigned char> screen() {
        std::vector<unsigned char> s(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) s[y * 640 + x] = static_cast<unsigned char>(getpixel(x, y));
        return s;
    }
    // A busy background so exclusive-or effects show on every colour.
    static void stripes() {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) putpixel(x, y, (x / 3 + y / 5) & 15);
    }
};
