// Edit fields: the editing decisions (table) and the fields on a screen.
#include <cstring>

#include "platform/clock.h"
#include "screen_fixture.h"

namespace {

// Builds a key code with the scan code in the high byte and the ASCII code in the low byte, which
// is 0 for keys that have no character. Any other name gives its first byte cast to unsigned char,
// so a GB2312 byte arrives as 0x80 to 0xFF, not as a negative number.
int key_code(const std::string& k) {
    if (k == "Enter") return 0x1C0D;
    if (k == "Esc") return 0x011B;
    if (k == "Bksp") return 0x0E08;
    if (k == "Home") return 0x4700;
    if (k == "End") return 0x4F00;
    if (k == "Left") return 0x4B00;
    if (k == "Right") return 0x4D00;
    if (k == "Up") return 0x4800;
    if (k == "Down") return 0x5000;
    if (k == "Del") return 0x5300;
    return static_cast<unsigned char>(k[0]);
}

// Each case builds a new editor and feeds it keys. The first key typed replaces the selected start
// text and pads the rest with spaces, keeping the length: "12.50" and "7" give "7    " with the
// cursor at 1.
TEST(DoubleEditor, KeysEditTheBufferAndMoveTheCursor) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<std::string> keys;
        const char* buf;
        int p;
        dbl_editor::Result last;
    } cases[] = {
        {"typing over the selection keeps the length as spaces", "12.50", {"7"}, "7    ", 1, dbl_editor::Go},
        {"Up stays when the step would leave the range", "29.00", {"Up"}, "29.00", 0, dbl_editor::Go},
        {"Up adds the step", "28.00", {"Up"}, "29.50", 0, dbl_editor::Go},
        {"Down stays below the range", "1.00", {"Down"}, "1.00", 0, dbl_editor::Go},
        {"Down subtracts the step", "3.00", {"Down"}, "1.50", 0, dbl_editor::Go},
        {"Enter out of range is refused", "31", {"Enter"}, "31", 0, dbl_editor::Go},
        {"Enter in range is accepted", "12.50", {"7", "Enter"}, "7    ", 1, dbl_editor::Accept},
        {"Backspace at 0 changes nothing", "12.50", {"Bksp"}, "12.50", 0, dbl_editor::Go},
        {"Backspace deletes before the cursor", "12.50", {"End", "Bksp"}, "12.5", 4, dbl_editor::Go},
        {"arrow keys keep the text", "12.50", {"Right", "Right", "9"}, "12950", 3, dbl_editor::Go},
        {"Del deletes at the cursor", "12.50", {"Home", "Del"}, "2.50", 0, dbl_editor::Go},
        {"minus only at the start", "12.50", {"-", "1", "-"}, "-1   ", 2, dbl_editor::Go},
        {"letters are ignored", "12.50", {"a"}, "12.50", 0, dbl_editor::Go},
        {"no more than ints + decs + 1 characters", "0.00",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "123456", 6, dbl_editor::Go},
        {"Esc cancels", "12.50", {"7", "Esc"}, "7    ", 1, dbl_editor::Cancel},
    };
    for (const Case& c : cases) {
        // From the cases: 3 integer digits, 2 decimals, range 0 to 30, step 1.5. 28 + 1.5 = 29.50
        // fits, while 29 + 1.5 = 30.5 and 1 - 1.5 = -0.5 leave the text unchanged. The length
        // limit is 3 + 2 + 1 = 6, so nine digits stop at "123456".
        dbl_editor e(c.start, 3, 2, 0, 30, 1.5);
        // Only the result of the last key is compared, and Go is what a case whose last key
        // neither accepts nor cancels expects.
        dbl_editor::Result r = dbl_editor::Go;
        for (const std::string& k : c.keys) r = e.key(key_code(k));
        EXPECT_STREQ(e.buf, c.buf) << c.name;
        EXPECT_EQ(e.p, c.p) << c.name;
        EXPECT_EQ(r, c.last) << c.name;
    }
}

// A checkit hook that returns 0 makes Enter give Go instead of Accept.
int reject_all(char*) { return 0; }
// The hook writes 41 bytes, 40 'x' and the terminator, into the editor's buffer. Its test gives
// the editor length 64 so the write fits, and then the editor must measure its text again and keep
// the cursor inside it.
int rewrite_long(char* t) {
    std::memset(t, 'x', 40);  // a hook that writes past what it should not read
    t[40] = 0;
    return 0;
}

