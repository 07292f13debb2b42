// The stand-in 8250: its registers, the line timing on the machine's clock
// and what crosses the cable to the peer.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/uart8250.h"
#include "tests/platform/scripted_peer.h"

namespace {

using platform::LineStatus;
using serialtest::ScriptedPeer;

constexpr std::uint16_t kBase = platform::Uart8250::kCom1;
constexpr std::uint16_t kLsr = kBase + 5, kMsr = kBase + 6;

class Uart : public ::testing::Test {
protected:
    Uart() : uart_(kBase, &peer_), ports_(uart_.attach(*scope_)) {}

    // The line the relay reader sets: 19200 baud, 8 data bits, odd parity,
    // one stop bit.
    void set_8o1()
    {
        outportb(kBase + 3, 0x80);
        outportb(kBase + 0, 6);
        outportb(kBase + 1, 0);
        outportb(kBase + 3, 0x0B);
    }
    std::int64_t now() const { return platform::machine().clock().now_ns(); }
    // Idles until the line status shows `bits`; returns the time.
    std::int64_t idle_until(std::uint8_t bits)
    {
        for (int n = 0; n < 10000 && (inportb(kLsr) & bits) != bits; ++n) idle();
        return now();
    }

    platform::MachineScope scope_;
    ScriptedPeer peer_;
    platform::Uart8250 uart_;
    platform::Uart8250::Attachment ports_;
};

TEST_F(Uart, DivisorLatchAndLineControlMakeTheLine)
{
    set_8o1();
    EXPECT_EQ(uart_.line(), platform::kLine19200_8O1);
    EXPECT_EQ(uart_.line().char_ns(), 572916);  // 11 bits at 19200 baud
    ASSERT_FALSE(peer_.lines.empty());
    EXPECT_EQ(peer_.lines.back(), platform::kLine19200_8O1);
    // The latch reads back only while DLAB is set; otherwise +1 is the IER.
    outportb(kBase + 3, 0x8B);
    EXPECT_EQ(inportb(kBase + 0), 6);
    EXPECT_EQ(inportb(kBase + 1), 0);
    outportb(kBase + 3, 0x0B);
    outportb(kBase + 1, 0xFF);
    EXPECT_EQ(inportb(kBase + 1), 0x0F);
    EXPECT_EQ(inportb(kBase + 2), 0x01);  // no interrupt pending
}

TEST_F(Uart, TransmitterIsBusyForOneCharacterPerByte)
{
    set_8o1();
    const std::int64_t t0 = now();
    const std::int64_t c = platform::kLine19200_8O1.char_ns();
    outportb(kBase, 0x33);
    // The shift register took the first byte: the holding register is free.
    EXPECT_EQ(inportb(kLsr) & (LineStatus::kThrEmpty | LineStatus::kTxEmpty), LineStatus::kThrEmpty);
    outportb(kBase, 0x20);
    EXPECT_EQ(inportb(kLsr) & LineStatus::kThrEmpty, 0);
    // The virtual clock steps to the moments the line changes.
    EXPECT_EQ(idle_until(LineStatus::kThrEmpty), t0 + c);
    EXPECT_EQ(inportb(kLsr) & LineStatus::kTxEmpty, 0);
    EXPECT_EQ(idle_until(LineStatus::kTxEmpty), t0 + 2 * c);
    ASSERT_EQ(peer_.sent.size(), 2u);
    EXPECT_EQ(peer_.sent[0].byte, 0x33);
    EXPECT_EQ(peer_.sent[0].done_ns, t0 + c);
    EXPECT_EQ(peer_.sent[1].done_ns, t0 + 2 * c);
    EXPECT_EQ(peer_.sent[1].line, platform::kLine19200_8O1);
}

TEST_F(Uart, ReceivedBytesWaitForTheReceiveRegisterInOrder)
{
    set_8o1();
    const std::int64_t t0 = now();
    peer_.put(0x41, t0 + 1000000);
    peer_.put(0x42, t0 + 2000000);
    EXPECT_EQ(inportb(kLsr) & LineStatus::kDataReady, 0);
    EXPECT_EQ(idle_until(LineStatus::kDataReady), t0 + 1000000);
    // The second byte arrives while the first is unread: it waits, nothing
    // is overrun.
    platform::machine().clock().wait_until(t0 + 5000000);
    EXPECT_EQ(inportb(kLsr) & (LineStatus::kDataReady | LineStatus::kOverrun), LineStatus::kDataReady);
    EXPECT_EQ(inportb(kBase), 0x41);
    EXPECT_EQ(inportb(kLsr) & LineStatus::kDataReady, LineStatus::kDataReady);
    EXPECT_EQ(inportb(kBase), 0x42);
    EXPECT_EQ(inportb(kLsr) & LineStatus::kDataReady, 0);
}

TEST_F(Uart, LineErrorOfAByteIsReportedByOneStatusRead)
{
    set_8o1();
    peer_.put(0x55, now(), platform::kLineParityError);
    EXPECT_EQ(inportb(kLsr) & 0x1F, LineStatus::kDataReady | LineStatus::kParity);
    EXPECT_EQ(inportb(kLsr) & 0x1F, LineStatus::kDataReady);
    EXPECT_EQ(inportb(kBase), 0x55);
}

TEST_F(Uart, ModemLinesGoBothWaysWithChangeBits)
{
    outportb(kBase + 4, 0x03);
    EXPECT_EQ(peer_.mcr, 0x03);
    EXPECT_EQ(inportb(kBase + 4), 0x03);
    peer_.msr = platform::kMsrCts | platform::kMsrDsr;
    EXPECT_EQ(inportb(kMsr), 0x30 | 0x03);  // CTS, DSR and their change bits
    EXPECT_EQ(inportb(kMsr), 0x30);
    peer_.msr = platform::kMsrDsr | platform::kMsrDcd;
    EXPECT_EQ(inportb(kMsr), 0xA0 | 0x01 | 0x08);
}

TEST(UartWithoutPeer, LineIsIdleAndDetachingFreesThePorts)
{
    platform::MachineScope scope;
    platform::Uart8250 uart(platform::Uart8250::kCom2, nullptr);
    {
        platform::Uart8250::Attachment a = uart.attach(*scope);
        outportb(0x2F8 + 7, 0x5A);
        EXPECT_EQ(inportb(0x2F8 + 7), 0x5A);
        EXPECT_EQ(inportb(0x2F8 + 5) & 0x61, LineStatus::kThrEmpty | LineStatus::kTxEmpty);
    }
    EXPECT_EQ(inportb(0x2F8 + 5), 0xFF);
}

} // namespace
