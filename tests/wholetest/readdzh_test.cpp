// The relay settings reader over the stand-in COM port: against the
// simulated relay with each COM switch, against a scripted peer for the
// message edge cases, and bioscom's status words and time-outs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/bios_tick.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/pic8259.h"
#include "platform/ports.h"
#include "platform/uart8250.h"
#include "sim/relay_serial.h"
#include "tests/platform/scripted_peer.h"
#include "wholetest/readdzh.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kBiosTickNs = 54925439;  // 65536 / 1193182 s

class SettingsReader : public ::testing::Test {
protected:
    // The simulated relay on COM1 (or COM2).
    void relay_on_com(sim::ComBehaviour com, std::uint16_t base = platform::Uart8250::kCom1)
    {
        settings_.com = com;
        relay_ = std::make_unique<sim::RelaySerial>(settings_);
        plug(base, relay_.get());
    }
    void plug(std::uint16_t base, platform::SerialPeer* peer)
    {
        uart_ = std::make_unique<platform::Uart8250>(base, peer);
        ports_ = uart_->attach(*scope_);
    }
    // readdzh(port, 1, 0): the text, or "(null)"; the console in console_.
    std::string read(int port = 0)
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<char[]> text = readdzh(port, 1, 0);
        console_ = testing::internal::GetCapturedStdout();
        return text ? std::string(text.get()) : std::string("(null)");
    }
    static std::int64_t now() { return platform::machine().clock().now_ns(); }

    platform::MachineScope scope_;
    sim::RelaySettings settings_;
    std::unique_ptr<sim::RelaySerial> relay_;
    std::unique_ptr<platform::Uart8250> uart_;
    platform::Uart8250::Attachment ports_;
    std::string console_;
};

// The master's bytes with nobody answering: the request, then per device
// the poll and the end byte, five rounds.
Bytes unanswered_conversation()
{
    Bytes b{0x33, 0x20};
    for (int round = 0; round < 5; ++round)
        for (int n = 1; n <= 6; ++n) {
            b.push_back(static_cast<std::uint8_t>(n * 32));
            b.push_back(static_cast<std::uint8_t>(n * 32 + 4));
        }
    return b;
}

TEST_F(SettingsReader, SimulatedRelaySendsItsSettingsInTheFirstPoll)
{
    settings_.xx = {3.5, 7.25, 12.0};
    settings_.tx = {0.02, 0.45, 1.2};
    settings_.sno = 7;
    relay_on_com(sim::ComBehaviour::Normal);
    const std::string text = read();
    EXPECT_EQ(text, sim::settings_message(settings_));
    EXPECT_EQ(console_, "\a");
    EXPECT_EQ(relay_->heard(), (Bytes{0x33, 0x20, 0x20, 0x22, 0x24}));
    EXPECT_EQ(relay_->delivered(), 1);
    double v[14] = {};
    ASSERT_TRUE(read_settings_text(text.c_str(), v));
    const double want[14] = {7, 3.5, 0.02, 4, 0, 7.25, 0.45, 6, 0.5, 12, 1.2, 0.8, 0.67, 0.67};
    for (int i = 0; i < 14; ++i) EXPECT_DOUBLE_EQ(v[i], want[i]) << kDzhKeys[i].key;
}

