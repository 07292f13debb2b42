// The replay screen's event loop and the run: the record's pre-fault block
// in a loop until Enter, then the rest of the record to its end.
#include "link/portgene.h"
#include "link/run_integrity.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "replay/glqcal.h"
#include "replay/output_codes.h"
#include "replay/uxglqapp.h"
#include "replay/xmslib.h"
#include "toolkit/libs.h"

namespace {

constexpr int kEsc = 27, kEnter = 13;

// The record channel each output plays (UA, UB, UC, IA, IB, IC) for current
// group g, and its full scale.
int played_channel(int output, int g) { return output < 3 ? output : output + 1 + 4 * g; }

// Waits, running the output, until the routine has taken the buffers of the
// block it plays (its first tick of the block). Until then the set it will
// take must not change.
// Both waits end early when the output has stopped or failed.
bool output_on() { return _swon == 1 && _over == 0 && !lpt::output_failed(); }

void wait_block_taken(platform::IdleReason why) {
    while (_ksendda == 0 && output_on()) idle(why);
}

// Waits until the routine has finished the block it plays.
void wait_block_end(platform::IdleReason why) {
    while (_ksendda != 0 && output_on()) idle(why);
}

} // namespace

void glqapp::Run() {
    Reset_mouse();
    Show_mouse();
    GetMouse();
}

void glqapp::predata(int first, int g) {
    const long p = (_tsec + 1) * static_cast<long>(kStorePerBlock);
    if (_tsec >= kOutputBlocks - 1) return;
    if (first == 1) _bitbeg = 1;
    const bool set0 = _bitbeg == 1;
    std::uint8_t* const out[6] = {set0 ? _dua0 : _dua1, set0 ? _dub0 : _dub1, set0 ? _duc0 : _duc1,
                                  set0 ? _dia0 : _dia1, set0 ? _dib0 : _dib1, set0 ? _dic0 : _dic1};
    double v[kStorePerBlock];
    for (int o = 0; o < 6; ++o) {
        stores[played_channel(o, g)]->RDDbl(static_cast<unsigned long>(p), v, kStorePerBlock);
        block_codes(v, o < 3 ? kReplayVoltFull : kReplayAmpFull, out[o]);
    }
    _bitbeg = _bitbeg == 1 ? 0 : 1;
}

int glqapp::run_record() {
    _tsec = -1;
    group = static_cast<short>(static_cast<uxcheck*>(inters[kCurrentGroup])->GetData());
    predata(1, group);
    // Every run starts on the pre-fault block until Enter.
    glq_start_state();
    start_button()->chgtxt(GB("送故障数"));
    // A note on the previous run's output is not this run's.
    mbar->msg("", YELLOW);
    sw_on(&glq_intf);
    while (_over == 0) {
        // Esc, or a stall of the output beyond the clock's bound (the run's
        // time base is lost), stops the output at once.
        const int key = bioskey(1) ? bioskey(0) & 0xFF : 0;
        if (key == kEsc || lpt::output_failed()) {
            edac();
            _wait_state = 1;
            start_button()->chgtxt(GB("开始送数"));
            report_integrity();
            return 111;
        }
        if (key == kEnter && _wait_state == 1) {
            _wait_state = 0;
            start_button()->chgtxt(GB("正在测试"));
        }
        // While the pre-fault block loops the operator is awaited.
        const auto why = _wait_state == 1 ? platform::IdleReason::InputWait : platform::IdleReason::Busy;
        wait_block_taken(why);
        predata(0, group);
        wait_block_end(why);
        setcolor(YELLOW);
        gprintf(570, 400, "%-3d", static_cast<int>(_tsec));
    }
    delay(500);
    _wait_state = 1;
    start_button()->chgtxt(GB("开始送数"));
    report_integrity();
    return 111;
}

void glqapp::report_integrity() {
    const lpt::RunIntegrity ri = lpt::last_run_integrity();
    if (ri.disturbed()) mbar->msg(lpt::disturbed_run_text(ri).c_str(), RED);
}
