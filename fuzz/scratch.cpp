/*
 * Gives each harness process one scratch folder, named after its process id, under the temporary
 * directory. The folder is created on first use through a function-local static and removed by
 * that static's destructor at exit. InScratchDir must be alive before write_scratch_file runs,
 * because the writer uses a relative name.
 */
#include "fuzz/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/check.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir()
        : dir_(fs::temp_directory_path() / ("faultline-fuzz-" + std::to_string(::getpid())))
    {
        std::error_code ec;
        // This clears any folder left under the same name. Both calls report into the same ec, so
        // only create_directories' error reaches the check.
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_, ec);
        FUZZ_CHECK(!ec, "cannot create " + dir_.string());
    }
    ~ScratchDir()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

const fs::path& scratch_dir()
{
    static ScratchDir dir;
    return dir.path();
}

} // namespace

InScratchDir::InScratchDir() : old_(fs::current_path())
{
    std::error_code ec;
    fs::current_path(scratch_dir(), ec);
    FUZZ_CHECK(!ec, "cannot enter " + scratch_dir().string());
}

InScratchDir::~InScratchDir()
{
    std::error_code ec;
    fs::current_path(old_, ec);
}

void write_scratch_file(const char* name, const std::uint8_t* data, std::size_t size)
{
    ::unlink(name);
    std::FILE* f = std::fopen(name, "wb");
    FUZZ_CHECK(f != nullptr, std::string("cannot create ") + name);
    // A zero size skips fwrite entirely, so an empty input becomes an empty file.
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    FUZZ_CHECK(std::fclose(f) == 0 && written, std::string("cannot write ") + name);
}

} // namespace fuzz
