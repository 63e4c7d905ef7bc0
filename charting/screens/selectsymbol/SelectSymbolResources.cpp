// The picker's resources, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char qmselectsymbol_rc[];
extern "C" const size_t qmselectsymbol_rc_size;
QN_REGISTER_RESOURCE("QMSelectSymbol", "RC", 1, qmselectsymbol_rc, qmselectsymbol_rc_size);
