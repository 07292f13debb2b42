// A help text as the help window cuts it into screen lines: no screen line
// is longer than the window, and nothing but the line ends is dropped.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "toolkit/showhelp.h"

namespace {

// Bytes of the text without its line ends ("\n" and a CR before it or at the
// very end).
std::size_t content_bytes(const std::string& text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool line_end = text[i] == '\n' ||
                              (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'));
        if (!line_end)
            ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = help_screen_lines(text);
    std::size_t shown = 0;
    for (const std::string& l : lines) {
        FUZZ_CHECK(l.size() <= static_cast<std::size_t>(HELP_LINE_BYTES), l);
        FUZZ_CHECK(l.find('\n') == std::string::npos, l);
        shown += l.size();
    }
    FUZZ_CHECK(lines.size() >= static_cast<std::size_t>(fuzz::line_count(text)), std::to_string(lines.size()));
    FUZZ_CHECK(shown == content_bytes(text), std::to_string(shown) + " bytes shown");
    return 0;
}
