// The test parameter block through linput, for either program: the block is
// built from the fuzz bytes field by field (integers as they lie, every
// number through fuzz::Input::real, so NaN, infinities and huge values are
// as likely as everyday ones), in the XR, ZΦ or automatic form.
//
// linput probes the parallel port, so the process has a stand-in PC with the
// simulated test set on LPT1 (no relay: nothing is output); for the manual
// forms it also tries the working directory, which is the harness's scratch
// folder.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "link/run_state.h"
#include "platform/machine.h"
#include "sim/test_set.h"
#include "synthesis/calc.h"

namespace fuzz {

struct LinputRig {
    LinputRig() { port = test_set.attach(scope->bus()); }
    platform::MachineScope scope;
    sim::TestSet test_set{0x378};
    platform::PortHandle port;
};

template <class Para>
Para linput_block(Input& in)
{
    Para p{};
    p.fsort = in.raw<std::int16_t>();
    p.fphas = in.raw<std::int16_t>();
    p.ii1 = in.real();
    p.x1 = in.real();
    p.r1 = in.real();
    p.gu0 = in.real();
    p.bityj = in.raw<std::int16_t>();
    p.ptside = in.raw<std::int16_t>();
    p.x0 = in.real();
    p.r0 = in.real();
    p.bzh = in.raw<std::int16_t>();
    p.detim = in.real();
    p.detyp = in.raw<std::int16_t>();
    p.bzz = in.raw<std::int16_t>();
    if constexpr (requires { p.il; }) {
        p.il = in.real();
        p.gl = in.real();
    }
    p.ii0 = in.real();
    return p;
}

// Whether every number of the block is one linput may compute with.
template <class Para>
bool block_in_range(const Para& p)
{
    double values[] = {p.ii1, p.x1, p.r1, p.gu0, p.x0, p.r0, p.detim, p.ii0, 0, 0};
    if constexpr (requires { p.il; }) {
        values[8] = p.il;
        values[9] = p.gl;
    }
    for (double v : values)
        if (!std::isfinite(v) || std::abs(v) > synthesis::kBlockLimit)
            return false;
    return true;
}

// First byte: the form (mode1 0 XR, 1 ZΦ, 2 automatic); then the block.
template <class C>
int fuzz_linput(const std::uint8_t* data, std::size_t size)
{
    static LinputRig rig;
    const InScratchDir here;
    Input in(data, size);
    seq::mode1 = static_cast<std::uint8_t>(in.byte() % 3);
    const typename C::test_para p = linput_block<typename C::test_para>(in);
    C::s1_para = p;
    const int r = C::linput();
    if (r == synthesis::LINPUT_OK)
        FUZZ_CHECK(block_in_range(p), "a value that is not a number or out of range was computed");
    else
        FUZZ_CHECK(r == C::refusal && !C::refusal_message().empty(), "refusal " + std::to_string(r) + " has no text");
    return 0;
}

} // namespace fuzz
