// The replay screen: group switching, zoom, the file controls, and runs
// through a simulated test set on the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "../toolkit/screen_fixture.h"
#include "link/portgene.h"
#include "link/run_integrity.h"
#include "platform/clock.h"
#include "platform/virtual_clock.h"
#include "platform/bios.h"
#include "platform/gb2312.h"
#include "replay/nbdiag.h"
#include "replay/record_file.h"
#include "replay/uxglqapp.h"
#include "comtrade_waves.h"
#include "replay/import/import.h"
#include "replay_fixture.h"
#include "sim/test_set.h"
#include "toolkit/libs.h"

namespace {

using namespace replaytest;

constexpr std::uint16_t kEnterKey = 0x1C0D;

// One tick the test set received during a run: the six outputs and what the
// routine's state said then.
struct Tick {
    std::array<double, 6> v;
    int wait_state;
    int run;  // 1 for the first run of the test, 2 for the second ...
};

// The record block a tick played (UA carries a quarter of the block number).
int block_of(const Tick& t) { return static_cast<int>(4 * t.v[0] + 0.5); }

// The replay screen on F001 (sines) with a simulated test set at 0x378. After
// loading, the stores are overwritten so that each output names what it
// plays: UA = a quarter of the record block number (volts), channel c of the current
// groups = c amperes.
class ReplayScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        port_ = ts_.attach(machine_->bus());
        ts_.set_full_scale({100.0, 30.001});
        ts_.set_sample_hook([this](const sim::AnalogSample& s) { on_tick(s); });
        kr_in = 1;
        recordtool::header_fields h1, h2;
        const std::uint8_t d2[6] = {2, 5, 0, 1, 3, 1};
        std::memcpy(h2.date, d2, 6);
        h2.device[0] = 0x0B;
        h2.device[1] = 0x07;
        write_file("F001", sine_record(h1));
        write_file("F002", sine_record(h2));
        InitAll();
        app_ = std::make_unique<glqapp>();
        app_->SetUp();
        app_->Init();
        app_->Show();
        for (unsigned long i = 0; i < kStoreSamples; ++i) {
            app_->stores[0]->WRDbl(i, 0.25 * static_cast<double>(i / 56));
            for (int c = 4; c < 11; ++c) app_->stores[c]->WRDbl(i, c);
        }
    }
    void TearDown() override {
        app_.reset();
        DeleAll();
        ScreenTest::TearDown();
    }

    static void write_file(const char* name, const std::vector<std::uint8_t>& b) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    void on_tick(const sim::AnalogSample& s) {
        if (ts_.state() == sim::TestSet::State::Idle) {
            in_run_ = false;
            return;
        }
        if (!in_run_) {
            ++runs_;
            run_index_ = 0;
        }
        in_run_ = true;
        ticks_.push_back({s.v, _wait_state, runs_});
        // The operator's Enter arrives in the middle of a block.
        if (runs_ == release_run_ && run_index_++ == release_tick_) platform::push_key(kEnterKey);
    }
    std::vector<Tick> run_ticks(int run) const {
        std::vector<Tick> out;
        for (const Tick& t : ticks_)
            if (t.run == run) out.push_back(t);
        return out;
    }
    int press(int control) {
        app_->curobj = static_cast<short>(control);
        return app_->Deal();
    }
    nbdiag* view(int i) const { return static_cast<nbdiag*>(app_->inters[glqapp::kView1 + i]); }
    // Red text in the message bar: the disturbed-run line.
    static int red_in_message_bar() { return count(150, 453, 489, 475, RED); }
    double zoom_field() const { return static_cast<uxdbl*>(app_->inters[glqapp::kZoomField])->GetData(); }

    sim::TestSet ts_{0x378};
    platform::PortHandle port_;
    std::unique_ptr<glqapp> app_;
    std::vector<Tick> ticks_;
    int runs_ = 0;
    bool in_run_ = false;
    int run_index_ = 0;
    int release_run_ = 1;
    int release_tick_ = 1234;
};

