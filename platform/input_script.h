// The input script: scripted keys, mouse actions, waits and screen shots
// that stand in for the operator.
//
// Format: one command per line; a line whose first non-blank character is
// '#' is a comment, blank lines are skipped.
//   key NAME          one key: a single character, a key name (Enter, Esc,
//                     Tab, ShiftTab, Backspace, Del, Home, End, Up, Down,
//                     Left, Right, F1..F10, PgUp, PgDn, Space) or 0xHHHH
//   text STRING       each byte of STRING (UTF-8 converted to GB2312) as one
//                     key; the string is the rest of the line
//   alt down|up       hold or release Alt
//   move X Y          mouse position
//   click X Y         move, then press and release the left button
//   rclick X Y        the same with the right button
//   wait SECONDS      hold the following commands that much clock time
//   shot FILE         write the screen as a PNG
//
// Delivery: commands are handed over only when the program asks for input
// (a keyboard poll, a mouse button read, an input wait) and the previous key
// has been read. Alt, move, wait and shot take effect at once and the next
// command follows in the same poll; a key or a click ends the poll. A click
// presses the button; once two button reads have reported the press and the
// program has idled after them, the next poll releases it (so the
// toolkit's "read position, test button, wait for release" sees exactly one
// click). Nothing further is handed over, and the script does not count as
// exhausted, until a button read has shown the release; the next command
// then follows at the poll after that (never at the button test of a "read
// position, test button" pair whose position read saw the release).
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/script_handover.h"

namespace platform {

class BiosKeyboard;
class MouseDriver;

struct ScriptCommand {
    enum class Kind { Key, Char, AltDown, AltUp, Move, Click, RClick, Wait, Shot };
    Kind kind = Kind::Key;
    std::uint16_t code = 0;    // Key: the BIOS code; Char: the byte
    int x = 0, y = 0;          // Move, Click, RClick
    std::int64_t wait_ns = 0;  // Wait
    std::string file;          // Shot
    int line = 0;
};

// Parses a whole script. On a malformed line sets error to one line naming
// the script and the line number, and returns false.
bool parse_input_script(const std::string& text, const std::string& name,
                        std::vector<ScriptCommand>& out, std::string& error);

class InputScript {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    // `fingerprint` identifies the text the commands came from (see
    // script_handover.h).
    void load(std::vector<ScriptCommand> commands, std::uint64_t fingerprint = 0);
    bool loaded() const { return loaded_; }

    // The program asks for input at time now: hands over what is due.
    void pump(BiosKeyboard& kb, MouseDriver& mouse, std::int64_t now);
    // The program idled (a press it has read twice may be released at the
    // next poll).
    void note_idle(const MouseDriver& mouse);
    // Nothing left to hand over at time now (commands done, no wait running,
    // no click in progress, no release still unread).
    bool exhausted(std::int64_t now) const;
    // The program waits for input. A click it does not read within
    // kUnreadClickWaits such waits (a screen that only reads keys) is
    // released with a note on stderr, so the script goes on; a release it
    // does not read within as many waits is taken as seen.
    static constexpr int kUnreadClickWaits = 200;
    void note_input_wait(MouseDriver& mouse);
    // End of a wait still running at time now, or kNever.
    std::int64_t next_event(std::int64_t now) const { return hold_until_ > now ? hold_until_ : kNever; }
    std::size_t position() const { return pos_; }

    // Where the script stands for the program started next in this one's
    // place: the first command not read yet (a key handed over but still in
    // the keyboard buffer counts as unread), the rest of a wait in progress,
    // the Alt key. A click in progress is not handed on (the next program
    // starts with the buttons up).
    ScriptResume resume_point(const BiosKeyboard& kb, std::int64_t now) const;
    // Goes on from where the previous program stopped. False with a message
    // in `error` when the point does not belong to this script.
    bool resume(const ScriptResume& at, BiosKeyboard& kb, std::int64_t now, std::string& error);

private:

    std::vector<ScriptCommand> commands_;
    std::uint64_t fingerprint_ = 0;
    std::size_t pos_ = 0;
    bool loaded_ = false;
    std::int64_t hold_until_ = 0;
    int click_button_ = 0;            // button held by a click, 0 = none
    unsigned long press_reads_ = 0;   // mouse reads when it was pressed
    bool idled_since_press_ = false; // idled after the second read
    bool release_pending_ = false;    // released, no button read since
    unsigned long release_reads_ = 0; // mouse reads when it was released
    int click_line_ = 0;
    int unread_waits_ = 0;
};

} // namespace platform
