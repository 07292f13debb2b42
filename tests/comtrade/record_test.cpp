// Records as a reader opens them: the data file beside the configuration,
// the single file, gaps bridged, and the time axis of several rates or of
// the stamps alone.
#include <gtest/gtest.h>

#include <cmath>

#include "comtrade/record.h"
#include "comtrade_fixture.h"

namespace {

using namespace comtradetest;

// Records::read opens a record with open_record, then reads the wanted channels with
// read_channels, and both report through one error string. The tests write records into
// RecordDir's scratch folder: a data file found beside its configuration whatever the case of its
// extension, a single .cff file with sections, samples with gaps, and time axes built from several
// rates or from stamps alone. The returned channel_samples hold one value list per wanted channel,
// in the order asked, plus the gap count and the segments.
class Records : public RecordDir {
protected:
    // wanted lists zero-based channel positions; by default only the first channel is read.
    comtrade::channel_samples read(const std::string& path, std::vector<int> wanted = {0}, std::string* error = nullptr) {
        comtrade::record r;
        comtrade::channel_samples s;
        std::string e;
        const bool ok = comtrade::open_record(path, r, e) && comtrade::read_channels(r, wanted, s, e);
        if (error) *error = e;
        // Without an error pointer, a failed open or read fails the test; callers that expect a
        // failure pass one.
        EXPECT_TRUE(ok || error) << e;
        return s;
    }
};

// With a = 0.01 the value read is r + ch / 100, e.g. ramp(3, 5) = 305 reads as 3.05.
double ramp(std::size_t r, std::size_t ch) { return 100.0 * static_cast<double>(r) + static_cast<double>(ch); }

TEST_F(Records, DataFileBesideTheConfigurationInEitherCase) {
    const comtrade::config c = make_config(three_phase(), comtrade::data_type::binary, 4800, 6);
    write("UPPER.DAT", make_data(c, ramp));
    write("UPPER.CFG", comtrade::format_cfg(c));
    const comtrade::channel_samples s = read((dir / "UPPER.CFG").string(), {5, 0});
    ASSERT_EQ(s.values.size(), 2u);
    EXPECT_EQ(s.values[0][3], 0.01 * ramp(3, 5));
    EXPECT_EQ(s.values[1][5], 0.01 * ramp(5, 0));
    // A lower-case configuration finds an upper-case data file too.
    write("mixed.DAT", make_data(c, ramp));
    write("mixed.cfg", comtrade::format_cfg(c));
    EXPECT_EQ(read((dir / "mixed.cfg").string()).rows, 6u);

    std::string error;
    write("alone.cfg", comtrade::format_cfg(c));
    read((dir / "alone.cfg").string(), {0}, &error);
    // With no data file beside it, the error names the alone.dat it looked for.
    EXPECT_NE(error.find("alone.dat"), std::string::npos) << error;
    EXPECT_TRUE(comtrade::is_record_name("a.CfF") && comtrade::is_record_name("x.cfg") && !comtrade::is_record_name("F001"));
}

TEST_F(Records, SingleFileHoldsEverySection) {
    for (auto type : {comtrade::data_type::ascii, comtrade::data_type::binary, comtrade::data_type::float32}) {
        comtrade::config c = make_config(three_phase(), type, 4800, 6, 2013);
        const std::string dat = make_data(c, ramp);
        const bool ascii = type == comtrade::data_type::ascii;
        // The single file holds CFG, INF, HDR and DAT sections; the DAT header carries the type
        // name and, except for ASCII, the data's byte count.
        const std::string cff = "--- file type: CFG ---\r\n" + comtrade::format_cfg(c) +
                                "--- file type: INF ---\r\n[Public Record]\r\n--- file type: HDR ---\r\nfault on line 3\r\n"
                                "--- file type: DAT " + comtrade::type_name(type) +
                                (ascii ? std::string() : ": " + std::to_string(dat.size())) + " ---\r\n" + dat;
        const comtrade::channel_samples s = read(write("one.cff", cff), {2});
        ASSERT_EQ(s.rows, 6u) << comtrade::type_name(type);
        EXPECT_EQ(s.values[0][4], 0.01 * ramp(4, 2));
    }
    // Damaged single files name the line of the file or the byte.
    const comtrade::config c = make_config(three_phase(), comtrade::data_type::binary, 4800, 6, 2013);
    const std::string dat = make_data(c, ramp);
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"--- file type: CFG ---\r\n" + with_line(comtrade::format_cfg(c), 2, "9,6A,2D") + "--- file type: DAT BINARY ---\r\n" + dat,
         "line 3: channel counts disagree"},
        {"--- file type: CFG ---\r\n" + comtrade::format_cfg(c) + "--- file type: DAT BINARY: 9999 ---\r\n" + dat, "9999 bytes"},
        {"--- file type: CFG ---\r\n" + comtrade::format_cfg(c) + "--- file type: DAT ASCII ---\r\n" + dat, "holds ASCII"},
        {comtrade::format_cfg(c), "no configuration section"},
        {"--- file type: CFG ---\r\n" + comtrade::format_cfg(c), "no data section"},
    };
    for (const Case& k : cases) {
        std::string error;
        read(write("bad.cff", k.text), {0}, &error);
        EXPECT_NE(error.find(k.says), std::string::npos) << error;
    }
}

