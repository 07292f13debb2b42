// Entry of replay: always the replay screen; any argument restarts the menu
// shell at the end. The output's DA code spans 100 V and 30.001 A.
#include "replay/modes.h"
#include "replay/output_codes.h"
#include "wholetest/startup/entry.h"

static void dispatch(char) { glq(); }

int main(int argc, char** argv) {
    EntryRules rules;
    rules.blue_screen = true;
    rules.link_buffers = true;
    rules.mouse_reset_at_start = false;
    rules.kr_mode_at_start = true;
    rules.shell_min_args = 2;
    rules.full_scale_volts = kReplayVoltFull;
    rules.full_scale_amps = kReplayAmpFull;
    return run_entry(rules, argc, argv, dispatch);
}
