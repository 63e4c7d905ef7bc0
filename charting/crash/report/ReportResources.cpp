// The crash report program's resources.
#include "platform/resource.h"

extern "C" const unsigned char qncrashreport_rc[], checkboxes_bmp[];
extern "C" const size_t qncrashreport_rc_size, checkboxes_bmp_size;
QN_REGISTER_RESOURCE("QNCrashReport", "RC", 1, qncrashreport_rc, qncrashreport_rc_size);
// The list header's images: blank, unchecked box, checked box.
QN_REGISTER_RESOURCE("QNCrashReport", "BITMAP", 129, checkboxes_bmp, checkboxes_bmp_size);
