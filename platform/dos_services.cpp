// Date, time, delay, speaker and overlay start of the stand-in DOS.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/script_handover.h"

namespace {

std::atomic<unsigned long> g_nosound_calls{0};

// Local broken-down host time and the hundredths of its second.
std::tm host_now(int* hundredths) {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto cs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    std::tm tm {};
    localtime_r(&t, &tm);
    if (hundredths) *hundredths = static_cast<int>(cs);
    return tm;
}

} // namespace

void getdate_dos(dosdate_t* d) {
    std::tm tm = host_now(nullptr);
    d->day = static_cast<unsigned char>(tm.tm_mday);
    d->month = static_cast<unsigned char>(tm.tm_mon + 1);
    d->year = static_cast<unsigned int>(tm.tm_year + 1900);
    d->dayofweek = static_cast<unsigned char>(tm.tm_wday);
}

void gettime_dos(dostime_t* t) {
    int cs = 0;
    std::tm tm = host_now(&cs);
    t->hour = static_cast<unsigned char>(tm.tm_hour);
    t->minute = static_cast<unsigned char>(tm.tm_min);
    t->second = static_cast<unsigned char>(tm.tm_sec);
    t->hsecond = static_cast<unsigned char>(cs);
}

void delay(unsigned ms) {
    platform::Clock& c = platform::machine().clock();
    c.wait_until(c.now_ns() + static_cast<std::int64_t>(ms) * 1000000);
}

// There is no speaker; the call is counted so a test can see the speaker was
// silenced.
void nosound() { g_nosound_calls.fetch_add(1, std::memory_order_relaxed); }

namespace platform {

unsigned long nosound_count() { return g_nosound_calls.load(std::memory_order_relaxed); }

int exec_overlay(const char* path) { return exec_overlay(std::vector<std::string>{path}); }

int exec_overlay(const std::vector<std::string>& args) {
    run_safe_stop_hooks();
    hand_on_script();
    std::fflush(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    return -1; // errno from execv
}

} // namespace platform