TEST_F(ReplayScreen, GroupButtonsMoveOneGroupAndClampAtBothEnds) {
    struct Step {
        int control;
        int level;
    } steps[] = {{glqapp::kNextGroup, 1}, {glqapp::kNextGroup, 2}, {glqapp::kNextGroup, 2},
                 {glqapp::kPrevGroup, 1}, {glqapp::kPrevGroup, 0}, {glqapp::kPrevGroup, 0}};
    const double full[3] = {200.0, 30.0, 30.0};
    for (const Step& s : steps) {
        press(s.control);
        EXPECT_EQ(app_->level, s.level);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(view(i)->store, app_->stores[4 * s.level + i]) << "level " << s.level << " view " << i;
            EXPECT_EQ(view(i)->full, full[s.level]);
            EXPECT_DOUBLE_EQ(view(i)->per_pixel, full[s.level] / 38);
        }
    }
}

TEST_F(ReplayScreen, ZoomButtonsStepAndStopAtTheirLimits) {
    const double down[] = {0.8, 0.6, 0.4, 0.2, 0.2};
    for (double z : down) {
        press(glqapp::kZoomOut);
        EXPECT_DOUBLE_EQ(app_->zoom, z);
        EXPECT_DOUBLE_EQ(zoom_field(), z * 100);
        EXPECT_EQ(view(0)->per_width, static_cast<short>(480 / z));
    }
    app_->zoom = 15.9;
    press(glqapp::kZoomIn);
    EXPECT_DOUBLE_EQ(app_->zoom, 16.4);
    EXPECT_DOUBLE_EQ(zoom_field(), 1600);  // the field's upper limit
    press(glqapp::kZoomIn);
    EXPECT_DOUBLE_EQ(app_->zoom, 16.4);
}

