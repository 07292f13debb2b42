// printf into std::string, of any length: the reports, the record writers
// and every other text built piece by piece use these.
#pragma once
#include <cstdarg>
#include <string>

namespace platform {

// printf into a new string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// printf onto the end of out.
void append(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void vappend(std::string& out, const char* fmt, va_list ap);

} // namespace platform
