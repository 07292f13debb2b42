// The input script across programs that start one another in place (menu
// shell -> program -> menu shell). The program that starts the next one
// passes where the script stands in FAULTLINE_SCRIPT_AT; the next program
// reads the same script file (FAULTLINE_SCRIPT) and goes on at the first
// command the previous one did not hand over. One script then drives a
// whole session through the menu; when it runs out, the chain ends as a
// single program does.
//
// A position rather than a copy of the rest: nothing is left behind to
// clean up, and a command split across programs (one byte of a `text`
// line) goes on exactly. The script's fingerprint (its size and hash) comes
// along, so a script file changed in between is an error, not a jump into
// the middle of other commands.
//
// FAULTLINE_SCRIPT_AT = "NEXT WAIT ALT FINGERPRINT": the index of the next
// command, the nanoseconds still to wait of a `wait` in progress, 1 when
// Alt is held, the fingerprint in hexadecimal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kScriptAtVariable = "FAULTLINE_SCRIPT_AT";

struct ScriptResume {
    std::size_t next = 0;
    std::int64_t wait_ns = 0;
    bool alt = false;
    std::uint64_t fingerprint = 0;
    bool operator==(const ScriptResume&) const = default;
};

std::uint64_t script_fingerprint(const std::string& text);
std::string format_script_resume(const ScriptResume& r);
// Empty when the text is not a value format_script_resume makes.
std::optional<ScriptResume> parse_script_resume(const std::string& text);

// Before an overlay start: sets FAULTLINE_SCRIPT_AT to where the current
// machine's script stands, or removes it when no script is loaded.
void hand_on_script();

} // namespace platform
