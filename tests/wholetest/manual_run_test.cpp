// Whole tests from the manual forms against the simulated relay: the result
// panel, the files a run leaves, and the ways a run can go wrong.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "form_fixture.h"
#include "link/run_integrity.h"
#include "platform/clock.h"
#include "platform/virtual_clock.h"
#include "platform/graphics/graphics.h"
#include "synthesis/calc.h"
#include "wholetest/zhz_report.h"

namespace {

namespace fs = std::filesystem;

using ManualRun = FormTest;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

TEST_F(ManualRun, K1PermanentTripsPhaseBThenRecloseThenThreePoles) {
    auto form = open<zhzappxr>(k1_b(true));
    script("shot " + shot_path("manual_xr_form") + "\n" +
           run_script("key y\nshot " + shot_path("manual_xr_viewer") +
                          "\nkey Esc\nkey y\nkey Enter\ntext result.txt\nkey Enter\nkey Tab\nkey Enter\nkey Esc\n",
                      "shot " + shot_path("manual_xr_result") + "\n"));
    form->Run();

    const double* tt = wt::calc::tt;
    // First trip: phase B alone, within zone I.
    EXPECT_EQ(tt[0], 0.0);
    EXPECT_GT(tt[1], 0.0);
    EXPECT_LT(tt[1], 0.06);
    EXPECT_EQ(tt[2], 0.0);
    // The reclose after the dead time, then three poles onto the fault.
    EXPECT_NEAR(tt[3], 0.8 + tt[1], 0.1);
    EXPECT_EQ(tt[3], tt[4]);
    for (int k = 6; k < 9; ++k) {
        EXPECT_GT(tt[k], tt[3]);
        EXPECT_LT(tt[k], tt[3] + 0.1);
    }

    EXPECT_EQ(lines_of(read("m.dat")).size(), 1300u);
    EXPECT_EQ(lines_of(read("zzt.dat")).size(), 4u);
    EXPECT_FALSE(fs::exists("~temp.tmp"));

    const std::vector<std::string> r = lines_of(read("result.txt"));
    ASSERT_EQ(r.size(), 20u) << read("result.txt");
    const char* const expected[12] = {"4",        "0",        "3", "2",        "5.000000", "2.000000",
                                      "0.500000", "0.000000", "1", "0.670000", "0.670000", "0"};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(r[k], expected[k]) << "line " << k + 1;
    char times[64];
    std::snprintf(times, sizeof times, "%f %f %f", tt[0], tt[1], tt[2]);
    EXPECT_EQ(r[16], times);
    EXPECT_EQ(r[19], "0.000800");
    // The result file is DOS text.
    EXPECT_NE(read("result.txt").find("4\r\n0\r\n"), std::string::npos);

    // The values of the test are remembered, 76 bytes.
    form->saveprev("prev_xr.dat");
    EXPECT_EQ(fs::file_size("prev_xr.dat"), 76u);
}

TEST_F(ManualRun, ResultPanelShowsTimesAndNotOperated) {
    const double tt[9] = {0, 0.0198, 0, 0.885, 0.885, 0.885, 0.9398, 0.9398, 0.9398};
    const bool operated[9] = {false, true, false, true, true, true, true, true, true};
    std::string out[9];
    result_texts(tt, operated, out);
    EXPECT_EQ(utf8(out[0]), "未动作");
    EXPECT_EQ(out[1], "0.020   s");
    EXPECT_EQ(out[3], "0.885   s");
    EXPECT_EQ(out[8], "0.940   s");
}

TEST_F(ManualRun, RelayThatNeverTripsGivesNotOperatedAndZeroTimes) {
    sim::RelaySettings dead;
    dead.dead = true;
    relay(dead);
    auto form = open<zhzappxr>(k1_b(false));
    script(run_script("key n\nkey y\nkey Enter\ntext none.txt\nkey Enter\nkey Tab\nkey Enter\nkey Esc\n"));
    form->Run();
    const bool operated[9] = {seq::siga1 != 0,  seq::sigb1 != 0,  seq::sigc1 != 0,
                              seq::sigclo != 0, seq::sigclo != 0, seq::sigclo != 0,
                              seq::siga2 != 0,  seq::sigb2 != 0,  seq::sigc2 != 0};
    std::string out[9];
    result_texts(wt::calc::tt, operated, out);
    for (const std::string& s : out) EXPECT_EQ(utf8(s), "未动作");
    const std::vector<std::string> r = lines_of(read("none.txt"));
    ASSERT_EQ(r.size(), 20u);
    for (int k = 16; k < 19; ++k) EXPECT_EQ(r[k], "0.000000 0.000000 0.000000");
}

TEST_F(ManualRun, ZfFormRunsWithItsBreakerTimeAndKind) {
    form_values v = k1_b(true);
    v[role::x1] = 2.06;   // |Z|
    v[role::r1] = 76;     // angle
    v[role::comp_r] = 40; // breaker time, ms
    auto form = open<zhzappzf>(v);
    script(run_script("key n\nkey y\nkey Enter\ntext zf.txt\nkey Enter\nkey Tab\nkey Enter\nkey Esc\n"));
    form->Run();
    EXPECT_EQ(seq::reclose_tm, 100);
    EXPECT_GT(wt::calc::tt[1], 0.0);
    EXPECT_GT(wt::calc::tt[4], wt::calc::tt[1]);
    const std::vector<std::string> r = lines_of(read("zf.txt"));
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r[1], "1");
    EXPECT_EQ(r[5], "2.060000");   // |Z|
    EXPECT_EQ(r[6], "76.000000");  // angle
    EXPECT_EQ(r[9], "0.670000");   // K0
    EXPECT_EQ(r[10], "40.000000"); // breaker time
    EXPECT_EQ(r[15], "-1.000000"); // no zero-sequence current outside K20
}

