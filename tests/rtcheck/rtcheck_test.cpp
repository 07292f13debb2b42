// faultline-rtcheck as a user runs it on this PC: its figures, a verdict
// that agrees with its exit status, no tick lost from the count, bad
// arguments refused, and a stop signal that ends the output at once.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch.h"

namespace {

class Rtcheck : public ::testing::Test {
protected:
    // Runs the tool in the scratch directory; `around` wraps the command
    // (%s is the command). Returns the exit status.
    int run(const std::string& args, const std::string& around = "%s")
    {
        const std::string exe = std::string(FAULTLINE_BINARY_DIR) + "/bin/faultline-rtcheck";
        const std::string tool = "env -u DISPLAY -u WAYLAND_DISPLAY FAULTLINE_DISPLAY=headless '" + exe + "' " + args +
                                 " >out.txt 2>err.txt";
        char inner[1024];
        std::snprintf(inner, sizeof inner, around.c_str(), tool.c_str());
        const std::string cmd = "cd '" + dir_.path().string() + "' && " + inner;
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream f(dir_.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    ScratchCwd dir_{"rtcheck"};
};

TEST_F(Rtcheck, ShortCheckReportsItsFiguresAndAVerdictThatMatchesItsStatus)
{
    const int status = run("--null 1");
    ASSERT_TRUE(status == 0 || status == 1) << status << read("err.txt");
    const std::string out = read("out.txt");
    for (const char* line : {"tick-period error: p50 ", "late ticks (over ", "caught-up ticks: ", "clock thread: ",
                             "kernel: ", "frequency governor: "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    const bool yes = out.find("verdict: yes") != std::string::npos;
    EXPECT_EQ(yes, status == 0) << out;
    if (!yes) {
        EXPECT_NE(out.find("verdict: no"), std::string::npos) << out;
        EXPECT_NE(out.find("to change:\n  - "), std::string::npos) << out;
    }
    // However late the ticks came, every edge of the timer was delivered:
    // ticks that a stall held ran afterwards.
    unsigned long delivered = 0, edges = 0, dropped = 0;
    const std::size_t at = out.find("ticks: ");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "ticks: %lu delivered, %lu edges passed", &delivered, &edges), 2) << out;
    const std::size_t d = out.find("dropped after stalls beyond 1 s: ");
    ASSERT_NE(d, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + d, "dropped after stalls beyond 1 s: %lu", &dropped), 1) << out;
    EXPECT_GT(delivered, 2000u);
    if (dropped == 0) {
        EXPECT_LE(delivered, edges + 1) << out;
        EXPECT_GE(delivered + 1, edges) << out;
    }
}

TEST_F(Rtcheck, BadArgumentsAreRefusedWithStatus2)
{
    for (const char* args : {"0", "abc", "5000", "--null 2s", "nan"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run(args), 2);
        EXPECT_NE(read("err.txt").find("usage: faultline-rtcheck"), std::string::npos) << read("err.txt");
        EXPECT_EQ(read("out.txt"), "");
    }
}

// Ctrl-C during the 20 s: the output stops and the tool ends with the
// signal's status instead of running on to its verdict (started in the
// background by a shell, which ignores SIGINT in its jobs).
TEST_F(Rtcheck, StopSignalEndsTheCheckAtOnce)
{
    const int status = run("--null 20", "%s & p=$!; sleep 1; kill -INT $p; wait $p");
    EXPECT_EQ(status, 128 + 2) << read("err.txt");
    EXPECT_EQ(read("out.txt").find("verdict:"), std::string::npos) << read("out.txt");
}

} // namespace
