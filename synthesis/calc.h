// Fault synthesis: the test parameter block, the fault model and its
// process-wide calculation state, the sample tables and the DA codes.
//
// Two programs use it with different number types and physics:
//   wholetest — double precision, pure sinusoids (wt::calc);
//   advsim    — single precision, with a pre-fault load current and a
//               decaying DC component in the fault currents (adv::calc).
// Both are one class template, instantiated once per program, so each
// program has its own copy of every variable under its usual name and the
// formulas exist once. Where advsim's physics differs, the code branches on
// Model::load; everything else is shared.
//
// The state of a run that the output interrupt shares (mode1, bzh, ittm,
// reclose_tm, the flags and stamps) lives with the link in seq:: (see
// link/run_state.h); the calculation writes it there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "link/run_state.h"
#include "link/sequencer.h"

namespace synthesis {

#pragma pack(push, 1)
// wholetest's test parameter block, byte for byte (no padding).
struct wt_test_para {
    std::int16_t fsort;  // 1 K3, 2 K2, 3 K1, 4 K20
    std::int16_t fphas;  // special phase 1 A, 2 B, 3 C
    double ii1;          // fault current, A rms
    double x1;           // XR: X1, Ω; ZΦ: |Z1|, Ω
    double r1;           // XR: R1, Ω; ZΦ: impedance angle, degrees
    double gu0;          // fault initial angle, degrees
    std::int16_t bityj;  // 1 permanent, 0 transient (2 taken as 0)
    std::int16_t ptside; // written by the forms only
    double x0;           // XR: Kx; ZΦ: K0
    double r0;           // XR: Kr; ZΦ: breaker operating time, ms
    std::int16_t bzh;    // 1 conversion fault (K1 only)
    double detim;        // conversion time, ms after inception
    std::int16_t detyp;  // conversion target: 1 two-phase-to-ground, 4 three-phase
    std::int16_t bzz;    // which two-phase pair (1 or 2)
    double ii0;          // residual current of a K20, A rms
};

// advsim's block: the same up to bzz, then the load, then ii0.
struct adv_test_para {
    std::int16_t fsort;
    std::int16_t fphas;
    double ii1;
    double x1;
    double r1;
    double gu0;
    std::int16_t bityj;
    std::int16_t ptside;
    double x0;
    double r0;
    std::int16_t bzh;
    double detim;
    std::int16_t detyp;
    std::int16_t bzz;
    double il;           // pre-fault load current, A rms
    double gl;           // load angle, degrees (current lags the special phase's voltage)
    double ii0;
};
#pragma pack(pop)

static_assert(sizeof(wt_test_para) == 78 && offsetof(wt_test_para, ii0) == 70);
static_assert(offsetof(wt_test_para, x0) == 40 && offsetof(wt_test_para, detim) == 58);
static_assert(sizeof(adv_test_para) == 94 && offsetof(adv_test_para, il) == 70);
static_assert(offsetof(adv_test_para, gl) == 78 && offsetof(adv_test_para, ii0) == 86);

struct wholetest_model {
    using real = double;
    using para = wt_test_para;
    static constexpr bool load = false;
};

struct advsim_model {
    using real = float;
    using para = adv_test_para;
    static constexpr bool load = true;
};

// What linput returns. Non-zero values refuse the test: nothing is started
// and refusal_text() says which value is out of range.
enum linput_result : int {
    LINPUT_OK = 0,
    LINPUT_RESIDUAL = 1,   // K20 residual current above twice the fault current
    LINPUT_LOAD = 2,       // advsim: load and fault current give no angle (asin argument > 1)
    LINPUT_UNDEFINED = 3,  // the impedances leave a sample undefined
    LINPUT_VALUE = 4,      // a value of the block is not a number or beyond kBlockLimit
    LINPUT_BREAKER_TIME = 5,     // ZΦ breaker time outside 0..1000 ms
    LINPUT_CONVERSION_TIME = 6,  // conversion time outside 0..5000 ms
    LINPUT_RESIDUAL_LOADED = 7,  // advsim K20: residual above twice the fault component left after the load
    LINPUT_DIRECTORY = 8,  // a manual form's waveform files cannot be written here
};

// What lsent returns. RUN_FILES_FAILED: the run itself completed and its
// times are in tt, but "m.dat" and "zzt.dat" could not be written (full
// disk, directory gone read-only); files_error names the cause. The screen
// shows run_failure_text() in a message box, a tool a message and a
// non-zero status: never a success.
enum run_result : int {
    RUN_OK = 0,
    RUN_FILES_FAILED = 1,
};

// Text of a refusal for the message box (GB2312), naming the value that is
// out of range and, for a K20, the fault current it was compared with.
std::string refusal_text(int result, double value, double compared = 0);
// Text of a run whose waveform files were not written, with the cause
// (GB2312, for the message box).
std::string run_failure_text(const std::string& cause);

// Largest magnitude linput takes for any value of the block. Far beyond
// anything a test set can output, and small enough that no product, float
// conversion or tick count built from it can overflow.
inline constexpr double kBlockLimit = 1e6;
// The forms' limits that linput also holds, because the calculation turns
// them into tick counts: breaker time (ZΦ) and conversion time, ms.
inline constexpr double kBreakerTimeMax = 1000;
inline constexpr double kConversionTimeMax = 5000;

// Stored constants of the model.
inline constexpr double kPi = 3.1415926;
inline constexpr double kPi23 = 2.094395066666667; // 2π/3
inline constexpr double kPi2 = 6.2831852;          // 2π
inline constexpr double kPiHalf = 1.5707963;       // π/2
inline constexpr double kSqrt2 = 1.41421356;
// DA full scales: volts and amperes peak.
inline constexpr double kVoltFull = 141.421356;
inline constexpr double kAmpFull = 42.427821013560006;   // 30.001 · 1.41421356
inline constexpr double kZeroCode = 32768.0;

template <class Model>
struct calc {
    using Real = typename Model::real;
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    using u32 = std::uint32_t;
    using test_para = typename Model::para;

