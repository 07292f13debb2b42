// The channel stores on the stand-in XMS driver: allocation sizes, index
// arithmetic, block reads, and the fatal ends of a failing driver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/machine.h"
#include "platform/xms_driver.h"
#include "replay/loaded_record.h"
#include "replay/xmslib.h"

namespace {

platform::Config xms(bool on) {
    platform::Config c;
    c.xms = on;
    return c;
}

// Each case's kilobyte count is bytes / 1024 rounded up: 1025 bytes need 2 KB, 94087 bytes are
// 91.9 KB and so take 92, and even 1 byte takes a whole kilobyte. The size is checked both through
// xms_kb and through the block the driver actually handed out.
TEST(XmsStore, AllocationAsksForWholeKilobytesRoundedUp) {
    platform::MachineScope scope;
    ASSERT_EQ(InitXMS(), 1);
    struct Case {
        unsigned long bytes;
        unsigned long kb;
    } cases[] = {{1024, 1}, {1025, 2}, {94087, 92}, {1, 1}};
    for (const Case& c : cases) {
        // The store lives only for one loop pass, so it is destroyed before the next case; the
        // count of blocks in use after the loop depends on that.
        oXMS s;
        ASSERT_NE(s.AllocXMS(c.bytes), 0) << c.bytes;
        EXPECT_EQ(xms_kb(c.bytes), c.kb);
        EXPECT_EQ(scope->xms().block_bytes(s.handle), c.kb * 1024) << c.bytes;
    }
    EXPECT_EQ(scope->xms().blocks_in_use(), 0) << "destroyed stores give their blocks back";
}

TEST(XmsStore, DoublesLieAtEightTimesTheirIndexLittleEndian) {
    platform::MachineScope scope;
    InitXMS();
    oXMS s;
    s.AllocXMS(kStoreBytes);
    // Writing the last index before index 0 shows the two writes stay apart: index 11759 starts at
    // 11759 × 8 = 94072 and ends at 94079, inside the 94087 bytes asked for.
    s.WRDbl(kStoreLastIndex, 1.5);
    s.WRDbl(0, -2.25);
    const std::uint8_t* block = scope->xms().block(s.handle);
    double v = 0;
    std::memcpy(&v, block + 94072, 8);  // index 11759: bytes 94072 ... 94079
    EXPECT_EQ(v, 1.5);
    // 1.5 as an IEEE 754 double is 0x3FF8000000000000, so stored little-endian its 0x3F byte sits
    // at the highest address.
    EXPECT_EQ(block[94079], 0x3F);  // sign and exponent byte last
    EXPECT_EQ(s.RDDbl(kStoreLastIndex), 1.5);
    EXPECT_EQ(s.RDDbl(0), -2.25);
}

TEST(XmsStore, BlockReadMovesExactlyTheValuesAskedFor) {
    platform::MachineScope scope;
    InitXMS();
    oXMS s;
    s.AllocXMS(kStoreBytes);
    for (unsigned long i = 0; i < kStoreSamples; ++i) s.WRDbl(i, static_cast<double>(i));
    // One slot more than the read asks for, preset to -1, so a read that moved a 57th value would
    // show up in the last check.
    double buf[57];
    buf[56] = -1.0;
    // 11704 + 56 = 11760 values, so the block ends exactly at the last stored index 11759.
    s.RDDbl(11704, buf, 56);  // the last output block: 448 bytes
    for (int i = 0; i < 56; ++i) EXPECT_EQ(buf[i], 11704.0 + i);
    EXPECT_EQ(buf[56], -1.0);
}

TEST(XmsStore, NoDriverIsReportedAndInitFails) {
    platform::MachineScope scope(xms(false));
    testing::internal::CaptureStdout();
    EXPECT_EQ(InitXMS(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No XMS Available,Please Check your Hardware or Devices...");
}

TEST(XmsStore, RefusedAllocationNamesSizeAndDriverCode) {
    platform::MachineScope scope;
    InitXMS();
    // The first allocation still fits under this limit and the second is refused; the message
    // gives the requested bytes and the driver's error code, with no newline.
    scope->xms().set_capacity(100, 32);
    oXMS first, second;
    ASSERT_NE(first.AllocXMS(kStoreBytes), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(second.AllocXMS(kStoreBytes), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Alloc Failed sizeof94087Error No:a0");

    // The second limit refuses even a 10-byte request, and the driver code differs from the first
    // refusal's.
    scope->xms().set_capacity(10000, 1);
    oXMS third;
    testing::internal::CaptureStdout();
    EXPECT_EQ(third.AllocXMS(10), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Alloc Failed sizeof10Error No:a1");
}

// A failed move ends the program with status 3 after its message on the
// standard output (sent to the error stream here, where the death test
// looks).
TEST(XmsStoreDeathTest, FailedMovesEndTheProgramWithTheirMessage) {
    // The threadsafe style runs the death statement in a freshly started copy of the test binary
    // instead of a fork of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Every case touches the store past its last index 11759 (at 12000, or a 56-value read
    // starting at 11760); the expected output is the case's message followed by "Abnormal program
    // termination".
    struct Case {
        void (*access)(oXMS&);
        const char* message;
    } cases[] = {
        {[](oXMS& s) { s.WRDbl(12000, 1.0); }, "\aError write dblError No:a6\n"},
        {[](oXMS& s) { (void)s.RDDbl(12000); }, "\aError read dblError No:a4\n"},
        {[](oXMS& s) {
             double b[56];
             s.RDDbl(11760, b, 56);
         },
         "\aError read dbl blockError No:a4\n"},
    };
    for (const Case& c : cases) {
        // The child redirects stdout onto stderr, because EXPECT_EXIT matches its pattern only
        // against stderr; the machine and store are built inside the child, so the test process
        // itself keeps none of them.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                platform::MachineScope scope;
                InitXMS();
                oXMS s;
                s.AllocXMS(kStoreBytes);
                c.access(s);
            },
            testing::ExitedWithCode(3), std::string(c.message) + "Abnormal program termination")
            << c.message;
    }
}

} // namespace
