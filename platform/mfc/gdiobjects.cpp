// The drawing objects: pens, brushes, fonts, bitmaps, palettes and
// regions, and the system colours.
#include "platform/mfc/dc.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "dchelpers.h"
#include "qtpeer.h"

// Implements the drawing objects on top of Qt and the platform layer's bitmap handles. Pens,
// brushes, fonts, palettes and regions keep their state in the C++ object and store their own
// address in m_hObject, so a non-null handle simply means "created". Bitmaps differ: m_hObject
// holds a handle made by the platform layer, which the object takes through Attach and must
// release through DeleteObject or give up through Detach. Font creation funnels into
// CreateFontIndirect, where the QFont is built.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

using namespace platform::mfc::drawing;

COLORREF GetSysColor(int index) {
  static const COLORREF table[] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225)};
  // The table has 25 entries, so index 24 is the last valid one; a negative index or 25 and above
  // yields 0, which is black.
  return index >= 0 && index < static_cast<int>(_countof(table)) ? table[index] : 0;
}

// ---- objects

CGdiObject::~CGdiObject() = default;
// Only forgets the handle, since for self-handled objects there is nothing else to free. The
// result tells whether the object had been created, so a second call returns FALSE.
BOOL CGdiObject::DeleteObject() {
  bool had = m_hObject != nullptr;
  m_hObject = nullptr;
  return had;
}
// A plain cast with no lookup: it relies on the handle being the address of the object itself, as
// the create methods here that store this arrange.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return static_cast<CGdiObject*>(handle); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  m_style = style;
  m_width = width;
  m_color = color;
  m_hObject = this;
  return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  m_color = color;
  // Hatch styles start at 0, so -1 marks a solid brush. It must be reset here because the same
  // object may have held a hatch before.
  m_hatch = -1;
  m_hObject = this;
  return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) {
  m_color = color;
  m_hatch = hatch;
  m_hObject = this;
  return TRUE;
}

