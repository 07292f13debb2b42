// The remembered values "prev_hua": 22 raw little-endian bytes, read from
// regular files only, zero when missing or short, never a value that is not
// a number; written whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "scratch.h"
#include "sliptest/frqpara.h"

namespace {

using slip::frqpara_bytes;

std::string bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool all_zero(const frqpara& p)
{
    return p.uua == 0 && p.direc == 0 && p.datfrq == 0 && p.iia == 0 && p.doutime == 0 && p.startfrq == 0;
}

const frqpara kSample{57.735f, 1, 2.5f, 5.0f, 0.004f, 52.0f};

TEST(Frqpara, RecordIsTwentyTwoLittleEndianBytesWithoutPadding)
{
    // Field offsets follow from the 22 bytes: uua 0–3, direc 4–5 as a 16-bit value, datfrq 6–9,
    // iia 10–13, doutime 14–17, startfrq 18–21; 2.5f is 0x40200000, so it is stored as 00 00 20
    // 40.
    const frqpara_bytes b = slip::encode_frqpara(kSample);
    const std::uint8_t expected_tail[] = {
        0x01, 0x00,              // direc
        0x00, 0x00, 0x20, 0x40,  // datfrq 2.5
        0x00, 0x00, 0xA0, 0x40,  // iia 5.0
    };
    EXPECT_EQ(std::memcmp(b.data() + 4, expected_tail, sizeof expected_tail), 0);
    const std::uint8_t startfrq[] = {0x00, 0x00, 0x50, 0x42};  // 52.0
    EXPECT_EQ(std::memcmp(b.data() + 18, startfrq, 4), 0);

    // uua and doutime are compared with the sample, not with literals, because 57.735 and 0.004
    // have no exact float form.
    const frqpara back = slip::decode_frqpara(b.data(), b.size());
    EXPECT_EQ(back.uua, kSample.uua);
    EXPECT_EQ(back.direc, 1);
    EXPECT_EQ(back.datfrq, 2.5f);
    EXPECT_EQ(back.iia, 5.0f);
    EXPECT_EQ(back.doutime, kSample.doutime);
    EXPECT_EQ(back.startfrq, 52.0f);
}

TEST(Frqpara, MissingShortOrNotRegularFileLeavesEveryValueZero)
{
    ScratchCwd cwd("frqpara-bad");
    const frqpara_bytes whole = slip::encode_frqpara(kSample);
    // 21 bytes is one byte short of the record, so the whole record must be refused, not just the
    // last field.
    put("short", std::string(reinterpret_cast<const char*>(whole.data()), 21));
    std::filesystem::create_directory("dir");
    // /dev/zero can be read endlessly but is a character device, not a regular file, so it must
    // read as zero too.
    for (const char* name : {"missing", "short", "dir", "/dev/zero"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(all_zero(slip::read_frqpara(name)));
    }
    // Bytes after the record are not part of it.
    put("long", std::string(reinterpret_cast<const char*>(whole.data()), whole.size()) + "trailing");
    // startfrq comes from bytes 18–21 even when text follows them.
    EXPECT_EQ(slip::read_frqpara("long").startfrq, 52.0f);
}

TEST(Frqpara, ValueThatIsNotANumberReadsAsZero)
{
    frqpara p = kSample;
    // NaN and both infinities are each mapped to zero on decode, while a finite field such as
    // datfrq keeps its value.
    p.uua = std::numeric_limits<float>::quiet_NaN();
    p.startfrq = std::numeric_limits<float>::infinity();
    p.iia = -std::numeric_limits<float>::infinity();
    const frqpara_bytes b = slip::encode_frqpara(p);
    const frqpara back = slip::decode_frqpara(b.data(), b.size());
    EXPECT_EQ(back.uua, 0.0f);
    EXPECT_EQ(back.startfrq, 0.0f);
    EXPECT_EQ(back.iia, 0.0f);
    EXPECT_EQ(back.datfrq, 2.5f);
}

TEST(Frqpara, SaveReplacesTheFileWithExactlyTheRecord)
{
    ScratchCwd cwd("frqpara-save");
    // A 100-byte file placed first proves the write truncates: only the 22 record bytes may
    // remain.
    put("prev_hua", std::string(100, 'x'));
    ASSERT_TRUE(slip::write_frqpara("prev_hua", kSample));
    const frqpara_bytes b = slip::encode_frqpara(kSample);
    EXPECT_EQ(bytes_of("prev_hua"), std::string(reinterpret_cast<const char*>(b.data()), b.size()));
    EXPECT_EQ(slip::read_frqpara("prev_hua").doutime, kSample.doutime);
    // A name that cannot be written is refused and nothing else appears.
    std::filesystem::create_directory("taken");
    // A directory under the name makes the write fail; it must report false and leave the
    // directory in place.
    EXPECT_FALSE(slip::write_frqpara("taken", kSample));
    EXPECT_TRUE(std::filesystem::is_directory("taken"));
}

} // namespace
