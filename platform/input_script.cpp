/*
 * Turns script text into commands and feeds them to the keyboard and mouse as the program asks for
 * input. parse_input_script checks every line and builds the list, which load installs. After
 * that, pump runs at each input poll, note_idle runs when the program idles, and note_input_wait
 * runs when it waits. A click moves through three stages: button held, release not yet read, and
 * free; no further command is handed over until it is free again. resume_point and resume carry
 * the position, the rest of a wait and the Alt state from one program to the next.
 */
#include "platform/input_script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/bios_keyboard.h"
#include "platform/gb2312.h"
#include "platform/key_codes.h"
#include "platform/mouse_driver.h"
#include "platform/screenshot.h"

namespace platform {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Words of the arguments, up to a trailing "# comment".
std::vector<std::string> words(const std::string& args) {
    std::vector<std::string> out;
    std::istringstream in(args);
    std::string w;
    while (in >> w) {
        // Only a word that starts with '#' begins a comment, so in "shot a#b" the name stays
        // whole.
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

bool parse_int(const std::string& s, int lo, int hi, int& v) {
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    // strtol leaves end at the first unused character, so "12x" fails as well as an empty string
    // or a number outside lo..hi.
    if (s.empty() || *end != '\0' || x < lo || x > hi) return false;
    v = static_cast<int>(x);
    return true;
}

} // namespace

bool parse_input_script(const std::string& text, const std::string& name,
                        std::vector<ScriptCommand>& out, std::string& error) {
    // Cleared first; after a failure, out keeps the commands from the lines before the faulty one.
    out.clear();
    std::istringstream in(text);
    std::string raw;
    // Every raw line is counted, blank and comment lines too, so an error names the line as it
    // stands in the file.
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        error = name + " line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line_no;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::size_t sp = 0;
        while (sp < line.size() && !is_blank(line[sp])) ++sp;
        const std::string cmd = line.substr(0, sp);
        // The argument text after exactly one separator (text keeps its spaces).
        const std::string rest = sp < line.size() ? line.substr(sp + 1) : std::string();
        const std::vector<std::string> args = words(rest);
        ScriptCommand c;
        c.line = line_no;
        if (cmd == "key") {
            // Trimmed, so the blanks left after the single separator do not matter: "key  Esc"
            // still finds Esc.
            const std::string k = trim(rest);
            if (k.empty()) return fail("key needs a key name");
            if (k.find('\0') != std::string::npos) return fail("key holds a NUL byte");
            // Any single character goes out as a byte. Longer names are looked up ignoring case,
            // so "esc" also works.
            if (k.size() == 1) {
                c.kind = ScriptCommand::Kind::Char;
                c.code = static_cast<unsigned char>(k[0]);
            } else if (auto code = named_key_code(k)) {
                // Code 0 reads as "no key waiting": the program would never
                // read it, and the script would wait behind it for ever.
                if (*code == 0) return fail("key 0x0000 is no key");
                c.kind = ScriptCommand::Kind::Key;
                c.code = *code;
            } else {
                return fail("unknown key name \"" + k + "\"");
            }
            out.push_back(c);
        } else if (cmd == "text") {
            // rest is not trimmed at its start, so "text  hi" types a space, then h, then i.
            if (rest.empty()) return fail("text needs a string");
            // A NUL would become key code 0, which no program can read.
            if (rest.find('\0') != std::string::npos) return fail("text holds a NUL byte");
            // Each converted byte becomes its own Char command with this line number, so a
            // character of several bytes takes several polls.
            for (unsigned char b : utf8_to_gb2312(rest)) {
                ScriptCommand ch;
                ch.kind = ScriptCommand::Kind::Char;
                ch.code = b;
                ch.line = line_no;
                out.push_back(ch);
            }
        } else if (cmd == "alt") {
            if (args.size() != 1 || (args[0] != "down" && args[0] != "up"))
                return fail("alt takes down or up");
            c.kind = args[0] == "down" ? ScriptCommand::Kind::AltDown : ScriptCommand::Kind::AltUp;
            out.push_back(c);
        } else if (cmd == "move" || cmd == "click" || cmd == "rclick") {
            if (args.size() != 2 || !parse_int(args[0], 0, 639, c.x) || !parse_int(args[1], 0, 479, c.y))
                return fail(cmd + " takes X Y within 0..639 and 0..479");
            c.kind = cmd == "move" ? ScriptCommand::Kind::Move
                   : cmd == "click" ? ScriptCommand::Kind::Click : ScriptCommand::Kind::RClick;
            out.push_back(c);
        } else if (cmd == "wait") {
            char* end = nullptr;
            double s = args.size() == 1 ? std::strtod(args[0].c_str(), &end) : -1.0;
            if (args.size() != 1 || *end != '\0' || !std::isfinite(s) || s < 0 || s > 1e6)
                return fail("wait takes a number of seconds");
            c.kind = ScriptCommand::Kind::Wait;
            // Seconds are rounded to nanoseconds, so 1.5 gives 1500000000; the cap of 1e6 seconds
            // keeps the product well within int64.
            c.wait_ns = static_cast<std::int64_t>(std::llround(s * 1e9));
            out.push_back(c);
        } else if (cmd == "shot") {
            if (args.size() != 1) return fail("shot takes one file name");
            c.kind = ScriptCommand::Kind::Shot;
            // The name is a single word, so a file name cannot hold blanks.
            c.file = args[0];
            out.push_back(c);
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
    }
    return true;
}

void InputScript::load(std::vector<ScriptCommand> commands, std::uint64_t fingerprint) {
    commands_ = std::move(commands);
    fingerprint_ = fingerprint;
    // Loading starts again from the first command, with no wait, held click or pending release.
    pos_ = 0;
    loaded_ = true;
    hold_until_ = 0;
    click_button_ = 0;
    release_pending_ = false;
}

void InputScript::note_idle(const MouseDriver& mouse) {
    // reads() counts mouse reads, so a difference of 2 since the press means two reads have
    // reported it.
    if (click_button_ != 0 && mouse.reads() - press_reads_ >= 2) idled_since_press_ = true;
}

void InputScript::note_input_wait(MouseDriver& mouse) {
    if (release_pending_ && mouse.reads() == release_reads_) {
        // The program acted on the press without waiting for the release
        // and reads the mouse no more: the script goes on without it.
        if (++unread_waits_ >= kUnreadClickWaits) release_pending_ = false;
        return;
    }
    // Only a click still short of its two reads is counted here. unread_waits_ is shared with the
    // release branch above and is reset at each press and release.
    if (click_button_ == 0 || mouse.reads() - press_reads_ >= 2) return;
    if (++unread_waits_ < kUnreadClickWaits) return;
    std::fprintf(stderr, "input script line %d: the program did not read the click; released\n", click_line_);
    mouse.set_buttons(mouse.buttons() & ~click_button_);
    click_button_ = 0;
}

void InputScript::pump(BiosKeyboard& kb, MouseDriver& mouse, std::int64_t now) {
    // First stage: a held click is released only once note_idle has seen two reads and then an
    // idle.
    if (click_button_ != 0) {
        if (!idled_since_press_) return;
        mouse.set_buttons(mouse.buttons() & ~click_button_);
        click_button_ = 0;
        // Nothing more until a button read has shown the release: a
        // following click would otherwise merge with this one, and a script
        // ending here would end the program before it saw the release.
        release_pending_ = true;
        release_reads_ = mouse.reads();
        unread_waits_ = 0;
        return;
    }
    if (release_pending_) {
        if (mouse.reads() == release_reads_) return;
        // The release has just been read, maybe by the position read that
        // opens a "read position, test button" pair: the next command waits
        // for the next poll, or a click handed over to the button test would
        // be seen at the position read before it.
        release_pending_ = false;
        return;
    }
    // The loop stops on a wait still running, or on a key the program has not read yet, so keys
    // never pile up in the buffer.
    while (pos_ < commands_.size()) {
        if (now < hold_until_ || !kb.empty()) return;
        const ScriptCommand& c = commands_[pos_++];
        switch (c.kind) {
        case ScriptCommand::Kind::Key:
            // Key, Char and Click return, so one poll delivers at most one of them. Alt, Move,
            // Wait and Shot break and let the loop go on.
            kb.push(c.code);
            return;
        case ScriptCommand::Kind::Char:
            // The Alt state is read when the character is handed over, so "alt down" before "text"
            // sends Alt codes.
            kb.push(char_key_code(static_cast<unsigned char>(c.code),
                                  (kb.shift_state() & BiosKeyboard::kAltBit) != 0));
            return;
        case ScriptCommand::Kind::AltDown:
        case ScriptCommand::Kind::AltUp:
            kb.set_alt(c.kind == ScriptCommand::Kind::AltDown);
            break;
        case ScriptCommand::Kind::Move:
            mouse.move_to(c.x, c.y);
            break;
        case ScriptCommand::Kind::Click:
        case ScriptCommand::Kind::RClick:
            // Without a driver nobody can see the click: it is skipped.
            if (!mouse.present() || !mouse.enabled()) break;
            mouse.move_to(c.x, c.y);
            click_button_ = c.kind == ScriptCommand::Kind::Click ? 1 : 2;
            mouse.set_buttons(mouse.buttons() | click_button_);
            press_reads_ = mouse.reads();
            idled_since_press_ = false;
            click_line_ = c.line;
            unread_waits_ = 0;
            return;
        case ScriptCommand::Kind::Wait:
            // The next pass returns at the check above until now reaches this time; a wait of zero
            // holds nothing.
            hold_until_ = now + c.wait_ns;
            break;
        case ScriptCommand::Kind::Shot:
            // A failed shot only prints a note, and the script continues.
            if (!take_screenshot(c.file.c_str()))
                std::fprintf(stderr, "input script line %d: could not write the screen to %s\n", c.line,
                             c.file.c_str());
            break;
        }
    }
}

bool InputScript::exhausted(std::int64_t now) const {
    return pos_ >= commands_.size() && click_button_ == 0 && !release_pending_ && now >= hold_until_;
}


ScriptResume InputScript::resume_point(const BiosKeyboard& kb, std::int64_t now) const {
    ScriptResume r;
    r.fingerprint = fingerprint_;
    r.next = pos_;
    // A key is handed over only into an empty buffer and ends the poll. So a key still buffered
    // after a Key or Char command is counted unread and sent again by the next program.
    if (pos_ > 0 && !kb.empty()) {
        const ScriptCommand::Kind last = commands_[pos_ - 1].kind;
        if (last == ScriptCommand::Kind::Key || last == ScriptCommand::Kind::Char) --r.next;
    }
    // Only the remaining time is kept: a wait ending at 5 s, checked at 3 s, carries 2 s.
    r.wait_ns = hold_until_ > now ? hold_until_ - now : 0;
    r.alt = (kb.shift_state() & BiosKeyboard::kAltBit) != 0;
    return r;
}

bool InputScript::resume(const ScriptResume& at, BiosKeyboard& kb, std::int64_t now, std::string& error) {
    if (at.fingerprint != fingerprint_) {
        error = "the input script is not the one the previous program handed on (changed or replaced since)";
        return false;
    }
    // next may equal the size, which resumes a finished script with nothing left.
    if (at.next > commands_.size()) {
        error = "the position lies beyond the end of the input script";
        return false;
    }
    pos_ = at.next;
    // The rest of the wait runs on from this program's clock; no click state is restored, so
    // buttons start up.
    hold_until_ = now + at.wait_ns;
    kb.set_alt(at.alt);
    return true;
}

} // namespace platform
