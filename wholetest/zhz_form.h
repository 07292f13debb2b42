// The manual whole-group test form: one fault described by the user, played
// through the test set against the relay, the relay's reaction shown, the
// waveform viewer and a result file offered. Its values are remembered
// between tests in a small binary file per form.
//
// One class holds the code of all four screens (wholetest's zhzappxr and
// zhzappzf, advsim's advappxr and advappzf); each screen is this class with
// its profile (zhz_profile.h).
#pragma once
#include <cstddef>
#include <string>

#include "toolkit/objects.h"
#include "wholetest/zhz_engine.h"
#include "wholetest/zhz_profile.h"

class manual_form : public uxapp {
public:
    msgbar* mb = nullptr;
    uxsttxt* inlabel = nullptr;  // the contact-input mode
    char* label1 = nullptr;      // caption of the Kr / breaker-time row
    char* label2 = nullptr;      // caption of the Kx / K0 row
    // The values of the last test, byte for byte the remembered-values file
    // (little-endian int16 and IEEE doubles at the rows' offsets).
    unsigned char prev[92] = {};

    explicit manual_form(const form_profile& profile);
    ~manual_form() override;

    void Init() override;
    int Deal() override;
    void Show();

    // Reads the remembered values; a missing or short file leaves them all
    // zero and gives -1, else 1.
    int readprev(const char* name);
    // Writes them whole (a temporary file renamed into place); a file that
    // cannot be written is skipped without a word.
    void saveprev(const char* name);

    const form_profile& profile() const { return pf_; }
    // The control that stands for r (null when the form has none).
    Tuxobj* control(role r) const;
    // The values the controls hold now.
    form_values values() const;

    // The first steps of Start: the form's values become the remembered
    // values and the test parameter block of the program's fault model.
    void prepare_test();
    // The whole run of Start: the test and everything after it. Returns the
    // start command.
    int run_test();

protected:
    const form_profile& pf_;
    const form_layout& lay_;
    const form_variant& var_;

private:
    short index_[kRoles];

    uxhottxt* list(role r) const { return static_cast<uxhottxt*>(control(r)); }
    uxdbl* number(role r) const { return static_cast<uxdbl*>(control(r)); }
    uxcheck* check(role r) const { return static_cast<uxcheck*>(control(r)); }
    Tuxobj* build(const form_row& row) const;
    void load_prev();
    void store_prev();
    void type_changed();
    void fill_targets();
    void conversion_toggled();
    void caption(const char* text, int y) const;
    // Rows comp_r (or comp_x in ZΦ) up to target: the rows a fault type
    // switches.
    void disable_dependents();

    // Pieces of run_test.
    void panel_text(const char* text) const;
    void show_result(const std::string (&times)[9]) const;
    bool save_result(const char* name) const;
};

// wholetest's forms.
class zhzappxr : public manual_form {
public:
    zhzappxr();

protected:
    explicit zhzappxr(const form_profile& p) : manual_form(p) {}
};

class zhzappzf : public zhzappxr {
public:
    zhzappzf();
};

// Builds a form of class Form, shows the remembered values of `file`, runs
// it and saves the values of the last test when it closes.
template <class Form>
void run_manual_form() {
    auto* app = new Form;
    const char* file = app->profile().prev_file;
    app->readprev(file);
    app->Init();
    app->Show();
    app->Run();
    app->saveprev(file);
    delete app;
}
