// The wizard library's resources, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char kestrin_rc[];
extern "C" const size_t kestrin_rc_size;
extern "C" const unsigned char kestrin_settings_rc[];
extern "C" const size_t kestrin_settings_rc_size;
QN_REGISTER_RESOURCE("Kestrin", "RC", 1, kestrin_rc, kestrin_rc_size);
QN_REGISTER_RESOURCE("Kestrin", "RC", 2, kestrin_settings_rc, kestrin_settings_rc_size);
