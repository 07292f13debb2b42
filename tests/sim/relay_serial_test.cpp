// The simulated relay's serial side: what it answers to the master's bytes,
// when, and how each COM switch damages the conversation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/relay_serial.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Line times are in nanoseconds, as char_ns() and kTurnaroundNs are, so one millisecond is
// 1000000.
constexpr std::int64_t kMs = 1000000;
const platform::LineSettings kLine = platform::kLine19200_8O1;

class RelayLine : public ::testing::Test {
protected:
    // XX1 is set to 3.5 so that the settings message can be checked for "XX13.50".
    RelayLine() { settings_.xx = {3.5, 6.0, 9.0}; }

    // The master sends bytes one character apart from t; returns the time
    // the last one ends.
    std::int64_t master(sim::RelaySerial& r, const Bytes& bytes, const platform::LineSettings& line = kLine)
    {
        // Each byte is stamped one character time after the previous one. t_ is kept across calls,
        // so successive master() calls continue a single timeline.
        for (std::uint8_t b : bytes) r.on_byte(b, line, t_ += line.char_ns());
        return t_;
    }
    // Everything the relay has sent by time `until`.
    static Bytes answer(sim::RelaySerial& r, std::int64_t until = 1000 * kMs, std::uint8_t* errors = nullptr,
                        const platform::LineSettings& line = kLine)
    {
        Bytes out;
        // Takes bytes until next_byte has none due by `until`, and ORs each byte's line error
        // flags into *errors when it is given.
        while (auto b = r.next_byte(line, until)) {
            out.push_back(b->value);
            if (errors) *errors |= b->errors;
        }
        return out;
    }
    sim::RelaySerial relay(sim::ComBehaviour com)
    {
        settings_.com = com;
        sim::RelaySerial r(settings_);
        // DTR is raised here because a relay with DTR low sends nothing; see
        // NothingIsSentWhileDtrIsLow.
        r.set_modem_control(platform::kMcrDtr);
        return r;
    }

    sim::RelaySettings settings_;
    std::int64_t t_ = 0;
};

TEST_F(RelayLine, RequestedSettingsComeWithThePollOfItsAddress)
{
    sim::RelaySerial r = relay(sim::ComBehaviour::Normal);
    master(r, {0x33, 0x20});
    // 0x33 followed by 0x20 asks for the settings but schedules nothing yet; only the next 0x20
    // poll brings the answer.
    EXPECT_EQ(r.next_arrival_ns(), sim::RelaySerial::kNever);
    const std::int64_t polled = master(r, {0x20});
    // The answer begins a turnaround after the poll, one character per byte.
    EXPECT_EQ(r.next_arrival_ns(), polled + sim::RelaySerial::kTurnaroundNs + kLine.char_ns());
    const Bytes got = answer(r);
    const std::string text = sim::settings_message(settings_);
    // Frame: 0xA1, a length byte of text size + 2, a 0 byte, the text, then a checksum. The total
    // is text size + 4, so the length byte equals the total minus 2.
    ASSERT_EQ(got.size(), text.size() + 4);
    EXPECT_EQ(got[0], 0xA1);
    EXPECT_EQ(got[1], text.size() + 2);
    EXPECT_EQ(got[2], 0);
    EXPECT_EQ(std::string(got.begin() + 3, got.end() - 1), text);
    EXPECT_NE(text.find("XX13.50"), std::string::npos) << text;
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < got.size(); ++i) sum += got[i];
    // The checksum is the low byte of the sum of every byte before it.
    EXPECT_EQ(got.back(), sum & 0xFF);
}

TEST_F(RelayLine, OnlyItsOwnRequestedPollsAreAnswered)
{
    sim::RelaySerial r = relay(sim::ComBehaviour::Normal);
    master(r, {0x20, 0x40, 0x60, 0x33, 0x40, 0x40, 0xC0});  // request with another device's group byte
    EXPECT_TRUE(answer(r).empty());
    // A request whose poll is 0x40 instead of 0x20 is not answered either.
    master(r, {0x33, 0x20, 0x40});
    EXPECT_TRUE(answer(r).empty());
}

