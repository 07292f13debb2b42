#include "platform/tty_serial.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

struct Speed {
    double baud;
    speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

tcflag_t size_flag(int bits) {
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

} // namespace

speed_t TtySerial::speed_for(double baud) {
    const Speed* best = &kSpeeds[0];
    for (const Speed& s : kSpeeds)
        if (std::fabs(s.baud - baud) < std::fabs(best->baud - baud)) best = &s;
    return best->code;
}

std::unique_ptr<TtySerial> TtySerial::open(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) {
        if (error) *error = path + ": not a serial device (" + std::strerror(errno) + ")";
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TtySerial> t(new TtySerial(fd, path, saved));
    t->set_line(kLine19200_8O1);
    return t;
}

TtySerial::TtySerial(int fd, std::string path, const termios& saved)
    : fd_(fd), path_(std::move(path)), saved_(saved) {}

TtySerial::~TtySerial() {
    ::tcsetattr(fd_, TCSANOW, &saved_);
    ::close(fd_);
}

termios TtySerial::termios_for(termios t, const LineSettings& line) {
    ::cfmakeraw(&t);
    // Raw bytes, but errors marked: a byte with a parity or framing error
    // comes as 0xFF 0x00 byte, a break as 0xFF 0x00 0x00, a real 0xFF as
    // 0xFF 0xFF.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF);
    t.c_iflag |= INPCK | PARMRK;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= size_flag(line.data_bits()) | CREAD | CLOCAL;
    if (line.parity()) t.c_cflag |= PARENB | (line.even_parity() ? 0 : PARODD);
    if (line.two_stop_bits()) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    const speed_t speed = speed_for(line.baud());
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    return t;
}

void TtySerial::set_line(const LineSettings& line) {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return;
    t = termios_for(t, line);
    ::tcsetattr(fd_, TCSANOW, &t);
}

void TtySerial::set_modem_control(std::uint8_t mcr) {
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        modem_lines_ = false;
        return;
    }
    lines = (mcr & kMcrDtr) ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    lines = (mcr & kMcrRts) ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    ::ioctl(fd_, TIOCMSET, &lines);
}

std::uint8_t TtySerial::modem_status() {
    int lines = 0;
    // A device without modem lines (a pseudo-terminal) counts as a cable
    // with the far end ready.
    if (!modem_lines_ || ::ioctl(fd_, TIOCMGET, &lines) != 0) {
        modem_lines_ = false;
        return kMsrCts | kMsrDsr | kMsrDcd;
    }
    std::uint8_t msr = 0;
    if (lines & TIOCM_CTS) msr |= kMsrCts;
    if (lines & TIOCM_DSR) msr |= kMsrDsr;
    if (lines & TIOCM_RI) msr |= kMsrRi;
    if (lines & TIOCM_CD) msr |= kMsrDcd;
    return msr;
}

void TtySerial::on_byte(std::uint8_t byte, const LineSettings&, std::int64_t) {
    // A full output buffer drops the byte, as a line that cannot take it
    // would; the relay protocol's time-outs deal with the loss.
    if (::write(fd_, &byte, 1) != 1) return;
}

void TtySerial::fill() {
    unsigned char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return;
        raw_.insert(raw_.end(), buf, buf + n);
    }
}

std::optional<LineByte> TtySerial::next_byte(const LineSettings&, std::int64_t) {
    if (raw_.size() < 3) fill();
    return take_marked(raw_);
}

std::optional<LineByte> TtySerial::take_marked(std::deque<unsigned char>& raw) {
    if (raw.empty()) return std::nullopt;
    if (raw[0] != 0xFF) {
        LineByte b{raw[0], 0};
        raw.pop_front();
        return b;
    }
    // An error mark or an escaped 0xFF: wait until the whole sequence is in.
    if (raw.size() < 2) return std::nullopt;
    if (raw[1] == 0xFF) {
        raw.erase(raw.begin(), raw.begin() + 2);
        return LineByte{0xFF, 0};
    }
    if (raw.size() < 3) return std::nullopt;
    const unsigned char value = raw[2];
    raw.erase(raw.begin(), raw.begin() + 3);
    // The kernel marks parity and framing errors alike; a zero byte with a
    // mark is a break.
    return LineByte{value, value == 0 ? static_cast<std::uint8_t>(kLineBreak | kLineFramingError)
                                      : kLineParityError};
}

} // namespace platform
