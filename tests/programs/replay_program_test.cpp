// replay as a user runs it: headless with an input script, through the
// simulated test set with a COMTRADE capture, and its bad paths (no XMS
// driver, no record, a short record).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../replay/comtrade_waves.h"
#include "program_fixture.h"
#include "replay/record_format.h"

namespace fs = std::filesystem;

namespace {

// The replay's directory also holds the font, so that its screenshots can
// be read.
class ReplayProgram : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fs::copy_file(std::string(FAULTLINE_BINARY_DIR) + "/run/hzk16", dir_ / "hzk16");
    }
    void script(const std::string& text) { std::ofstream(dir_ / "script") << text; }
};

TEST_F(ReplayProgram, WithoutXmsItEndsBeforeTheForm) {
    script("shot form.png\nkey Esc\n");
    EXPECT_EQ(run("replay", "1", "FAULTLINE_XMS=off"), 3);
    EXPECT_EQ(read("out.txt"), "No XMS Available,Please Check your Hardware or Devices...");
    EXPECT_NE(read("err.txt").find("Abnormal program termination"), std::string::npos) << read("err.txt");
    EXPECT_FALSE(fs::exists(dir_ / "form.png"));
    EXPECT_FALSE(shell_ran());
}

// A record that is missing or shorter than a whole record is asked for by
// name; a cancelled prompt ends the program with status 255, another name
// that can be read is loaded.
TEST_F(ReplayProgram, MissingOrShortRecordIsAskedForByName) {
    const std::vector<std::uint8_t> whole = [&] {
        std::ifstream f(dir_ / "F001", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
    }();
    fs::copy_file(dir_ / "F001", dir_ / "F002");
    struct Case {
        const char* what;
        std::size_t f001_bytes;  // 0: no F001
        const char* script;
        int status;
    } cases[] = {
        {"missing, cancelled", 0, "key Esc\n", 255},
        {"short, cancelled", 60511, "key Esc\n", 255},
        {"short, other name", 60000, "key Enter\ntext F002\nkey Enter\nkey Tab\nkey Enter\nshot loaded.png\nkey Esc\n", 0},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "F001");
        fs::remove(dir_ / "loaded.png");
        if (c.f001_bytes)
            std::ofstream(dir_ / "F001", std::ios::binary)
                .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(c.f001_bytes));
        script(c.script);
        EXPECT_EQ(run("replay", ""), c.status) << c.what << ": " << read("err.txt");
        EXPECT_EQ(fs::exists(dir_ / "loaded.png"), c.status == 0) << c.what;
    }
}

// The capture's rows: UA and IA of every tick the test set received, in
// volts and amperes.
struct Captured {
    std::vector<double> ua, ia;
};

Captured read_capture(const std::string& text) {
    Captured c;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<double> f;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, ',')) f.push_back(std::atof(field.c_str()));
        if (f.size() < 8) continue;
        c.ua.push_back(f[2] * 100.0 / 32768);
        c.ia.push_back(f[5] * 30.001 / 32768);
    }
    return c;
}

