// The chart settings dialogs' resource script, registered as the chart
// screen library's fifth script.
#include <cstddef>

#include "platform/resource.h"

extern "C" const unsigned char qcchart_chartsettings_rc[];
extern "C" const size_t qcchart_chartsettings_rc_size;
QN_REGISTER_RESOURCE("QCChart", "RC", 5, qcchart_chartsettings_rc, qcchart_chartsettings_rc_size);
