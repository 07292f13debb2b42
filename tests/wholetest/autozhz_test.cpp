// The automatic zone test against the simulated relay on both of its sides
// (the test set on LPT1, its serial side on COM1): settings acquisition,
// the 27 runs, Q, the report and the table, and the bad paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/uart8250.h"
#include "platform/virtual_clock.h"
#include "sim/relay_serial.h"
#include "link/run_state.h"
#include "tests/link/closed_loop_rig.h"
#include "tests/platform/scripted_peer.h"
#include "tests/scratch.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"
#include "wholetest/autozhz.h"
#include "wholetest/modes.h"
#include "wholetest/result_table.h"

namespace {

namespace fs = std::filesystem;
using namespace autotest;

class AutoTest : public ::testing::Test {
protected:
    AutoTest() : cwd_(std::string("auto-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void SetUp() override {
        relay({});
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        const std::string font = std::string(FAULTLINE_BINARY_DIR) + "/run/hzk16";
        _hzk16 = fs::exists(font) ? openhzk(font.c_str()) : -1;
        mouse m;
        m.Reset_mouse();
    }
    void TearDown() override {
        if (_hzk16 >= 0) closehzk(_hzk16);
        _hzk16 = -1;
        closegraph();
    }

    // The simulated relay on the test set and on COM1 (the same settings).
    void relay(const sim::RelaySettings& s) {
        com_ = {};
        uart_.reset();
        serial_.reset();
        rig_.reset();
        rig_ = std::make_unique<linktest::ClosedLoopRig>(s);
        serial_ = std::make_unique<sim::RelaySerial>(s);
        plug(serial_.get());
    }
    // Something else on COM1.
    void plug(platform::SerialPeer* peer) {
        uart_ = std::make_unique<platform::Uart8250>(platform::Uart8250::kCom1, peer);
        com_ = uart_->attach(*rig_->scope);
    }
    void script(const std::string& text) { ASSERT_TRUE(rig_->scope->load_script_text(text)); }

    // The form's values of the last test: 5 A, 80°, transient, reset 1 s,
    // points 50, 90, 110 %.
    static void remembered(const double (&dzh)[kSettings], const auto_paras& p = kParas) {
        const std::string b = encode_prev(dzh, p);
        std::ofstream("zhz_auto.dat", std::ios::binary).write(b.data(), static_cast<long>(b.size()));
    }
    static constexpr auto_paras kParas{5, 80, 0, 0, 1, {50, 90, 110}};

    // Runs the 'a' mode with the script; the console output is kept.
    void run(const std::string& text) {
        script(text);
        testing::internal::CaptureStdout();
        zhzauto();
        console_ = testing::internal::GetCapturedStdout();
    }

    static std::string read(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static std::string utf8(const std::string& gb) { return platform::gb2312_to_utf8(gb); }
    // The report's table rows (UTF-8, without the separators).
    static std::vector<std::string> rows(const std::string& report) {
        std::vector<std::string> out;
        std::istringstream in(utf8(report));
        for (std::string l; std::getline(in, l);)
            if (l.rfind("┃相间", 0) == 0) out.push_back(l);
        return out;
    }
    static std::string shot(const std::string& name) {
        const std::string dir = std::string(FAULTLINE_BINARY_DIR) + "/shots";
        fs::create_directories(dir);
        return "shot " + dir + "/" + name + ".png\n";
    }
    static int count(int l, int t, int r, int b, int c) {
        int n = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) n += getpixel(x, y) == c;
        return n;
    }

    // Script pieces. The serial read eats keys (only Esc counts there), so
    // the first key waits a second; the test then runs about 200 s.
    static constexpr const char* kStart = "wait 1\nkey Enter\n";
    static constexpr const char* kThrough = "wait 300\n";
    static constexpr const char* kSaveAndLeave = "key Tab\nkey Enter\nkey ShiftTab\nkey Enter\n";
    static constexpr const char* kLeave = "key ShiftTab\nkey Enter\n";

    ScratchCwd cwd_;
    std::unique_ptr<linktest::ClosedLoopRig> rig_;
    std::unique_ptr<sim::RelaySerial> serial_;
    std::unique_ptr<platform::Uart8250> uart_;
    platform::Uart8250::Attachment com_;
    std::string console_;
};

TEST_F(AutoTest, TwentySevenRunsAgainstTheSimulatedRelay) {
    remembered(kDefaultSettings);
    run(std::string(kStart) + kThrough + shot("auto_result") + kSaveAndLeave);

    const std::string report = read("test.rpt");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.rfind("4\r\n2\r\n", 0), 0u);
    EXPECT_NE(utf8(report).find("定值区号： 1\r\n相间距离Ⅰ段电抗分量=4.000000;"), std::string::npos)
        << "the settings read from the relay, not the remembered ones";
    const std::vector<std::string> r = rows(report);
    ASSERT_EQ(r.size(), 27u) << utf8(report);
    EXPECT_NE(utf8(report).find("\r\n测试完成！"), std::string::npos);
    // Per phase pair: zone I points trip near-instantly and pass; zone II
    // point II trips at about TX2 and passes; zone III beyond XX3 does not
    // operate.
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const std::string* z = &r[9 * static_cast<std::size_t>(p)];
        for (int k = 0; k < 2; ++k) {
            EXPECT_NE(z[k].find("│     0.0"), std::string::npos) << z[k];
            EXPECT_NE(z[k].find("通过"), std::string::npos) << z[k];
        }
        EXPECT_NE(z[4].find("│     0.5"), std::string::npos) << z[4];
        EXPECT_NE(z[4].find("通过"), std::string::npos) << z[4];
        EXPECT_NE(z[8].find("未动作     │  未动作"), std::string::npos) << z[8];
    }
    EXPECT_FALSE(fs::exists("~temp.tmp"));

