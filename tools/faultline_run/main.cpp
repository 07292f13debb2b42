// faultline-run [--advsim] KEY=VALUE...
//
// Runs one whole-group test against the configured test set (FAULTLINE_LPT,
// the simulated one by default) without the screens: linput, lbegin, the
// pre-fault output for `prefault` seconds, lsent. Prints the four lines of
// "zzt.dat" on standard output; for mode xr and zf writes "m.dat" and
// "zzt.dat" in the current directory as the forms would. A refused or
// malformed input ends with status 2 and a message on standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "link/run_state.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "sim/attach.h"
#include "synthesis/calc.h"

namespace {

int usage(const char* why)
{
    std::fprintf(stderr,
                 "faultline-run: %s\n"
                 "usage: faultline-run [--advsim] mode=xr|zf|auto fsort=N fphas=N ii1=A x1=.. r1=.. gu0=.. "
                 "bityj=N x0=.. r0=.. bzh=N detim=ms detyp=N bzz=N ii0=A [il=A gl=deg] [prefault=s]\n",
                 why);
    return 2;
}

bool parse_number(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0';
}

template <class C>
int run(const std::map<std::string, double>& v, int mode, double prefault)
{
    auto get = [&](const char* key) {
        auto it = v.find(key);
        return it == v.end() ? 0.0 : it->second;
    };
    typename C::test_para p{};
    p.fsort = static_cast<std::int16_t>(get("fsort"));
    p.fphas = static_cast<std::int16_t>(get("fphas"));
    p.ii1 = get("ii1");
    p.x1 = get("x1");
    p.r1 = get("r1");
    p.gu0 = get("gu0");
    p.bityj = static_cast<std::int16_t>(get("bityj"));
    p.x0 = get("x0");
    p.r0 = get("r0");
    p.bzh = static_cast<std::int16_t>(get("bzh"));
    p.detim = get("detim");
    p.detyp = static_cast<std::int16_t>(get("detyp"));
    p.bzz = static_cast<std::int16_t>(get("bzz"));
    p.ii0 = get("ii0");
    if constexpr (requires { p.il; }) {
        p.il = get("il");
        p.gl = get("gl");
    }
    C::s1_para = p;
    seq::mode1 = static_cast<std::uint8_t>(mode);

    std::vector<std::uint8_t> record(seq::kRecordBytes, 0);
    seq::tdta = record.data();
    seq::pdta = record.data();
    const int r = C::linput();
    if (r != synthesis::LINPUT_OK) {
        const std::string text = platform::gb2312_to_utf8(synthesis::refusal_text(r, C::refusal_value));
        std::fprintf(stderr, "faultline-run: test refused: %s\n", text.c_str());
        return 2;
    }
    C::lbegin();
    delay(static_cast<unsigned>(prefault * 1000.0 + 0.5));
    C::lsent();
    seq::tdta = nullptr;
    seq::pdta = nullptr;
    for (int ph = 0; ph < 3; ++ph)
        std::printf("%f %f %f\n", C::tt[ph], C::tt[ph + 3], C::tt[ph + 6]);
    std::printf("%f\n", 0.0008);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool advsim = false;
    int mode = 0;
    double prefault = 1.0;
    std::map<std::string, double> values;
    static const char* const kKeys[] = {"fsort", "fphas", "ii1", "x1",    "r1",    "gu0",  "bityj", "x0",
                                        "r0",    "bzh",   "detim", "detyp", "bzz", "ii0"};
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--advsim") {
            advsim = true;
            continue;
        }
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            return usage(("not KEY=VALUE: " + arg).c_str());
        const std::string key = arg.substr(0, eq), val = arg.substr(eq + 1);
        if (key == "mode") {
            if (val == "xr") mode = 0;
            else if (val == "zf") mode = 1;
            else if (val == "auto") mode = 2;
            else return usage(("mode must be xr, zf or auto: " + val).c_str());
            continue;
        }
        double number = 0;
        if (!parse_number(val, number))
            return usage(("not a number: " + arg).c_str());
        if (key == "prefault") {
            if (number < 0 || number > 3600)
                return usage("prefault must be 0 to 3600 seconds");
            prefault = number;
            continue;
        }
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (key == "il" || key == "gl") known = true;
        if (!known)
            return usage(("unknown key: " + key).c_str());
        values[key] = number;
    }
    if (!advsim && (values.count("il") || values.count("gl")))
        return usage("il and gl need --advsim");

    platform::Config cfg;
    if (!platform::read_config(cfg))
        return 2;
    // No screen: the test set is the only device that matters.
    cfg.display = platform::Config::Display::Headless;
    if (!platform::boot(cfg))
        return 2;
    graphics::select_backend(graphics::Backend::Headless);
    if (!sim::attach_devices(cfg))
        return 2;
    const int status = advsim ? run<adv::calc>(values, mode, prefault) : run<wt::calc>(values, mode, prefault);
    std::fflush(stdout);
    sim::detach_devices();
    platform::shutdown();
    return status;
}
