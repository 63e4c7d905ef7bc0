// The library's resources, found by its module name "QNPrinter".
#include <cstddef>

#include "platform/resource.h"

extern "C" const unsigned char qnprinter_rc[];
extern "C" const std::size_t qnprinter_rc_size;

QN_REGISTER_RESOURCE("QNPrinter", "RC", 1, qnprinter_rc, qnprinter_rc_size);
