// The test set's side of the parallel-port wire: turns writes of the data and
// control registers into commands, switch bytes and DA words.
//
// Control lines (bits of the value written to the control register):
//   bit 0 STROBE    rising edge (0x0E -> 0x0F): data register -> command
//   bit 1 AUTOFD    falling edge (0x0E -> 0x0C): data register -> switch byte
//   bit 2 INIT      falling edge (-> 0x0A): data register -> DA shift register
//   bit 3 SELECT IN falling edge (-> 0x06): DA shift clock, latches nothing
// Each DA byte therefore takes exactly one INIT pulse, whichever order the
// two DA pulses come in: form A (0x0E, 0x0A, 0x0E, 0x06, 0x0E) and form B
// (0x06, 0x0A, 0x0E) both deliver one byte. Twelve bytes, high byte first,
// make one set of six DA words (UA, UB, UC, IA, IB, IC).
//
// Framing: every command strobe closes a frame; the DA bytes between two
// command strobes must be none or exactly twelve. A command strobe while the
// data register still holds the latched switch byte (the tick of a stopped
// output, which writes no command) is reported as an idle strobe.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace sim {

class WireListener {
public:
    virtual ~WireListener() = default;
    virtual void on_command(std::uint8_t byte) = 0;
    virtual void on_idle_strobe() = 0;
    virtual void on_switch(std::uint8_t byte) = 0;
    virtual void on_da_set(const std::array<std::uint16_t, 6>& words) = 0;
    virtual void on_anomaly(const std::string& what) = 0;
};

class WireDecoder {
public:
    static constexpr std::uint8_t kIdleControl = 0x0E;

    explicit WireDecoder(WireListener& l) : listener_(l) {}

    void write_data(std::uint8_t v);
    void write_control(std::uint8_t v);
    std::uint8_t data() const { return data_; }
    std::uint8_t control() const { return control_; }

private:
    WireListener& listener_;
    std::uint8_t data_ = 0;
    std::uint8_t control_ = kIdleControl;
    bool data_is_switch_ = false;         // data unchanged since a switch strobe
    std::array<std::uint8_t, 12> bytes_{};
    int count_ = 0;                       // DA bytes in the current frame
};

} // namespace sim
