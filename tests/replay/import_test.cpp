// COMTRADE records made ready for the replay's stores: which channels are
// played, secondary values, the side file, resampling accuracy and
// band-limiting, several rates and stamps on their true time axis, gaps,
// the 4.2 s window and the extension of a short record, header texts, and
// refusals that name the line or byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "../scratch.h"
#include "comtrade_waves.h"
#include "replay/import/import.h"
#include "replay/record_file.h"
#include "replay_fixture.h"

namespace {

using namespace importtest;
using recordimport::imported;

constexpr double kRate = 2800.0;

// The component at f Hz of store samples [n0, n0 + n): v ~ amp sin(2 pi f t + deg).
struct phasor {
    double amp, deg;
};
phasor component(const std::vector<double>& v, std::size_t n0, std::size_t n, double f) {
    double a = 0, b = 0;
    for (std::size_t k = n0; k < n0 + n; ++k) {
        const double th = 2 * kPi * f * static_cast<double>(k) / kRate;
        a += v[k] * std::sin(th);
        b += v[k] * std::cos(th);
    }
    a *= 2.0 / static_cast<double>(n);
    b *= 2.0 / static_cast<double>(n);
    return {std::hypot(a, b), std::atan2(b, a) * 180 / kPi};
}

double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }

class Import : public ::testing::Test {
protected:
    std::string dir = scratch_path("import");
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    imported load(const std::string& path, const recordimport::side_file& side = {}) {
        imported im;
        std::string error;
        EXPECT_TRUE(recordimport::import_record(path, side, im, error)) << error;
        return im;
    }
    std::string refusal(const std::string& path) {
        imported im;
        im.duration = -7;  // stays as it is when refused
        std::string error;
        EXPECT_FALSE(recordimport::import_record(path, {}, im, error)) << path;
        EXPECT_EQ(im.duration, -7);
        return error;
    }
};

// Channel choice from phase fields and units, names where those say
// nothing, circuits for the second current group, kV and kA.
TEST_F(Import, ChannelsAreFoundByPhaseUnitAndName) {
    struct Case {
        const char* what;
        std::vector<wave_channel> channels;
        std::vector<int> stores;  // analog index per store 0-11, -1 for none
    } cases[] = {
        {"phase fields and units, residuals, other channels between",
         {{"Freq", "", "Hz"}, {"V1", "A", "kV"}, {"V2", "B", "kV"}, {"V3", "C", "kV"}, {"V0", "N", "kV"},
          {"I1", "A", "kA"}, {"I2", "B", "kA"}, {"I3", "C", "kA"}, {"I0", "N", "kA"}},
         {1, 2, 3, 4, 5, 6, 7, 8, -1, -1, -1, -1}},
        {"names alone, two current groups, L1-L3",
         {{"LINE1 UL1", "", ""}, {"LINE1 UL2", "", ""}, {"LINE1 UL3", "", ""}, {"IL1", "", ""}, {"IL2", "", ""},
          {"IL3", "", ""}, {"IA2", "", ""}, {"IB2", "", ""}, {"IC2", "", ""}},
         {0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1}},
        {"VAN style names, currents first, circuits keep groups apart",
         {{"IA", "A", "A", 1, 1, 'S'}, {"IA", "A", "A"}, {"IB", "B", "A"}, {"IB", "B", "A"}, {"IC", "C", "A"},
          {"IC", "C", "A"}, {"VAN", "", "V"}, {"VBN", "", "V"}, {"VCN", "", "V"}},
         {6, 7, 8, -1, 0, 2, 4, -1, 1, 3, 5, -1}},
    };
    for (const Case& c : cases) {
        wave_record w;
        w.channels = c.channels;
        w.rates = {{1000.0, 20}};
        const imported im = load(write_wave(dir, "choice", w));
        std::vector<int> got(12, -1);
        for (const recordimport::played_channel& p : im.channels) got[static_cast<std::size_t>(p.store)] = p.analog;
        EXPECT_EQ(got, c.stores) << c.what;
    }

    wave_record w;
    w.channels = {{"UA", "A", "V"}, {"UB", "B", "V"}, {"IA", "A", "A"}, {"IB", "B", "A"}, {"IC", "C", "A"}, {"P", "", "MW"}};
    const std::string error = refusal(write_wave(dir, "short", w));
    EXPECT_NE(error.find("three phase voltages and three phase currents not found"), std::string::npos) << error;
    EXPECT_NE(error.find("2 UB (B, V)"), std::string::npos) << error;
    EXPECT_NE(error.find("6 P (-, MW)"), std::string::npos) << error;
}

