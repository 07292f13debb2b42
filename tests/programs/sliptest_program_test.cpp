// sliptest as a user runs it: headless, driven by an input script, against
// the simulated relay from "relay.ini", with a capture of the output. One
// falling test to a trip, its report, and the capture that shows the ramp
// at the program's own full scales.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "program_fixture.h"
#include "sliptest/capture_reader.h"
#include "sliptest/frqpara.h"
#include "sliptest/slip_cases.h"

namespace {

using SliptestProgram = ProgramTest;

TEST_F(SliptestProgram, HeadlessFallingTestTripsWritesTheReportAndCapturesTheRamp)
{
    std::ofstream(dir_ / "relay.ini") << "FUNDER=49.0\nTUNDER=0.2\nBOUNCE=0.004\n";
    std::ofstream(dir_ / "script") << "click 230 210\nwait 3\n"
                                      "key Enter\ntext DFP-500\nkey Enter\nkey Tab\nkey Enter\n"
                                      "key Enter\ntext slip.rpt\nkey Enter\nkey Tab\nkey Enter\n"
                                      "shot result.png\nkey Esc\n";
    ASSERT_TRUE(slip::write_frqpara((dir_ / "prev_hua").c_str(), sliptest::falling(1.0f, 49.0f)));

    EXPECT_EQ(run("sliptest", "", "FAULTLINE_CAPTURE=cap"), 0) << read("err.txt");
    EXPECT_TRUE(shell_ran());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "result.png"));

    // The report: nine lines, the operate time the relay's 0.2 s plus its
    // measuring latency and the contact.
    const std::string report = read("slip.rpt");
    EXPECT_EQ(report.rfind("7\r\n1\r\nRelay type:DFP-500\r\nTesting Date and Time:", 0), 0u) << report;
    const std::size_t at = report.find("time=");
    ASSERT_NE(at, std::string::npos) << report;
    const double operate = std::atof(report.c_str() + at + 5);
    EXPECT_GT(operate, 0.21);
    EXPECT_LT(operate, 0.30);

    // The capture converts with the slip test's full scales (100 V, 30.001 A).
    const std::string cfg = read("cap_001.cfg");
    EXPECT_NE(cfg.find("1,UA,A,,V,0.0030517578125,"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("4,IA,A,,A,0.00091555784"), std::string::npos) << cfg;
    // It shows the ramp: 50 Hz falling to below 49 Hz, the trip at the end.
    const auto rows = sliptest::read_capture((dir_ / "cap_001.dat").string());
    const auto crossings = sliptest::rising_crossings(rows);
    ASSERT_GT(crossings.size(), 60u);
    const double first_hz = 10 / (crossings[10] - crossings[0]);
    const std::size_t n = crossings.size() - 1;
    const double last_hz = 10 / (crossings[n] - crossings[n - 10]);
    EXPECT_NEAR(first_hz, 49.9, 0.1);
    EXPECT_LT(last_hz, 49.0);
    EXPECT_GT(last_hz, 48.5);
    EXPECT_TRUE(rows.back().trip);
    EXPECT_FALSE(rows.front().trip);
    // The largest sample of UA (sample 12 of 50, 86.4 degrees) of 57.735 V
    // peak, at 100 V full scale.
    int peak = 0;
    for (const auto& r : rows) peak = std::max(peak, r.ua);
    EXPECT_NEAR(peak * 100.0 / 32768, 57.735 * std::sin(2 * 3.1415926 * 12 / 50), 0.005);
}

} // namespace
