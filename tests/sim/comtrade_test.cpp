// COMTRADE capture of what the test set output during a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "comtrade/record.h"
#include "platform/machine.h"
#include "sim/comtrade.h"
#include "sim/test_set.h"
#include "sim_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

class Capture : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("faultline_capture_" + std::to_string(::getpid()));
    platform::MachineScope scope;
    double now = 0.0;
    sim::TestSet ts{0x378, [this] { return now; }};
    platform::PortHandle h = ts.attach(scope->bus());
    simtest::Wire wire;

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    void short_run(int ticks, bool stop = true)
    {
        wire.reset();
        wire.reset();
        wire.start(0xC0);
        for (int t = 0; t < ticks; ++t) {
            now += simtest::kTick;
            simtest::Words w = simtest::kZeroWords;
            w[0] = static_cast<std::uint16_t>(0x8000 + 100 * t);
            w[3] = static_cast<std::uint16_t>(0x8000 - 7 * t);
            wire.tick(w, t < 50 ? 0xE9 : 0x8A);
        }
        if (stop) wire.stop_whole();
    }

    // What a reader does with a record: the row count of the .cfg's last
    // sample rate line, then that many rows of the .dat, numbered 1, 2, ...
    // Returns the count, or -1 when the pair does not open that way.
    int rows_a_reader_opens(const std::string& name, bool binary)
    {
        const auto cfg = lines_of(dir / (name + ".cfg"));
        if (cfg.size() < 18 || cfg[12] != "50") return -1;
        const std::string rate = cfg[14];
        const int rows = std::stoi(rate.substr(rate.find(',') + 1));
        if (cfg[17] != (binary ? "BINARY" : "ASCII")) return -1;
        std::ifstream dat(dir / (name + ".dat"), std::ios::binary);
        for (int r = 1; r <= rows; ++r) {
            if (binary) {
                unsigned char row[22];
                if (!dat.read(reinterpret_cast<char*>(row), sizeof row)) return -1;
                if (row[0] + 256 * row[1] != r) return -1;
            } else {
                std::string line;
                if (!std::getline(dat, line) || line.back() != '\r') return -1;
                if (std::stoi(line) != r || std::count(line.begin(), line.end(), ',') != 11) return -1;
            }
        }
        return rows;
    }
};

