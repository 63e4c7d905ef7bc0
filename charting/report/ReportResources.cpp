// The report library's dialog and texts, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char q2systemrpt_rc[];
extern "C" const size_t q2systemrpt_rc_size;
QN_REGISTER_RESOURCE("Q2SystemRpt", "RC", 1, q2systemrpt_rc, q2systemrpt_rc_size);

// The tool bar's faces (six 16 x 16 images, light grey see-through).
extern "C" const unsigned char q2systemrpt_toolbar1018[];
extern "C" const size_t q2systemrpt_toolbar1018_size;
QN_REGISTER_RESOURCE("Q2SystemRpt", "BITMAP", 1018, q2systemrpt_toolbar1018, q2systemrpt_toolbar1018_size);
