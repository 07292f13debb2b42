// Loading a fault recorder's record file (record_format.h) into the channel
// stores: the header decoded into texts and factors, every channel scaled to
// volts or amperes and resampled from 800 to 2800 samples per second.
#pragma once
#include <cstdint>
#include <vector>

#include "replay/loaded_record.h"

// The header of the record last loaded, and its voltage range factor and
// full-scale current (amperes r.m.s.).
extern std::uint8_t fhead[32];
extern double kU;
extern short kI;

// Reads the record file at path into bytes: a regular file of at least
// 60 512 bytes, of which the first 60 512 are the record. False when it
// cannot be opened or is shorter (a short file is not a record).
bool read_record_file(const char* path, std::vector<std::uint8_t>& bytes);

// Header texts and factors of a 32-byte header.
record_info decode_header(const std::uint8_t* header);

// Decodes the record in bytes (60 512 of them) into fhead, kU, kI and info,
// and fills all twelve stores from index 0 through Akima, 1120 blocks of
// four frames that overlap by one; the last block's missing fourth frame is
// the linear extrapolation 2 y2 - y1.
void load_record(const std::uint8_t* bytes, oXMS* const stores[kRecordChannels], record_info& info);

namespace recordimport {
struct imported;
}

// Writes a COMTRADE record made ready by the import (recordimport) into all
// twelve stores from index 0.
void store_imported(const recordimport::imported& im, oXMS* const stores[kRecordChannels]);
