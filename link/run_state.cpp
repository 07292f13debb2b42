/*
 * Puts the run's latches, stamps, counters and breaker flags back to their start values before a
 * test. clear_trips is also usable alone to mark every breaker closed.
 */
#include "link/run_state.h"

namespace seq {

void reset_run_state()
{
    for (auto* f : {&siga1, &siga2, &sigb1, &sigb2, &sigc1, &sigc2, &sigclo})
        *f = 0;
    biten = 1;
    bitend = 0;
    biclos = 0;
    clear_trips();
    tl = 0;
    ta1 = 0;
    tb1 = 0;
    tc1 = 0;
    ibzh = 0;
    adflg = 0;
    begin = 0;
    for (auto* t : {&tima1, &timb1, &timc1, &timclo, &tima2, &timb2, &timc2})
        *t = 0;
    lbg = 0;
    i = 0;
    j = 0;
    k = 0;
    l = 0;
    lnl = 2500;
}

void clear_trips()
{
    tripa = 0;
    tripb = 0;
    tripc = 0;
    ta = 0;
    tb = 0;
    tc = 0;
}

} // namespace seq
