#include "sliptest/ramp_tick.h"

#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/wire.h"
#include "platform/ports.h"
#include "sliptest/ramp_math.h"
#include "sliptest/ramp_state.h"

namespace slip {
namespace {

// The ticks of the slip test add 0x20 to the switch byte for level inputs
// (its start, in sw_on, adds PORTGENE's 0x30).
constexpr link_profile kSlipTickLink{0x20, true};
// Contact inputs on the status register: trip A, B, C.
constexpr std::uint8_t kTripBits = 0x38;

bool past_start_value()
{
    const float f = vfrq;
    return frqdirec == 0 ? f <= startfrq : f >= startfrq;
}

void end_of_cycle()
{
    _ksendda = 0;
    _isendda = 0;
    if (_swon_time < 1) _swon_time = static_cast<std::int8_t>(_swon_time + 1);
    ++ramp_cycles;
    if (++_tsec >= kWindowCycles) {
        _tsec = 0;
        const float amps = iia;
        if (amps >= kOverloadAmps) suma += static_cast<double>(amps) * amps;
        else suma = 0.0;
    }
    if (suma >= kOverloadLimit) {
        _swon = 0;
        iia = 0.0f;
        _over = 1;
        suma = 0.0;
        edac();  // stops the output and silences the speaker
    }
}

} // namespace

void huacha_SendDA()
{
    send_dap_codes();
    _isendda += 2;
    ++_ksendda;
    // The operate time runs from the start value up to the tick that
    // confirms the trip, and not beyond.
    if (trip_flg == 0 && past_start_value()) time_end += tswon;
    kgl = inportb(_port3);
    if (((kgl ^ sigbak_old) & kTripBits) != 0) {
        if ((pre_fault_tm -= 1) <= 0) trip_flg = 1;
    }
    if (_ksendda >= kTicksPerCycle) end_of_cycle();
}

void huacha_intf() { lpt::tick(lpt::switch_byte(kSlipTickLink), lpt::kRunPortgene, &huacha_SendDA); }

} // namespace slip
