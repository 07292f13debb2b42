// Question dialogs, line input, the file dialogs and the help window.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/clock.h"
#include "platform/gb2312.h"
#include "screen_fixture.h"
#include "toolkit/getline.h"
#include "toolkit/query.h"
#include "toolkit/showhelp.h"

namespace {

using Dialogs = ScreenTest;

std::string shot_cmd(const char* name) {
    return std::string("shot ") + FAULTLINE_BINARY_DIR + "/shots/" + name + ".png\n";
}

TEST_F(Dialogs, MsgAnswersAndRestoresTheScreen) {
    struct Case {
        const char* input;
        int answer;
    } cases[] = {
        {"key Tab\nkey Enter\n", 1},
        {"key y\n", 0},
        {"key N\n", 1},
        {"key Enter\n", 0},
        {"key Right\nkey Left\nkey Enter\n", 0},
        {"key Esc\n", -1},
        {"click 300 220\n", 1},  // the no button
        {"click 20 20\nclick 120 115\n", -1},  // outside, then the system box
    };
    for (const Case& c : cases) {
        stripes();
        auto before = screen();
        script(c.input);
        EXPECT_EQ(_msg(GB("请问："), GB("是否显示波形？"), GB("(Y)显示"), GB("(N)不显示")), c.answer) << c.input;
        auto after = screen();
        // The covered area comes back; the note line below is the dialog's.
        for (int y = 0; y < 449; ++y)
            for (int x = 0; x < 640; ++x)
                if (after[y * 640 + x] != before[y * 640 + x]) {
                    ADD_FAILURE() << c.input << " pixel " << x << "," << y;
                    y = 449;
                    break;
                }
    }
}

TEST_F(Dialogs, ErrorBoxWrapsALongTextBetweenCharactersAndRestores) {
    struct Case {
        const char* text;
        bool second_line;
    } cases[] = {
        {"断路器动作时间 1500.000ms 超出范围(0~1000ms)！", true},
        {"请检查输入文件名是否合法！", false},
    };
    for (const Case& c : cases) {
        stripes();
        const auto before = screen();
        std::vector<unsigned char> shown;
        const int hook = platform::add_idle_hook([&] { shown = screen(); });
        script("wait 0.01\nkey Enter\n");
        EXPECT_EQ(error_box(GB(c.text)), 0);
        platform::remove_idle_hook(hook);
        int blue = 0, beyond = 0;
        for (int y = 182; y < 198; ++y)
            for (int x = 120; x < 400; ++x) blue += shown[y * 640 + x] == BLUE;
        // Nothing of the text runs past the window's inner edge.
        for (int y = 160; y < 198; ++y)
            for (int x = 395; x < 400; ++x) beyond += shown[y * 640 + x] == BLUE;
        EXPECT_EQ(blue > 0, c.second_line) << c.text;
        EXPECT_EQ(beyond, 0) << c.text;
        // The covered area comes back; the note line below is the dialog's.
        const auto after = screen();
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + 449 * 640, before.begin())) << c.text;
    }
}

TEST_F(Dialogs, QuitMessageKindsAndPictures) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 639, 479);
    script("key Tab\n" + shot_cmd("quitmsg_0") + "key Enter\n");
    EXPECT_EQ(_quitmsg(GB("信  息"), 0), 1);
    script(shot_cmd("quitmsg_1") + "key y\n");
    EXPECT_EQ(_quitmsg(GB("信  息"), 1), 0);
    script(shot_cmd("quitmsg_2") + "key Esc\n");
    EXPECT_EQ(_quitmsg(GB("警  告"), 2), -1);
    EXPECT_EQ(_quitmsg(GB("警  告"), 3), -1);  // no such kind: nothing shown
}

TEST_F(Dialogs, MsgWithoutMemoryEndsTheProgramWith255) {
    EXPECT_EXIT(
        {
            ux_alloc = [](std::size_t) -> void* { return nullptr; };
            script("key Space\n");
            _msg("t", "q", "y", "n");
        },
        testing::ExitedWithCode(255), "");
}

