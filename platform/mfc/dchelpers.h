#pragma once
// Helpers shared by the drawing layer's sources: colours and rectangles
// between GDI and Qt, the font of a DC without one, and what a region holds.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>

#include "platform/mfc/dc.h"

struct CRgn::Impl {
  QRegion region;
};

namespace platform::mfc::drawing {

inline QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF C(QRgb c) { return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c))); }
inline QRect QR(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// One font object for every DC: texts measured in it are known by it.
inline const QFont& DefaultFont() {
  static QFont* font = [] {
    auto* f = new QFont;
    f->setPixelSize(12);
    return f;
  }();
  return *font;
}

}  // namespace platform::mfc::drawing
