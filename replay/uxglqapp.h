// The replay screen: loads a fault record into twelve channel stores, shows
// one channel group in four views under a time ruler, pages, zooms, switches
// groups, reads values under a cursor, and plays the record through the test
// set: the pre-fault block in a loop until Enter, then the rest of the record.
#pragma once
#include "replay/loaded_record.h"
#include "toolkit/objects.h"

class oXMS;
class nbdiag;

class glqapp : public uxapp {
public:
    // Controls, in focus order.
    enum control {
        kBack, kView1, kView2, kView3, kView4, kNextGroup, kPageBack, kZoomOut, kZoomField, kZoomIn,
        kPageForward, kPrevGroup, kFileName, kFileButton, kRuler, kCurrentGroup, kStart, kControls
    };
    // Bytes of the file name field: a COMTRADE record's name ("NAME.cfg")
    // as the name prompt takes it.
    static constexpr int kFileFieldBytes = 30;
    // Statics.
    enum statics { kDate, kTime, kDevice, kConfiguration, kStatics };

    short level;            // channel group shown: 0 channels 0-3, 1 4-7, 2 8-11
    double zoom;            // horizontal zoom of all views
    msgbar* mbar;           // the message bar (outside the control table)
    char date[9];
    char time[9];
    char device[5];
    char configuration[11];
    char title[38];         // a COMTRADE record's revision, station and
                            // device for the message bar, cut to the 37
                            // characters its text area holds; empty: welcome
    char filename[80];      // current record file
    short group;            // current group played: 0 = I1, 1 = I2
    oXMS* stores[kRecordChannels];
    double primary[3];      // factor to primary values of each channel group

    glqapp();
    // Frees and deletes the twelve stores.
    ~glqapp() override;

    void Init() override;
    int Deal() override;
    virtual void Run();

    // Extended memory and the twelve stores; ends the program abnormally when
    // there is no driver or no room.
    void SetUp();
    // 1: the record at path is loaded; 0: path cannot be used while the
    // current file can (nothing changed). Asks for another name while
    // neither can be used; a cancel there ends the program (status 255).
    short InitFile(char* path);
    void Show();
    // Fills the idle output buffer set with block _tsec + 1 of the six played
    // channels (current group `group`) and hands it to the routine.
    void predata(int first, int group);
    // Frees and deletes the twelve stores.
    void CleanUp();

private:
    nbdiag* view(int i) const;
    button* start_button() const;
    void take_record(const record_info& info);
    void refresh_statics();
    // Time labels above the ruler; `exact` keeps the fraction of j x W / 10.
    void show_time_labels(bool exact);
    void refresh_time_labels(bool exact);
    void switch_group(int to);
    // The views and time labels at `zoom`; the zoom buttons also show it
    // in the zoom field (typed there, it stands already).
    void apply_zoom(bool show_in_field);
    void file_field();
    void file_button();
    void cursor_mode();
    int run_record();
    // The routine's verdict on the time base of the output just ended.
    void report_integrity();
};
