#include "platform/machine.h"

#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/bios_tick.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/input_script.h"
#include "platform/mouse_driver.h"
#include "platform/pic8259.h"
#include "platform/pit8253.h"
#include "platform/realtime_clock.h"
#include "platform/safe_stop.h"
#include "platform/vectors.h"
#include "platform/virtual_clock.h"
#include "platform/whole_file.h"
#include "platform/xms_driver.h"

namespace platform {

// Members are built in declaration order and destroyed in reverse, so pic and vectors exist before
// cpu takes them, and the port handles are released before the bus they point into.
struct Machine::Impl {
    explicit Impl(Machine& m, const Config& c)
        : cfg(c),
          cpu(pic, vectors, c.clock == Config::ClockKind::Realtime),
          mouse(c.mouse),
          xms(c.xms) {
        if (cfg.clock == Config::ClockKind::Realtime) {
            // realtime is a non-owning alias of the object that clock owns, kept so the hooks and
            // halt() can reach the real-time calls.
            realtime = new RealtimeClock(m);
            clock.reset(realtime);
        } else {
            clock = std::make_unique<VirtualClock>(m);
        }
        // The timer's time source is a lambda over clock, so clock must be set before this line.
        pit = std::make_unique<Pit8253>([this] { return clock->now_ns(); });
        pic.set_change_hook([this] { cpu.notify(); });
        pit->set_reload_hook([this] { cpu.notify(); });
        if (realtime) cpu.set_wake_hook([this] { realtime->kick(); });
        // The handles are kept as members; dropping them would release the claims and leave ports
        // 0x20..0x21 and 0x40..0x43 unanswered.
        pic_ports = bus.claim(0x20, 0x21, &pic);
        pit_ports = bus.claim(0x40, 0x43, pit.get());
    }

    Config cfg;
    PortBus bus;
    VectorTable vectors;
    Pic8259 pic;
    Cpu cpu;
    std::unique_ptr<Clock> clock;
    RealtimeClock* realtime = nullptr;
    std::unique_ptr<Pit8253> pit;
    PortHandle pic_ports, pit_ports;
    BiosTick bios_tick;
    BiosKeyboard keyboard;
    MouseDriver mouse;
    XmsDriver xms;
    InputScript script;
    int polls_since_idle = 0;
    std::vector<std::pair<int, EventSource>> event_sources;
    int next_source_id = 1;
};

namespace detail {
Machine* current_machine = nullptr;
}

namespace {
// This aliases the pointer that machine() reads. g_booted owns the machine built by boot() or
// default_machine(), while g_current may instead point at a MachineScope's machine.
Machine*& g_current = detail::current_machine;
Machine* g_booted = nullptr;
} // namespace

Machine::Machine(const Config& cfg) : impl_(std::make_unique<Impl>(*this, cfg)) {
    bus_ = &impl_->bus;
    cpu_ = &impl_->cpu;
    // The clock thread starts only after Impl is fully built, so it never sees a half-made
    // machine.
    if (impl_->realtime) impl_->realtime->start();
}

// halt() runs before impl_ is destroyed, so the clock thread has stopped before the devices it
// drives go away.
Machine::~Machine() { halt(); }

void Machine::halt() {
    if (impl_->realtime) {
        // A foreground that ends inside a disabled section must not keep the
        // clock thread from finishing.
        if (Cpu::held_by_this_thread() && !Cpu::in_interrupt()) impl_->cpu.enable();
        impl_->realtime->stop();
    }
}

Pic8259& Machine::pic() { return impl_->pic; }
Pit8253& Machine::pit() { return *impl_->pit; }
Clock& Machine::clock() { return *impl_->clock; }
const Config& Machine::cfg() const { return impl_->cfg; }
VectorTable& Machine::vectors() { return impl_->vectors; }
BiosTick& Machine::bios_tick() { return impl_->bios_tick; }
BiosKeyboard& Machine::keyboard() { return impl_->keyboard; }
MouseDriver& Machine::mouse() { return impl_->mouse; }
InputScript& Machine::script() { return impl_->script; }
XmsDriver& Machine::xms() { return impl_->xms; }

// On a parse error the script is replaced by an empty one. The fingerprint of the text is stored
// with the commands for later resume checks.
bool Machine::load_script_text(const std::string& text, const std::string& name) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    if (!parse_input_script(text, name, cmds, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        impl_->script = InputScript();
        return false;
    }
    impl_->script.load(std::move(cmds), script_fingerprint(text));
    return true;
}

std::optional<ScriptResume> Machine::script_resume_point() {
    if (!impl_->script.loaded()) return std::nullopt;
    return impl_->script.resume_point(impl_->keyboard, clock().now_ns());
}

// The default message stays when the value does not parse. A missing script takes precedence over
// a bad value.
bool Machine::resume_script(const std::string& at) {
    std::string error = "not a value this system sets";
    const std::optional<ScriptResume> r = parse_script_resume(at);
    if (!impl_->script.loaded()) error = "no input script (FAULTLINE_SCRIPT) to go on with";
    else if (r && impl_->script.resume(*r, impl_->keyboard, clock().now_ns(), error)) return true;
    std::fprintf(stderr, "%s=%s: %s\n", kScriptAtVariable, at.c_str(), error.c_str());
    return false;
}

bool Machine::load_script_file(const std::string& path) {
    std::string text;
    const ReadStatus st = read_bounded_file(path, kMaxScriptBytes, text);
    if (st != ReadStatus::Ok) {
        std::fprintf(stderr, "FAULTLINE_SCRIPT: %s\n", read_status_text(st, path, kMaxScriptBytes).c_str());
        return false;
    }
    return load_script_text(text, path);
}

// Every 1000th poll with no note_idle() in between gives the clock one Busy idle. For example,
// 2500 polls in a row yield two idles.
void Machine::input_poll() {
    if (++impl_->polls_since_idle >= kPollsPerIdle) {
        impl_->polls_since_idle = 0;
        clock().idle(IdleReason::Busy);
    }
    if (impl_->script.loaded()) impl_->script.pump(impl_->keyboard, impl_->mouse, clock().now_ns());
}

// Returns while a key is waiting or the script still has events to come. An exhausted script, or a
// headless run with no script, exits with status 3. With a window and no script it simply returns.
void Machine::input_wait() {
    Impl& d = *impl_;
    if (d.script.loaded()) {
        d.script.note_input_wait(d.mouse);
        d.script.pump(d.keyboard, d.mouse, clock().now_ns());
    }
    if (!d.keyboard.empty()) return;
    if (d.script.loaded()) {
        if (!d.script.exhausted(clock().now_ns())) return;
        std::fprintf(stderr, "input script ended while the program waits for input\n");
        fatal_exit(3);
    }
    if (d.cfg.display == Config::Display::Headless) {
        std::fprintf(stderr, "no input source: the program waits for input with no window and no input script\n");
        fatal_exit(3);
    }
}

std::int64_t Machine::next_input_event() const { return impl_->script.next_event(impl_->clock->now_ns()); }

// Ids start at 1 and only increase, so a removed id is never handed out again by this machine.
int Machine::add_event_source(EventSource source) {
    const int id = impl_->next_source_id++;
    impl_->event_sources.emplace_back(id, std::move(source));
    return id;
}

// Only the first entry with that id is erased; an unknown id does nothing.
void Machine::remove_event_source(int id) {
    auto& v = impl_->event_sources;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == id) {
            v.erase(it);
            return;
        }
}