// Primary values divided by the ratio, secondary ones taken as they are,
// kV and kA in volts and amperes, and the side file's ratios in place of
// missing or 1:1 factors; the views' primary factor follows.
TEST_F(Import, ValuesBecomeSecondaryVoltsAndAmperes) {
    auto channels = [](double vp, double vs, char ps, const char* vu, double ip, double is, const char* iu) {
        std::vector<wave_channel> c;
        for (const char* p : {"A", "B", "C"}) c.push_back({"U", p, vu, vp, vs, ps});
        for (const char* p : {"A", "B", "C"}) c.push_back({"I", p, iu, ip, is, ps});
        return c;
    };
    struct Case {
        const char* what;
        std::vector<wave_channel> channels;
        double file_u, file_i;  // what the file holds for 57.7 V / 5 A secondary peaks
        const char* side;
        double primary_u, primary_i;
    } cases[] = {
        {"primary kV and kA with factors", channels(220000, 100, 'P', "kV", 1200, 5, "kA"), 126.94, 1.2, "", 2200, 240},
        {"secondary values", channels(220000, 100, 'S', "V", 1200, 5, "A"), 57.7, 5.0, "", 2200, 240},
        {"1:1 factors, the side file's ratios", channels(1, 1, 'P', "V", 1, 1, "A"), 126940, 1200, "vt=220000/100\nct=1200/5\n",
         2200, 240},
        {"secondary values, side file only names the primary", channels(1, 1, 'S', "V", 1, 1, "A"), 57.7, 5.0,
         "ct=600/1\n", 1, 600},
    };
    for (const Case& c : cases) {
        wave_record w;
        w.channels = c.channels;
        w.rates = {{4800.0, 480}};
        w.f = [&](std::size_t ch, double t) { return (ch < 3 ? c.file_u : c.file_i) * std::sin(2 * kPi * 50 * t); };
        const std::string path = write_wave(dir, "ratios", w);
        std::filesystem::remove(dir + "/ratios.ratios");
        if (*c.side) std::ofstream(dir + "/ratios.ratios") << c.side;
        imported im;
        std::string error;
        ASSERT_TRUE(recordimport::import_with_side_file(path, im, error)) << c.what << ": " << error;
        EXPECT_NEAR(im.channels[0].peak, 57.7, 0.01) << c.what;
        EXPECT_NEAR(im.channels[3].peak, 5.0, 0.001) << c.what;
        EXPECT_NEAR(component(im.stores[0], 280, 560, 50).amp, 57.7, 0.05) << c.what;
        EXPECT_NEAR(im.info.primary[0], c.primary_u, 1e-9) << c.what;
        EXPECT_NEAR(im.info.primary[1], c.primary_i, 1e-9) << c.what;
    }
}

