// The framework library's resources, found by its module name "QNWinIF".
#include <cstddef>

#include "platform/resource.h"

extern "C" const unsigned char qnwinif_rc[];
extern "C" const std::size_t qnwinif_rc_size;

QN_REGISTER_RESOURCE("QNWinIF", "RC", 1, qnwinif_rc, qnwinif_rc_size);
