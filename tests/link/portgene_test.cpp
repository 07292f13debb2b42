// PORTGENE: InitAll leaves every piece of the link's state at zero with
// fresh zeroed buffers, whatever an earlier run left; "freq.arg" gives the
// divisor or is created whole; sw_on starts a routine after the resets at
// that divisor.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "link/output_interrupt.h"
#include "link/portgene.h"
#include "link/wire.h"
#include "link_fixture.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/pit8253.h"
#include "scratch.h"

namespace {

using linktest::LinkFixture;

// Every variable InitAll owns, set to something a run could have left.
void dirty_link_state()
{
    port1 = 0x378;
    port2 = 0x37A;
    port3 = 0x379;
    _swon = 1;
    swon_time = 1;
    _tsec = 209;
    _ksendda = 49;
    _isendda = 98;
    _bitbeg = 1;
    _over = 1;
    _wait_state = 1;
    std::memset(_para, 0x5A, sizeof _para);
    pre_fault_tm = 10;
    trip_flg = 1;
    kgl = 0xFF;
    suma = 7;
    sumb = 8;
    sumc = 9;
    static std::uint8_t stale[100];
    for (auto* d : {&_dap0, &_dap1, &_dap2, &_dap3, &_dap4, &_dap5}) *d = stale;
}

TEST(PortgeneInitAll, ClearsEveryPieceOfTheLinkStateAnEarlierRunLeft)
{
    platform::MachineScope scope;
    dirty_link_state();

    InitAll();

    EXPECT_EQ(port1, 0);
    EXPECT_EQ(port2, 0);
    EXPECT_EQ(port3, 0);
    EXPECT_EQ(_swon, 0);
    EXPECT_EQ(swon_time, 0);
    EXPECT_EQ(_tsec, 0);
    EXPECT_EQ(_ksendda, 0);
    EXPECT_EQ(_isendda, 0);
    EXPECT_EQ(_bitbeg, 0);
    EXPECT_EQ(_over, 0);
    EXPECT_EQ(_wait_state, 0);
    for (std::uint8_t b : _para) EXPECT_EQ(b, 0);
    EXPECT_EQ(pre_fault_tm, 0);
    EXPECT_EQ(trip_flg, 0);
    EXPECT_EQ(kgl, 0);
    EXPECT_EQ(suma, 0);
    EXPECT_EQ(sumb, 0);
    EXPECT_EQ(sumc, 0);
    for (auto* d : {&_dap0, &_dap1, &_dap2, &_dap3, &_dap4, &_dap5}) EXPECT_EQ(d->get(), nullptr);
    DeleAll();
}

TEST(PortgeneInitAll, AllocatesZeroedBuffersThatDeleAllReleases)
{
    platform::MachineScope scope;
    InitAll();
    std::uint8_t* const sets[12] = {_dua0, _dub0, _duc0, _dia0, _dib0, _dic0,
                                    _dua1, _dub1, _duc1, _dia1, _dib1, _dic1};
    for (std::uint8_t* b : sets) {
        ASSERT_NE(b, nullptr);
        for (int n = 0; n < 100; ++n) EXPECT_EQ(b[n], 0);
    }
    for (float* v : _vals) {
        ASSERT_NE(v, nullptr);
        for (int n = 0; n < 100; ++n) EXPECT_EQ(v[n], 0.0f);
    }

    DeleAll();

    EXPECT_EQ(_dua0, nullptr);
    EXPECT_EQ(_dic1, nullptr);
    EXPECT_EQ(_vals[5], nullptr);
}

// The DA step of the replay and slip-test routines: the code at _isendda of
// each channel's buffer, high byte first, in form A.
class PortgeneSend : public LinkFixture {};

TEST_F(PortgeneSend, SendsEachChannelsCodeAtTheByteIndexHighByteFirst)
{
    std::uint8_t buf[6][100] = {};
    for (int c = 0; c < 6; ++c) {
        buf[c][10] = static_cast<std::uint8_t>(0x10 + c);
        buf[c][11] = static_cast<std::uint8_t>(0xA0 + c);
    }
    _dap0 = buf[0];
    _dap1 = buf[1];
    _dap2 = buf[2];
    _dap3 = buf[3];
    _dap4 = buf[4];
    _dap5 = nullptr;  // a channel without a buffer sends the zero code
    _isendda = 10;
    take();

    send_dap_codes();

    linktest::Expect e;
    for (int c = 0; c < 5; ++c) e.da_a(static_cast<std::uint8_t>(0x10 + c)).da_a(static_cast<std::uint8_t>(0xA0 + c));
    e.da_a(0x80).da_a(0x00);
    EXPECT_EQ(take(), e.w);
}

std::string file_text(const char* name)
{
    std::ifstream f(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(PortgeneFreqArg, DivisorIsReadOrTheFileIsCreatedWholeWith477)
{
    platform::MachineScope scope;
    ScratchCwd dir("freq-arg");
    struct Case { const char* content; unsigned divisor; const char* after; };
    const Case cases[] = {
        {nullptr, 477, "Freq_DATA=477"},              // missing: created, no line end
        {"", 477, "Freq_DATA=477"},                   // an empty leftover counts as missing
        {"Freq_DATA=600", 600, "Freq_DATA=600"},
        {"Freq_DATA=600\r\n", 600, "Freq_DATA=600\r\n"},
        {"Freq_DATA=65535", 65535, "Freq_DATA=65535"},
        {"Freq_DATA=", 477, "Freq_DATA="},             // no number: the default, file kept
        {"freq=600", 477, "freq=600"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("freq.arg");
        if (c.content) std::ofstream("freq.arg", std::ios::binary) << c.content;
        EXPECT_EQ(read_freq_arg(), c.divisor) << (c.content ? c.content : "missing");
        EXPECT_EQ(file_text("freq.arg"), c.after) << (c.content ? c.content : "missing");
    }
}

TEST(PortgeneFreqArgDeathTest, NameTakenByADirectoryEndsWithStatus1)
{
    platform::MachineScope scope;
    ScratchCwd dir("freq-arg-dir");
    std::filesystem::create_directory("freq.arg");
    EXPECT_EXIT(read_freq_arg(), ::testing::ExitedWithCode(1), "");
}

std::vector<std::int64_t> g_ticks_at;

void stamping_routine()
{
    g_ticks_at.push_back(platform::machine().clock().now_ns());
    outportb(0x20, 0x20);
}

class PortgeneStart : public LinkFixture {
protected:
    ~PortgeneStart() override
    {
        if (lpt::installed()) edac();
    }
    ScratchCwd dir_{"sw-on"};
};

// "freq.arg" at 600: about 1988.6 ticks per second, the first one only
// after the reset sequences and the 500 ms settling wait.
TEST_F(PortgeneStart, SwOnStartsTheRoutineAtTheDivisorOfFreqArgAfterTheResets)
{
    std::ofstream("freq.arg", std::ios::binary) << "Freq_DATA=600";
    g_ticks_at.clear();
    platform::Clock& clock = scope_->clock();
    const std::int64_t start = clock.now_ns();

    sw_on(stamping_routine);

    const std::int64_t started = clock.now_ns();
    EXPECT_GE(started - start, 500000000) << "the 500 ms wait before the routine is installed";
    EXPECT_EQ(_swon, 1);
    EXPECT_EQ(swon_time, 0);
    EXPECT_EQ(getvect(8), &stamping_routine);
    EXPECT_EQ(scope_->pit().divisor(), 600u);

    // Three resets, then the start command and the switch byte last.
    const std::vector<linktest::Write> writes = take();
    int resets = 0;
    for (std::size_t n = 0; n + 2 < writes.size(); ++n)
        resets += writes[n] == linktest::Write{0x378, lpt::kReset} && writes[n + 2].value == lpt::kStrobe;
    EXPECT_EQ(resets, 3);
    const std::vector<linktest::Write> tail =
        linktest::Expect().command(lpt::kStart).switch_byte(lpt::switch_byte(kPortgeneLink)).w;
    ASSERT_GE(writes.size(), tail.size());
    EXPECT_EQ(std::vector<linktest::Write>(writes.end() - tail.size(), writes.end()), tail);

    clock.wait_until(started + 1000000000);
    ASSERT_FALSE(g_ticks_at.empty());
    EXPECT_GE(g_ticks_at.front(), start + 500000000) << "the routine runs only after the wait";
    EXPECT_NEAR(static_cast<double>(g_ticks_at.size()), 1193182.0 / 600, 1.0);
    edac();
    EXPECT_EQ(scope_->pit().divisor(), 65536u);
}

} // namespace
