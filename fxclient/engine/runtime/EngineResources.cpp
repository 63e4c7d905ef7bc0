// The engine's own resources, registered under its module name "zb_eng".
#include "EngineResources.h"

#include "platform/resource.h"

extern "C" const unsigned char zb_eng_cursor_207[];
extern "C" const size_t zb_eng_cursor_207_size;
// The grid's column-resize cursor: 32 x 32 monochrome, hot spot (16, 14).
QN_REGISTER_RESOURCE("zb_eng", "CURSOR", 207, zb_eng_cursor_207, zb_eng_cursor_207_size);

namespace ux {

HCURSOR EngineCursor(int id) { return LoadCursor(kEngineModule, MAKEINTRESOURCE(id)); }

}  // namespace ux
