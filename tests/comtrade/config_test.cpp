// Configuration files of the three revisions: what the model takes from
// them, writing and reading back, and the refusal of damaged files.
#include <gtest/gtest.h>

#include "comtrade/config.h"
#include "comtrade_fixture.h"

namespace {

using namespace comtradetest;

// parse_cfg is fed three configuration texts, one per revision, and format_cfg's output is fed
// back to it. Damaged copies of k1999 must fail with an error that begins with the number of the
// faulty line. k1991 uses CR LF, month-first two-digit dates and no time multiplier line, so its
// expected multiplier of 1.0 comes from the parser alone.
const char* const k1991 =
    "North,R7\r\n"
    "3,2A,1D\r\n"
    "1,UA,A,,kV,0.01,0,0,-32767,32767\r\n"
    "2,IA,A,,A,0.002,0.5,0,-32767,32767\r\n"
    "1,TRIP,0\r\n"
    "50\r\n"
    "1\r\n"
    "1200,2400\r\n"
    "03/17/24,14:07:52.250000\r\n"
    "03/17/24,14:07:52.300000\r\n"
    "BINARY\r\n";

const char* const k1999 =
    "North,R7,1999\n"
    "4 , 3A , 1D\n"
    "1,UA,A,L1,kV,0.01,0,0,-99999,99998,110,0.1,P\n"
    "2,UB,B,L1,kV,0.01,0,0,-99999,99998,110,0.1,p\n"
    "3,IA,A,L1,A,0.001,0,0,-99999,99998,600,1,S\n"
    "1,TRIP,A,L1,1\n"
    "60\n"
    "2\n"
    "4800,100\n"
    "1200,160\n"
    "17/03/2024,14:07:52.250000\n"
    "17/03/2024,14:07:52.300000\n"
    "ascii\n"
    "1.5\n";

// k2013 declares no rates, so the end sample of its 0,500 line becomes the sample count; its
// stamps carry nine decimals, and its last two lines give the time codes and the quality code with
// the leap second.
const char* const k2013 =
    "North,R7,2013\r\n"
    "1,1A,0D\r\n"
    "1,UA,A,,V,1,0,0,-3.4e38,3.4e38,1,1,S\r\n"
    "50\r\n"
    "0\r\n"
    "0,500\r\n"
    "17/03/2024,14:07:52.250000000\r\n"
    "17/03/2024,14:07:52.300000000\r\n"
    "FLOAT32\r\n"
    "1000\r\n"
    "+1h,+1h\r\n"
    "A,2\r\n";

TEST(ConfigFile, EachRevisionReadsIntoTheModel) {
    comtrade::config c;
    std::string error;

    // One config is reused for all three parses, so the checks also show that each parse replaces
    // what the previous one left, such as k1999's two rates before k2013 expects none.
    ASSERT_TRUE(comtrade::parse_cfg(k1991, c, error)) << error;
    EXPECT_EQ(c.revision, 1991);
    EXPECT_EQ(c.station, "North");
    EXPECT_EQ(c.device, "R7");
    ASSERT_EQ(c.analog.size(), 2u);
    EXPECT_FALSE(c.analog[0].has_factors);
    EXPECT_EQ(c.analog[1].b, 0.5);
    EXPECT_EQ(c.digital.at(0).id, "TRIP");
    // 03/17/24 is read as month 3 and day 17, and the two-digit year 24 becomes 2024.
    EXPECT_EQ(c.first.month, 3) << "1991 writes the month first";
    EXPECT_EQ(c.first.day, 17);
    EXPECT_EQ(c.first.year, 2024);
    EXPECT_EQ(c.type, comtrade::data_type::binary);
    EXPECT_EQ(c.timemult, 1.0);

    ASSERT_TRUE(comtrade::parse_cfg(k1999, c, error)) << error;
    EXPECT_EQ(c.revision, 1999);
    ASSERT_EQ(c.analog.size(), 3u);
    EXPECT_EQ(c.analog[0].unit, "kV");
    EXPECT_EQ(c.analog[0].primary, 110);
    EXPECT_EQ(c.analog[0].secondary, 0.1);
    EXPECT_EQ(c.analog[1].ps, 'P');
    EXPECT_EQ(c.analog[2].ps, 'S');
    EXPECT_EQ(c.analog[2].circuit, "L1");
    EXPECT_EQ(c.digital.at(0).normal, 1);
    EXPECT_EQ(c.line_frequency, 60);
    ASSERT_EQ(c.rates.size(), 2u);
    EXPECT_EQ(c.rates[1].samp, 1200);
    EXPECT_EQ(c.samples, 160u);
    EXPECT_EQ(c.first.day, 17);
    EXPECT_DOUBLE_EQ(c.trigger.second, 52.3);
    EXPECT_EQ(c.type, comtrade::data_type::ascii);
    EXPECT_EQ(c.timemult, 1.5);

    ASSERT_TRUE(comtrade::parse_cfg(k2013, c, error)) << error;
    EXPECT_EQ(c.revision, 2013);
    EXPECT_TRUE(c.rates.empty()) << "nrates 0: timed by the stamps";
    EXPECT_EQ(c.samples, 500u);
    EXPECT_TRUE(c.first.nanoseconds);
    EXPECT_EQ(c.type, comtrade::data_type::float32);
    EXPECT_EQ(c.timemult, 1000);
    EXPECT_EQ(c.time_code, "+1h");
    EXPECT_EQ(c.tmq_code, "A");
    EXPECT_EQ(c.leap_second, 2);
}

TEST(ConfigFile, WrittenConfigurationReadsBackTheSame) {
    for (int revision : {1991, 1999, 2013}) {
        comtrade::config c = make_config(three_phase(), comtrade::data_type::binary32, 4800, 1000, revision);
        // A second rate ending at sample 1400 is added and samples is raised to match, so the
        // round trip must keep a rate that is not a whole number, 1200.5.
        c.rates.push_back({1200.5, 1400});
        c.samples = 1400;
        c.analog[2].primary = 4200;
        c.analog[2].secondary = 100;
        c.analog[2].ps = 'S';
        // 1991 has no multiplier line, so only the parser's 1.0 can come back from it.
        c.timemult = revision == 1991 ? 1.0 : 2.0;
        if (revision == 2013) {
            c.time_code = "-5h30";
            c.local_code = "0";
            c.tmq_code = "B";
            c.leap_second = 1;
        }
        comtrade::config back;
        std::string error;
        ASSERT_TRUE(comtrade::parse_cfg(comtrade::format_cfg(c), back, error)) << revision << ": " << error;
        EXPECT_EQ(back.revision, revision);
        ASSERT_EQ(back.analog.size(), c.analog.size());
        for (std::size_t k = 0; k < c.analog.size(); ++k) {
            EXPECT_EQ(back.analog[k].id, c.analog[k].id);
            EXPECT_EQ(back.analog[k].phase, c.analog[k].phase);
            EXPECT_EQ(back.analog[k].a, c.analog[k].a);
        }
        // make_config leaves out the factor fields for 1991, so primary and ps are compared only
        // for the later revisions.
        if (revision != 1991) {
            EXPECT_EQ(back.analog[2].primary, 4200);
            EXPECT_EQ(back.analog[2].ps, 'S');
        }
        EXPECT_EQ(back.digital.size(), 2u);
        ASSERT_EQ(back.rates.size(), 2u);
        EXPECT_EQ(back.rates[1].samp, 1200.5);
        EXPECT_EQ(back.samples, 1400u);
        EXPECT_EQ(back.first.day, 17);
        EXPECT_EQ(back.first.month, 3);
        EXPECT_EQ(back.first.year, 2024);
        EXPECT_DOUBLE_EQ(back.first.second, 52.25);
        EXPECT_EQ(back.type, comtrade::data_type::binary32);
        EXPECT_EQ(back.timemult, c.timemult);
        EXPECT_EQ(back.time_code, c.time_code);
        EXPECT_EQ(back.leap_second, c.leap_second);
    }
}

// A damaged configuration is refused with the number of the line at fault.
TEST(ConfigFile, DamagedFileNamesItsLine) {
    const std::string good = k1999;
    struct Case {
        int line;
        const char* replacement;
        const char* says;
    } cases[] = {
        {1, "North,R7,1998", "revision year"},
        {2, "4,3A,2D", "disagree"},
        {2, "4,3,1D", "does not end in A"},
        {2, "4,xA,1D", "not a whole number"},
        {3, "1,UA,A,L1,kV,zero,0,0,-99999,99998,110,0.1,P", "multiplier a \"zero\" is not a number"},
        {3, "1,UA,A,L1,kV,0.01", "10 fields needed"},
        {4, "2,UB,B,L1,kV,0.01,0,0,-99999,99998,110,0.1,Q", "neither P nor S"},
        {4, "2,UB,B,L1,kV,0x10,0,0,-99999,99998,110,0.1,P", "is not a number"},
        {4, "2,UB,B,L1,kV,nan,0,0,-99999,99998,110,0.1,P", "is not a number"},
        {6, "1,TRIP,A,L1,7", "normal state"},
        {7, "fifty", "line frequency"},
        {8, "x", "number of sample rates"},
        {9, "0,100", "not above 0"},
        {9, "-4800,100", "not above 0"},
        {9, "1e9,100", "at most 10 MHz"},
        {10, "1200,90", "does not follow 100"},
        {11, "17/13/2024,14:07:52.25", "not a day of a month"},
        {12, "17/03/2024,25:07:52.3", "hh:mm:ss"},
        {13, "BINARY16", "unknown data file type"},
        {14, "0", "not above 0"},
    };
    for (const Case& c : cases) {
        comtrade::config out;
        std::string error;
        // with_line swaps one line of k1999, and the error must start with "line N:" and hold the
        // case's phrase. For example, 4,3A,2D counts 5 channels against a total of 4, and 1200,90
        // ends before the first rate's 100.
        EXPECT_FALSE(comtrade::parse_cfg(with_line(good, c.line, c.replacement), out, error)) << c.replacement;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.replacement << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.replacement << " -> " << error;
    }
}

TEST(ConfigFile, FileEndingEarlyNamesTheMissingLine) {
    const std::string text = k1999;
    for (int keep : {1, 3, 8, 12}) {
        std::size_t at = 0;
        for (int i = 0; i < keep; ++i) at = text.find('\n', at) + 1;
        comtrade::config out;
        std::string error;
        EXPECT_FALSE(comtrade::parse_cfg(text.substr(0, at), out, error)) << keep;
        EXPECT_EQ(error.rfind("line " + std::to_string(keep + 1) + ": the file ends", 0), 0u) << error;
    }
}

} // namespace
