// The stand-in PC as one object: port bus, interrupt vectors, 8259, 8253,
// clock, BIOS keyboard and tick count, mouse driver, input script.
//
// Programs use the process-wide current machine through the free functions
// (outportb, getvect, idle, bioskey, int33 ...). Tests build a fresh one with
// MachineScope so no test sees another's state.
#pragma once
#include <memory>
#include "platform/config.h"
#include "platform/clock.h"
#include "platform/ports.h"

namespace platform {

class Pic8259;
class Pit8253;

class Machine {
public:
    explicit Machine(const Config& cfg);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    PortBus& bus();
    Pic8259& pic();
    Pit8253& pit();
    Clock& clock();
    const Config& cfg() const;

    struct Impl;
    Impl& impl() { return *impl_; }
private:
    std::unique_ptr<Impl> impl_;
};

// The current machine; boot() must have run (or a MachineScope be alive).
Machine& machine();

// Builds the process-wide machine from the configuration: clock, devices of
// the PC itself, the input script (on a malformed line prints the line number
// on stderr and returns false). Display and test-set devices are attached by
// the program's entry afterwards.
bool boot(const Config& cfg);
void shutdown();

// Test helper: a fresh machine (virtual clock, headless, no script unless
// given) current for the scope's life.
class MachineScope {
public:
    explicit MachineScope(Config cfg = {});
    ~MachineScope();
    Machine& operator*() { return *m_; }
    Machine* operator->() { return m_.get(); }
private:
    std::unique_ptr<Machine> m_;
    Machine* prev_;
};

} // namespace platform
