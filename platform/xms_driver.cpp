/*
 * Implements the extended-memory driver over a table of blocks held in ordinary vectors. A program
 * finds it through int2f, which reports the driver's presence and hands out entry, a free function
 * that forwards each call to the machine's driver. call dispatches on AH to allocate, free or
 * move, and every failure goes through fail. Handles are a table slot plus one, so handle 0 stays
 * free to mean conventional memory in a move.
 */
#include "platform/xms_driver.h"

#include <cstring>

#include "platform/machine.h"

namespace platform {

namespace {
void entry(XmsRegs& r) { machine().xms().call(r); }
} // namespace

void int2f(MultiplexRegs& r) {
    XmsDriver& d = machine().xms();
    if (!d.present()) return;
    // AH stays 43h, so AX 4300h answers 4380h; other functions leave AX unchanged.
    if (r.ax == 0x4300) r.ax = 0x4380;
    else if (r.ax == 0x4310) r.es_bx = &entry;
}

void XmsDriver::fail(XmsRegs& r, std::uint8_t code) {
    r.ax = 0;
    // BH is kept and the code goes into BL: BX 1234h with code A0h becomes 12A0h.
    r.bx = static_cast<std::uint16_t>((r.bx & 0xFF00) | code);
}

void XmsDriver::call(XmsRegs& r) {
    switch (r.ax >> 8) {
        case 0x09: allocate(r); break;
        case 0x0A: free(r); break;
        case 0x0B: move(r); break;
        default: fail(r, kXmsNotImplemented); break;
    }
}

void XmsDriver::set_capacity(std::uint32_t kb, int handles) {
    capacity_kb_ = kb;
    // A negative or zero count leaves an empty table, so every allocation then fails with out of
    // handles.
    blocks_.resize(handles > 0 ? static_cast<std::size_t>(handles) : 0);
}

std::uint32_t XmsDriver::free_kb() const {
    std::uint64_t used = 0;
    for (const Block& b : blocks_)
        if (b.used) used += b.bytes.size() / 1024;
    // Lowering the capacity below what is already allocated gives 0 here instead of an unsigned
    // wrap.
    return used >= capacity_kb_ ? 0 : static_cast<std::uint32_t>(capacity_kb_ - used);
}

int XmsDriver::blocks_in_use() const {
    int n = 0;
    for (const Block& b : blocks_) n += b.used;
    return n;
}

XmsDriver::Block* XmsDriver::find(std::uint16_t handle) {
    // Handle 0, a handle past the table and a freed slot all give null.
    if (handle == 0 || handle > blocks_.size()) return nullptr;
    Block& b = blocks_[handle - 1];
    return b.used ? &b : nullptr;
}

const XmsDriver::Block* XmsDriver::find(std::uint16_t handle) const {
    return const_cast<XmsDriver*>(this)->find(handle);
}

std::uint8_t* XmsDriver::block(std::uint16_t handle) {
    Block* b = find(handle);
    return b ? b->bytes.data() : nullptr;
}

std::uint32_t XmsDriver::block_bytes(std::uint16_t handle) const {
    const Block* b = find(handle);
    return b ? static_cast<std::uint32_t>(b->bytes.size()) : 0;
}

void XmsDriver::allocate(XmsRegs& r) {
    // Room is checked before a slot is sought. A request of 0 KB still takes a handle, with an
    // empty block.
    if (r.dx > free_kb()) return fail(r, kXmsOutOfMemory);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        if (b.used) continue;
        b.used = true;
        b.bytes.assign(static_cast<std::size_t>(r.dx) * 1024, 0);
        r.ax = 1;
        // The lowest free slot wins: slot 0 becomes handle 1.
        r.dx = static_cast<std::uint16_t>(i + 1);
        return;
    }
    fail(r, kXmsOutOfHandles);
}

void XmsDriver::free(XmsRegs& r) {
    Block* b = find(r.dx);
    if (!b) return fail(r, kXmsBadHandle);
    b->used = false;
    // Assigning an empty vector releases the block's memory, not only its contents.
    b->bytes = {};
    r.ax = 1;
}

std::uint8_t* XmsDriver::locate(std::uint16_t handle, std::uint64_t offset, std::uint32_t length,
                                std::uint8_t bad_handle, std::uint8_t bad_offset, std::uint8_t& error) {
    if (handle == 0) return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(offset));
    Block* b = find(handle);
    if (!b) {
        error = bad_handle;
        return nullptr;
    }
    // Written as a subtraction so that offset plus length cannot overflow. In a 1024-byte block,
    // offset 1000 with length 32 leaves 24 bytes, which is too few, so this gives the bad-offset
    // code.
    if (offset > b->bytes.size() || b->bytes.size() - offset < length) {
        error = bad_offset;
        return nullptr;
    }
    return b->bytes.data() + offset;
}

void XmsDriver::move(XmsRegs& r) {
    const XmsMove* m = r.move;
    if (!m || (m->length & 1)) return fail(r, kXmsBadLength);
    std::uint8_t error = 0;
    const std::uint8_t* src =
        locate(m->src_handle, m->src_offset, m->length, kXmsBadSourceHandle, kXmsBadSourceOffset, error);
    if (!src) return fail(r, error);
    std::uint8_t* dst = locate(m->dst_handle, m->dst_offset, m->length, kXmsBadDestHandle, kXmsBadDestOffset, error);
    if (!dst) return fail(r, error);
    // memmove copies overlapping ranges within one block correctly. A length of 0 succeeds without
    // touching memory.
    if (m->length) std::memmove(dst, src, m->length);
    r.ax = 1;
}

} // namespace platform