TEST_F(Dialogs, GetlineResults) {
    struct Case {
        const char* input;
        int result;
        const char* out;
    } cases[] = {
        {"key Enter\ntext F002\nkey Enter\nkey Tab\nkey Enter\n", 1, "F002"},
        {"key Enter\ntext F002\nkey Enter\nkey Esc\n", 0, "unchanged"},  // accepted, then Esc
        {"key Enter\ntext F002\nkey Enter\nkey Tab\nkey Tab\nkey Enter\n", 0, "unchanged"},  // 取消
        {"key Tab\nkey Enter\n", 0, "unchanged"},  // confirmed empty
        {"key Enter\ntext abc\nkey Esc\nkey Tab\nkey Enter\n", 0, "unchanged"},  // edit cancelled
    };
    for (const Case& c : cases) {
        stripes();
        auto before = screen();
        char out[30] = "unchanged";
        script(c.input);
        EXPECT_EQ(getline(150, 120, GB("请输入文件名："), out, 1), c.result) << c.input;
        EXPECT_STREQ(out, c.out) << c.input;
        auto after = screen();
        bool same = true;
        for (int y = 120; y <= 245; ++y)
            for (int x = 150; x <= 480; ++x) same = same && after[y * 640 + x] == before[y * 640 + x];
        EXPECT_TRUE(same) << "covered area restored: " << c.input;
    }
}

TEST_F(Dialogs, GetlinePicture) {
    setfillstyle(SOLID_FILL, CYAN);
    bar(0, 0, 639, 479);
    char out[30];
    script("key Enter\ntext test.rpt\nkey Enter\n" + shot_cmd("getline") + "key Esc\n");
    EXPECT_EQ(getline(150, 120, GB("请输入文件名："), out, 1), 0);
}

TEST_F(Dialogs, GetFileAndPutFile) {
    { std::ofstream("there.dat") << "x"; }
    script("key Enter\ntext there.dat\nkey Enter\nkey Tab\nkey Enter\n");
    std::FILE* f = GetFile(150, 120, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);

    // A missing name: the error box (answered with y), then null.
    script("key Enter\ntext nothere\nkey Enter\nkey Tab\nkey Enter\nwait 0.01\n" + shot_cmd("getfile_error") + "key y\nkey Esc\n");
    EXPECT_EQ(GetFile(150, 120, 0), nullptr);
    EXPECT_TRUE(key_left()) << "the box took exactly one key";
    bioskey(0);

    // Nothing entered: null without the box.
    script("key Esc\nkey Esc\n");
    EXPECT_EQ(GetFile(150, 120, 1), nullptr);
    EXPECT_TRUE(key_left());
    bioskey(0);

    script("key Enter\ntext new.txt\nkey Enter\nkey Tab\nkey Enter\n");
    f = PutFile(150, 120, 0);
    ASSERT_NE(f, nullptr);
    std::fputs("a\n", f);
    std::fclose(f);
    std::ifstream in("new.txt", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "a\r\n");
}

