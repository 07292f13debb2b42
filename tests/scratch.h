// Scratch file names for tests. CTest runs each test as its own process and
// several at once, so every name carries the process id: two tests never
// share a file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string scratch_path(const std::string& name) {
    return ::testing::TempDir() + "faultline-" + std::to_string(::getpid()) + "-" + name;
}

#include <filesystem>

// A per-process scratch directory made the current directory for the life
// of the object (for code that writes its files where it runs), removed
// afterwards.
class ScratchCwd {
public:
    explicit ScratchCwd(const std::string& tag)
        : dir_(scratch_path(tag)), old_(std::filesystem::current_path()) {
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~ScratchCwd() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchCwd(const ScratchCwd&) = delete;
    ScratchCwd& operator=(const ScratchCwd&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_, old_;
};
