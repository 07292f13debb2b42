#include "link/wire.h"

#include <cstdio>
#include "link/link_state.h"
#include "platform/dos.h"
#include "platform/graphics/graphics.h"
#include "platform/ports.h"

namespace lpt {

void data(std::uint8_t b) { outportb(port1, b); }
void control(std::uint8_t b) { outportb(port2, b); }

void command(std::uint8_t b)
{
    data(b);
    control(kIdle);
    control(kStrobe);
    control(kIdle);
}

void switch_byte_out(std::uint8_t b)
{
    data(b);
    control(kAutofd);
    control(kIdle);
}

void da_form_a(std::uint8_t b)
{
    data(b);
    control(kIdle);
    control(kInit);
    control(kIdle);
    control(kSelectIn);
    control(kIdle);
}

void da_form_b(std::uint8_t b)
{
    data(b);
    control(kSelectIn);
    control(kInit);
    control(kIdle);
}

void long_strobe()
{
    for (int n = 0; n < 4; ++n) control(kIdle);
    for (int n = 0; n < 10; ++n) control(kStrobe);
    for (int n = 0; n < 5; ++n) control(kIdle);
}

std::uint8_t switch_byte(const link_profile& p)
{
    return dry_contact_inputs() ? std::uint8_t(_visw) : std::uint8_t(_visw | p.level_bits);
}

namespace {
// 0xAA was read back from base; the 0x55 check decides.
bool confirm(std::uint16_t base)
{
    outportb(base, 0x55);
    if (inportb(base) != 0x55)
        return false;
    port1 = base;
    port3 = static_cast<std::uint16_t>(base + 1);
    port2 = static_cast<std::uint16_t>(base + 2);
    return true;
}
} // namespace

bool probe()
{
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
    data(kReset);
    control(kIdle);
    control(kStrobe);
    data(kReset);
    control(kIdle);
    control(kIdle);
    control(kIdle);
    command(kReset);
    for (int ch = 0; ch < 6; ++ch) {
        if (p.portgene_stop) {
            da_form_a(0x80);
            da_form_a(0x00);
        } else {
            da_form_b(0x80);
            da_form_b(0x00);
        }
    }
    if (p.portgene_stop) {
        control(kIdle);
        control(kStrobe);
        control(kIdle);
    }
    control(kStrobe);
}

} // namespace lpt

void tport()
{
    if (lpt::probe())
        return;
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
    outportb(0x43, 0x36);
    outportb(0x40, static_cast<std::uint8_t>(divisor & 0xFF));
    outportb(0x40, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));
}

void loc_SendTHL(long divisor) { SendTHL(divisor); }
void QSendTHL(long divisor) { SendTHL(divisor); }
