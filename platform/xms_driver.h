// The extended-memory (XMS) driver of the stand-in PC, backed by ordinary
// memory. It is found through the multiplex interrupt 2Fh (AX = 4300h
// answers AL = 80h when it is installed, AX = 4310h gives its entry point)
// and called through that entry point with the function in AH:
//   09h allocate  DX = size in KB        -> AX = 1, DX = handle
//   0Ah free      DX = handle            -> AX = 1
//   0Bh move      move = the descriptor  -> AX = 1
// Every call that fails returns AX = 0 with the error code in BL (the codes
// of the XMS standard, below). With the driver absent (FAULTLINE_XMS=off)
// 4300h leaves AL at 0 and there is no entry point.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Extended-memory move structure. A handle of 0 means conventional memory;
// the offset is then the address of the bytes in the program's memory.
struct XmsMove {
    std::uint32_t length = 0;        // bytes, even
    std::uint16_t src_handle = 0;
    std::uint64_t src_offset = 0;
    std::uint16_t dst_handle = 0;
    std::uint64_t dst_offset = 0;
};

// Registers of one driver call.
struct XmsRegs {
    std::uint16_t ax = 0, bx = 0, dx = 0;
    const XmsMove* move = nullptr;   // DS:SI of function 0Bh
};

using XmsEntry = void (*)(XmsRegs& regs);

// Registers of the multiplex interrupt: AX in and out, ES:BX the entry point.
struct MultiplexRegs {
    std::uint16_t ax = 0;
    XmsEntry es_bx = nullptr;
};

// Multiplex interrupt 2Fh, functions 4300h and 4310h.
void int2f(MultiplexRegs& regs);

// Error codes returned in BL.
enum XmsError : std::uint8_t {
    kXmsNotImplemented = 0x80,
    kXmsOutOfMemory = 0xA0,        // all available extended memory is allocated
    kXmsOutOfHandles = 0xA1,       // all handles are in use
    kXmsBadHandle = 0xA2,
    kXmsBadSourceHandle = 0xA3,
    kXmsBadSourceOffset = 0xA4,    // also: the move runs past the source block
    kXmsBadDestHandle = 0xA5,
    kXmsBadDestOffset = 0xA6,      // also: the move runs past the destination block
    kXmsBadLength = 0xA7,          // odd length
};

class XmsDriver {
public:
    // Extended memory of the stand-in PC and the driver's handle table, as
    // on a PC with 16 MB and the usual 32 handles.
    static constexpr std::uint32_t kDefaultKb = 15360;
    static constexpr int kDefaultHandles = 32;

    explicit XmsDriver(bool present) : present_(present) {}
    bool present() const { return present_; }
    void call(XmsRegs& r);

    // Room and handles of the driver (a test makes allocations fail).
    void set_capacity(std::uint32_t kb, int handles);
    std::uint32_t free_kb() const;
    int blocks_in_use() const;
    // The bytes of an allocated block (null for an invalid handle).
    std::uint8_t* block(std::uint16_t handle);
    std::uint32_t block_bytes(std::uint16_t handle) const;

private:
    struct Block {
        bool used = false;
        std::vector<std::uint8_t> bytes;
    };
    void allocate(XmsRegs& r);
    void free(XmsRegs& r);
    void move(XmsRegs& r);
    // The bytes a move reaches through (handle, offset): conventional memory
    // for handle 0, else inside the block for all `length` bytes; null with
    // the error code otherwise.
    std::uint8_t* locate(std::uint16_t handle, std::uint64_t offset, std::uint32_t length, std::uint8_t bad_handle,
                         std::uint8_t bad_offset, std::uint8_t& error);
    Block* find(std::uint16_t handle);
    const Block* find(std::uint16_t handle) const;
    static void fail(XmsRegs& r, std::uint8_t code);

    bool present_;
    std::uint32_t capacity_kb_ = kDefaultKb;
    std::vector<Block> blocks_ = std::vector<Block>(kDefaultHandles);
};

} // namespace platform
