// Measures how long after a stop signal the stop sequence reaches the port,
// on the real-time clock: wholetest's output routine drives the simulated
// test set (pre-fault output of a K1 test) while the program waits in a long
// delay(), as faultline-run does in its pre-fault stage.
//
// Each trial forks a child that starts the output and reports when it runs;
// the parent sends SIGTERM at a random instant and takes the time (steady
// clock); a tap in front of the test set takes the time the stop sequence's
// reset command is latched and sends it back over a pipe. Two cases:
//   wait    the foreground is in delay(): the first signal stops it;
//   stuck   the foreground never comes to a wait (a busy loop): the first
//           signal cannot be acted on, the second one (20 ms after the
//           first was taken) makes the handler send the stop sequence
//           itself; timed from the second.
// Prints the median, p90 and worst latency of each case and the children's
// exit statuses (128 + 15 expected).
//
// Usage: stop_latency_measure [trials per case]   (default 30)
// Target: under 20 ms in every trial.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "link/link_state.h"
#include "link/run_state.h"
#include "platform/dos.h"
#include "platform/safe_stop.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"
#include "tests/link/closed_loop_rig.h"

namespace {

std::int64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void send(int fd, std::int64_t v) { [[maybe_unused]] ssize_t n = ::write(fd, &v, sizeof v); }

// In front of the test set: forwards every write and reports (once) the
// instant a reset command is latched after the output has started, whether
// it came from the foreground or from the signal handler (clock_gettime and
// write are safe there).
class StopTap : public platform::PortDevice {
public:
    StopTap(sim::TestSet& ts, int fd) : ts_(ts), fd_(fd) {}
    std::uint8_t read(std::uint16_t port) override { return ts_.read(port); }
    void write(std::uint16_t port, std::uint8_t value) override
    {
        ts_.write(port, value);
        watch(port, value);
    }
    void write_from_signal(std::uint16_t port, std::uint8_t value) override
    {
        ts_.write_from_signal(port, value);
        watch(port, value);
    }
    volatile bool armed = false;

private:
    void watch(std::uint16_t port, std::uint8_t value)
    {
        if (port == 0x378) data_ = value;
        if (port != 0x37A) return;
        const bool strobe = (control_ & 1) == 0 && (value & 1) != 0;
        control_ = value;
        if (armed && !reported_ && strobe && data_ == 0x35) {
            reported_ = true;
            send(fd_, monotonic_ns());
        }
    }
    sim::TestSet& ts_;
    int fd_;
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0x0E;
    volatile bool reported_ = false;
};

[[noreturn]] void child(bool stuck, int fd)
{
    platform::Config cfg;
    cfg.clock = platform::Config::ClockKind::Realtime;
    linktest::ClosedLoopRig rig({}, cfg);
    StopTap tap(rig.ts, fd);
    platform::PortHandle h = rig.scope->bus().claim(0x378, 0x37A, &tap);
    kr_in = 1;
    wt::calc::s1_para = linktest::k1_transient();
    seq::mode1 = 0;
    if (wt::calc::linput() != synthesis::LINPUT_OK) std::_Exit(1);
    seq::mode1 = 2;  // no files
    platform::install_safe_stop_handlers();
    wt::calc::lbegin();
    tap.armed = true;
    send(fd, 0);  // the output runs
    if (stuck) {
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
    }
    delay(600000);
    std::_Exit(0);
}

struct Trial {
    double latency_ms = -1;
    int status = -1;
};

// Whether SIGTERM is still pending for the process (not taken by a handler
// yet). Two signals sent before the first is taken are one signal.
bool sigterm_pending(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char line[256];
    bool pending = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long mask = 0;
        if (std::sscanf(line, "SigPnd: %llx", &mask) == 1 || std::sscanf(line, "ShdPnd: %llx", &mask) == 1)
            pending = pending || (mask >> (SIGTERM - 1) & 1) != 0;
    }
    std::fclose(f);
    return pending;
}

bool receive(int fd, std::int64_t& v, int timeout_ms)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1) return false;
    return ::read(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v);
}

Trial run_trial(bool stuck, std::mt19937& rng)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);  // the child's exit must not print the parent's buffer again
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        child(stuck, fds[1]);
    }
    close(fds[1]);
    Trial t;
    std::int64_t ready = -1, stopped = -1;
    if (receive(fds[0], ready, 10000)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 300)(rng)));
        std::int64_t sent = monotonic_ns();
        kill(pid, SIGTERM);
        if (stuck) {
            while (sigterm_pending(pid)) std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sent = monotonic_ns();
            kill(pid, SIGTERM);
        }
        if (receive(fds[0], stopped, 5000)) t.latency_ms = static_cast<double>(stopped - sent) / 1e6;
    }
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 2000 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    close(fds[0]);
    return t;
}

void report(const char* name, const std::vector<Trial>& trials)
{
    std::vector<double> ms;
    int failed = 0, other_status = 0;
    for (const Trial& t : trials) {
        if (t.latency_ms < 0) ++failed;
        else ms.push_back(t.latency_ms);
        other_status += t.status != 128 + SIGTERM;
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms.empty() ? 0.0 : ms[static_cast<std::size_t>(p * (ms.size() - 1))]; };
    std::printf("%-6s %zu trials: median %.3f ms, p90 %.3f ms, max %.3f ms; no stop seen %d; exit status other "
                "than 143: %d\n",
                name, trials.size(), pct(0.5), pct(0.9), ms.empty() ? 0.0 : ms.back(), failed, other_status);
}

} // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 30;
    if (trials <= 0) {
        std::fprintf(stderr, "usage: stop_latency_measure [trials per case]\n");
        return 2;
    }
    std::mt19937 rng(12345);
    std::printf("signal -> stop sequence at the port, real-time clock, wholetest output into the simulated test set\n");
    for (bool stuck : {false, true}) {
        std::vector<Trial> results;
        for (int i = 0; i < trials; ++i) results.push_back(run_trial(stuck, rng));
        report(stuck ? "stuck" : "wait", results);
    }
    return 0;
}
