/*
 * Keeps a dBASE III table of five character fields as a byte image in memory. load() must come
 * first: it sets path_ and header_, and reads the file whole within a size bound or, when the file
 * is missing, starts from a template. put() and mark_end() then write at offsets that count from
 * header_, growing the image. save() writes the whole image back to path_.
 */
#include "wholetest/result_table.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/whole_file.h"

namespace dbf {

namespace {

struct field {
    const char* name;
    std::uint8_t length;
};
constexpr field kFields[] = {{"ZONE", 8}, {"PHASE", 4}, {"POINT", 5}, {"TIME", 6}, {"RESULT", 6}};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];
// A 32-byte file header, 32 bytes for each field descriptor and one terminator byte: with 5 fields
// that is 32 + 160 + 1 = 193.
constexpr int kHeaderLength = 32 + 32 * kFieldCount + 1;
// Larger than any table this test writes: a header, fields and records.
constexpr std::size_t kMaxTableBytes = 1 << 20;

void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

unsigned get16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

} // namespace

std::vector<std::uint8_t> template_table(int year, int month, int day) {
    std::vector<std::uint8_t> b(kHeaderLength, 0);
    b[0] = 0x03;  // dBASE III, no memo
    b[1] = static_cast<std::uint8_t>(year - 1900);
    b[2] = static_cast<std::uint8_t>(month);
    b[3] = static_cast<std::uint8_t>(day);
    // Only the low two bytes are written and bytes 6 and 7 keep the zero fill, so the count must
    // fit in 16 bits.
    put16(b, 4, kTemplateRecords);  // 32-bit record count, little-endian
    put16(b, 8, kHeaderLength);
    put16(b, 10, kRecordLength);
    b[29] = kLanguageGb2312;
    for (int f = 0; f < kFieldCount; ++f) {
        const std::size_t at = 32 + 32 * static_cast<std::size_t>(f);
        // The name is copied without a terminator, and the rest of its descriptor stays zero from
        // the fill.
        std::memcpy(&b[at], kFields[f].name, std::strlen(kFields[f].name));
        b[at + 11] = 'C';
        b[at + 16] = kFields[f].length;
    }
    b[kHeaderLength - 1] = 0x0D;
    // The blank records follow the terminator and are then closed by the end-of-file byte.
    b.insert(b.end(), static_cast<std::size_t>(kTemplateRecords) * kRecordLength, ' ');
    b.push_back(kEndOfFile);
    return b;
}

int header_length(const std::vector<std::uint8_t>& bytes) {
    // Gives -1 for a file shorter than an empty header plus terminator, for a header length
    // outside 33 up to the file size, or for a record length other than this table's.
    if (bytes.size() < 33) return -1;
    const unsigned header = get16(bytes, 8);
    if (header < 33 || header > bytes.size() || get16(bytes, 10) != kRecordLength) return -1;
    return static_cast<int>(header);
}

bool result_table::load(const std::string& path, std::string* why) {
    path_ = path;
    std::string content;
    const platform::ReadStatus status = platform::read_bounded_file(path, kMaxTableBytes, content);
    switch (status) {
    case platform::ReadStatus::Ok: break;
    case platform::ReadStatus::Missing: {
        dosdate_t d{};
        getdate_dos(&d);
        // The new table is dated today and exists only in memory until save().
        bytes_ = template_table(static_cast<int>(d.year), d.month, d.day);
        header_ = kHeaderLength;
        return true;
    }
    default:
        if (why) *why = platform::read_status_text(status, path, kMaxTableBytes);
        return false;
    }
    bytes_.assign(content.begin(), content.end());
    header_ = header_length(bytes_);
    if (header_ < 0) {
        if (why) *why = path + ": not this test's table";
        return false;
    }
    return true;
}

std::size_t result_table::reach(int n, std::size_t length) {
    // For example, with header_ 193, record 2 starts at 193 + 2 × kRecordLength.
    const std::size_t at = static_cast<std::size_t>(header_) + static_cast<std::size_t>(n) * kRecordLength;
    // A table shorter than its records grows, as writing at the offset would.
    if (bytes_.size() < at + length) bytes_.resize(at + length, ' ');
    return at;
}

void result_table::put(int n, const record& r) { std::memcpy(&bytes_[reach(n, kRecordLength)], r.data(), r.size()); }

// The marker byte goes where record n would start, and any bytes beyond it are kept.
void result_table::mark_end(int n) { bytes_[reach(n, 1)] = kEndOfFile; }

bool result_table::save(std::string* err) {
    // The whole image is written, including any bytes past the end marker.
    return platform::write_whole_file(path_, bytes_.data(), bytes_.size(), err);
}

} // namespace dbf