TEST_F(ManualRun, RefusedTestShowsTheReasonAndOutputsNothing) {
    form_values v = k1_b(false);
    v[role::type] = 4;  // K20 with a residual current above twice the fault current
    v[role::phase] = 1;
    v[role::ii0] = 12;
    auto form = open<zhzappxr>(v);
    script("key Enter\nshot " + shot_path("manual_refused") + "\nkey Enter\nkey Esc\n");
    form->Run();
    EXPECT_EQ(rig().ts.da_sets(), 0u);
    EXPECT_FALSE(fs::exists("~temp.tmp"));
    EXPECT_FALSE(fs::exists("m.dat"));
    EXPECT_EQ(wt::calc::refusal, synthesis::LINPUT_RESIDUAL);
}

TEST_F(ManualRun, UncreatableRunReportLetsTheTestRunAndSaysSo) {
    fs::create_directory("~temp.tmp");
    auto form = open<zhzappxr>(k1_b(false));
    script("key Enter\nwait 0.5\nshot " + shot_path("manual_no_report") + "\nwait 0.5\nkey Space\nwait 11\n"
           "key Space\nkey n\nkey n\nkey Esc\n");
    form->Run();
    EXPECT_GT(wt::calc::tt[1], 0.0);
    EXPECT_TRUE(fs::exists("m.dat"));
    EXPECT_TRUE(fs::is_directory("~temp.tmp"));
}

