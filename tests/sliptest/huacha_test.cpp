// The slip test screen: the form and its remembered values, the direction
// box and the start value's range, the result and the report, and the
// endings of a test as the operator sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/clock.h"
#include "platform/gb2312.h"
#include "platform/virtual_clock.h"
#include "link/run_integrity.h"
#include "slip_loop.h"
#include "sliptest/huacha.h"
#include "sliptest/slip_report.h"

namespace {

using sliptest::SlipLoop;

std::string read_file(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> crlf_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class HuachaForm : public SlipLoop {
protected:
    uxdbl* field(huachaapp& a, int i) { return static_cast<uxdbl*>(a.inters[i]); }
    uxcheck* box(huachaapp& a) { return static_cast<uxcheck*>(a.inters[2]); }
    void remember(const frqpara& p) { ASSERT_TRUE(slip::write_frqpara("prev_hua", p)); }
    // An under-frequency relay at 49 Hz, 0.2 s, and the form remembering a
    // test falling at 1 Hz/s from 50 Hz with start value 49 Hz.
    void ready_trip_test()
    {
        sim::RelaySettings s;
        s.funder = 49.0;
        s.tunder = 0.2;
        wire(s);
        remember(sliptest::falling(1.0f, 49.0f));
    }
    // The start button, then (once the ramp has ended in a trip) the relay
    // type and the report's name typed into their dialogs.
    static std::string start_and_report(const std::string& name)
    {
        return "click 230 210\nwait 3\n"
               "key Enter\ntext DFP-500\nkey Enter\nkey Tab\nkey Enter\n"
               "key Enter\ntext " + name + "\nkey Enter\nkey Tab\nkey Enter\n";
    }
    static std::string shot_line(const char* name)
    {
        return "shot " + std::string(FAULTLINE_BINARY_DIR) + "/shots/" + name + ".png\n";
    }
};

TEST_F(HuachaForm, WithoutRememberedValuesEveryFieldShowsZeroAndTheFallingRange)
{
    huachaapp app;
    app.readprev("prev_hua");
    app.Init();
    app.Show();
    shot("slip_form_first");

    EXPECT_EQ(app.objnums, 8);
    EXPECT_EQ(app.curobj, 7);
    for (int i : {1, 3, 4, 5, 6}) EXPECT_STREQ(field(app, i)->value, "0.000") << i;
    EXPECT_EQ(box(app)->GetData(), 0);
    EXPECT_EQ(field(app, 6)->v_min, 45);
    EXPECT_EQ(field(app, 6)->v_max, 50);
    EXPECT_STREQ(app.inters[6]->notestr, GB("参数值范围为(45~50Hz)"));
}

TEST_F(HuachaForm, DirectionBoxSwitchesTheStartRangeAndNoteAtOnce)
{
    frqpara p = sliptest::falling(1.0f, 48.5f);
    remember(p);
    struct Case { const char* clicks; int state; double lo, hi; const char* note; };
    const Case cases[] = {
        {"click 245 89\n", 1, 50, 55, "参数值范围为(50~55Hz)"},
        {"click 245 89\nclick 245 89\n", 0, 45, 50, "参数值范围为(45~50Hz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        huachaapp app;
        app.readprev("prev_hua");
        app.Init();
        app.Show();
        script(std::string(c.clicks) + "key Esc\n");
        app.Run();
        EXPECT_EQ(box(app)->GetData(), c.state);
        EXPECT_EQ(field(app, 6)->v_min, c.lo);
        EXPECT_EQ(field(app, 6)->v_max, c.hi);
        EXPECT_STREQ(app.inters[6]->notestr, GB(c.note));
        EXPECT_STREQ(field(app, 6)->value, "48.500") << "the value is left as it is";
    }
}

TEST(SlipResult, ResultTextAndReportLines)
{
    EXPECT_EQ(slip::result_text(2.5f, 0.3f), "df/dt= 2.500,time= 0.300");

    const dosdate_t date{13, 12, 2026, 0};
    const dostime_t time{9, 5, 7, 42};
    frqpara p = sliptest::falling(2.5f, 48.0f);
    struct Case { short direc; const char* direction; std::string disturbed; };
    const Case cases[] = {
        {0, "direction:反向减小", ""},
        {1, "direction:正向增加", ""},
        {0, "direction:反向减小", GB("输出时基受扰，最大延迟 12.0 ms")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direc);
        p.direc = c.direc;
        std::istringstream in(slip::report_text(p, 0.3f, "DFP-500", date, time, c.disturbed));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        std::vector<std::string> expected = {
            "7", "1", "Relay type:DFP-500", "Testing Date and Time:2026.12.13,09:05:07.42", "V=57.735001",
            GB(c.direction), "df/dt=2.500000", "I=5.000000", "time=0.300000"};
        if (!c.disturbed.empty()) expected.push_back(c.disturbed);
        EXPECT_EQ(lines, expected);
    }
}

// The whole way through the form against a relay that trips: the result on
// the form, the relay type, the report under the name given (or the error
// box when that name cannot take a file), the values remembered.
TEST_F(HuachaForm, ConfirmedTripShowsTheResultAndWritesTheReport)
{
    std::filesystem::create_directory("taken");
    struct Case { const char* name; bool written; };
    for (const Case c : {Case{"slip.rpt", true}, Case{"taken", false}}) {
        SCOPED_TRACE(c.name);
        ready_trip_test();
        std::string input = start_and_report(c.name);
        if (!c.written) input += "wait 0.01\nkey y\n";
        script(input + shot_line("slip_result") + "key Esc\n");

        huacha();

        EXPECT_FALSE(key_left());
        EXPECT_GT(slip::time_end, 0.2f);
        EXPECT_LT(count(300, 360, 300 + 8 * 24, 367, LIGHTGRAY), 8 * 24 * 8) << "result text on the form";
        if (c.written) {
            const std::vector<std::string> lines = crlf_lines(read_file("slip.rpt"));
            ASSERT_EQ(lines.size(), 9u);
            EXPECT_EQ(lines[2], "Relay type:DFP-500");
            EXPECT_EQ(lines[5], GB("direction:反向减小"));
            char time_line[32];
            std::snprintf(time_line, sizeof time_line, "time=%f", static_cast<float>(slip::time_end));
            EXPECT_EQ(lines[8], time_line);
        } else {
            EXPECT_TRUE(std::filesystem::is_directory("taken"));
        }
        EXPECT_EQ(slip::read_frqpara("prev_hua").startfrq, 49.0f);
    }
}

// Holds the machine once for `ns` when the ramp has run `after` seconds, as
// a host may hold the real-time clock's thread; the ticks that fell due run
// late, at once.
class StallOnce {
public:
    StallOnce(platform::Machine& m, double after, std::int64_t ns)
    {
        id_ = platform::add_idle_hook([&m, after, ns, this] {
            if (done_ || clock_seconds() < after) return;
            done_ = true;
            static_cast<platform::VirtualClock&>(m.clock()).stall(ns);
        });
    }
    ~StallOnce() { platform::remove_idle_hook(id_); }

private:
    int id_;
    bool done_ = false;
};

// A run whose output was held up: the result and the report say so.
TEST_F(HuachaForm, DisturbedOutputIsShownWithTheResultAndPutInTheReport)
{
    ready_trip_test();
    StallOnce stall(*machine_, 1.0, 30'000'000);
    script(start_and_report("slip.rpt") + shot_line("slip_disturbed") + "key Esc\n");

    huacha();

    const std::vector<std::string> lines = crlf_lines(read_file("slip.rpt"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9].rfind(GB("输出时基受扰，最大延迟 "), 0), 0u) << platform::gb2312_to_utf8(lines[9]);
    EXPECT_GT(count(300, 383, 600, 398, RED), 50) << "the line under the result";
}

// A stall beyond the clock's bound fails the output: the test ends as on
// Esc, with no result, and says why.
TEST_F(HuachaForm, StallBeyondTheBoundEndsTheTestWithoutResult)
{
    ready_trip_test();
    StallOnce stall(*machine_, 0.8, 1'500'000'000);
    script("click 230 210\nwait 3\n" + shot_line("slip_stalled") + "key Esc\n");

    huacha();

    EXPECT_FALSE(lpt::installed());
    EXPECT_FALSE(std::filesystem::exists("slip.rpt"));
    EXPECT_TRUE(lpt::last_run_integrity().stopped_by_stall);
    EXPECT_GT(count(260, 383, 620, 398, RED), 50) << "the reason where the frequency was";
    EXPECT_EQ(count(621, 383, 639, 398, RED), 0) << "inside the frame";
}

// Esc in the middle of the ramp: no result, no report; the values of the
// test started are remembered, with the start value brought into the
// range of the direction first (0 would never be passed).
TEST_F(HuachaForm, EscMidTestWritesNoReportAndRemembersTheStartedValues)
{
    wire({});
    script("click 245 69\ntext 57.735\nkey Enter\n"
           "click 245 109\ntext 1\nkey Enter\n"
           "click 230 210\nwait 0.5\nkey Esc\nkey Esc\n");

    huacha();

    const frqpara p = slip::read_frqpara("prev_hua");
    EXPECT_EQ(p.uua, 57.735f);
    EXPECT_EQ(p.datfrq, 1.0f);
    EXPECT_EQ(p.startfrq, 45.0f);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n == "prev_hua" || n == "freq.arg") << n;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

// After the overload guard stopped a test, the form closes at its next
// event; a key after that is left unread.
TEST_F(HuachaForm, OverloadStopClosesTheFormAtTheNextEvent)
{
    wire({});
    frqpara p = sliptest::falling(0.0f, 49.0f);
    p.iia = 30.0f;
    remember(p);
    script("click 230 210\nwait 40\nkey Enter\nkey Enter\nkey Esc\n");

    huacha();

    EXPECT_TRUE(key_left()) << "the form closed before the last key";
    EXPECT_EQ(_over, 0);
    EXPECT_FALSE(lpt::installed());
}

} // namespace
