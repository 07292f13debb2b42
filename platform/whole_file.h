// The project's one way to write a file a user keeps: reports, result
// files, remembered-values files, the waveform files, captures, the
// configuration files the programs create, and every such file added
// later. Nothing else opens a kept file for writing. The text goes to a
// temporary file beside the target, and only commit() puts it in the
// target's place, by rename, after everything has reached the disk. A
// crash, a kill or a full disk at any instant leaves either the previous
// file or the new one whole, never a short one; a failed write is an error
// the caller reports (a message box on the screens, a message and a
// non-zero status in the tools), never a success.
//
// Files that belong together (a waveform file and its times file) are each
// finish()ed before any of them is committed, so a write error leaves all
// the previous ones in place.
//
// And the one way they read outside files (settings, scripts, help texts):
// regular files only, with a size bound.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

class WholeFile {
public:
    // ToDisk: commit() waits until the file has reached the disk, so even a
    // power loss leaves the previous or the new file. Rename: the file is
    // still whole for any stop of the program (the rename is atomic), only
    // a power loss can lose it; for a file rewritten every second while a
    // record grows (a capture's running configuration), whose final version
    // is then written ToDisk.
    enum class Sync { ToDisk, Rename };

    // Opens a temporary file in the target's directory. `mode` is "w" (DOS
    // text: "\n" written as CR LF) or "wb" (bytes as given). Temporaries of
    // the same target that a killed writer left behind are removed first.
    explicit WholeFile(std::string path, const char* mode = "w", Sync sync = Sync::ToDisk);
    // Without commit() the temporary file is removed and the target is left
    // as it was.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The stream to write to; nullptr when the temporary file could not be
    // created (error() says why).
    std::FILE* get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }

    // Flushes, checks every write, syncs and renames the temporary file over
    // the target. False when anything failed (full disk, read-only
    // directory, ...): the target then keeps its previous content and
    // error() names the cause.
    bool commit();
    // The first half of commit(): flushes, checks every write and syncs the
    // temporary file, without putting it in place; commit() then only
    // renames. False as commit() would be (the temporary is then removed).
    bool finish();
    // Drops what was written; the target is left as it was.
    void discard();

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string tmp_;
    std::FILE* f_ = nullptr;
    Sync sync_ = Sync::ToDisk;
    bool finished_ = false;  // the temporary is complete and closed
    std::string error_;
};

// Writes `n` bytes as the whole new content of `path` (binary). False with
// *err set (when given) on failure; the previous content then stays.
bool write_whole_file(const std::string& path, const void* data, std::size_t n, std::string* err = nullptr);
// The same for text in DOS text mode ("\n" → CR LF).
bool write_whole_text(const std::string& path, const std::string& text, std::string* err = nullptr);

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Error };

// Reads the whole of `path` into `out` when it is a regular file of at most
// `max_bytes` bytes. Devices, directories and FIFOs are NotRegular (a
// /dev/zero named as a settings file is refused, not read for ever).
ReadStatus read_bounded_file(const std::string& path, std::size_t max_bytes, std::string& out);
// One line of text for a status other than Ok, naming the file, in English
// (console and log use).
std::string read_status_text(ReadStatus s, const std::string& path, std::size_t max_bytes);
// The same without the file's name ("not a regular file", ...).
std::string read_status_reason(ReadStatus s, std::size_t max_bytes);

// Opens `path` for reading like dos_fopen (text or binary mode), but only
// when it is a regular file; nullptr otherwise (errno set: ENOENT, EISDIR or
// EINVAL for a device or FIFO).
std::FILE* open_regular(const char* path, const char* mode);

// A small configuration file the programs create with its default when it
// is missing ("kr_mode.in", "freq.arg"):
//   Existing — a regular, non-empty file; *f is open for reading (DOS text
//              mode), the caller reads and closes it.
//   Created  — the file was missing, or empty (what a writer stopped while
//              creating it leaves), and `default_text` (DOS text) has been
//              written whole in its place.
//   Failed   — it can be neither read nor created: not a regular file,
//              unreadable, or the directory takes no file.
enum class ConfigFile { Existing, Created, Failed };
ConfigFile open_or_create_config(const char* path, const std::string& default_text, std::FILE** f);

// Whether new files can be created in `dir` (probes with a temporary file
// that it removes again). The programs check the working directory before
// a test instead of finding out after it.
bool directory_writable(const std::string& dir = ".", std::string* err = nullptr);

} // namespace platform
