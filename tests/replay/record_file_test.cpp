// Record files: the header's texts and factors, the scaling of channel
// bytes, short and missing files, and the whole record in the stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "../scratch.h"
#include "replay/record_file.h"
#include "replay_fixture.h"

namespace {

using namespace replaytest;

std::vector<std::uint8_t> header_with(std::uint8_t flags, std::uint8_t dev0, std::uint8_t dev1) {
    std::vector<std::uint8_t> h(32, 0);
    h[record::kRangeAt] = flags;
    h[record::kDeviceAt] = dev0;
    h[record::kDeviceAt + 1] = dev1;
    return h;
}

TEST(RecordHeader, RangeFlagsGiveScalesAndConfigurationText) {
    struct Case {
        std::uint8_t flags;
        double kU;
        int rated, multiple;
        short kI;
        const char* text;
    } cases[] = {
        {0x00, 1.5, 5, 20, 100, "UIII-5-100"},
        {0x3E, 2.0, 1, 10, 10, "IIII-1-10"},
        {0x0C, 1.5, 1, 10, 10, "UIII-1-10"},
        {0x12, 2.0, 5, 20, 100, "UIIF-5-100"},
        {0xE1, 1.5, 5, 20, 100, "UIIU-5-100"},  // bits 0, 6, 7 are not interpreted
    };
    for (const Case& c : cases) {
        const record::ranges r = record::decode_ranges(c.flags);
        EXPECT_EQ(r.kU, c.kU) << int(c.flags);
        EXPECT_EQ(r.rated, c.rated) << int(c.flags);
        EXPECT_EQ(r.multiple, c.multiple) << int(c.flags);
        EXPECT_EQ(r.kI, c.kI) << int(c.flags);
        EXPECT_EQ(decode_header(header_with(c.flags, 0, 0).data()).configuration, c.text);
    }
}

TEST(RecordHeader, DateTimeAndDeviceTexts) {
    std::vector<std::uint8_t> h = header_with(0, 0x01, 0x2A);
    const std::uint8_t digits[12] = {2, 4, 0, 3, 1, 7, 1, 4, 0, 7, 5, 2};
    for (int i = 0; i < 12; ++i) h[static_cast<std::size_t>(i)] = digits[i];
    const record_info info = decode_header(h.data());
    EXPECT_EQ(info.date, "24-03-17");
    EXPECT_EQ(info.time, "14:07:52");
    EXPECT_EQ(info.device, "12A");
}

// Header bytes are not validated; whatever they hold, each text stays
// within its size on the screen.
TEST(RecordHeader, HostileHeaderBytesGiveTextsCutToTheirSize) {
    std::vector<std::uint8_t> h(32, 0xFF);
    const record_info info = decode_header(h.data());
    EXPECT_EQ(info.date, "255255-2");
    EXPECT_EQ(info.time, "255255:2");
    EXPECT_EQ(info.device, "FFFF");
    EXPECT_EQ(info.configuration, "IIII-1-10");
}

TEST(RecordHeader, PrimaryFactorKeepsTheFractionOfTheRatioWord) {
    struct Case {
        std::int16_t word;
        double factor;
    } cases[] = {{1500, 1.5}, {999, 0.999}, {-2500, -2.5}, {1000, 1.0}, {0, 0.0}, {32767, 32.767}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> h(32, 0);
        for (int g = 0; g < 3; ++g) {
            h[static_cast<std::size_t>(record::kRatioAt + 2 * g)] = static_cast<std::uint8_t>(c.word & 0xFF);
            h[static_cast<std::size_t>(record::kRatioAt + 2 * g + 1)] = static_cast<std::uint8_t>((c.word >> 8) & 0xFF);
        }
        const record_info info = decode_header(h.data());
        for (double p : info.primary) EXPECT_DOUBLE_EQ(p, c.factor) << c.word;
    }
}

TEST(RecordSamples, BytesScaleAroundOneHundredTwentyEight) {
    const double volt_peak = std::sqrt(2.0) * 57.7 * 1.5;
    const double amp_peak = std::sqrt(2.0) * 100;
    EXPECT_EQ(record::sample_value(0, 128, 1.5, 100), 0.0);
    EXPECT_EQ(record::sample_value(11, 128, 1.5, 100), 0.0);
    EXPECT_DOUBLE_EQ(record::sample_value(3, 255, 1.5, 100), volt_peak * 127 / 128);
    EXPECT_DOUBLE_EQ(record::sample_value(0, 0, 1.5, 100), -volt_peak);
    EXPECT_DOUBLE_EQ(record::sample_value(4, 0, 1.5, 100), -amp_peak);
    EXPECT_DOUBLE_EQ(record::sample_value(4, 255, 1.5, 100), amp_peak * 127 / 128);
}

// Files are read whole or not at all: a file shorter than a record is
// refused like one that cannot be opened.
class RecordFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = scratch_path(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        files_.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
    }
    std::vector<std::string> files_;
};

