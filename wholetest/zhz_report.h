// The two files of a manual test: the run report written to "~temp.tmp"
// while the test runs, and the result file the user may keep.
#pragma once
#include <string>

#include "wholetest/reports.h"
#include "wholetest/zhz_engine.h"
#include "wholetest/zhz_profile.h"

// Title, date, "测试参数为：" and the parameter listing of the profile's
// variant (GB2312, "\n" line ends). phase_text is the phase the form showed;
// the impedance lines carry what the fault model computed from the block.
std::string run_report_text(const form_profile& profile, const reports::test_time& when, const char* phase_text,
                            const para_view& para, const model_impedances& z);

// "4", the kind, the test parameter block one value per line and the nine
// times of the run.
std::string result_file_text(reports::result_kind kind, const para_view& para, const double* tt);

// The nine texts of the result panel: each time as "%3.3f   s", or "未动作"
// for a contact that did not operate.
void result_texts(const double* tt, const bool operated[9], std::string (&out)[9]);
