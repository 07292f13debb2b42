// The waveform viewer on synthetic waveform files: the record's span and
// labels, paging, zoom, page length, the time window, the colours at the
// trips, and files it must refuse.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/gb2312.h"
#include "tests/toolkit/screen_fixture.h"
#include "toolkit/libs.h"
#include "viewer/gconsole.h"
#include "viewer/grf.h"

namespace {

class Viewer : public ScreenTest {
public:
    using ScreenTest::screen;
};

// n samples tstep apart: 50 Hz voltages of 80 V and currents of 10 A peak.
void write_record(int n, double tstep, const char* events = "0 0 0\n0 0 0\n0 0 0\n") {
    std::FILE* f = std::fopen("m.dat", "w");
    for (int k = 0; k < n; ++k) {
        const double w = 2 * M_PI * 50 * k * tstep;
        std::fprintf(f, "%0e %0e %0e %0e %0e %0e\n", 80 * std::sin(w), 80 * std::sin(w - 2.0944),
                     80 * std::sin(w + 2.0944), 10 * std::sin(w), 10 * std::sin(w - 2.0944),
                     10 * std::sin(w + 2.0944));
    }
    std::fclose(f);
    std::ofstream("zzt.dat") << events << tstep << "\n";
}

// What the viewer showed as it waited for keys: each new picture and the
// page window it belongs to.
struct PageLog {
    std::vector<std::pair<float, float>> windows;
    std::vector<std::vector<unsigned char>> screens;
    std::vector<std::pair<float, float>> screen_windows;  // the window of each screen
    int hook;
    PageLog() {
        hook = platform::add_idle_hook([this] {
            std::vector<unsigned char> now = Viewer::screen();
            if (screens.empty() || screens.back() != now) {
                const std::pair<float, float> w{grf::tbegin, grf::tend};
                if (windows.empty() || windows.back() != w) windows.push_back(w);
                screens.push_back(std::move(now));
                screen_windows.push_back(w);
            }
        });
    }
    ~PageLog() { platform::remove_idle_hook(hook); }
};

// The pixels of (l, t)-(r, b) of a screen.
std::vector<unsigned char> region(const std::vector<unsigned char>& s, int l, int t, int r, int b) {
    std::vector<unsigned char> out;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) out.push_back(s[y * 640 + x]);
    return out;
}

TEST_F(Viewer, ThousandSamplesSpanOneSecondAndTheFirstLabelIsBeforeTheFault) {
    write_record(1000, 0.001);
    script("wait 0.01\nkey Esc\n");
    PageLog log;
    drawgrf();
    EXPECT_FLOAT_EQ(grf::tmax, 1.0f);
    ASSERT_FALSE(log.windows.empty());
    EXPECT_EQ(log.windows[0], std::make_pair(0.0f, 1.0f));
    // The label at the left end of the grid reads -0.04.
    const auto shown = region(log.screens[0], 180, 390, 219, 399);
    setcolor(WHITE);
    gprintf(180, 390, "%4.2f", -0.04);
    EXPECT_EQ(region(screen(), 180, 390, 219, 399), shown);
}

