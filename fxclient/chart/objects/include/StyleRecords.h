#pragma once
// The style records that property objects hold and draw functions read.
// Colours are DWORDs in the GDI layout 0x00BBGGRR.
#include "platform/wintypes.h"

// A pen: GDI pen style, width in pixels, colour.
struct _ST_PENSTYLE {
  int style = 0;
  int weight = 1;
  DWORD clr = 0;
};
