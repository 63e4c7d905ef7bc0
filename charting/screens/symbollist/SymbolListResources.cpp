// The symbol list screen's resources, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char qmsymbollist_rc[];
extern "C" const size_t qmsymbollist_rc_size;
QN_REGISTER_RESOURCE("QMSymbolList", "RC", 1, qmsymbollist_rc, qmsymbollist_rc_size);
