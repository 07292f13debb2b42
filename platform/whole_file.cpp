/*
 * Writes files through a temporary beside the target that is renamed over it, so the target is
 * replaced whole. WholeFile opens the temporary in its constructor, and the caller writes through
 * its FILE*. finish flushes, closes and optionally fsyncs the temporary; commit then renames it
 * and syncs the directory, and the destructor removes a temporary left uncommitted. The remaining
 * functions read a file up to a size bound, open only regular files, create a config file from
 * default text, and probe whether a directory accepts new files.
 */
#include "platform/whole_file.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"

namespace platform {
namespace {

std::string dir_of(const std::string& path) {
    const auto slash = path.rfind('/');
    // Example: "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string errno_text(const std::string& what, int e) {
    return what + ": " + std::strerror(e);
}

// A name beside the target that no other writer uses: pid and a counter.
std::string temporary_name(const std::string& path) {
    // The counter separates temporaries of one process and the pid separates processes, e.g. names
    // ending .tmp1234-0, then .tmp1234-1.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Removes the temporary files of `path` that a killed writer left behind:
// those whose process no longer exists.
void remove_stale_temporaries(const std::string& path) {
    const std::string dir = dir_of(path);
    const auto slash = path.rfind('/');
    // Only the base name is matched, because readdir returns names without the directory.
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // Names that do not parse as prefix, pid and '-' are skipped, as are this process's own,
        // which may still be open.
        if (pid <= 0 || *end != '-' || pid == ::getpid()) continue;
        // Signal 0 only tests whether the process exists; EPERM means it exists, so only ESRCH
        // lets the file be removed.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
}

bool sync_path(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a directory
    ::close(fd);
    return ok;
}

// The errno of a write that failed earlier, inside the stream's buffered
// writes, is gone by the time the stream is checked. The cause (a full
// disk, a file-size limit, an I/O error) is still there: one byte written
// at the end of the temporary, which is dropped anyway, meets it again.
int write_failure_cause(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    // The byte goes at the current end of the file. If it is written, no cause shows, and EIO is
    // reported.
    if (::pwrite(fd, "", 1, st.st_size) == 1) return EIO;
    return errno != 0 ? errno : EIO;
}

} // namespace

WholeFile::WholeFile(std::string path, const char* mode, Sync sync) : path_(std::move(path)), sync_(sync) {
    // Only the caller's 'b' is carried over; the temporary is always opened write-exclusive.
    const bool binary = std::strchr(mode, 'b') != nullptr;
    remove_stale_temporaries(path_);
    tmp_ = temporary_name(path_);
    // 'x': the temporary file is created here, never an existing one reused.
    f_ = dos_fopen(tmp_.c_str(), binary ? "wxb" : "wx");
    // f_ stays null, so finish and commit fail and keep this message.
    if (!f_) error_ = errno_text(path_, errno);
}

WholeFile::~WholeFile() { discard(); }

void WholeFile::discard() {
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
        ::unlink(tmp_.c_str());
    }
    // A finished but uncommitted temporary is already closed; only its file is left to remove.
    if (finished_) {
        finished_ = false;
        ::unlink(tmp_.c_str());
    }
}

bool WholeFile::finish() {
    // Calling finish again after it succeeded does nothing and returns true.
    if (finished_) return true;
    if (!f_) {
        if (error_.empty()) error_ = path_ + ": not open";
        return false;
    }
    // errno is cleared so that a failure setting none can be detected and its cause looked up on
    // the descriptor.
    errno = 0;
    bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    int e = errno;
    // fileno is taken before fclose, since the descriptor is gone after it.
    if (!ok && e == 0) e = write_failure_cause(fileno(f_));
    // A close failure counts only when flushing succeeded, so the first error is the one reported.
    if (std::fclose(f_) != 0 && ok) {
        ok = false;
        e = errno;
    }
    f_ = nullptr;
    if (ok && sync_ == Sync::ToDisk && !sync_path(tmp_, O_RDONLY)) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(tmp_.c_str());
        // A failure that left no errno is reported as EIO.
        error_ = errno_text(path_, e != 0 ? e : EIO);
        return false;
    }
    finished_ = true;
    return true;
}

