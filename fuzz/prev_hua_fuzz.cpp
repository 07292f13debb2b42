// "prev_hua", the slip test's remembered values (read_frqpara): any bytes
// give a record of finite numbers, all zero when the file is short, and the
// record saved from it reads back the same.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/scratch.h"
#include "sliptest/frqpara.h"

namespace {

bool finite(const frqpara& p)
{
    return std::isfinite(p.uua) && std::isfinite(p.datfrq) && std::isfinite(p.iia) && std::isfinite(p.doutime) &&
           std::isfinite(p.startfrq);
}

bool same(const frqpara& a, const frqpara& b)
{
    return a.uua == b.uua && a.direc == b.direc && a.datfrq == b.datfrq && a.iia == b.iia &&
           a.doutime == b.doutime && a.startfrq == b.startfrq;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("prev_hua", data, size);
    const frqpara p = slip::read_frqpara("prev_hua");
    FUZZ_CHECK(finite(p), "a value that is not a number");
    if (size < slip::kFrqparaBytes)
        FUZZ_CHECK(same(p, frqpara{}), "a short file gives values " + std::to_string(p.uua));
    // What is saved is the record's bytes (written whole by write_frqpara).
    const slip::frqpara_bytes saved = slip::encode_frqpara(p);
    FUZZ_CHECK(same(slip::decode_frqpara(saved.data(), saved.size()), p), "the saved record reads back otherwise");
    return 0;
}
