#include "wholetest/readdzh.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/ports.h"
#include "viewer/gconsole.h"

namespace {

// Registers by offset from the base.
constexpr int kData = 0, kIer = 1, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6;
constexpr std::uint8_t kLsrDataReady = 0x01, kLsrThrEmpty = 0x20;

// Ticks from the start of a byte after which it times out.
constexpr std::int64_t kSendTicks = 2;
constexpr std::int64_t kReceiveTicks = 6;

// The BIOS tick count wraps at midnight; a count below the start has 0x180000
// added before it is compared. (That is 0xB0 ticks short of a day, so a
// time-out that spans midnight lasts that much longer.)
bool timed_out(std::uint32_t start, std::int64_t limit) {
    std::int64_t now = platform::bios_tick_count();
    if (now < start) now += 0x180000;
    return now - static_cast<std::int64_t>(start) > limit;
}

// Device byte: device number in bits 5..7 and a code.
constexpr std::uint8_t kRequest = 0x13, kAcknowledge = 0x02, kEnd = 0x04;
constexpr std::uint8_t device_byte(int n, std::uint8_t code) { return static_cast<std::uint8_t>(n * 32 + code); }

// Reply codes of the relay.
constexpr std::uint8_t kSettingsReply = 0xA1;
bool other_message(std::uint8_t reply) {
    return reply == 0x81 || reply == 0x82 || reply == 0x91 || reply == 0xB1 || reply == 0xC1;
}

int send_byte(std::uint8_t b, int port) {
    const std::uint8_t tx[2] = {1, b};
    std::uint8_t rx[1] = {0};
    return send(tx, rx, port);
}

// One byte received into *b; the send() result.
int receive_byte(std::uint8_t* b, int port) {
    const std::uint8_t tx[1] = {0};
    std::uint8_t rx[2] = {1, *b};
    const int r = send(tx, rx, port);
    *b = rx[1];
    return r;
}

void console(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Reads and drops bytes until one times out. False when Esc was pressed.
bool drain(int port) {
    for (;;) {
        std::uint8_t b = 0;
        const int r = receive_byte(&b, port);
        if (platform::esc_key_taken()) return false;
        if (r != 0) return true;
    }
}

// Receives the L − 1 bytes after the header, adding the first L − 2 to
// *sum; each is stored when `text` is given. Returns the number received;
// a byte that times out prints "Time out" and ends the receiving. With
// `esc_each` an Esc after any byte ends it too (*esc set).
int receive_body(int port, int length, char* text, unsigned* sum, std::uint8_t* checksum, bool esc_each,
                 bool* esc) {
    int got = 0;
    for (int i = 0; i < length - 1; ++i) {
        std::uint8_t b = 0;
        const int r = receive_byte(&b, port);
        if (r == 0) {
            ++got;
            if (i < length - 2) {
                if (text) text[i] = static_cast<char>(b);
                *sum = (*sum + b) & 0xFF;
            } else {
                *checksum = b;
            }
        }
        if (esc_each && platform::esc_key_taken()) {
            *esc = true;
            return got;
        }
        if (r != 0) {
            if (r == 1) console("Time out\n");
            return got;
        }
    }
    return got;
}

// What became of the settings message of device n.
enum class Outcome { Text, Bad, Esc };

Outcome read_settings_message(int n, int port, std::unique_ptr<char[]>& text) {
    std::uint8_t header[3] = {2, 0, 0};
    const std::uint8_t none[1] = {0};
    const int hr = send(none, header, port);
    const int length = header[1];
    const std::uint8_t h = header[2];
    // A header that did not come, or a length below 2, is a bad message:
    // there is no text to hold and no checksum to check.
    if (hr == 0 && length >= 2) {
        text.reset(new char[static_cast<std::size_t>(length - 1)]());
        unsigned sum = (kSettingsReply + length + h) & 0xFF;
        std::uint8_t checksum = 0;
        bool esc = false;
        const int got = receive_body(port, length, text.get(), &sum, &checksum, false, &esc);
        if (got == length - 1 && sum == checksum) {
            ring_bell();
            send_byte(device_byte(n, kAcknowledge), port);
            send_byte(device_byte(n, kEnd), port);
            return Outcome::Text;
        }
        text.reset();
    }
    if (!drain(port)) return Outcome::Esc;
    send_byte(device_byte(n, kEnd), port);
    return Outcome::Bad;
}

// Reads another message of the relay and lets it go (acknowledged whether
// its checksum is good or not). False when Esc was pressed.
bool let_message_go(int n, int port) {
    std::uint8_t header[3] = {2, 0, 0};
    const std::uint8_t none[1] = {0};
    const int hr = send(none, header, port);
    const int length = header[1];
    unsigned sum = (kSettingsReply + length + header[2]) & 0xFF;
    std::uint8_t checksum = 0;
    int got = 0;
    if (hr == 0) {
        bool esc = false;
        got = receive_body(port, length, nullptr, &sum, &checksum, true, &esc);
        if (esc) return false;
    }
    delay(80);
    const bool cut_short = hr != 0 || got < length - 1;
    if (cut_short && !drain(port)) return false;
    send_byte(device_byte(n, kAcknowledge), port);
    return true;
}

// Decimal number at the start of s (C's atof without its "inf", "nan" and
// hexadecimal forms): blanks, sign, digits with one point, an exponent
// when digits follow it.
double leading_number(const char* s) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') ++s;
    std::string n;
    if (*s == '+' || *s == '-') n += *s++;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*s))) n += *s++, digits = true;
    if (*s == '.') {
        n += *s++;
        while (std::isdigit(static_cast<unsigned char>(*s))) n += *s++, digits = true;
    }
    if (!digits) return 0.0;
    if ((*s == 'e' || *s == 'E')) {
        const char* e = s + 1;
        std::string exp = "e";
        if (*e == '+' || *e == '-') exp += *e++;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e))) exp += *e++;
            n += exp;
        }
    }
    return std::strtod(n.c_str(), nullptr);
}

} // namespace

