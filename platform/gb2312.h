// The system's texts are written as UTF-8 literals in the source and shown
// and stored as GB2312. GB() converts once and keeps the result for the life
// of the process, so each text appears once, as it stands, in the source.
#pragma once
#include <cstddef>
#include <string>

namespace platform {
// GB2312 bytes of a UTF-8 text. Characters without a GB2312 code become '?'.
std::string utf8_to_gb2312(const std::string& utf8);
std::string gb2312_to_utf8(const std::string& gb);

// Characters of GB2312 text as the 16x16 font draws them: a byte of 0x80 or
// above and the byte after it are one character, any other byte is one.
// Cutting between the two bytes of a character pairs the lone byte with the
// next character's first byte and garbles the rest of the text, so every cut
// goes through these.
//
// Bytes of the character that starts at text[i] of the n bytes at text (1,
// or 2 for a two-byte character; 1 for a high byte with nothing after it).
std::size_t gb2312_char_bytes(const char* text, std::size_t n, std::size_t i);
// The longest prefix of the n bytes at text that ends on a character
// boundary and holds at most `limit` bytes.
std::size_t gb2312_fit(const char* text, std::size_t n, std::size_t limit);
// Copies as much of the NUL-terminated src as fits in size bytes with the
// terminator, whole characters only.
void gb2312_copy(char* dst, std::size_t size, const char* src);
} // namespace platform

// Interned GB2312 form of a UTF-8 literal; the pointer stays valid.
const char* GB(const char* utf8);
