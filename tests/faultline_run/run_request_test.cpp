// faultline-run's command line: every value is held to what the forms could
// produce, and a refusal names its key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/faultline_run/run_request.h"

namespace {

using faultline_run::RunRequest;

// Builds a real-looking argv with "faultline-run" as argv[0], so the parser sees the given
// arguments from index 1 on. The pointers point into `args`, which is taken by value and lives
// until parse_run_request returns. The result is the refusal text; an empty string means the line
// was accepted, as the later tests rely on.
std::string parse(std::vector<std::string> args, RunRequest& req)
{
    std::vector<const char*> argv{"faultline-run"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return faultline_run::parse_run_request(static_cast<int>(argv.size()), argv.data(), req);
}

// A valid K1 test of the XR form; each case changes or adds arguments.
const std::vector<std::string> kK1 = {"mode=xr", "fsort=3", "fphas=2", "ii1=5", "x1=2", "r1=1",
                                      "x0=0.67", "r0=0.67"};

// Appends `extra` after `base`, so the case's own arguments come last. with({"ii1=6"}) therefore
// gives ii1 twice, and with({"mode=zf"}) gives mode twice, because kK1 already holds both.
std::vector<std::string> with(std::vector<std::string> extra, std::vector<std::string> base = kK1)
{
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

// Each case only looks for the key inside the returned text. An accepted line returns an empty
// string, in which find never finds a non-empty key, so a case also fails if its line is accepted.
TEST(RunRequest, ValuesTheFormsWouldRefuseAreRefusedNamingTheKey)
{
    // `names` is the text the refusal must contain, either a key or a flag such as "--advsim".
    struct Case { std::vector<std::string> args; const char* names; };
    const Case cases[] = {
        {with({"fsort=0"}, {"mode=xr", "fphas=1"}), "fsort"},
        {with({"fsort=2.7"}, {"mode=xr", "fphas=1"}), "fsort"},
        {with({"fsort=5"}, {"mode=xr", "fphas=1"}), "fsort"},
        {with({"fphas=9"}, {"mode=xr", "fsort=2"}), "fphas"},
        {with({"prefault=nan"}), "prefault"},
        {with({"prefault=-1"}), "prefault"},
        {with({"gu0=inf"}), "gu0"},
        {with({"ii1=31"}, {"mode=xr", "fsort=3", "fphas=2"}), "ii1"},
        {with({"ii1=1e400"}, {"mode=xr", "fsort=3", "fphas=2"}), "ii1"},
        {with({"x1=12abc"}, {"mode=xr", "fsort=3", "fphas=2"}), "x1"},
        {with({"bityj=2"}), "bityj"},
        {with({"bzh=1", "detyp=4", "detim=nan"}), "detim"},
        {with({"bzh=1", "detyp=4", "detim=5001"}), "detim"},
        {with({"bzh=1", "detyp=2"}), "detyp"},
        {with({"bzh=1", "detyp=1", "bzz=3"}), "bzz"},
        {with({"bzh=1"}), "detyp"},
        {with({"bzh=1", "detyp=1"}), "bzz"},
        {{"mode=zf", "fsort=1", "fphas=1", "ii1=5", "x1=2", "r1=80", "r0=1e10"}, "r0"},
        {{"mode=zf", "fsort=1", "fphas=1", "ii1=5", "x1=2", "r1=80", "x0=11"}, "x0"},
        {{"mode=xr", "fsort=1", "ii1=5"}, "fphas"},
        {{"mode=xr", "fphas=1", "ii1=5"}, "fsort"},
        {with({"ii1=6"}), "ii1"},                         // given twice
        {with({"mode=zf"}), "mode"},
        {with({"--advsim", "--advsim"}), "--advsim"},
        {with({"il=2"}), "il"},                           // load only with --advsim
        {with({"--advsim", "gl=181"}), "gl"},
        {with({"--advsim", "il=-1"}), "il"},
        {with({"mode=auto"}, {"--advsim", "fsort=2", "fphas=1"}), "auto"},
        {with({"speed=2"}), "speed"},
        {with({"mode=xy"}, {"fsort=1", "fphas=1"}), "mode"},
    };
    for (const auto& c : cases) {
        std::string line;
        // The joined line only labels a failing case in the test output.
        for (const auto& a : c.args) line += a + " ";
        RunRequest req;
        const std::string why = parse(c.args, req);
        EXPECT_NE(why.find(c.names), std::string::npos) << line << "-> \"" << why << "\"";
    }
}

// `ok` is true exactly when the line must be accepted, that is, when parse returns an empty
// string. The same key can be in range under one mode and out of range under another, e.g. r0=-120
// under xr against r0=-1 under zf.
TEST(RunRequest, RangesFollowTheFormOfTheMode)
{
    struct Case { std::vector<std::string> args; bool ok; };
    const Case cases[] = {
        {{"mode=zf", "fsort=1", "fphas=1", "x1=2", "r1=80", "r0=1000", "x0=10"}, true},
        {{"mode=xr", "fsort=1", "fphas=1", "x1=2", "r1=1", "r0=-120", "x0=-120"}, true},
        {{"mode=zf", "fsort=1", "fphas=1", "x1=2", "r1=80", "r0=-1"}, false},   // breaker time
        {{"mode=auto", "fsort=2", "fphas=3", "ii1=-30", "x1=9", "r1=5000"}, true},  // R computed
        {{"mode=xr", "fsort=2", "fphas=3", "ii1=-1"}, false},
        {with({"--advsim", "il=30", "gl=-180"}), true},
        {with({"bzh=1", "detyp=4", "detim=5000"}), true},
        {with({"bzh=1", "detyp=1", "bzz=2", "detim=0"}), true},
        {with({"fsort=1e0"}, {"mode=xr", "fphas=1"}), true},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        RunRequest req;
        // On failure, the second parse call only prints the refusal text beside the line.
        EXPECT_EQ(parse(c.args, req).empty(), c.ok) << line << parse(c.args, req);
    }
}

// Checks the parsed fields: mode=zf is stored as 1, and --advsim and prefault get their own
// fields. Other keys go in `values`, which get() reads.
TEST(RunRequest, ValidArgumentsFillTheRequest)
{
    RunRequest req;
    ASSERT_EQ(parse(with({"--advsim", "il=2", "gl=30", "prefault=0.5", "mode=zf", "r0=40"},
                         {"fsort=3", "fphas=2", "ii1=5", "x1=2", "r1=60"}),
                    req),
              "");
    EXPECT_TRUE(req.advsim);
    EXPECT_EQ(req.mode, 1);
    EXPECT_EQ(req.prefault, 0.5);
    EXPECT_EQ(req.get("fsort"), 3);
    EXPECT_EQ(req.get("il"), 2);
    EXPECT_EQ(req.get("r0"), 40);
    // get() returns 0 for a key that was never given, so an absent member and an explicit 0 look
    // the same.
    EXPECT_EQ(req.get("ii0"), 0) << "a member not given is 0";
    // prefault is held only in req.prefault, never in the values map.
    EXPECT_EQ(req.values.count("prefault"), 0u);
}

} // namespace