// Length 13 holds 12 characters and the terminator, so of the 16 letters typed the last four are
// dropped. After Home (0x4700) the next key overwrites the character at the cursor.
TEST(TextEditor, LengthLimitCursorAndValidationHook) {
    txt_editor e("", 13);
    for (char c : std::string("abcdefghijklmnop")) e.key(static_cast<unsigned char>(c));
    EXPECT_STREQ(e.buf, "abcdefghijkl");  // 12 characters for _maxlen 13
    EXPECT_EQ(e.key(0x4700), txt_editor::Go);
    e.key('Z');
    EXPECT_STREQ(e.buf, "Zbcdefghijkl");  // overwrite at the cursor
    e.checkit = reject_all;
    EXPECT_EQ(e.key(0x1C0D), txt_editor::Go);
    e.checkit = nullptr;
    EXPECT_EQ(e.key(0x1C0D), txt_editor::Accept);

    // Four byte keys make two GB2312 characters and come out unchanged.
    txt_editor chinese("", 30);
    for (unsigned char b : std::string("\xB0\xA1\xB0\xA2")) chinese.key(b);  // GB2312 bytes as keys
    EXPECT_STREQ(chinese.buf, "\xB0\xA1\xB0\xA2");
}

// getline's field holds 29 bytes. A character typed as two key bytes is
// taken only when both fit, and editing works on whole characters, so the
// text never holds half a character.
TEST(TextEditor, TwoByteCharactersAreTakenMovedAndDeletedWhole) {
    const std::string zhong = "\xD6\xD0", wen = "\xCE\xC4";  // GB2312 of 中 and 文
    struct Case {
        const char* name;
        std::string start;
        std::vector<std::string> keys;  // a key of two high bytes is one character
        std::string buf;
        int p;
    } cases[] = {
        {"the last free byte does not take a character", std::string(28, 'a'), {zhong, "b"},
         std::string(28, 'a') + "b", 29},
        {"two free bytes take it", std::string(27, 'a'), {zhong}, std::string(27, 'a') + zhong, 29},
        {"Backspace deletes the whole character", zhong + wen, {"Bksp"}, zhong, 2},
        {"Left steps over the whole character", zhong + wen, {"Left", "Bksp"}, wen, 0},
        {"Del deletes the whole character", zhong + wen, {"Home", "Del"}, wen, 0},
        {"typing over a character replaces it whole", zhong + wen, {"Home", "x"}, "x" + wen, 1},
        {"a character typed over a letter", "abc", {"Home", "Right", zhong}, "a" + zhong + "c", 3},
        {"a character over one takes its place when the field is full",
         std::string(27, 'a') + wen, {"Left", zhong}, std::string(27, 'a') + zhong, 29},
    };
    // Length 30 leaves 29 bytes of text. With 28 bytes taken, the one free byte cannot hold the
    // two-byte character, so it is refused, 'b' fills the space, and the cursor ends at 29. In the
    // last case, Left steps back over the whole character to 27, and the new character replaces
    // it, which ends at 29 again.
    for (const Case& c : cases) {
        txt_editor e(c.start.c_str(), 30);
        for (const std::string& k : c.keys) {
            // A key that starts with a high byte is sent byte by byte, as typed GB2312 arrives.
            // Any other key, such as "Bksp", goes through key_code.
            if (static_cast<unsigned char>(k[0]) >= 0x80)
                for (unsigned char b : k) e.key(b);
            else
                e.key(key_code(k));
        }
        EXPECT_EQ(std::string(e.buf), c.buf) << c.name;
        EXPECT_EQ(e.p, c.p) << c.name;
    }
}

// 28 bytes plus the two-byte character make 30, one more than the 29 that fit, so the whole
// character is dropped and not just its second byte.
TEST(TextEditor, StartingTextIsCutBeforeACharacterThatDoesNotFit) {
    const std::string text = std::string(28, 'a') + "\xD6\xD0";
    txt_editor e(text.c_str(), 30);
    EXPECT_EQ(std::string(e.buf), std::string(28, 'a'));
}

