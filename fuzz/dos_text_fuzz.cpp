// DOS text-mode streams (dos_fopen): what a read gives matches the DOS
// rules byte for byte, whatever stdio's buffer size, and text written in
// text mode reads back unchanged. Input: one byte for the buffer size (0 =
// stdio's own), then the file's bytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "platform/dos.h"

namespace {

// CR LF reads as LF, a lone CR stays, Ctrl-Z ends the text.
std::string dos_decoded(const std::string& raw)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size() && raw[i] != '\x1A'; ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        out += raw[i];
    }
    return out;
}

std::string dos_encoded(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::FILE* open_text(const char* name, const char* mode, std::size_t buffer)
{
    std::FILE* f = platform::dos_fopen(name, mode);
    FUZZ_CHECK(f != nullptr, std::string("cannot open ") + name);
    if (buffer > 0)
        std::setvbuf(f, nullptr, _IOFBF, buffer);
    return f;
}

std::string read_all(std::FILE* f)
{
    std::string out;
    char chunk[61];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, n);
    std::fclose(f);
    return out;
}

std::string raw_content(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    FUZZ_CHECK(f != nullptr, std::string("cannot open ") + name);
    return read_all(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::size_t buffer = in.byte();
    const std::string raw = in.rest();
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("in.txt", reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());

    const std::string text = read_all(open_text("in.txt", "r", buffer));
    FUZZ_CHECK(text == dos_decoded(raw), "read differs from the DOS rules");

    ::unlink("out.txt");  // a new file, not a truncated one (see write_scratch_file)
    std::FILE* out = open_text("out.txt", "w", buffer);
    FUZZ_CHECK(std::fwrite(text.data(), 1, text.size(), out) == text.size(), "short write");
    FUZZ_CHECK(std::fclose(out) == 0, "close failed");
    FUZZ_CHECK(raw_content("out.txt") == dos_encoded(text), "written bytes differ from the DOS rules");
    FUZZ_CHECK(read_all(open_text("out.txt", "r", buffer)) == text, "text does not read back as written");
    return 0;
}
