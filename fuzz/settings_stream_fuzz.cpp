// What a device on the serial line sends back to the relay settings reader:
// the bytes answer the master's polls in chunks (a length byte, then that
// many bytes, for each poll in turn), through the stand-in 8250 in virtual
// time. Whatever arrives, the reader ends, its text fits the message's
// length byte, and a text it takes gives finite settings.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "platform/machine.h"
#include "platform/uart8250.h"
#include "tests/platform/scripted_peer.h"
#include "wholetest/readdzh.h"

namespace {

struct Rig {
    Rig() {
        // The reader rings the bell and prints "Time out" on the console.
        std::freopen("/dev/null", "w", stdout);
    }
    platform::MachineScope scope;
};

Rig& rig() {
    static Rig r;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& r = rig();
    serialtest::ScriptedPeer peer;
    std::size_t at = 0;
    int sent = 0;
    peer.on_receive = [&](std::uint8_t b, std::int64_t done) {
        // The request's group byte is no poll; every later poll gets a chunk.
        if (++sent < 3 || (b & 0x1F) != 0 || at >= size) return;
        const std::size_t n = data[at++];
        std::vector<std::uint8_t> chunk(data + at, data + std::min(size, at + n));
        at += chunk.size();
        peer.put_all(chunk, done + 1000000);
    };
    platform::Uart8250 uart(platform::Uart8250::kCom1, &peer);
    const platform::Uart8250::Attachment ports = uart.attach(*r.scope);
    const std::unique_ptr<char[]> text = readdzh(0, 1, 0);
    // Five rounds of six polls, each with its end or acknowledge bytes.
    FUZZ_CHECK(peer.sent.size() <= 2 + 5 * 6 * 3, std::to_string(peer.sent.size()) + " bytes sent");
    if (!text) return 0;
    FUZZ_CHECK(std::strlen(text.get()) <= 253, "text longer than a message holds");
    double values[14];
    if (read_settings_text(text.get(), values))
        for (double v : values) FUZZ_CHECK(std::isfinite(v), "a setting is not a finite number");
    return 0;
}