// Times at or before now_ns are ignored. For example, with now 100 and sources returning 50, 300
// and 200, the result is 200.
std::int64_t Machine::next_device_event(std::int64_t now_ns) const {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, source] : impl_->event_sources) {
        const std::int64_t t = source(now_ns);
        if (t > now_ns && t < next) next = t;
    }
    return next;
}

// Resets the poll run first, so the next forced idle is again 1000 polls away, and checks for a
// stop signal last.
void Machine::note_idle() {
    impl_->polls_since_idle = 0;
    impl_->script.note_idle(impl_->mouse);
    run_idle_hooks();
    check_stop();
}

void Machine::check_stop() {
    // For example, SIGINT (2) exits with status 130.
    if (int sig = pending_stop_signal()) fatal_exit(128 + sig);
}

// The lazily built machine is stored in g_booted, so a later boot() or shutdown() deletes it.
Machine& detail::default_machine() {
    if (g_current == nullptr) {
        g_booted = new Machine(Config{});
        g_current = g_booted;
    }
    return *g_current;
}

bool boot(const Config& cfg) {
    if (g_booted != nullptr) {
        // A MachineScope's machine that is current stays current; only a pointer to the machine
        // being deleted is cleared.
        if (g_current == g_booted) g_current = nullptr;
        delete g_booted;
        g_booted = nullptr;
    }
    // The hooks run at normal exit and on SIGINT/SIGTERM from now on.
    install_safe_stop_handlers();
    auto* m = new Machine(cfg);
    // The script is loaded before the resume value is applied, because resuming needs a loaded
    // script. On failure g_booted stays null, and machine() will build a default machine.
    if ((!cfg.script.empty() && !m->load_script_file(cfg.script)) ||
        (!cfg.script_at.empty() && !m->resume_script(cfg.script_at))) {
        delete m;
        return false;
    }
    g_booted = m;
    g_current = m;
    return true;
}

void shutdown() {
    if (g_booted == nullptr) return;
    if (g_current == g_booted) g_current = nullptr;
    delete g_booted;
    g_booted = nullptr;
}

void halt_machine_for_exit() {
    if (g_current != nullptr) g_current->halt();
}

// A script that fails to load only prints its message; the scope's machine then runs without a
// script.
MachineScope::MachineScope(Config cfg) : prev_(g_current) {
    m_ = std::make_unique<Machine>(cfg);
    g_current = m_.get();
    if (!cfg.script.empty()) m_->load_script_file(cfg.script);
}

MachineScope::~MachineScope() {
    // The previous machine is restored before this one is destroyed, so machine() never returns a
    // deleted object.
    g_current = prev_;
    m_.reset();
}

} // namespace platform
