// The harnesses' own checks: a property every input must keep (a parser's
// promise beyond "does not crash"). A broken one prints what and where and
// aborts, which libFuzzer and the replay test both report as a failure.
#pragma once
#include <string>

namespace fuzz {

[[noreturn]] void check_failed(const char* condition, const char* file, int line, const std::string& detail);

} // namespace fuzz

#define FUZZ_CHECK(cond, detail)                                        \
    do {                                                                \
        if (!(cond))                                                    \
            ::fuzz::check_failed(#cond, __FILE__, __LINE__, (detail)); \
    } while (0)
