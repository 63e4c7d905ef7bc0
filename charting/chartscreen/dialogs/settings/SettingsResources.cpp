// The settings dialogs' resource script, registered as the chart screen
// library's third script.
#include <cstddef>

#include "platform/resource.h"

extern "C" const unsigned char qcchart_settings_rc[];
extern "C" const size_t qcchart_settings_rc_size;
QN_REGISTER_RESOURCE("QCChart", "RC", 3, qcchart_settings_rc, qcchart_settings_rc_size);
