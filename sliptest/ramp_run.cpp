#include "sliptest/ramp_run.h"

#include <algorithm>
#include <string>

#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/run_integrity.h"
#include "link/wire.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/graphics/graphics.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "sliptest/ramp_math.h"
#include "sliptest/ramp_state.h"
#include "sliptest/ramp_tick.h"
#include "toolkit/libs.h"
#include "toolkit/mouse.h"
#include "toolkit/uxhz.h"

namespace slip {
namespace {

// The test ends as on Esc: the key, or a stall of the output beyond the
// clock's bound (the run's times are no longer true).
bool esc_or_failed() { return platform::esc_key_taken() || lpt::output_failed(); }

enum class cycle_wait { started, stopped, failed };

// Waits until the routine has ended a cycle and returns with the routine
// held off (interrupts disabled), so that the stores for the new cycle are
// made before its next tick however late the foreground looks. Returns
// without holding it off when the output has stopped instead (the overload
// guard) or has failed.
cycle_wait hold_at_cycle_start(std::uint32_t& seen)
{
    for (;;) {
        if (lpt::output_failed()) return cycle_wait::failed;
        if (!lpt::installed() || _swon != 1) return cycle_wait::stopped;
        disable();
        const std::uint32_t now = ramp_cycles;
        if (now != seen) {
            seen = now;
            return cycle_wait::started;
        }
        enable();
        idle();
    }
}

// The same cycle in both buffer sets, and the routine pointed at one of
// them from its first sample.
void load_cycle(float uua, float amps)
{
    std::uint8_t* const set0[6] = {_dua0, _dub0, _duc0, _dia0, _dib0, _dic0};
    std::uint8_t* const set1[6] = {_dua1, _dub1, _duc1, _dia1, _dib1, _dic1};
    for (int c = 0; c < 6; ++c) {
        const float full = c < 3 ? kVoltFullScale : kAmpFullScale;
        for (int k = 0; k < kTicksPerCycle; ++k) {
            const da_bytes b = slip_da_code(cycle_sample(c, k, uua, amps), full);
            for (std::uint8_t* buf : {set0[c], set1[c]}) {
                if (buf == nullptr) continue;
                buf[2 * k] = b.high;
                buf[2 * k + 1] = b.low;
            }
        }
    }
    const bool first = _bitbeg == 1;
    isr_shared<const std::uint8_t*>* const dap[6] = {&_dap0, &_dap1, &_dap2, &_dap3, &_dap4, &_dap5};
    for (int c = 0; c < 6; ++c) *dap[c] = first ? set0[c] : set1[c];
    _bitbeg = first ? 0 : 1;
}

// The panel of a test that ended without operation: the output stops,
// the text waits for a key.
void no_operation_panel()
{
    stop_output();
    {
        mouse_hidden hide;
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(300, 320, 580, 400);
    }
    gprintf(300, 360, "No Operating!Any Key to Return");
    bioskey(0);
}

// Every ending but a trip: the frequency display is erased, the ramp is
// back at rest and the output is off (stopped once: the stop sequence goes
// out only if the output still runs). A run whose output was disturbed
// says so in the frequency's place.
ramp_end end_test(float s, ramp_end how)
{
    disable();
    gprintf(300, 360, "%33s", "");
    vfrq = kStartHz;
    datt = s;
    _swon = 0;
    if (lpt::installed()) edac();
    else enable();
    show_disturbed_run();
    return how;
}

ramp_end not_operated(float s)
{
    vfrq = kStartHz;
    datt = s;
    no_operation_panel();
    return end_test(s, ramp_end::no_operation);
}

} // namespace

ramp_cycle move_frequency(ramp_drive& d)
{
    const ramp_cycle c = next_cycle(datt, d.s, d.carry);
    vfrq = c.vfrq;
    tswon = c.tswon;
    if (c.divisor != d.loaded) {
        QSendTHL(c.divisor);
        d.loaded = c.divisor;
    }
    return c;
}

void show_frequency(float f)
{
    {
        mouse_hidden hide;
        bar3d(300, 350, 420, 380, 0, 0);
    }
    gprintf(320, 360, "%6.3f", f);
}

void show_disturbed_run()
{
    const std::string text = lpt::disturbed_run_text(lpt::last_run_integrity());
    if (text.empty()) return;
    // Under the result when it fits, else moved left to end inside the frame.
    const int width = 8 * static_cast<int>(text.size());
    mouse_hidden hide;
    puthz16(_hzk16, std::min(300, 620 - width), 383, 0, RED, text.c_str());
}

void stop_output()
{
    if (lpt::installed()) edac();
}

ramp_end run_ramp(const frqpara& p)
{
    // The test's own copies, the bounce count and the period step.
    iia = p.iia;
    pre_fault_tm = bounce_ticks(p.doutime);
    startfrq = p.startfrq;
    frqdirec = p.direc;
    time_end = 0.0f;
    ramp_drive d;
    d.s = period_step(p.datfrq, p.direc);
    const float s = d.s;
    datt = s;
    load_cycle(p.uua, p.iia);
    _ksendda = 0;
    _isendda = 0;
    _swon = 1;
    _swon_time = 0;
    _over = 0;

    // The routine's first tick comes as the output starts: the contacts'
    // rest state and the trip flag are set before it.
    tport();
    sigbak_old = inportb(_port3);
    trip_flg = 0;
    // The first cycle plays at rest, at the divisor the output starts with.
    d.loaded = static_cast<std::uint16_t>(read_freq_arg());
    vfrq = kStartHz;
    tswon = static_cast<float>(d.loaded / kPitHz);
    ramp_cycles = 0;
    std::uint32_t seen = 0;
    sw_on(&huacha_intf);
    if (esc_or_failed()) return end_test(s, ramp_end::aborted);

    for (;;) {
        const cycle_wait w = hold_at_cycle_start(seen);
        if (w == cycle_wait::failed) return end_test(s, ramp_end::aborted);
        // Stopped under the ramp (overload): nothing more can operate.
        if (w == cycle_wait::stopped) return not_operated(s);
        const ramp_cycle c = move_frequency(d);
        enable();
        if (esc_or_failed()) return end_test(s, ramp_end::aborted);
        show_frequency(c.vfrq);
        if (esc_or_failed()) return end_test(s, ramp_end::aborted);
        if (trip_flg != 0) return ramp_end::trip;
        if (c.vfrq <= kLowLimitHz || c.vfrq >= kHighLimitHz) return not_operated(s);
    }
}

} // namespace slip
