// "test.dbf" as the automatic test finds it: a table it takes keeps its
// header through a whole test's rows, and each row and the end mark land at
// the header length + 30·n; a table it refuses is left untouched.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/scratch.h"
#include "wholetest/result_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("test.dbf", data, size);
    const std::vector<std::uint8_t> before(data, data + size);
    dbf::result_table table;
    std::string why;
    if (!table.load("test.dbf", &why)) {
        FUZZ_CHECK(dbf::header_length(before) < 0 && !why.empty(), "a table of this layout refused: " + why);
        return 0;
    }
    const int header = dbf::header_length(before);
    FUZZ_CHECK(header >= 33, "a table taken without a header of its own");
    dbf::record rec;
    rec.fill('r');
    for (int n = 0; n < dbf::kTemplateRecords; ++n) table.put(n, rec);
    table.mark_end(dbf::kTemplateRecords);
    const std::vector<std::uint8_t>& b = table.bytes();
    const std::size_t end = static_cast<std::size_t>(header) + 30 * dbf::kTemplateRecords;
    FUZZ_CHECK(b.size() >= end + 1 && b[end] == dbf::kEndOfFile, "end mark not behind the last row");
    FUZZ_CHECK(std::equal(before.begin(), before.begin() + header, b.begin()), "the header changed");
    FUZZ_CHECK(b[static_cast<std::size_t>(header)] == 'r' && b[end - 1] == 'r', "rows not at their offsets");
    return 0;
}
