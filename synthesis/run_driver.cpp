// The run of one test: linput's last steps, lbegin (pre-fault output),
// lsent (fault, trip, breaker opening, reclose, second fault, end), the
// result block and the waveform files.
//
// The foreground computes nothing while the output runs: it polls the flags
// the sequencer sets and changes the table set only by single stores, at a
// cycle start (after k has come round to 0, or by setting k = 0 itself).
//
// A stall of the output beyond the clock's bound ends the run wherever it
// waits, as Esc would; the run is then marked failed (link/run_integrity.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "link/link_state.h"
#include "link/output_interrupt.h"
#include "link/run_integrity.h"
#include "link/wire.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/whole_file.h"
#include "synthesis/calc.h"

namespace synthesis {

namespace {

using namespace seq;

// The run has come to its end, or the output failed.
bool run_over() { return bitend == 1 || lpt::output_failed(); }

// Polls until `cond` holds. Returns false when the run is to end instead:
// run_over(), or Esc when `esc` is true.
template <class Cond>
bool wait_for(Cond cond, bool esc)
{
    for (;;) {
        if (cond())
            return true;
        if (run_over())
            return false;
        if (esc && platform::esc_key_taken())
            return false;
        idle();
    }
}

// Waits for k = 0 and makes `stores` before the next tick, the cycle start,
// where the sequencer takes up the table set they choose. k is looked at
// with the routine held off and the fault's set is chosen in the same
// stores as the count starts, so a foreground that the real-time clock's
// host holds up can only start a stage a cycle later, never let the
// sequencer play it while the count is not yet running.
template <class Stores>
void at_cycle_start(Stores stores)
{
    for (;;) {
        disable();
        if (k == 0 || lpt::output_failed())
            break;
        enable();
        idle();
    }
    stores();
    enable();
}

// Step 1: the fault's set X plays from the next cycle start, and the run is
// counted from there. `record` starts the record on that tick; without it
// the record starts one tick later (the conversion fault).
void start_fault(bool record)
{
    at_cycle_start([record] {
        bitadd = 1;
        bitbeg = 0;
        biten = 0;
        l = 0;
        j = 0;
        if (record)
            lbg = 1;
        begin = 1;
    });
}

void wait_run_end()
{
    while (!run_over())
        idle();
}

bool any_trip() { return tripa == 1 || tripb == 1 || tripc == 1; }

} // namespace

template <class M>
int calc<M>::linput()
{
    const int r = linput_tables();
    if (r != LINPUT_OK)
        return r;
    // The manual forms write their waveform files after the run: a working
    // directory that cannot take them is found now, before any output.
    if ((mode1 == 0 || mode1 == 1) && !platform::directory_writable(".")) {
        refuse(LINPUT_DIRECTORY, 0);
        return refusal;
    }
    tport_text();
    reset_run_state();
    allt = (mode1 == 0 || mode1 == 1) ? Real(10.0) : Real(5.0);
    sampt = static_cast<u16>(static_cast<long>(allt * Real(50) * Real(50)));
    return LINPUT_OK;
}

template <class M>
void calc<M>::lbegin()
{
    tport();
    AT_Reset();
    SendTHL(477);
    seq::tables = &tables;
    play_healthy();
    bitadd = 0;
    bitbeg = 1;
    AT_Reset();
    AT_Reset();
    delay(500);
    // Records that a short run never reaches read as the zero code, not as
    // whatever the buffer held.
    if (tdta != nullptr) {
        for (unsigned n = 0; n < kRecordBytes; n += 2) {
            tdta[n] = 0x80;
            tdta[n + 1] = 0x00;
        }
        pdta = tdta;
    }
    if constexpr (M::load)
        adv::in_f(1);
    else
        wt::in_f(1);
    _swon = 1;
    swon_time = 0;
    enable();
    sigbak_old = static_cast<u8>(inportb(port3) | 0x47);
}

// Step R: the breakers close again at the next cycle start, and `then`
// chooses the set that plays from there.
template <class M>
template <class Then>
void calc<M>::reclose(Then then)
{
    clear_trips();
    at_cycle_start([&] {
        ta1 = 0;
        tb1 = 0;
        tc1 = 0;
        l = 0;
        biten = 0;
        then();
    });
}

template <class M>
void calc<M>::run_normal()
{
    start_fault(true);
    if (!wait_for(any_trip, true))
        return;
    // advsim does not look at the keyboard between the trip and the reclose.
    if (!wait_for([] { return sigclo == 1; }, !M::load))
        return;
    if (!wait_for([] { return biclos == 1; }, true))
        return;
    reclose([] {
        if (bityj == 0) {
            bitadd = 0;
            bitbeg = 0;
        } else if (bityj == 1) {
            bitadd = 1;
            bitbeg = 0;
        }
    });
    wait_run_end();
}

template <class M>
void calc<M>::run_conversion()
{
    auto no_key = false;
    auto closed = [] { return biclos == 1; };
    // Reclose, then the given set again for a permanent fault; then the end.
    auto after_reclose = [&](u8 set) {
        if (bityj != 0) {
            reclose([set] {
                bitadd = set;
                bitbeg = 0;
            });
        }
        wait_run_end();
    };

    start_fault(false);

    // 2. A trip or the conversion instant, whichever comes first.
    if (!wait_for([] { return any_trip() || ibzh == 1; }, no_key))
        return;
    bool converted_first = !any_trip();
    if (!converted_first) {
        // 3. Reclose or the conversion instant.
        if (!wait_for([] { return biclos == 1 || ibzh == 1; }, no_key))
            return;
        if (biclos == 1) {
            // 4. Reclosed before the conversion.
            after_reclose(1);
            return;
        }
        // 5. The conversion instant after a breaker opening request.
        if (!wait_for([] { return adflg != 0; }, no_key))
            return;
        switch (adflg.get()) {
        case 1: {
            const bool first_phase_open = (fphas == 1 && ta1 == 1) || (fphas == 2 && tb1 == 1) ||
                                          (fphas == 3 && tc1 == 1);
            if (first_phase_open) {
                // The fault that remains once the first phase has opened.
                l = 0;
                biten = 0;
                ta1 = 0;
                tb1 = 0;
                tc1 = 0;
                bitbeg = 0;
                k = 0;
                bitadd = 3;
            } else {
                k = 0;
                bitadd = 0;
            }
            if (!wait_for(closed, no_key))
                return;
            // A reclose after a single-phase opening counts as onto a
            // permanent fault.
            if (adflg == 1)
                bityj = 1;
            after_reclose(2);
            return;
        }
        case 2:
            k = 0;
            bitadd = 0;
            if (!wait_for(closed, no_key))
                return;
            after_reclose(2);
            return;
        case 3:
            if (!wait_for(closed, no_key))
                return;
            after_reclose(1);
            return;
        default:
            converted_first = true;
            break;
        }
    }

    // 7. The conversion instant before any breaker opening request: the
    // converted fault starts on the next tick, at the start of its table.
    k = 0;
    l = 0;
    biten = 0;
    bitadd = 2;
    bitbeg = 0;
    if (!wait_for(any_trip, no_key))
        return;
    if (!wait_for([] { return adflg != 0; }, no_key))
        return;
    for (;;) {
        const u8 opened = adflg;
        if (opened == 1) {
            if (biclos == 1) {
                bityj = 1;
                reclose([] {
                    bitadd = 2;
                    bitbeg = 0;
                });
                wait_run_end();
                return;
            }
        } else if (opened == 2 || opened == 3) {
            if (biclos == 1) {
                after_reclose(2);
                return;
            }
        } else {
            return;
        }
        if (run_over())
            return;
        idle();
    }
}

template <class M>
void calc<M>::times_from_stamps()
{
    ftma1 = Real(tima1.get());
    ftmb1 = Real(timb1.get());
    ftmc1 = Real(timc1.get());
    ftmclo = Real(timclo.get());
    ftma2 = Real(tima2.get());
    ftmb2 = Real(timb2.get());
    ftmc2 = Real(timc2.get());
    // Ticks to seconds, less the output contact's 5 ms.
    auto secs = [](Real stamp) {
        const double t = stamp / Real(2500);
        return t != 0 ? t - 0.005 : t;
    };
    tt[0] = secs(ftma1);
    tt[1] = secs(ftmb1);
    tt[2] = secs(ftmc1);
    tt[6] = secs(ftma2);
    tt[7] = secs(ftmb2);
    tt[8] = secs(ftmc2);
    tt[3] = tt[4] = tt[5] = ftmclo / Real(2500);
    if (tt[4] != 0)
        tt[3] = tt[4] = tt[5] = tt[4] - 0.005;
}

template <class M>
int calc<M>::finish_run()
{
    _swon = 0;
    if constexpr (M::load)
        adv::edac();
    else
        loc_edac();
    times_from_stamps();
    if (mode1 == 0 || mode1 == 1)
        return fdraw();
    return RUN_OK;
}

template <class M>
int calc<M>::lsent()
{
    if (bzh != 1)
        run_normal();
    else
        run_conversion();
    return finish_run();
}

namespace {

// The two files of a run, each through its own temporary file. Either one
// that cannot be created ends the program as a missing directory always has.
struct waveform_files {
    platform::WholeFile m{"m.dat"};
    platform::WholeFile z{"zzt.dat"};

