// The simulated test set driven through outportb with the link's exact
// register sequences.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/link_state.h"
#include "link/wire.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "sim/test_set.h"
#include "sim_fixtures.h"

using simtest::Wire;
using simtest::Words;

namespace {

// Records every sample the test set delivers and reports whatever contacts the test has put in c,
// whatever the time.
class FixedContacts : public sim::DeviceUnderTest {
public:
    sim::ContactInputs c;
    std::vector<sim::AnalogSample> samples;
    void on_sample(const sim::AnalogSample& s) override { samples.push_back(s); }
    sim::ContactInputs contacts(double) override { return c; }
};

// The members are initialised in declaration order, so scope and ts exist before handle attaches
// ts to the bus; Wire writes through outportb to the same ports.
class TestSetWire : public ::testing::Test {
protected:
    platform::MachineScope scope;
    double now = 0.0;
    sim::TestSet ts{0x378, [this] { return now; }};
    platform::PortHandle handle = ts.attach(scope->bus());
    Wire wire;

    // The tick counter restarts at 0 on every call, so each call sends 0xE9 again for its first 50
    // ticks before it switches to 0x8A.
    void run_ticks(int n, const Words& w)
    {
        for (int t = 0; t < n; ++t) {
            now += simtest::kTick;
            wire.tick(w, t < 50 ? 0xE9 : 0x8A);
        }
    }
    void start_run()
    {
        wire.reset();
        wire.reset();
        wire.reset();
        wire.start(0xC0);
    }
};

// Both stop forms run on the same fixture; anomalies are cleared each round, and each round must
// end Idle with zero codes.
TEST_F(TestSetWire, WholeRunWithEitherStopIsACleanStream)
{
    struct Case { const char* name; std::function<void(Wire&)> stop; };
    const Case cases[] = {
        {"wholetest stop, form B", [](Wire& w) { w.stop_whole(); }},
        {"replay/slip test stop, form A", [](Wire& w) { w.stop_portgene(); }},
    };
    const Words w{0x9000, 0x7000, 0x8123, 0xA000, 0x6000, 0x8001};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ts.clear_anomalies();
        start_run();
        EXPECT_EQ(ts.state(), sim::TestSet::State::Started);
        EXPECT_EQ(ts.switch_byte(), 0xC0);
        run_ticks(49, w);
        EXPECT_EQ(ts.state(), sim::TestSet::State::Started);
        // Because run_ticks restarts its counter, this call sends 50 more start ticks and then a
        // single 0x8A tick, which is what moves the set to Running.
        run_ticks(51, w);
        EXPECT_EQ(ts.state(), sim::TestSet::State::Running);
        EXPECT_EQ(ts.last_command(), 0x8A);
        EXPECT_EQ(ts.words(), w);
        c.stop(wire);
        EXPECT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
        EXPECT_EQ(ts.state(), sim::TestSet::State::Idle);
        EXPECT_EQ(ts.words(), simtest::kZeroWords);
        EXPECT_EQ(inportb(0x37A) & 0x0F, 0x0F);  // stop leaves the control register at 0x0F
    }
}

// The signal handler's stop may interrupt a tick in the middle of a frame.
// It reaches the test set through a decoder of its own: the outputs go to
// the zero code, and the ordinary decoder's half frame is left alone (no
// anomaly text is built in a signal handler).
TEST_F(TestSetWire, StopFromTheSignalHandlerZeroesTheOutputsInTheMiddleOfAFrame)
{
    const Words w{0x9000, 0x7000, 0x8123, 0xA000, 0x6000, 0x8001};
    start_run();
    run_ticks(60, w);
    // A tick cut short after three DA bytes: both bytes of the first word and the high byte of the
    // second.
    wire.switch_byte(0xC0);
    wire.data(0x8A);
    wire.control(0x0E);
    wire.long_strobe();
    wire.da_form_a(0x90);
    wire.da_form_a(0x00);
    wire.da_form_a(0x70);
    // The port globals are set to the data, control and status addresses of base 0x378 before the
    // stop writes are built from them.
    port1 = 0x378;
    port3 = 0x379;
    port2 = 0x37A;
    // The second profile stops a set that is already idle, and it must still end stopped, zeroed
    // and free of anomalies.
    for (const link_profile& p : {kWholetestLink, kPortgeneLink}) {
        platform::PortWrite stop[platform::kMaxSignalStopWrites];
        const int n = lpt::stop_sequence_writes(p, stop, platform::kMaxSignalStopWrites);
        // The writes go through write_from_signal rather than outportb, so the ordinary decoder's
        // half frame stays as it was.
        for (int i = 0; i < n; ++i) ts.write_from_signal(stop[i].port, stop[i].value);
        EXPECT_TRUE(ts.stopped_from_signal());
        EXPECT_EQ(ts.state(), sim::TestSet::State::Idle);
        EXPECT_EQ(ts.words(), simtest::kZeroWords);
        EXPECT_EQ(ts.outputs().v[3], 0.0);
        EXPECT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
    }
}

