// The stand-in PC as one object: port bus, interrupt vectors, 8259, 8253,
// clock, BIOS keyboard and tick count, mouse driver, XMS driver, input
// script.
//
// Programs use the process-wide current machine through the free functions
// (outportb, getvect, idle, bioskey, int33 ...). Tests build a fresh one with
// MachineScope so no test sees another's state.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "platform/config.h"
#include "platform/clock.h"
#include "platform/ports.h"
#include "platform/script_handover.h"

namespace platform {

class Pic8259;
class Pit8253;
class Cpu;
class VectorTable;
class BiosTick;
class BiosKeyboard;
class MouseDriver;
class InputScript;
class XmsDriver;

class Machine {
public:
    explicit Machine(const Config& cfg);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    PortBus& bus() { return *bus_; }
    Pic8259& pic();
    Pit8253& pit();
    Clock& clock();
    const Config& cfg() const;
    Cpu& cpu() { return *cpu_; }
    VectorTable& vectors();
    BiosTick& bios_tick();
    BiosKeyboard& keyboard();
    MouseDriver& mouse();
    InputScript& script();
    XmsDriver& xms();

    // Loads an input script in place of any other. On a malformed line
    // prints one line naming `name` and the line number on stderr and
    // returns false (the machine then has no script).
    bool load_script_text(const std::string& text, const std::string& name = "input script");
    // Reads the script from a regular file of at most kMaxScriptBytes (a
    // device, directory or FIFO is refused with a message).
    static constexpr std::size_t kMaxScriptBytes = 1 << 20;
    bool load_script_file(const std::string& path);
    // The script's place for the program started next in this one's place
    // (script_handover.h); empty when no script is loaded.
    std::optional<ScriptResume> script_resume_point();
    // Goes on at the place a FAULTLINE_SCRIPT_AT value names; on a value
    // that is malformed or belongs to another script prints one line on
    // stderr and returns false.
    bool resume_script(const std::string& at);

    // The program asks for input (keyboard poll, mouse button read): hands
    // over scripted input that is due. A run of polls without any idle() in
    // between is given time once every kPollsPerIdle polls, so a loop that
    // polls without idling cannot spin forever in zero virtual time.
    static constexpr int kPollsPerIdle = 1000;
    void input_poll();
    // idle(InputWait): polls, and when no input can come any more (script
    // exhausted, or no script and no window) ends the program with status 3
    // after the safe-stop hooks.
    void input_wait();
    // Time of the next scripted event after now (end of a `wait`), or the
    // largest time when none.
    std::int64_t next_input_event() const;
    // Devices with timing of their own (a serial line's next byte) name the
    // next moment they change; the virtual clock steps there too. A source
    // returns a time after now_ns, or the largest time when it has none.
    using EventSource = std::function<std::int64_t(std::int64_t now_ns)>;
    int add_event_source(EventSource source);
    void remove_event_source(int id);
    // Earliest time after now_ns any source names, or the largest time.
    std::int64_t next_device_event(std::int64_t now_ns) const;
    // Start of every idle() and wait: idle hooks, a pending stop signal,
    // the click release rule of the script.
    void note_idle();
    // A pending stop (signal or window close) ends the program here: the
    // safe-stop hooks stop the output, exit status 128 + the signal. The
    // clocks' waits call it at least once per tick.
    void check_stop();
    // Stops the real-time clock thread (no more interrupts); idempotent.
    void halt();

    struct Impl;
    Impl& impl() { return *impl_; }
private:
    std::unique_ptr<Impl> impl_;
    PortBus* bus_ = nullptr; // inside impl_, kept here for the port fast path
    Cpu* cpu_ = nullptr;
};

namespace detail {
extern Machine* current_machine;
Machine& default_machine();
} // namespace detail

// The current machine: the one boot() built, or the innermost MachineScope.
// Code that runs before either gets a plain headless machine on the virtual
// clock.
inline Machine& machine() {
    return detail::current_machine ? *detail::current_machine : detail::default_machine();
}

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
