/*
 * Wraps the XMS driver for the channel stores. InitXMS has to succeed first, because it stores the
 * driver's entry point; before that, every driver call reports failure. Each oXMS allocates one
 * block, copies doubles between that block and ordinary memory through one shared move descriptor,
 * and frees the block on CleanUp or on destruction. A failed move prints the driver's error code,
 * frees the block and ends the program.
 */
#include "replay/xmslib.h"

#include <cstdint>
#include <cstdio>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/xms_driver.h"

namespace {
// The driver's entry point and the one move descriptor every transfer
// reuses (the stores are therefore not reentrant).
platform::XmsEntry g_entry = nullptr;
platform::XmsMove g_move;

// Calls the driver; without an entry point the call fails as an
// unimplemented function would.
void xms_call(platform::XmsRegs& r) {
    if (g_entry) {
        g_entry(r);
    } else {
        // An ax of 0 is the failure result that every caller tests, and bx holds the error code
        // they print.
        r.ax = 0;
        r.bx = platform::kXmsNotImplemented;
    }
}

std::uint64_t address_of(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
} // namespace

void GetXMSEntry() {
    platform::MultiplexRegs r;
    r.ax = 0x4310;
    platform::int2f(r);
    g_entry = r.es_bx;
}

int InitXMS() {
    platform::MultiplexRegs r;
    r.ax = 0x4300;
    platform::int2f(r);
    // Only the low byte of the reply decides whether a driver answered; the rest of ax is ignored.
    if ((r.ax & 0xFF) != 0x80) {
        std::printf("No XMS Available,Please Check your Hardware or Devices...");
        std::fflush(stdout);
        return 0;
    }
    GetXMSEntry();
    return 1;
}

// Example: 1024 bytes ask for 1 KB, 1025 bytes ask for 2 KB, and 0 bytes ask for 0 KB.
unsigned long xms_kb(unsigned long bytes) { return bytes / 1024 + (bytes % 1024 != 0); }

void xms_abort() {
    std::fflush(stdout);
    std::fprintf(stderr, "Abnormal program termination\n");
    platform::fatal_exit(3);
}

oXMS::~oXMS() { CleanUp(); }

unsigned short oXMS::AllocXMS(unsigned long bytes) {
    platform::XmsRegs r;
    r.ax = 0x0900;
    const unsigned long kb = xms_kb(bytes);
    // The KB count travels in a 16-bit register, so it is clamped to 65535 KB.
    r.dx = static_cast<std::uint16_t>(kb > 0xFFFF ? 0xFFFF : kb);
    xms_call(r);
    if (r.ax == 0) {
        std::printf("Alloc Failed sizeof%luError No:%x", bytes, r.bx & 0xFF);
        std::fflush(stdout);
        return 0;
    }
    handle = r.dx;
    return handle;
}

void oXMS::CleanUp() {
    // Handle 0 marks a store without a block, so a CleanUp that follows another one, such as the
    // destructor's, frees nothing.
    if (handle == 0) return;
    platform::XmsRegs r;
    r.ax = 0x0A00;
    r.dx = handle;
    xms_call(r);
    handle = 0;
}

void oXMS::move(unsigned long length, bool to_block, unsigned long index, void* memory, const char* what) {
    g_move.length = static_cast<std::uint32_t>(length);
    // Example: index 3 starts at byte 24 of the block.
    const std::uint64_t offset = 8ull * index;
    if (to_block) {
        g_move.src_handle = 0;
        g_move.src_offset = address_of(memory);
        g_move.dst_handle = handle;
        g_move.dst_offset = offset;
    } else {
        g_move.src_handle = handle;
        g_move.src_offset = offset;
        g_move.dst_handle = 0;
        g_move.dst_offset = address_of(memory);
    }
    platform::XmsRegs r;
    r.ax = 0x0B00;
    r.move = &g_move;
    xms_call(r);
    if (r.ax != 0) return;
    std::printf("\a%sError No:%x\n", what, r.bx & 0xFF);
    // The block is freed here, first, because xms_abort does not return.
    CleanUp();
    xms_abort();
}

void oXMS::WRDbl(unsigned long index, double value) { move(8, true, index, &value, "Error write dbl"); }

double oXMS::RDDbl(unsigned long index) {
    double v = 0.0;
    move(8, false, index, &v, "Error read dbl");
    return v;
}

void oXMS::RDDbl(unsigned long index, double* buffer, int count) {
    if (count <= 0) return;
    // Only this block read holds the interrupt off; the single-double reads and writes leave it
    // enabled.
    disable();
    move(8ul * static_cast<unsigned long>(count), false, index, buffer, "Error read dbl block");
    enable();
}
