// The slip tests the tests and benches play.
#pragma once
#include "sliptest/frqpara.h"

namespace sliptest {

// A falling test of 57.735 V and 5 A at df/dt with the given start value
// and bounce time.
inline frqpara falling(float datfrq, float startfrq, float doutime = 0.004f)
{
    frqpara p;
    p.uua = 57.735f;
    p.direc = 0;
    p.datfrq = datfrq;
    p.iia = 5.0f;
    p.doutime = doutime;
    p.startfrq = startfrq;
    return p;
}

} // namespace sliptest
