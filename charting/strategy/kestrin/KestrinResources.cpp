// The wizard library's resources, registered under its module name.
#include "platform/resource.h"

extern "C" const unsigned char kestrin_rc[];
extern "C" const size_t kestrin_rc_size;
extern "C" const unsigned char kestrin_settings_rc[];
extern "C" const size_t kestrin_settings_rc_size;
QN_REGISTER_RESOURCE("Kestrin", "RC", 1, kestrin_rc, kestrin_rc_size);
QN_REGISTER_RESOURCE("Kestrin", "RC", 2, kestrin_settings_rc, kestrin_settings_rc_size);
extern "C" const unsigned char kestrin_tree_bmp[];
extern "C" const size_t kestrin_tree_bmp_size;
extern "C" const unsigned char kestrin_icon_png[];
extern "C" const size_t kestrin_icon_png_size;
// The tree images (three 16-pixel images on the mask colour 0xACACAC) and the screen's icon.
QN_REGISTER_RESOURCE("Kestrin", "BITMAP", 134, kestrin_tree_bmp, kestrin_tree_bmp_size);
QN_REGISTER_RESOURCE("Kestrin", "ICON", 5, kestrin_icon_png, kestrin_icon_png_size);
