// Data files of every type and line end: known values, missing values as
// gaps, and files shorter than their configuration.
#include <gtest/gtest.h>

#include <cmath>

#include "comtrade/data_file.h"
#include "comtrade_fixture.h"

namespace {

using namespace comtradetest;

// read_all runs read_data over a data string and gathers each row's stamp and scaled analog
// values, or nothing when reading fails; stored supplies the numbers that make_data writes through
// append_row. With make_config's multiplier of 0.01 and offset of 0, every value read should equal
// 0.01 times the stored number, and a NaN should come back as NaN, across the data types, line
// ends and revisions. Other tests write missing-value codes by hand, cut files short, add trailing
// rows and damage single fields, checking the error text.
struct Row {
    std::int64_t stamp;
    std::vector<double> values;
};

std::vector<Row> read_all(const comtrade::config& c, const std::string& data, std::string* error = nullptr) {
    std::vector<Row> rows;
    std::string e;
    // The callback's row number is ignored; v points at one value per analog channel.
    const bool ok = comtrade::read_data(c, data, {}, [&](std::uint64_t, std::int64_t stamp, const double* v) {
        rows.push_back({stamp, std::vector<double>(v, v + c.analog.size())});
    }, e);
    if (error) *error = e;
    // On failure any rows already delivered are dropped, so callers test for an empty result.
    if (!ok) rows.clear();
    return rows;
}

// The stored number of channel ch in row r; a few are missing.
double stored(std::size_t r, std::size_t ch) {
    if (r == 2 && ch == 1) return NAN;
    // Odd channels are negated: row 3, channel 1 is -(3000 + 7) = -3007 and reads back as -30.07.
    return (ch % 2 ? -1.0 : 1.0) * (1000.0 * static_cast<double>(r) + 7.0 * static_cast<double>(ch));
}

TEST(DataFile, EveryTypeAndLineEndGivesTheStoredValues) {
    struct Case {
        comtrade::data_type type;
        bool lf;
        int revision;
    } cases[] = {
        {comtrade::data_type::ascii, false, 1999}, {comtrade::data_type::ascii, true, 1999},
        {comtrade::data_type::ascii, true, 2013},  {comtrade::data_type::ascii, false, 1991},
        {comtrade::data_type::binary, false, 1999}, {comtrade::data_type::binary, false, 1991},
        {comtrade::data_type::binary32, false, 2013}, {comtrade::data_type::float32, false, 2013},
    };
    for (const Case& k : cases) {
        const comtrade::config c = make_config(three_phase(), k.type, 4800, 5, k.revision);
        std::string data = make_data(c, stored, 208.0);
        if (k.lf) data = lf_only(data);
        std::string error;
        const std::vector<Row> rows = read_all(c, data, &error);
        const std::string what = std::string(comtrade::type_name(k.type)) + " " + std::to_string(k.revision) + (k.lf ? " LF" : "");
        ASSERT_EQ(rows.size(), 5u) << what << ": " << error;
        for (std::size_t r = 0; r < 5; ++r) {
            // Stamps were written as llround(r * 208), e.g. 832 for row 4.
            EXPECT_EQ(rows[r].stamp, std::llround(208.0 * r)) << what;
            for (std::size_t ch = 0; ch < 6; ++ch) {
                const double want = 0.01 * stored(r, ch);
                if (std::isnan(want)) EXPECT_TRUE(std::isnan(rows[r].values[ch])) << what << " row " << r;
                else EXPECT_DOUBLE_EQ(rows[r].values[ch], want) << what << " row " << r << " channel " << ch;
            }
        }
    }
}

// The codes that mark a missing value in each form, written by hand.
TEST(DataFile, MissingCodesAreGapsNotNumbers) {
    comtrade::config c = make_config({{"UA", "A", "V"}}, comtrade::data_type::ascii, 1000, 4);
    // With one channel and no digital ones, an ASCII row is just number, stamp and value.
    c.digital.clear();
    auto first_values = [&](const std::string& data) {
        std::vector<double> v;
        for (const Row& r : read_all(c, data)) v.push_back(r.values[0]);
        return v;
    };
    c.revision = 1999;
    // In 1999, 99999 and an empty field are missing, while -99999 is a value, -999.99 after
    // scaling.
    std::vector<double> v = first_values("1,0,5\n2,1000,99999\n3,2000,\n4,3000,-99999\n");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], 0.05);
    EXPECT_TRUE(std::isnan(v[1]) && std::isnan(v[2]));
    EXPECT_EQ(v[3], -999.99);
    c.revision = 1991;
    // Only the first row is checked; the later rows just fill out the four configured rows.
    EXPECT_TRUE(std::isnan(first_values("1,0,999999\n2,,1\n3,,1\n4,,1\n").at(0)));
    c.revision = 2013;
    EXPECT_EQ(first_values("1,0,99999\n2,,1\n3,,1\n4,,1\n").at(0), 999.99) << "2013: only an empty field is missing";

    const std::string le = [] {
        // Sample number 1 and a stamp of all one bits, each written low byte first; the reader
        // reports that stamp as kNoStamp.
        std::string s;
        const std::uint32_t words[] = {1, 0xFFFFFFFFu};
        for (std::uint32_t w : words)
            for (int b = 0; b < 4; ++b) s += static_cast<char>(w >> (8 * b));
        return s;
    }();
    struct Binary {
        comtrade::data_type type;
        int revision;
        std::string value;
    } binaries[] = {
        {comtrade::data_type::binary, 1999, std::string("\x00\x80", 2)},
        {comtrade::data_type::binary, 1991, std::string("\xFF\xFF", 2)},
        {comtrade::data_type::binary32, 2013, std::string("\x00\x00\x00\x80", 4)},
        {comtrade::data_type::float32, 2013, std::string("\x00\x00\xC0\x7F", 4)},
    };
    for (const Binary& b : binaries) {
        c.type = b.type;
        c.revision = b.revision;
        // One row is enough to check each form's missing code.
        c.samples = 1;
        const std::vector<Row> rows = read_all(c, le + b.value);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(std::isnan(rows[0].values[0])) << comtrade::type_name(b.type) << " " << b.revision;
        EXPECT_EQ(rows[0].stamp, comtrade::kNoStamp);
    }
    // 0xFFFF is -1 from 1999 on.
    c.type = comtrade::data_type::binary;
    c.revision = 1999;
    // -1 scaled by 0.01 gives -0.01.
    EXPECT_EQ(read_all(c, le + std::string("\xFF\xFF", 2)).at(0).values[0], -0.01);
}

