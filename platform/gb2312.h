// The system's texts are written as UTF-8 literals in the source and shown
// and stored as GB2312. GB() converts once and keeps the result for the life
// of the process, so each text appears once, as it stands, in the source.
#pragma once
#include <string>

namespace platform {
// GB2312 bytes of a UTF-8 text. Characters without a GB2312 code become '?'.
std::string utf8_to_gb2312(const std::string& utf8);
std::string gb2312_to_utf8(const std::string& gb);
} // namespace platform

// Interned GB2312 form of a UTF-8 literal; the pointer stays valid.
const char* GB(const char* utf8);
