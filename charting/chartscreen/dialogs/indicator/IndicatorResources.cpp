// The indicator dialogs' resources, registered under the chart module's name.
#include "platform/resource.h"

extern "C" const unsigned char qcchart_indicator_rc[];
extern "C" const size_t qcchart_indicator_rc_size;
QN_REGISTER_RESOURCE("QCChart", "RC", 2, qcchart_indicator_rc, qcchart_indicator_rc_size);
