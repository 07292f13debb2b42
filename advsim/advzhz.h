// advsim's forms: wholetest's manual XR and ZΦ forms with two more rows, the
// pre-fault load current and its angle, run on advsim's fault model.
#pragma once
#include "wholetest/zhz_form.h"

class advappxr : public manual_form {
public:
    advappxr();

protected:
    explicit advappxr(const form_profile& p) : manual_form(p) {}
};

class advappzf : public advappxr {
public:
    advappzf();
};