TEST_F(Viewer, PagesFollowOneAnotherToTheEndOfTheRecord) {
    write_record(870, 0.001);  // 0.87 s
    grf::tset = 0.2f;
    script("wait 0.01\nkey .\nwait 0.01\nkey .\nwait 0.01\nkey .\nwait 0.01\nkey .\nwait 0.01\nkey .\n"
           "wait 0.01\nkey Esc\n");
    PageLog log;
    drawgrf();
    const std::vector<std::pair<float, float>> pages = {{0, 0.87f}, {0, 0.2f}, {0.2f, 0.4f}, {0.4f, 0.6f}};
    ASSERT_GE(log.windows.size(), 5u);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        EXPECT_NEAR(log.windows[k].first, pages[k].first, 1e-5) << k;
        EXPECT_NEAR(log.windows[k].second, pages[k].second, 1e-5) << k;
    }
    // Each page's labels stand alone: 0.16 where the page before had -0.04.
    std::size_t second = 0;
    while (second < log.screens.size() && std::fabs(log.screen_windows[second].first - 0.2f) > 1e-5) ++second;
    ASSERT_LT(second, log.screens.size());
    const auto shown = region(log.screens[second], 180, 390, 219, 399);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(180, 390, 219, 399);
    setcolor(WHITE);
    gprintf(180, 390, "%4.2f", 0.16);
    EXPECT_EQ(region(screen(), 180, 390, 219, 399), shown);
    // Less than 0.1 s would be left after 0.6..0.8: that page runs to the end.
    EXPECT_NEAR(log.windows[4].first, 0.6f, 1e-5);
    EXPECT_NEAR(log.windows[4].second, 0.87f, 1e-5);
    // The next press says the record has ended and keeps the last page.
    const auto& last = log.screens.back();
    EXPECT_NE(std::count(last.begin() + 400 * 640, last.begin() + 421 * 640, RED), 0);
    EXPECT_NEAR(grf::tend, 0.87f, 1e-5);
}

TEST_F(Viewer, ZoomStepsAndStopsAtFullScale) {
    write_record(1000, 0.001);
    script("wait 0.01\nkey Up\nkey Up\nkey Down\nwait 0.01\nkey Esc\n");
    PageLog log;
    drawgrf();
    EXPECT_FLOAT_EQ(grf::maxu, grf::maxu_buf * 0.75f);
    EXPECT_FLOAT_EQ(grf::maxi, grf::maxi_buf * 0.75f);
    const auto shown = region(log.screens.back(), 410, 410, 520, 419);
    setcolor(YELLOW);
    gprintf(410, 410, " %f", 1.333333);
    EXPECT_EQ(region(screen(), 410, 410, 520, 419), shown);

    script("wait 0.01\nkey Down\nkey Esc\n");
    drawgrf();
    EXPECT_FLOAT_EQ(grf::maxu, grf::maxu_buf);
}

TEST_F(Viewer, PageLengthStaysWithinItsLimits) {
    write_record(500, 0.001);  // 0.5 s
    grf::tset = 0.2f;
    script("key Left\nkey Left\nkey Esc\n");
    drawgrf();
    EXPECT_NEAR(grf::tset, 0.1f, 1e-6);
    EXPECT_EQ(static_cast<int>(grf::tset / 0.02), 5);
    script("key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Esc\n");
    drawgrf();
    EXPECT_NEAR(grf::tset, 0.5f, 1e-6);  // the whole record from the page start
}

TEST_F(Viewer, TimeWindowAsksAgainUntilTheTimesFit) {
    write_record(1000, 0.001);
    // Start 2 s lies beyond the record; end 0.05 s lies before the start.
    script("key F1\ntext 2\nkey Enter\ntext 0.1\nkey Enter\ntext 0.05\nkey Enter\ntext 0.3\nkey Enter\n"
           "wait 0.01\nkey Esc\n");
    drawgrf();
    EXPECT_NEAR(grf::tbegin, 0.14f, 1e-6);
    EXPECT_NEAR(grf::tend, 0.34f, 1e-6);
    EXPECT_EQ(grf::flag, 0);
    EXPECT_EQ(grf::timd, 0.0f);
}