TEST_F(Records, GapsAreBridgedByStraightLines) {
    comtrade::config c = make_config({{"UA", "A", "V"}, {"IA", "A", "A"}}, comtrade::data_type::binary, 1000, 8);
    const std::string dat = make_data(c, [](std::size_t r, std::size_t ch) {
        if (ch == 0 && (r == 0 || r == 3 || r == 4 || r == 7)) return std::nan("");
        return 100.0 * static_cast<double>(r);
    });
    const comtrade::channel_samples s = read(write_record("gaps", c, dat), {0, 1});
    // Stored values of 100 r read as r. Channel 0 misses rows 0, 3, 4 and 7, so row 0 takes row
    // 1's 1, row 7 keeps row 6's 6, and rows 3 and 4 lie on the line from 2 to 5.
    const double want[8] = {1, 1, 2, 3, 4, 5, 6, 6};  // held at the ends, straight between
    for (int r = 0; r < 8; ++r) EXPECT_DOUBLE_EQ(s.values[0][static_cast<std::size_t>(r)], want[r]) << r;
    EXPECT_EQ(s.gaps, 4u);
    EXPECT_DOUBLE_EQ(s.values[1][7], 7.0);

    std::string error;
    const std::string none = make_data(c, [](std::size_t, std::size_t ch) { return ch == 1 ? std::nan("") : 1.0; });
    read(write_record("none", c, none), {1}, &error);
    // A channel with every value missing has nothing to bridge and is refused, named by its
    // one-based number.
    EXPECT_NE(error.find("channel 2 (IA) has no value"), std::string::npos) << error;
}

TEST_F(Records, SeveralRatesLieOnTheirTrueTimeAxis) {
    comtrade::config c = make_config({{"UA", "A", "V"}}, comtrade::data_type::ascii, 4800, 480);
    // The segments last 480/4800 = 0.1 s, 120/1200 = 0.1 s and 30/600 = 0.05 s, which gives the
    // starts 0.1 and 0.2 checked below.
    c.rates = {{4800, 480}, {1200, 600}, {600, 630}};
    c.samples = 630;
    const comtrade::channel_samples s = read(write_record("rates", c, make_data(c, ramp)));
    ASSERT_EQ(s.segments.size(), 3u);
    EXPECT_DOUBLE_EQ(s.segments[1].start, 0.1);
    EXPECT_DOUBLE_EQ(s.segments[2].start, 0.2);
    EXPECT_DOUBLE_EQ(s.time_of(479), 479 / 4800.0);
    EXPECT_DOUBLE_EQ(s.time_of(599), 0.1 + 119 / 1200.0);
    EXPECT_DOUBLE_EQ(s.last_time(), 0.2 + 29 / 600.0);
}

TEST_F(Records, StampsAloneGiveTheRates) {
    comtrade::config c = make_config({{"UA", "A", "V"}}, comtrade::data_type::binary, 1, 900);
    c.rates.clear();
    c.samples = 900;
    c.timemult = 2.0;  // stamps in units of 2 us
    // 500 samples at 4800/s (steps of 104 and 105 counts, 208.33 us), then
    // 400 at 1200/s; the stamps start at 1000 counts.
    std::string dat;
    double t = 1000.0;
    for (std::size_t r = 0; r < 900; ++r) {
        const double x = 1.0;
        const int d[2] = {0, 0};
        comtrade::append_row(c, static_cast<std::uint32_t>(r + 1), std::llround(t), &x, d, dat);
        // The first 499 steps use the 4800/s spacing; after that each step is 1e6/1200/2, about
        // 416.67 counts.
        t += r < 499 ? 1e6 / 4800 / 2 : 1e6 / 1200 / 2;
    }
    const comtrade::channel_samples s = read(write_record("stamps", c, dat));
    ASSERT_EQ(s.segments.size(), 2u);
    EXPECT_EQ(s.segments[0].rows, 499u);
    EXPECT_NEAR(s.segments[0].rate, 4800, 1.0);
    EXPECT_NEAR(s.segments[1].rate, 1200, 0.01);
    // The start leaves out the stamps' 1000-count offset, so times are measured from the first
    // stamp.
    EXPECT_NEAR(s.segments[1].start, 499 / 4800.0, 2e-6);
    EXPECT_NEAR(s.last_time(), 499 / 4800.0 + 400 / 1200.0, 4e-6);

    std::string error;
    std::string broken = dat;
    // Rows are 12 bytes, with the stamp after a 4-byte number, so row 11's stamp is bytes 124 to
    // 127.
    for (int b = 0; b < 4; ++b) broken[12 * 10 + 4 + b] = '\xFF';  // row 11 without its stamp
    read(write_record("nostamp", c, broken), {0}, &error);
    EXPECT_NE(error.find("row 11 has no time stamp"), std::string::npos) << error;
    broken = dat;
    // Row 21's stamp, about 3083 counts, fits in its two low bytes, so zeroing them gives 0, which
    // is below row 20's stamp.
    broken[12 * 20 + 4] = 0;
    broken[12 * 20 + 5] = 0;
    read(write_record("backwards", c, broken), {0}, &error);
    EXPECT_NE(error.find("row 21: time stamp"), std::string::npos) << error;
}

} // namespace
