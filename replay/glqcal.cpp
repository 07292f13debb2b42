/*
 * The output interrupt's per-tick work: glq_intf passes glq_SendDA to lpt::tick, and glq_SendDA
 * takes the foreground's buffer set at a block's first tick, sends one code per channel, and at
 * the block's last tick either repeats or moves on. glq_start_state must run before sw_on starts
 * the ticks.
 */
#include "replay/glqcal.h"

#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/wire.h"
#include "replay/output_codes.h"

namespace {
// Takes the buffer set _bitbeg names for the block that starts.
void take_buffer_set() {
    const bool one = _bitbeg == 1;
    _dap0 = one ? _dua1 : _dua0;
    _dap1 = one ? _dub1 : _dub0;
    _dap2 = one ? _duc1 : _duc0;
    _dap3 = one ? _dia1 : _dia0;
    _dap4 = one ? _dib1 : _dib0;
    _dap5 = one ? _dic1 : _dic0;
    _isendda = 0;
}
} // namespace

void glq_SendDA() {
    if (_ksendda == 0) take_buffer_set();
    send_dap_codes();
    _isendda += 2;
    if ((_ksendda += 1) < kCodesPerBlock) return;
    _ksendda = 0;
    swon_time = static_cast<std::int8_t>(swon_time >= 0 ? 1 : swon_time + 1);
    // While the run waits, _tsec is not advanced, so the run cannot reach its end.
    if (_wait_state == 1) {
        _isendda = 0;
        return;
    }
    if ((_tsec += 1) == kOutputBlocks) {
        _swon = 0;
        edac();  // also silences the speaker
        _over = 1;
    }
}

void glq_start_state() {
    _ksendda = 0;
    _isendda = 0;
    _tsec = 0;
    _bitbeg = 0;
    _swon = 1;
    _swon_time = 0;
    _over = 0;
    _wait_state = 1;
}

void glq_intf() { lpt::tick(lpt::switch_byte(kPortgeneLink), lpt::kRunPortgene, &glq_SendDA); }
