// The simulated test set on the parallel port (base, base + 1, base + 2).
//
// Data register: a latch that reads back what was written (the port probe
// relies on it). Control register: decoded as the test set's pulse lines
// (see wire_decoder.h). Status register: bits 3, 4, 5 trip A, B, C and bit 7
// reclose from the device under test (set = operated); bits 0-2 and 6 read 1,
// as on a real port with nothing driving them.
//
// Commands: 0x35 reset (outputs to the zero code), 0xE9 start, 0x8A and 0xCA
// run (the whole-group tests, and replay/slip test), 0x00 none (the reset
// sequence ends with a strobe of a cleared data register). Each complete set
// of six DA words becomes the six analog outputs, converted with the full
// scales and time-stamped with the clock at its last byte, and is handed to
// the device under test and to the capture.
//
// Protocol anomalies are counted, not fatal: a frame with a wrong number of
// DA bytes, an unknown command, a run command or non-zero DA output without a
// start command.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ports.h"
#include "sim/device_under_test.h"
#include "sim/wire_decoder.h"

namespace sim {

class ComtradeWriter;

// Peak values of the DA code's full scale: code 0 is -full, 32768 is zero.
struct FullScale {
    double voltage = 141.421356;
    double current = 42.427821013560006;
};

class TestSet : public platform::PortDevice, private WireListener {
public:
    enum class Command : std::uint8_t { Reset = 0x35, Start = 0xE9, Run = 0x8A, RunPortgene = 0xCA, None = 0x00 };
    enum class State { Idle, Started, Running };
    using TimeSource = std::function<double()>;

    // `now` gives the time stamps (s); by default the machine's clock.
    explicit TestSet(std::uint16_t base = 0x378, TimeSource now = {});
    ~TestSet() override;

    // Registers the three ports on a bus; the handle releases them.
    [[nodiscard]] platform::PortHandle attach(platform::PortBus& bus);

    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    // The stop sequence from a signal handler: a decoder of its own that
    // only looks for the reset command (the interrupted write() may be in
    // the middle of the ordinary decoder), then the outputs go to the zero
    // code by plain stores. The relay and the capture are not told (the
    // process ends right after).
    void write_from_signal(std::uint16_t port, std::uint8_t value) override;
    bool stopped_from_signal() const { return stopped_from_signal_; }

    void set_device(DeviceUnderTest* d) { device_ = d; }
    void set_full_scale(const FullScale& f) { scale_ = f; }
    // Captures every run (start command to reset) as a COMTRADE record
    // "<prefix>_NNN.cfg/.dat" under the next free number; an empty prefix
    // turns capture off.
    void set_capture(const std::string& prefix, bool binary = false);
    // The latest capture that could not be created or written whole (one
    // line, naming the record), empty while every capture succeeded. Also
    // reported on standard error when it happens.
    const std::string& capture_error() const { return capture_error_; }

    std::uint16_t base() const { return base_; }
    State state() const { return state_; }
    std::uint8_t switch_byte() const { return switch_; }
    std::uint8_t last_command() const { return last_command_; }
    const std::array<std::uint16_t, 6>& words() const { return words_; }
    const AnalogSample& outputs() const { return outputs_; }
    std::uint64_t da_sets() const { return da_sets_; }
    int captures_written() const { return captures_; }

    unsigned anomalies() const { return anomalies_; }
    const std::string& last_anomaly() const { return last_anomaly_; }
    void clear_anomalies() { anomalies_ = 0; last_anomaly_.clear(); }

    // Observer of every output sample (benchmarks, tests).
    void set_sample_hook(std::function<void(const AnalogSample&)> h) { hook_ = std::move(h); }

private:
    void on_command(std::uint8_t byte) override;
    void on_idle_strobe() override {}
    void on_switch(std::uint8_t byte) override { switch_ = byte; }
    void on_da_set(const std::array<std::uint16_t, 6>& words) override;
    void on_anomaly(const std::string& what) override;

    double now() const;
    void open_capture();
    void close_capture();

    std::uint16_t base_;
    TimeSource now_;
    WireDecoder wire_;
    DeviceUnderTest* device_ = nullptr;
    FullScale scale_;
    State state_ = State::Idle;
    std::uint8_t switch_ = 0;
    std::uint8_t last_command_ = 0;
    std::array<std::uint16_t, 6> words_{0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    AnalogSample outputs_;
    std::uint64_t da_sets_ = 0;
    unsigned anomalies_ = 0;
    std::string last_anomaly_;
    std::function<void(const AnalogSample&)> hook_;

    // The signal handler's decoder (data latch and control lines).
    std::uint8_t signal_data_ = 0;
    std::uint8_t signal_control_ = WireDecoder::kIdleControl;
    volatile bool stopped_from_signal_ = false;

    std::string capture_prefix_;
    bool capture_binary_ = false;
    int captures_ = 0;
    std::unique_ptr<ComtradeWriter> capture_;
    std::string capture_error_;
};

} // namespace sim
