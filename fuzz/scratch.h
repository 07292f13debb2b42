// Parsers that read a fixed file name in the current directory ("kr_mode.in",
// "help.ini", ...) are fed through a real file, in a folder the harness
// process has to itself (under the temporary directory, removed at exit).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// Makes the scratch folder the current directory for the object's life;
// the directory before is restored afterwards, so libFuzzer's own relative
// paths (corpus, artifacts) keep working.
class InScratchDir {
public:
    InScratchDir();
    ~InScratchDir();
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;

private:
    std::filesystem::path old_;
};

// Writes the bytes as the whole content of a new file `name` in the current
// directory (the old one is removed first: replacing a file's content by
// truncation makes some file systems write it to disk at once, which slows
// fuzzing to a crawl).
void write_scratch_file(const char* name, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
