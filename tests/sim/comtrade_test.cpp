// COMTRADE capture of what the test set output during a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/machine.h"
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

    void short_run(int ticks)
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
        wire.stop_whole();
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

TEST_F(Capture, NoPrefixNoFiles)
{
    short_run(10);
    EXPECT_EQ(ts.captures_written(), 0);
    EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
