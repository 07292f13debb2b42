// The slip test's parameters and their remembered-values file "prev_hua":
// the record stored raw, 22 bytes, little-endian, no padding:
//
//   offset 0  uua       float    voltage amplitude, V (peak)
//          4  direc     int16    1 = frequency rising, 0 = falling
//          6  datfrq    float    df/dt, Hz/s
//         10  iia       float    current amplitude, A (peak)
//         14  doutime   float    maximum contact bounce time, s
//         18  startfrq  float    frequency at which timing starts, Hz
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

struct frqpara {
    float uua = 0;
    std::int16_t direc = 0;
    float datfrq = 0;
    float iia = 0;
    float doutime = 0;
    float startfrq = 0;
};

namespace slip {

inline constexpr std::size_t kFrqparaBytes = 22;
using frqpara_bytes = std::array<std::uint8_t, kFrqparaBytes>;

frqpara_bytes encode_frqpara(const frqpara& p);
// The record in the first 22 bytes of data. Fewer bytes give the all-zero
// record (a short file leaves every value at 0). A value that is not a
// finite number (a damaged file) reads as 0, so the form never shows one.
frqpara decode_frqpara(const std::uint8_t* data, std::size_t size);

// The record from `path` (a regular file; only its first 22 bytes are
// read); all zero when it is missing, not a regular file or short.
frqpara read_frqpara(const char* path);
// Writes the 22 bytes as the whole new content of `path`; false when that
// failed (the file then keeps its previous content).
bool write_frqpara(const char* path, const frqpara& p);

} // namespace slip
