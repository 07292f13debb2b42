/*
 * Converts the slip test's parameters to and from their 22-byte little-endian file record, and
 * reads or writes that record as a file. Decoding works byte by byte, so host byte order and
 * alignment play no part.
 */
#include "sliptest/frqpara.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "platform/whole_file.h"

namespace slip {
namespace {

constexpr std::size_t kDirec = 4, kDatfrq = 6, kIia = 10, kDoutime = 14, kStartfrq = 18;

void put_u32(frqpara_bytes& b, std::size_t at, std::uint32_t v)
{
    // Stores the lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

void put_float(frqpara_bytes& b, std::size_t at, float v) { put_u32(b, at, std::bit_cast<std::uint32_t>(v)); }

float get_float(const std::uint8_t* d, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(d[at + k]) << (8 * k);
    const float f = std::bit_cast<float>(v);
    return std::isfinite(f) ? f : 0.0f;
}

} // namespace

frqpara_bytes encode_frqpara(const frqpara& p)
{
    frqpara_bytes b{};
    put_float(b, 0, p.uua);
    // The cast goes through uint16 so a negative direc keeps its two's-complement bits: -1 becomes
    // FF FF.
    const auto direc = static_cast<std::uint16_t>(p.direc);
    b[kDirec] = static_cast<std::uint8_t>(direc);
    b[kDirec + 1] = static_cast<std::uint8_t>(direc >> 8);
    put_float(b, kDatfrq, p.datfrq);
    put_float(b, kIia, p.iia);
    put_float(b, kDoutime, p.doutime);
    put_float(b, kStartfrq, p.startfrq);
    return b;
}

frqpara decode_frqpara(const std::uint8_t* data, std::size_t size)
{
    frqpara p;
    // A null pointer or fewer than 22 bytes gives the default all-zero record.
    if (data == nullptr || size < kFrqparaBytes) return p;
    p.uua = get_float(data, 0);
    p.direc = static_cast<std::int16_t>(data[kDirec] | data[kDirec + 1] << 8);
    p.datfrq = get_float(data, kDatfrq);
    p.iia = get_float(data, kIia);
    p.doutime = get_float(data, kDoutime);
    p.startfrq = get_float(data, kStartfrq);
    return p;
}

frqpara read_frqpara(const char* path)
{
    std::FILE* f = platform::open_regular(path, "rb");
    if (f == nullptr) return {};
    frqpara_bytes b{};
    // On a short file n is below 22, so decode returns the all-zero record.
    const std::size_t n = std::fread(b.data(), 1, b.size(), f);
    std::fclose(f);
    return decode_frqpara(b.data(), n);
}

bool write_frqpara(const char* path, const frqpara& p)
{
    const frqpara_bytes b = encode_frqpara(p);
    return platform::write_whole_file(path, b.data(), b.size());
}

} // namespace slip