// Played headless through the simulated test set, the capture's UA and IA
// are the record's channels 0 and 4 in real time from the Enter on: the
// last 208 blocks of the capture are record blocks 2 ... 209, tick n of them
// at record time 40 ms + n / 2500 s. Where a tick falls on a record sample
// (every 25th) the values agree within the DA code step; at every other
// record sample the capture between its two ticks agrees within the code
// step and the change over one tick around them.
TEST_F(ReplayProgram, CaptureFollowsTheRecordFromTheEnterOnwards) {
    script("key Enter\nwait 0.4\nkey Enter\nwait 6\nshot end.png\nkey Esc\n");
    ASSERT_EQ(run("replay", "", "FAULTLINE_CAPTURE=cap"), 0) << read("err.txt");
    const Captured cap = read_capture(read("cap_001.dat"));
    const std::string rec = read("F001");
    ASSERT_EQ(rec.size(), record::kFileBytes);
    const record::ranges r = record::decode_ranges(static_cast<std::uint8_t>(rec[record::kRangeAt]));
    auto recorded = [&](int channel, int m) {
        return record::sample_value(channel, static_cast<std::uint8_t>(rec[record::sample_offset(m, channel)]), r.kU, r.kI);
    };

    constexpr std::size_t kPlayed = 208 * 50;
    ASSERT_GT(cap.ua.size(), kPlayed + 100);
    EXPECT_EQ((cap.ua.size() - kPlayed) % 50, 0u) << "whole blocks of pre-fault before the record plays on";
    const std::size_t start = cap.ua.size() - kPlayed;  // record time 0.04 s
    const struct {
        const std::vector<double>& played;
        int channel;
        double step;
    } channels[] = {{cap.ua, 0, 100.0 / 32768}, {cap.ia, 4, 30.001 / 32768}};
    int exact = 0;
    for (const auto& ch : channels) {
        for (int m = 32; m < record::kFrames; ++m) {
            const double tick = 3.125 * m - 100;  // ticks since the start of block 2
            const auto below = static_cast<std::size_t>(tick);
            if (below + 1 >= kPlayed) break;
            const double a = ch.played[start + below], b = ch.played[start + below + 1];
            const double want = recorded(ch.channel, m);
            if (m % 8 == 0) {
                ASSERT_NEAR(a, want, ch.step) << "channel " << ch.channel << " record sample " << m;
                ++exact;
            }
            // Between two ticks: within the change over one tick around them.
            double one_tick = std::fabs(b - a);
            for (std::size_t n = below > 0 ? below - 1 : 0; n <= below + 1 && start + n + 1 < ch.played.size(); ++n)
                one_tick = std::max(one_tick, std::fabs(ch.played[start + n + 1] - ch.played[start + n]));
            const double frac = tick - below;
            ASSERT_NEAR(a + frac * (b - a), want, ch.step + one_tick)
                << "channel " << ch.channel << " record sample " << m;
        }
    }
    EXPECT_GT(exact, 800);
    EXPECT_TRUE(fs::exists(dir_ / "end.png"));
}

// A COMTRADE record loaded through the file button and played headless
// through the simulated test set: from the Enter on, the captured UA and IA
// are the record's UA and IA at their true instants (tick n of the last 208
// blocks at record time 40 ms + n / 2500 s), within the code step and the
// store's interpolation, both before and after the fault at 1 s, and through
// the 2.2 s after the record's end where its last cycle repeats (the
// fault's sine goes on).
TEST_F(ReplayProgram, CaptureFollowsAnImportedRecord) {
    importtest::wave_record w;
    w.rates = {{4800.0, 9600}};  // 2 s
    auto wave = [](std::size_t ch, double t) {
        const bool fault = t >= 1.0;
        const double rms = ch < 3 ? (fault && ch == 0 ? 20.0 : 57.7) : (fault && ch == 3 ? 12.0 : 1.5);
        const double lag = ch < 3 ? 0.0 : (fault ? 80.0 : 25.0) * importtest::kPi / 180;
        return std::sqrt(2.0) * rms * std::sin(2 * importtest::kPi * 50 * t - static_cast<double>(ch % 3) * 2 * importtest::kPi / 3 - lag);
    };
    w.f = wave;
    importtest::write_wave(dir_.string(), "EVT", w);
    script("click 136 40\nkey Enter\ntext EVT.cfg\nkey Enter\nkey Tab\nkey Enter\nwait 0.1\nshot loaded.png\n"
           "click 575 425\nwait 0.4\nkey Enter\nwait 6\nkey Esc\n");
    ASSERT_EQ(run("replay", "", "FAULTLINE_CAPTURE=cap"), 0) << read("err.txt");
    ASSERT_TRUE(fs::exists(dir_ / "loaded.png"));
    const Captured cap = read_capture(read("cap_001.dat"));
    constexpr std::size_t kPlayed = 208 * 50;
    ASSERT_GT(cap.ua.size(), kPlayed + 100);
    const std::size_t start = cap.ua.size() - kPlayed;
    const struct {
        const std::vector<double>& played;
        std::size_t channel;
        double tolerance;  // code step + 0.3 % of the largest peak
    } channels[] = {{cap.ua, 0, 100.0 / 32768 + 0.25}, {cap.ia, 3, 30.001 / 32768 + 0.05}};
    for (const auto& ch : channels) {
        for (std::size_t n = 0; n < kPlayed; ++n) {
            const double t = 0.04 + static_cast<double>(n) / 2500;
            if (std::fabs(t - 1.0) < 0.01) continue;  // the fault's step rings
            ASSERT_NEAR(ch.played[start + n], wave(ch.channel, t), ch.tolerance)
                << "channel " << ch.channel << " tick " << n << " at " << t << " s";
        }
    }
}

} // namespace
