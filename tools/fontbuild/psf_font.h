// Reader of gzip-compressed PC Screen Font (PSF1 and PSF2) files with their
// Unicode tables.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PsfFont {
    int width = 0;
    int height = 0;
    int bytes_per_row = 0;
    std::vector<std::vector<std::uint8_t>> glyphs;
    std::map<std::uint32_t, int> by_code;  // Unicode code point -> glyph index
};

// False with a message on stderr when the file cannot be read or parsed.
bool load_psf(const std::string& path, PsfFont& out);
