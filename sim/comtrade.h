// A COMTRADE record (IEEE C37.111-1999) of the test set's output: six analog
// channels UA, UB, UC (V), IA, IB, IC (A) and four status channels TRIP_A,
// TRIP_B, TRIP_C, RECLOSE, one row per DA set.
//
// The analog values are stored as the DA code minus 32768 with the
// multiplier full scale / 32768, so the record holds exactly what was sent.
// Lines end in CR LF. Rows go to "<path>.dat" as they come (ASCII, or binary with 16-bit
// samples); "<path>.cfg" is written by close(), when the number of rows and
// the sample rate are known. In the binary form -32768 marks a missing
// sample, so a code of 0 (negative full scale) is stored as -32767.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "sim/device_under_test.h"

namespace sim {

class ComtradeWriter {
public:
    // Opens "<path>.dat"; null and a message in *error when it cannot.
    static std::unique_ptr<ComtradeWriter> open(const std::string& path, bool binary,
                                                double voltage_full_scale,
                                                double current_full_scale, std::string* error);
    ~ComtradeWriter();
    ComtradeWriter(const ComtradeWriter&) = delete;
    ComtradeWriter& operator=(const ComtradeWriter&) = delete;

    void add(double t, const std::array<std::uint16_t, 6>& words, const ContactInputs& c);
    // Finishes the data file and writes the configuration file. False when a
    // file could not be written.
    bool close();
    std::uint32_t rows() const { return rows_; }

private:
    ComtradeWriter() = default;
    bool write_cfg();

    std::string path_;
    bool binary_ = false;
    double vscale_ = 0.0, iscale_ = 0.0;
    std::FILE* dat_ = nullptr;
    std::uint32_t rows_ = 0;
    double t0_ = 0.0, t_last_ = 0.0;
    long long start_wall_ = 0;     // wall-clock seconds at the first row
    bool ok_ = true;
};

} // namespace sim
