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
    if (r.ax == 0x4300) r.ax = 0x4380;
    else if (r.ax == 0x4310) r.es_bx = &entry;
}

void XmsDriver::fail(XmsRegs& r, std::uint8_t code) {
    r.ax = 0;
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
    blocks_.resize(handles > 0 ? static_cast<std::size_t>(handles) : 0);
}

std::uint32_t XmsDriver::free_kb() const {
    std::uint64_t used = 0;
    for (const Block& b : blocks_)
        if (b.used) used += b.bytes.size() / 1024;
    return used >= capacity_kb_ ? 0 : static_cast<std::uint32_t>(capacity_kb_ - used);
}

int XmsDriver::blocks_in_use() const {
    int n = 0;
    for (const Block& b : blocks_) n += b.used;
    return n;
}

XmsDriver::Block* XmsDriver::find(std::uint16_t handle) {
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
    if (r.dx > free_kb()) return fail(r, kXmsOutOfMemory);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        if (b.used) continue;
        b.used = true;
        b.bytes.assign(static_cast<std::size_t>(r.dx) * 1024, 0);
        r.ax = 1;
        r.dx = static_cast<std::uint16_t>(i + 1);
        return;
    }
    fail(r, kXmsOutOfHandles);
}

void XmsDriver::free(XmsRegs& r) {
    Block* b = find(r.dx);
    if (!b) return fail(r, kXmsBadHandle);
    b->used = false;
    b->bytes = {};
    r.ax = 1;
}

void XmsDriver::move(XmsRegs& r) {
    const XmsMove* m = r.move;
    if (!m || (m->length & 1)) return fail(r, kXmsBadLength);
    const std::uint8_t* src;
    if (m->src_handle == 0) {
        src = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(m->src_offset));
    } else {
        Block* b = find(m->src_handle);
        if (!b) return fail(r, kXmsBadSourceHandle);
        if (m->src_offset > b->bytes.size() || b->bytes.size() - m->src_offset < m->length)
            return fail(r, kXmsBadSourceOffset);
        src = b->bytes.data() + m->src_offset;
    }
    std::uint8_t* dst;
    if (m->dst_handle == 0) {
        dst = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(m->dst_offset));
    } else {
        Block* b = find(m->dst_handle);
        if (!b) return fail(r, kXmsBadDestHandle);
        if (m->dst_offset > b->bytes.size() || b->bytes.size() - m->dst_offset < m->length)
            return fail(r, kXmsBadDestOffset);
        dst = b->bytes.data() + m->dst_offset;
    }
    if (m->length) std::memmove(dst, src, m->length);
    r.ax = 1;
}

} // namespace platform
