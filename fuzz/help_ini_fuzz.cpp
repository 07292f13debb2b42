// The help-file table "help.ini" as the screens look their help file up in
// it (ux_help_lookup). Input: the screen's name, a NUL, then the table.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "toolkit/objects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::string name = in.text_until('\0');
    const std::string table = in.rest();
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("help.ini", reinterpret_cast<const std::uint8_t*>(table.data()), table.size());
    char* found = ux_help_lookup(name.c_str());
    if (found != nullptr) {
        const std::string file = found;
        delete[] found;
        // (A prefix of) one word of the table, cut at 79 bytes or a NUL.
        FUZZ_CHECK(file.size() < 80, file);
        for (unsigned char c : file)
            FUZZ_CHECK(!std::isspace(c), file);
        FUZZ_CHECK(table.find(file) != std::string::npos, file);
    }
    return 0;
}