std::uint16_t com_base(int port) { return port == 1 ? 0x2F8 : 0x3F8; }

unsigned bioscom(int cmd, int byte, int port) {
    const std::uint16_t base = com_base(port);
    const std::uint32_t start = platform::bios_tick_count();
    auto reg = [base](int offset) { return static_cast<std::uint16_t>(base + offset); };
    auto status = [&](unsigned lsr, unsigned low) { return ((lsr << 8) & 0x7FFF) | (low & 0xFF); };
    switch (cmd) {
    case 0:
        outportb(0x21, static_cast<std::uint8_t>(inportb(0x21) & ~0x10)); // IRQ 4 enabled
        outportb(reg(kLcr), 0x80);
        outportb(reg(kData), 6);   // divisor 6: 19200 baud
        outportb(reg(kIer), 0);
        outportb(reg(kLcr), 0x0B); // 8 data bits, odd parity, 1 stop bit
        outportb(reg(kMcr), 3);    // DTR and RTS
        outportb(reg(kIer), 0);
        return status(inportb(reg(kLsr)), inportb(reg(kMsr)));
    case 1:
        for (;;) {
            const unsigned lsr = inportb(reg(kLsr));
            if (!(lsr & kComLineErrors) && (lsr & kLsrThrEmpty)) {
                outportb(reg(kData), static_cast<std::uint8_t>(byte));
                return status(lsr, inportb(reg(kMsr)));
            }
            if (timed_out(start, kSendTicks)) return status(lsr, inportb(reg(kMsr))) | kComTimeout;
            idle();
        }
    case 2:
        outportb(reg(kMcr), 1); // DTR only: RTS dropped while the PC listens
        for (;;) {
            const unsigned lsr = inportb(reg(kLsr));
            if (lsr & kLsrDataReady) {
                const unsigned b = inportb(reg(kData));
                if (!(lsr & kComLineErrors)) return status(lsr, b);
                // The byte came with a line error: it is dropped here (the
                // read of the line status has cleared the error, so it would
                // otherwise pass as clean on the next round).
            }
            if (timed_out(start, kReceiveTicks)) return status(lsr, inportb(reg(kMsr))) | kComTimeout;
            idle();
        }
    case 3:
        return status(inportb(reg(kLsr)), inportb(reg(kMsr)));
    default:
        return 0;
    }
}

int send(const std::uint8_t* tx, std::uint8_t* rx, int port) {
    for (int i = 1; i <= tx[0]; ++i) {
        const unsigned r = bioscom(1, tx[i], port);
        if (r & kComTimeout) return 16;
        if (r & kComWordErrors) return 32;
    }
    for (int i = 1; i <= rx[0]; ++i) {
        const unsigned r = bioscom(2, 0, port);
        if (r & kComTimeout) return 1;
        if (r & kComWordErrors) return 2;
        rx[i] = static_cast<std::uint8_t>(r & 0xFF);
    }
    return 0;
}

std::unique_ptr<char[]> readdzh(int port, int addr, int group) {
    for (int i = 0; i < 3; ++i) bioscom(0, 0xA3, port);
    const std::uint8_t request[3] = {2, device_byte(addr, kRequest), device_byte(addr, static_cast<std::uint8_t>(group))};
    std::uint8_t none[1] = {0};
    send(request, none, port);

    for (int round = 0; round < 5; ++round) {
        for (int n = 1; n <= 6; ++n) {
            if (platform::esc_key_taken()) return nullptr;
            const std::uint8_t poll[2] = {1, device_byte(n, 0)};
            std::uint8_t reply[2] = {1, 1}; // a reply that times out stays 1
            send(poll, reply, port);
            if (reply[1] == kSettingsReply && n == addr) {
                if (platform::esc_key_taken()) return nullptr;
                std::unique_ptr<char[]> text;
                read_settings_message(n, port, text);
                return text;
            }
            if (n == 1 && other_message(reply[1])) {
                if (!let_message_go(n, port)) return nullptr;
                continue;
            }
            send_byte(device_byte(n, kEnd), port);
            if (!drain(port)) return nullptr;
        }
    }
    return nullptr;
}

double getdzh(const char* text, const char* key, int skip) {
    const char* at = std::strstr(text, key);
    if (at == nullptr || skip < 0 || skip > 7) return 0.0;
    // The value never reaches past the end of the text.
    char buf[8] = {};
    const char* from = at;
    for (int i = 0; i < skip && *from; ++i) ++from;
    for (int i = 0; i < 7 - skip && from[i]; ++i) buf[i] = from[i];
    return leading_number(buf);
}

bool read_settings_text(const char* text, double (&values)[14]) {
    for (const DzhKey& k : kDzhKeys)
        if (std::strstr(text, k.key) == nullptr) return false;
    for (std::size_t i = 0; i < kDzhKeys.size(); ++i) values[i] = getdzh(text, kDzhKeys[i].key, kDzhKeys[i].skip);
    return true;
}