TEST_F(RelayLine, AcknowledgeDeliversAndUnacknowledgedIsSentAgain)
{
    sim::RelaySerial r = relay(sim::ComBehaviour::Normal);
    master(r, {0x33, 0x20, 0x20});
    EXPECT_FALSE(answer(r).empty());
    // The answer is repeated until 0x22 accepts it; 0x24 does not.
    master(r, {0x24, 0x20});  // not accepted: the next poll gets it again
    EXPECT_FALSE(answer(r).empty());
    master(r, {0x22, 0x24, 0x20});
    EXPECT_TRUE(answer(r).empty());
    // Only the accepted answer counts as delivered. heard() keeps every byte received at the
    // relay's line settings, in arrival order.
    EXPECT_EQ(r.delivered(), 1);
    EXPECT_EQ(r.heard(), (Bytes{0x33, 0x20, 0x20, 0x24, 0x20, 0x22, 0x24, 0x20}));
}

TEST_F(RelayLine, ComSwitchDamagesTheConversation)
{
    const std::string text = sim::settings_message(settings_);
    const Bytes good = sim::RelaySerial::settings_frame(text, 0);
    Bytes badsum = good;
    // The cast wraps the incremented checksum back into a byte.
    badsum.back() = static_cast<std::uint8_t>(badsum.back() + 1);
    // The three header bytes plus half of the text, with no checksum.
    const Bytes cut(good.begin(), good.begin() + 3 + static_cast<long>(text.size() / 2));
    struct Case { sim::ComBehaviour com; Bytes first; };
    const Case cases[] = {
        {sim::ComBehaviour::Silent, {}},
        {sim::ComBehaviour::BadSum, badsum},
        {sim::ComBehaviour::Short, cut},
    };
    // Silent sends nothing. BadSum sends the full frame with a wrong checksum. Short sends the
    // truncated frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.com));
        sim::RelaySerial r = relay(c.com);
        master(r, {0x33, 0x20, 0x20});
        EXPECT_EQ(answer(r), c.first);
    }
}

TEST_F(RelayLine, ChatterSendsAnEventMessageBeforeTheSettings)
{
    sim::RelaySerial r = relay(sim::ComBehaviour::Chatter);
    master(r, {0x33, 0x20, 0x20});
    const Bytes event = answer(r);
    ASSERT_GE(event.size(), 4u);
    EXPECT_EQ(event[0], 0x81);
    // The event frame uses the same length rule as the settings frame: total size minus 2.
    EXPECT_EQ(event[1], event.size() - 2);
    master(r, {0x20});  // not acknowledged: the event comes again
    EXPECT_EQ(answer(r), event);
    // 0x22 accepts the event, and only then does the following poll bring the settings frame.
    master(r, {0x22, 0x40, 0x20});
    EXPECT_EQ(answer(r), sim::RelaySerial::settings_frame(sim::settings_message(settings_), 0));
}

TEST_F(RelayLine, OtherLineSettingsAreNotUnderstoodAndGarbleTheAnswer)
{
    sim::RelaySerial r = relay(sim::ComBehaviour::Normal);
    // Bytes sent at other line settings are neither heard nor answered.
    master(r, {0x33, 0x20, 0x20}, {12, 0x0B});  // 9600 baud
    EXPECT_TRUE(r.heard().empty());
    EXPECT_TRUE(answer(r).empty());
    master(r, {0x33, 0x20, 0x20});
    std::uint8_t errors = 0;
    // The relay still answers at its own line settings, so a receiver set to 8N1 gets bytes
    // flagged with both framing and parity errors.
    EXPECT_FALSE(answer(r, 1000 * kMs, &errors, {6, 0x03}).empty());  // PC at 8N1
    EXPECT_EQ(errors, platform::kLineFramingError | platform::kLineParityError);
}

TEST_F(RelayLine, NothingIsSentWhileDtrIsLow)
{
    sim::RelaySerial r = relay(sim::ComBehaviour::Normal);
    // set_modem_control replaces the control bits, so this leaves RTS up and DTR down.
    r.set_modem_control(platform::kMcrRts);
    master(r, {0x33, 0x20, 0x20});
    EXPECT_TRUE(answer(r).empty());
    // The relay's status lines stay up even while it sends nothing.
    EXPECT_EQ(r.modem_status(), platform::kMsrCts | platform::kMsrDsr | platform::kMsrDcd);
}

} // namespace
