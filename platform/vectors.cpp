#include "platform/vectors.h"

#include "platform/bios_tick.h"
#include "platform/ports.h"

namespace platform {
namespace {
// Default routine of an unused hardware interrupt line: acknowledge it at
// the PIC so the line does not stay in service.
void acknowledge_only() { outportb(0x20, 0x20); }
} // namespace

VectorTable::VectorTable() {
    for (auto& v : table_) v.store(nullptr, std::memory_order_relaxed);
    for (int v = 9; v <= 15; ++v) table_[v].store(&acknowledge_only, std::memory_order_relaxed);
    table_[8].store(&bios_timer_routine, std::memory_order_relaxed);
}

interrupt_routine VectorTable::get(int vector) const {
    if (vector < 0 || vector > 255) return nullptr;
    return table_[static_cast<std::size_t>(vector)].load(std::memory_order_acquire);
}

void VectorTable::set(int vector, interrupt_routine routine) {
    if (vector < 0 || vector > 255) return;
    table_[static_cast<std::size_t>(vector)].store(routine, std::memory_order_release);
}

} // namespace platform