// A kept file asked for by name: nothing reaches the name before the commit;
// a name that cannot be created gets the error box; a commit that fails
// says so instead of leaving a short file.
TEST_F(Dialogs, PutWholeFileWritesOnlyOnCommitAndReportsAFailedCommit) {
    script("key Enter\ntext kept.txt\nkey Enter\nkey Tab\nkey Enter\n");
    auto f = PutWholeFile(150, 120, 0);
    ASSERT_NE(f, nullptr);
    std::fputs("a\n", f->get());
    EXPECT_FALSE(std::filesystem::exists("kept.txt"));
    EXPECT_TRUE(CommitWholeFile(*f));
    std::ifstream in("kept.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "a\r\n");

    script("key Enter\ntext no/such/dir\nkey Enter\nkey Tab\nkey Enter\nwait 0.01\nkey y\n");
    EXPECT_EQ(PutWholeFile(150, 120, 0), nullptr);
    EXPECT_FALSE(key_left()) << "the error box took its key";

    std::filesystem::create_directory("taken");
    script("key Enter\ntext taken\nkey Enter\nkey Tab\nkey Enter\n");
    f = PutWholeFile(150, 120, 1);
    ASSERT_NE(f, nullptr);
    std::fputs("b", f->get());
    script("wait 0.01\n" + shot_cmd("commit_failed") + "key y\n");
    EXPECT_FALSE(CommitWholeFile(*f));
    EXPECT_TRUE(std::filesystem::is_directory("taken"));
    EXPECT_FALSE(key_left());
}

TEST(HelpLines, CutBy62BytesAndKeepEmptyLines) {
    std::string l62(62, 'a'), l130(130, 'b');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\n\r\nthree", {"one", "", "three"}},
        {l62 + "\r\nx\r\n", {l62, "x"}},
        {l130 + "\r\n", {std::string(62, 'b'), std::string(62, 'b'), std::string(6, 'b')}},
        {"lf only\nnext\n", {"lf only", "next"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(help_screen_lines(c.text), c.lines) << c.text.size();
}

// A two-byte character whose second byte would be the 63rd goes whole to the
// next screen line; a cut between its bytes would garble the rest.
TEST(HelpLines, CutNeverSplitsATwoByteCharacter) {
    const std::string zhong = "\xD6\xD0", wen = "\xCE\xC4";  // GB2312 of 中 and 文
    std::string chinese;
    for (int i = 0; i < 40; ++i) chinese += zhong;
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {std::string(61, 'a') + zhong + "b", {std::string(61, 'a'), zhong + "b"}},
        {std::string(60, 'a') + zhong + wen, {std::string(60, 'a') + zhong, wen}},
        {chinese, {chinese.substr(0, 62), chinese.substr(62)}},
        {"a" + chinese, {"a" + chinese.substr(0, 60), chinese.substr(60)}},
    };
    for (const Case& c : cases) EXPECT_EQ(help_screen_lines(c.text), c.lines) << c.text.size();
}

class HelpWindow : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::ofstream h("t.hlp", std::ios::binary);
        for (int i = 1; i <= 20; ++i) h << "Line " << i << "\r\n";
    }
};

TEST_F(HelpWindow, ScrollingStopsAtTheFirstLineAndRunsPastTheEnd) {
    helpwin w("t.hlp");
    w.Init();
    w.Show();
    // Focus on the up button; pressing it at the top stays at the top.
    script("key Tab\nkey Enter\nkey Enter\nkey Esc\n");
    EXPECT_EQ(w.Run(), -1);
    EXPECT_EQ(w.first, 0);
    auto top = screen();
    // Down 40 times: far past the 20 lines, the text area is empty.
    std::string keys = "key Tab\n";  // onto the down button
    for (int i = 0; i < 40; ++i) keys += "key Enter\n";
    script(keys + "key Esc\n");
    EXPECT_EQ(w.Run(), -1);
    EXPECT_EQ(w.first, 40);
    EXPECT_EQ(count(50, 60, 578, 410, WHITE), 0);
    script("key Tab\nkey Enter\n");  // round to the return button
    EXPECT_EQ(w.Run(), 0);
}

TEST_F(HelpWindow, ShowsSixteenLinesFromTheTopAndOneMoreWhenScrolled) {
    helpwin w("t.hlp");
    w.Init();
    w.Show();
    graphics::write_png((std::string(FAULTLINE_BINARY_DIR) + "/shots/helpwin.png").c_str());
    // Row r is at y = 50 + 20r: lines 1..16 at first, line 17 not shown.
    EXPECT_GT(count(50, 70, 200, 78, WHITE), 0);
    EXPECT_GT(count(50, 370, 200, 378, WHITE), 0);
    EXPECT_EQ(count(50, 390, 200, 398, WHITE), 0);
    w.first = 1;
    w.HlpTxt();
    EXPECT_GT(count(50, 390, 200, 398, WHITE), 0);  // lines 1..17
}

TEST_F(HelpWindow, MissingFileShowsAnEmptyWindowAndMouseCloses) {
    helpwin w("missing.hlp");
    w.Init();
    w.Show();
    EXPECT_EQ(count(50, 60, 578, 410, WHITE), 0);
    script("click 40 460\n");
    EXPECT_EQ(w.Run(), 0);
}

} // namespace
