// Cost of one fault calculation (every table of a test) per fault type,
// normal and conversion, in both programs. Target: under 0.2 ms per call.
#include <benchmark/benchmark.h>
#include "synthesis/calc.h"

namespace {

template <class C>
typename C::test_para make(int type, bool conversion, int detyp)
{
    typename C::test_para p{};
    p.fsort = static_cast<std::int16_t>(type);
    p.fphas = 2;
    p.ii1 = 8;
    p.x1 = 3;
    p.r1 = 1;
    p.gu0 = 30;
    p.x0 = 0.5;
    p.r0 = 0.5;
    p.ii0 = 4;
    p.bityj = 1;
    if constexpr (requires { p.il; }) {
        p.il = 2;
        p.gl = 25;
    }
    if (conversion) {
        p.bzh = 1;
        p.detim = 60;
        p.detyp = static_cast<std::int16_t>(detyp);
        p.bzz = 1;
    }
    return p;
}

template <class C>
void BM_linput(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const bool conversion = state.range(1) != 0;
    const int detyp = static_cast<int>(state.range(2));
    C::s1_para = make<C>(type, conversion, detyp);
    seq::mode1 = 0;
    for (auto _ : state) {
        const int r = C::linput_tables();
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(C::dax[0][0]);
    }
}

// {fsort, conversion, conversion target}: K3, K2, K1, K20 normal; K1 converting
// into a two-phase-to-ground and into a three-phase fault.
#define LINPUT_CASES                                                                   \
    Args({1, 0, 0})->Args({2, 0, 0})->Args({3, 0, 0})->Args({4, 0, 0})->Args({3, 1, 1}) \
        ->Args({3, 1, 4})->ArgNames({"fsort", "conv", "detyp"})->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_linput<wt::calc>)->LINPUT_CASES;
BENCHMARK(BM_linput<adv::calc>)->LINPUT_CASES;

} // namespace