bool WholeFile::commit() {
    if (!finish()) return false;
    // Cleared before the rename, so a later discard has nothing to remove whether the rename
    // succeeds or fails.
    finished_ = false;
    if (std::rename(tmp_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp_.c_str());
        error_ = errno_text(path_, e);
        return false;
    }
    // The directory is synced so that the rename itself is recorded; its result does not change
    // the return value.
    if (sync_ == Sync::ToDisk) sync_path(dir_of(path_), O_RDONLY | O_DIRECTORY);
    return true;
}

bool write_whole_file(const std::string& path, const void* data, std::size_t n, std::string* err) {
    WholeFile f(path, "wb");
    // If the temporary did not open, commit fails with the constructor's message. A short fwrite
    // shows up through ferror in finish.
    if (f && n > 0) std::fwrite(data, 1, n, f.get());
    if (f.commit()) return true;
    if (err) *err = f.error();
    return false;
}

bool write_whole_text(const std::string& path, const std::string& text, std::string* err) {
    WholeFile f(path, "w");
    if (f && !text.empty()) std::fwrite(text.data(), 1, text.size(), f.get());
    if (f.commit()) return true;
    if (err) *err = f.error();
    return false;
}

std::FILE* open_regular(const char* path, const char* mode) {
    // Opened first and checked on the descriptor, so the check and the read
    // are about the same file. O_NONBLOCK keeps a FIFO from blocking the open.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st is zero-initialised, so dir is false when fstat itself failed.
        const bool dir = S_ISDIR(st.st_mode);
        ::close(fd);
        // A directory gives EISDIR; a FIFO, a device or any other non-regular file gives EINVAL.
        errno = dir ? EISDIR : EINVAL;
        return nullptr;
    }
    ::close(fd);
    std::FILE* f = dos_fopen(path, mode);
    return f;
}

ReadStatus read_bounded_file(const std::string& path, std::size_t max_bytes, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only a missing file is Missing; other open failures, such as EACCES, are Error.
    if (fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Error;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadStatus::Error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::NotRegular;
    }
    // An oversize file is refused before any read: max_bytes 4096 with st_size 5000 gives
    // TooLarge.
    if (static_cast<std::size_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return ReadStatus::Error;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > max_bytes) { // grew while being read
            ::close(fd);
            out.clear();
            return ReadStatus::TooLarge;
        }
    }
    ::close(fd);
    return ReadStatus::Ok;
}

std::string read_status_reason(ReadStatus s, std::size_t max_bytes) {
    switch (s) {
    case ReadStatus::Ok: return {};
    case ReadStatus::Missing: return "no such file";
    case ReadStatus::NotRegular: return "not a regular file";
    case ReadStatus::TooLarge: return "larger than " + std::to_string(max_bytes) + " bytes";
    case ReadStatus::Error: break;
    }
    // Error, and any value outside the enumerators, ends here.
    return "cannot be read";
}

std::string read_status_text(ReadStatus s, const std::string& path, std::size_t max_bytes) {
    // Ok gives an empty string, so a non-empty result always means a failure.
    if (s == ReadStatus::Ok) return {};
    return path + ": " + read_status_reason(s, max_bytes);
}

ConfigFile open_or_create_config(const char* path, const std::string& default_text, std::FILE** f) {
    *f = nullptr;
    struct stat st {};
    if (::stat(path, &st) == 0) {
        // A non-empty file or a non-regular path is opened as it is, and open_regular fails on the
        // latter; only a missing or empty regular file gets the default text.
        if (!S_ISREG(st.st_mode) || st.st_size > 0) {
            *f = open_regular(path, "r");
            return *f ? ConfigFile::Existing : ConfigFile::Failed;
        }
    } else if (errno != ENOENT) {
        // A stat failure other than ENOENT is not taken as the file being absent.
        return ConfigFile::Failed;
    }
    return write_whole_text(path, default_text) ? ConfigFile::Created : ConfigFile::Failed;
}

bool directory_writable(const std::string& dir, std::string* err) {
    // The pid-and-counter suffix with O_EXCL keeps concurrent probes from meeting an existing
    // file.
    const std::string probe = temporary_name(dir + "/.faultline-probe");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (err) *err = errno_text(dir, errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    // The probe is removed at once, because only its creation is the test.
    return true;
}

} // namespace platform
