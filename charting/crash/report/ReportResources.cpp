// The crash report program's resources.
#include "platform/resource.h"

extern "C" const unsigned char qncrashreport_rc[];
extern "C" const size_t qncrashreport_rc_size;
QN_REGISTER_RESOURCE("QNCrashReport", "RC", 1, qncrashreport_rc, qncrashreport_rc_size);
