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
