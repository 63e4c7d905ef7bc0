#pragma once
// Blending one device context's pixels onto another with a constant
// opacity (the image library's AlphaBlend). Only the source-over operation
// with a constant source alpha is done: the source's own alpha channel is
// ignored (AlphaFormat 0), as the chart drawing code asks.
#include "platform/mfc/dc.h"

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;  // 0 transparent ... 255 opaque
  BYTE AlphaFormat;
};
constexpr BYTE AC_SRC_OVER = 0;

// Draws the source rectangle (logical coordinates of `src`) stretched onto
// the destination rectangle of `dest`, weighted by the constant alpha.
// FALSE when either DC has nothing to draw on or the sizes are negative.
BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
