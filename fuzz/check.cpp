#include "fuzz/check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

// The fuzz runs close the harness's standard error (-close_fd_mask) so that a
// parser's own messages do not flood the log; a failed check still has to be
// seen. A copy of the descriptor taken before main() stays open.
const int kReportFd = ::dup(2);

} // namespace

void check_failed(const char* condition, const char* file, int line, const std::string& detail)
{
    const int fd = kReportFd >= 0 ? kReportFd : 2;
    if (std::FILE* out = ::fdopen(::dup(fd), "w")) {
        std::fprintf(out, "%s:%d: fuzz check failed: %s\n  %s\n", file, line, condition, detail.c_str());
        std::fclose(out);
    }
    std::abort();
}

} // namespace fuzz
