// "m.dat" through the waveform viewer: the file is read, checked and drawn
// (a full view, one page and the zoom), or refused with a message; the
// viewer always comes back. The times file beside it is a run's.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/check.h"
#include "fuzz/headless_screen.h"
#include "fuzz/scratch.h"
#include "viewer/grf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::HeadlessScreen screen;
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("m.dat", data, size);
    std::ofstream("zzt.dat") << "0.000000 0.885000 0.939800\n0.019800 0.885000 0.939800\n"
                                "0.000000 0.885000 0.939800\n0.000800\n";
    // Enter answers a refusal's box or shows the whole record again; the
    // page key, zoom and Esc follow.
    FUZZ_CHECK(screen.scope->load_script_text("key Enter\nkey .\nkey Up\nkey Down\nkey Esc\n"), "script");
    drawgrf();
    FUZZ_CHECK(grf::fp == nullptr, "m.dat left open");
    FUZZ_CHECK(std::isfinite(grf::tmax) && grf::tmax >= 0, std::to_string(grf::tmax));
    return 0;
}
