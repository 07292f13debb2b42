// Files of the build's run directory for benchmarks: the run/ folder next to
// the bench/ folder of the running program (FAULTLINE_HZK16 names the font
// file directly).
#pragma once
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

inline std::string run_dir_file(const char* name) {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return name;
    std::string dir(exe, static_cast<std::size_t>(n));
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../run/" + name;
}

inline std::string font_path() {
    if (const char* p = std::getenv("FAULTLINE_HZK16")) return p;
    return run_dir_file("hzk16");
}
