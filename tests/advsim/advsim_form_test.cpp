// advsim's forms: wholetest's manual form with the load rows, its own
// remembered-values file and fault model.
#include <cstdint>

#include "advsim/advzhz.h"
#include "synthesis/calc.h"
#include "tests/wholetest/form_fixture.h"
#include "wholetest/zhz_report.h"

namespace {

namespace fs = std::filesystem;

using AdvsimForm = FormTest;

using formtest::at;

// Each test opens an advsim form on role-keyed values and usually calls prepare_test first,
// because that call copies the form into the shared adv::calc::s1_para block and the raw
// remembered-values buffer prev. saveprev and readprev write and read that buffer as a file, and a
// file in wholetest's shorter layout is refused. s1_para is global and outlives each test, so a
// field whose expected value could be left over is reset beforehand. The last tests drive a whole
// run through scripted keys and render the report text.
TEST_F(AdvsimForm, LoadCurrentAndAngleReachTheBlock) {
    form_values v;
    v[role::type] = 1;
    v[role::current] = 10;
    v[role::load_i] = 2;
    v[role::load_angle] = 30;
    v[role::ii0] = 1.5;
    auto f = open<advappxr>(v);
    f->prepare_test();
    const auto& p = adv::calc::s1_para;
    EXPECT_EQ(double(p.il), 2.0);
    EXPECT_EQ(double(p.gl), 30.0);
    EXPECT_EQ(double(p.ii0), 1.5);
    // prev is read at raw byte offsets: load current, load angle and ii0 sit as doubles at bytes
    // 40, 48 and 72.
    EXPECT_EQ(at<double>(f->prev, 40), 2.0);
    EXPECT_EQ(at<double>(f->prev, 48), 30.0);
    EXPECT_EQ(at<double>(f->prev, 72), 1.5);
    f->saveprev("adv_xr.dat");
    EXPECT_EQ(fs::file_size("adv_xr.dat"), 92u);
}

TEST_F(AdvsimForm, ConversionOfTheLoadedForm) {
    struct Case {
        int phase, target;
        double detim;
        int detyp, bzz;
    } cases[] = {
        {2, 3, 40, 4, -1},  // "Ａ－Ｂ－Ｃ短路"
        {3, 1, 40, 1, 1},   // "Ｂ－Ｃ相接地" under "Ｃ－Ｎ"
    };
    for (const Case& c : cases) {
        // Reset so that the first case's expected bzz of -1 cannot come from a value an earlier
        // test left in the shared block.
        adv::calc::s1_para.bzz = -1;
        form_values v = k1_b(false);
        v[role::phase] = c.phase;
        v[role::conv] = 1;
        v[role::conv_time] = c.detim;
        v[role::target] = c.target;
        auto f = open<advappxr>(v);
        f->prepare_test();
        const auto& p = adv::calc::s1_para;
        EXPECT_EQ(p.bzh, 1);
        EXPECT_EQ(double(p.detim), c.detim);
        EXPECT_EQ(p.detyp, c.detyp);
        EXPECT_EQ(p.bzz, c.bzz);
        EXPECT_EQ(at<double>(f->prev, 56), 0.67);  // Kr
        EXPECT_EQ(double(p.r0), 0.67);
    }
}

TEST_F(AdvsimForm, WholetestsRememberedFileIsTooShort) {
    form_values v = k1_b(false);
    unsigned char bytes[76] = {};
    // The bytes follow wholetest's zhzappxr layout; readprev returns -1 for this 76-byte file and
    // leaves every byte of prev at zero.
    encode_prev(bytes, v, *zhzappxr().profile().layout);
    std::ofstream("adv_xr.dat", std::ios::binary).write(reinterpret_cast<char*>(bytes), 76);
    advappxr f;
    EXPECT_EQ(f.readprev("adv_xr.dat"), -1);
    for (unsigned char b : f.prev) EXPECT_EQ(b, 0);
}

TEST_F(AdvsimForm, LoadAngleFieldTakesHalfATurnEachWay) {
    auto f = open<advappxr>(form_values{});
    auto* angle = static_cast<uxdbl*>(f->control(role::load_angle));
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"181", "0.000"}, {"180", "180.000"}, {"-180", "-180.00"}};
    for (const Case& c : cases) {
        // Enter on a value out of range keeps editing; Esc leaves it.
        script(std::string("text ") + c.typed + "\nkey Enter\nkey Esc\n");
        angle->Click();
        EXPECT_STREQ(angle->value, c.shown) << c.typed;
    }
}

TEST_F(AdvsimForm, ContactLabelIsTheOppositeOfWholetests) {
    advappxr f;
    f.Init();
    EXPECT_EQ(platform::gb2312_to_utf8(f.inlabel->text), "电平或脉冲");
}

TEST_F(AdvsimForm, RunWithLoadCurrentTripsAndWritesTheSameResultFile) {
    form_values v = k1_b(false);
    v[role::load_i] = 1;
    v[role::load_angle] = 20;
    auto f = open<advappzf>(v);
    script("shot " + shot_path("advsim_zf_form") + "\n" +
           run_script("key n\nkey y\nkey Enter\ntext adv.txt\nkey Enter\nkey Tab\nkey Enter\nkey Esc\n",
                      "shot " + shot_path("advsim_zf_result") + "\n"));
    // Stdout is captured so the bell written during the run can be found.
    testing::internal::CaptureStdout();
    f->Run();
    // The bell after the first panel text.
    EXPECT_NE(testing::internal::GetCapturedStdout().find('\a'), std::string::npos);
    // A positive tt[1] shows the run recorded a trip time with the 1 A load.
    EXPECT_GT(adv::calc::tt[1], 0.0);
    EXPECT_EQ(double(adv::calc::s1_para.il), 1.0);
    const std::string r = read("adv.txt");
    // rfind at position 0 tests only the start of adv.txt, whose lines end in CR LF.
    EXPECT_EQ(r.rfind("4\r\n1\r\n3\r\n2\r\n5.000000\r\n", 0), 0u) << r;
    EXPECT_FALSE(fs::exists("~temp.tmp"));
}

TEST(AdvsimReport, TitleOfItsOwnAndTheListingOfWholetest) {
    advappxr f;
    const para_view p{3, 2, 0, 0, 1, 1, 5, 2, 0.5, 0, 0.67, 0.67, 0, 0};
    // The fault phase is passed as GB2312 and the whole report is converted to UTF-8 before
    // matching.
    const std::string text = platform::gb2312_to_utf8(
        run_report_text(f.profile(), reports::test_time{}, GB("Ｂ－Ｎ"), p, model_impedances{2, 0.5, 6.02, 1.505}));
    EXPECT_EQ(text.rfind("测试报告（高级仿真ＸＲ）：\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("故障相别：      Ｂ－Ｎ\n"), std::string::npos);
    // The load appears in neither file.
    EXPECT_EQ(text.find("负荷"), std::string::npos);
}

} // namespace
