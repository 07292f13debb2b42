#include "viewer/grf_files.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace grf {
namespace {

// One number at text[*at..n); advances *at. False when there is none or it
// is not finite.
bool number(const char* text, std::size_t n, std::size_t* at, float* out) {
    while (*at < n && std::isspace(static_cast<unsigned char>(text[*at]))) ++*at;
    if (*at >= n) return false;
    // strtof needs a terminated text: a copy of the token.
    char token[64];
    std::size_t len = 0;
    while (*at + len < n && !std::isspace(static_cast<unsigned char>(text[*at + len]))) ++len;
    if (len == 0 || len >= sizeof token) return false;
    std::memcpy(token, text + *at, len);
    token[len] = '\0';
    char* end = nullptr;
    const float v = std::strtof(token, &end);
    if (end != token + len || !std::isfinite(v)) return false;
    *at += len;
    *out = v;
    return true;
}

bool only_space(const char* text, std::size_t n, std::size_t at) {
    for (; at < n; ++at)
        if (!std::isspace(static_cast<unsigned char>(text[at]))) return false;
    return true;
}

int line_of(const std::string& text, std::size_t at) {
    int line = 1;
    for (std::size_t k = 0; k < at && k < text.size(); ++k) line += text[k] == '\n';
    return line;
}

// The line of the last character that is not white space (1 for none): where
// a text that ends too early ends.
int last_line(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return end == 0 ? 1 : line_of(text, end - 1);
}

} // namespace

int parse_zzt(const std::string& text, zzt_times& out) {
    std::size_t at = 0;
    float v[10];
    for (float& x : v) {
        if (!number(text.data(), text.size(), &at, &x)) {
            // The offending token's line, or the last line when there is none.
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
            return at < text.size() ? line_of(text, at) : last_line(text);
        }
    }
    if (!(v[9] > 0 && v[9] <= kMaxSampleInterval)) return last_line(text);
    if (!only_space(text.data(), text.size(), at)) return line_of(text, at);
    for (int k = 0; k < 9; ++k) out.event[k] = v[k];
    out.tstep = v[9];
    return 0;
}

bool parse_record(const char* text, std::size_t n, float out[6]) {
    std::size_t at = 0;
    for (int c = 0; c < 6; ++c)
        if (!number(text, n, &at, &out[c])) return false;
    return only_space(text, n, at);
}

read_result mdat_reader::next(float out[6]) {
    // A record is six numbers of some 15 characters; a longer line is not
    // one, and a NUL byte is not text.
    char line[256];
    for (;;) {
        if (!f_) return read_result::end;
        std::size_t n = 0;
        int c = std::getc(f_);
        if (c == EOF) return read_result::end;
        ++line_;
        for (; c != EOF && c != '\n'; c = std::getc(f_)) {
            if (c == '\0' || n == sizeof line) return read_result::malformed;
            line[n++] = static_cast<char>(c);
        }
        if (only_space(line, n, 0)) continue;
        return parse_record(line, n, out) ? read_result::record : read_result::malformed;
    }
}

void mdat_reader::rewind() {
    line_ = 0;
    if (f_) std::rewind(f_);
}

} // namespace grf
