// The replay's channel stores in extended memory. Each store (oXMS) owns one
// block of the XMS driver and reads and writes doubles in it by index: the
// double of index i occupies bytes 8i ... 8i + 7. Every failure of the
// driver is fatal: the store says so on the standard output and the program
// ends abnormally (exit status 3). Only the foreground uses the stores.
#pragma once

// 1 when an XMS driver is present (its entry point is then known), else 0
// after "No XMS Available,Please Check your Hardware or Devices...".
int InitXMS();
// Asks the multiplex interrupt for the driver's entry point.
void GetXMSEntry();

// KB an allocation of `bytes` asks the driver for: whole KB, rounded up.
unsigned long xms_kb(unsigned long bytes);

// The abnormal end of the program: "Abnormal program termination" on the
// error stream, the safe stop, exit status 3.
[[noreturn]] void xms_abort();

class oXMS {
public:
    unsigned short handle = 0;  // valid after a successful AllocXMS

    oXMS() = default;
    // Frees the block.
    ~oXMS();
    oXMS(const oXMS&) = delete;
    oXMS& operator=(const oXMS&) = delete;

    // Allocates xms_kb(bytes) KB; the new handle, or 0 after "Alloc Failed
    // sizeof<bytes>Error No:<code>".
    unsigned short AllocXMS(unsigned long bytes);
    void WRDbl(unsigned long index, double value);
    double RDDbl(unsigned long index);
    // `count` consecutive doubles from `index` in one move, with the output
    // interrupt held off for the move.
    void RDDbl(unsigned long index, double* buffer, int count);
    // Frees the block (the store then has none).
    void CleanUp();

private:
    // One move through the shared descriptor; on failure the message, the
    // block freed, the abnormal end.
    void move(unsigned long length, bool to_block, unsigned long index, void* memory, const char* what);
};
