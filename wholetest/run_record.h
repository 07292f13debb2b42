// The record buffer of a whole-group run (25000 bytes), installed for the
// link while the object lives: the output routine records into it and lsent
// reads it. No memory for it ends the program as the forms always did
// ("allocation error-aborting", status 1).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "link/run_state.h"
#include "platform/dos.h"

class run_record {
public:
    run_record() {
        bytes_ = static_cast<std::uint8_t*>(std::malloc(seq::kRecordBytes));
        if (!bytes_) {
            std::printf("allocation error-aborting");
            std::fflush(stdout);
            platform::fatal_exit(1);
        }
    }
    ~run_record() {
        seq::tdta = nullptr;
        seq::pdta = nullptr;
        std::free(bytes_);
    }
    run_record(const run_record&) = delete;
    run_record& operator=(const run_record&) = delete;

    // Before a run: the link records from the start of the buffer.
    void install() const {
        seq::tdta = bytes_;
        seq::pdta = bytes_;
    }

private:
    std::uint8_t* bytes_;
};
