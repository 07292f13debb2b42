// Keyboard codes the controls and dialogs read with bioskey(0), and the key
// decisions the yes/no dialogs share.
#pragma once

namespace bios_key {

constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
constexpr int kScanShiftTab = 0x0F, kScanF1 = 0x3B, kScanHome = 0x47, kScanUp = 0x48, kScanLeft = 0x4B,
              kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanDel = 0x53;

// A bioskey(0) code split into its ASCII byte (low) and scan code (high).
struct key {
    int ascii;
    int scan;
};

inline key split(int code) { return {code & 0xFF, (code >> 8) & 0xFF}; }

// Shift-Tab or an arrow key: in a dialog these move the focus back.
inline bool back_key(key k) {
    return (k.ascii == 0 && k.scan == kScanShiftTab) || k.scan == kScanUp || k.scan == kScanLeft ||
           k.scan == kScanRight || k.scan == kScanDown;
}

// The answer a letter key gives a yes/no dialog: 0 for Y or y, 1 for N or
// n, -1 for any other key.
inline int yes_no_answer(int ascii) {
    if (ascii == 'Y' || ascii == 'y') return 0;
    if (ascii == 'N' || ascii == 'n') return 1;
    return -1;
}

} // namespace bios_key