    // The table: created with the template's header, 27 rows as in the
    // report, the end mark behind the last.
    const std::string t = read("test.dbf");
    const std::vector<std::uint8_t> tb(t.begin(), t.end());
    ASSERT_EQ(dbf::header_length(tb), 193);
    ASSERT_EQ(t.size(), 193u + 27 * 30 + 1);
    EXPECT_EQ(utf8(t.substr(193, 30)), " 相间Ⅰ段ＢＣ50.0 " + rows(report)[0].substr(r[0].find("│     ") + 8, 6) + "通过  ");
    EXPECT_EQ(t.back(), 0x1A);

    // The remembered values: the settings read and the form's values.
    const std::string prev = read("zhz_auto.dat");
    ASSERT_EQ(prev.size(), 178u);
    double dzh[kSettings];
    ASSERT_TRUE(decode_settings(prev, dzh));
    EXPECT_EQ(dzh[TCH], 0.8);
    EXPECT_EQ(double{decode_paras(prev).point[1]}, 90.0);
}

TEST_F(AutoTest, ChartShowsTheStepsAndADotPerRun) {
    remembered(kDefaultSettings);
    run(std::string(kStart) + kThrough + shot("auto_chart") + "key ShiftTab\n" + "key Enter\n");
    // The last phase's chart: yellow steps over blue, red crosses.
    EXPECT_GT(count(60, 220, 456, 400, YELLOW), 300);
    EXPECT_GT(count(60, 220, 456, 400, RED), 20);
    EXPECT_GT(count(60, 220, 456, 400, BLUE), 30000);
    // The progress panel shows the last run.
    EXPECT_GT(count(480, 84, 590, 192, YELLOW), 100);
}

TEST_F(AutoTest, QDuringThePauseBeforeTheThirdRunLeavesTwoRows) {
    remembered(kDefaultSettings);
    // The wait starts at the first run's look at the keyboard (1 s after
    // Start); each run then takes 7.5 s: q comes in the third run's pause,
    // 14 to 15 s after the wait starts.
    run(std::string(kStart) + "wait 14.5\nkey q\n" + kThrough + kSaveAndLeave);
    const std::string report = read("test.rpt");
    EXPECT_EQ(rows(report).size(), 2u) << utf8(report);
    const std::string tail = "\r\n用户中断测试......";
    ASSERT_GE(utf8(report).size(), tail.size());
    EXPECT_EQ(utf8(report).substr(utf8(report).size() - tail.size()), tail);
    const std::string t = read("test.dbf");
    ASSERT_GT(t.size(), 193u + 60);
    EXPECT_EQ(t[193 + 60], 0x1A);
}