    // ---- the test parameter block the forms fill -------------------------
    static inline test_para s1_para{};

    // ---- calculation state -----------------------------------------------
    static inline Real uf;                      // nominal phase voltage, V rms
    static inline Real ii1, ii0, x1, r1, x0, r0;
    static inline Real il, gl;                  // advsim's load (0 in wholetest)
    static inline Real gu0;                     // initial angle, degrees
    static inline Real zzz1, zph1, zzz0, zph0;  // ZΦ magnitudes and angles
    static inline Real ud;                      // faulted-phase voltage
    static inline Real detim;                   // conversion time, ms
    static inline Real dtii1, dtii2, dtgu0, dtgc2, dtgc3, dii0, dii1, dii2;
    static inline Real gs, gsi, gsu, u1, u2, ii2;
    static inline Real csin1, csin2, csin3;     // advsim K20 DC terms
    static inline Real efuc;                    // K3 decay factor
    static inline Real allt;                    // run length, seconds
    static inline u8 fsort, fphas, afphas, dfphas, sfphas, fadd;
    static inline u8 bityj, dcq, detyp, bzz, dten;
    static inline u16 ttm;
    static inline u32 ttm1;
    // Shared with the output sequencer, which keeps them (link/run_state.h).
    static inline auto& mode1 = seq::mode1;
    static inline auto& bzh = seq::bzh;
    static inline auto& ittm = seq::ittm;
    static inline auto& reclose_tm = seq::reclose_tm;
    static inline auto& sampt = seq::sampt;

    // ---- DA conversion ---------------------------------------------------
    static inline Real v1[6];  // last converted sample set (codes)
    static inline u8 v0[6];    // their high bytes
    static inline u8 v2[6];    // their low bytes
    static inline u16 x;       // byte position of the next sample set

    // ---- sample tables (block[c] is the table of output channel c) -------
    static inline u8 dax[6][1000], daxp[6][100];
    static inline u8 day[6][1000], dayp[6][100];
    static inline u8 daz[6][1000], dazp[6][100];
    static inline u8 dahp[6][200];
    static inline u8 dahp_open[6][200];  // advsim: dahp01 ... dahp51
    static inline auto &dax0 = dax[0], &dax1 = dax[1], &dax2 = dax[2], &dax3 = dax[3], &dax4 = dax[4], &dax5 = dax[5];
    static inline auto &daxp0 = daxp[0], &daxp1 = daxp[1], &daxp2 = daxp[2], &daxp3 = daxp[3], &daxp4 = daxp[4], &daxp5 = daxp[5];
    static inline auto &day0 = day[0], &day1 = day[1], &day2 = day[2], &day3 = day[3], &day4 = day[4], &day5 = day[5];
    static inline auto &dayp0 = dayp[0], &dayp1 = dayp[1], &dayp2 = dayp[2], &dayp3 = dayp[3], &dayp4 = dayp[4], &dayp5 = dayp[5];
    static inline auto &daz0 = daz[0], &daz1 = daz[1], &daz2 = daz[2], &daz3 = daz[3], &daz4 = daz[4], &daz5 = daz[5];
    static inline auto &dazp0 = dazp[0], &dazp1 = dazp[1], &dazp2 = dazp[2], &dazp3 = dazp[3], &dazp4 = dazp[4], &dazp5 = dazp[5];
    static inline auto &dahp0 = dahp[0], &dahp1 = dahp[1], &dahp2 = dahp[2], &dahp3 = dahp[3], &dahp4 = dahp[4], &dahp5 = dahp[5];
    static inline auto &dahp01 = dahp_open[0], &dahp11 = dahp_open[1], &dahp21 = dahp_open[2],
                       &dahp31 = dahp_open[3], &dahp41 = dahp_open[4], &dahp51 = dahp_open[5];
    // Three-phase fault: one cycle per phase, even elements 0..98 used.
    static inline Real duac[100], dubc[100], ducc[100], diac[100], dibc[100], dicc[100];

