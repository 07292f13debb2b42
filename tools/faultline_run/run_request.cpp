/*
 * Parses faultline-run's arguments in two passes. The first splits each argument into key and
 * text, refusing duplicates, unknown keys and a bad mode, and holds the texts. The second runs
 * after the whole line has been read, because each key's range depends on the mode. It checks
 * every held text against its Rule in kRules: advsim-only, a number, finite, an integer where
 * required, and within the range for the mode. Finally it requires the keys the chosen fault
 * needs. The first failure returns a one-line message; an empty string means every argument
 * passed.
 */
#include "tools/faultline_run/run_request.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "synthesis/calc.h"

namespace faultline_run {

const char* const kUsage =
    "usage: faultline-run [--advsim] mode=xr|zf|auto fsort=N fphas=N ii1=A x1=.. r1=.. gu0=.. "
    "bityj=N x0=.. r0=.. bzh=N detim=ms detyp=N bzz=N ii0=A [il=A gl=deg] [prefault=s]\n"
    "exit status: 0 done; 2 refused or bad value, or configuration error; 3 no test set; 4 directory cannot take\n"
    "the waveform files; 5 waveform files or capture not written; 6 output disturbed (late or caught-up ticks, times kept);\n"
    "7 output stalled beyond 1 s, run stopped, times not valid\n";

namespace {

struct Range {
    double lo, hi;
};

// One key: its kind and the range of the form's field in each mode (XR, ZΦ,
// automatic). The automatic test computes R from the relay's reach and the
// impedance angle, so R there is bounded only by what the calculation takes.
struct Rule {
    const char* key;
    bool integer;
    Range by_mode[3];
    // When true, the key is refused unless --advsim is also given.
    bool advsim_only;
};

constexpr Range kComputed{-synthesis::kBlockLimit, synthesis::kBlockLimit};
constexpr Range kImpedance{-120, 120};

// clang-format off
constexpr Rule kRules[] = {
    //  key        integer  XR                ZΦ                                    automatic
    {"fsort",    true,  {{1, 4},         {1, 4},                               {1, 4}},         false},
    {"fphas",    true,  {{1, 3},         {1, 3},                               {1, 3}},         false},
    {"ii1",      false, {{0, 30},        {0, 30},                              {-30, 30}},      false},
    {"x1",       false, {kImpedance,     kImpedance,                           kImpedance},     false},
    {"r1",       false, {kImpedance,     kImpedance,                           kComputed},      false},
    {"gu0",      false, {{-360, 360},    {-360, 360},                          {-360, 360}},    false},
    {"bityj",    true,  {{0, 1},         {0, 1},                               {0, 1}},         false},
    {"x0",       false, {kImpedance,     {0, 10},                              kImpedance},     false},
    {"r0",       false, {kImpedance,     {0, synthesis::kBreakerTimeMax},      kImpedance},     false},
    {"bzh",      true,  {{0, 1},         {0, 1},                               {0, 1}},         false},
    {"detim",    false, {{0, synthesis::kConversionTimeMax}, {0, synthesis::kConversionTimeMax},
                         {0, synthesis::kConversionTimeMax}},                                   false},
    {"detyp",    true,  {{1, 4},         {1, 4},                               {1, 4}},         false},
    {"bzz",      true,  {{1, 2},         {1, 2},                               {1, 2}},         false},
    {"ii0",      false, {{-30, 30},      {-30, 30},                            {-30, 30}},      false},
    {"il",       false, {{0, 30},        {0, 30},                              {0, 30}},        true},
    {"gl",       false, {{-180, 180},    {-180, 180},                          {-180, 180}},    true},
    {"prefault", false, {{0, 3600},      {0, 3600},                            {0, 3600}},      false},
};
// clang-format on

const Rule* rule_of(const std::string& key)
{
    // Returns nullptr for an unknown key. The first pass relies on this to stop unknown keys from
    // ever reaching the second pass.
    for (const Rule& r : kRules)
        if (key == r.key)
            return &r;
    return nullptr;
}

std::string refuse(const std::string& key, const std::string& text, const char* why)
{
    // For example, "fsort=7: outside 1..4".
    return key + "=" + text + ": " + why;
}

std::string format_range(const Range& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "outside %g..%g", r.lo, r.hi);
    return buf;
}

// A whole-string number: no trailing text, no overflow.
bool parse_number(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE left by an earlier call is not read as this call's
    // overflow.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // "12abc" fails because end stops at 'a', and "1e999" fails with ERANGE. strtod accepts "inf"
    // and "nan", so the caller checks isfinite next.
    return errno != ERANGE && end && *end == '\0';
}

} // namespace

