/*
 * Reads the fixed-size record file, decodes its header into screen texts and factors, and fills
 * the twelve stores. load_record decodes the header first because the ranges it yields set kU and
 * kI, which scale every sample byte before the blocks go to Akima.
 */
#include "replay/record_file.h"

#include <cstdio>
#include <cstring>

#include "platform/whole_file.h"
#include "replay/akima.h"
#include "replay/import/import.h"
#include "replay/record_format.h"
#include "replay/xmslib.h"

std::uint8_t fhead[32];
double kU = 1.5;
short kI = 100;

bool read_record_file(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = platform::open_regular(path, "rb");
    if (!f) return false;
    // The buffer always has the record's size; bytes past it in a longer file are never read.
    bytes.assign(record::kFileBytes, 0);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return got == record::kFileBytes;
}

record_info decode_header(const std::uint8_t* h) {
    // Header bytes are not validated: a byte that is not a digit prints as
    // its number, and each text is cut to its size (8, 8, 4 and 10
    // characters).
    char buf[64];
    record_info info;
    std::snprintf(buf, sizeof buf, "%1d%1d-%d%d-%d%d", h[0], h[1], h[2], h[3], h[4], h[5]);
    info.date.assign(buf, 0, 8);
    std::snprintf(buf, sizeof buf, "%1d%1d:%d%d:%d%d", h[6], h[7], h[8], h[9], h[10], h[11]);
    info.time.assign(buf, 0, 8);
    std::snprintf(buf, sizeof buf, "%X%X", h[record::kDeviceAt], h[record::kDeviceAt + 1]);
    info.device.assign(buf, 0, 4);
    const record::ranges r = record::decode_ranges(h[record::kRangeAt]);
    // Flags 0x06 give kU 2.0, rated 1 A and multiple 20, so "UIII-1-20".
    std::snprintf(buf, sizeof buf, "%s-%1d-%d", record::config_name(r.config), r.rated, r.kI);
    info.configuration.assign(buf, 0, 10);
    // Ratio word 1500 gives a factor of 1.5; the word is signed, so a negative word gives a
    // negative factor.
    for (int g = 0; g < 3; ++g) info.primary[g] = record::ratio_word(h, g) / 1000.0;
    return info;
}

void load_record(const std::uint8_t* bytes, oXMS* const stores[kRecordChannels], record_info& info) {
    std::memcpy(fhead, bytes, sizeof fhead);
    info = decode_header(fhead);
    const record::ranges r = record::decode_ranges(fhead[record::kRangeAt]);
    kU = r.kU;
    kI = r.kI;
    // Each channel has its own position, starting at 0, handed to Akima with each of that
    // channel's blocks.
    unsigned long pos[kRecordChannels] = {};
    // Blocks of three intervals: 1120 of them cover frames 0 ... 3359 and
    // the one frame after, which the last block extrapolates.
    constexpr unsigned long kBlocks = record::kFrames / 3;
    for (unsigned long k = 0; k < kBlocks; ++k) {
        const int first = static_cast<int>(3 * k);
        // Only block 1119 (frames 3357-3359) is last, as 3357 + 3 reaches 3360.
        const bool last = first + 3 >= record::kFrames;
        for (int c = 0; c < kRecordChannels; ++c) {
            double y[4];
            for (int j = 0; j < (last ? 3 : 4); ++j)
                y[j] = record::sample_value(c, bytes[record::sample_offset(first + j, c)], kU, kI);
            // y1 = 10 and y2 = 12 give y3 = 14.
            if (last) y[3] = 2.0 * y[2] - y[1];
            Akima(y, stores[c], k, pos[c], 4);
        }
    }
}

void store_imported(const recordimport::imported& im, oXMS* const stores[kRecordChannels]) {
    for (int c = 0; c < kRecordChannels; ++c)
        for (unsigned long n = 0; n < kStoreSamples; ++n) stores[c]->WRDbl(n, im.stores[static_cast<std::size_t>(c)][n]);
}
