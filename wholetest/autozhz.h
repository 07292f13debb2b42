// The automatic zone test ('a' mode of wholetest): the relay's settings are
// read over the serial line (or typed in), then 27 phase-to-phase faults
// are played — three phase pairs, three zones, three fault points — and
// each trip time is judged against the zone times, shown on a step chart,
// written to the report and to the dBASE table.
#pragma once
#include <string>

#include "toolkit/objects.h"
#include "wholetest/auto_plan.h"
#include "wholetest/auto_prev.h"
#include "wholetest/reports.h"

class diag;

// The frame of the form: the frame with the parameter panel and captions.
class autoframe : public frame {
public:
    using frame::frame;
    void Show() override;
};

class zhzappauto : public uxapp {
public:
    double dzh[autotest::kSettings] = {};  // the relay's settings
    autotest::auto_paras paras{};          // the form's values
    diag* plot = nullptr;                  // the chart of the last test
    short rptflag = 0;                     // a report of the last Start not yet saved or deleted
    msgbar* mb = nullptr;
    uxsttxt* modelabel = nullptr;

    // Control indices.
    enum : short {
        kBack = 0, kCurrent, kAngle, kGu0, kNature, kReset, kPoint1, kPoint2, kPoint3, kStart,
        kKeep, kName, kRepeat, kControls,
    };
    static constexpr int kStatics = 5;
    // Commands of the buttons.
    static constexpr int kStartCommand = 14;
    static constexpr int kRepeatCommand = 15;

    zhzappauto();
    ~zhzappauto() override;

    void Init() override;
    int Deal() override;
    void Show();

    // Obtains dzh: over the serial line, after the retry question again, or
    // typed in ("(N)继 续"). 1, or -1 when the user gave up (Esc).
    int readvset();
    // The form's values from "zhz_auto.dat" (all zero when missing or short).
    void readprev();
    // dzh and the form's values into "zhz_auto.dat", whole; a file that
    // cannot be written is skipped without a word.
    void saveprev();

    // Start: the 27 runs (or fewer after Q).
    void run_test();
    // Leaving the result: the report is kept under the name of control 11
    // or deleted, as control 10 says.
    void settle_report();

    bool interrupted() const { return interrupted_; }
    int runs_done() const { return runs_; }

private:
    void draw_chart() const;
    void show_settings_panel() const;
    void show_progress_panel() const;
    void set_static(int k, const char* text);

    reports::scratch_report report_;
    bool interrupted_ = false;
    int runs_ = 0;
};

// The reset wait before each fault, with the pre-fault output running: until
// the output interrupt has counted `seconds` down (to 1, or it ran out), or
// Esc; other keys are read and ignored. A reset time below one tick does
// not wait.
void reset_wait(double seconds);

// Accepts a report name that is a plain file name of at most 12 characters
// (rebuilt from its parts): 1. Refuses one with a drive, a directory or a
// wildcard, or an empty one, with the bell and an emptied name; and one
// that is too long, with the bell and the name left as typed: 0.
int validname(char* name);
