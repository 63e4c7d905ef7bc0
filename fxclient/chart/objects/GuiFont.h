#pragma once
// The LOGFONT of the desktop's default GUI font (private to the library):
// the default face at 12 pixels, normal weight, default character set.
#include "platform/mfc/dc.h"

namespace kvc {

inline LOGFONT DefaultGuiLogFont() {
  LOGFONT lf{};
  lf.lfHeight = 12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  return lf;
}

}  // namespace kvc
