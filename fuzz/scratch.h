// Parsers that read a fixed file name in the current directory ("kr_mode.in",
// "help.ini", ...) are fed through a real file: the harness process works in
// a folder of its own under the temporary directory, removed at exit.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Makes the process's scratch folder the current directory (the first call
// creates it; later calls do nothing).
void enter_scratch_dir();
// Writes the bytes as the whole content of `name` in the scratch folder.
void write_scratch_file(const char* name, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
