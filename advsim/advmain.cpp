// Entry of advsim: mode 'x' manual XR test with pre-fault load, 'z' the ZΦ
// form; a further argument restarts the menu shell at the end.
#include "advsim/modes.h"
#include "wholetest/startup/entry.h"

static void dispatch(char mode) {
    switch (mode) {
    case 'x': advxr(); break;
    case 'z': advzf(); break;
    default: break;
    }
}

int main(int argc, char** argv) {
    EntryRules rules;
    rules.min_args = 2;
    rules.mouse_reset_at_end = true;
    rules.shell_min_args = 3;
    return run_entry(rules, argc, argv, dispatch);
}
