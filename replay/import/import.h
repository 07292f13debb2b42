// A COMTRADE record made ready for the replay's twelve channel stores: the
// chosen channels converted to secondary volts and amperes, resampled to
// 2800 per second on the record's true time axis, 4.2 s from the record's
// first sample (or the side file's start), a shorter record extended by
// repeating its last whole cycle; and the header texts the screen shows.
//
// Store layout as the replay's own records have it: 0-3 UA, UB, UC, UN;
// 4-7 IA, IB, IC, IN of the first current group; 8-11 the second group. A
// channel the record does not have stays at 0.
#pragma once
#include <string>
#include <vector>

#include "comtrade/record.h"
#include "replay/import/channel_map.h"
#include "replay/import/ratios.h"
#include "replay/loaded_record.h"

namespace recordimport {

// Names of the twelve stores ("UA" ... "IN2").
const char* store_name(int store);

struct played_channel {
    int store = 0;               // 0-11
    int analog = 0;              // index into the configuration's analog channels
    double to_secondary = 1.0;   // file value x this = secondary volts or amperes
    double rms_first_cycle = 0;  // secondary, over the record's first cycle
    double peak = 0;             // secondary, largest magnitude over the record
};

struct imported {
    record_info info;
    std::vector<std::vector<double>> stores;  // kRecordChannels x kStoreSamples
    comtrade::config cfg;
    std::vector<comtrade::segment> segments;
    std::vector<played_channel> channels;     // in store order
    double duration = 0.0;  // seconds from the first sample to the last
    double start = 0.0;     // where the stores begin, seconds
    double cycle = 0.0;     // length of the repeated cycle; 0: not extended
    std::size_t gaps = 0;   // missing values bridged
};

// Reads the record at path (NAME.cfg with NAME.dat, or NAME.cff) with the
// given ratios and start. False with a message naming the file and the line
// or byte when the record cannot be used; `out` is then unchanged.
bool import_record(const std::string& path, const side_file& side, imported& out, std::string& error);

// The same with the record's side file NAME.ratios (when there is one).
bool import_with_side_file(const std::string& path, imported& out, std::string& error);

} // namespace recordimport
