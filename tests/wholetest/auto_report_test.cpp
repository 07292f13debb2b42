// The automatic test's report text and its dBASE table: field by field,
// damaged tables refused, and the table as a real dBASE reader sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gb2312.h"
#include "tests/scratch.h"
#include "wholetest/auto_report.h"
#include "wholetest/result_table.h"

namespace {

using namespace autotest;
using Bytes = std::vector<std::uint8_t>;

std::string utf8(const std::string& gb) { return platform::gb2312_to_utf8(gb); }

// Expects the head to start with two lines, "4" and "2", then the title and the time. The last
// field of when, 3, appears as hundredths, ".03", with minutes and seconds padded to two digits.
// The first setting, 3.7, appears as area 3. The fourth form value, 1, gives the permanent fault
// kind, and the fifth, 1, gives the reset time.
TEST(AutoReport, HeadHasTheKindTheSettingsAndTheTableHead)
{
    double dzh[kSettings] = {3.7, 4, 0, 5, 2, 6, 0.5, 3, 0, 9, 1, 0.8, 0.67, 0.5, 3};
    const auto_paras p{5, 80, 0, 1, 1, {50, 90, 110}};
    const reports::test_time when{2024, 3, 9, 8, 5, 7, 3};
    const std::string head = utf8(report_head(when, dzh, p));
    EXPECT_EQ(head.rfind("4\n2\n测试报告：\n\n2024. 3. 9, 8:05:07.03\n\n定值区号： 3\n", 0), 0u) << head;
    EXPECT_NE(head.find("相间距离Ⅰ段电抗分量=4.000000; 相间距离Ⅰ段时间定值0.000000;\n"), std::string::npos);
    EXPECT_NE(head.find("接地距离Ⅱ段电抗分量=3.000000; 接地距离Ⅱ段时间定值0.000000;\n"), std::string::npos);
    EXPECT_NE(head.find("重合闸时间定值=0.800000;\n电抗分量零序补偿=0.670000; 电阻分量零序补偿=0.500000;\n"),
              std::string::npos);
    EXPECT_NE(head.find("故障性质：      永久性故障\n整组复归时间：1.000000\n故障点：50.000000;90.000000;110.000000\n\n\n"),
              std::string::npos);
    const std::string table_head = "┏━━━━━┯━━━━┯━━━━━━━━┯━━━━━━━━┯━━━━━┓\n"
                                   "┃ 测试区段 │试验相别│  故障地点（％）│  动作时间（Ｓ）│测试情况  ┃\n"
                                   "┠─────┼────┼────────┼────────┼─────┨\n";
    ASSERT_GE(head.size(), table_head.size());
    EXPECT_EQ(head.substr(head.size() - table_head.size()), table_head);
    EXPECT_EQ(head.find('?'), std::string::npos);  // every character has its GB2312 code
}

TEST(AutoReport, RowsAndTheirTableRecords)
{
    // Each expected record is 30 bytes: a blank flag byte, then zone 8, phase 4, point 5, time 6
    // and result 6 bytes of GB2312, where each full-width character takes two bytes. The cases
    // cover phases ＢＣ, ＣＡ and ＡＢ for the second index 0, 1 and 2. A time of 0 fills the time field
    // with 未动作. 105.25 is cut to "105.2", and 12.3456789 to "12.345".
    struct Case { run_row row; const char* report; const char* record; };
    const Case cases[] = {
        {{0, 0, point_text(50), time_text(0.0198), verdict::passed},
         "┃相间Ⅰ段  │ ＢＣ   │   50.0         │     0.0198     │  通过    ┃\n",
         " 相间Ⅰ段ＢＣ50.0 0.0198通过  "},
        {{2, 2, point_text(110), time_text(0), verdict::not_operated},
         "┃相间Ⅲ段  │ ＡＢ   │   110.0        │     未动作     │  未动作  ┃\n",
         " 相间Ⅲ段ＡＢ110.0未动作未动作"},
        {{1, 1, point_text(105.25), time_text(12.3456789), verdict::failed},
         "┃相间Ⅱ段  │ ＣＡ   │   105.2        │     12.345     │  失败    ┃\n",
         " 相间Ⅱ段ＣＡ105.212.345失败  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Every row in the report is followed by a separator line that ends in two blanks before
        // the newline.
        EXPECT_EQ(utf8(report_row(c.row)),
                  std::string(c.report) + "┠─────┼────┼────────┼────────┼─────┨  \n");
        const dbf::record rec = table_record(c.row);
        EXPECT_EQ(utf8(std::string(rec.begin(), rec.end())), c.record);
    }
    // report_tail(true) ends with the user-interrupt line, and report_tail(false) ends with the
    // completion line.
    EXPECT_EQ(utf8(report_tail(false)), "┗━━━━━┷━━━━┷━━━━━━━━┷━━━━━━━━┷━━━━━┛\n\n\n测试完成！");
    EXPECT_EQ(utf8(report_tail(true)), "┗━━━━━┷━━━━┷━━━━━━━━┷━━━━━━━━┷━━━━━┛\n\n\n用户中断测试......");
}

// Checks the dBASE III layout. Byte 0 is the version and bytes 1 to 3 are the year minus 1900, the
// month and the day, so 2024 is stored as 124. The record count is a 32-bit little-endian value,
// and the header length is 32 + 5 × 32 + 1 = 193. The record length is 1 + 8 + 4 + 5 + 6 + 6 = 30.
// Each field descriptor is 32 bytes, with its type at byte 11 and its length at byte 16.
TEST(ResultTable, TemplateIsADbaseIIITableOf27BlankRecords)
{
    const Bytes t = dbf::template_table(2024, 3, 9);
    ASSERT_EQ(t.size(), 193u + 27 * 30 + 1);
    EXPECT_EQ(t[0], 0x03);
    EXPECT_EQ(t[1], 124);
    EXPECT_EQ(t[2], 3);
    EXPECT_EQ(t[3], 9);
    EXPECT_EQ(t[4] | t[5] << 8 | t[6] << 16 | t[7] << 24, 27);
    EXPECT_EQ(dbf::header_length(t), 193);
    EXPECT_EQ(t[10] | t[11] << 8, 30);
    const struct { const char* name; int length; } fields[] = {{"ZONE", 8}, {"PHASE", 4}, {"POINT", 5}, {"TIME", 6}, {"RESULT", 6}};
    for (int f = 0; f < 5; ++f) {
        const std::uint8_t* d = &t[32 + 32 * f];
        EXPECT_STREQ(reinterpret_cast<const char*>(d), fields[f].name);
        EXPECT_EQ(d[11], 'C');
        EXPECT_EQ(d[16], fields[f].length);
    }
    EXPECT_EQ(t[192], 0x0D);
    for (std::size_t i = 193; i + 1 < t.size(); ++i) ASSERT_EQ(t[i], ' ') << i;
    EXPECT_EQ(t.back(), 0x1A);
}

// Damage helpers for a table's bytes.
Bytes with_word(Bytes t, std::size_t at, unsigned v)
{
    t[at] = static_cast<std::uint8_t>(v & 0xFF);
    t[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return t;
}
Bytes cut(Bytes t, std::size_t n)
{
    t.resize(n);
    return t;
}

// header_length gives -1 for any table it refuses. A table of exactly 193 bytes is accepted, even
// though it has no records and no end byte.
TEST(ResultTable, OnlyATableOf30ByteRecordsIsTaken)
{
    const Bytes good = dbf::template_table(2024, 1, 1);
    struct Case { const char* what; Bytes bytes; int header; };
    const Case cases[] = {
        {"template", good, 193},
        {"records of another length", with_word(good, 10, 31), -1},
        {"header inside the first 32 bytes", with_word(good, 8, 20), -1},
        {"header beyond the file", with_word(good, 8, 5000), -1},
        {"header only, no records", cut(good, 193), 193},
        {"too short for a header", cut(good, 20), -1},
        {"empty", {}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(dbf::header_length(c.bytes), c.header) << c.what;
}

class TableFile : public ::testing::Test {
protected:
    // All file names used in these tests are relative to the ScratchCwd set up here.
    ScratchCwd cwd_{"result_table"};
    static Bytes read(const char* name)
    {
        // A file that cannot be opened reads as an empty vector.
        std::ifstream f(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    static void write(const char* name, const Bytes& b)
    {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
    static dbf::record row(int n)
    {
        // Row n has zone n % 3, phase n / 3 % 3, point 50 + n and time 0.02 n, so each of the
        // first nine rows is distinct.
        return table_record({n % 3, n / 3 % 3, point_text(50 + n), time_text(0.02 * n), verdict::passed});
    }
};

TEST_F(TableFile, RowsOverwriteRecordsAndTheEndMarkFollowsTheLast)
{
    Bytes old = dbf::template_table(2020, 5, 6);
    // Record 4 is marked here so the test can show that save leaves any record past the end mark
    // untouched.
    old[193 + 30 * 4] = '*';  // a record of an earlier test behind the new rows
    write("test.dbf", old);
    dbf::result_table t;
    ASSERT_TRUE(t.load("test.dbf", nullptr));
    for (int n = 0; n < 3; ++n) t.put(n, row(n));
    t.mark_end(3);
    ASSERT_TRUE(t.save(nullptr));
    const Bytes b = read("test.dbf");
    // Rows 0 to 2 replace records 0 to 2 and the end byte goes over record 3, so the file keeps
    // its size. The 2020 date and the record count in the header are not rewritten.
    ASSERT_EQ(b.size(), old.size());
    EXPECT_TRUE(std::equal(b.begin(), b.begin() + 193, old.begin()));  // the header is left as it was
    const dbf::record r1 = row(1);
    EXPECT_TRUE(std::equal(r1.begin(), r1.end(), b.begin() + 193 + 30));
    EXPECT_EQ(b[193 + 90], 0x1A);
    EXPECT_EQ(b[193 + 120], '*');
}

TEST_F(TableFile, MissingTableIsCreatedDamagedOneRefusedAndKept)
{
    dbf::result_table t;
    // With no file present, load still succeeds. mark_end(0) then puts the end byte directly after
    // the 193-byte header.
    ASSERT_TRUE(t.load("test.dbf", nullptr));
    t.mark_end(0);
    ASSERT_TRUE(t.save(nullptr));
    const Bytes b = read("test.dbf");
    EXPECT_EQ(dbf::header_length(b), 193);
    EXPECT_EQ(b[193], 0x1A);

    const Bytes damaged = with_word(dbf::template_table(2024, 1, 1), 10, 40);
    write("test.dbf", damaged);
    std::string why;
    dbf::result_table u;
    // A table with 40-byte records is refused, the reason names the file, and the file's bytes are
    // kept as they were.
    EXPECT_FALSE(u.load("test.dbf", &why));
    EXPECT_NE(why.find("test.dbf"), std::string::npos) << why;
    EXPECT_EQ(read("test.dbf"), damaged);
    std::filesystem::remove("test.dbf");
    // A directory with the table's name is refused as well.
    std::filesystem::create_directory("test.dbf");
    EXPECT_FALSE(u.load("test.dbf", &why));
}

TEST_F(TableFile, ShortTableGrowsToHoldItsRows)
{
    // The table holds only one record. Writing two rows and the end mark grows it to 193 + 60 + 1
    // bytes.
    write("test.dbf", cut(dbf::template_table(2024, 1, 1), 193 + 30));
    dbf::result_table t;
    ASSERT_TRUE(t.load("test.dbf", nullptr));
    for (int n = 0; n < 2; ++n) t.put(n, row(n));
    t.mark_end(2);
    ASSERT_TRUE(t.save(nullptr));
    EXPECT_EQ(read("test.dbf").size(), 193u + 60 + 1);
}

// Debian's dbfread (python3-dbfread) reads the table: the fields, the rows as
// written, decoded as GB2312, and no record past the end mark.
TEST_F(TableFile, DbaseReaderSeesTheRowsAsWritten)
{
    if (std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-dbfread is not installed (faultline.sh installs it)";
    dbf::result_table t;
    ASSERT_TRUE(t.load("test.dbf", nullptr));
    for (int n = 0; n < 5; ++n) t.put(n, row(n));
    t.mark_end(5);
    ASSERT_TRUE(t.save(nullptr));
    const std::string script =
        "import dbfread\n"
        "t = dbfread.DBF('test.dbf')\n"
        "print(','.join(t.field_names))\n"
        "for r in t: print('|'.join(r.values()))\n";
    std::ofstream("read.py") << script;
    // If the script fails, its stderr is shown in the failure message.
    ASSERT_EQ(std::system("/usr/bin/python3 read.py > rows.txt 2> err.txt"), 0) << read("err.txt").data();
    const Bytes out = read("rows.txt");
    std::string expected = "ZONE,PHASE,POINT,TIME,RESULT\n";
    for (int n = 0; n < 5; ++n) {
        const dbf::record r = row(n);
        // The slices skip the flag byte at offset 0 and take each field at offsets 1, 9, 13, 18
        // and 24.
        auto field = [&r](int at, int len) {
            std::string s = utf8(std::string(r.begin() + at, r.begin() + at + len));
            while (!s.empty() && s.back() == ' ') s.pop_back();  // the reader drops trailing blanks
            return s;
        };
        expected += field(1, 8) + "|" + field(9, 4) + "|" + field(13, 5) + "|" + field(18, 6) + "|" + field(24, 6) + "\n";
    }
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

} // namespace