TEST_F(ManualRun, UncreatableResultFileKeepsTheConsoleMessageAndTheReport) {
    auto form = open<zhzappxr>(k1_b(false));
    script(run_script("key n\nkey y\nkey Enter\ntext nodir/r.txt\nkey Enter\nkey Tab\nkey Enter\n"
                      "key Enter\nkey Esc\n"));
    testing::internal::CaptureStdout();
    form->Run();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot creat your file !"), std::string::npos);
    EXPECT_FALSE(fs::exists("nodir"));
    // The run report stays behind: the phase the form showed and the
    // impedances the fault model computed.
    const std::string report = utf8(read("~temp.tmp"));
    EXPECT_NE(report.find("测试报告（ＸＲ）："), std::string::npos) << report;
    EXPECT_NE(report.find("故障相别：      Ｂ－Ｎ\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("零序电抗：      6.020000Ω"), std::string::npos) << report;
    EXPECT_NE(report.find("零序电阻：      1.505000Ω"), std::string::npos) << report;
    EXPECT_NE(report.find("是否转换：      否"), std::string::npos) << report;
}

// A disk that fills during the run: the times stand and are shown, the
// waveform files are reported as not written (a box of its own), and the
// result file can still be kept.
TEST_F(ManualRun, WaveformFilesThatCannotBeWrittenAreReported) {
    auto form = open<zhzappxr>(k1_b(false));
    script("key Enter\nwait 1\nkey Space\nwait 11\nkey Enter\nkey Space\nkey n\nkey y\nkey Enter\n"
           "text r.txt\nkey Enter\nkey Tab\nkey Enter\nkey Esc\n");
    EXPECT_EXIT(
        {
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 40000;  // m.dat is some 100 KB
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &lim);
            static int boxes = 0;
            ux_alloc = [](std::size_t n) -> void* {
                if (n == imagesize(100, 100, 410, 260)) ++boxes;
                return std::malloc(n);
            };
            form->Run();
            const bool ok = boxes == 3 && !wt::calc::files_error.empty() && wt::calc::tt[1] > 0 &&
                            read("r.txt").rfind("4\r\n0\r\n", 0) == 0;
            std::_Exit(ok ? 0 : 10 + boxes);
        },
        testing::ExitedWithCode(0), "");
}

// A run whose output was held off for a while (a busy host on the real-time
// clock; here a stall of the virtual clock during the fault) says so in the
// message bar under the result and in the run report.
TEST_F(ManualRun, DisturbedRunIsToldUnderTheResultAndInTheReport) {
    auto form = open<zhzappxr>(k1_b(false));
    auto& clock = static_cast<platform::VirtualClock&>(rig().scope->clock());
    bool stalled = false;
    std::vector<std::vector<unsigned char>> screens;
    const int hook = platform::add_idle_hook([&] {
        if (!stalled && seq::begin == 1 && seq::j >= 100) {
            stalled = true;
            clock.stall(50 * 1000000LL);
        }
        std::vector<unsigned char> now(640 * 30);
        for (int y = 449; y < 479; ++y)
            for (int x = 0; x < 640; ++x) now[(y - 449) * 640 + x] = static_cast<unsigned char>(getpixel(x, y));
        if (screens.empty() || screens.back() != now) screens.push_back(std::move(now));
    });
    script(run_script("key n\nkey y\nkey Enter\ntext nodir/r.txt\nkey Enter\nkey Tab\nkey Enter\n"
                      "key Enter\nkey Esc\n"));
    testing::internal::CaptureStdout();
    form->Run();
    testing::internal::GetCapturedStdout();
    platform::remove_idle_hook(hook);
    ASSERT_TRUE(stalled);
    const lpt::RunIntegrity integrity = lpt::last_run_integrity();
    ASSERT_TRUE(integrity.disturbed());
    const std::string text = lpt::disturbed_run_text(integrity);

    // The report (kept: the result file could not be created) ends with it.
    const std::string report = read("~temp.tmp");
    EXPECT_EQ(report.substr(report.size() - text.size() - 2), "\r\n" + text) << utf8(report);
    // The message bar showed it while the result panel waited for a key.
    form->mb->msg(text.c_str(), RED);
    std::vector<unsigned char> bar(640 * 30);
    for (int y = 449; y < 479; ++y)
        for (int x = 0; x < 640; ++x) bar[(y - 449) * 640 + x] = static_cast<unsigned char>(getpixel(x, y));
    EXPECT_NE(std::find(screens.begin(), screens.end(), bar), screens.end());
}

// A working directory that takes no new files (checked as an unprivileged
// user, since root writes anywhere): the test is refused before anything is
// output.
TEST_F(ManualRun, UnwritableDirectoryIsFoundBeforeTheTest) {
    auto form = open<zhzappxr>(k1_b(false));
    script("key Enter\nkey Enter\nkey Esc\n");
    EXPECT_EXIT(
        {
            ::chmod(".", 0555);
            if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(10);
            form->Run();
            const bool untouched = rig().ts.da_sets() == 0 && !fs::exists("m.dat") && !fs::exists("~temp.tmp");
            std::_Exit(untouched ? 0 : 11);
        },
        testing::ExitedWithCode(0), "");
    ::chmod(".", 0755);
}

} // namespace