// Enter runs the hook, which gives Go because the hook returns 0. The text is now the hook's 40
// characters, and the cursor stays no further than its end.
TEST(TextEditor, HookThatLengthensTheTextIsCutToTheBuffer) {
    txt_editor e("abc", 64);
    e.checkit = rewrite_long;
    EXPECT_EQ(e.key(0x1C0D), txt_editor::Go);
    EXPECT_EQ(e.len(), 40);
    EXPECT_LE(e.p, e.len());
}

using EditField = ScreenTest;

// The cases pin the derived values. Asking for 5 integer and 4 decimal digits on 0 to 30 gives 3
// and 3, the step is 1.5, and the start text is "0.00".
TEST_F(EditField, DoubleFieldConstructionDigitsStepAndClamping) {
    uxdbl wide(10, 10, 80, 30, YELLOW, 0, 30, 5, 4);
    EXPECT_EQ(wide.ints, 3);
    EXPECT_EQ(wide.decs, 3);
    EXPECT_DOUBLE_EQ(wide.addstep, 1.5);
    EXPECT_STREQ(wide.value, "0.00");
    EXPECT_EQ(wide.GetId(), UX_DBL);

    // SetData clamps to -120 to 120 and cuts, not rounds, to two decimals: 500 gives "120.00" and
    // 1.239 gives "1.23".
    uxdbl f(10, 10, 80, 30, YELLOW, -120, 120, 3, 2);
    struct Case {
        double in;
        const char* shown;
    } cases[] = {{12.5, "12.50"}, {-2.5, "-2.50"}, {500, "120.00"}, {-500, "-120.00"}, {1.239, "1.23"}};
    for (const Case& c : cases) {
        f.SetData(c.in);
        EXPECT_STREQ(f.value, c.shown) << c.in;
    }
    // The new range is 0 to 1, yet "1.23" stays as it was.
    f.SetRange(0, 1);
    EXPECT_STREQ(f.value, "1.23");  // SetRange does not touch the value
}

// Click runs the edit from the scripted keys. "7" replaces the selected "12.50", Enter accepts and
// returns 1, and the value is stored again with two decimals.
TEST_F(EditField, TypingSevenOverTwelveFiftyStoresSeven) {
    uxdbl f(100, 100, 180, 120, YELLOW, 0, 30, 3, 2);
    f.SetData(12.5);
    script("key 7\nkey Enter\n");
    EXPECT_EQ(f.Click(), 1);
    EXPECT_STREQ(f.value, "7.00");
}

// 31 is above 30, so Enter is refused and editing goes on, as the shot taken after it shows. Esc
// then returns -1 and keeps "12.50".
TEST_F(EditField, EnterOutOfRangeKeepsEditingAndEscLeavesValue) {
    uxdbl f(100, 100, 180, 120, YELLOW, 0, 30, 3, 2);
    f.SetData(12.5);
    script("text 31\nkey Enter\nshot " + std::string(FAULTLINE_BINARY_DIR) + "/shots/uxdbl_editing.png\nkey Esc\n");
    EXPECT_EQ(f.Click(), -1);
    EXPECT_STREQ(f.value, "12.50");
    // Idle again: the field is drawn idle (grey, no bevel).
    EXPECT_EQ(getpixel(100, 100), LIGHTGRAY);
}

// A right click ends the edit with -1, and the typed 9 is discarded.
TEST_F(EditField, RightButtonCancelsAnEdit) {
    uxdbl f(100, 100, 180, 120, YELLOW, 0, 30, 3, 2);
    f.SetData(3);
    script("key 9\nrclick 10 10\nmove 10 10\n");
    EXPECT_EQ(f.Click(), -1);
    EXPECT_STREQ(f.value, "3.00");
}

// The idle hook counts green pixels in the left part of the field each time the edit loop waits.
// The 0.05-second wait makes sure it runs while "12.50" is still selected.
TEST_F(EditField, EditingDrawsSunkenFieldSelectionAndCursor) {
    uxdbl f(100, 100, 180, 120, YELLOW, 0, 30, 3, 2);
    f.SetData(12.5);
    std::vector<int> green;
    int hook = platform::add_idle_hook([&] { green.push_back(count(101, 101, 141, 119, GREEN)); });
    script("wait 0.05\nkey Esc\n");
    f.Click();
    platform::remove_idle_hook(hook);
    ASSERT_FALSE(green.empty());
    EXPECT_GT(green.front(), 0);  // the selection bar behind "12.50"
}

