/*
 * Installs and removes the IRQ0 output routine of wholetest and advsim, and runs its per-tick port
 * sequence. install stores the program's stop in g_active_stop. installed() reads that pointer,
 * and the safe-stop hook calls it, so ending the program while the routine is installed still runs
 * remove. remove clears the pointer again.
 */
#include "link/output_interrupt.h"

#include <atomic>
#include "link/link_state.h"
#include "link/run_integrity.h"
#include "link/sequencer.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "platform/safe_stop.h"

namespace lpt {

namespace {
// The stop of the program whose routine is installed, for the safe stop.
std::atomic<void (*)()> g_active_stop{nullptr};

void safe_stop()
{
    if (auto* stop = g_active_stop.load())
        stop();
}
} // namespace

void install(platform::interrupt_routine routine, const link_profile& p, void (*stop)())
{
    // The static initializer registers the safe-stop hook once per process, however often install
    // runs.
    static const bool hooked = [] {
        platform::add_safe_stop_hook(&safe_stop);
        return true;
    }();
    (void)hooked;
    disable();
    open_integrity_window();
    nmi = inportb(0x21);
    // Clearing bits 0 and 1 unmasks IRQ0 and IRQ1 and leaves the rest as found. For example, 0xBB
    // becomes 0xB8.
    outportb(0x21, static_cast<std::uint8_t>(nmi & 0xFC));
    old_intf = getvect(8);
    setvect(8, routine);
    g_active_stop = stop;
    // From here on a signal that cannot wait for the foreground sends this
    // sequence itself.
    platform::PortWrite writes[platform::kMaxSignalStopWrites];
    platform::arm_signal_stop(writes, stop_sequence_writes(p, writes, platform::kMaxSignalStopWrites));
    command(kStart);
    switch_byte_out(switch_byte(p));
}

void remove(const link_profile& p)
{
    // Clearing _swon first means a tick that still runs before the vector is restored sends no
    // command byte.
    _swon = 0;
    disable();
    close_integrity_window();
    outportb(0x21, 0xFF);
    setvect(8, old_intf);
    stop_sequence(p);
    outportb(0x20, 0x20);
    // This puts PIT channel 0 in mode 3 and loads a reload value of 0, which counts as 65536.
    outportb(0x43, 0x36);
    outportb(0x40, 0x00);
    outportb(0x40, 0x00);
    outportb(0x21, static_cast<std::uint8_t>(nmi));
    g_active_stop = nullptr;
    platform::disarm_signal_stop();
    enable();
    if (p.portgene_stop)
        nosound();
}

bool installed() { return g_active_stop.load() != nullptr; }

void tick(std::uint8_t switch_byte, std::uint8_t run, void (*send)())
{
    switch_byte_out(switch_byte);
    if (_swon.load(std::memory_order_relaxed) == 1) {
        // The start command goes out until swon_time reaches 1, and the run command after that.
        data(swon_time >= 1 ? run : kStart);
        control(kIdle);
    }
    long_strobe();
    send();
    // End of interrupt is sent before interrupts are enabled again.
    outportb(0x20, 0x20);
    enable();
}

void whole_group_tick(const link_profile& p) { tick(switch_byte(p), kRun, &seq::SendDA); }

} // namespace lpt

void loc_edac() { lpt::remove(kWholetestLink); }

namespace wt {
void new_intf() { lpt::whole_group_tick(kWholetestLink); }
void in_f(int) { lpt::install(&new_intf, kWholetestLink, &loc_edac); }
} // namespace wt

namespace adv {
void new_intf() { lpt::whole_group_tick(kAdvsimLink); }
void edac() { lpt::remove(kAdvsimLink); }
void in_f(int) { lpt::install(&new_intf, kAdvsimLink, &edac); }
} // namespace adv
