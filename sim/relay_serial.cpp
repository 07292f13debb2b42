/*
 * on_byte splits each byte into a device number (top three bits) and a code (low five bits): a
 * request makes the next byte carry the group, a poll goes to on_poll, and an acknowledge settles
 * whatever sent_ records. on_poll builds a frame and send queues its bytes with arrival times;
 * next_byte hands them out once the caller's clock reaches those times, and next_arrival_ns
 * reports the next one.
 */
#include "sim/relay_serial.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::uint8_t kCodeMask = 0x1F;
constexpr std::uint8_t kRequest = 0x13;
constexpr std::uint8_t kPoll = 0x00;
constexpr std::uint8_t kAcknowledge = 0x02;

// reply code, L, h, data, checksum (sum of everything before it, mod 256).
std::vector<std::uint8_t> frame(std::uint8_t code, const std::string& data, std::uint8_t h)
{
    std::vector<std::uint8_t> f;
    f.reserve(data.size() + 4);
    f.push_back(code);
    // L counts the data plus two; the checksum that follows sums code, L, h and data.
    f.push_back(static_cast<std::uint8_t>(data.size() + 2));
    f.push_back(h);
    for (char c : data) f.push_back(static_cast<std::uint8_t>(c));
    unsigned sum = 0;
    for (std::uint8_t b : f) sum += b;
    // The cast keeps the low 8 bits, the sum modulo 256.
    f.push_back(static_cast<std::uint8_t>(sum));
    return f;
}

} // namespace

RelaySerial::RelaySerial(const RelaySettings& settings, int address) : settings_(settings), address_(address) {}

std::vector<std::uint8_t> RelaySerial::settings_frame(const std::string& text, std::uint8_t group)
{
    // The length byte holds at most 255: a text that long is cut.
    return frame(kSettingsReply, text.substr(0, 253), group);
}

std::uint8_t RelaySerial::modem_status()
{
    // Always reports CTS, DSR and DCD set, whatever the PC drives.
    return platform::kMsrCts | platform::kMsrDsr | platform::kMsrDcd;
}

void RelaySerial::on_byte(std::uint8_t byte, const platform::LineSettings& line, std::int64_t done_ns)
{
    if (line != platform::kLine19200_8O1) return;  // garbled on this line
    heard_.push_back(byte);
    const int device = byte >> 5;
    const std::uint8_t code = byte & kCodeMask;
    // The byte after a request is consumed as a group byte whatever its device part; only one
    // carrying this address records the request.
    if (expect_group_) {
        expect_group_ = false;
        if (device == address_) {
            group_ = code;
            requested_ = true;
            // Under chatter every accepted request queues the event message ahead of the settings.
            event_waiting_ = settings_.com == ComBehaviour::Chatter;
        }
        return;
    }
    if (device != address_) return;
    switch (code) {
    case kRequest: expect_group_ = true; break;
    case kPoll: on_poll(done_ns); break;
    case kAcknowledge:
        // An acknowledge of the event lets the next poll send the settings; one of the settings
        // counts a delivery and clears the request, so later polls get no answer.
        if (sent_ == Pending::Event) event_waiting_ = false;
        if (sent_ == Pending::Settings) {
            requested_ = false;
            ++delivered_;
        }
        sent_ = Pending::None;
        break;
    // Any other code drops the pending frame; requested_ stays set, so the next poll sends the
    // settings again.
    default: sent_ = Pending::None; break;  // end / not accepted
    }
}

void RelaySerial::on_poll(std::int64_t at)
{
    // Silent, or DTR low: the poll is ignored and nothing is queued.
    if (settings_.com == ComBehaviour::Silent || !(mcr_ & platform::kMcrDtr)) return;
    if (event_waiting_) {
        send(frame(kEventReply, kEventText, 0), at);
        sent_ = Pending::Event;
        return;
    }
    if (!requested_) return;
    std::vector<std::uint8_t> f = settings_frame(settings_message(settings_), group_);
    if (settings_.com == ComBehaviour::BadSum) f.back() = static_cast<std::uint8_t>(f.back() + 1);
    // Keeps code, L, h and half the text, dropping the rest and the checksum: 10 text bytes (14 in
    // all) leave 3 + 5 = 8.
    if (settings_.com == ComBehaviour::Short) f.resize(3 + (f.size() - 4) / 2);
    send(f, at);
    sent_ = Pending::Settings;
}

void RelaySerial::send(const std::vector<std::uint8_t>& bytes, std::int64_t at)
{
    const std::int64_t char_ns = platform::kLine19200_8O1.char_ns();
    // The answer starts one turnaround after the poll ended, or after the last queued byte if that
    // is later; each stored time is when that byte has fully arrived.
    std::int64_t t = std::max(at + kTurnaroundNs, out_.empty() ? 0 : out_.back().at);
    for (std::uint8_t b : bytes) {
        t += char_ns;
        out_.push_back({b, t});
    }
}

std::optional<platform::LineByte> RelaySerial::next_byte(const platform::LineSettings& line, std::int64_t now_ns)
{
    // Bytes leave strictly in order, and none before its time.
    if (out_.empty() || out_.front().at > now_ns) return std::nullopt;
    platform::LineByte b{out_.front().value, 0};
    out_.pop_front();
    // On other line settings the byte is still delivered, but flagged with framing and parity
    // errors.
    if (line != platform::kLine19200_8O1) b.errors = platform::kLineFramingError | platform::kLineParityError;
    return b;
}

std::int64_t RelaySerial::next_arrival_ns() const
{
    return out_.empty() ? kNever : out_.front().at;
}

} // namespace sim
