// The DDE link screen's resources, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char qndde_rc[];
extern "C" const size_t qndde_rc_size;
QN_REGISTER_RESOURCE("QNDDE", "RC", 1, qndde_rc, qndde_rc_size);