TEST_F(ReplayScreen, ZoomFieldSetsTheZoomOfEveryView) {
    script("text 120\nkey Enter\n");
    press(glqapp::kZoomField);
    EXPECT_DOUBLE_EQ(app_->zoom, 1.2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(view(i)->per_width, 400);
}

// The time labels above the ruler follow the zoom however it is set: a
// zoom typed into the field shows the same labels as the "＋" button's.
TEST_F(ReplayScreen, ZoomFieldRefreshesTheTimeLabels) {
    auto labels = [] {
        std::vector<int> px;
        for (int y = 68; y <= 76; ++y)
            for (int x = 15; x <= 535; ++x) px.push_back(getpixel(x, y));
        return px;
    };
    const std::vector<int> at_100 = labels();
    press(glqapp::kZoomIn);
    const std::vector<int> at_150 = labels();
    ASSERT_NE(at_150, at_100);
    script("text 100\nkey Enter\n");
    press(glqapp::kZoomField);
    EXPECT_EQ(labels(), at_100);
    script("text 150\nkey Enter\n");
    press(glqapp::kZoomField);
    EXPECT_EQ(labels(), at_150);
}

// The cursor mode of the ruler and a view's own mode are mouse modes; Esc
// leaves them too, so that a keyboard alone never gets stuck in them.
TEST_F(ReplayScreen, MouseModesAlsoEndOnEsc) {
    for (int control : {int(glqapp::kRuler), int(glqapp::kView2)}) {
        script("key Esc\n");
        press(control);
        EXPECT_EQ(bioskey(1), 0) << "the Esc was read, control " << control;
    }
    // Left with the right button, the cursor stays in the views.
    script("click 100 80\nmove 250 80\nwait 0.05\nshot " + std::string(FAULTLINE_BINARY_DIR) +
           "/shots/replay_cursor_mode.png\nrclick 250 80\nkey Esc\n");
    app_->Run();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(view(i)->cursor_x, 250) << i;
}

TEST_F(ReplayScreen, FileButtonLoadsAnotherRecordAndShowsItsHeader) {
    EXPECT_STREQ(app_->date, "24-01-01");
    script("key Enter\ntext F002\nkey Enter\nkey Tab\nkey Enter\n");
    press(glqapp::kFileButton);
    EXPECT_STREQ(app_->filename, "F002");
    EXPECT_STREQ(app_->date, "25-01-31");
    EXPECT_STREQ(app_->device, "B7");
    EXPECT_STREQ(app_->stobjs[glqapp::kDate]->text, "25-01-31");
    EXPECT_STREQ(app_->stobjs[glqapp::kDevice]->text, "B7");
    shot("replay_file_loaded");
}

// A name that cannot be used leaves the loaded record in place whichever
// way it is typed; the warning's "(Y)重 输" empties the name field.
TEST_F(ReplayScreen, UnusableNameKeepsTheLoadedRecord) {
    std::ofstream("SHORT", std::ios::binary) << std::string(60511, '\x80');
    script("key Enter\ntext SHORT\nkey Enter\nkey Tab\nkey Enter\nkey n\n");
    press(glqapp::kFileButton);
    EXPECT_STREQ(app_->filename, "F001");
    // The name field is edited as soon as it is dealt with.
    script("key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntext F9\nkey Enter\nkey y\n");
    press(glqapp::kFileName);
    EXPECT_STREQ(app_->filename, "F001");
    EXPECT_STREQ(static_cast<uxtxt*>(app_->inters[glqapp::kFileName])->GetString(), "");
    script("text F9\nkey Enter\nkey n\n");
    press(glqapp::kFileName);
    EXPECT_STREQ(static_cast<uxtxt*>(app_->inters[glqapp::kFileName])->GetString(), "F001");
}

// While the current file can be read, a name that cannot is refused at
// once: no prompt, and the header and stores stay those of the record loaded.
TEST_F(ReplayScreen, UnusableNameIsRefusedWithoutAPromptWhileTheCurrentFileCanBeRead) {
    std::ofstream("SHORT", std::ios::binary) << std::string(60511, '\x80');
    std::uint8_t header[32];
    std::memcpy(header, fhead, sizeof header);
    const double sample = app_->stores[5]->RDDbl(777);
    for (const char* name : {"SHORT", "GONE", "."}) {
        script("key Esc\n");
        char path[80];
        std::snprintf(path, sizeof path, "%s", name);
        EXPECT_EQ(app_->InitFile(path), 0) << name;
        EXPECT_EQ(bioskey(0), 0x011B) << name << ": the Esc was left unread";
        EXPECT_EQ(std::memcmp(header, fhead, sizeof header), 0) << name;
        EXPECT_EQ(app_->stores[5]->RDDbl(777), sample) << name;
        EXPECT_STREQ(app_->filename, "F001");
    }
}

// When neither the name nor the current file can be read, the name is
// asked for again and again until one can.
TEST_F(ReplayScreen, PromptRepeatsUntilANameCanBeRead) {
    std::remove("F001");
    const std::string answer = "key Enter\ntext %s\nkey Enter\nkey Tab\nkey Enter\n";
    auto typed = [&](const char* name) {
        char line[120];
        std::snprintf(line, sizeof line, answer.c_str(), name);
        return std::string(line);
    };
    script(typed("NOPE") + typed("F001") + typed("F002"));
    char path[80] = "GONE";
    EXPECT_EQ(app_->InitFile(path), 1);
    EXPECT_STREQ(app_->filename, "F002");
    EXPECT_STREQ(app_->date, "25-01-31");
    EXPECT_STREQ(app_->device, "B7");
}

// A COMTRADE record typed into the name field is loaded into the stores
// with its header texts; a damaged one is refused with the error box (its
// line named on the error stream) and the record loaded stays.
TEST_F(ReplayScreen, ComtradeRecordIsLoadedAndADamagedOneRefused) {
    importtest::wave_record w;
    w.rates = {{4800.0, 4800}};
    importtest::write_wave(".", "rec", w);
    std::rename("rec.cfg", "rec.CFG");
    script("key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntext rec.CFG\nkey Enter\n");
    press(glqapp::kFileName);
    ASSERT_STREQ(app_->filename, "rec.CFG");
    EXPECT_STREQ(app_->stobjs[glqapp::kDate]->text, "24-03-17");
    EXPECT_STREQ(app_->stobjs[glqapp::kTime]->text, "14:07:52");
    EXPECT_STREQ(app_->stobjs[glqapp::kDevice]->text, "DFR7");
    EXPECT_STREQ(app_->stobjs[glqapp::kConfiguration]->text, "COMTRADE99");
    EXPECT_STREQ(app_->title, "COMTRADE 1999: Riverside 220kV, DFR7");
    recordimport::imported im;
    std::string error;
    ASSERT_TRUE(recordimport::import_with_side_file("rec.CFG", im, error)) << error;
    for (int c = 0; c < kRecordChannels; ++c)
        for (unsigned long n = 0; n < kStoreSamples; n += 97)
            ASSERT_EQ(app_->stores[c]->RDDbl(n), im.stores[static_cast<std::size_t>(c)][n]) << c << " " << n;
    shot("replay_comtrade_loaded");

    std::string cfg = comtrade::format_cfg(importtest::wave_config(w));
    cfg.replace(cfg.find("FLOAT32"), 7, "FLOAT64");
    std::ofstream("bad.cfg", std::ios::binary) << cfg;
    std::ofstream("bad.dat", std::ios::binary) << "x";
    script("key Enter\ntext bad.cfg\nkey Enter\nkey Tab\nkey Enter\nkey y\nkey n\n");
    testing::internal::CaptureStderr();
    press(glqapp::kFileButton);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("bad.cfg: line 14: unknown data file type"), std::string::npos) << said;
    EXPECT_STREQ(app_->filename, "rec.CFG");
    EXPECT_STREQ(app_->stobjs[glqapp::kConfiguration]->text, "COMTRADE99");
    EXPECT_EQ(app_->stores[0]->RDDbl(500), im.stores[0][500]);
}

