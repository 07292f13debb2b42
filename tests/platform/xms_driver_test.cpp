// The XMS driver of the stand-in PC: found through the multiplex interrupt,
// allocating, freeing and moving, and the error codes of the calls it
// refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/machine.h"
#include "platform/xms_driver.h"

namespace {

using namespace platform;

// Fills only AX, DX and the move pointer, calls the driver entry, and returns the registers it
// leaves behind. The calls below read success as AX 1 and refusal as AX 0, with the error code in
// the low byte of BX.
XmsRegs call(XmsEntry entry, std::uint16_t ax, std::uint16_t dx = 0, const XmsMove* move = nullptr) {
    XmsRegs r;
    r.ax = ax;
    r.dx = dx;
    r.move = move;
    entry(r);
    return r;
}

// Each pass builds its own machine, with the XMS driver switched on or off in its config.
TEST(XmsDriver, FoundThroughTheMultiplexInterruptOnlyWhenPresent) {
    for (bool present : {true, false}) {
        Config cfg;
        cfg.xms = present;
        MachineScope scope(cfg);
        MultiplexRegs r;
        r.ax = 0x4300;
        int2f(r);
        // The installation check reports the driver as present with 0x80 in the low byte of AX.
        EXPECT_EQ((r.ax & 0xFF) == 0x80, present);
        MultiplexRegs e;
        e.ax = 0x4310;
        int2f(e);
        // The entry-point query leaves ES:BX null when there is no driver.
        EXPECT_EQ(e.es_bx != nullptr, present);
    }
}

TEST(XmsDriver, MovesBetweenConventionalMemoryAndABlock) {
    MachineScope scope;
    MultiplexRegs e;
    e.ax = 0x4310;
    int2f(e);
    // DX is the size in kilobytes, so this asks for 2048 bytes. On success the handle comes back
    // in DX.
    const XmsRegs a = call(e.es_bx, 0x0900, 2);
    ASSERT_EQ(a.ax, 1);
    const std::uint16_t h = a.dx;
    char out[16] = "replay channels", in[16] = {};
    // A zero handle makes its offset a pointer into conventional memory. The block offset 2032
    // plus the 16 bytes ends exactly at 2048, the block's last byte.
    XmsMove to{16, 0, reinterpret_cast<std::uintptr_t>(out), h, 2032};
    EXPECT_EQ(call(e.es_bx, 0x0B00, 0, &to).ax, 1);
    XmsMove from{16, h, 2032, 0, reinterpret_cast<std::uintptr_t>(in)};
    EXPECT_EQ(call(e.es_bx, 0x0B00, 0, &from).ax, 1);
    EXPECT_STREQ(in, "replay channels");
    EXPECT_EQ(call(e.es_bx, 0x0A00, h).ax, 1);
    // Freeing the only block must leave the driver with none in use.
    EXPECT_EQ(scope->xms().blocks_in_use(), 0);
}

TEST(XmsDriver, RefusedCallsReturnTheirErrorCodeInBL) {
    MachineScope scope;
    MultiplexRegs e;
    e.ax = 0x4310;
    int2f(e);
    // This handle is kept to the end, so the last check finds it still in use.
    const std::uint16_t h = call(e.es_bx, 0x0900, 1).dx;  // 1024 bytes
    char buf[8] = {};
    const auto mem = reinterpret_cast<std::uintptr_t>(buf);
    // Past the 1024-byte block by a few bytes: 1020 + 8 = 1028 for the source, 1017 + 8 = 1025 for
    // the destination.
    const XmsMove past_source{8, h, 1020, 0, mem}, past_dest{8, 0, mem, h, 1017};
    // Handle 77 was never allocated. A length of 7 is refused for being odd, even though the range
    // fits.
    const XmsMove bad_source{8, 77, 0, 0, mem}, bad_dest{8, 0, mem, 77, 0}, odd{7, 0, mem, h, 0};
    struct Case {
        const char* what;
        std::uint16_t ax, dx;
        const XmsMove* move;
        std::uint8_t code;
    } cases[] = {
        {"too large", 0x0900, 0xFFFF, nullptr, kXmsOutOfMemory},
        {"free of an unknown handle", 0x0A00, 77, nullptr, kXmsBadHandle},
        {"move past the source block", 0x0B00, 0, &past_source, kXmsBadSourceOffset},
        {"move past the destination block", 0x0B00, 0, &past_dest, kXmsBadDestOffset},
        {"unknown source handle", 0x0B00, 0, &bad_source, kXmsBadSourceHandle},
        {"unknown destination handle", 0x0B00, 0, &bad_dest, kXmsBadDestHandle},
        {"odd length", 0x0B00, 0, &odd, kXmsBadLength},
        {"function not implemented", 0x0800, 0, nullptr, kXmsNotImplemented},
    };
    for (const Case& c : cases) {
        const XmsRegs r = call(e.es_bx, c.ax, c.dx, c.move);
        EXPECT_EQ(r.ax, 0) << c.what;
        EXPECT_EQ(r.bx & 0xFF, c.code) << c.what;
    }
    // Allowing only one handle while h still holds it makes the next allocation fail for lack of
    // handles rather than memory.
    scope->xms().set_capacity(XmsDriver::kDefaultKb, 1);
    EXPECT_EQ(call(e.es_bx, 0x0900, 1).bx & 0xFF, kXmsOutOfHandles) << "the only handle is in use";
}

} // namespace
