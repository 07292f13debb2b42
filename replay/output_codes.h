// DA codes of the replay's output blocks.
//
// The stores hold 2800 samples per second; the output clock sends about 2500
// codes per second, 50 per block of 20 ms. So that the relay sees the record
// in real time, code n of block b is the store's value at its own instant
// (50 b + n) / 2500 s: store position (50 b + n) x 28 / 25 = 56 b + 28 n / 25,
// interpolated linearly between the two store samples around it. The 50
// codes of block b thus span exactly the block's 56 store samples.
#pragma once
#include <cstdint>

constexpr int kOutputBlocks = 210;
constexpr int kCodesPerBlock = 50;
constexpr int kStorePerBlock = 56;

// Full scales of the replay's output: the volts and amperes that span half
// the code range.
constexpr double kReplayVoltFull = 100.0;
constexpr double kReplayAmpFull = 30.001;

// The 16-bit offset-binary code of a value: value x 32768 / full + 32768,
// clipped to 0 ... 65535 (a value beyond full scale gives the nearest
// extreme, never a wrapped code); a value that is not a number gives zero.
std::uint16_t da_code(double value, double full);

// The 50 codes of one block from its 56 store samples v, high byte first,
// into out (100 bytes).
void block_codes(const double* v, double full, std::uint8_t* out);
