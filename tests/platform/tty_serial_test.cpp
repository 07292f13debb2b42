// The termios backend of the UART on a pseudo-terminal: the UART's line
// settings reach the device, bytes cross both ways, error marks are decoded.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/tty_serial.h"
#include "platform/uart8250.h"

namespace {

constexpr std::uint16_t kBase = platform::Uart8250::kCom1;

// A pseudo-terminal: the test holds the master end, the backend opens the
// slave by name.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) slave_ = ::ptsname(master_);
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return !slave_.empty(); }
    const std::string& slave() const { return slave_; }
    void write_bytes(const std::vector<std::uint8_t>& b) { ASSERT_EQ(::write(master_, b.data(), b.size()), static_cast<ssize_t>(b.size())); }
    // What the PC side has written so far (waits up to a second for n bytes).
    std::vector<std::uint8_t> read_bytes(std::size_t n)
    {
        std::vector<std::uint8_t> out;
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        for (int tries = 0; tries < 1000 && out.size() < n; ++tries) {
            unsigned char buf[64];
            const ssize_t got = ::read(master_, buf, sizeof buf);
            if (got > 0) out.insert(out.end(), buf, buf + got);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }

private:
    int master_ = -1;
    std::string slave_;
};

// Waits (in real time, up to a second) until the slave's input queue holds
// n bytes: the kernel moves a master write to the slave asynchronously.
void wait_for_input(const std::string& slave, int n)
{
    const int fd = ::open(slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    int avail = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        if (::ioctl(fd, FIONREAD, &avail) == 0 && avail >= n) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    EXPECT_GE(avail, n);
}

TEST(TtySerial, NonTerminalIsRefusedWithTheReason)
{
    std::string error;
    EXPECT_EQ(platform::TtySerial::open("/dev/null", &error), nullptr);
    EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;
    EXPECT_EQ(platform::TtySerial::open("/nonexistent/ttyS9", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/ttyS9"), std::string::npos) << error;
}

TEST(TtySerial, SpeedIsTheNearestStandardOne)
{
    EXPECT_EQ(platform::TtySerial::speed_for(19200), B19200);
    EXPECT_EQ(platform::TtySerial::speed_for(115200.0 / 7), B19200);  // 16457 baud
    EXPECT_EQ(platform::TtySerial::speed_for(115200), B115200);
}

TEST(TtySerial, KernelMarksBecomeLineErrors)
{
    // A, a byte with a parity or framing error, an escaped 0xFF, a break,
    // then a mark still incomplete.
    std::deque<unsigned char> raw{0x41, 0xFF, 0x00, 0x42, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00};
    const platform::LineByte want[] = {{0x41, 0},
                                       {0x42, platform::kLineParityError},
                                       {0xFF, 0},
                                       {0x00, platform::kLineBreak | platform::kLineFramingError}};
    for (const platform::LineByte& w : want) {
        const auto b = platform::TtySerial::take_marked(raw);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->value, w.value);
        EXPECT_EQ(b->errors, w.errors);
    }
    EXPECT_FALSE(platform::TtySerial::take_marked(raw).has_value());
    EXPECT_EQ(raw.size(), 2u);
}

class TtyLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty_.ok());
        std::string error;
        tty_ = platform::TtySerial::open(pty_.slave(), &error);
        ASSERT_NE(tty_, nullptr) << error;
        uart_ = std::make_unique<platform::Uart8250>(kBase, tty_.get());
        ports_ = uart_->attach(*scope_);
    }

    platform::MachineScope scope_;
    PseudoTerminal pty_;
    std::unique_ptr<platform::TtySerial> tty_;
    std::unique_ptr<platform::Uart8250> uart_;
    platform::Uart8250::Attachment ports_;
};

TEST(TtySerial, LineSettingsBecomeRawTermiosWithErrorMarks)
{
    struct Case { platform::LineSettings line; speed_t speed; tcflag_t size; tcflag_t parity; bool cstopb; };
    const Case cases[] = {
        {platform::kLine19200_8O1, B19200, CS8, PARENB | PARODD, false},
        {{12, 0x1A}, B9600, CS7, PARENB, false},       // 7 data bits, even parity
        {{1, 0x07}, B115200, CS8, 0, true},            // no parity, 2 stop bits
        {{384, 0x00}, B300, CS5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.line.lcr));
        termios start{};
        start.c_lflag = ECHO | ICANON;
        start.c_cflag = CRTSCTS | PARENB | CSTOPB;
        const termios t = platform::TtySerial::termios_for(start, c.line);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(::cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
        EXPECT_EQ(t.c_cflag & (CRTSCTS | CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK | IGNPAR | ISTRIP), static_cast<tcflag_t>(INPCK | PARMRK));
    }
}

// A pseudo-terminal keeps the speed, the stop bits and the input flags (it
// always carries 8 bits without parity).
TEST_F(TtyLine, UartLineSettingsReachTheDevice)
{
    struct Case { std::uint8_t divisor, lcr; speed_t speed; bool cstopb; };
    const Case cases[] = {{12, 0x1E, B9600, true}, {6, 0x0B, B19200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lcr));
        outportb(kBase + 3, 0x80);
        outportb(kBase + 0, c.divisor);
        outportb(kBase + 1, 0);
        outportb(kBase + 3, c.lcr);
        const int fd = ::open(pty_.slave().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
        EXPECT_FALSE(t.c_lflag & ECHO);
        EXPECT_TRUE(t.c_iflag & PARMRK);
    }
}

TEST_F(TtyLine, BytesCrossBothWaysAndAnFFArrivesOnce)
{
    outportb(kBase, 0x33);
    outportb(kBase, 0xFF);
    EXPECT_EQ(pty_.read_bytes(2), (std::vector<std::uint8_t>{0x33, 0xFF}));

    pty_.write_bytes({0x41, 0xFF, 0x00, 0x42});
    wait_for_input(pty_.slave(), 5);  // the 0xFF comes marked as 0xFF 0xFF
    std::vector<std::uint8_t> got;
    for (int n = 0; n < 4; ++n) {
        ASSERT_EQ(inportb(kBase + 5) & 0x1F, 0x01) << n;
        got.push_back(inportb(kBase));
    }
    EXPECT_EQ(got, (std::vector<std::uint8_t>{0x41, 0xFF, 0x00, 0x42}));
    EXPECT_EQ(inportb(kBase + 5) & 0x01, 0);
}

} // namespace