TEST_F(Capture, AsciiRecordHasSixAnalogFourDigitalAndOneRowPerTick)
{
    ts.set_capture((dir / "run").string());
    short_run(60);
    ASSERT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
    auto cfg = lines_of(dir / "run_001.cfg");
    auto dat = lines_of(dir / "run_001.dat");
    ASSERT_GE(cfg.size(), 18u);
    EXPECT_EQ(cfg[1], "10,6A,4D");
    EXPECT_EQ(cfg[2].rfind("1,UA,A,,V,", 0), 0u) << cfg[2];
    EXPECT_EQ(cfg[5].rfind("4,IA,A,,A,", 0), 0u) << cfg[5];
    EXPECT_EQ(cfg[8], "1,TRIP_A,A,,0");
    EXPECT_EQ(cfg[11], "4,RECLOSE,,,0");
    EXPECT_EQ(cfg[12], "50");
    EXPECT_EQ(cfg[14], "2500.000000,60") << cfg[14];
    EXPECT_EQ(cfg[17], "ASCII");
    ASSERT_EQ(dat.size(), 60u);
    EXPECT_EQ(dat[0], "1,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(dat[10], "11,4000,1000,0,0,-70,0,0,0,0,0,0");
    // The analog multiplier turns the stored code back into volts.
    std::stringstream ua(cfg[2]);
    std::string field;
    for (int f = 0; f < 6; ++f) std::getline(ua, field, ',');
    EXPECT_NEAR(std::stod(field) * 32768, 141.421356, 1e-6);
}

TEST_F(Capture, EveryRunIsItsOwnRecordAndBinaryRowsAreFixedSize)
{
    ts.set_capture((dir / "bin").string(), true);
    short_run(30);
    short_run(45);
    EXPECT_EQ(ts.captures_written(), 2);
    EXPECT_EQ(fs::file_size(dir / "bin_001.dat"), 30u * (4 + 4 + 6 * 2 + 2));
    EXPECT_EQ(fs::file_size(dir / "bin_002.dat"), 45u * (4 + 4 + 6 * 2 + 2));
    auto cfg = lines_of(dir / "bin_002.cfg");
    ASSERT_GE(cfg.size(), 18u);
    EXPECT_EQ(cfg[17], "BINARY");
    EXPECT_EQ(cfg[14], "2500.000000,45");
}

// A program started again (its count of captures back at 0) goes on after
// the records already there instead of overwriting the first of them.
TEST_F(Capture, NewCaptureTakesTheNextFreeNumber)
{
    ts.set_capture((dir / "run").string());
    short_run(20);
    short_run(20);
    const auto first = lines_of(dir / "run_001.dat");
    sim::TestSet again{0x378, [this] { return now; }};
    h = platform::PortHandle{};
    platform::PortHandle h2 = again.attach(scope->bus());
    again.set_capture((dir / "run").string());
    short_run(30);
    EXPECT_EQ(lines_of(dir / "run_001.dat"), first) << "the earlier record is kept";
    EXPECT_EQ(rows_a_reader_opens("run_003", false), 30);
    // A number whose data file alone is left is not taken either.
    std::ofstream(dir / "run_004.dat") << "x";
    short_run(10);
    EXPECT_EQ(rows_a_reader_opens("run_005", false), 10);
}

// The program is killed in the middle of a run: a reader opens the record,
// with the rows up to the configuration's last rewrite (at least every
// whole second of rows).
TEST_F(Capture, KilledRunLeavesARecordAReaderOpens)
{
    const std::uint32_t every = sim::ComtradeWriter::kCheckpointRows;
    struct Case { int ticks; bool binary; int rows; };
    const Case cases[] = {
        {0, false, 0}, {10, false, 0}, {int(every), false, int(every)}, {2 * int(every) + 700, false, 2 * int(every)},
        {10, true, 0}, {2 * int(every) + 700, true, 2 * int(every)},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string prefix = "kill" + std::to_string(++n);
        ts.set_capture((dir / prefix).string(), c.binary);
        EXPECT_EXIT(
            {
                short_run(c.ticks, false);
                // The record's writer catches up in the background; the
                // kill comes once it has (or after 10 s, and the check fails).
                for (int ms = 0; ms < 10000 && rows_a_reader_opens(prefix + "_001", c.binary) < c.rows; ++ms)
                    ::usleep(1000);
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << c.ticks;
        const int rows = rows_a_reader_opens(prefix + "_001", c.binary);
        EXPECT_GE(rows, c.rows) << c.ticks << " ticks, " << prefix << ": at least the rows of each whole second";
        EXPECT_LE(rows, c.ticks) << c.ticks << " ticks, " << prefix;
    }
}

// A full disk while capturing: the capture is reported, not left short
// with nothing said.
TEST_F(Capture, WriteFailureIsReported)
{
    ts.set_capture((dir / "full").string());
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{};
            lim.rlim_cur = lim.rlim_max = 4096;
            setrlimit(RLIMIT_FSIZE, &lim);
            short_run(3000);
            std::exit(ts.capture_error().find("full_001") != std::string::npos ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "was not written whole");
    EXPECT_TRUE(ts.capture_error().empty());
    ts.set_capture((dir / "gone" / "x").string());
    short_run(5);
    EXPECT_NE(ts.capture_error().find("gone"), std::string::npos) << ts.capture_error();
}

// What the capture wrote reads back through the COMTRADE reader as the
// codes the test set received, on a 2500-per-second time axis.
TEST_F(Capture, ReadsBackAsTheSamplesSent)
{
    for (bool binary : {false, true}) {
        const std::string prefix = binary ? "rt_bin" : "rt_ascii";
        ts.set_capture((dir / prefix).string(), binary);
        short_run(60);
        comtrade::record r;
        comtrade::channel_samples s;
        std::string error;
        ASSERT_TRUE(comtrade::open_record((dir / (prefix + "_001.cfg")).string(), r, error) &&
                    comtrade::read_channels(r, {0, 1, 2, 3, 4, 5}, s, error))
            << error;
        ASSERT_EQ(s.rows, 60u);
        EXPECT_EQ(s.gaps, 0u);
        ASSERT_EQ(s.segments.size(), 1u);
        EXPECT_DOUBLE_EQ(s.segments[0].rate, 2500.0);
        const double volt = r.cfg.analog[0].a, amp = r.cfg.analog[3].a;
        EXPECT_NEAR(volt * 32768, 141.421356, 1e-6);
        for (std::size_t t = 0; t < 60; ++t) {
            EXPECT_EQ(s.values[0][t], volt * (100.0 * t)) << t;
            EXPECT_EQ(s.values[3][t], amp * (-7.0 * t)) << t;
            EXPECT_EQ(s.values[1][t], 0.0);
        }
    }
}

TEST_F(Capture, NoPrefixNoFiles)
{
    short_run(10);
    EXPECT_EQ(ts.captures_written(), 0);
    EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