TEST_F(AutoTest, QWhileTheThirdRunWaitsForATripIsIgnored) {
    remembered(kDefaultSettings);
    // The third run plays its fault from 16.5 s after the wait starts and
    // trips (zone II time) about 0.52 s later.
    run(std::string(kStart) + "wait 16.7\nkey q\n" + kThrough + kSaveAndLeave);
    EXPECT_EQ(rows(read("test.rpt")).size(), 27u);
}

TEST_F(AutoTest, RepeatSavesTheReportAndReturnLeavesTheSavedFile) {
    remembered(kDefaultSettings);
    // After the test: keep the report, then "重复测试"; the form comes back
    // and the return button is clicked.
    run(std::string(kStart) + kThrough + "key Tab\nkey Enter\nkey Tab\nkey Tab\nkey Enter\n" + shot("auto_repeat") +
        "click 47 465\n");
    EXPECT_EQ(rows(read("test.rpt")).size(), 27u);
    EXPECT_FALSE(fs::exists("~temp.tmp"));
    // The form again: the start button is usable, the chart is gone.
    EXPECT_EQ(count(60, 220, 456, 400, RED), 0);
}

TEST_F(AutoTest, NotKeptReportIsDeletedAndAnExistingOneReplaced) {
    remembered(kDefaultSettings);
    std::ofstream("test.rpt") << "an older report\n";
    run(std::string(kStart) + kThrough + kLeave);
    EXPECT_EQ(read("test.rpt"), "an older report\n");
    EXPECT_FALSE(fs::exists("~temp.tmp"));
    run(std::string(kStart) + kThrough + kSaveAndLeave);
    EXPECT_EQ(rows(read("test.rpt")).size(), 27u);
}

TEST_F(AutoTest, ReportThatCannotBeSavedLeavesTheFileAndSaysSo) {
    remembered(kDefaultSettings);
    fs::create_directory("test.rpt");
    run(std::string(kStart) + kThrough + kSaveAndLeave);
    EXPECT_NE(console_.find("Erroe Write File"), std::string::npos) << console_;
    EXPECT_TRUE(fs::is_directory("test.rpt"));
    EXPECT_FALSE(fs::exists("~temp.tmp"));
    EXPECT_EQ(read("test.dbf").size(), 193u + 27 * 30 + 1);  // the table is written all the same
}

