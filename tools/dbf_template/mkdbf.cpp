// mkdbf FILE — writes the template table of the automatic zone test: a
// dBASE III table with the fields ZONE C8, PHASE C4, POINT C5, TIME C6,
// RESULT C6 and 27 blank records, dated today.
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/whole_file.h"
#include "wholetest/result_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdbf FILE\n");
        return 2;
    }
    dosdate_t d{};
    getdate_dos(&d);
    const std::vector<std::uint8_t> table = dbf::template_table(static_cast<int>(d.year), d.month, d.day);
    std::string error;
    if (!platform::write_whole_file(argv[1], table.data(), table.size(), &error)) {
        std::fprintf(stderr, "mkdbf: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
