// The run command's path without a display: the scripted XR test of
// tools/demo leaves its pictures, result file and capture, and prints the
// relay's reaction.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(HeadlessDemo, ShowsTheFormTheResultAndTheViewerAndSaysWhere) {
    const std::string build = FAULTLINE_BINARY_DIR;
    // The stderr of the script is merged into the pipe, so a failure message appears in the output
    // shown.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(FAULTLINE_SOURCE_DIR) +
                            "/tools/demo/headless_demo.sh " + build + " 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // A nonzero close status means the script failed. The whole output is printed.
    ASSERT_EQ(::pclose(p), 0) << out;

    EXPECT_NE(out.find("phase B: trip 0.0"), std::string::npos) << out;
    EXPECT_NE(out.find("phase A: trip none"), std::string::npos) << out;
    const fs::path demo = build + "/demo";
    // The script must print where it left its files.
    EXPECT_NE(out.find(demo.string()), std::string::npos) << out;
    for (const char* f : {"form.png", "result.png", "viewer.png", "result.txt", "capture_001.cfg", "capture_001.dat"})
        EXPECT_TRUE(fs::exists(demo / f)) << f;
    std::ifstream r(demo / "result.txt", std::ios::binary);
    const std::string result(std::istreambuf_iterator<char>(r), {});
    // A prefix check on the first five CRLF lines of the result file. Later content is not
    // compared.
    EXPECT_EQ(result.rfind("4\r\n0\r\n3\r\n2\r\n5.000000\r\n", 0), 0u) << result;
}

} // namespace