    waveform_files()
    {
        if (!m || !z) {
            m.discard();
            z.discard();
            std::printf("cannot open file in reading .DAT\n");
            std::fflush(stdout);
            platform::fatal_exit(1);
        }
    }
};

// Six DA words (high byte first) as one line of "m.dat". Every channel
// uses the voltage factor, currents included.
void write_line(std::FILE* f, const std::uint8_t* bytes[6])
{
    double v[6];
    for (int c = 0; c < 6; ++c) {
        const int code = bytes[c][0] * 256 + bytes[c][1];
        v[c] = (code - 32768) * 100.0 * 1.414 / 32768;
    }
    std::fprintf(f, "%0e %0e %0e %0e %0e %0e\n", v[0], v[1], v[2], v[3], v[4], v[5]);
}

} // namespace

template <class M>
int calc<M>::fdraw()
{
    waveform_files files;
    std::FILE* f = files.m.get();
    pdta = tdta;
    // Two cycles of the pre-fault table at every other sample.
    for (int pass = 0; pass < 2; ++pass) {
        for (int pos = 0; pos <= 96; pos += 4) {
            const std::uint8_t* b[6];
            for (int c = 0; c < 6; ++c)
                b[c] = &dahp[c][pos];
            write_line(f, b);
        }
    }
    static const std::uint8_t zero_code[2] = {0x80, 0x00};
    const std::uint8_t* rec = tdta;
    for (int r = 0; r < 1250; ++r) {
        const std::uint8_t* b[6];
        for (int c = 0; c < 6; ++c)
            b[c] = rec != nullptr ? rec + 2 * c : zero_code;
        write_line(f, b);
        if (rec != nullptr)
            rec += 12;
    }
    if (tdta != nullptr)
        pdta = tdta + 1250 * 12;

    f = files.z.get();
    for (int ph = 0; ph < 3; ++ph)
        std::fprintf(f, "%f %f %f\n", tt[ph], tt[ph + 3], tt[ph + 6]);
    std::fprintf(f, "%f\n", 0.0008);

    // Both files complete on disk before either replaces the previous run's;
    // then the old times go first, so that the times never describe another
    // run's waveforms.
    auto failed = [](const std::string& cause) {
        files_error = cause;
        return RUN_FILES_FAILED;
    };
    if (!files.m.finish())
        return failed(files.m.error());
    if (!files.z.finish())
        return failed(files.z.error());
    if (std::remove("zzt.dat") != 0 && errno != ENOENT)
        return failed(std::string("zzt.dat: ") + std::strerror(errno));
    if (!files.m.commit())
        return failed(files.m.error());
    if (!files.z.commit())
        return failed(files.z.error());
    files_error.clear();
    return RUN_OK;
}

template struct calc<wholetest_model>;
template struct calc<advsim_model>;

} // namespace synthesis
