// A remembered-values file ("prev_xr.dat", "prev_zf.dat", "adv_xr.dat",
// "adv_zf.dat") loaded into its form: the first byte picks the form, the
// rest is the file. Whatever it holds, the form shows values its fields
// can hold and lists that show one of their items.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "advsim/advzhz.h"
#include "fuzz/check.h"
#include "fuzz/headless_screen.h"
#include "fuzz/scratch.h"
#include "wholetest/zhz_form.h"

namespace {

std::unique_ptr<manual_form> form(int which) {
    switch (which & 3) {
    case 0: return std::make_unique<zhzappxr>();
    case 1: return std::make_unique<zhzappzf>();
    case 2: return std::make_unique<advappxr>();
    default: return std::make_unique<advappzf>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::HeadlessScreen screen;
    if (size == 0) return 0;
    const fuzz::InScratchDir here;
    fuzz::write_scratch_file("prev.dat", data + 1, size - 1);
    std::ofstream("kr_mode.in") << "kr_in=1\n";
    const std::unique_ptr<manual_form> f = form(data[0]);
    const int read = f->readprev("prev.dat");
    FUZZ_CHECK(read == 1 || read == -1, std::to_string(read));
    f->Init();
    f->Show();
    for (int n = 0; n < f->objnums; ++n) {
        Tuxobj* c = f->inters[n];
        if (c->id == UX_DBL) {
            auto* d = static_cast<uxdbl*>(c);
            const double v = d->GetData();
            FUZZ_CHECK(v >= d->v_min && v <= d->v_max, std::to_string(n) + ": " + d->value);
        } else if (c->id == UX_HOTTXT) {
            auto* l = static_cast<uxhottxt*>(c);
            FUZZ_CHECK(l->value >= 0 && l->value < l->items, std::to_string(n) + ": " + std::to_string(l->value));
        }
    }
    return 0;
}
