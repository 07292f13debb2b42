// faultline-run's command line (parse_run_request). Input: the arguments,
// one per line.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "synthesis/calc.h"
#include "tools/faultline_run/run_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first entry stands for the program name, as in a real command line, so the parser sees
    // the fuzzed arguments from index 1 on.
    std::vector<std::string> args{"faultline-run"};
    // Each newline-separated piece becomes one argument. Because the loop runs while at <= size, a
    // trailing newline adds a final empty argument: "a\nb\n" gives "a", "b", "". Empty input gives
    // one empty argument.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t nl = text.find('\n', at);
        args.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    // These pointers point into the strings in args, so args must stay alive until the parse is
    // done.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    faultline_run::RunRequest req;
    // A non-empty returned string means the request was refused, and a refused request has nothing
    // left to check.
    const std::string why = faultline_run::parse_run_request(static_cast<int>(argv.size()), argv.data(), req);
    if (!why.empty())
        return 0;
    // Accepted: a block the calculation takes, the keys the forms always fill.
    FUZZ_CHECK(req.mode >= 0 && req.mode <= 2, std::to_string(req.mode));
    FUZZ_CHECK(std::isfinite(req.prefault) && req.prefault >= 0 && req.prefault <= 3600, std::to_string(req.prefault));
    FUZZ_CHECK(req.values.count("fsort") && req.values.count("fphas"), text);
    for (const auto& [key, v] : req.values)
        FUZZ_CHECK(std::isfinite(v) && std::abs(v) <= synthesis::kBlockLimit, key);
    // Each of these keys must hold a whole number, which the comparison with its truncated value
    // tests.
    for (const char* key : {"fsort", "fphas", "bityj", "bzh", "detyp", "bzz"})
        FUZZ_CHECK(req.get(key) == std::trunc(req.get(key)), key);
    return 0;
}
