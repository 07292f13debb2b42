#include "link/sequencer.h"

#include "link/link_state.h"
#include "link/wire.h"
#include "platform/ports.h"

namespace seq {

namespace {

// Byte length of the table each channel plays: positions are kept inside
// it whatever the foreground's stores did to the counters.
isr_shared<u16> dap_len[6];

// High byte of each channel's sample sent in the previous tick (for the
// current-zero detection); only the interrupt touches it.
u8 last_high[6];

void point(int c, const u8* table, u16 len)
{
    dap[c] = table;
    dap_len[c] = len;
}

// Per phase p (0 A, 1 B, 2 C): its flags and positions.
struct phase_refs {
    isr_shared<u8>& trip;      // tripa ...
    isr_shared<u8>& opened;    // ta1 ...
    isr_shared<u16>& pos;      // ja ...
    isr_shared<u16>& start;    // jja ...
    isr_shared<u8>& first;     // siga1 ...
    isr_shared<u32>& first_at; // tima1 ...
    isr_shared<u8>& second;    // siga2 ...
    isr_shared<u32>& second_at;
    isr_shared<u16>& counter;  // ta ...
    u8 contact_bit;
};

phase_refs phases[3] = {
    {tripa, ta1, ja, jja, siga1, tima1, siga2, tima2, ta, 0x08},
    {tripb, tb1, jb, jjb, sigb1, timb1, sigb2, timb2, tb, 0x10},
    {tripc, tc1, jc, jjc, sigc1, timc1, sigc2, timc2, tc, 0x20},
};

void choose_tables()
{
    const table_sets* t = tables;
    if (t == nullptr)
        return;
    const u8 set = bitadd;
    if (set == 0) {
        for (int c = 0; c < 6; ++c)
            point(c, t->healthy[c], 200);
        i = 0;
        return;
    }
    if (set > 3)
        return;
    if (biten == 1 && bitbeg == 1) {
        for (int p = 0; p < 3; ++p) {
            if (phases[p].opened == 0) {
                point(p, t->periodic[set][p], 100);
                point(p + 3, t->periodic[set][p + 3], 100);
            }
        }
        i = 0;
    }
    if (biten == 0 && bitbeg == 0) {
        for (int c = 0; c < 6; ++c)
            point(c, t->fault[set][c], 1000);
        bitbeg = 1;
        i = 0;
    }
}

// A tripped phase whose breaker time has run opens when its current
// changes sign, and goes on from the same position in the cycle of the
// open table.
void open_breakers()
{
    const table_sets* t = tables;
    for (int p = 0; p < 3; ++p) {
        phase_refs& ph = phases[p];
        if (ph.trip != 1 || ph.opened != 0)
            continue;
        const u16 len = dap_len[p + 3];
        const u8 now = dap[p + 3].get()[len ? i % len : 0];
        if ((now < 0x80) == (last_high[p + 3] < 0x80))
            continue;
        if (t != nullptr) {
            point(p, t->open[p], 200);
            point(p + 3, t->open[p + 3], 200);
        }
        const u16 at = static_cast<u16>((2 * j) % 100);
        ph.start = at;
        ph.pos = at;
        adflg += 1;
        ph.opened = 1;
    }
}

void send_channels()
{
    static constexpr int phase_of[6] = {0, 1, 2, 0, 1, 2};
    const bool record = lbg == 1 && tdta != nullptr;
    for (int c = 0; c < 6; ++c) {
        const phase_refs& ph = phases[phase_of[c]];
        unsigned pos = ph.opened == 1 ? ph.pos.get() : i.get();
        const unsigned len = dap_len[c];
        if (len != 0 && pos + 1 >= len)
            pos %= len;
        const u8* table = dap[c];
        const u8 high = table ? table[pos] : 0x80;
        const u8 low = table ? table[pos + 1] : 0x00;
        lpt::da_form_a(high);
        lpt::da_form_a(low);
        last_high[c] = high;
        if (record) {
            u8* at = pdta;
            if (at + 2 <= tdta + kRecordBytes) {
                at[0] = high;
                at[1] = low;
                pdta = at + 2;
            }
        }
    }
}

// Contacts are compared with their state at the start of the run; each
// flag latches the first change. The reclose contact is watched until it
// first changes, then the trip contacts count as second trips.
void capture_contacts()
{
    const u8 now = static_cast<u8>(inportb(port3) | 0x47);
    sigbak = now;
    const u8 changed = static_cast<u8>(now ^ sigbak_old);
    if (sigclo == 0) {
        for (phase_refs& ph : phases) {
            if ((changed & ph.contact_bit) && ph.first == 0) {
                ph.first_at = j;
                ph.first = 1;
            }
        }
        if (changed & 0x80) {
            timclo = j;
            sigclo = 1;
        }
    } else {
        for (phase_refs& ph : phases) {
            if ((changed & ph.contact_bit) && ph.second == 0) {
                ph.second_at = j;
                ph.second = 1;
            }
        }
    }
}

void count_run()
{
    if (j < sampt)
        j += 1;
    else
        bitend = 1;
    if (l < 499)
        l += 1;
    else
        biten = 1;
    if (j > lnl)
        lbg = 0;
    else
        lbg = static_cast<u8>(1 - lbg);
    for (phase_refs& ph : phases) {
        if (ph.opened != 1)
            continue;
        u16 next = static_cast<u16>(ph.pos + 2);
        if (next == ph.start + 100)
            next = ph.start;
        ph.pos = next;
    }
    if (bzh == 1 && j == ittm)
        ibzh = 1;
}

void breaker_time()
{
    const u16 limit = mode1 == 1 ? u16(reclose_tm) : u16(100);
    const bool second_stage = sigclo == 1;
    for (phase_refs& ph : phases) {
        if ((second_stage ? ph.second : ph.first) != 1)
            continue;
        if (ph.counter < limit)
            ph.counter += 1;
        if (ph.counter == limit)
            ph.trip = 1;
    }
}

void automatic_countdown()
{
    if (mode1 != 2)
        return;
    if ((qdelay -= 1) == 0) {
        qdelay = 5000;
        qdelay1 = 1;
    }
}

} // namespace

void play_healthy()
{
    if (const table_sets* t = tables)
        for (int c = 0; c < 6; ++c)
            point(c, t->healthy[c], 200);
}

void SendDA()
{
    if (_swon.load(std::memory_order_relaxed) != 1) {
        for (int c = 0; c < 6; ++c) {
            lpt::da_form_a(0x80);
            lpt::da_form_a(0x00);
        }
        automatic_countdown();
        return;
    }
    if (k == 0)
        choose_tables();
    if (begin == 1)
        open_breakers();
    send_channels();
    if (begin == 1)
        capture_contacts();
    i += 2;
    if ((k += 1) == 50) {
        swon_time = static_cast<std::int8_t>(swon_time >= 0 ? 1 : swon_time + 1);
        k = 0;
    }
    if (begin == 1)
        count_run();
    breaker_time();
    if (sigclo == 1 && tl < 50)
        tl += 1;
    if (tl == 50)
        biclos = 1;
    automatic_countdown();
}

} // namespace seq