// A run whose output was held off (a busy host on the real-time clock;
// here a stall of the virtual clock in the first run's fault) says so in a
// line under its row of the report, and the message bar says so at the end;
// the other runs are not marked and the table keeps its layout. A stall
// beyond the clock's bound leaves that run without a row and ends the test.
TEST_F(AutoTest, DisturbedRunIsToldUnderItsRowAndAtTheEnd) {
    struct Case {
        const char* what;
        std::int64_t stall_ms;
        std::size_t rows;
    } cases[] = {
        {"stall of 50 ms", 50, 27},
        {"stall beyond the bound", 1500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relay({});
        remembered(kDefaultSettings);
        fs::remove("test.dbf");
        seq::begin = 0;  // the previous case's last run left its fault stage on
        auto& clock = static_cast<platform::VirtualClock&>(rig_->scope->clock());
        bool stalled = false;
        int calls = 0;
        std::vector<std::vector<unsigned char>> bars;
        // The message bar's text field.
        auto bar_now = [] {
            std::vector<unsigned char> b;
            for (int y = 453; y <= 475; ++y)
                for (int x = 150; x <= 489; ++x) b.push_back(static_cast<unsigned char>(getpixel(x, y)));
            return b;
        };
        const int hook = platform::add_idle_hook([&] {
            if (!stalled && seq::begin == 1 && seq::j >= 100) {
                stalled = true;
                clock.stall(c.stall_ms * 1000000LL);
            }
            if (stalled && ++calls % 256 == 0) {
                std::vector<unsigned char> b = bar_now();
                if (bars.empty() || bars.back() != b) bars.push_back(std::move(b));
            }
        });
        run(std::string(kStart) + kThrough + kSaveAndLeave);
        platform::remove_idle_hook(hook);
        ASSERT_TRUE(stalled);

        const std::string report = utf8(read("test.rpt"));
        const std::vector<std::string> r = rows(read("test.rpt"));
        ASSERT_EQ(r.size(), c.rows) << report;
        const std::string marked = c.stall_ms < 1000 ? "输出时基受扰，最大延迟 " : "输出停顿过久，测试已中止，最大延迟 ";
        const std::size_t at = report.find(marked);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(marked, at + 1), std::string::npos) << "only the stalled run is marked";
        if (c.rows > 0) {
            EXPECT_LT(report.find(r[0]), at) << "under the first run's row";
            EXPECT_GT(report.find(r[1]), at);
            EXPECT_EQ(read("test.dbf").size(), 193u + 27 * 30 + 1);
        } else {
            const std::string t = read("test.dbf");
            ASSERT_GT(t.size(), 193u);
            EXPECT_EQ(t[193], 0x1A) << "no record of the failed run";
        }
        // The message bar at the end.
        const std::string line = report.substr(at, report.find('\r', at) - at);
        msgbar expected(0, 449, 639, 479, YELLOW);
        expected.msg(platform::utf8_to_gb2312(line).c_str(), RED);
        EXPECT_NE(std::find(bars.begin(), bars.end(), bar_now()), bars.end()) << line;
    }
}