// The blocks of a whole run released at tick `released`: block 0 once,
// block 1 until the release and twice more (the one prepared before the
// release, then block 1 as the first block of the record played on), then
// blocks 2 to 209, 50 ticks each, and nothing after.
void expect_blocks_played(const std::vector<Tick>& t, std::size_t released) {
    ASSERT_EQ(t.size(), released + 100 + 208 * 50);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const int expected = i < 50 ? 0 : i < released + 100 ? 1 : static_cast<int>((i - released - 100) / 50 + 2);
        ASSERT_EQ(block_of(t[i]), expected) << "tick " << i;
    }
}

// A record with long station and device names: its header line in the
// message bar is cut to the bar's text area, so no tail of it is left beside
// the part a control's note clears.
TEST_F(ReplayScreen, LongComtradeHeaderLineStaysInsideTheMessageArea) {
    importtest::wave_record w;
    w.rates = {{4800.0, 4800}};
    importtest::write_wave(".", "rec", w);
    std::ifstream in("rec.cfg", std::ios::binary);
    std::string cfg((std::istreambuf_iterator<char>(in)), {});
    in.close();
    cfg.replace(cfg.find("Riverside 220kV"), 15, "Riverside 220kV North Substation");
    std::ofstream("rec.cfg", std::ios::binary) << cfg;
    script("key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntext rec.cfg\nkey Enter\n");
    press(glqapp::kFileName);
    ASSERT_STREQ(app_->filename, "rec.cfg");
    int beyond = 0;
    for (int y = 453; y <= 475; ++y)
        for (int x = 490; x <= 538; ++x) beyond += getpixel(x, y) == YELLOW;
    EXPECT_EQ(beyond, 0) << app_->title;
}

// Enter typed in the middle of a block is noticed at the next block
// boundary, and the record then plays to its end.
TEST_F(ReplayScreen, EnterIsNoticedAtTheNextBlockBoundaryAndTheRecordPlaysToItsEnd) {
    script("key Enter\nwait 7\nshot " + std::string(FAULTLINE_BINARY_DIR) + "/shots/replay_after_run.png\nkey Esc\n");
    app_->Run();
    const std::vector<Tick> t = run_ticks(1);
    std::size_t released = 0;
    while (released < t.size() && t[released].wait_state == 1) ++released;
    EXPECT_EQ(released, 1250u) << "the boundary after tick 1234";
    expect_blocks_played(t, released);
    EXPECT_EQ(_tsec, 210);
    EXPECT_EQ(_over, 1);
    EXPECT_EQ(_wait_state, 1);
    // The block counter under the views ends on 210: writing 210 there
    // again changes no pixel.
    auto counter = [] {
        std::vector<int> px;
        for (int y = 398; y <= 410; ++y)
            for (int x = 568; x <= 600; ++x) px.push_back(getpixel(x, y));
        return px;
    };
    const std::vector<int> shown = counter();
    setcolor(YELLOW);
    gprintf(570, 400, "%-3d", 210);
    EXPECT_EQ(counter(), shown);
    EXPECT_EQ(ts_.state(), sim::TestSet::State::Idle);
    EXPECT_EQ(ts_.anomalies(), 0u) << ts_.last_anomaly();
}

