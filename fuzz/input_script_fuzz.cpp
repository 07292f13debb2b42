// The input script (FAULTLINE_SCRIPT): any text either parses into commands
// that keep their documented ranges, or is refused with a message naming a
// line of the text; and a parsed script is taken up in full by a program
// that reads keys and buttons the way the screens do, never left waiting
// behind a command the program cannot read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/lines.h"
#include "platform/bios.h"
#include "platform/bios_keyboard.h"
#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

using Kind = platform::ScriptCommand::Kind;

void check_command(const platform::ScriptCommand& c)
{
    const std::string where = "command of line " + std::to_string(c.line);
    switch (c.kind) {
    case Kind::Move:
    case Kind::Click:
    case Kind::RClick:
        FUZZ_CHECK(c.x >= 0 && c.x <= 639 && c.y >= 0 && c.y <= 479, where);
        break;
    case Kind::Wait:
        FUZZ_CHECK(c.wait_ns >= 0 && c.wait_ns <= std::int64_t(1e15), where);
        break;
    case Kind::Shot:
        FUZZ_CHECK(!c.file.empty(), where);
        break;
    case Kind::Key:
    case Kind::Char:
        // Code 0 reads as "no key waiting": no program could ever read it.
        FUZZ_CHECK(c.code != 0, where);
        FUZZ_CHECK(c.kind == Kind::Key || c.code <= 0xFF, where);
        break;
    default:
        break;
    }
}

int mouse_buttons()
{
    platform::MouseRegs in, out;
    in.ax = 3;
    platform::int33(in, out);
    return out.bx;
}

// Hands the commands to the machine, whose program polls the keyboard and
// the buttons, waiting out a pressed button, and idles for input, until the
// script is used up. Screen shots are left out (their file names come from
// the input) and waits are cut short, so only the hand-over is fuzzed.
//
// One machine serves the whole process (building one per input would cost
// more than the rest of the harness); what a script leaves behind — a key
// not read, Alt held, the mouse state — is cleared before the next.
void deliver(std::vector<platform::ScriptCommand> commands)
{
    std::erase_if(commands, [](const platform::ScriptCommand& c) { return c.kind == Kind::Shot; });
    for (platform::ScriptCommand& c : commands)
        c.wait_ns = std::min<std::int64_t>(c.wait_ns, 50'000'000);
    const long budget = 1000 + 1000 * static_cast<long>(commands.size());
    static platform::MachineScope scope;
    scope->keyboard().clear();
    scope->keyboard().set_alt(false);
    platform::MouseRegs in, out;
    platform::int33(in, out);  // driver reset
    in.ax = 1;
    platform::int33(in, out);  // cursor shown
    scope->script().load(std::move(commands));
    long waits = 0;
    auto wait_for_input = [&] {
        FUZZ_CHECK(++waits < budget, "script stuck before command " + std::to_string(scope->script().position()));
        idle(platform::IdleReason::InputWait);
    };
    while (!scope->script().exhausted(scope->clock().now_ns())) {
        if (bioskey(1))
            bioskey(0);
        if (const int pressed = mouse_buttons())
            while (mouse_buttons() & pressed)
                wait_for_input();
        else if (!scope->script().exhausted(scope->clock().now_ns()))
            wait_for_input();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = fuzz::line_count(text);
    std::vector<platform::ScriptCommand> commands;
    std::string error;
    if (!platform::parse_input_script(text, "script", commands, error)) {
        FUZZ_CHECK(error.rfind("script line ", 0) == 0, error);
        const int line = std::stoi(error.substr(12));
        FUZZ_CHECK(line >= 1 && line <= lines, error);
        return 0;
    }
    int previous_line = 1;
    for (const platform::ScriptCommand& c : commands) {
        FUZZ_CHECK(c.line >= previous_line && c.line <= lines, "command of line " + std::to_string(c.line));
        previous_line = c.line;
        check_command(c);
    }
    deliver(std::move(commands));
    return 0;
}
