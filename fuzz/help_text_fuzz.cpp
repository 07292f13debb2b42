// A help text as the help window cuts it into screen lines: every line of
// the text (without its CR LF or LF) is its screen lines put together, each
// at most a window's width, cut only between whole GB2312 characters.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "platform/gb2312.h"
#include "toolkit/showhelp.h"

namespace {

// The text's lines as the window shows them: "\n" ends a line, and a CR
// before it (or at the very end) is part of the line end.
std::vector<std::string> text_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        if (end > pos && text[end - 1] == '\r')
            --end;
        lines.push_back(text.substr(pos, end - pos));
        pos = next;
    }
    return lines;
}

bool on_char_boundary(const std::string& line, std::size_t cut)
{
    std::size_t i = 0;
    while (i < cut)
        i += platform::gb2312_char_bytes(line.data(), line.size(), i);
    return i == cut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> shown = help_screen_lines(text);
    std::size_t k = 0;
    for (const std::string& line : text_lines(text)) {
        const std::string where = "text line \"" + line.substr(0, 40) + "\"";
        if (line.empty()) {
            FUZZ_CHECK(k < shown.size() && shown[k].empty(), where);
            ++k;
            continue;
        }
        std::size_t done = 0;
        while (done < line.size()) {
            FUZZ_CHECK(k < shown.size(), where + ": screen lines missing");
            const std::string& piece = shown[k++];
            FUZZ_CHECK(!piece.empty() && piece.size() <= static_cast<std::size_t>(HELP_LINE_BYTES), where);
            FUZZ_CHECK(line.compare(done, piece.size(), piece) == 0, where + ": bytes changed");
            done += piece.size();
            FUZZ_CHECK(on_char_boundary(line, done), where + ": cut inside a character");
        }
    }
    FUZZ_CHECK(k == shown.size(), "screen lines beyond the text");
    return 0;
}