TEST_F(ReplayScreen, SecondCurrentGroupPlaysRecordChannelsEightToTen) {
    script("click 515 425\nkey Tab\nkey Enter\nwait 7\nkey Esc\n");
    app_->Run();
    EXPECT_EQ(app_->group, 1);
    const std::vector<Tick> t = run_ticks(1);
    ASSERT_FALSE(t.empty());
    for (const Tick& k : t) {
        ASSERT_NEAR(k.v[3], 8.0, 0.001);
        ASSERT_NEAR(k.v[4], 9.0, 0.001);
        ASSERT_NEAR(k.v[5], 10.0, 0.001);
    }
}

// Esc stops the output at once; the form goes on and a second run plays the
// record from its start again.
TEST_F(ReplayScreen, EscStopsTheRunAndASecondRunWorksAsTheFirst) {
    release_run_ = 2;
    release_tick_ = 300;
    script("key Enter\nwait 1\nkey Esc\nwait 0.2\nkey Enter\nwait 7\nkey Esc\n");
    app_->Run();
    const std::vector<Tick> first = run_ticks(1), second = run_ticks(2);
    EXPECT_GT(first.size(), 500u);
    EXPECT_LT(first.size(), 5000u) << "stopped by Esc";
    for (const Tick& k : first) EXPECT_EQ(k.wait_state, 1);
    expect_blocks_played(second, 350);  // Enter at tick 300, noticed at 350
    EXPECT_EQ(_over, 1);
    EXPECT_EQ(ts_.anomalies(), 0u) << ts_.last_anomaly();
}

// The output held off once while block 100 plays, as a busy host may hold
// the real-time clock: the ticks that fell due run late, at once.
class StallDuringPlayback {
public:
    StallDuringPlayback(platform::Machine& m, std::int64_t ns)
        : id_(platform::add_idle_hook([&m, ns, this] {
              if (done_ || _wait_state != 0 || _tsec < 100) return;
              done_ = true;
              static_cast<platform::VirtualClock&>(m.clock()).stall(ns);
          })) {}
    ~StallDuringPlayback() { platform::remove_idle_hook(id_); }
    StallDuringPlayback(const StallDuringPlayback&) = delete;
    StallDuringPlayback& operator=(const StallDuringPlayback&) = delete;

private:
    bool done_ = false;
    int id_;
};

TEST_F(ReplayScreen, DisturbedOutputIsSaidAtTheEndOfTheRun) {
    struct Case {
        std::int64_t stall_ns;
        bool disturbed;
        bool played_to_the_end;
    } cases[] = {
        {0, false, true},
        {50'000'000, true, true},      // caught up: the record plays on
        {1'500'000'000, true, false},  // beyond the bound: the run stops as failed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stall_ns);
        std::optional<StallDuringPlayback> stall;
        if (c.stall_ns) stall.emplace(*machine_, c.stall_ns);
        ticks_.clear();
        runs_ = 0;
        app_->Show();
        script("key Enter\nwait 8\nkey Esc\n");
        app_->Run();
        EXPECT_EQ(lpt::last_run_integrity().disturbed(), c.disturbed);
        EXPECT_EQ(red_in_message_bar() > 0, c.disturbed);
        EXPECT_EQ(_over == 1, c.played_to_the_end);
        if (c.disturbed && c.played_to_the_end) shot("replay_disturbed_run");
    }
}

// The note of a disturbed run is the verdict of that run only: the next
// run, undisturbed, leaves no such note behind.
TEST_F(ReplayScreen, DisturbedNoteDoesNotOutliveItsRun) {
    {
        StallDuringPlayback stall(*machine_, 50'000'000);
        script("key Enter\nwait 8\nkey Esc\n");
        app_->Run();
    }
    ASSERT_GT(red_in_message_bar(), 0);
    runs_ = 0;  // the operator's Enter comes again in the second run
    script("key Enter\nwait 8\nkey Esc\n");
    app_->Run();
    EXPECT_FALSE(lpt::last_run_integrity().disturbed());
    EXPECT_EQ(red_in_message_bar(), 0);
}

} // namespace
