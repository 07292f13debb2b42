/*
 * Claims three consecutive ports from base_: offsets 0 and 2 go to wire_, and offset 1 is a status
 * byte built from the attached device's contacts. on_command keeps the state Idle, Started or
 * Running and opens the capture on Start; on_da_set turns six DA words into volts and amps, passes
 * the sample to the device, the capture and the hook, and counts outputs that come without a start
 * as anomalies.
 */
#include "sim/test_set.h"

#include <cstdio>

#include "platform/clock.h"
#include "sim/comtrade.h"

namespace sim {
namespace {

constexpr std::uint16_t kZeroCode = 0x8000;
// Status bits that nothing drives read as 1 (bits 0-2 unused, bit 6 ACK).
constexpr std::uint8_t kStatusIdle = 0x47;

std::string hex(std::uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

} // namespace

TestSet::TestSet(std::uint16_t base, TimeSource now)
    : base_(base), now_(std::move(now)), wire_(*this)
{
}

TestSet::~TestSet()
{
    close_capture();
}

platform::PortHandle TestSet::attach(platform::PortBus& bus)
{
    // Claims ports base_ to base_ + 2.
    return bus.claim(base_, static_cast<std::uint16_t>(base_ + 2), this);
}

double TestSet::now() const
{
    // An injected time source wins; without one the clock is used.
    return now_ ? now_() : clock_seconds();
}

std::uint8_t TestSet::read(std::uint16_t port)
{
    switch (port - base_) {
    case 0:
        return wire_.data();
    case 1: {
        // Example: only the trip of phase B closed gives 0x47 | 0x10 = 0x57.
        std::uint8_t s = kStatusIdle;
        if (device_) {
            ContactInputs c = device_->contacts(now());
            if (c.trip[0]) s |= 0x08;
            if (c.trip[1]) s |= 0x10;
            if (c.trip[2]) s |= 0x20;
            if (c.reclose) s |= 0x80;
        }
        return s;
    }
    case 2:
        // Bits 6 and 7 always read as 1.
        return static_cast<std::uint8_t>(wire_.control() | 0xC0);
    default:
        return 0xFF;
    }
}

void TestSet::write(std::uint16_t port, std::uint8_t value)
{
    if (port == base_) wire_.write_data(value);
    else if (port == base_ + 2) wire_.write_control(value);
    // The status register is read-only.
}

void TestSet::write_from_signal(std::uint16_t port, std::uint8_t value)
{
    if (port == base_) {
        signal_data_ = value;
        return;
    }
    if (port != base_ + 2) return;
    // A strobe is bit 0 rising against the previous control value written here; only a strobed
    // Reset acts: it zeroes the outputs like on_command's Reset and sets stopped_from_signal_.
    const bool strobe = (signal_control_ & 0x01) == 0 && (value & 0x01) != 0;
    signal_control_ = value;
    if (!strobe || signal_data_ != static_cast<std::uint8_t>(Command::Reset)) return;
    last_command_ = signal_data_;
    state_ = State::Idle;
    words_.fill(kZeroCode);
    outputs_.v.fill(0.0);
    stopped_from_signal_ = true;
}

void TestSet::on_anomaly(const std::string& what)
{
    ++anomalies_;
    last_anomaly_ = what;
}

void TestSet::on_command(std::uint8_t byte)
{
    last_command_ = byte;
    switch (static_cast<Command>(byte)) {
    case Command::Reset:
        state_ = State::Idle;
        // kZeroCode is the mid-scale word that on_da_set turns into 0 V or 0 A.
        words_.fill(kZeroCode);
        outputs_.v.fill(0.0);
        close_capture();
        break;
    case Command::Start:
        // Start while running is an anomaly; while Started it is ignored; from Idle it opens a new
        // capture.
        if (state_ == State::Running) {
            on_anomaly("start command while running");
        } else if (state_ == State::Idle) {
            state_ = State::Started;
            open_capture();
        }
        break;
    case Command::Run:
    case Command::RunPortgene:
        // Run needs an earlier Start; from Started or Running it runs.
        if (state_ == State::Idle) on_anomaly("run command " + hex(byte) + " without a start command");
        else state_ = State::Running;
        break;
    case Command::None:
        break;
    default:
        on_anomaly("unknown command " + hex(byte));
        break;
    }
}

void TestSet::on_da_set(const std::array<std::uint16_t, 6>& words)
{
    bool zero = true;
    // A set of only mid-scale words is allowed while Idle; anything else then counts as an
    // anomaly.
    for (std::uint16_t w : words) zero = zero && w == kZeroCode;
    if (state_ == State::Idle && !zero) on_anomaly("DA output without a start command");

    words_ = words;
    outputs_.t = now();
    for (int c = 0; c < 6; ++c) {
        double full = c < 3 ? scale_.voltage : scale_.current;
        // Offset binary: 32768 is 0, 49152 half of full scale, 0 minus full scale.
        outputs_.v[c] = (static_cast<int>(words[c]) - 32768) * full / 32768.0;
    }
    ++da_sets_;
    // The device sees the sample before the capture reads its contacts, so each capture row holds
    // the contacts as they are after that sample.
    if (device_) device_->on_sample(outputs_);
    if (capture_) {
        ContactInputs c = device_ ? device_->contacts(outputs_.t) : ContactInputs{};
        capture_->add(outputs_.t, words_, c);
    }
    if (hook_) hook_(outputs_);
}

void TestSet::set_capture(const std::string& prefix, bool binary)
{
    // Any open capture is closed; the new prefix takes effect at the next Start.
    close_capture();
    capture_prefix_ = prefix;
    capture_binary_ = binary;
}

void TestSet::open_capture()
{
    close_capture();
    if (capture_prefix_.empty()) return;
    std::string error;
    capture_ = ComtradeWriter::create(capture_prefix_, capture_binary_, scale_.voltage, scale_.current, &error);
    if (!capture_) {
        std::fprintf(stderr, "capture: %s\n", error.c_str());
        capture_error_ = error;
        // With the prefix cleared, later Starts stop trying to create a capture.
        capture_prefix_.clear();  // report once, not at every run
    }
}

void TestSet::close_capture()
{
    if (!capture_) return;
    if (!capture_->close()) {
        std::fprintf(stderr, "capture: %s was not written whole: %s\n", capture_->name().c_str(),
                     capture_->error().c_str());
        capture_error_ = capture_->name() + ": " + capture_->error();
    }
    capture_.reset();
    // Counts each closed capture, including one that was not written whole.
    ++captures_;
}

} // namespace sim
