// A COMTRADE record (IEEE C37.111-1999) of the test set's output: six analog
// channels UA, UB, UC (V), IA, IB, IC (A) and four status channels TRIP_A,
// TRIP_B, TRIP_C, RECLOSE, one row per DA set.
//
// The analog values are stored as the DA code minus 32768 with the
// multiplier full scale / 32768, so the record holds exactly what was sent.
// Lines end in CR LF. In the binary form -32768 marks a missing sample, so a
// code of 0 (negative full scale) is stored as -32767.
//
// A record survives the program being stopped at any instant: "<name>.cfg"
// is written when the record starts (no rows yet) and rewritten whole,
// through a temporary file, every second of rows and at the end. Each time
// the rows it counts have been written to "<name>.dat" first, so the data
// file always holds at least the rows the configuration names (and maybe a
// few more, which a reader leaves alone): the pair always opens.
//
// add() runs in the output routine, where a wait for the disk would delay
// the next tick: it only formats the row into memory. A writer thread of
// the record does the file work, woken every second of rows; close() hands
// it the rest and waits for it.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comtrade/config.h"
#include "sim/device_under_test.h"

namespace sim {

class ComtradeWriter {
public:
    // Starts a record under the first free number: "<prefix>_NNN.dat" (a
    // new file, never one that exists) and its "<prefix>_NNN.cfg". Null and
    // a message in *error when it cannot.
    static std::unique_ptr<ComtradeWriter> create(const std::string& prefix, bool binary,
                                                  double voltage_full_scale,
                                                  double current_full_scale, std::string* error);
    ~ComtradeWriter();
    ComtradeWriter(const ComtradeWriter&) = delete;
    ComtradeWriter& operator=(const ComtradeWriter&) = delete;

    void add(double t, const std::array<std::uint16_t, 6>& words, const ContactInputs& c);
    // Finishes the data file and writes the final configuration file. False
    // when any part of the record could not be written (error() says why).
    bool close();
    std::uint32_t rows() const { return rows_; }
    // "<prefix>_NNN", the record's name without extension.
    const std::string& name() const { return path_; }
    const std::string& error() const { return error_; }

    // Rows between two rewrites of the configuration file (one second of the
    // whole-group tests' output).
    static constexpr std::uint32_t kCheckpointRows = 2500;

private:
    ComtradeWriter() = default;
    // The configuration for `rows` rows spanning `span` seconds.
    std::string cfg_text(std::uint32_t rows, double span) const;
    // Writes the rows handed over so far to the data file, then rewrites the
    // configuration for them (writer thread, and close()).
    bool write_out(bool to_disk);
    void writer_loop();
    void fail(const std::string& why);

    std::string path_;
    // The record's configuration without its rows (channels, type, start);
    // rates and row count are filled in at each rewrite.
    comtrade::config cfg_;
    std::string row_;              // the row add() formats (capacity kept)
    std::FILE* dat_ = nullptr;
    std::uint32_t rows_ = 0;       // rows added (output routine)
    long long start_wall_ = 0;     // wall-clock seconds at the start
    std::string error_;            // first failure; empty while all is well

    // Handed from add() to the writer under `mutex_`: formatted rows, their
    // count and the time of the last one.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    std::uint32_t pending_rows_ = 0;
    double t0_ = 0.0, pending_t_last_ = 0.0;  // times of the first and the last row
    bool stop_ = false;
    // Writer side: rows in the data file.
    std::uint32_t written_rows_ = 0;
    std::thread writer_;
};

} // namespace sim