TEST_F(SettingsReader, EveryComSwitchEndsTheWayTheReaderExpects)
{
    struct Case { sim::ComBehaviour com; bool text; const char* console; };
    const Case cases[] = {
        {sim::ComBehaviour::Normal, true, "\a"},
        {sim::ComBehaviour::Silent, false, ""},
        {sim::ComBehaviour::BadSum, false, ""},
        {sim::ComBehaviour::Short, false, "Time out\n"},
        {sim::ComBehaviour::Chatter, true, "\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.com));
        relay_on_com(c.com);
        const std::string text = read();
        EXPECT_EQ(text, c.text ? sim::settings_message(settings_) : "(null)");
        EXPECT_EQ(console_, c.console);
        const Bytes& heard = relay_->heard();
        switch (c.com) {
        case sim::ComBehaviour::Silent: EXPECT_EQ(heard, unanswered_conversation()); break;
        case sim::ComBehaviour::BadSum:
        case sim::ComBehaviour::Short:
            // A bad message is drained and refused; no further rounds.
            EXPECT_EQ(heard, (Bytes{0x33, 0x20, 0x20, 0x24}));
            break;
        case sim::ComBehaviour::Chatter:
            // The event is acknowledged, devices 2..6 polled, then the
            // settings come with the next round's poll of device 1.
            ASSERT_GE(heard.size(), 5u);
            EXPECT_EQ(Bytes(heard.begin(), heard.begin() + 5), (Bytes{0x33, 0x20, 0x20, 0x22, 0x40}));
            EXPECT_EQ(Bytes(heard.end() - 3, heard.end()), (Bytes{0x20, 0x22, 0x24}));
            break;
        case sim::ComBehaviour::Normal: break;
        }
    }
}

// A peer that answers the first poll (the third byte the master sends)
// with `frame`, and records the rest.
void answer_first_poll(serialtest::ScriptedPeer& peer, const Bytes& frame)
{
    peer.on_receive = [&peer, frame, n = 0](std::uint8_t b, std::int64_t done) mutable {
        if (++n == 3 && b == 0x20) peer.put_all(frame, done + kMs);
    };
}

TEST_F(SettingsReader, SettingsMessageEdgeCases)
{
    struct Case {
        const char* what;
        Bytes frame;
        const char* text;
        Bytes after_poll;  // what the master sends after its first poll
        const char* console;
    };
    const Case cases[] = {
        {"L = 2 is an empty text", {0xA1, 2, 0, 0xA3}, "", {0x22, 0x24}, "\a"},
        {"checksum 0x08 taken modulo 256", {0xA1, 4, 0, '1', '2', 0x08}, "12", {0x22, 0x24}, "\a"},
        {"any other checksum is refused", {0xA1, 4, 0, '1', '2', 0x09}, "(null)", {0x24}, ""},
        {"L = 1 is a bad message", {0xA1, 1, 0, 0x55}, "(null)", {0x24}, ""},
        {"L = 0 is a bad message", {0xA1, 0, 0}, "(null)", {0x24}, ""},
        {"cut short", {0xA1, 10, 0, 'a', 'b'}, "(null)", {0x24}, "Time out\n"},
        {"header never comes", {0xA1}, "(null)", {0x24}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serialtest::ScriptedPeer peer;
        answer_first_poll(peer, c.frame);
        plug(platform::Uart8250::kCom1, &peer);
        EXPECT_EQ(read(), c.text);
        EXPECT_EQ(console_, c.console);
        const Bytes sent = peer.bytes_sent();
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(Bytes(sent.begin() + 3, sent.end()), c.after_poll);
    }
}

TEST_F(SettingsReader, OtherMessageOfDevice1IsReadAndAcknowledgedEvenWithABadChecksum)
{
    serialtest::ScriptedPeer peer;
    // Device 1 answers its first poll with a message 0x91 (bad checksum),
    // its poll of the second round with the settings.
    peer.on_receive = [&peer, polls = 0](std::uint8_t b, std::int64_t done) mutable {
        if (b != 0x20 || ++polls < 2) return;  // the request's group byte
        if (polls == 2) peer.put_all({0x91, 3, 0, 'x', 0x00}, done + kMs);
        if (polls == 3) peer.put_all({0xA1, 4, 0, '4', '2', 0x0B}, done + kMs);
    };
    plug(platform::Uart8250::kCom1, &peer);
    EXPECT_EQ(read(), "42");
    const Bytes sent = peer.bytes_sent();
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 5), (Bytes{0x33, 0x20, 0x20, 0x22, 0x40}));
}

TEST_F(SettingsReader, EscEndsTheReadWithinOnePollTimeout)
{
    relay_on_com(sim::ComBehaviour::Silent);
    const std::int64_t press_at = now() + 3000 * kMs;
    std::int64_t pressed = -1;
    const int hook = platform::add_idle_hook([&] {
        if (pressed < 0 && now() >= press_at) {
            pressed = now();
            platform::push_key(0x011B);
        }
    });
    EXPECT_EQ(read(), "(null)");
    platform::remove_idle_hook(hook);
    ASSERT_GE(pressed, 0);
    EXPECT_LE(now() - pressed, 7 * kBiosTickNs + 10 * kMs);
    EXPECT_FALSE(platform::esc_key_taken());  // the Esc was read by the reader
}

TEST_F(SettingsReader, PortArgumentIsHonouredForEveryByte)
{
    relay_on_com(sim::ComBehaviour::Normal, platform::Uart8250::kCom2);
    EXPECT_EQ(read(1), sim::settings_message(settings_));
    EXPECT_EQ(relay_->heard(), (Bytes{0x33, 0x20, 0x20, 0x22, 0x24}));
    EXPECT_EQ(read(0), "(null)");  // nothing on COM1
}

