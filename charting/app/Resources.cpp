// The program's own resources: menu 100, the string table, the document
// template strings, the frame's toolbars and the bitmaps of the status bar and
// the shortcut bar, the new-window dialog's view buttons, and icon 100, the
// program's icon, which the main frame (loaded from id 100) shows.
#include "platform/resource.h"

extern "C" const unsigned char oskavinpro_rc[];
extern "C" const size_t oskavinpro_rc_size;
extern "C" const unsigned char ticker_rc[], bitmap_206[];
extern "C" const size_t ticker_rc_size, bitmap_206_size;
extern "C" const unsigned char bitmap_204[], bitmap_205[], bitmap_207[], bitmap_208[];
extern "C" const size_t bitmap_204_size, bitmap_205_size, bitmap_207_size, bitmap_208_size;
extern "C" const unsigned char bitmap_201[], bitmap_202[], bitmap_203[], bitmap_144[];
extern "C" const size_t bitmap_201_size, bitmap_202_size, bitmap_203_size, bitmap_144_size;
extern "C" const unsigned char bitmap_257[], bitmap_260[], bitmap_262[], bitmap_268[];
extern "C" const size_t bitmap_257_size, bitmap_260_size, bitmap_262_size, bitmap_268_size;

extern "C" const unsigned char icon_100[];
extern "C" const size_t icon_100_size;

QN_REGISTER_RESOURCE("OskavinPRO", "RC", 1, oskavinpro_rc, oskavinpro_rc_size);
QN_REGISTER_RESOURCE("OskavinPRO", "ICON", 100, icon_100, icon_100_size);
QN_REGISTER_RESOURCE("OskavinPRO", "RC", 46, ticker_rc, ticker_rc_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 206, bitmap_206, bitmap_206_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 144, bitmap_144, bitmap_144_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 201, bitmap_201, bitmap_201_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 202, bitmap_202, bitmap_202_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 203, bitmap_203, bitmap_203_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 204, bitmap_204, bitmap_204_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 205, bitmap_205, bitmap_205_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 207, bitmap_207, bitmap_207_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 208, bitmap_208, bitmap_208_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 257, bitmap_257, bitmap_257_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 260, bitmap_260, bitmap_260_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 262, bitmap_262, bitmap_262_size);
QN_REGISTER_RESOURCE("OskavinPRO", "BITMAP", 268, bitmap_268, bitmap_268_size);
