// A record loaded into the replay, whatever file filled it: twelve channel
// stores of kStoreSamples samples at 2800 per second (channels 0-3 volts,
// 4-11 amperes, secondary values), the texts the screen shows about the
// record, and the factor from secondary to primary value of each channel
// group. Everything after the stores (views, groups, zoom, output) works on
// this alone.
//
// A loader decides whether it can use a file before it writes the first
// store, and then rewrites all twelve stores from index 0.
#pragma once
#include <string>

class oXMS;

constexpr int kRecordChannels = 12;
constexpr unsigned long kStoreSamples = 11760;         // 4.2 s at 2800 per second
constexpr unsigned long kStoreLastIndex = kStoreSamples - 1;
// Bytes each store is allocated with (the doubles of 11760 samples fit).
constexpr unsigned long kStoreBytes = 94087;

struct record_info {
    std::string date;           // shown in the date static
    std::string time;           // shown in the time static
    std::string device;         // shown in the device-number static
    std::string configuration;  // shown in the configuration static
    std::string title;          // a line about the record for the message
                                // bar (printable ASCII); empty: the welcome
    double primary[3] = {1.0, 1.0, 1.0};  // channel groups 0-3, 4-7, 8-11
};
