// The manual forms without a run: the test parameter block they fill, the
// remembered values, and the rows that follow the fault type, the phase and
// the conversion switch.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cmath>
#include <cstdint>

#include "form_fixture.h"
#include "synthesis/calc.h"
#include "wholetest/zhz_report.h"

namespace {

namespace fs = std::filesystem;

using ManualForm = FormTest;

using formtest::at;

// Casts the control to a drop-down list and returns its chosen entry, `item[value]`, as UTF-8, so
// tests can compare it with UTF-8 literals. The control must really be a `uxhottxt`.
std::string item(Tuxobj* list) {
    auto* l = static_cast<uxhottxt*>(list);
    return platform::gb2312_to_utf8(l->item[l->value]);
}

// Checks how the form's choices land in the global `s1_para` block after `prepare_test`. For
// example, the K1 case on phase 2 with conversion on and target 3 expects `fsort` 3, `fphas` 2,
// `bzh` 1, `detyp` 4, and `bzz` left at -1.
TEST_F(ManualForm, BlockFromTheFormsChoices) {
    struct Case {
        bool zf;
        int type, phase, conv, target;
        int fsort, fphas, bzh, detyp, bzz;
    } cases[] = {
        {false, 2, 3, 0, 1, 2, 2, 0, -1, -1},  // K2 "Ｃ－Ａ": the sound phase B
        {false, 4, 1, 0, 1, 4, 3, 0, -1, -1},  // K20 "Ａ－Ｂ": C
        {false, 3, 2, 0, 1, 3, 2, 0, -1, -1},  // K1 "Ｂ－Ｎ": the faulted phase
        {false, 1, 1, 0, 1, 1, 1, 0, -1, -1},  // K3
        {false, 3, 2, 1, 3, 3, 2, 1, 4, -1},   // K1 converting to three-phase
        {false, 3, 1, 1, 2, 3, 1, 1, 1, 2},    // "Ａ－Ｎ" to "Ｃ－Ａ相接地"
        {true, 3, 3, 1, 1, 3, 3, 1, 1, 1},     // ZΦ "Ｃ－Ｎ" to "Ｂ－Ｃ接地"
        {false, 2, 1, 1, 3, 2, 3, 0, -1, -1},  // K2 with the switch left at "是"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " phase " << c.phase << " zf " << c.zf);
        // These are reset to -1 before each case so that a case without a conversion shows -1
        // here, not the values left by the previous case.
        wt::calc::s1_para.detyp = -1;
        wt::calc::s1_para.bzz = -1;
        form_values v = k1_b(false);
        v[role::type] = c.type;
        v[role::phase] = c.phase;
        v[role::conv] = c.conv;
        v[role::target] = c.target;
        // Held through the `manual_form` base so that both the XR and ZΦ forms go through the same
        // checks.
        std::unique_ptr<manual_form> f;
        if (c.zf)
            f = open<zhzappzf>(v);
        else
            f = open<zhzappxr>(v);
        // The switch left at "是" by an earlier K1 test stays set under K2.
        if (c.type != 3) static_cast<uxcheck*>(f->control(role::conv))->SetData(c.conv);
        // `prepare_test` writes the shared global block, which is then read through `p`.
        f->prepare_test();
        const auto& p = wt::calc::s1_para;
        EXPECT_EQ(p.fsort, c.fsort);
        EXPECT_EQ(p.fphas, c.fphas);
        EXPECT_EQ(p.bzh, c.bzh);
        // Without a conversion, detyp and bzz keep the previous test's.
        EXPECT_EQ(p.detyp, c.detyp);
        EXPECT_EQ(p.bzz, c.bzz);
    }
}

// Kr and Kx appear both in the block (`r0`, `x0`) and in the remembered record as doubles at byte
// offsets 40 and 48. The XR form leaves `seq::mode1` at 0.
TEST_F(ManualForm, CompensationValuesChangePlacesBetweenFormAndBlock) {
    form_values v = k1_b(false);
    v[role::comp_r] = 0.5;  // Kr
    v[role::comp_x] = 0.7;  // Kx
    auto f = open<zhzappxr>(v);
    f->prepare_test();
    EXPECT_EQ(double(wt::calc::s1_para.r0), 0.5);
    EXPECT_EQ(double(wt::calc::s1_para.x0), 0.7);
    EXPECT_EQ(at<double>(f->prev, 40), 0.5);
    EXPECT_EQ(at<double>(f->prev, 48), 0.7);
    EXPECT_EQ(seq::mode1, 0);
}

// For the ZΦ form under K2, `ii0` becomes -1 in the block and at record offset 56 even though the
// form held 3. Under K20 (type 4) the 3 goes through, and `mode1` is 1.
TEST_F(ManualForm, ZfSendsNoZeroSequenceCurrentOutsideK20) {
    form_values v = k1_b(false);
    v[role::type] = 2;
    v[role::ii0] = 3;
    auto f = open<zhzappzf>(v);
    f->prepare_test();
    EXPECT_EQ(double(wt::calc::s1_para.ii0), -1.0);
    EXPECT_EQ(at<double>(f->prev, 56), -1.0);
    EXPECT_EQ(seq::mode1, 1);

    v[role::type] = 4;
    // Reassigning the pointer destroys the first form before the K20 form is checked.
    f = open<zhzappzf>(v);
    f->prepare_test();
    EXPECT_EQ(double(wt::calc::s1_para.ii0), 3.0);
}

// A remembered current of 45 shows as "30.000", so the field holds it at 30 and prints three
// decimals.
TEST_F(ManualForm, RememberedValuesAreHeldToTheFields) {
    form_values v = k1_b(false);
    v[role::current] = 45;
    auto f = open<zhzappxr>(v);
    EXPECT_STREQ(static_cast<uxdbl*>(f->control(role::current))->value, "30.000");
    EXPECT_EQ(item(f->control(role::type)), "单相接地 K1");
    EXPECT_EQ(item(f->control(role::phase)), "Ｂ－Ｎ");
}

// The file is 75 bytes, one short of the 76-byte record. Both it and a missing file make
// `readprev` return -1 and leave `prev` all zero. A zero record opens as K3 on A–B–C, with the
// compensation field disabled.
TEST_F(ManualForm, ShortOrMissingFileStartsFromZero) {
    std::ofstream("prev_xr.dat", std::ios::binary) << std::string(75, '\x01');
    zhzappxr f;
    EXPECT_EQ(f.readprev("prev_xr.dat"), -1);
    EXPECT_EQ(f.readprev("missing.dat"), -1);
    for (unsigned char b : f.prev) EXPECT_EQ(b, 0);
    f.Init();
    f.Show();
    EXPECT_EQ(item(f.control(role::type)), "三相短路 K3");
    EXPECT_EQ(item(f.control(role::phase)), "Ａ－Ｂ－Ｃ");
    EXPECT_EQ(f.control(role::comp_r)->obj_state, UX_DISABLED);
}

// The record is all 0xFF, with out-of-range type 9 and phase 7 as 16-bit values at offsets 0 and
// 2. `readprev` returns 1, and the form still falls back to K3, A–B–C, and a current of "0.000".
TEST_F(ManualForm, DamagedFileLoadsAsAUsableForm) {
    unsigned char bytes[76];
    for (int k = 0; k < 76; ++k) bytes[k] = 0xFF;  // NaN doubles, index -1
    const std::int16_t type = 9, phase = 7;
    std::memcpy(bytes, &type, 2);
    std::memcpy(bytes + 2, &phase, 2);
    std::ofstream("prev_xr.dat", std::ios::binary).write(reinterpret_cast<char*>(bytes), 76);
    zhzappxr f;
    EXPECT_EQ(f.readprev("prev_xr.dat"), 1);
    f.Init();
    f.Show();
    EXPECT_EQ(item(f.control(role::type)), "三相短路 K3");
    EXPECT_EQ(item(f.control(role::phase)), "Ａ－Ｂ－Ｃ");
    EXPECT_STREQ(static_cast<uxdbl*>(f.control(role::current))->value, "0.000");
}

// Each case starts from K2 on phase 3 and moves the type list by keys. From K2 (entry 1), Up gives
// entry 0 and two Downs give entry 3. `Deal` returns the chosen index, which is type minus one.
TEST_F(ManualForm, FaultTypeSwitchesTheDependentRows) {
    using S = short;
    struct Case {
        bool zf;
        int type;
        S comp_r, comp_x, ii0, conv, conv_time, target;
        const char* first_phase;
    } cases[] = {
        {false, 1, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, "Ａ－Ｂ－Ｃ"},
        {false, 2, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, "Ａ－Ｂ"},
        {false, 3, UX_ACTIVE, UX_ACTIVE, UX_DISABLED, UX_ACTIVE, UX_DEACTIVATED, UX_DEACTIVATED, "Ａ－Ｎ"},
        {false, 4, UX_ACTIVE, UX_ACTIVE, UX_ACTIVE, UX_DISABLED, UX_DISABLED, UX_DISABLED, "Ａ－Ｂ"},
        {true, 1, UX_ACTIVE, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, UX_DISABLED, "Ａ－Ｂ－Ｃ"},
        {true, 3, UX_ACTIVE, UX_ACTIVE, UX_DISABLED, UX_ACTIVE, UX_DEACTIVATED, UX_DEACTIVATED, "Ａ－Ｎ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " zf " << c.zf);
        form_values v = k1_b(false);
        v[role::type] = 2;  // the user changes from K2 "Ｃ－Ａ"
        v[role::phase] = 3;
        std::unique_ptr<manual_form> f;
        if (c.zf)
            f = open<zhzappzf>(v);
        else
            f = open<zhzappxr>(v);
        // Choosing the type in the drop-down list.
        if (c.type == 1) script("key Up\nkey Enter\n");
        if (c.type == 3) script("key Down\nkey Enter\n");
        if (c.type == 4) script("key Down\nkey Down\nkey Enter\n");
        if (c.type == 2) script("key Enter\n");
        // Focus is put on control 1, the type list, so that `Deal` handles that list.
        f->curobj = 1;
        EXPECT_EQ(f->Deal(), c.type - 1);
        EXPECT_EQ(item(f->control(role::phase)), c.first_phase);
        EXPECT_EQ(f->control(role::comp_r)->obj_state, c.comp_r);
        EXPECT_EQ(f->control(role::comp_x)->obj_state, c.comp_x);
        EXPECT_EQ(f->control(role::ii0)->obj_state, c.ii0);
        EXPECT_EQ(f->control(role::conv)->obj_state, c.conv);
        EXPECT_EQ(f->control(role::conv_time)->obj_state, c.conv_time);
        EXPECT_EQ(f->control(role::target)->obj_state, c.target);
    }
}

// The conversion target list always has three entries: the two earth faults that include the
// faulted phase, then the three-phase short. Phase 2 (B), for example, gives A–B and B–C. The ZΦ
// labels drop "相".
TEST_F(ManualForm, ConversionTargetsFollowThePhase) {
    struct Case {
        bool zf;
        int phase;
        const char* first;
        const char* second;
    } cases[] = {
        {false, 1, "Ａ－Ｂ相接地", "Ｃ－Ａ相接地"}, {false, 2, "Ａ－Ｂ相接地", "Ｂ－Ｃ相接地"},
        {false, 3, "Ｂ－Ｃ相接地", "Ｃ－Ａ相接地"}, {true, 1, "Ａ－Ｂ接地", "Ｃ－Ａ接地"},
        {true, 2, "Ａ－Ｂ接地", "Ｂ－Ｃ接地"},     {true, 3, "Ｂ－Ｃ接地", "Ｃ－Ａ接地"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " zf " << c.zf);
        form_values v = k1_b(false);
        v[role::phase] = c.phase;
        std::unique_ptr<manual_form> f;
        if (c.zf)
            f = open<zhzappzf>(v);
        else
            f = open<zhzappxr>(v);
        auto* target = static_cast<uxhottxt*>(f->control(role::target));
        ASSERT_EQ(target->items, 3);
        EXPECT_EQ(platform::gb2312_to_utf8(target->item[0]), c.first);
        EXPECT_EQ(platform::gb2312_to_utf8(target->item[1]), c.second);
        EXPECT_EQ(platform::gb2312_to_utf8(target->item[2]), "Ａ－Ｂ－Ｃ短路");
    }
}

TEST_F(ManualForm, ConversionSwitchOpensItsRows) {
    form_values v = k1_b(false);
    v[role::conv] = 1;
    auto f = open<zhzappxr>(v);
    EXPECT_EQ(f->control(role::conv_time)->obj_state, UX_ACTIVE);
    EXPECT_EQ(f->control(role::target)->obj_state, UX_ACTIVE);
    // Control 12 is the conversion switch. Once it is off, its rows become `UX_DEACTIVATED`, not
    // `UX_DISABLED`.
    f->curobj = static_cast<short>(12);
    EXPECT_EQ(f->Deal(), 0);  // a click switches it off
    EXPECT_EQ(f->control(role::conv_time)->obj_state, UX_DEACTIVATED);
    EXPECT_EQ(f->control(role::target)->obj_state, UX_DEACTIVATED);
}

// A drop-down list left with Esc changes nothing that depends on it (the
// phase the user chose stays).
TEST_F(ManualForm, CancelledTypeListKeepsThePhase) {
    form_values v = k1_b(false);
    for (bool zf : {false, true}) {
        std::unique_ptr<manual_form> f;
        if (zf)
            f = open<zhzappzf>(v);
        else
            f = open<zhzappxr>(v);
        script("key Esc\n");
        f->curobj = 1;
        // Leaving the list with Esc makes `Deal` return -1.
        EXPECT_EQ(f->Deal(), -1);
        EXPECT_EQ(item(f->control(role::phase)), "Ｂ－Ｎ") << zf;
    }
}

// A 76-byte record is written with the XR layout. The script then clicks the current field, types
// 9, and leaves with Esc. The file must stay byte for byte what was written.
TEST_F(ManualForm, LeavingWithoutStartKeepsTheRememberedFile) {
    form_values v = k1_b(true);
    unsigned char bytes[76] = {};
    encode_prev(bytes, v, *zhzappxr().profile().layout);
    std::ofstream("prev_xr.dat", std::ios::binary).write(reinterpret_cast<char*>(bytes), 76);
    // The user edits the current and leaves.
    script("click 250 112\ntext 9\nkey Enter\nkey Esc\n");
    run_manual_form<zhzappxr>();
    EXPECT_EQ(read("prev_xr.dat"), std::string(reinterpret_cast<char*>(bytes), 76));
}

// Inside `EXPECT_EXIT`, the child process is limited to 10-byte files and SIGXFSZ is ignored, so
// an oversized write fails instead of killing it. The child exits 0 only if "old" survives. The
// parent has no limit, so its later save writes all 76 bytes.
TEST_F(ManualForm, RememberedFileIsReplacedWholeOrNotAtAll) {
    std::ofstream("prev_xr.dat") << "old";
    zhzappxr f;
    f.prev[0] = 3;
    // A full disk (a file-size limit) leaves the old file, never a short one.
    EXPECT_EXIT(
        {
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 10;
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &lim);
            f.saveprev("prev_xr.dat");
            std::_Exit(read("prev_xr.dat") == "old" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    f.saveprev("prev_xr.dat");
    EXPECT_EQ(fs::file_size("prev_xr.dat"), 76u);
}

// `kr_mode.in` is rewritten each round, replacing the fixture's `kr_in=1`. Only the low byte of
// `kr_in` chooses the label, so 256 gives the same label as 0.
TEST_F(ManualForm, ContactModeLabel) {
    for (int kr : {0, 1, 256}) {
        std::ofstream("kr_mode.in") << "kr_in=" << kr << "\n";
        zhzappxr f;
        f.Init();
        EXPECT_EQ(platform::gb2312_to_utf8(f.inlabel->text), (kr & 0xFF) ? "空接点输入" : "电平或脉冲") << kr;
    }
}

// Builds the ZΦ report text from fixed parameters, impedances and a fixed time. The first two
// impedances appear as the fault reactance and resistance with six decimals.
TEST(ManualReport, ConversionLinesAndZfImpedances) {
    para_view p{3, 1, 0, 1, 4, 2, 5, 2, 0.5, 0, 0.67, 0.67, 40, -1};
    const model_impedances z{1.5, 0.25, 6.02, 1.505};
    zhzappzf zf;
    const std::string text = platform::gb2312_to_utf8(
        run_report_text(zf.profile(), reports::test_time{2024, 1, 2, 3, 4, 5, 6}, GB("Ａ－Ｎ"), p, z));
    // `rfind` at position 0 checks that the text starts with the header.
    EXPECT_EQ(text.rfind("测试报告（ＺΦ）：\n\n2024年 1月 2日  3:04:05.06\n\n测试参数为：\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("故障电抗  ：      1.500000Ω\n故障电阻  ：      0.250000Ω\n"), std::string::npos);
    EXPECT_NE(text.find("是否转换  ：      是\n转换后类型：      三相短路\n转换后相别：      2\n"), std::string::npos);
    // No line end after the last line.
    const std::string last = "零序电流  ：      -1.000000Ａ";
    // The text must end exactly with the zero-sequence current line of -1.
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

} // namespace
