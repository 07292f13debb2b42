// The simulated relay's serial side: a slave at one address on the line of
// the stand-in COM1 (19200 baud, 8 data bits, odd parity, 1 stop bit).
//
// The master addresses devices by byte: device number × 32 plus a code,
// +0x13 request the settings (followed by one byte: device × 32 + group),
// +0 poll, +2 acknowledge, +4 end / not accepted. The relay answers only
// the polls of its own address and only while it has something to send:
// after a settings request its settings message
//   0xA1, L, h, text (L − 2 bytes), checksum
// with L the text length + 2, h the group asked for, and the checksum the
// sum of 0xA1, L, h and the text bytes modulo 256. The text is
// settings_message() of the settings the relay trips by. An acknowledge
// delivers the message; a relay that hears none sends it again on the next
// poll.
//
// The COM switch of the settings makes it misbehave on purpose: silent
// (never answers), badsum (checksum off by one), short (the message breaks
// off halfway through the text), chatter (an event message 0x81 comes
// first; the settings follow on the next poll after its acknowledge).
//
// Bytes sent with other line settings are not understood; bytes the relay
// sends then arrive with framing and parity errors. Nothing is sent while
// the PC holds DTR low.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/serial_line.h"
#include "sim/relay_settings.h"

namespace sim {

class RelaySerial : public platform::SerialPeer {
public:
    // Time from the end of a received byte to the start of the answer.
    static constexpr std::int64_t kTurnaroundNs = 1000000;
    // Reply codes.
    static constexpr std::uint8_t kSettingsReply = 0xA1;
    static constexpr std::uint8_t kEventReply = 0x81;
    // The data of the event message sent first when chattering.
    static constexpr const char* kEventText = "EV01 TRIP ZONE1";

    explicit RelaySerial(const RelaySettings& settings, int address = 1);

    void set_modem_control(std::uint8_t mcr) override { mcr_ = mcr; }
    std::uint8_t modem_status() override;
    void on_byte(std::uint8_t byte, const platform::LineSettings& line, std::int64_t done_ns) override;
    std::optional<platform::LineByte> next_byte(const platform::LineSettings& line, std::int64_t now_ns) override;
    std::int64_t next_arrival_ns() const override;

    // Every byte the relay understood, in order (the master's side of the
    // conversation).
    const std::vector<std::uint8_t>& heard() const { return heard_; }
    // Settings messages acknowledged by the master.
    int delivered() const { return delivered_; }

    // The whole settings message as the relay sends it undamaged.
    static std::vector<std::uint8_t> settings_frame(const std::string& text, std::uint8_t group);

private:
    enum class Pending { None, Event, Settings };
    void on_poll(std::int64_t at);
    void send(const std::vector<std::uint8_t>& bytes, std::int64_t at);

    RelaySettings settings_;
    int address_;
    std::uint8_t mcr_ = 0;
    bool expect_group_ = false;
    bool requested_ = false;     // a settings request not yet delivered
    bool event_waiting_ = false; // chatter: the event message comes first
    std::uint8_t group_ = 0;
    Pending sent_ = Pending::None;
    struct Out {
        std::uint8_t value;
        std::int64_t at;
    };
    std::deque<Out> out_;
    std::vector<std::uint8_t> heard_;
    int delivered_ = 0;
};

} // namespace sim
