// Loading a record into the replay screen's stores.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/dos.h"
#include "platform/gb2312.h"
#include "platform/graphics/graphics.h"
#include "replay/record_file.h"
#include "replay/uxglqapp.h"
#include "toolkit/getline.h"
#include "toolkit/libs.h"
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

} // namespace

short glqapp::InitFile(char* path) {
    std::vector<std::uint8_t> bytes;
    char loaded[80];
    std::snprintf(loaded, sizeof loaded, "%s", path);
    bool usable = read_record_file(loaded, bytes);
    while (!usable) {
        // The name asked for cannot be used; while the current file can,
        // the caller keeps the record it has.
        std::vector<std::uint8_t> current;
        if (read_record_file(filename, current)) return 0;
        char answer[30];
        if (!getline(100, 100, GB("请输入文件名："), answer, 1)) {
            CleanUp();
            platform::fatal_exit(255);
        }
        std::snprintf(filename, sizeof filename, "%s", answer);
        std::snprintf(loaded, sizeof loaded, "%s", answer);
        usable = read_record_file(loaded, bytes);
    }
    wait_box();
    record_info info;
    load_record(bytes.data(), stores, info);
    take_record(info);
    std::snprintf(filename, sizeof filename, "%s", loaded);
    return 1;
}
