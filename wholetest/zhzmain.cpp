// Entry of wholetest: mode 'x' manual XR test, 'z' manual ZΦ test, 'a'
// automatic zone test; a further argument restarts the menu shell at the end.
#include "wholetest/modes.h"
#include "wholetest/startup/entry.h"

static void dispatch(char mode) {
    switch (mode) {
    case 'a': zhzauto(); break;
    case 'x': zhzxr(); break;
    case 'z': zhzzf(); break;
    default: break;
    }
}

int main(int argc, char** argv) {
    EntryRules rules;
    rules.min_args = 2;
    rules.shell_min_args = 3;
    rules.mouse_reset_after_failed_exec = true;
    return run_entry(rules, argc, argv, dispatch);
}
