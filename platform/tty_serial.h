// A real serial device (or a pseudo-terminal) at the far end of the stand-in
// UART, through termios.
//
// The UART's line settings become the device's (speed from the divisor, word
// length, parity, stop bits; raw mode, receiver on, modem lines ignored for
// opening); DTR and RTS follow the modem control register. Bytes the PC
// sends are written at once; received bytes wait in the kernel's buffer
// until the UART takes them. Parity and framing errors and breaks are
// marked by the kernel and carried to the UART's line status.
//
// The line runs in real time: with the virtual clock the program's
// time-outs pass much faster than a real relay can answer, so a real line
// wants FAULTLINE_CLOCK=realtime (the default with a window).
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <termios.h>

#include "platform/serial_line.h"

namespace platform {

class TtySerial : public SerialPeer {
public:
    // Opens the device; null with *error set when it cannot be opened or is
    // not a terminal.
    static std::unique_ptr<TtySerial> open(const std::string& path, std::string* error);
    // Restores the device's settings and closes it.
    ~TtySerial() override;
    TtySerial(const TtySerial&) = delete;
    TtySerial& operator=(const TtySerial&) = delete;

    void set_line(const LineSettings& line) override;
    void set_modem_control(std::uint8_t mcr) override;
    std::uint8_t modem_status() override;
    void on_byte(std::uint8_t byte, const LineSettings& line, std::int64_t done_ns) override;
    std::optional<LineByte> next_byte(const LineSettings& line, std::int64_t now_ns) override;

    const std::string& path() const { return path_; }
    // The termios speed constant chosen for a baud rate (the nearest
    // standard speed).
    static speed_t speed_for(double baud);
    // The next byte of what the device gave, taken off the front of `raw`:
    // a plain byte, an escaped 0xFF (0xFF 0xFF), or a byte with an error
    // mark (0xFF 0x00 byte; a marked 0 is a break). Nothing while a marked
    // sequence is still incomplete.
    static std::optional<LineByte> take_marked(std::deque<unsigned char>& raw);
    // The device settings for a line, from the device's present ones.
    static termios termios_for(termios current, const LineSettings& line);

private:
    TtySerial(int fd, std::string path, const termios& saved);
    // Reads what the kernel holds into the pending buffer.
    void fill();

    int fd_;
    std::string path_;
    termios saved_;
    std::deque<unsigned char> raw_;  // bytes read, error marks not yet decoded
    bool modem_lines_ = true;         // the device reports modem lines (a pty does not)
};

} // namespace platform