// The cursor blinks by machine time: about four strokes (off, on, off, on)
// in two seconds of waiting, on the virtual clock as on the real one.
TEST_F(EditField, CursorBlinksTwiceASecondOfMachineTime) {
    // cy = 100 + (20 - 8)/2 + 9 = 115, under the first character at x = 104.
    uxdbl f(100, 100, 180, 120, YELLOW, 0, 30, 3, 2);
    f.SetData(12.5);
    // Under the first character: the cursor line y = top + (h - 8)/2 + 9.
    const int cx = 104, cy = 100 + (120 - 100 - 8) / 2 + 9;
    std::vector<double> changes;
    int last = -1;
    // The first call only records the pixel. Each later change adds the clock time, so the count
    // is the number of times the cursor turned on or off.
    int hook = platform::add_idle_hook([&] {
        const int px = getpixel(cx, cy);
        if (last >= 0 && px != last) changes.push_back(clock_seconds());
        last = px;
    });
    script("wait 2\nkey Esc\n");
    f.Click();
    platform::remove_idle_hook(hook);
    // 7 to 9 changes allow for where the first and last toggles fall within the two-second wait.
    EXPECT_GE(changes.size(), 7u);
    EXPECT_LE(changes.size(), 9u);
}

// Length 8 keeps 7 characters and the terminator, both in the constructor ("a text ") and in
// SetString ("0123456").
TEST_F(EditField, TextFieldSetStringAlwaysTerminates) {
    uxtxt t(10, 10, 200, 30, YELLOW, "a text much longer than the buffer", 8);
    EXPECT_STREQ(t.GetString(), "a text ");
    t.SetString("0123456789");
    EXPECT_STREQ(t.GetString(), "0123456");
    t.SetString("ok");
    EXPECT_STREQ(t.GetString(), "ok");
    EXPECT_EQ(t.GetId(), UX_TXT);
}

// The cursor starts after the text, so one Backspace removes the final "1". On the second Click,
// Esc returns -1 and drops "xyz".
TEST_F(EditField, TextFieldAcceptsOnEnterAndKeepsValueOnEsc) {
    uxtxt t(100, 100, 300, 120, YELLOW, "F001", 13);
    script("key Backspace\ntext 2\nkey Enter\n");
    EXPECT_EQ(t.Click(), 1);
    EXPECT_STREQ(t.GetString(), "F002");
    script("text xyz\nkey Esc\n");
    EXPECT_EQ(t.Click(), -1);
    EXPECT_STREQ(t.GetString(), "F002");
}

// A text longer than its field (a record's name in the replay's four-column
// file field) is kept whole but drawn only inside the field: cut when shown,
// scrolled with the cursor while it is typed.
TEST_F(EditField, LongTextStaysInsideItsField) {
    // The blue background makes every yellow pixel part of the field's text. The field is 43
    // pixels wide, less than "RIVERSIDE7.cfg" needs, and the checks find yellow inside it but none
    // to the right from x = 123 or to the left of x = 80. The text is also typed at the end and
    // then moved back to by Home and Right, and still no yellow falls outside the field.
    setfillstyle(SOLID_FILL, BLUE);
    bar(0, 0, 639, 479);
    uxtxt t(80, 30, 122, 50, YELLOW, "", 30);
    t.SetString("RIVERSIDE7.cfg");
    t.Show();
    EXPECT_GT(count(80, 30, 122, 50, YELLOW), 20);
    EXPECT_EQ(count(123, 25, 400, 55, YELLOW), 0);
    script("key End\nkey Backspace\nkey Backspace\nkey Backspace\ntext CFF\nkey Home\nkey Right\nkey Enter\n");
    EXPECT_EQ(t.Click(), 1);
    EXPECT_STREQ(t.GetString(), "RIVERSIDE7.CFF");
    EXPECT_EQ(count(123, 25, 400, 55, YELLOW), 0) << "drawn beyond the field while typed";
    EXPECT_EQ(count(0, 25, 79, 55, YELLOW), 0);
}

} // namespace