TEST_F(RecordFiles, OnlyRegularFilesOfAWholeRecordAreRead) {
    const std::vector<std::uint8_t> rec = sine_record();
    std::vector<std::uint8_t> longer = rec;
    longer.resize(rec.size() + 100, 0xEE);  // a recorder may append data
    std::vector<std::uint8_t> got;
    EXPECT_TRUE(read_record_file(write("whole", rec).c_str(), got));
    EXPECT_EQ(got, rec);
    EXPECT_TRUE(read_record_file(write("longer", longer).c_str(), got));
    EXPECT_EQ(got, rec);
    EXPECT_FALSE(read_record_file(write("short", truncated(rec, 60511)).c_str(), got));
    EXPECT_FALSE(read_record_file(write("header", truncated(rec, 32)).c_str(), got));
    EXPECT_FALSE(read_record_file(write("empty", {}).c_str(), got));
    EXPECT_FALSE(read_record_file(scratch_path("missing").c_str(), got));
    EXPECT_FALSE(read_record_file("/dev/zero", got));
    EXPECT_FALSE(read_record_file(::testing::TempDir().c_str(), got));
}

TEST(RecordLoad, FillsEveryStoreAndDecodesTheHeader) {
    platform::MachineScope scope;
    Stores st;
    recordtool::header_fields h;
    h.range_flags = 0x3E;
    h.ratio[1] = 1500;
    const std::vector<std::uint8_t> rec = sine_record(h);
    record_info info;
    load_record(rec.data(), st.ptr, info);
    EXPECT_EQ(kU, 2.0);
    EXPECT_EQ(kI, 10);
    EXPECT_EQ(std::vector<std::uint8_t>(fhead, fhead + 32), std::vector<std::uint8_t>(rec.begin(), rec.begin() + 32));
    EXPECT_EQ(info.configuration, "IIII-1-10");
    EXPECT_DOUBLE_EQ(info.primary[1], 1.5);
    // Store sample 7k is record sample 2k exactly; in between the stores
    // follow the sines within the 8-bit quantisation.
    for (int c = 0; c < record::kChannels; ++c) {
        const double step = record::channel_peak(c, 2.0, 10) / 128;
        for (int n = 0; n < record::kFrames; n += 2) {
            const double recorded = record::sample_value(c, rec[record::sample_offset(n, c)], 2.0, 10);
            ASSERT_NEAR(st.at(c, 7ul * n / 2), recorded, 1e-9) << c << " " << n;
        }
        for (unsigned long i = 0; i < kStoreSamples; i += 13)
            ASSERT_NEAR(st.at(c, i), sine_of(c, i / 2800.0), step) << c << " " << i;
    }
}

// The last block has no fourth frame: the store's last interval follows
// the linear extrapolation 2 y2 - y1, whatever lies after the record.
TEST(RecordLoad, LastBlockExtrapolatesItsMissingFrame) {
    platform::MachineScope scope;
    Stores st;
    // Bytes rising by 2 per frame over the last frames: a straight line
    // whose extrapolation the last interval must continue exactly.
    std::vector<std::uint8_t> rec = flat_record(128);
    for (int n = 3350; n < record::kFrames; ++n)
        for (int c = 0; c < record::kChannels; ++c)
            rec[record::sample_offset(n, c)] = static_cast<std::uint8_t>(100 + 2 * (n - 3350));
    rec.resize(rec.size() + 18, 0);  // a frame after the record that must not be used
    record_info info;
    load_record(rec.data(), st.ptr, info);
    for (int c = 0; c < record::kChannels; ++c) {
        const double y1 = record::sample_value(c, rec[record::sample_offset(3358, c)], kU, kI);
        const double y2 = record::sample_value(c, rec[record::sample_offset(3359, c)], kU, kI);
        // Store samples 11757 ... 11759 lie in the last interval, 3.5 store
        // samples per record interval from record sample 3359 at 11756.5.
        for (unsigned long i = 11757; i <= kStoreLastIndex; ++i) {
            const double s = (i - 11756.5) / 3.5;
            EXPECT_NEAR(st.at(c, i), y2 + s * (y2 - y1), 1e-9) << c << " " << i;
        }
    }
}

} // namespace
