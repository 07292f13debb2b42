/*
 * Turns a script position into the text of an environment variable and back, and hashes the script
 * text so that a changed file can be detected.
 */
#include "platform/script_handover.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"

namespace platform {

std::uint64_t script_fingerprint(const std::string& text) {
    // FNV-1a over the bytes, then the length mixed in.
    std::uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h ^ (static_cast<std::uint64_t>(text.size()) * 0x9E3779B97F4A7C15ULL);
}

std::string format_script_resume(const ScriptResume& r) {
    // 96 bytes hold the widest output with room to spare: 20 digits, 20 characters for a negative
    // 64-bit wait, 1, 16 hex digits and three spaces.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu %" PRId64 " %d %016" PRIx64, r.next, r.wait_ns, r.alt ? 1 : 0,
                  r.fingerprint);
    return buf;
}

std::optional<ScriptResume> parse_script_resume(const std::string& text) {
    ScriptResume r;
    unsigned long long next = 0, fingerprint = 0;
    long long wait = 0;
    int alt = 0, used = 0;
    // %n stores the count of characters consumed and is not counted in the return value, so 4
    // means all four fields matched.
    if (std::sscanf(text.c_str(), "%llu %lld %d %16llx%n", &next, &wait, &alt, &fingerprint, &used) != 4)
        return std::nullopt;
    // Trailing text is rejected: "3 0 1 00ff" parses with used 10, but "3 0 1 00ff x" stops at 10
    // of 12 characters and fails.
    if (static_cast<std::size_t>(used) != text.size() || wait < 0 || (alt != 0 && alt != 1)) return std::nullopt;
    r.next = static_cast<std::size_t>(next);
    r.wait_ns = wait;
    r.alt = alt == 1;
    r.fingerprint = fingerprint;
    return r;
}

void hand_on_script() {
    Machine* m = detail::current_machine;
    // Without a current machine or a resume point, the variable is removed, so a position
    // inherited by this process is not passed on.
    const std::optional<ScriptResume> at = m ? m->script_resume_point() : std::nullopt;
    if (at) setenv(kScriptAtVariable, format_script_resume(*at).c_str(), 1);
    else unsetenv(kScriptAtVariable);
}

} // namespace platform
