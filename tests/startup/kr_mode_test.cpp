// "kr_mode.in": read, created with its default, or refused.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "link/link_state.h"
#include "platform/machine.h"
#include "wholetest/startup/kr_mode.h"

namespace fs = std::filesystem;

namespace {

class KrMode : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("faultline-krmode-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        kr_in = 0;
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    std::string content() {
        std::ifstream f("kr_mode.in", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    platform::MachineScope machine_;
    fs::path old_, dir_;
};

TEST_F(KrMode, MissingFileIsCreatedWithOne) {
    kr_mode();
    EXPECT_EQ(kr_in, 1);
    EXPECT_EQ(content(), "kr_in=1\r\n");
}

TEST_F(KrMode, ValuesAreReadFromTheFirstLine) {
    struct { const char* text; short before; short expected; } cases[] = {
        {"kr_in=0\r\n", 7, 0},
        {"kr_in=1\r\n", 0, 1},
        {"kr_in=0\r\nkr_in=1\r\n", 5, 0},   // text after the first line is ignored
        {"mode=1\r\n", 0, 0},               // not "kr_in=": unchanged
        {"mode=1\r\n", 3, 3},
        {"\r\n", 4, 4},                 // a blank first line: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream("kr_mode.in", std::ios::binary) << c.text;
        kr_in = c.before;
        kr_mode();
        EXPECT_EQ(kr_in, c.expected);
    }
}

TEST_F(KrMode, ExistingFileIsNotRewritten) {
    std::ofstream("kr_mode.in", std::ios::binary) << "kr_in=0\r\n";
    kr_mode();
    EXPECT_EQ(content(), "kr_in=0\r\n");
}

// What a program stopped while creating the file leaves: an empty file
// (the old way of creating it), or nothing at all now that it is written
// through a temporary file. Either way the next start creates it whole.
TEST_F(KrMode, EmptyLeftoverIsTakenAsMissingAndCreatedWhole) {
    std::ofstream("kr_mode.in", std::ios::binary);
    kr_in = 0;
    kr_mode();
    EXPECT_EQ(kr_in, 1);
    EXPECT_EQ(content(), "kr_in=1\r\n");
}

[[noreturn]] void create_with_file_size_limit(rlim_t limit) {
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = limit;
    setrlimit(RLIMIT_FSIZE, &lim);
    kr_mode();
    std::exit(0);
}

TEST_F(KrMode, StopWhileCreatingNeverLeavesAPartOfTheLine) {
    for (rlim_t limit : {0, 3, 8}) {
        fs::remove("kr_mode.in");
        EXPECT_EXIT(create_with_file_size_limit(limit), ::testing::KilledBySignal(SIGXFSZ), "") << limit;
        EXPECT_FALSE(fs::exists("kr_mode.in")) << "stopped after " << limit << " bytes";
        kr_in = 0;
        kr_mode();
        EXPECT_EQ(kr_in, 1) << limit;
        EXPECT_EQ(content(), "kr_in=1\r\n") << limit;
    }
}

using KrModeDeathTest = KrMode;

TEST_F(KrModeDeathTest, NeitherReadableNorCreatableEndsWithStatus1) {
    // A current directory that no longer exists: the file can be neither
    // opened nor created, even by root.
    fs::path gone = dir_ / "gone";
    fs::create_directories(gone);
    fs::current_path(gone);
    fs::remove(gone);
    EXPECT_EXIT(kr_mode(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            kr_mode("cannot open directary file\n");
        },
        ::testing::ExitedWithCode(1), "");
    fs::current_path(dir_);
}

// Neither read nor replaced: a directory or a device of that name.
TEST_F(KrModeDeathTest, NameTakenByADirectoryOrDeviceEndsWithStatus1) {
    fs::create_directory("kr_mode.in");
    EXPECT_EXIT(kr_mode(), ::testing::ExitedWithCode(1), "");
    fs::remove("kr_mode.in");
    fs::create_symlink("/dev/zero", "kr_mode.in");
    EXPECT_EXIT(kr_mode(), ::testing::ExitedWithCode(1), "");
}

} // namespace
