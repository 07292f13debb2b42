// The command line of faultline-run: which program's calculation, which
// form, the pre-fault time and the values of the test parameter block.
//
// Every value is checked as the forms would hold it before anything runs:
// a number, finite, an integer where the block holds an integer, within the
// range of the form's field for the chosen mode, and given once. A value the
// forms could not produce is refused with a line naming its key.
#pragma once
#include <map>
#include <string>

namespace faultline_run {

struct RunRequest {
    bool advsim = false;    // advsim's calculation (load current and angle)
    int mode = 0;           // 0 XR form, 1 ZΦ form, 2 automatic test
    double prefault = 1.0;  // seconds of pre-fault output before the fault
    // Block members by name; a member not given is 0.
    std::map<std::string, double> values;

    double get(const char* key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? 0.0 : it->second;
    }
};

// Reads argv[1..argc-1] into `out`. Returns an empty string when every
// argument is valid, else one line saying which key is wrong and why.
std::string parse_run_request(int argc, const char* const* argv, RunRequest& out);

// The usage lines printed after a refusal.
extern const char* const kUsage;

} // namespace faultline_run