TEST_F(Viewer, ColoursAndContactLevelsChangeAtTheTrips) {
    // Phase B: trip 0.1 s, reclose 0.5 s, second trip 0.6 s; phases A and C
    // never trip.
    write_record(1000, 0.001, "0 0 0\n0.1 0.5 0.6\n0 0 0\n");
    script("wait 0.01\nkey Esc\n");
    PageLog log;
    drawgrf();
    ASSERT_FALSE(log.screens.empty());
    const auto& s = log.screens[0];
    auto in = [&](int l, int r, int t, int b, int c) {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += s[y * 640 + x] == c;
        return n;
    };
    // x = 192 + internal time × 400: trip at 0.14 (x 248), reclose 0.54
    // (x 408), second trip 0.64 (x 448).
    EXPECT_GT(in(200, 244, 125, 155, BLUE), 0);
    EXPECT_EQ(in(254, 402, 125, 155, BLUE), 0);
    EXPECT_GT(in(254, 402, 125, 155, BLACK), 0);
    EXPECT_GT(in(412, 444, 125, 155, BLUE), 0);
    EXPECT_EQ(in(452, 590, 125, 155, BLUE), 0);
    // Tb: upper level before the trip, lower between trip and reclose.
    EXPECT_GT(in(200, 244, 335, 335, WHITE), 0);
    EXPECT_GT(in(254, 402, 345, 345, WHITE), 0);
    EXPECT_EQ(in(254, 402, 335, 335, WHITE), 0);
    // Black shows black: the background colour (palette entry 0) is not
    // the viewer's blue.
    EXPECT_EQ(getbkcolor(), BLACK);
    // Phase A did not operate: yellow all along, its contact trace high.
    EXPECT_EQ(in(193, 591, 85, 115, WHITE), 0);
    EXPECT_EQ(in(193, 591, 325, 325, WHITE), 0);
}

TEST_F(Viewer, FilesThatCannotBeShownGiveAMessage) {
    struct Case {
        const char* mdat;
        const char* zzt;
    } cases[] = {
        {nullptr, "0 0 0\n0 0 0\n0 0 0\n0.0008\n"},                  // no m.dat
        {"1 2 3 4 5 6\n", nullptr},                                   // no zzt.dat
        {"1 2 3 4 5 6\n1 2 3 4 5\n", "0 0 0\n0 0 0\n0 0 0\n0.0008\n"}, // five numbers
        {"1 2 nan 4 5 6\n", "0 0 0\n0 0 0\n0 0 0\n0.0008\n"},
        {"", "0 0 0\n0 0 0\n0 0 0\n0.0008\n"},                        // no samples
        {"1 2 3 4 5 6\n", "0 0 0\n0 0 0\n0 0 0\n0\n"},                // no sample interval
        {"1 2 3 4 5 6\n", "0 0 0\n0 x 0\n"},
    };
    for (const Case& c : cases) {
        std::remove("m.dat");
        std::remove("zzt.dat");
        if (c.mdat) std::ofstream("m.dat") << c.mdat;
        if (c.zzt) std::ofstream("zzt.dat") << c.zzt;
        // The error box is answered; the viewer returns without a key loop.
        script("key Enter\n");
        testing::internal::CaptureStdout();
        drawgrf();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(out.empty()) << (c.mdat ? c.mdat : "-") << " / " << (c.zzt ? c.zzt : "-");
        EXPECT_FALSE(key_left());
    }
}

TEST_F(Viewer, ZeroChannelsDrawAFlatTrace) {
    std::ofstream("m.dat") << "0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
    std::ofstream("zzt.dat") << "0 0 0\n0 0 0\n0 0 0\n0.001\n";
    script("wait 0.01\nkey Esc\n");
    PageLog log;
    drawgrf();
    ASSERT_FALSE(log.screens.empty());
    EXPECT_EQ(grf::maxi, 0.0f);
}

TEST_F(Viewer, NumericLineInput) {
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(0, 0, 639, 479);
    setcolor(YELLOW);
    char buf[152];
    script("text 1x2\nkey Backspace\ntext 5\nkey Enter\n");
    moveto(100, 100);
    ASSERT_NE(ggets(buf), nullptr);
    EXPECT_STREQ(buf, "15");
    // Three positions left before the right edge: two characters, then the bell.
    script("text 789\nkey Enter\n");
    moveto(639 - 3 * 8, 200);
    testing::internal::CaptureStdout();
    ASSERT_NE(ggets(buf), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    EXPECT_STREQ(buf, "78");
    moveto(635, 300);
    EXPECT_EQ(ggets(buf), nullptr);
    float v = 0;
    script("text -0.25\nkey Enter\n");
    EXPECT_EQ(gscanfxy(100, 300, "%f", &v), 1);
    EXPECT_FLOAT_EQ(v, -0.25f);
}

} // namespace
