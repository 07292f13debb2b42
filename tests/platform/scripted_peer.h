// A far end of the serial cable that a test scripts: bytes for the PC with
// their arrival times (and line errors), a record of every byte the PC sent,
// and an optional answer rule.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/serial_line.h"

namespace serialtest {

class ScriptedPeer : public platform::SerialPeer {
public:
    struct Sent {
        std::uint8_t byte;
        platform::LineSettings line;
        std::int64_t done_ns;
    };

    // A byte for the PC, arriving at at_ns.
    void put(std::uint8_t b, std::int64_t at_ns, std::uint8_t errors = 0) { queue_.push_back({{b, errors}, at_ns}); }
    // Bytes arriving back to back from at_ns, one character time of 8O1 at
    // 19200 baud apart.
    void put_all(const std::vector<std::uint8_t>& bytes, std::int64_t at_ns)
    {
        for (std::uint8_t b : bytes) put(b, at_ns += platform::kLine19200_8O1.char_ns());
    }
    // Called for each byte the PC sends; may put() an answer.
    std::function<void(std::uint8_t byte, std::int64_t done_ns)> on_receive;

    std::vector<std::uint8_t> bytes_sent() const
    {
        std::vector<std::uint8_t> v;
        for (const Sent& s : sent) v.push_back(s.byte);
        return v;
    }

    void set_line(const platform::LineSettings& l) override { lines.push_back(l); }
    void set_modem_control(std::uint8_t m) override { mcr = m; }
    std::uint8_t modem_status() override { return msr; }
    void on_byte(std::uint8_t byte, const platform::LineSettings& line, std::int64_t done_ns) override
    {
        sent.push_back({byte, line, done_ns});
        if (on_receive) on_receive(byte, done_ns);
    }
    std::optional<platform::LineByte> next_byte(const platform::LineSettings&, std::int64_t now_ns) override
    {
        if (queue_.empty() || queue_.front().at > now_ns) return std::nullopt;
        platform::LineByte b = queue_.front().b;
        queue_.pop_front();
        return b;
    }
    std::int64_t next_arrival_ns() const override { return queue_.empty() ? kNever : queue_.front().at; }

    std::vector<Sent> sent;
    std::vector<platform::LineSettings> lines;
    std::uint8_t mcr = 0;
    std::uint8_t msr = platform::kMsrCts | platform::kMsrDsr | platform::kMsrDcd;

private:
    struct Queued {
        platform::LineByte b;
        std::int64_t at;
    };
    std::deque<Queued> queue_;
};

} // namespace serialtest