TEST(DataFile, ShorterThanTheConfigurationIsRefusedNamingLineOrByte) {
    const comtrade::config ascii = make_config(three_phase(), comtrade::data_type::ascii, 4800, 5);
    std::string data = make_data(ascii, stored);
    std::string error;
    auto first_lines = [&](int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i) at = data.find('\n', at) + 1;
        return data.substr(0, at);
    };
    EXPECT_EQ(read_all(ascii, first_lines(5)).size(), 5u);
    EXPECT_TRUE(read_all(ascii, first_lines(3), &error).empty());
    EXPECT_NE(error.find("after line 3 with 3 rows; the configuration names 5"), std::string::npos) << error;

    const comtrade::config bin = make_config(three_phase(), comtrade::data_type::binary, 4800, 5);
    data = make_data(bin, stored);
    ASSERT_EQ(data.size(), 5u * comtrade::binary_row_bytes(bin));
    read_all(bin, data.substr(0, data.size() - 1), &error);
    // Row 5 starts at byte 88, so rows are 22 bytes and the whole file is 110; one byte less ends
    // the file at 109.
    EXPECT_NE(error.find("ends at byte 109 in row 5 (starting at byte 88)"), std::string::npos) << error;
}

TEST(DataFile, RowsAfterTheConfiguredOnesAreLeftAlone) {
    for (auto type : {comtrade::data_type::ascii, comtrade::data_type::float32}) {
        comtrade::config c = make_config(three_phase(), type, 4800, 5);
        // The extra text is a partial sixth row, and reading stops at the configured five.
        const std::string data = make_data(c, stored) + (type == comtrade::data_type::ascii ? "6,1,x,partial" : "\x01\x02");
        EXPECT_EQ(read_all(c, data).size(), 5u) << comtrade::type_name(type);
    }
}

TEST(DataFile, FieldThatIsNotANumberNamesItsLine) {
    const comtrade::config c = make_config(three_phase(), comtrade::data_type::ascii, 4800, 5);
    const std::string data = make_data(c, stored);
    struct Case {
        std::string line;
        const char* says;
    } cases[] = {
        {"3,416,20,-2007,20,-2021,20,1x,1,0", "line 3: value of channel 6 \"1x\" is not a number"},
        {"3,4e,20,-2007,20,-2021,20,1,1,0", "line 3: time stamp \"4e\" is not a number"},
        {"3,416,20,-2007,20", "line 3: 10 fields needed, 5 found"},
        {"3,416,20,-2007,20,-2021,20,inf,1,0", "is not a number"},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_TRUE(read_all(c, with_line(data, 3, k.line), &error).empty()) << k.line;
        EXPECT_NE(error.find(k.says), std::string::npos) << error;
    }
}

} // namespace