TEST(SideFile, KeysRatiosAndStart) {
    recordimport::side_file s;
    std::string error;
    ASSERT_TRUE(recordimport::parse_side_file("# from the relay's settings\r\nvt = 4200/100\r\n\r\nCT=2000/5\nstart=0.25\n", s, error))
        << error;
    EXPECT_TRUE(s.vt.given && s.ct.given && s.has_start);
    EXPECT_EQ(s.vt.primary, 4200);
    EXPECT_EQ(s.ct.secondary, 5);
    EXPECT_EQ(s.start, 0.25);
    recordimport::side_file back;
    ASSERT_TRUE(recordimport::parse_side_file(recordimport::format_side_file(s), back, error)) << error;
    EXPECT_EQ(back.vt.primary, 4200);
    EXPECT_EQ(back.ct.primary, 2000);
    EXPECT_EQ(back.start, 0.25);

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"vt=4200/100\nct=2000\n", "line 2: ct is not primary/secondary"},
        {"vt=4200/0\n", "line 1: vt is not"},
        {"vt=-1/100\n", "line 1: vt is not"},
        {"\n\nstart=-0.1\n", "line 3: start is not"},
        {"start=soon\n", "line 1: start is not"},
        {"pt=100/1\n", "line 1: unknown key \"PT\""},
        {"vt 4200/100\n", "line 1: expected key=value"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(recordimport::parse_side_file(b.text, s, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << b.text << " -> " << error;
    }
}

// A 50 Hz sine recorded at 4800/s and at 1200/s lands in the store within
// 0.1 % in amplitude and 0.5 degrees in phase, on every channel.
TEST_F(Import, FiftyHertzKeepsAmplitudeAndPhase) {
    for (double rate : {4800.0, 1200.0}) {
        wave_record w;
        w.rates = {{rate, static_cast<std::uint64_t>(rate)}};  // one second
        const imported im = load(write_wave(dir, "sine", w));
        for (std::size_t ch = 0; ch < 6; ++ch) {
            const std::size_t store = ch < 3 ? ch : ch + 1;
            const double want = std::sqrt(2.0) * (ch < 3 ? 57.7 : 5.0);
            for (std::size_t n0 : {std::size_t{112}, std::size_t{1400}, std::size_t{2240}}) {
                const phasor p = component(im.stores[store], n0, 560, 50);
                EXPECT_NEAR(p.amp / want, 1.0, 0.001) << rate << " ch " << ch << " at " << n0;
                EXPECT_NEAR(angle_diff(p.deg, -120.0 * static_cast<double>(ch % 3)), 0.0, 0.5)
                    << rate << " ch " << ch << " at " << n0;
            }
        }
    }
}

// Zero crossings of the store, in seconds.
std::vector<double> store_crossings(const std::vector<double>& v) {
    std::vector<double> out;
    for (std::size_t k = 1; k < v.size(); ++k)
        if (v[k - 1] < 0 && v[k] >= 0) out.push_back((static_cast<double>(k - 1) - v[k - 1] / (v[k] - v[k - 1])) / kRate);
    return out;
}

// A 60 Hz record (whose configuration claims 50 Hz) plays at 60 Hz over the
// whole 4.2 s, the one second recorded and the extension after it.
TEST_F(Import, SixtyHertzKeepsItsFrequency) {
    wave_record w;
    w.rates = {{1920.0, 1920}};
    w.line_frequency = 50.0;
    w.f = [](std::size_t ch, double t) { return 80.0 * std::sin(2 * kPi * 60 * t - static_cast<double>(ch % 3) * 2 * kPi / 3); };
    const imported im = load(write_wave(dir, "sixty", w));
    EXPECT_NEAR(im.cycle, 1.0 / 60, 1e-6);
    const std::vector<double> c = store_crossings(im.stores[0]);
    ASSERT_GT(c.size(), 240u);
    for (std::size_t k = 1; k < c.size(); ++k) ASSERT_NEAR(c[k] - c[k - 1], 1.0 / 60, 2e-5) << "crossing " << k;
    // In phase with the 60 Hz sine to the end.
    EXPECT_NEAR(c.back() * 60 - std::round(c.back() * 60), 0.0, 0.005);
}

// A 2.2 kHz component of a 100 kHz record would fold back to 600 Hz at
// 2800/s; the resampler removes it to below -60 dB and keeps the 50 Hz.
TEST_F(Import, FoldingIsFilteredOut) {
    wave_record w;
    w.rates = {{100000.0, 40001}};
    w.f = [](std::size_t ch, double t) {
        return 100.0 * std::sin(2 * kPi * 50 * t - static_cast<double>(ch % 3) * 2 * kPi / 3) +
               100.0 * std::sin(2 * kPi * 2200 * t);
    };
    const imported im = load(write_wave(dir, "fast", w));
    const phasor folded = component(im.stores[0], 140, 840, 600);
    EXPECT_LT(folded.amp / 100.0, 1e-3) << 20 * std::log10(folded.amp / 100.0) << " dB";
    EXPECT_NEAR(component(im.stores[0], 140, 840, 50).amp, 100.0, 0.1);
}

// Several rates (fast around the fault, slower after it) and a record timed
// by its stamps alone lie on their true time axis: the store follows the
// continuous sine through every segment.
TEST_F(Import, SeveralRatesAndStampsFollowTheTrueTime) {
    auto sine = [](std::size_t ch, double t) { return 100.0 * std::sin(2 * kPi * 50 * t + static_cast<double>(ch)); };
    wave_record rates;
    rates.f = sine;
    rates.rates = {{4800.0, 1200}, {1200.0, 1500}, {600.0, 1920}};  // 0.25 s, 0.25 s, 0.7 s
    wave_record stamps;
    stamps.f = sine;
    stamps.rates.clear();
    for (int k = 0; k < 1000; ++k) stamps.stamped_times.push_back(k / 2000.0);      // 0.5 s at 2000/s
    for (int k = 0; k < 500; ++k) stamps.stamped_times.push_back(0.5 + k / 1000.0);  // 0.5 s at 1000/s
    const struct {
        const char* what;
        const wave_record& w;
        std::size_t segments;
        double duration;
    } cases[] = {{"rates", rates, 3, 1.2 - 1 / 600.0}, {"stamps", stamps, 2, 0.999}};
    for (const auto& c : cases) {
        const imported im = load(write_wave(dir, c.what, c.w));
        EXPECT_EQ(im.segments.size(), c.segments) << c.what;
        EXPECT_NEAR(im.duration, c.duration, 1e-6) << c.what;
        double worst = 0;
        for (std::size_t n = 28; n < static_cast<std::size_t>(c.duration * kRate) - 28; ++n)
            worst = std::max(worst, std::fabs(im.stores[0][n] - sine(0, static_cast<double>(n) / kRate)));
        EXPECT_LT(worst, 1.0) << c.what;  // 1 % of the peak, segment joins included
        for (std::size_t n0 : {std::size_t{280}, std::size_t{1960}})
            EXPECT_NEAR(component(im.stores[0], n0, 560, 50).amp, 100.0, 0.1) << c.what << " at " << n0;
    }
}

// Missing values are bridged, not played as full-scale spikes.
TEST_F(Import, MissingValuesAreBridged) {
    for (auto type : {comtrade::data_type::ascii, comtrade::data_type::binary, comtrade::data_type::binary32,
                      comtrade::data_type::float32}) {
        wave_record w;
        w.type = type;
        w.rates = {{4800.0, 4800}};
        w.missing = [](std::uint64_t row, std::size_t ch) { return ch == 0 && row >= 2000 && row < 2004; };
        const imported im = load(write_wave(dir, "gaps", w));
        EXPECT_EQ(im.gaps, 4u) << comtrade::type_name(type);
        double worst = 0;
        for (std::size_t n = 1100; n < 1240; ++n)
            worst = std::max(worst, std::fabs(im.stores[0][n] - three_phase_50(0, static_cast<double>(n) / kRate)));
        // A straight line over 1 ms of a 81.6 V peak sine is off by up to
        // 1.1 V; a missing code played as a number would be off by far more.
        EXPECT_LT(worst, 1.2) << comtrade::type_name(type);
    }
}

// Every data type, both line ends and the single file give the same stores
// (within the integer types' step).
TEST_F(Import, EveryFormGivesTheSameStores) {
    wave_record w;
    w.rates = {{2000.0, 1000}};
    const imported ref = load(write_wave(dir, "ref", w));
    auto same = [&](const imported& im, const std::string& what) {
        double worst = 0;
        for (std::size_t s = 0; s < 12; ++s)
            for (std::size_t n = 0; n < im.stores[s].size(); n += 7) worst = std::max(worst, std::fabs(im.stores[s][n] - ref.stores[s][n]));
        EXPECT_LT(worst, 0.02) << what;
    };
    for (auto type : {comtrade::data_type::ascii, comtrade::data_type::binary, comtrade::data_type::binary32}) {
        wave_record t = w;
        t.type = type;
        same(load(write_wave(dir, "typed", t)), comtrade::type_name(type));
    }
    wave_record ascii = w;
    ascii.type = comtrade::data_type::ascii;
    const comtrade::config c = wave_config(ascii);
    std::string lf;
    for (char ch : wave_data(ascii, c) + "|" + comtrade::format_cfg(c))
        if (ch != '\r') lf += ch;
    std::ofstream(dir + "/lf.dat", std::ios::binary) << lf.substr(0, lf.find('|'));
    std::ofstream(dir + "/lf.cfg", std::ios::binary) << lf.substr(lf.find('|') + 1);
    same(load(dir + "/lf.cfg"), "LF line ends");
    same(load(write_wave_cff(dir, "single", w)), ".cff FLOAT32");
    same(load(write_wave_cff(dir, "single_ascii", ascii)), ".cff ASCII");
}

// The stores hold 4.2 s from the first sample, or from the side file's
// start; a shorter record goes on with its last whole cycle measured from
// the voltage's zero crossings (49.7 Hz here, while the file says 60).
TEST_F(Import, WindowAndExtension) {
    wave_record w;
    w.rates = {{4000.0, 6001}};  // 1.5 s
    w.line_frequency = 60.0;
    w.f = [](std::size_t ch, double t) { return 90.0 * std::sin(2 * kPi * 49.7 * t - static_cast<double>(ch % 3) * 2 * kPi / 3); };
    const std::string path = write_wave(dir, "short", w);
    for (double start : {0.0, 0.3}) {
        recordimport::side_file side;
        side.start = start;
        side.has_start = start > 0;
        const imported im = load(path, side);
        ASSERT_EQ(im.stores[0].size(), 11760u);
        EXPECT_NEAR(im.cycle, 1 / 49.7, 1e-6);
        double worst = 0;
        for (std::size_t n = 0; n < 11760; n += 3)
            for (std::size_t s : {0, 1, 4})
                worst = std::max(worst, std::fabs(im.stores[s][n] - w.f(s < 4 ? s : s - 1, start + static_cast<double>(n) / kRate) *
                                                                       (s < 4 ? 1 : 1)));
        // The sine goes on in step through 2.7 s (start 0) or 3 s of repeats.
        EXPECT_LT(worst, 0.9) << "start " << start;
        EXPECT_NEAR(im.stores[0][0], w.f(0, start), 0.5) << "start " << start;
    }
    recordimport::side_file late;
    late.start = 2.0;
    late.has_start = true;
    imported im;
    std::string error;
    EXPECT_FALSE(recordimport::import_record(path, late, im, error));
    EXPECT_NE(error.find("short.ratios: start=2 s lies after the record's last sample at 1.5 s"), std::string::npos) << error;
}

TEST_F(Import, HeaderTexts) {
    wave_record w;
    w.rates = {{1000.0, 100}};
    for (int revision : {1991, 1999, 2013}) {
        w.revision = revision;
        const imported im = load(write_wave(dir, "head", w));
        EXPECT_EQ(im.info.date, "24-03-17");
        EXPECT_EQ(im.info.time, "14:07:52");
        EXPECT_EQ(im.info.device, "DFR7");
        EXPECT_EQ(im.info.configuration, "COMTRADE" + std::to_string(revision % 100 + 100).substr(1));
        EXPECT_EQ(im.info.title, "COMTRADE " + std::to_string(revision) + ": Riverside 220kV, DFR7");
    }
}

// Damaged records are refused with the file and the line or byte named.
TEST_F(Import, DamagedRecordsNameTheLineOrByte) {
    wave_record w;
    w.rates = {{1000.0, 50}};
    w.type = comtrade::data_type::binary;
    const comtrade::config c = wave_config(w);
    const std::string cfg = comtrade::format_cfg(c), dat = wave_data(w, c);
    auto with_line = [](const std::string& text, int n, const std::string& line) {
        std::size_t at = 0;
        for (int i = 1; i < n; ++i) at = text.find('\n', at) + 1;
        return text.substr(0, at) + line + text.substr(text.find('\r', at));
    };
    const struct {
        const char* what;
        std::string cfg, dat;
        const char* message;
    } cases[] = {
        {"counts disagree", with_line(cfg, 2, "7,6A,1D"), dat, "line 9: digital channel"},
        {"data file short", cfg, dat.substr(0, dat.size() - 5), "byte"},
        {"unknown type", with_line(cfg, 14, "BINARY64"), dat, "line 14"},
        {"not a number", with_line(cfg, 10, "1000,5x0"), dat, "line 10"},
        {"absurd rate", with_line(cfg, 10, "1e12,50"), dat, "line 10"},
    };
    for (const auto& k : cases) {
        std::ofstream(dir + "/bad.cfg", std::ios::binary) << k.cfg;
        std::ofstream(dir + "/bad.dat", std::ios::binary) << k.dat;
        const std::string error = refusal(dir + "/bad.cfg");
        EXPECT_NE(error.find("bad."), std::string::npos) << k.what << ": " << error;
        EXPECT_NE(error.find(k.message), std::string::npos) << k.what << ": " << error;
    }
}

// The same waveform as a record file of the record-file tool (8 bits, 800
// per second, Akima) and as a COMTRADE record at 800 per second (libsoxr)
// gives stores that agree within the record file's quantisation step, on
// all twelve channels.
TEST_F(Import, RecordFileAndComtradeOfOneWaveformAgree) {
    platform::MachineScope scope;
    replaytest::Stores own;
    record_info info;
    load_record(replaytest::sine_record().data(), own.ptr, info);

    wave_record w;
    w.channels = {{"UA", "A", "V"}, {"UB", "B", "V"}, {"UC", "C", "V"}, {"UN", "N", "V"},
                  {"IA", "A", "A"}, {"IB", "B", "A"}, {"IC", "C", "A"}, {"IN", "N", "A"},
                  {"IA2", "A", "A"}, {"IB2", "B", "A"}, {"IC2", "C", "A"}, {"IN2", "N", "A"}};
    w.rates = {{800.0, 3360}};
    w.f = [](std::size_t ch, double t) { return replaytest::sine_of(static_cast<int>(ch), t); };
    const imported im = load(write_wave(dir, "same", w));
    // Range flags 0x0C: 86.55 V and 10 A r.m.s. full scale in 128 steps.
    const double step[2] = {std::sqrt(2.0) * 57.7 * 1.5 / 128, std::sqrt(2.0) * 10 / 128};
    for (int c = 0; c < kRecordChannels; ++c) {
        double worst = 0;
        for (unsigned long n = 56; n + 56 < kStoreSamples; ++n)
            worst = std::max(worst, std::fabs(own.at(c, n) - im.stores[static_cast<std::size_t>(c)][n]));
        EXPECT_LT(worst, step[c < 4 ? 0 : 1]) << "channel " << c;
    }
}

} // namespace
