// The programs run as real processes in a scratch directory that holds what
// they expect beside them: a stand-in menu shell that leaves a marker file,
// the sample record "F001" and an input script ("key Esc" unless a test
// writes its own).
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() /
               ("faultline-entry-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream shell(dir_ / "_pvk.exe");
        shell << "#!/bin/sh\necho started > shell_ran\n";
        shell.close();
        fs::permissions(dir_ / "_pvk.exe", fs::perms::owner_all);
        fs::copy_file(std::string(FAULTLINE_BINARY_DIR) + "/run/F001", dir_ / "F001");
        std::ofstream(dir_ / "script") << "key Esc\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs program with args in the scratch directory (headless, the script
    // "script"); returns the exit status.
    int run(const std::string& program, const std::string& args, const std::string& extra_env = "") {
        std::string exe = std::string(FAULTLINE_BINARY_DIR) + "/run/" + program;
        std::string cmd = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY FAULTLINE_DISPLAY=headless "
                          "FAULTLINE_SCRIPT=script " + extra_env + " '" + exe + "' " + args +
                          " >out.txt 2>err.txt";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    bool shell_ran() const { return std::filesystem::exists(dir_ / "shell_ran"); }
    std::string read(const char* name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::filesystem::path dir_;
};
