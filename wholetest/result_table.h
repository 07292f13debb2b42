// "test.dbf": the dBASE III table the automatic zone test writes its rows
// into. A template made at set-up (tools/dbf_template) holds the fields
//   ZONE C8, PHASE C4, POINT C5, TIME C6, RESULT C6
// (records of 30 bytes with the deletion flag) and 27 blank records; a
// test overwrites record n at header length + 30·n and puts the end-of-file
// mark 0x1A right behind its last record. The header (record count, date)
// is left as it is.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

constexpr const char* kTableFile = "test.dbf";
constexpr int kRecordLength = 30;
constexpr int kTemplateRecords = 27;
constexpr std::uint8_t kEndOfFile = 0x1A;
// GB2312 (code page 936) in the language driver byte, so readers decode the
// Chinese texts.
constexpr std::uint8_t kLanguageGb2312 = 0x7A;

using record = std::array<std::uint8_t, kRecordLength>;

// The whole template table: header, field descriptors, 27 blank records
// (a space as deletion flag, blanks) and 0x1A, dated year-month-day.
std::vector<std::uint8_t> template_table(int year, int month, int day);

// The header length of a table this test may write into: the word at byte
// 8, at least one header and terminator long and within the file, with
// records of 30 bytes (word at byte 10). -1 for anything else.
int header_length(const std::vector<std::uint8_t>& bytes);

// The table of one test, held in memory from Start and written whole at
// the end.
class result_table {
public:
    // Reads the table in `path`. A missing file becomes the template (dated
    // today), written in its place at the end; a file that is not a table
    // of this layout, or cannot be read, is refused (false, *why says it).
    bool load(const std::string& path, std::string* why);
    // Writes record n (0-based).
    void put(int n, const record& r);
    // The end-of-file mark where record n would begin (behind the last of
    // n records).
    void mark_end(int n);
    // Writes the table whole. False with *err set when it could not be
    // written; the file then keeps its previous content.
    bool save(std::string* err);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    // Offset of record n, the table grown to hold `length` bytes there.
    std::size_t reach(int n, std::size_t length);

    std::string path_;
    std::vector<std::uint8_t> bytes_;
    int header_ = 0;
};

} // namespace dbf