CFont::CFont() = default;
// Defined here, where QFont is a complete type, because the unique_ptr needs that to destroy
// font_.
CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return FALSE;
  // Keeps the request exactly as given, so GetLogFont returns the caller's values and not the
  // adjusted ones below, for example a height of 0.
  m_log = *lf;
  // No face name asks for the default face: a QFont of an empty family
  // would be any face at all (on this desktop a mathematical serif).
  font_ = std::make_unique<QFont>();
  if (lf->lfFaceName[0]) font_->setFamily(platform::FromSjis(lf->lfFaceName));
  // The sign of the height is dropped and 0 picks 12 pixels: -13 gives 13, 20 gives 20. The floor
  // of 1 keeps the size valid for setPixelSize, which needs a positive value.
  font_->setPixelSize(std::max<LONG>(1, lf->lfHeight < 0 ? -lf->lfHeight : lf->lfHeight ? lf->lfHeight : 12));
  // Weights collapse to two steps: 600 becomes normal, 700 and above bold.
  font_->setWeight(lf->lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
  font_->setItalic(lf->lfItalic);
  font_->setUnderline(lf->lfUnderline);
  font_->setStrikeOut(lf->lfStrikeOut);
  // NONANTIALIASED_QUALITY asks for glyphs without smoothed edges.
  if (lf->lfQuality == 3) font_->setStyleStrategy(QFont::NoAntialias);
  m_hObject = this;
  return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
  LOGFONT lf{height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
             outPrecision, clipPrecision, quality, pitchAndFamily, {}};
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName ? faceName : "");
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSize10, const char* faceName, CDC* dc) {
  LOGFONT lf{};
  // Points map through the DC's resolution (a printer's 600 pixels per inch).
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // Sizes come in tenths of a point and a point is 1/72 inch, hence 720; adding 360 rounds to
  // nearest. Ten points (100) at 96 dpi: 9960 / 720 gives -13, and at 600 dpi 60360 / 720 gives
  // -83.
  lf.lfHeight = -(pointSize10 * dpi + 360) / 720;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", faceName ? faceName : "");
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const {
  if (!font || !m_hObject) return 0;
  *font = m_log;
  return sizeof(LOGFONT);
}

// Callers can draw with a font that was never created, as the default font stands in.
const QFont& CFont::Font() const { return font_ ? *font_ : DefaultFont(); }

BOOL CBitmap::LoadBitmap(UINT id) {
  platform::ResourceBytes b = platform::FindResource(AfxGetResourceHandle() ? AfxGetResourceHandle() : "", "BITMAP",
                                                     static_cast<int>(id));
  if (b.empty()) return FALSE;
  HBITMAP h = platform::LoadDIB(b.data, b.size);
  return h ? Attach(h) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  // Sizes below 1 are raised to 1, so a request for 0 by 0 still gives a one-pixel bitmap.
  HBITMAP h = platform::CreateSurfaceBitmap(std::max(1, width), std::max(1, height));
  return h ? Attach(h) : FALSE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  if (!CreateCompatibleBitmap(nullptr, width, height)) return FALSE;
  if (bits && bitsPerPixel == 32) {
    QImage surface = platform::BitmapSurface(*this);
    // One block copy works because 32-bit rows carry no padding. The top byte of each pixel is
    // copied as it stands, whereas SetBitmapBits forces it to 0xFF.
    std::memcpy(surface.bits(), bits, static_cast<size_t>(width) * height * 4);
  }
  return TRUE;
}

DWORD CBitmap::GetBitmapBits(DWORD bytes, void* bits) const {
  QImage surface = platform::BitmapSurface(static_cast<HBITMAP>(m_hObject));
  if (surface.isNull() || !bits) return 0;
  const DWORD whole = static_cast<DWORD>(surface.width()) * static_cast<DWORD>(surface.height()) * 4;
  // Only whole pixels that fit both the buffer and the bitmap are copied: a 10-byte buffer
  // receives at most 2 pixels, and the return value is then 8.
  const DWORD count = std::min(bytes, whole) / 4;
  auto* out = static_cast<uint32_t*>(bits);
  const int width = surface.width();
  for (DWORD i = 0; i < count; ++i) {
    const auto* row = reinterpret_cast<const uint32_t*>(surface.constScanLine(static_cast<int>(i) / width));
    // The buffer is tightly packed, so pixel i sits at row i / width, column i % width. The alpha
    // byte is cleared on the way out.
    out[i] = row[static_cast<int>(i) % width] & 0x00FFFFFFu;
  }
  return count * 4;
}

DWORD CBitmap::SetBitmapBits(DWORD bytes, const void* bits) {
  QImage surface = platform::BitmapSurface(static_cast<HBITMAP>(m_hObject));
  if (surface.isNull() || !bits) return 0;
  const DWORD whole = static_cast<DWORD>(surface.width()) * static_cast<DWORD>(surface.height()) * 4;
  const DWORD count = std::min(bytes, whole) / 4;
  const auto* in = static_cast<const uint32_t*>(bits);
  const int width = surface.width();
  for (DWORD i = 0; i < count; ++i) {
    auto* row = reinterpret_cast<uint32_t*>(surface.scanLine(static_cast<int>(i) / width));
    // Alpha is forced to opaque, so 0x00123456 is stored as 0xFF123456; GetBitmapBits strips it
    // again.
    row[static_cast<int>(i) % width] = 0xFF000000u | (in[i] & 0x00FFFFFFu);
  }
  return count * 4;
}

BOOL CBitmap::Attach(HBITMAP bitmap) {
  // A handle already held is never overwritten; call DeleteObject or Detach before reusing the
  // object.
  if (m_hObject || !bitmap) return FALSE;
  m_hObject = bitmap;
  return TRUE;
}

// Passes ownership to the caller, who must then free the handle; returns null if none was held.
HBITMAP CBitmap::Detach() {
  auto h = static_cast<HBITMAP>(m_hObject);
  m_hObject = nullptr;
  return h;
}

// Unlike the base version, this frees the underlying bitmap through the global function before
// forgetting the handle.
BOOL CBitmap::DeleteObject() {
  if (!m_hObject) return FALSE;
  ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return TRUE;
}

int CBitmap::GetBitmap(BITMAP* info) const { return ::GetObject(m_hObject, sizeof(BITMAP), info); }

CSize CBitmap::GetBitmapDimension() const {
  BITMAP b{};
  return GetBitmap(&b) ? CSize(b.bmWidth, b.bmHeight) : CSize();
}

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return FALSE;
  // The entries are copied, so the caller may free its LOGPALETTE afterwards.
  m_entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  m_hObject = this;
  return TRUE;
}

