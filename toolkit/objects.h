// Shared declarations of the screen toolkit: the control base class, the
// application (screen) class with its window frame, and every control the
// screens build (edit fields, buttons, check boxes, choice lists, statics,
// the message bar). The dialogs are declared in query.h, getline.h and
// showhelp.h.
//
// Fields keep the 16-bit widths and the declaration order the screens rely
// on; virtual operations are declared in their slot order.
#pragma once
#include <cstddef>
#include "toolkit/mouse.h"

// Kind codes of the controls (Tuxobj::id). The application draws and clicks
// only controls whose kind lies in 1..10.
enum ux_kind : short {
    UX_DBL = 2,
    UX_TXT = 3,
    UX_CHECK = 4,
    UX_BUTTON = 5,
    UX_HOTTXT = 6,
};

// Control states (Tuxobj::obj_state).
enum ux_state : short {
    UX_ACTIVE = 1,
    UX_DEACTIVATED = -1, // drawn, takes no focus, Click refuses
    UX_DISABLED = -2,    // not drawn by the application, never clicked
};

// Result of Deal that ends a screen's event loop.
constexpr int UX_END = -101;

// Allocator of the pop-up save buffers (drop-down list, dialogs). A test can
// replace it to make an allocation fail; the default is std::malloc. The
// buffers are released with std::free.
extern void* (*ux_alloc)(std::size_t size);

// No memory to save what a dialog covers: writes message, the bell, the free
// memory and "But Need:" with the size on the text console, waits for a key
// and ends the program with exit code 255.
[[noreturn]] void ux_halt_no_memory(const char* message, unsigned need);

// Base of every interactive control. The rectangle is inclusive on all four
// sides. The control owns its note.
class Tuxobj : public mouse {
public:
    short left, top, right, botton;
    short id;          // kind code, set by the derived constructor
    short obj_state;   // UX_ACTIVE, UX_DEACTIVATED or UX_DISABLED
    short focus;       // 0 = focus mark off the screen, -1 = on
    short border;      // 0: takes the focus silently (no mark, no note)
    char* notestr;     // owned note, null = none
    int (*checkit)(char* text); // text field validation hook, null = accept

    Tuxobj(unsigned short left, unsigned short top, unsigned short right, unsigned short botton);
    virtual ~Tuxobj();
    Tuxobj(const Tuxobj&) = delete;
    Tuxobj& operator=(const Tuxobj&) = delete;

    virtual int Active();
    virtual void Deactive();
    virtual void Disable();
    virtual void Reactive();
    virtual int Click();
    virtual int Rtn();
    virtual void Show();

    int GetId() const { return id; }
    int isin(int x, int y) const;
    void Setmsg(const char* text);
    // Toggles the focus mark (drawn by exclusive-or one pixel outside the
    // rectangle) and shows or clears the note in the note line.
    void ChgFocus();
};

struct rectxy {
    short l, t, r, b;
};

// The window frame every screen draws first.
class frame {
public:
    short L, T, R, B;
    char title[128];
    rectxy rcmsg;   // message area along the bottom edge
    rectxy rcsysm;  // system box at the left end of the title bar

    frame(int L, int T, int R, int B, const char* title);
    virtual ~frame() = default;
    virtual void Show();
    bool in_sysbox(int x, int y) const;
};

class Tuxstatic;

// Next control index from `from` in direction dir (+1 forward, -1 backward),
// wrapping, whose usable(i) is true. The search stops after one full turn:
// with no usable control it returns `from`.
template <class Usable>
int ux_next_focus(int from, int dir, int count, Usable usable) {
    if (count <= 0) return from;
    int i = from;
    for (int n = 0; n < count; ++n) {
        i += dir;
        if (i < 0) i = count - 1;
        if (i >= count) i = 0;
        if (usable(i)) return i;
    }
    return from;
}

// A screen: frame, interactive controls in focus order, static texts and
// the event loop. The object owns everything in its tables.
class uxapp : public mouse {
public:
    frame* frm;
    Tuxobj** inters;
    Tuxstatic** stobjs;
    short curobj;
    short objnums;
    short stnums;
    short inbat;     // 1 while Deal runs for a plus/minus step
    char* hlpname;   // help text file of the screen (from "help.ini")

    // Looks name up in "help.ini" when name is not null.
    uxapp(int objnums, int stnums, const char* name);
    virtual ~uxapp();
    uxapp(const uxapp&) = delete;
    uxapp& operator=(const uxapp&) = delete;

    virtual void Init() = 0;
    virtual int Deal() = 0;
    virtual void _qquit();

    void Show();
    void Run();
    void GetMouse();
    int Dealclk();

protected:
    // The focused control, or null when curobj is out of the table.
    Tuxobj* focused() const;
    // Conditional focus mark: only present, active, bordered controls
    // whose mark is off (mark) or on (unmark).
    void mark(int index);
    void unmark(int index);
    void move_focus(int dir);
    void step_focused(int sign);
    void open_help();
};

// Looks up the help text file of a screen name in "help.ini" in the current
// directory (words compared without regard to case). Returns a new copy
// (delete[]) or null.
char* ux_help_lookup(const char* name);

// ---- edit fields -------------------------------------------------------

// Editing state of a double field: the decision logic of uxdbl::Click,
// kept apart from drawing and polling.
struct dbl_editor {
    char buf[14];
    int p = 0;
    bool selected = true;
    int ints, decs;
    double v_min, v_max, addstep;
    int (*checkit)(char*) = nullptr;