TEST_F(AutoTest, TestDoesNotStartWithoutItsReportOrTable) {
    struct Case { const char* what; void (*prepare)(); };
    const Case cases[] = {
        {"~temp.tmp cannot be created", [] { fs::create_directory("~temp.tmp"); }},
        {"test.dbf is not this test's table",
         [] { std::ofstream("test.dbf", std::ios::binary) << std::string(300, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("~temp.tmp");
        fs::remove_all("test.dbf");
        c.prepare();
        const std::string table_before = read("test.dbf");
        remembered(kDefaultSettings);
        // Start, the message box answered, the form left.
        run(std::string(kStart) + shot("auto_refused") + "key Enter\nkey Esc\n");
        EXPECT_FALSE(fs::exists("test.rpt"));
        EXPECT_EQ(read("test.dbf"), table_before);
    }
}

TEST_F(AutoTest, SilentRelayThenContinueTakesTheDefaultsIntoTheEntryDialog) {
    sim::RelaySettings s;
    s.com = sim::ComBehaviour::Silent;
    relay(s);
    zhzappauto app;
    // The read gives up after five rounds (about 25 s); "(N)继 续", then the
    // entry dialog is confirmed as it stands.
    script("wait 40\n" + shot("auto_retry_question") + "key n\n" + shot("auto_entry") + "key Enter\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.readvset(), 1);
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < kSettings; ++i) EXPECT_EQ(app.dzh[i], kDefaultSettings[i]) << i;
    app.readprev();
    EXPECT_EQ(double{app.paras.current}, 0.0);
    EXPECT_EQ(double{app.paras.point[2]}, 0.0);
    EXPECT_EQ(serial_->heard().size(), 2u + 60u);
}

TEST_F(AutoTest, ContinueTakesTheRememberedSettingsAndEscLeaves) {
    sim::RelaySettings s;
    s.com = sim::ComBehaviour::BadSum;
    relay(s);
    double dzh[kSettings] = {5, 3.3, 0.1, 4.4, 0.2, 5.5, 0.6, 4.4, 0.7, 8.8, 1.1, 0.9, 0.5, 0.4, 7};
    remembered(dzh);
    {
        zhzappauto app;
        // Y retries (a second request), N continues; the dialog's first
        // field is changed to 3.75.
        script("wait 1\nkey y\nwait 1\nkey n\nkey Tab\nkey Enter\ntext 3.75\nkey Enter\nkey ShiftTab\nkey Enter\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(app.readvset(), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(app.dzh[SNO], 5.0);
        EXPECT_EQ(app.dzh[XX1], 3.75);
        for (int i = TX1; i < kSettings; ++i) EXPECT_EQ(app.dzh[i], dzh[i]) << i;
        EXPECT_EQ(std::count(serial_->heard().begin(), serial_->heard().end(), 0x33), 2);
    }
    zhzappauto app;
    script("wait 1\nkey Esc\n");
    EXPECT_EQ(app.readvset(), -1);
}

TEST_F(AutoTest, SettingsTextWithAKeyMissingIsNotTaken) {
    serialtest::ScriptedPeer peer;
    std::string text = sim::settings_message(sim::RelaySettings{});
    text.erase(text.find(" KR"));
    const std::vector<std::uint8_t> frame = sim::RelaySerial::settings_frame(text, 0);
    peer.on_receive = [&peer, frame, n = 0](std::uint8_t b, std::int64_t done) mutable {
        if (++n == 3 && b == 0x20) peer.put_all(frame, done + 1000000);
    };
    plug(&peer);
    zhzappauto app;
    script("wait 1\nkey Esc\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(app.readvset(), -1);  // the retry question came, and Esc there
    testing::internal::GetCapturedStdout();
}

TEST(ResetWait, CountsTheOutputTicksAndEndsOnEsc) {
    linktest::ClosedLoopRig rig;
    wt::calc::s1_para = linktest::k1_transient();
    seq::mode1 = 2;
    ASSERT_EQ(wt::calc::linput(), synthesis::LINPUT_OK);
    wt::calc::lbegin();  // the pre-fault output runs and counts qdelay down
    // The count is in ticks of 0.4 ms; the sample clock's tick (divisor 477)
    // is a little shorter.
    constexpr double kTick = 477.0 / 1193182;
    struct Case { double seconds; int ticks; };
    const Case cases[] = {
        {0, 0}, {0.0003, 0},  // below one tick: no wait
        {0.5, 1249},          // from 1250 down to 1
        {50, 124999},         // the longest: 125000 ticks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const double t0 = clock_seconds();
        reset_wait(c.seconds);
        EXPECT_NEAR(clock_seconds() - t0, c.ticks * kTick, kTick);
    }
    // Esc ends a wait; other keys are read and ignored.
    const double t0 = clock_seconds();
    int stage = 0;
    const int hook = platform::add_idle_hook([t0, &stage] {
        if (stage == 0 && clock_seconds() - t0 >= 0.5) platform::push_key('q'), stage = 1;
        if (stage == 1 && clock_seconds() - t0 >= 1.0) platform::push_key(0x011B), stage = 2;
    });
    reset_wait(50);
    platform::remove_idle_hook(hook);
    EXPECT_NEAR(clock_seconds() - t0, 1.0, 0.001);
    EXPECT_EQ(bioskey(1), 0);
    platform::push_key(0x011B);  // the run that follows ends at once
    wt::calc::lsent();
}

TEST(ValidName, PlainNamesOfTwelveCharactersAtMost) {
    struct Case { const char* name; int ok; const char* after; };
    const Case cases[] = {
        {"test.rpt", 1, "test.rpt"},   {"REPORT01.TXT", 1, "REPORT01.TXT"}, {"noext", 1, "noext"},
        {"C:test.rpt", 0, ""},         {"dir\\test.rpt", 0, ""},            {"../x.rpt", 0, ""},
        {"/tmp/x", 0, ""},             {"*.rpt", 0, ""},                    {"te?t.rpt", 0, ""},
        {"", 0, ""},                   {"..", 0, ""},
        {"thirteen.char", 0, "thirteen.char"},  // too long: left as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[32];
        std::strcpy(buf, c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(validname(buf), c.ok);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(buf, c.after);
        EXPECT_EQ(console, c.ok ? "" : "\a");
    }
}

} // namespace
