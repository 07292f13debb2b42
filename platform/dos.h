// DOS services of the stand-in PC.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

struct dosdate_t { unsigned char day; unsigned char month; unsigned int year; unsigned char dayofweek; };
struct dostime_t { unsigned char hour; unsigned char minute; unsigned char second; unsigned char hsecond; };

void getdate_dos(dosdate_t* d);
void gettime_dos(dostime_t* t);
// Waits ms milliseconds of machine time (through idle()).
void delay(unsigned ms);
void nosound();

namespace platform {
// Replaces the running program by `path` (overlay start, no arguments but
// the program name). Runs the registered safe-stop hooks first and hands
// the input script on (the next program goes on at the first command this
// one did not read, script_handover.h). Returns only on failure, with errno
// set.
int exec_overlay(const char* path);
// The same with arguments: args[0] is the program's path, the rest its
// arguments.
int exec_overlay(const std::vector<std::string>& args);

// Opens a file like fopen. Text modes (no 'b') write "\n" as CR LF and read
// CR LF as "\n", as DOS text mode does; binary modes are plain.
std::FILE* dos_fopen(const char* name, const char* mode);

// Calls of nosound() so far.
unsigned long nosound_count();

// Safe stop: hooks run (last registered first) on normal exit, on a fatal
// exit through platform::fatal_exit, on SIGINT/SIGTERM and when the window
// is closed, before the process ends. The link registers its stop here.
int add_safe_stop_hook(void (*hook)());
void run_safe_stop_hooks();
// Ends the program with code after the safe-stop hooks.
[[noreturn]] void fatal_exit(int code);
} // namespace platform