TEST_F(TestSetWire, EachDaFormDeliversOneBytePerTransfer)
{
    start_run();
    const Words w{0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x0F0F, 0xF0F0};
    // Same words once with form A and once with form B, framed by strobes.
    wire.command(0xE9);
    wire.words_form_a(w);
    EXPECT_EQ(ts.words(), w);
    // The form B frame is checked only after the next command, just as the form A frame was.
    wire.command(0xE9);
    for (std::uint16_t v : w) {
        wire.da_form_b(static_cast<std::uint8_t>(v >> 8));
        wire.da_form_b(static_cast<std::uint8_t>(v & 0xFF));
    }
    wire.command(0xE9);
    EXPECT_EQ(ts.words(), w);
    EXPECT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
}

TEST_F(TestSetWire, DaWordsBecomeVoltsAndAmperesWithTheFullScales)
{
    struct Case { std::uint16_t code; double volts; double amps; };
    // 0x8000 is zero, and each code step is the full scale divided by 32768: 0xC000 gives half of
    // full scale, 0x0000 gives minus full scale and 0xFFFF falls one step short of full scale.
    const Case cases[] = {
        {0x8000, 0.0, 0.0},
        {0xC000, 141.421356 / 2, 42.427821013560006 / 2},
        {0x0000, -141.421356, -42.427821013560006},
        {0xFFFF, 141.421356 * 32767 / 32768, 42.427821013560006 * 32767 / 32768},
    };
    start_run();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The same code goes on voltage channel 0 and current channel 3, with every other channel
        // at the zero code.
        run_ticks(1, Words{c.code, 0x8000, 0x8000, c.code, 0x8000, 0x8000});
        EXPECT_NEAR(ts.outputs().v[0], c.volts, 1e-9);
        EXPECT_NEAR(ts.outputs().v[3], c.amps, 1e-9);
    }
    // replay and the slip test use their own full scales.
    ts.set_full_scale({100.0, 30.001});
    run_ticks(1, Words{0xC000, 0x8000, 0x8000, 0xC000, 0x8000, 0x8000});
    EXPECT_NEAR(ts.outputs().v[0], 50.0, 1e-9);
    EXPECT_NEAR(ts.outputs().v[3], 15.0005, 1e-9);
}

