// PORTGENE's state and buffers: InitAll leaves every piece of the link's
// state at zero with fresh zeroed buffers, whatever an earlier run left.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "link/portgene.h"
#include "link_fixture.h"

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

} // namespace
