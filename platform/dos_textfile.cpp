// DOS text-mode files: "\n" is written as CR LF, CR LF reads back as "\n",
// and a Ctrl-Z ends the text on reading, as the DOS run-time library does.
// The stream is an ordinary FILE* (through fopencookie), so fprintf, fscanf
// and fgets work on it unchanged.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>

#include "platform/dos.h"

namespace {

struct TextFile {
    std::FILE* raw;
    bool pending_cr = false; // a CR read at the end of the previous chunk
    bool at_eof = false;     // Ctrl-Z seen
};

ssize_t text_read(void* cookie, char* buf, size_t size) {
    auto* f = static_cast<TextFile*>(cookie);
    size_t out = 0;
    while (out < size && !f->at_eof) {
        int c = std::fgetc(f->raw);
        if (c == EOF) {
            if (f->pending_cr) {
                buf[out++] = '\r';
                f->pending_cr = false;
            }
            break;
        }
        if (f->pending_cr) {
            f->pending_cr = false;
            if (c == '\n') {
                buf[out++] = '\n';
                continue;
            }
            buf[out++] = '\r';
            if (out == size) {
                std::ungetc(c, f->raw);
                break;
            }
        }
        if (c == '\r') {
            f->pending_cr = true;
            continue;
        }
        if (c == 0x1A) {
            f->at_eof = true;
            break;
        }
        buf[out++] = static_cast<char>(c);
    }
    return static_cast<ssize_t>(out);
}

// The converted chunk goes to the file at once: a flush of the text stream
// reaches the file (and a write error shows there), not only its close.
ssize_t text_write(void* cookie, const char* buf, size_t size) {
    auto* f = static_cast<TextFile*>(cookie);
    std::string out;
    out.reserve(size + size / 8);
    for (size_t i = 0; i < size; ++i) {
        if (buf[i] == '\n') out += '\r';
        out += buf[i];
    }
    if (std::fwrite(out.data(), 1, out.size(), f->raw) != out.size() || std::fflush(f->raw) != 0) return -1;
    return static_cast<ssize_t>(size);
}

// Positions are byte offsets in the file, as ftell gives them on DOS.
int text_seek(void* cookie, off64_t* offset, int whence) {
    auto* f = static_cast<TextFile*>(cookie);
    if (std::fseek(f->raw, static_cast<long>(*offset), whence) != 0) return -1;
    f->pending_cr = false;
    f->at_eof = false;
    *offset = std::ftell(f->raw);
    return 0;
}

int text_close(void* cookie) {
    auto* f = static_cast<TextFile*>(cookie);
    int r = std::fclose(f->raw);
    delete f;
    return r;
}

} // namespace

namespace platform {

std::FILE* dos_fopen(const char* name, const char* mode) {
    std::string m;
    bool binary = false;
    for (const char* p = mode; *p; ++p) {
        if (*p == 'b') binary = true;
        else if (*p != 't') m += *p;
    }
    if (binary) return std::fopen(name, mode);
    std::string raw_mode = m + "b";
    std::FILE* raw = std::fopen(name, raw_mode.c_str());
    if (!raw) return nullptr;
    auto* f = new TextFile{raw};
    cookie_io_functions_t io{text_read, text_write, text_seek, text_close};
    std::FILE* s = fopencookie(f, m.c_str(), io);
    if (!s) {
        std::fclose(raw);
        delete f;
    }
    return s;
}

} // namespace platform
