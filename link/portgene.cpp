/*
 * Brings the PORTGENE link up and down and owns its buffers. sw_on runs the whole start with
 * interrupts disabled: probe the port, reset, load the timer divisor from "freq.arg", reset twice
 * more, wait 500 ms, install the handler, and only then set _swon and enable interrupts. InitAll
 * zeroes the shared state and allocates the twelve byte buffers and six float arrays, and DeleAll
 * frees the same set. send_dap_codes is the per-tick DA step, reading the position from _isendda.
 */
#include "link/portgene.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include "link/output_interrupt.h"
#include "link/wire.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/whole_file.h"

void in_f(platform::interrupt_routine handler)
{
    // Passes edac together with the PORTGENE profile, so the install and the stop use the same
    // profile.
    lpt::install(handler, kPortgeneLink, &edac);
}

void edac() { lpt::remove(kPortgeneLink); }

unsigned read_freq_arg()
{
    constexpr unsigned kDefault = 477;
    unsigned divisor = kDefault;
    std::FILE* f = nullptr;
    // The second argument is the content written when the file is missing, here "Freq_DATA=477".
    switch (platform::open_or_create_config("freq.arg", "Freq_DATA=" + std::to_string(kDefault), &f)) {
    case platform::ConfigFile::Existing:
        // A file whose text does not match "Freq_DATA=<number>" falls back to 477 instead of
        // keeping a partial value.
        if (std::fscanf(f, "Freq_DATA=%u", &divisor) != 1)
            divisor = kDefault;
        std::fclose(f);
        return divisor;
    case platform::ConfigFile::Created:
        // A file just created holds the default, so there is nothing to read back.
        return divisor;
    case platform::ConfigFile::Failed:
        break;
    }
    std::printf("cannot opne directary file\n");
    std::fflush(stdout);
    platform::fatal_exit(1);
}

void sw_on(platform::interrupt_routine handler)
{
    // tport ends the program when no port answers, so every later write goes to a probed base.
    tport();
    disable();
    AT_Reset();
    SendTHL(read_freq_arg());
    AT_Reset();
    AT_Reset();
    delay(500);
    in_f(handler);
    // The run flag is set only after the handler is installed, and swon_time restarts from 0.
    _swon = 1;
    swon_time = 0;
    enable();
}

namespace {
// Set 0 and then set 1, each in UA, UB, UC, IA, IB, IC order. InitAll and DeleAll both walk this
// table, so every allocation has a matching release.
std::uint8_t** const kBuffers[12] = {&_dua0, &_dub0, &_duc0, &_dia0, &_dib0, &_dic0,
                                     &_dua1, &_dub1, &_duc1, &_dia1, &_dib1, &_dic1};
}

void InitAll()
{
    port1 = 0;
    port2 = 0;
    port3 = 0;
    _swon = 0;
    swon_time = 0;
    _tsec = 0;
    _ksendda = 0;
    _isendda = 0;
    _bitbeg = 0;
    _over = 0;
    _wait_state = 0;
    std::memset(_para, 0, sizeof _para);
    pre_fault_tm = 0;
    trip_flg = 0;
    kgl = 0;
    bool failed = false;
    for (std::uint8_t** b : kBuffers) {
        *b = new (std::nothrow) std::uint8_t[100];
        if (*b)
            std::memset(*b, 0, 100);
        else
            failed = true;
    }
    for (float*& v : _vals) {
        v = new (std::nothrow) float[100];
        if (v)
            std::memset(v, 0, 100 * sizeof(float));
        else
            failed = true;
    }
    // A failed block stays null. The code prints, waits for a key with bioskey(0), and carries on.
    if (failed) {
        std::printf("Error Alloc");
        std::fflush(stdout);
        bioskey(0);
    }
    // The play pointers start null, and send_dap_codes sends the zero code 0x80 0x00 for a null
    // pointer.
    for (auto* d : {&_dap0, &_dap1, &_dap2, &_dap3, &_dap4, &_dap5})
        *d = nullptr;
    suma = 0;
    sumb = 0;
    sumc = 0;
}

void send_dap_codes()
{
    // The position is read once, so all six channels send the same bytes. For example, _isendda 10
    // sends b[10] and b[11] of each buffer, twelve transfers in all.
    const std::uint16_t at = _isendda;
    for (const auto* d : {&_dap0, &_dap1, &_dap2, &_dap3, &_dap4, &_dap5}) {
        const std::uint8_t* b = *d;
        lpt::da_form_a(b ? b[at] : 0x80);
        lpt::da_form_a(b ? b[at + 1] : 0x00);
    }
}

void DeleAll()
{
    for (std::uint8_t** b : kBuffers) {
        // delete[] on null does nothing and the pointers are nulled after release, so a second
        // DeleAll, or one after a failed allocation, frees nothing twice.
        delete[] *b;
        *b = nullptr;
    }
    for (float*& v : _vals) {
        delete[] v;
        v = nullptr;
    }
}
