// What a run leaves behind: the times of the result block, and the waveform
// files "m.dat" and "zzt.dat" — their numbers, and that a kill or a full
// disk at any instant never leaves them cut short or mismatched.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch.h"
#include "synthesis/calc.h"

namespace {

using C = wt::calc;

TEST(RunResults, TimesAreStampsInSecondsLessTheContactsFiveMilliseconds)
{
    struct Case { std::uint32_t stamp; double seconds; };
    const Case cases[] = {
        {125, 0.045},     // one tick is 0.4 ms
        {0, 0.0},         // did not operate
        {1, -0.0046},     // the 5 ms are taken off even the first tick
        {2500, 0.995},
        {25000, 9.995},
    };
    for (const auto& c : cases) {
        seq::tima1 = c.stamp;
        seq::timb1 = c.stamp;
        seq::timc1 = 0;
        seq::timclo = c.stamp;
        seq::tima2 = 0;
        seq::timb2 = c.stamp;
        seq::timc2 = c.stamp;
        C::times_from_stamps();
        const double* tt = C::tt;
        for (int n : {0, 1, 3, 4, 5, 7, 8})
            EXPECT_NEAR(tt[n], c.seconds, 1e-12) << "stamp " << c.stamp << ", time " << n;
        EXPECT_EQ(tt[2], 0.0);
        EXPECT_EQ(tt[6], 0.0);
        EXPECT_EQ(C::ftmb1, double(c.stamp));
    }
    seq::reset_run_state();
}

// Fills the pre-fault table and the record buffer with one code per channel.
class WaveformFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        seq::tdta = record_.data();
        seq::pdta = record_.data();
        fill(0x8000);
    }
    void TearDown() override
    {
        seq::tdta = nullptr;
        seq::pdta = nullptr;
    }
    void fill(std::uint16_t code)
    {
        for (int c = 0; c < 6; ++c)
            for (int p = 0; p < 200; p += 2) {
                C::dahp[c][p] = static_cast<std::uint8_t>(code >> 8);
                C::dahp[c][p + 1] = static_cast<std::uint8_t>(code & 0xFF);
            }
        for (std::size_t p = 0; p < record_.size(); p += 2) {
            record_[p] = static_cast<std::uint8_t>(code >> 8);
            record_[p + 1] = static_cast<std::uint8_t>(code & 0xFF);
        }
    }
    static std::string read(const char* name)
    {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static int lines(const std::string& text)
    {
        int n = 0;
        for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++n;
        return n;
    }
    // One run's files: codes `code` everywhere and every time `t`.
    void write_run(std::uint16_t code, double t)
    {
        fill(code);
        for (double& v : C::tt) v = t;
        ASSERT_EQ(C::fdraw(), synthesis::RUN_OK) << C::files_error;
    }

    std::vector<std::uint8_t> record_ = std::vector<std::uint8_t>(seq::kRecordBytes);
    ScratchCwd dir_{"waveform-files"};
};

// Every channel, currents included, is (code - 32768)·100·1.414/32768.
TEST_F(WaveformFiles, EveryLineIsTheCodesTimes141Point4OverFullScale)
{
    struct Case { std::uint16_t code; const char* text; };
    const Case cases[] = {
        {0x0000, "-1.414000e+02"}, {0x4000, "-7.070000e+01"}, {0x8000, "0.000000e+00"},
        {0x8001, "4.315186e-03"},  {0xFFFF, "1.413957e+02"},
    };
    for (const auto& c : cases) {
        write_run(c.code, 0);
        const std::string m = read("m.dat");
        EXPECT_EQ(lines(m), 1300);
        const std::string v = c.text;
        const std::string line = v + " " + v + " " + v + " " + v + " " + v + " " + v + "\r\n";
        EXPECT_EQ(m.substr(0, line.size()), line) << "pre-fault line, code " << c.code;
        EXPECT_EQ(m.substr(m.size() - line.size()), line) << "last record, code " << c.code;
    }
}

// A child writes a run's files and is stopped when any file it writes grows
// past `limit` bytes: killed at that instant (SIGXFSZ), or, with the signal
// ignored, told the disk is full.
[[noreturn]] void write_with_file_size_limit(rlim_t limit, bool full_disk, std::uint8_t* record)
{
    if (full_disk) std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = limit;
    setrlimit(RLIMIT_FSIZE, &lim);
    seq::tdta = record;
    for (double& v : C::tt) v = 2.0;
    std::exit(C::fdraw() == synthesis::RUN_FILES_FAILED ? 3 : 0);
}

// After a stop at any instant the directory holds both files of the previous
// run, both of the new one, or a whole "m.dat" without "zzt.dat".
TEST_F(WaveformFiles, KillAtAnyInstantNeverLeavesAShortOrMismatchedPair)
{
    write_run(0x4000, 1.0);
    const std::string old_m = read("m.dat"), old_z = read("zzt.dat");
    fill(0xC000);
    for (rlim_t limit : {0, 1, 40, 4096, 60000, 102000}) {
        EXPECT_EXIT(write_with_file_size_limit(limit, false, record_.data()), ::testing::KilledBySignal(SIGXFSZ),
                    "")
            << limit;
        const std::string m = read("m.dat");
        EXPECT_EQ(m, old_m) << "killed past " << limit << " bytes: the previous waveforms stay whole";
        EXPECT_EQ(read("zzt.dat"), old_z) << limit;
    }
    // Unlimited: the new pair, and the killed writers' temporaries are gone.
    EXPECT_EXIT(write_with_file_size_limit(RLIM_INFINITY, false, record_.data()), ::testing::ExitedWithCode(0), "");
    EXPECT_NE(read("m.dat"), old_m);
    EXPECT_NE(read("zzt.dat").find("2.000000"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(".")) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"m.dat", "zzt.dat"}));
}

TEST_F(WaveformFiles, FullDiskIsReportedAndThePreviousPairStays)
{
    write_run(0x4000, 1.0);
    const std::string old_m = read("m.dat"), old_z = read("zzt.dat");
    fill(0xC000);
    for (rlim_t limit : {0, 4096, 100000}) {
        EXPECT_EXIT(write_with_file_size_limit(limit, true, record_.data()), ::testing::ExitedWithCode(3), "")
            << limit;
        EXPECT_EQ(read("m.dat"), old_m) << limit;
        EXPECT_EQ(read("zzt.dat"), old_z) << limit;
    }
}

} // namespace
