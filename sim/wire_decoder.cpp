/*
 * Decodes parallel-port register writes from edges of the control lines. A falling INIT latches
 * the data register as a DA byte, a falling AUTOFD passes it as a switch byte, and a rising STROBE
 * closes the frame and passes a command.
 */
#include "sim/wire_decoder.h"

namespace sim {
namespace {

constexpr std::uint8_t kStrobe = 0x01;
constexpr std::uint8_t kAutofd = 0x02;
constexpr std::uint8_t kInit = 0x04;

// Only transitions count, so writing the same control value again sends nothing.
bool rose(std::uint8_t before, std::uint8_t after, std::uint8_t bit)
{
    return !(before & bit) && (after & bit);
}

bool fell(std::uint8_t before, std::uint8_t after, std::uint8_t bit)
{
    return (before & bit) && !(after & bit);
}

} // namespace

void WireDecoder::write_data(std::uint8_t v)
{
    data_ = v;
    data_is_switch_ = false;
}

void WireDecoder::write_control(std::uint8_t v)
{
    const std::uint8_t before = control_;
    control_ = v;

    if (fell(before, v, kInit)) {
        bytes_[count_ % 12] = data_;
        ++count_;
        // Every twelfth byte builds six words, high byte first: bytes 0x80 and 0x00 give 0x8000.
        // count_ keeps growing past 12, so 24 bytes deliver two sets and then an anomaly at the
        // strobe.
        if (count_ % 12 == 0) {
            std::array<std::uint16_t, 6> words;
            for (int c = 0; c < 6; ++c)
                words[c] = static_cast<std::uint16_t>(bytes_[2 * c] << 8 | bytes_[2 * c + 1]);
            listener_.on_da_set(words);
        }
    }
    if (fell(before, v, kAutofd)) {
        listener_.on_switch(data_);
        data_is_switch_ = true;
    }
    if (rose(before, v, kStrobe)) {
        if (count_ != 0 && count_ != 12)
            listener_.on_anomaly("a tick with " + std::to_string(count_) + " DA bytes");
        count_ = 0;
        if (data_is_switch_) listener_.on_idle_strobe();
        else listener_.on_command(data_);
    }
}

} // namespace sim
