// The drawing-tool dialogs' resource script, registered as the chart screen
// library's fourth script.
#include <cstddef>

#include "platform/resource.h"

extern "C" const unsigned char qcchart_drawtool_rc[];
extern "C" const size_t qcchart_drawtool_rc_size;
QN_REGISTER_RESOURCE("QCChart", "RC", 4, qcchart_drawtool_rc, qcchart_drawtool_rc_size);
