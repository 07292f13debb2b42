// Loading a record into the replay screen's stores.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "comtrade/record.h"
#include "platform/whole_file.h"
#include "replay/import/import.h"
#include "replay/record_file.h"
#include "replay/uxglqapp.h"
#include "toolkit/getline.h"
#include "toolkit/libs.h"
#include "toolkit/query.h"
#include "toolkit/uxhz.h"

namespace {

// The box shown while the record is decoded and resampled.
void wait_box() {
    mouse_hidden hide;
    setfillstyle(SOLID_FILL, DARKGRAY);
    bar(95, 95, 405, 135);
    setfillstyle(SOLID_FILL, CYAN);
    bar(90, 90, 400, 130);
    drawbox(88, 88, 402, 132, 2, 0);
    drawbox(90, 90, 400, 130, 2, 1);
    puthz16(_hzk16, 100, 100, 1, WHITE, GB("进行预处理数据，请稍候..."));
}

// A file the loader can use: a record file's bytes, or a COMTRADE record
// (".cfg" or ".cff", any case) made ready for the stores.
struct usable_file {
    bool comtrade = false;
    std::vector<std::uint8_t> bytes;
    recordimport::imported record;
};

// Reads path. A COMTRADE record that opens but cannot be used is told with
// its reason (the file and the line or byte) in the error box and on the
// error stream; a file that does not open is left to the caller's question.
bool read_usable(const char* path, usable_file& out) {
    out.comtrade = comtrade::is_record_name(path);
    if (!out.comtrade) return read_record_file(path, out.bytes);
    if (std::FILE* f = platform::open_regular(path, "rb")) {
        std::fclose(f);
    } else {
        return false;
    }
    std::string error;
    if (recordimport::import_with_side_file(path, out.record, error)) return true;
    std::fprintf(stderr, "replay: %s\n", error.c_str());
    error_box(error.c_str());
    return false;
}

// Whether the current file can still be loaded (a COMTRADE record: whether
// its configuration opens).
bool current_usable(const char* path) {
    if (!comtrade::is_record_name(path)) {
        std::vector<std::uint8_t> bytes;
        return read_record_file(path, bytes);
    }
    std::FILE* f = platform::open_regular(path, "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

} // namespace

short glqapp::InitFile(char* path) {
    usable_file file;
    char loaded[80];
    std::snprintf(loaded, sizeof loaded, "%s", path);
    bool usable = read_usable(loaded, file);
    while (!usable) {
        // The name asked for cannot be used; while the current file can,
        // the caller keeps the record it has.
        if (current_usable(filename)) return 0;
        char answer[30];
        if (!getline(100, 100, GB("请输入文件名："), answer, 1)) {
            CleanUp();
            platform::fatal_exit(255);
        }
        std::snprintf(filename, sizeof filename, "%s", answer);
        std::snprintf(loaded, sizeof loaded, "%s", answer);
        usable = read_usable(loaded, file);
    }
    wait_box();
    record_info info;
    if (file.comtrade) {
        store_imported(file.record, stores);
        info = file.record.info;
    } else {
        load_record(file.bytes.data(), stores, info);
    }
    take_record(info);
    std::snprintf(filename, sizeof filename, "%s", loaded);
    return 1;
}
