// Message-box texts of a refused test.
#include <cstdio>
#include "platform/gb2312.h"
#include "synthesis/calc.h"

namespace synthesis {

std::string refusal_text(int result, double value)
{
    char buf[160];
    switch (result) {
    case LINPUT_RESIDUAL:
        std::snprintf(buf, sizeof buf, GB("零序电流 %.3fＡ 大于故障电流的两倍！"), value);
        break;
    case LINPUT_LOAD:
        std::snprintf(buf, sizeof buf, GB("负荷电流 %.3fＡ 与故障电流不能组成故障！"), value);
        break;
    case LINPUT_UNDEFINED:
        std::snprintf(buf, sizeof buf, "%s", GB("阻抗参数使故障量无定义，请修改！"));
        break;
    default:
        buf[0] = '\0';
        break;
    }
    return buf;
}

} // namespace synthesis
