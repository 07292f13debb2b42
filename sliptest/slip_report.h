// The slip test's result: the text shown on the form and the report file
// written after a confirmed trip.
#pragma once
#include <string>

#include "platform/dos.h"
#include "sliptest/frqpara.h"

namespace slip {

// "df/dt=%6.3f,time=%6.3f" of df/dt and the operate time.
std::string result_text(float datfrq, float operate_time);

// The report, one item per line ("\n"; written in DOS text mode): "7",
// "1", the relay type, the date and time of the test, V, the direction,
// df/dt, I and the operate time; then `disturbed` as a line of its own when
// it is not empty (the output's time base was disturbed during the test).
std::string report_text(const frqpara& p, float operate_time, const std::string& relay_type,
                        const dosdate_t& date, const dostime_t& time, const std::string& disturbed);

} // namespace slip
