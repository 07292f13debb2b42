// Line count of a text as the line-based parsers see it: every "\n" ends a
// line, and bytes after the last one make one more.
#pragma once
#include <algorithm>
#include <string_view>

namespace fuzz {

inline int line_count(std::string_view text)
{
    const auto n = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return n + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

} // namespace fuzz
