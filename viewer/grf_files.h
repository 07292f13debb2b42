// The two waveform files of a manual run as the viewer reads them:
// "zzt.dat" (the contact event times of the three phases and the sample
// interval) and "m.dat" (one line of six values UA UB UC IA IB IC per
// sample). Both are outside input: anything but the expected numbers is
// refused with the line it was found on, never drawn.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace grf {

// Largest files taken: a run writes about 100 KB of "m.dat"; a file beyond
// these is not a run's.
inline constexpr std::size_t kMaxZztBytes = 4096;
inline constexpr std::size_t kMaxMdatBytes = 8u << 20;
// The longest sample interval taken, s (a run's is 0.0008).
inline constexpr float kMaxSampleInterval = 1.0f;
// Samples a pass counts in 16 bits.
inline constexpr long kMaxSamples = 32767;

struct zzt_times {
    // Phase k's first trip, reclose and second trip at 3k, 3k+1, 3k+2, s;
    // 0 = the contact did not operate.
    float event[9];
    float tstep;  // seconds between two lines of "m.dat"
};

// Parses the text of "zzt.dat": ten finite numbers, the last (the sample
// interval) above 0 and at most kMaxSampleInterval. Returns 0, or the line
// where it went wrong (1 for an empty text).
int parse_zzt(const std::string& text, zzt_times& out);

// Parses one line of "m.dat" (n bytes, no line end needed): exactly six
// finite numbers separated by white space.
bool parse_record(const char* text, std::size_t n, float out[6]);

enum class read_result { record, end, malformed };

// Reads "m.dat" line by line. Blank lines are skipped; a line that is not
// six numbers, or longer than any record, is malformed and names its line.
class mdat_reader {
public:
    explicit mdat_reader(std::FILE* f = nullptr) : f_(f) {}
    void attach(std::FILE* f) { f_ = f; rewind(); }
    read_result next(float out[6]);
    void rewind();
    long line() const { return line_; }

private:
    std::FILE* f_;
    long line_ = 0;
};

} // namespace grf
