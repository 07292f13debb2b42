/*
 * printf-style formatting into std::string of any length; format and append start the va_list, and
 * vappend does the work.
 */
#include "platform/text_format.h"

#include <cstdio>

namespace platform {

void vappend(std::string& out, const char* fmt, va_list ap) {
    va_list again;
    // The first vsnprintf consumes ap, so this copy drives the second pass when the text needs 256
    // or more characters.
    va_copy(again, ap);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else {
        const std::size_t at = out.size();
        // This leaves room for the NUL that vsnprintf writes; the next resize drops it, so 300
        // characters end at at + 300.
        out.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, again);
        out.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
}

std::string format(const char* fmt, ...) {
    std::string out;
    va_list ap;
    va_start(ap, fmt);
    vappend(out, fmt, ap);
    va_end(ap);
    return out;
}

void append(std::string& out, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vappend(out, fmt, ap);
    va_end(ap);
}

} // namespace platform
