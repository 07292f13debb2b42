// Entry of replay: always the replay screen; any argument restarts the menu
// shell at the end.
#include "replay/modes.h"
#include "wholetest/startup/entry.h"

static void dispatch(char) { glq(); }

int main(int argc, char** argv) {
    EntryRules rules;
    rules.blue_screen = true;
    rules.link_buffers = true;
    rules.mouse_reset_at_start = false;
    rules.kr_mode_at_start = true;
    rules.shell_min_args = 2;
    return run_entry(rules, argc, argv, dispatch);
}
