// The template dialogs' resources (RC 6 of module "QCChart").
#include "platform/resource.h"

extern "C" const unsigned char qcchart_templates_rc[];
extern "C" const size_t qcchart_templates_rc_size;
QN_REGISTER_RESOURCE("QCChart", "RC", 6, qcchart_templates_rc, qcchart_templates_rc_size);