TEST_F(SettingsReader, InitialiseSetsTheRelaysLineAndReceiveDropsRts)
{
    serialtest::ScriptedPeer peer;
    plug(platform::Uart8250::kCom1, &peer);
    outportb(0x21, 0xB8);
    const unsigned init = bioscom(0, 0xA3, 0);
    EXPECT_EQ(init & 0xFF00, 0x6000u);                        // transmitter empty
    EXPECT_EQ(init & 0xF0, 0xB0u);                            // CTS, DSR, DCD
    EXPECT_EQ(inportb(0x21), 0xA8);                           // IRQ 4 unmasked
    EXPECT_EQ(uart_->line(), platform::kLine19200_8O1);
    EXPECT_EQ(uart_->modem_control(), 3);
    EXPECT_EQ(uart_->interrupt_enable(), 0);
    EXPECT_EQ(bioscom(3, 0, 0), 0x60B0u);
    EXPECT_EQ(bioscom(1, 0x5A, 0), 0x60B0u);
    EXPECT_EQ(peer.bytes_sent(), Bytes{0x5A});
    EXPECT_EQ(bioscom(2, 0, 0) & kComTimeout, kComTimeout);
    EXPECT_EQ(uart_->modem_control(), 1);
    EXPECT_EQ(bioscom(7, 0, 0), 0u);
}

TEST_F(SettingsReader, ByteWithALineErrorIsDroppedAndTheCleanOneTaken)
{
    serialtest::ScriptedPeer peer;
    plug(platform::Uart8250::kCom1, &peer);
    bioscom(0, 0, 0);
    peer.put(0x55, now() + kMs, platform::kLineParityError);
    peer.put(0x66, now() + 2 * kMs);
    EXPECT_EQ(bioscom(2, 0, 0), 0x6166u);  // data ready, the clean byte
}

TEST_F(SettingsReader, TimeoutsCountBiosTicksAcrossMidnight)
{
    // No UART at all: a send never finds the transmitter free, a receive
    // never gets a byte.
    struct Case { std::uint32_t start; int cmd; std::uint32_t ticks; };
    const Case cases[] = {
        {100, 1, 3},
        {100, 2, 7},
        // Past midnight the count restarts at 0 and has 0x180000 added: that
        // is 0xB0 ticks short of the day, which the time-out waits out.
        {platform::kBiosTicksPerDay - 2, 2, 2 + 0xB5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        platform::set_bios_tick_count(c.start);
        EXPECT_EQ(bioscom(c.cmd, 0x20, 0) & kComTimeout, kComTimeout);
        const std::uint32_t end = platform::bios_tick_count();
        const std::uint32_t elapsed = end >= c.start ? end - c.start : end + platform::kBiosTicksPerDay - c.start;
        EXPECT_EQ(elapsed, c.ticks);
    }
}

TEST(GetDzh, ValueFollowsTheKey)
{
    struct Case { const char* text; const char* key; int skip; double value; };
    const Case cases[] = {
        {"XX12.50TX10.05", "XX1", 3, 2.5},
        {"XX12.50TX10.05", "TX1", 3, 0.05},
        {"TX1 0.5", "TX1", 3, 0.5},
        {"TX1abcd", "TX1", 3, 0.0},
        {"SNo: 07XX14.00", "SNo", 5, 7.0},
        {"XX14.00 KX0.67 KR0.50", " KR", 3, 0.5},
        {"XX1-1.5", "XX1", 3, -1.5},
        {"XX11e2x", "XX1", 3, 100.0},
        {"XX1inf ", "XX1", 3, 0.0},
        {"XX1nan ", "XX1", 3, 0.0},
        {"XX10x1p", "XX1", 3, 0.0},
        {"XX13", "XX1", 3, 3.0},     // the text ends inside the value
        {"XX1", "XX1", 3, 0.0},      // and right after the key
        {"TX10.50", "XX1", 3, 0.0},  // missing key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(getdzh(c.text, c.key, c.skip), c.value);
    }
}

TEST(GetDzh, TextWithAKeyMissingIsRefusedWhole)
{
    const std::string text = sim::settings_message(sim::RelaySettings{});
    double v[14];
    std::fill(std::begin(v), std::end(v), -9.0);
    for (const DzhKey& k : kDzhKeys) {
        SCOPED_TRACE(k.key);
        std::string damaged = text;
        damaged.replace(damaged.find(k.key), 3, "???");
        EXPECT_FALSE(read_settings_text(damaged.c_str(), v));
        EXPECT_EQ(v[0], -9.0);
    }
    EXPECT_TRUE(read_settings_text(text.c_str(), v));
}

} // namespace
