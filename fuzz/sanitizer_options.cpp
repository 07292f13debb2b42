// Sanitizer defaults of the libFuzzer programs. The fuzz build compiles the
// undefined-behaviour checks as recoverable so that the known issues listed
// in known_issues.supp can be suppressed while they are open; every other
// report still ends the run (halt_on_error) and counts as a crash.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