    enum Result { Go, Accept, Cancel };
    dbl_editor(const char* value, int ints, int decs, double v_min, double v_max, double addstep);
    int len() const;
    // One BIOS key code; Accept leaves the accepted text in buf.
    Result key(int code);
};

// Editing state of a text field. The text may hold two-byte GB2312
// characters; p always stands at the start of a character.
struct txt_editor {
    char* buf;
    int maxlen;
    int p;
    int (*checkit)(char*) = nullptr;
    bool lead_pending = false;  // the first byte of a character was just taken
    bool drop_trail = false;    // a character did not fit: drop its second byte

    enum Result { Go, Accept, Cancel };
    txt_editor(const char* value, int maxlen);
    ~txt_editor();
    txt_editor(const txt_editor&) = delete;
    txt_editor& operator=(const txt_editor&) = delete;
    int len() const;
    Result key(int code);

private:
    int char_bytes(int at) const;
    // Start of the character before position at (0 at the start).
    int previous(int at) const;
    void erase(int at, int n);
    void insert(int at, char c);
    // Stores a typed byte at p, over the character there; false when the
    // character it starts does not fit.
    bool put(unsigned char b);
};

// A real number with fixed digits and an inclusive range.
class uxdbl : public Tuxobj {
public:
    char value[9];
    short txtclr;
    short bkclr;
    double v_min, v_max;
    short ints, decs;
    double addstep;

    uxdbl(unsigned short left, unsigned short top, unsigned short right, unsigned short botton,
          int txtclr, double v_min, double v_max, int ints, int decs);

    int Click() override;
    void Show() override;
    virtual void SetRange(double v_min, double v_max);
    virtual double GetData();
    virtual void SetData(double v);

private:
    void draw_edit(const dbl_editor& e);
    void draw_cursor(int p);
};

// Free text (GB2312 allowed) in a buffer of _maxlen bytes with terminator.
class uxtxt : public Tuxobj {
public:
    char* value;
    short txtclr;
    short bkclr;
    short _maxlen;

    uxtxt(unsigned short left, unsigned short top, unsigned short right, unsigned short botton,
          int txtclr, const char* text, int _maxlen);
    ~uxtxt() override;

    int Click() override;
    void Show() override;
    virtual char* GetString();
    // Copies text, cut to _maxlen - 1 bytes, always terminated; no redraw.
    virtual void SetString(const char* text);

private:
    // Columns of 8 pixels the field shows; a longer text is cut (and
    // scrolls while it is edited).
    int columns() const;
    void draw_text(const char* text, int from);
    void draw_edit(const txt_editor& e);
    void draw_cursor(int p);
    int shown_from_ = 0;  // first byte shown while editing
};

// ---- buttons, check boxes, choice lists ---------------------------------

class button : public Tuxobj {
public:
    char text[13];
    short change;   // non-zero: drawn pressed
    short btnId;    // command code returned by Click
    short txtclr;

    button(unsigned short left, unsigned short top, unsigned short right, unsigned short botton,
           const char* text, int btnId, int txtclr);

    int Click() override;
    void Show() override;
    // Draws the button with t in place of the caption (at the position where
    // the stored caption is centred); the stored caption stays.
    void chgtxt(const char* t);

private:
    void draw(const char* caption);
};

class uxcheck : public Tuxobj {
public:
    char string[2][13]; // caption of each state
    short txtclr, bkclr;
    short state;

    uxcheck(unsigned short left, unsigned short top, unsigned short right, unsigned short botton,
            int txtclr, int bkclr, const char* caption1, const char* caption0);

    int Click() override;
    void Show() override;
    virtual void Setstr(const char* caption1, const char* caption0);
    virtual int GetData();
    virtual void SetData(int v);
};

// A choice list shown as its current item; Click opens the drop-down list.
class uxhottxt : public Tuxobj {
public:
    short value;
    short txtclr;
    short items;
    char** item;

    // items texts (const char*) follow as further arguments.
    uxhottxt(unsigned short left, unsigned short top, unsigned short right, unsigned short botton,
             int txtclr, int value, int items, ...);
    ~uxhottxt() override;

    int Click() override;
    void Show() override;
    // n texts (const char*) follow; the current item becomes 0 when a list
    // existed. No redraw.
    virtual void Additem(int n, ...);
    // Additem with the n texts in an array.
    void Additems(int n, const char* const* texts);
    virtual int GetData();
    virtual void SetData(int i);

private:
    void set_items(int n, const char* const* texts);
    void free_items();
    void draw_item(int k, bool marked, int y1);
};

// The message bar at the foot of a screen (not put into a control table).
class msgbar : public Tuxobj {
public:
    short color;
    msgbar(unsigned short left, unsigned short top, unsigned short right, unsigned short botton, int color);
    void Show() override;
    void msg(const char* text, int colour);
};

// ---- statics -----------------------------------------------------------

class Tuxstatic {
public:
    short left, top, right, botton;
    short txtcolor, bkcolor;
    short hz;         // non-zero: Chinese text writer, 0: default font centred
    char text[128];

    Tuxstatic();
    Tuxstatic(int left, int top, int right, int botton, int hz);
    virtual ~Tuxstatic() = default;
    virtual void Show();
};

class uxsttxt : public Tuxstatic {
public:
    // The three values are the text colour, the background colour and hz.
    uxsttxt(int left, int top, int right, int botton, const char* text, int txtcolor, int bkcolor, int hz);
    // Copies t (cut to 127 bytes) and shows it.
    virtual void SetDate(const char* t);
};
