// The simulated relay's settings file and its settings message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/config.h"
#include "sim/relay_settings.h"

namespace {

TEST(RelaySettingsFile, MissingKeysTakeTheTabledDefaults)
{
    // Spaces around '=' and comment and blank lines are accepted. TX2 is the only key given, so
    // only the middle element of tx differs from the defaults checked below.
    sim::SettingsResult r = sim::parse_relay_settings("# only a comment\n\nTX2 = 0.3\n");
    ASSERT_TRUE(r.ok) << r.message;
    const sim::RelaySettings& s = r.settings;
    EXPECT_EQ(s.sno, 1);
    EXPECT_EQ(s.xx, (std::array<double, 3>{4.0, 6.0, 9.0}));
    EXPECT_EQ(s.tx, (std::array<double, 3>{0.0, 0.3, 1.0}));
    EXPECT_EQ(s.xd, (std::array<double, 3>{4.0, 6.0, 9.0}));
    EXPECT_EQ(s.td, (std::array<double, 3>{0.0, 0.5, 1.0}));
    EXPECT_DOUBLE_EQ(s.tch, 0.8);
    EXPECT_DOUBLE_EQ(s.kx, 0.67);
    EXPECT_DOUBLE_EQ(s.kr, 0.67);
    EXPECT_TRUE(s.reclose);
    EXPECT_DOUBLE_EQ(s.funder, 0.0);
    EXPECT_DOUBLE_EQ(s.tunder, 0.2);
    EXPECT_DOUBLE_EQ(s.fover, 0.0);
    EXPECT_DOUBLE_EQ(s.tover, 0.2);
    EXPECT_DOUBLE_EQ(s.contact_delay, 0.005);
    EXPECT_DOUBLE_EQ(s.bounce, 0.0);
    EXPECT_FALSE(s.dead);
    EXPECT_EQ(s.com, sim::ComBehaviour::Normal);
}

TEST(RelaySettingsFile, EveryKeyIsRead)
{
    // Also checks a CR LF line end, a "#" comment after a value and a lower-case COM value
    // ("chatter" gives Chatter).
    const char* text =
        "SNo=7\r\nXX1=1.5\nXX2=2.5\nXX3=3.5\nTX1=0.1\nTX2=0.2\nTX3=0.3\n"
        "XD1=1.25\nXD2=2.25\nXD3=3.25\nTD1=0.15\nTD2=0.25\nTD3=0.35  # ground III\n"
        "TCH=1.2\nKX=0.5\nKR=0.6\nRECLOSE=0\nFUNDER=49.5\nTUNDER=0.3\nFOVER=50.5\n"
        "TOVER=0.4\nCONTACT_DELAY=0.01\nBOUNCE=0.002\nDEAD=1\nCOM=chatter\n";
    sim::SettingsResult r = sim::parse_relay_settings(text);
    ASSERT_TRUE(r.ok) << r.line << ": " << r.message;
    const sim::RelaySettings& s = r.settings;
    EXPECT_EQ(s.sno, 7);
    EXPECT_EQ(s.xx, (std::array<double, 3>{1.5, 2.5, 3.5}));
    EXPECT_EQ(s.tx, (std::array<double, 3>{0.1, 0.2, 0.3}));
    EXPECT_EQ(s.xd, (std::array<double, 3>{1.25, 2.25, 3.25}));
    EXPECT_EQ(s.td, (std::array<double, 3>{0.15, 0.25, 0.35}));
    EXPECT_DOUBLE_EQ(s.tch, 1.2);
    EXPECT_DOUBLE_EQ(s.kx, 0.5);
    EXPECT_DOUBLE_EQ(s.kr, 0.6);
    EXPECT_FALSE(s.reclose);
    EXPECT_DOUBLE_EQ(s.funder, 49.5);
    EXPECT_DOUBLE_EQ(s.tunder, 0.3);
    EXPECT_DOUBLE_EQ(s.fover, 50.5);
    EXPECT_DOUBLE_EQ(s.tover, 0.4);
    EXPECT_DOUBLE_EQ(s.contact_delay, 0.01);
    EXPECT_DOUBLE_EQ(s.bounce, 0.002);
    EXPECT_TRUE(s.dead);
    EXPECT_EQ(s.com, sim::ComBehaviour::Chatter);
}

TEST(RelaySettingsFile, ErrorsNameTheirLine)
{
    struct Case { const char* text; int line; const char* mentions; };
    const Case cases[] = {
        {"XX1=4\nXX4=5\n", 2, "unknown key XX4"},
        {"# c\n\nTX1=fast\n", 3, "TX1=fast"},
        {"TX1=0.1x\n", 1, "TX1=0.1x"},
        {"TCH=-1\n", 1, "negative"},
        {"XX1=4\nXX2\n", 2, "KEY=value"},
        {"RECLOSE=yes\n", 1, "0 or 1"},
        {"DEAD=2\n", 1, "0 or 1"},
        {"COM=loud\n", 1, "COM=loud"},
        {"SNo=1.5\n", 1, "SNo"},
        {"xx1=4\n", 1, "unknown key xx1"},
        {"KX=\n", 1, "KX="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sim::SettingsResult r = sim::parse_relay_settings(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
    }
}

// Each test runs inside a per-process temporary directory, so a bare "relay.ini" refers to a file
// the test itself writes.
class RelaySettingsSource : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("faultline_relay_" + std::to_string(::getpid()));
    std::filesystem::path old = std::filesystem::current_path();
    void SetUp() override
    {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // The old working directory is restored before the test directory is removed, so the
        // process is never left inside a deleted directory.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    static void write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is loaded.
        std::ofstream(name) << text;
    }
};

TEST_F(RelaySettingsSource, NamedFileThenRelayIniThenDefaults)
{
    platform::Config cfg;
    sim::SettingsResult r = sim::load_relay_settings(cfg);
    ASSERT_TRUE(r.ok);
    // With no name configured and no relay.ini present, loading succeeds with an empty path and
    // the defaults (TCH 0.8).
    EXPECT_TRUE(r.path.empty());
    EXPECT_DOUBLE_EQ(r.settings.tch, 0.8);

    write("relay.ini", "TCH=0.6\n");
    r = sim::load_relay_settings(cfg);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_DOUBLE_EQ(r.settings.tch, 0.6);

    write("other.ini", "TCH=0.4\nBOGUS=1\n");
    // A configured name takes precedence over relay.ini: the error comes from other.ini although
    // relay.ini is valid.
    cfg.relay = "other.ini";
    r = sim::load_relay_settings(cfg);
    EXPECT_FALSE(r.ok);
    // Error text is "path:line: message".
    EXPECT_EQ(sim::describe_settings_error(r), "other.ini:2: unknown key BOGUS");

    cfg.relay = "missing.ini";
    r = sim::load_relay_settings(cfg);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 0);
    EXPECT_NE(sim::describe_settings_error(r).find("missing.ini"), std::string::npos);
}

// Only a regular file of a settings file's size is read: a directory named
// relay.ini is not taken for the defaults, and a device is not read for ever.
TEST_F(RelaySettingsSource, WhatIsNotASettingsFileIsAnErrorNamingIt)
{
    std::filesystem::create_directory("dir.ini");
    // 100 KiB of '#' would parse as nothing but comments, yet it must be refused for its size
    // alone.
    write("huge.ini", std::string(100 * 1024, '#'));
    struct Case { const char* relay; const char* reason; };
    const Case cases[] = {
        {"dir.ini", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {"huge.ini", "larger than"},
        {"missing.ini", "no such file"},
    };
    for (const auto& c : cases) {
        platform::Config cfg;
        cfg.relay = c.relay;
        const sim::SettingsResult r = sim::load_relay_settings(cfg);
        EXPECT_FALSE(r.ok) << c.relay;
        const std::string text = sim::describe_settings_error(r);
        // Every message starts with the configured name.
        EXPECT_EQ(text.rfind(c.relay, 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    // The same for "relay.ini" in the current directory.
    std::filesystem::create_directory("relay.ini");
    // A directory named relay.ini in the working directory is an error, not treated as an absent
    // file.
    EXPECT_FALSE(sim::load_relay_settings(platform::Config{}).ok) << "a directory is not the defaults";
}

// The reader takes the 7 - skip characters that start `skip` after the key.
double value_after(const std::string& text, const std::string& key, int skip)
{
    // Only the first occurrence of the key is used, and -1 is returned if the key is not found.
    std::size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    // For a three-character key, skip 3 reads the 4 characters straight after it.
    return std::atof(text.substr(at + skip, 7 - skip).c_str());
}

TEST(RelaySettingsMessage, EachKeyIsFollowedByFourValueCharacters)
{
    sim::RelaySettings s;
    s.sno = 3;
    s.xx = {4.0, 12.5, 100.0};
    s.tx = {0.0, 0.5, 1.25};
    s.tch = 0.8;
    s.kx = 0.67;
    s.kr = 0.7;
    std::string m = sim::settings_message(s);
    EXPECT_EQ(m.rfind("SNo", 0), 0u);
    EXPECT_NE(m.find("XX14.00TX10.00"), std::string::npos) << m;
    struct Case { const char* key; double value; };
    const Case cases[] = {
        {"XX1", 4.0}, {"TX1", 0.0}, {"XD1", 4.0}, {"TD1", 0.0}, {"XX2", 12.5}, {"TX2", 0.5},
        {"XD2", 6.0}, {"TD2", 0.5}, {"XX3", 100.0}, {"TX3", 1.25}, {"TCH", 0.8},
        {" KX", 0.67}, {" KR", 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::size_t at = m.find(c.key);
        ASSERT_NE(at, std::string::npos);
        // Exactly four characters before the next key letter.
        EXPECT_NEAR(value_after(m, c.key, 3), c.value, 0.006);
    }
    // SNo is the first key in the message (checked above), and skip 5 reads its 2-character value
    // at offsets 5 and 6, here "03".
    EXPECT_DOUBLE_EQ(value_after(m, "SNo", 5), 3.0);
    EXPECT_EQ(m.substr(5, 2), "03");
}

} // namespace
