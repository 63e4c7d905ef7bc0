// The optimisation screen's dialogs, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char qsysoptimization_rc[];
extern "C" const size_t qsysoptimization_rc_size;
QN_REGISTER_RESOURCE("QSysOptimization", "RC", 1, qsysoptimization_rc, qsysoptimization_rc_size);
