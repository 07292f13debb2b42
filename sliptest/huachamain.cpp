// Entry of sliptest: always the slip test screen, always back to the menu
// shell at the end.
#include "sliptest/huacha.h"
#include "sliptest/ramp_math.h"
#include "wholetest/startup/entry.h"

static void dispatch(char) { huacha(); }

int main(int argc, char** argv) {
    EntryRules rules;
    rules.link_buffers = true;
    rules.kr_mode_at_start = true;
    rules.kr_mode_failure = "cannot open directary file\n";
    rules.mouse_reset_at_end = true;
    rules.shell_min_args = 0;
    rules.full_scale_volts = slip::kVoltFullScale;
    rules.full_scale_amps = slip::kAmpFullScale;
    return run_entry(rules, argc, argv, dispatch);
}