std::string parse_run_request(int argc, const char* const* argv, RunRequest& out)
{
    // Resets out, so a reused request keeps no earlier values and prefault goes back to 1.0.
    out = RunRequest{};
    // seen also records --advsim and mode, so "mode=xr mode=zf" is refused as given twice.
    std::set<std::string> seen;
    std::map<std::string, std::string> texts;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        std::string key = arg, text;
        // --advsim is the only argument taken without '='; its key is the whole argument.
        if (arg != "--advsim") {
            const auto eq = arg.find('=');
            if (eq == std::string::npos)
                return "not KEY=VALUE: " + arg;
            key = arg.substr(0, eq);
            text = arg.substr(eq + 1);
        }
        if (!seen.insert(key).second)
            return key + ": given twice";
        if (key == "--advsim") {
            out.advsim = true;
        } else if (key == "mode") {
            if (text == "xr") out.mode = 0;
            else if (text == "zf") out.mode = 1;
            else if (text == "auto") out.mode = 2;
            else return refuse(key, text, "must be xr, zf or auto");
        } else if (rule_of(key) == nullptr) {
            return "unknown key: " + key;
        } else {
            // texts is ordered by key, so the second pass checks keys alphabetically and reports
            // the first bad one in that order, not in command-line order.
            texts[key] = text;
        }
    }
    // Checked only after the loop, so the order of --advsim and mode on the line does not matter.
    if (out.advsim && out.mode == 2)
        return "mode=auto: advsim has no automatic test";

    for (const auto& [key, text] : texts) {
        // Never null here: only keys that rule_of found were stored in texts.
        const Rule& r = *rule_of(key);
        if (r.advsim_only && !out.advsim)
            return key + ": needs --advsim";
        double v = 0;
        if (!parse_number(text, v))
            return refuse(key, text, "not a number");
        if (!std::isfinite(v))
            return refuse(key, text, "not a finite number");
        // fsort=2.5 is refused, while fsort=2.0 is accepted as 2.
        if (r.integer && v != std::trunc(v))
            return refuse(key, text, "not an integer");
        // Without a mode= argument, mode stays 0, so the XR ranges apply.
        const Range& range = r.by_mode[out.mode];
        if (v < range.lo || v > range.hi)
            return refuse(key, text, format_range(range).c_str());
        // The range allows 1..4, but only 1 and 4 get past this check.
        if (key == "detyp" && v != 1 && v != 4)
            return refuse(key, text, "must be 1 (two-phase-to-ground) or 4 (three-phase)");
        // prefault is kept apart from values because it is not a member of the parameter block.
        if (key == "prefault")
            out.prefault = v;
        else
            out.values[key] = v;
    }

    // What the forms always fill; the conversion's target only when the
    // K1 fault converts.
    for (const char* key : {"fsort", "fphas"})
        if (!out.values.count(key))
            return std::string("missing key: ") + key;
    // get returns 0 for a key that was not given, so a missing bzh means no conversion.
    const bool conversion = out.get("fsort") == 3 && out.get("bzh") == 1;
    if (conversion) {
        if (!out.values.count("detyp"))
            return "missing key: detyp (the K1 fault converts: bzh=1)";
        // bzz is required only when the conversion is two-phase (detyp 1).
        if (out.get("detyp") == 1 && !out.values.count("bzz"))
            return "missing key: bzz (the two-phase pair of the conversion)";
    }
    return {};
}

} // namespace faultline_run