// Each complete tick hands the device exactly one sample, stamped with the value of now while its
// bytes were written.
TEST_F(TestSetWire, OutputsAreStampedWithTheClockOfTheirLastByte)
{
    FixedContacts dut;
    ts.set_device(&dut);
    start_run();
    dut.samples.clear();
    now = 1.5;
    wire.tick(simtest::kZeroWords, 0xE9);
    now = 1.5004;
    // The first word, 0x9000, lies above the zero code, so the voltage of that sample is positive.
    wire.tick(Words{0x9000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000}, 0xE9);
    ASSERT_EQ(dut.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(dut.samples[0].t, 1.5);
    EXPECT_DOUBLE_EQ(dut.samples[1].t, 1.5004);
    EXPECT_GT(dut.samples[1].v[0], 0.0);
}

// Each case starts from a reset with anomalies cleared, and it must produce exactly one anomaly
// whose text contains the given phrase.
TEST_F(TestSetWire, ProtocolFaultsAreCountedWithADescription)
{
    struct Case { const char* name; std::function<void(Wire&)> send; const char* mentions; };
    const Case cases[] = {
        {"tick with eleven DA bytes",
         [](Wire& w) {
             // Here the first frame is one byte short; the full tick after it starts the next
             // frame.
             w.start(0xC0);
             w.switch_byte(0xC0);
             w.data(0xE9); w.control(0x0E);
             w.long_strobe();
             for (int b = 0; b < 11; ++b) w.da_form_a(0x80);
             w.tick(simtest::kZeroWords, 0xE9);
         },
         "11 DA bytes"},
        {"tick with thirteen DA bytes",
         [](Wire& w) {
             w.start(0xC0);
             w.tick(simtest::kZeroWords, 0xE9);
             // One extra byte after a complete tick; the count shows once the next tick starts.
             w.da_form_a(0x80);
             w.tick(simtest::kZeroWords, 0xE9);
         },
         "13 DA bytes"},
        {"unknown command", [](Wire& w) { w.command(0x55); }, "0x55"},
        {"run command without start", [](Wire& w) { w.tick(simtest::kZeroWords, 0x8A); }, "without a start"},
        {"output without start",
         [](Wire& w) { w.tick(Words{0x9000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000}, 0); },
         "DA output without a start"},
        {"start while running",
         [](Wire& w) {
             w.start(0xC0);
             w.tick(simtest::kZeroWords, 0x8A);
             w.tick(simtest::kZeroWords, 0xE9);
         },
         "start command while running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wire.reset();
        ts.clear_anomalies();
        c.send(wire);
        EXPECT_EQ(ts.anomalies(), 1u) << ts.last_anomaly();
        EXPECT_NE(ts.last_anomaly().find(c.mentions), std::string::npos) << ts.last_anomaly();
    }
}

TEST_F(TestSetWire, StoppedOutputTicksAndSlipTestRunByteAreNotAnomalies)
{
    // A tick with the output stopped strobes the switch byte still in the
    // data register, with zero codes; replay and the slip test run with 0xCA.
    wire.reset();
    wire.tick(simtest::kZeroWords, 0, 0xE0);
    start_run();
    wire.tick(simtest::kZeroWords, 0xE9, 0xE0);
    // This tick carries 0xCA, which must also move the set to Running.
    wire.tick(simtest::kZeroWords, 0xCA, 0xE0);
    EXPECT_EQ(ts.state(), sim::TestSet::State::Running);
    EXPECT_EQ(ts.switch_byte(), 0xE0);
    wire.tick(simtest::kZeroWords, 0, 0xE0);
    EXPECT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
}

TEST_F(TestSetWire, DataRegisterEchoesForTheProbeAndStatusCarriesTheContacts)
{
    // The data register reads back the last value written to it.
    outportb(0x378, 0xAA);
    EXPECT_EQ(inportb(0x378), 0xAA);
    outportb(0x378, 0x55);
    EXPECT_EQ(inportb(0x378), 0x55);
    EXPECT_EQ(inportb(0x278), 0xFF);  // nothing there

    // The status register reads 0x47 with nothing operated; trip A sets 0x08, trip B 0x10, trip C
    // 0x20 and reclose 0x80, so 0x47 | 0x08 = 0x4F, and all four together give 0xFF.
    EXPECT_EQ(inportb(0x379), 0x47);  // no device: nothing operated
    FixedContacts dut;
    ts.set_device(&dut);
    struct Case { sim::ContactInputs c; std::uint8_t status; };
    const Case cases[] = {
        {{{false, false, false}, false}, 0x47},
        {{{true, false, false}, false}, 0x4F},
        {{{false, true, false}, false}, 0x57},
        {{{false, false, true}, false}, 0x67},
        {{{false, false, false}, true}, 0xC7},
        {{{true, true, true}, true}, 0xFF},
    };
    for (const Case& c : cases) {
        dut.c = c.c;
        // Each inportb polls the device's contacts at the moment of the read.
        EXPECT_EQ(inportb(0x379), c.status);
    }
}

TEST(TestSetClock, WithoutATimeSourceOutputsAreStampedByTheMachineClock)
{
    platform::MachineScope scope;
    sim::TestSet ts(0x378);
    platform::PortHandle h = ts.attach(scope->bus());
    Wire wire;
    wire.reset();
    wire.start(0xC0);
    // The stamp must match clock_seconds and reach at least 1.25 after this wait.
    scope->clock().wait_until(1'250'000'000);
    wire.tick(simtest::kZeroWords, 0xE9);
    EXPECT_NEAR(ts.outputs().t, clock_seconds(), 1e-9);
    EXPECT_GE(ts.outputs().t, 1.25);
}

TEST(TestSetBase, OtherBaseAnswersOnlyItsOwnPorts)
{
    platform::MachineScope scope;
    sim::TestSet ts(0x3BC, [] { return 0.0; });
    platform::PortHandle h = ts.attach(scope->bus());
    Wire wire(0x3BC);
    wire.reset();
    wire.start(0xC0);
    wire.tick(Words{0x9000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000}, 0xE9);
    EXPECT_EQ(ts.words()[0], 0x9000);
    EXPECT_EQ(ts.anomalies(), 0u) << ts.last_anomaly();
    outportb(0x3BC, 0xAA);
    EXPECT_EQ(inportb(0x3BC), 0xAA);
    // No device answers at 0x378, so the read floats to 0xFF.
    EXPECT_EQ(inportb(0x378), 0xFF);
}

} // namespace
