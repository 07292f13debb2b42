/*
 * Drives the test set over the parallel port. Each pattern is written once as a template over a
 * sink: ToBus writes to the port at once, while ToList records port and value pairs so the stop
 * sequence can be built in advance. Data goes to port1 and control to port2, and probe sets both.
 * The file also holds the reset sequence and loads the PIT divisor.
 */
#include "link/wire.h"

#include <cstdio>
#include "link/link_state.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/ports.h"

namespace lpt {

namespace {
// Where the patterns go: the port bus, or a list of writes made in advance
// for the signal handler's stop.
struct ToBus {
    void operator()(std::uint16_t port, std::uint8_t v) const { outportb(port, v); }
};
struct ToList {
    platform::PortWrite* writes;
    int capacity;
    int n = 0;
    void operator()(std::uint16_t port, std::uint8_t v)
    {
        // Writes past capacity are counted but not stored, so n tells the caller how many entries
        // the whole sequence needs.
        if (n < capacity) writes[n] = {port, v};
        ++n;
    }
};

// port1 and port2 are read at each call, so a ToList records the ports current when it is built.
template <class Out> void data_to(Out& out, std::uint8_t b) { out(port1, b); }
template <class Out> void control_to(Out& out, std::uint8_t b) { out(port2, b); }

template <class Out> void command_to(Out& out, std::uint8_t b)
{
    data_to(out, b);
    control_to(out, kIdle);
    control_to(out, kStrobe);
    control_to(out, kIdle);
}

template <class Out> void da_form_a_to(Out& out, std::uint8_t b)
{
    data_to(out, b);
    control_to(out, kIdle);
    control_to(out, kInit);
    control_to(out, kIdle);
    control_to(out, kSelectIn);
    control_to(out, kIdle);
}

template <class Out> void da_form_b_to(Out& out, std::uint8_t b)
{
    data_to(out, b);
    control_to(out, kSelectIn);
    control_to(out, kInit);
    control_to(out, kIdle);
}

// Counting writes: PORTGENE gives 11 + 6×2×6 + 3 + 1 = 87, the others 11 + 6×2×4 + 1 = 60.
template <class Out> void stop_sequence_to(Out& out, const link_profile& p)
{
    data_to(out, kReset);
    control_to(out, kIdle);
    control_to(out, kStrobe);
    data_to(out, kReset);
    control_to(out, kIdle);
    control_to(out, kIdle);
    control_to(out, kIdle);
    command_to(out, kReset);
    for (int ch = 0; ch < 6; ++ch) {
        if (p.portgene_stop) {
            da_form_a_to(out, 0x80);
            da_form_a_to(out, 0x00);
        } else {
            da_form_b_to(out, 0x80);
            da_form_b_to(out, 0x00);
        }
    }
    if (p.portgene_stop) {
        control_to(out, kIdle);
        control_to(out, kStrobe);
        control_to(out, kIdle);
    }
    control_to(out, kStrobe);
}
} // namespace

void data(std::uint8_t b) { outportb(port1, b); }
void control(std::uint8_t b) { outportb(port2, b); }

void command(std::uint8_t b)
{
    ToBus out;
    command_to(out, b);
}

void switch_byte_out(std::uint8_t b)
{
    data(b);
    control(kAutofd);
    control(kIdle);
}

void da_form_a(std::uint8_t b)
{
    ToBus out;
    da_form_a_to(out, b);
}

void da_form_b(std::uint8_t b)
{
    ToBus out;
    da_form_b_to(out, b);
}

void long_strobe()
{
    // Repeating a write holds that level for several bus writes, 19 in all.
    for (int n = 0; n < 4; ++n) control(kIdle);
    for (int n = 0; n < 10; ++n) control(kStrobe);
    for (int n = 0; n < 5; ++n) control(kIdle);
}

std::uint8_t switch_byte(const link_profile& p)
{
    // With dry-contact inputs, _visw is sent as it is. Otherwise the profile's bits are ORed in,
    // e.g. _visw 0x05 with PORTGENE gives 0x35.
    return dry_contact_inputs() ? std::uint8_t(_visw) : std::uint8_t(_visw | p.level_bits);
}

namespace {
// 0xAA was read back from base; the 0x55 check decides.
bool confirm(std::uint16_t base)
{
    outportb(base, 0x55);
    if (inportb(base) != 0x55)
        return false;
    // Data register at base, status at base+1, control at base+2.
    port1 = base;
    port3 = static_cast<std::uint16_t>(base + 1);
    port2 = static_cast<std::uint16_t>(base + 2);
    return true;
}
} // namespace

bool probe()
{
    // All three bases are written before any is read. The first that reads back 0xAA goes to
    // confirm, whose answer ends the probe, so no later base is tried.
    outportb(0x3BC, 0xAA);
    outportb(0x378, 0xAA);
    outportb(0x278, 0xAA);
    for (std::uint16_t base : {0x378, 0x278, 0x3BC})
        if (inportb(base) == 0xAA)
            return confirm(base);
    return false;
}

void stop_sequence(const link_profile& p)
{
    ToBus out;
    stop_sequence_to(out, p);
}

int stop_sequence_writes(const link_profile& p, platform::PortWrite* writes, int capacity)
{
    ToList out{writes, capacity};
    stop_sequence_to(out, p);
    return out.n;
}

} // namespace lpt

void tport()
{
    if (lpt::probe())
        return;
    // Drawn in graphics mode before closegraph. Exit status 0.
    outtextxy(10, 350, "NO LPT USED!");
    closegraph();
    platform::fatal_exit(0);
}

void loc_tport() { tport(); }

void tport_text()
{
    if (lpt::probe())
        return;
    std::printf("NO LPT USED!");
    std::fflush(stdout);
    closegraph();
    platform::fatal_exit(0);
}

void AT_Reset()
{
    lpt::command(lpt::kReset);
    for (int ch = 0; ch < 6; ++ch) {
        lpt::da_form_a(0x80);
        lpt::da_form_a(0x00);
    }
    lpt::control(lpt::kIdle);
    lpt::control(lpt::kIdle);
    lpt::control(lpt::kStrobe);
    lpt::control(lpt::kIdle);
}

void loc_AT_Reset() { AT_Reset(); }

void SendTHL(long divisor)
{
    // 0x36 selects channel 0, low byte then high byte, mode 3, binary. Only the low 16 bits are
    // sent: 477 goes out as 0xDD then 0x01, and at the PC timer's 1193182 Hz that is about 2501
    // ticks per second.
    outportb(0x43, 0x36);
    outportb(0x40, static_cast<std::uint8_t>(divisor & 0xFF));
    outportb(0x40, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
}

void loc_SendTHL(long divisor) { SendTHL(divisor); }
void QSendTHL(long divisor) { SendTHL(divisor); }
