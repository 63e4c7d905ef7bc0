// The chart screen's own resources (RC 1 of module "QCChart"): the screen
// dialog, its small dialogs, its texts, and the document template's menu
// and tool bar.
#include "platform/resource.h"

extern "C" const unsigned char qcchart_qcchart_rc[];
extern "C" const size_t qcchart_qcchart_rc_size;
QN_REGISTER_RESOURCE("QCChart", "RC", 1, qcchart_qcchart_rc, qcchart_qcchart_rc_size);
