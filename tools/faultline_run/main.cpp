// faultline-run [--advsim] KEY=VALUE...
//
// Runs one whole-group test against the configured test set (FAULTLINE_LPT,
// the simulated one by default) without the screens: linput, lbegin, the
// pre-fault output for `prefault` seconds, lsent. Prints the four lines of
// "zzt.dat" on standard output; for mode xr and zf writes "m.dat" and
// "zzt.dat" in the current directory as the forms would.
//
// Exit status: 0 the run completed and its files were written; 2 a value
// the forms would refuse, a refused test or a configuration error (nothing
// was output); 3 no test set on the parallel port; 4 the working directory
// cannot take the waveform files (found before the test runs); 5 the run
// completed (its times are printed) but its waveform files or its capture
// could not be written; previous waveform files are left in place; 6 the run
// completed but its output was disturbed (real-time clock only: ticks caught
// up after a stall, or more than one in a thousand late; the times are still
// counted on the clock's base); 7 the output stalled beyond the clock's bound
// of one second and the run was stopped as failed (the times printed are not
// valid). Each comes with one line on standard error; of 5, 6 and 7 the
// status is the worst, 7 before 5 before 6.
#include <cstdio>
#include <string>
#include <vector>

#include "link/run_integrity.h"
#include "link/run_state.h"
#include "link/wire.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"
#include "platform/whole_file.h"
#include "sim/attach.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"
#include "tools/faultline_run/run_request.h"

namespace {

using faultline_run::RunRequest;

enum Status { kOk = 0, kRefused = 2, kNoTestSet = 3, kNotWritable = 4, kFilesFailed = 5, kDisturbed = 6, kStalled = 7 };

// How the output of the run kept time: nothing on a smooth run, else one
// line on stderr and the status that says so.
int integrity_status()
{
    const lpt::RunIntegrity r = lpt::last_run_integrity();
    if (!r.disturbed())
        return kOk;
    const double worst_ms = static_cast<double>(r.worst_late_ns) / 1e6;
    if (r.stopped_by_stall) {
        std::fprintf(stderr, "faultline-run: run stopped: the output stalled for %.1f ms, beyond the clock's bound; "
                             "the times are not valid\n", worst_ms);
        return kStalled;
    }
    std::fprintf(stderr, "faultline-run: disturbed run: %llu of %llu ticks late, %llu caught up after a stall, "
                         "worst %.1f ms late; the times are kept on the clock's base\n",
                 static_cast<unsigned long long>(r.late_ticks), static_cast<unsigned long long>(r.ticks),
                 static_cast<unsigned long long>(r.caught_up_ticks), worst_ms);
    return kDisturbed;
}

template <class C>
int run(const RunRequest& req)
{
    auto get = [&](const char* key) { return req.get(key); };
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
    seq::mode1 = static_cast<std::uint8_t>(req.mode);

    std::vector<std::uint8_t> record(seq::kRecordBytes, 0);
    seq::tdta = record.data();
    seq::pdta = record.data();
    const int r = C::linput();
    if (r != synthesis::LINPUT_OK) {
        const std::string text = platform::gb2312_to_utf8(C::refusal_message());
        std::fprintf(stderr, "faultline-run: test refused: %s\n", text.c_str());
        return kRefused;
    }
    C::lbegin();
    delay(static_cast<unsigned>(req.prefault * 1000.0 + 0.5));
    const int result = C::lsent();
    seq::tdta = nullptr;
    seq::pdta = nullptr;
    for (int ph = 0; ph < 3; ++ph)
        std::printf("%f %f %f\n", C::tt[ph], C::tt[ph + 3], C::tt[ph + 6]);
    std::printf("%f\n", 0.0008);
    std::fflush(stdout);
    const int timing = integrity_status();
    if (result != synthesis::RUN_OK) {
        std::fprintf(stderr, "faultline-run: the waveform files were not written: %s\n", C::files_error.c_str());
        return timing == kStalled ? kStalled : kFilesFailed;
    }
    // The capture (FAULTLINE_CAPTURE) ended with the run's stop sequence.
    if (const sim::TestSet* ts = sim::test_set(); ts && !ts->capture_error().empty()) {
        std::fprintf(stderr, "faultline-run: the capture was not written: %s\n", ts->capture_error().c_str());
        return timing == kStalled ? kStalled : kFilesFailed;
    }
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    RunRequest req;
    if (const std::string why = faultline_run::parse_run_request(argc, argv, req); !why.empty()) {
        std::fprintf(stderr, "faultline-run: %s\n%s", why.c_str(), faultline_run::kUsage);
        return kRefused;
    }
    // The manual forms write their waveform files here: a directory that
    // cannot take them is found now, not after the test.
    std::string error;
    if (req.mode != 2 && !platform::directory_writable(".", &error)) {
        std::fprintf(stderr, "faultline-run: the waveform files cannot be written: %s\n", error.c_str());
        return kNotWritable;
    }

    platform::Config cfg;
    if (!platform::read_config(cfg))
        return kRefused;
    // No screen: the test set is the only device that matters.
    cfg.display = platform::Config::Display::Headless;
    if (!platform::boot(cfg))
        return kRefused;
    graphics::select_backend(graphics::Backend::Headless);
    if (!sim::attach_devices(cfg))
        return kRefused;
    int status = kNoTestSet;
    if (lpt::probe())
        status = req.advsim ? run<adv::calc>(req) : run<wt::calc>(req);
    else
        std::fprintf(stderr, "faultline-run: no test set on the parallel port (FAULTLINE_LPT)\n");
    std::fflush(stdout);
    sim::detach_devices();
    platform::shutdown();
    return status;
}
