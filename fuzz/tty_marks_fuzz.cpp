// What a serial device hands the termios backend, with the kernel's error
// marks (0xFF 0x00 byte) and escaped 0xFF (0xFF 0xFF): any bytes decode to
// the end but for an unfinished mark, and plain bytes escaped the way the
// kernel does come back unchanged and without errors.
#include <cstdint>
#include <deque>
#include <string>

#include "fuzz/check.h"
#include "platform/tty_serial.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::deque<unsigned char> raw(data, data + size);
    std::size_t taken = 0;
    while (platform::TtySerial::take_marked(raw)) ++taken;
    FUZZ_CHECK(taken <= size, "more bytes than were given");
    FUZZ_CHECK(raw.size() <= 2 && (raw.empty() || raw.front() == 0xFF), "decoding stopped before an unfinished mark");

    std::deque<unsigned char> escaped;
    for (std::size_t i = 0; i < size; ++i) {
        escaped.push_back(data[i]);
        if (data[i] == 0xFF) escaped.push_back(0xFF);
    }
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = platform::TtySerial::take_marked(escaped);
        FUZZ_CHECK(b && b->value == data[i] && b->errors == 0, "byte " + std::to_string(i) + " changed");
    }
    FUZZ_CHECK(escaped.empty(), "bytes left over");
    return 0;
}
