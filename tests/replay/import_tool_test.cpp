// faultline-import run as a user runs it: what it prints about a record,
// the side file it writes, and its refusals.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../scratch.h"
#include "comtrade_waves.h"

namespace {

using namespace importtest;

class ImportTool : public ::testing::Test {
protected:
    std::string dir = scratch_path("import-tool");
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
    // Runs the tool in dir (after the shell commands `before`); its status,
    // its output in out and err.
    int run(const std::string& args, const std::string& before = "") {
        const std::string o = scratch_path("import-tool-out"), e = scratch_path("import-tool-err");
        const std::string cmd = "cd '" + dir + "' && " + before + "'" + std::string(FAULTLINE_BINARY_DIR) +
                                "/bin/faultline-import' " + args + " >'" + o + "' 2>'" + e + "'";
        std::filesystem::remove(o);
        std::filesystem::remove(e);
        const int rc = std::system(cmd.c_str());
        out = read_path(o);
        err = read_path(e);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static std::string read_path(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string read(const std::string& name) const {
        std::ifstream f(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string out, err;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A primary record with 1:1 factors: the r.m.s. and peaks are primary until
// the ratios are given, which then go into the side file that the replay
// (and the tool's next run) reads; a current beyond 30 A is warned of.
TEST_F(ImportTool, PrintsTheRecordAndWritesTheSideFile) {
    wave_record w;
    w.rates = {{4800.0, 960}, {1200.0, 1560}};  // 0.2 s + 0.5 s
    for (auto& c : w.channels) {
        c.ps = 'P';
        c.primary = c.secondary = 1.0;
    }
    // 220 kV / 100 V voltage transformers, 1200/5 current ones; IB runs to 42.4 A secondary.
    w.f = [](std::size_t ch, double t) {
        const double rms = ch < 3 ? 57.7 * 2200 : (ch == 4 ? 25 * 240.0 : 5 * 240.0) * (t > 0.1 ? 1.2 : 1.0);
        return std::sqrt(2.0) * rms * std::sin(2 * kPi * 50 * t - static_cast<double>(ch % 3) * 2 * kPi / 3);
    };
    write_wave(dir, "EVT", w);
    ASSERT_EQ(run("EVT.cfg"), 0) << err;
    EXPECT_TRUE(has(out, "COMTRADE 1999: Riverside 220kV, DFR7")) << out;
    EXPECT_TRUE(has(out, "4800 per second, rows 1-960, from 0.000000 s")) << out;
    EXPECT_TRUE(has(out, "1200 per second, rows 961-1560, from 0.200000 s")) << out;
    EXPECT_TRUE(has(out, "duration: 0.699167 s")) << out;
    EXPECT_TRUE(has(out, "repeat the last cycle (20.000 ms, 50.000 Hz)")) << out;
    EXPECT_TRUE(has(out, "warning:  UA peaks at")) << out;  // primary volts, far beyond 100 V
    EXPECT_FALSE(std::filesystem::exists(dir + "/EVT.ratios"));

    ASSERT_EQ(run("EVT.cfg --vt 220000/100 --ct 1200/5 --start 0.05"), 0) << err;
    EXPECT_EQ(read("EVT.ratios"), "vt=220000/100\r\nct=1200/5\r\nstart=0.05\r\n");
    EXPECT_TRUE(has(out, "UA   <-   1 UA                    2200      57.7000 V      81.600")) << out;
    EXPECT_TRUE(has(out, "IA1  <-   4 IA                     240       5.0000 A       8.485")) << out;
    EXPECT_TRUE(has(out, "warning:  IB1 peaks at 42.43 A, beyond the test set's full scale of 30 A: it will be clipped")) << out;
    EXPECT_FALSE(has(out, "warning:  UA")) << out;
    EXPECT_TRUE(has(out, "written:  EVT.ratios")) << out;
    // The next run reads the side file.
    ASSERT_EQ(run("EVT.cfg"), 0) << err;
    EXPECT_TRUE(has(out, "57.7000 V")) << out;
    EXPECT_TRUE(has(out, "4.2 s from 0.050000 s")) << out;
}

TEST_F(ImportTool, RefusalsAndWriteFailures) {
    wave_record w;
    w.rates = {{1000.0, 100}};
    write_wave(dir, "ok", w);
    std::ofstream(dir + "/bad.cfg") << "station,dev,1999\r\n6,6A,0D\r\n";
    std::ofstream(dir + "/bad.dat") << "";
    const struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "usage:"},
        {"ok.dat", 2, "is not a .cfg or .cff file"},
        {"ok.cfg --vt 100", 2, "--vt 100 is not primary/secondary"},
        {"ok.cfg --start", 2, "usage:"},
        {"ok.cfg --ratio 1/1", 2, "usage:"},
        {"bad.cfg", 1, "bad.cfg: line 3"},
        {"missing.cfg", 1, "missing.cfg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args << ": " << err;
        EXPECT_TRUE(has(err, c.message)) << c.args << ": " << err;
    }
    std::ofstream(dir + "/ok.ratios") << "vt=1/1\nct=x\n";
    EXPECT_EQ(run("ok.cfg"), 1);
    EXPECT_TRUE(has(err, "ok.ratios: line 2")) << err;
    std::filesystem::remove(dir + "/ok.ratios");

    // A directory that takes no file, and a full disk (no byte may be
    // written): the side file is not written, the previous one stays, and
    // the status says so.
    std::ofstream(dir + "/ok.ratios") << "vt=4200/100\n";
    EXPECT_EQ(run("ok.cfg --vt 1/1", "trap '' XFSZ; ulimit -f 0; "), 1);
    EXPECT_EQ(read("ok.ratios"), "vt=4200/100\n");
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(run("ok.cfg --vt 1/1"), 1);
        EXPECT_TRUE(has(err, "ok.ratios not written")) << err;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        EXPECT_EQ(read("ok.ratios"), "vt=4200/100\n");
    }
}

} // namespace
