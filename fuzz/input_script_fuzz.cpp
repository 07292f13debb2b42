// The input script parser (FAULTLINE_SCRIPT): any text either parses into
// commands that keep their documented ranges (no key of code 0), or is
// refused with a message naming a line of the text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "platform/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Kind = platform::ScriptCommand::Kind;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = fuzz::line_count(text);
    std::vector<platform::ScriptCommand> commands;
    std::string error;
    if (!platform::parse_input_script(text, "script", commands, error)) {
        FUZZ_CHECK(error.rfind("script line ", 0) == 0, error);
        const int line = std::stoi(error.substr(12));
        FUZZ_CHECK(line >= 1 && line <= lines, error);
        return 0;
    }
    int previous_line = 1;
    for (const platform::ScriptCommand& c : commands) {
        const std::string where = "command of line " + std::to_string(c.line);
        FUZZ_CHECK(c.line >= previous_line && c.line <= lines, where);
        previous_line = c.line;
        switch (c.kind) {
        case Kind::Move:
        case Kind::Click:
        case Kind::RClick:
            FUZZ_CHECK(c.x >= 0 && c.x <= 639 && c.y >= 0 && c.y <= 479, where);
            break;
        case Kind::Wait:
            FUZZ_CHECK(c.wait_ns >= 0 && c.wait_ns <= std::int64_t(1e15), where);
            break;
        case Kind::Shot:
            FUZZ_CHECK(!c.file.empty(), where);
            break;
        case Kind::Char:
            // Code 0 reads as no key: a script would wait behind it for ever.
            FUZZ_CHECK(c.code >= 1 && c.code <= 0xFF, where);
            break;
        case Kind::Key:
            FUZZ_CHECK(c.code != 0, where);
            break;
        default:
            break;
        }
    }
    return 0;
}
