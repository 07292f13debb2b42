// Message-box texts of a refused test.
#include <cstdio>
#include "platform/gb2312.h"
#include "synthesis/calc.h"

namespace synthesis {

// Builds the message-box text for a refusal code. `value` and `compared` are the numbers that
// `refuse` recorded; only the two residual cases print `compared`. Any code not listed,
// `LINPUT_OK` included, gives an empty string.
std::string refusal_text(int result, double value, double compared)
{
    // `snprintf` cuts a formatted text that is longer than 160 bytes and still ends it with a
    // terminator.
    char buf[160];
    switch (result) {
    case LINPUT_RESIDUAL:
        std::snprintf(buf, sizeof buf, GB("零序电流 %.3fＡ 大于故障电流 %.3fＡ 的两倍！"), value, compared);
        break;
    case LINPUT_RESIDUAL_LOADED:
        std::snprintf(buf, sizeof buf, GB("零序电流 %.3fＡ 大于扣除负荷后的故障分量 %.3fＡ 的两倍！"), value,
                      compared);
        break;
    case LINPUT_LOAD:
        std::snprintf(buf, sizeof buf, GB("负荷电流 %.3fＡ 与故障电流不能组成故障！"), value);
        break;
    case LINPUT_UNDEFINED:
        // Texts without a number are passed through "%s" so that they are never read as a format
        // string.
        std::snprintf(buf, sizeof buf, "%s", GB("阻抗参数使故障量无定义，请修改！"));
        break;
    case LINPUT_VALUE:
        std::snprintf(buf, sizeof buf, GB("测试参数 %g 无效或超出计算范围！"), value);
        break;
    case LINPUT_BREAKER_TIME:
        std::snprintf(buf, sizeof buf, GB("断路器动作时间 %.3fms 超出范围(0~1000ms)！"), value);
        break;
    case LINPUT_CONVERSION_TIME:
        std::snprintf(buf, sizeof buf, GB("转换时间 %.3fms 超出范围(0~5000ms)！"), value);
        break;
    case LINPUT_DIRECTORY:
        std::snprintf(buf, sizeof buf, "%s", GB("当前目录不能写入，波形文件无法保存！"));
        break;
    default:
        buf[0] = '\0';
        break;
    }
    // `buf` is copied into the returned `std::string`.
    return buf;
}

// The given cause is appended after the fixed text.
std::string run_failure_text(const std::string& cause)
{
    return std::string(GB("波形文件写入失败：")) + cause;
}

} // namespace synthesis
