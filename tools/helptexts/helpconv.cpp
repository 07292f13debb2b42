// Build-time converter of the help texts: UTF-8 sources with "@include FILE"
// lines become GB2312 files with CR LF line ends in the run directory.
// Fails when a character has no GB2312 code or a line is longer than one
// help-window line (62 bytes), so a help text never shows garbled or cut.
//
// Usage: helpconv SRC_DIR OUT_DIR FILE...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gb2312.h"

namespace {
constexpr std::size_t kLineBytes = 62;

bool read_text(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool expand(const std::string& dir, const std::string& name, std::string& out, int depth) {
    std::string text;
    if (depth > 4 || !read_text(dir + "/" + name, text)) {
        std::fprintf(stderr, "helpconv: cannot read %s/%s\n", dir.c_str(), name.c_str());
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("@include ", 0) == 0) {
            if (!expand(dir, line.substr(9), out, depth + 1)) return false;
            continue;
        }
        out += line;
        out += '\n';
    }
    return true;
}

std::size_t count(const std::string& s, char c) {
    std::size_t n = 0;
    for (char x : s) n += x == c;
    return n;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: helpconv SRC_DIR OUT_DIR FILE...\n");
        return 2;
    }
    const std::string src = argv[1], dst = argv[2];
    for (int i = 3; i < argc; ++i) {
        std::string utf8;
        if (!expand(src, argv[i], utf8, 0)) return 1;
        std::istringstream lines(utf8);
        std::string line, out;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            std::string gb = platform::utf8_to_gb2312(line);
            if (count(gb, '?') != count(line, '?')) {
                std::fprintf(stderr, "helpconv: %s line %d: character without a GB2312 code\n", argv[i], number);
                return 1;
            }
            if (gb.size() > kLineBytes) {
                std::fprintf(stderr, "helpconv: %s line %d: %zu bytes, more than %zu\n", argv[i], number, gb.size(),
                             kLineBytes);
                return 1;
            }
            out += gb;
            out += "\r\n";
        }
        std::ofstream f(dst + "/" + argv[i], std::ios::binary);
        f << out;
        if (!f) {
            std::fprintf(stderr, "helpconv: cannot write %s/%s\n", dst.c_str(), argv[i]);
            return 1;
        }
    }
    return 0;
}