    // ---- run result block --------------------------------------------------
    static inline double tt[9];
    static inline Real ftma1, ftmb1, ftmc1, ftmclo, ftma2, ftmb2, ftmc2;

    // First refusal met while computing (LINPUT_OK while none), the value
    // it names (the residual or the load current, A) and, for a K20, the
    // fault current that value was compared with (A).
    static inline int refusal = LINPUT_OK;
    static inline double refusal_value = 0;
    static inline double refusal_compared = 0;
    // The message of the refusal linput found (refusal_text of the above).
    static std::string refusal_message() { return refusal_text(refusal, refusal_value, refusal_compared); }

    // The tables as the output sequencer plays them.
    static inline const seq::table_sets tables{
        {nullptr, dax, day, daz}, {nullptr, daxp, dayp, dazp}, dahp, Model::load ? dahp_open : dahp};

    // ---- operations --------------------------------------------------------
    // Reads s1_para and seq::mode1, fills every table, probes the port,
    // resets the run state. Returns LINPUT_OK or the refusal; a refused test
    // touches neither the port nor the run state.
    static int linput();
    // Steps 1-7 of linput: the tables only.
    static int linput_tables();
    static void fh_js();
    static void fh1_js();
    static void k3_js(Real i, Real angle);
    static void k2_js(Real i, Real angle);
    static void k1_js(Real i, Real angle);
    static void k20_js(Real i, Real i0, Real angle);
    static void xr0();
    static void xr1();

    // The run (needs the tables of linput and the record buffer seq::tdta
    // of 25000 bytes): lbegin starts the pre-fault output, lsent plays the
    // fault through to the end of the run, stops the output, fills tt and,
    // for the manual forms (mode1 0 or 1), writes "m.dat" and "zzt.dat".
    // lsent returns RUN_OK or RUN_FILES_FAILED.
    static void lbegin();
    static int lsent();
    // Writes "m.dat" and "zzt.dat" so that after a stop at any instant the
    // directory holds both previous files, both new ones, or "m.dat"
    // without "zzt.dat" — never a short or mismatched pair. A file that
    // cannot even be created ends the program with "cannot open file in
    // reading .DAT" and status 1 (the output has stopped by then); a write
    // that fails later returns RUN_FILES_FAILED with files_error set.
    static int fdraw();
    // Cause of the last RUN_FILES_FAILED, naming the file.
    static inline std::string files_error;
    // The result block from the tick stamps: ftma1 ... and tt in seconds,
    // less the output contact's 5 ms for every time that is not 0.
    static void times_from_stamps();

    static void fc_cov(const Real values[6]);
    static void fc_ad1(u8* t0, u8* t1, u8* t2, u8* t3, u8* t4, u8* t5);
    static void fc_adf(u8 set);
    static void fc_adc(u8 set);
    static void fc_adh();
    static void fc_adh1();

    // The table of the open phase: dahp in wholetest, dahp_open in advsim.
    static const u8 (&open_tables())[6][200] { return Model::load ? dahp_open : dahp; }
    // Fault and periodic blocks of set 1 (X), 2 (Y), 3 (Z); null otherwise.
    static u8 (*fault_set(int set))[1000];
    static u8 (*periodic_set(int set))[100];

private:
    // DA codes of one instantaneous value.
    static Real volt_code(Real u);
    static Real amp_code(Real a);
    // Stores six values (codes) at x through fc_cov and the given store.
    static void store(const Real codes[6], void (*to)());
    // Splits the entered fault current into the load and a fault component.
    struct load_split { Real i_fault; Real beta_deg; };
    static load_split split_load(Real i, Real angle_deg);
    static Real checked_asin_deg(Real arg);
    static bool defined(Real a, Real b = 0, Real c = 0);
    static Real load_current(Real wt, Real k);
    static void fill_healthy(bool with_load, void (*to)());
    // A decaying term of the fault table: amp[c]·exp(-|x·2π·r/(50·xr)|).
    struct decay_term { Real r, xr; Real amp[6]; };
    static void play_cycle(const Real (&cycle)[50][6], const decay_term* terms, int nterms,
                           bool k1_capture, Real g);
    struct two_phase_load { Real i_fault, phi, gam, v, th1d; };
    static two_phase_load loaded_two_phase(Real i, Real angle);
    static void refuse(int why, double value, double compared = 0);
    static void check_block(const test_para& p);
    // Run driver pieces.
    static void run_normal();
    static void run_conversion();
    // Step R; `then` makes the stores that choose what plays after it, in
    // the same cycle start.
    template <class Then>
    static void reclose(Then then);
    static int finish_run();
};

} // namespace synthesis

namespace wt {
using calc = synthesis::calc<synthesis::wholetest_model>;
using test_para = calc::test_para;
} // namespace wt

namespace adv {
using calc = synthesis::calc<synthesis::advsim_model>;
using test_para = calc::test_para;
} // namespace adv
