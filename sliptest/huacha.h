// The slip test screen: the form of the test's parameters, the start of a
// test, its result and report, and the remembered values in "prev_hua".
#pragma once
#include "sliptest/frqpara.h"
#include "toolkit/objects.h"

class huachaapp : public uxapp {
public:
    msgbar* mb;
    frqpara _paras;
    short sign;
    short changeitem;

    huachaapp();
    ~huachaapp() override;

    void Init() override;
    // Closes the screen after an overload stop; starts a test on 111; a
    // click on the direction box sets the start frequency's range.
    int Deal() override;
    void Show();

    // The parameters of the last test started ("prev_hua"); all zero when
    // the file is missing or short.
    void readprev(const char* path);
    // Saves them; a file that cannot be written is skipped silently.
    void saveprev(const char* path);

private:
    // Range and note of the start frequency field from the direction box:
    // 50 to 55 Hz rising, 45 to 50 Hz falling.
    void set_start_range();
    // Reads the form into _paras, runs the test, and on a trip shows the
    // result and writes the report.
    void start_test();
};

// The program's one slip test screen while it runs, else null.
extern huachaapp* huacha_app;

// The slip test: builds the screen from "prev_hua", runs it, saves the
// values of the last test started.
void huacha();