BOOL CPalette::CreateHalftonePalette(CDC*) {
  m_entries.clear();
  // A 6 by 6 by 6 colour cube in steps of 51 (0 to 255), with blue varying fastest, so a colour
  // sits at r * 36 + g * 6 + b. That fills 216 entries.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        m_entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
  for (int i = 0; m_entries.size() < 256; ++i) {
    // The remaining 40 entries are a grey ramp: i runs from 0 to 39, giving 0, 6, 13 and so on up
    // to 255.
    auto grey = static_cast<BYTE>(i * 255 / 39);
    m_entries.push_back(PALETTEENTRY{grey, grey, grey, 0});
  }
  m_hObject = this;
  return TRUE;
}

BOOL CPalette::DeleteObject() {
  m_entries.clear();
  return CGdiObject::DeleteObject();
}

// m_impl exists from construction on, so the other methods use it unchecked, and a region not yet
// created behaves as empty.
CRgn::CRgn() : m_impl(std::make_unique<Impl>()) {}
CRgn::~CRgn() = default;
BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
  m_impl->region = QRegion(QR(l, t, r, b));
  m_hObject = this;
  return TRUE;
}
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
  m_impl->region = QRegion(QR(l, t, r, b), QRegion::Ellipse);
  m_hObject = this;
  return TRUE;
}
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  QPainterPath path;
  // The corner width and height are full ellipse diameters while Qt takes radii, hence the
  // halving.
  path.addRoundedRect(QR(l, t, r, b), w / 2.0, h / 2.0);
  m_impl->region = QRegion(path.toFillPolygon().toPolygon());
  m_hObject = this;
  return TRUE;
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  QPolygon poly;
  for (int i = 0; i < count && points; ++i) poly << QPoint(points[i].x, points[i].y);
  // Fewer than three points enclose no area, so the result is an empty region, yet the call still
  // succeeds.
  m_impl->region = count >= 3 ? QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill) : QRegion();
  m_hObject = this;
  return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  // The first source must not be null; a null second one counts as empty, so AND gives nothing and
  // OR gives a copy of the first. Either source may be this object, because each result is
  // computed in full before it is assigned.
  const QRegion& x = a->m_impl->region;
  QRegion y = b ? b->m_impl->region : QRegion();
  switch (mode) {
    case RGN_AND: m_impl->region = x & y; break;
    case RGN_OR: m_impl->region = x | y; break;
    case RGN_XOR: m_impl->region = x ^ y; break;
    case RGN_DIFF: m_impl->region = x - y; break;
    default: m_impl->region = x;
  }
  m_hObject = this;
  return m_impl->region.isEmpty() ? NULLREGION : m_impl->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
BOOL CRgn::PtInRegion(POINT p) const { return m_impl->region.contains(QPoint(p.x, p.y)); }
int CRgn::GetRgnBox(RECT* rect) const {
  QRect b = m_impl->region.boundingRect();
  // Right and bottom are exclusive, so they come from the width and height: QRect::right() would
  // be one less. Left 10 and width 10 give right 20, not 19.
  if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return m_impl->region.isEmpty() ? NULLREGION : SIMPLEREGION;
}
