/*
 * Converts between UTF-8 and GB2312 through iconv and measures GB2312 text in whole characters.
 * gb2312_copy builds on gb2312_fit, which steps by gb2312_char_bytes, so every cut lands on a
 * character boundary. GB() keeps each converted literal in a mutex-guarded map for the life of the
 * process.
 */
#include "platform/gb2312.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Converts with iconv; an unconvertible character becomes '?' and the rest
// of the text still converts.
std::string convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    // If iconv cannot open the pair, the input comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return in;
    std::string out;
    // Starts at twice the input plus slack; on E2BIG the buffer doubles and dst is rebuilt from
    // the bytes used, since resize may move it.
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    while (src_left > 0) {
        size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: skip one UTF-8 character (or one byte), emit '?'.
        if (dst_left == 0) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
        }
        *dst++ = '?';
        --dst_left;
        unsigned char c = static_cast<unsigned char>(*src);
        size_t skip = 1;
        // Example: a rejected UTF-8 lead byte 0xE4 skips 3 bytes; from GB2312 a high byte skips 2,
        // clamped to what is left.
        if (std::string(from) == "UTF-8") {
            if (c >= 0xF0) skip = 4;
            else if (c >= 0xE0) skip = 3;
            else if (c >= 0xC0) skip = 2;
        } else if (c >= 0x80) {
            skip = 2;
        }
        if (skip > src_left) skip = src_left;
        src += skip;
        src_left -= skip;
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    iconv_close(cd);
    return out;
}

} // namespace

std::string utf8_to_gb2312(const std::string& utf8) { return convert("GB2312", "UTF-8", utf8); }
std::string gb2312_to_utf8(const std::string& gb) { return convert("UTF-8", "GB2312", gb); }

std::size_t gb2312_char_bytes(const char* text, std::size_t n, std::size_t i) {
    // A high byte that is the last byte counts as 1, so gb2312_fit never steps past n.
    return static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < n ? 2 : 1;
}

std::size_t gb2312_fit(const char* text, std::size_t n, std::size_t limit) {
    std::size_t i = 0;
    while (i < n) {
        const std::size_t next = i + gb2312_char_bytes(text, n, i);
        if (next > limit) break;
        i = next;
    }
    return i;
}

void gb2312_copy(char* dst, std::size_t size, const char* src) {
    if (size == 0) return;
    if (src == nullptr) src = "";
    // size - 1 keeps room for the terminator: with size 4 and two two-byte characters, n is 2 and
    // dst holds one character plus NUL.
    const std::size_t n = gb2312_fit(src, std::strlen(src), size - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

} // namespace platform

const char* GB(const char* utf8) {
    static std::mutex mu;
    static std::map<std::string, std::unique_ptr<std::string>> cache;
    std::lock_guard<std::mutex> lock(mu);
    // operator[] inserts an empty slot for a new text; the string behind it is created once and
    // never replaced, so the returned pointer stays valid.
    auto& slot = cache[utf8];
    if (!slot) slot = std::make_unique<std::string>(platform::utf8_to_gb2312(utf8));
    return slot->c_str();
}
