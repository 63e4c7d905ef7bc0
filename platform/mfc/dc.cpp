#include "platform/mfc/dc.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CClientDC)

namespace {

QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF C(QRgb c) { return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c))); }
QRect QR(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

const QFont& DefaultFont() {
  static QFont* font = [] {
    auto* f = new QFont;
    f->setPixelSize(12);
    return f;
  }();
  return *font;
}

// Display text: '&' marks the next character as a mnemonic and is not drawn.
QString DisplayText(const char* text, int count, bool prefix) {
  if (!text) return {};
  std::string bytes(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
  QString s = platform::FromSjis(bytes);
  if (!prefix) return s;
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    else if (s[i] == u'&') continue;
    out += s[i];
  }
  return out;
}

// The width and height of a text in a font, kept by font and text: the
// same font and text always measure the same, and charts measure their
// labels again at every paint.
struct Measured {
  int advance, height;
};
Measured Measure(const CFont* font, const QString& text) {
  thread_local std::unordered_map<std::string, Measured> known;
  const QFont& qfont = font ? font->Font() : DefaultFont();
  std::string key;
  if (&qfont == &DefaultFont()) {
    key = 'D';
  } else {
    key = 'F';
    key.append(reinterpret_cast<const char*>(&font->m_log), sizeof(LOGFONT));
  }
  key.append(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * sizeof(char16_t));
  if (auto found = known.find(key); found != known.end()) return found->second;
  const QFontMetrics fm(qfont);
  const Measured measured{fm.horizontalAdvance(text), fm.height()};
  if (known.size() >= 4096) known.clear();
  known.emplace(std::move(key), measured);
  return measured;
}

}  // namespace

COLORREF GetSysColor(int index) {
  static const COLORREF table[] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225)};
  return index >= 0 && index < static_cast<int>(_countof(table)) ? table[index] : 0;
}

// ---- objects

CGdiObject::~CGdiObject() = default;
BOOL CGdiObject::DeleteObject() {
  bool had = m_hObject != nullptr;
  m_hObject = nullptr;
  return had;
}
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
CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return FALSE;
  m_log = *lf;
  // No face name asks for the default face: a QFont of an empty family
  // would be any face at all (on this desktop a mathematical serif).
  font_ = std::make_unique<QFont>();
  if (lf->lfFaceName[0]) font_->setFamily(platform::FromSjis(lf->lfFaceName));
  font_->setPixelSize(std::max<LONG>(1, lf->lfHeight < 0 ? -lf->lfHeight : lf->lfHeight ? lf->lfHeight : 12));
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

const QFont& CFont::Font() const { return font_ ? *font_ : DefaultFont(); }

BOOL CBitmap::LoadBitmap(UINT id) {
  platform::ResourceBytes b = platform::FindResource(AfxGetResourceHandle() ? AfxGetResourceHandle() : "", "BITMAP",
                                                     static_cast<int>(id));
  if (b.empty()) return FALSE;
  HBITMAP h = platform::LoadDIB(b.data, b.size);
  return h ? Attach(h) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  HBITMAP h = platform::CreateSurfaceBitmap(std::max(1, width), std::max(1, height));
  return h ? Attach(h) : FALSE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  if (!CreateCompatibleBitmap(nullptr, width, height)) return FALSE;
  if (bits && bitsPerPixel == 32) {
    QImage surface = platform::BitmapSurface(*this);
    std::memcpy(surface.bits(), bits, static_cast<size_t>(width) * height * 4);
  }
  return TRUE;
}

BOOL CBitmap::Attach(HBITMAP bitmap) {
  if (m_hObject || !bitmap) return FALSE;
  m_hObject = bitmap;
  return TRUE;
}

HBITMAP CBitmap::Detach() {
  auto h = static_cast<HBITMAP>(m_hObject);
  m_hObject = nullptr;
  return h;
}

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
  m_entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  m_hObject = this;
  return TRUE;
}

BOOL CPalette::CreateHalftonePalette(CDC*) {
  m_entries.clear();
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        m_entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
  for (int i = 0; m_entries.size() < 256; ++i) {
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

struct CRgn::Impl {
  QRegion region;
};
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
  path.addRoundedRect(QR(l, t, r, b), w / 2.0, h / 2.0);
  m_impl->region = QRegion(path.toFillPolygon().toPolygon());
  m_hObject = this;
  return TRUE;
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  QPolygon poly;
  for (int i = 0; i < count && points; ++i) poly << QPoint(points[i].x, points[i].y);
  m_impl->region = count >= 3 ? QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill) : QRegion();
  m_hObject = this;
  return TRUE;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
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
  if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return m_impl->region.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// ---- the DC

struct CDC::Saved {
  CPen* pen;
  CBrush* brush;
  CFont* font;
  COLORREF text, bk;
  int bkMode, rop2;
  CPoint origin;
};

CDC::CDC() {
  m_hDC = m_hAttribDC = this;
  // A new DC holds the black pen, the white brush and the system font, so
  // that what a painter selects out can always be selected back.
  SelectStockObject(BLACK_PEN);
  SelectStockObject(WHITE_BRUSH);
  SelectStockObject(SYSTEM_FONT);
}
CDC::~CDC() { End(); }

void CDC::AttachImage(QImage* image) {
  End();
  image_ = image;
}

void CDC::Begin() {
  if (painter_ || !image_ || image_->isNull()) return;
  painter_ = std::make_unique<QPainter>(image_);
  painter_->translate(origin_.x, origin_.y);
  directKnown_ = false;
}

void CDC::End() { painter_.reset(); }

QPainter* CDC::Active() {
  Begin();
  return painter_.get();
}

QPainter* CDC::Painter() {
  Begin();
  directKnown_ = false;
  return painter_.get();
}

bool CDC::Direct(DirectTarget& target) {
  if (!directPixels_ || !painter_ || !image_) return false;
  if (!directKnown_) {
    // Read once after each change of the painter's transform or clip (or
    // after code outside has had the painter): the clip is kept in device
    // pixels, read in the painter's present coordinates and shifted back by
    // its present transform.
    directKnown_ = true;
    directUsable_ = false;
    const QImage::Format format = image_->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return false;
    QPainter& p = *painter_;
    if (image_->devicePixelRatio() != 1.0 || p.opacity() != 1.0 || p.testRenderHint(QPainter::Antialiasing)) return false;
    const QTransform& t = p.worldTransform();
    if (t.type() > QTransform::TxTranslate) return false;
    const double dx = t.dx(), dy = t.dy();
    if (dx != std::floor(dx) || dy != std::floor(dy)) return false;
    direct_.dx = static_cast<int>(dx);
    direct_.dy = static_cast<int>(dy);
    QRect bounds = image_->rect();
    if (p.hasClipping()) {
      const QRegion region = p.clipRegion();
      if (region.rectCount() > 1) return false;
      bounds &= region.boundingRect().translated(direct_.dx, direct_.dy);
    }
    direct_.left = bounds.left();
    direct_.top = bounds.top();
    direct_.right = bounds.left() + bounds.width();
    direct_.bottom = bounds.top() + bounds.height();
    // The painter holds the image unshared while it paints: its pixels stay where they are.
    direct_.bits = image_->bits();
    direct_.stride = image_->bytesPerLine();
    directUsable_ = true;
  }
  if (!directUsable_) return false;
  target = direct_;
  return true;
}

namespace {

// Sets `count` pixels from `to` on. Long rows are written with the
// processor's string store, which writes whole cache lines without reading
// them first (the back buffer is far larger than the caches, so what is
// read would be thrown away); short ones pixel by pixel.
void FillPixels(QRgb* to, int count, QRgb pixel) {
#if defined(__x86_64__) || defined(__i386__)
  if (count > 32) {
    void* at = to;
    size_t n = static_cast<size_t>(count);
    asm volatile("rep stosl" : "+D"(at), "+c"(n) : "a"(pixel) : "memory");
    return;
  }
#endif
  std::fill_n(to, count, pixel);
}

}  // namespace

bool CDC::FillDirect(int x, int y, int w, int h, COLORREF color) {
  DirectTarget d;
  if (!Direct(d)) return false;
  // The painter's own normalisation: a negative width or height fills the
  // pixels before x or y.
  int x1 = x + d.dx, x2 = x1 + w, y1 = y + d.dy, y2 = y1 + h;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max(x1, d.left);
  x2 = std::min(x2, d.right);
  y1 = std::max(y1, d.top);
  y2 = std::min(y2, d.bottom);
  // What the composition mode would be after the painter's fill.
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (x1 >= x2 || y1 >= y2) return true;
  const QRgb pixel = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
  unsigned char* row = d.bits + d.stride * y1;
  if (x2 - x1 == 1) {
    // A column touches a new cache line on every row: the lines a few rows
    // down are asked for ahead, so that the misses overlap. A short column
    // is mostly one of a run of bars drawn side by side: the lines right of
    // it are asked for too, for the bars that follow.
    constexpr int kAhead = 8, kShortColumn = 32;
    int y = y1;
    for (; y + kAhead < y2; ++y, row += d.stride) {
      __builtin_prefetch(row + d.stride * kAhead + static_cast<long long>(x1) * 4, 1);
      reinterpret_cast<QRgb*>(row)[x1] = pixel;
    }
    for (; y < y2; ++y, row += d.stride) reinterpret_cast<QRgb*>(row)[x1] = pixel;
    if (y2 - y1 <= kShortColumn && x1 + 16 < d.right) {
      row = d.bits + d.stride * y1 + static_cast<long long>(x1 + 16) * 4;
      for (y = y1; y < y2; ++y, row += d.stride) __builtin_prefetch(row, 1);
    }
    return true;
  }
  for (int y = y1; y < y2; ++y, row += d.stride) FillPixels(reinterpret_cast<QRgb*>(row) + x1, x2 - x1, pixel);
  return true;
}

BOOL CDC::CreateCompatibleDC(CDC*) {
  own_ = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
  own_->fill(Qt::white);
  image_ = own_.get();
  return TRUE;
}

BOOL CDC::DeleteDC() {
  End();
  image_ = nullptr;
  return TRUE;
}

int CDC::SaveDC() {
  saved_.push_back(Saved{pen_, brush_, font_, textColor_, bkColor_, bkMode_, rop2_, origin_});
  if (QPainter* p = Active()) p->save();
  return static_cast<int>(saved_.size());
}

BOOL CDC::RestoreDC(int saved) {
  int index = saved < 0 ? static_cast<int>(saved_.size()) + saved + 1 : saved;
  if (index <= 0 || index > static_cast<int>(saved_.size())) return FALSE;
  while (static_cast<int>(saved_.size()) >= index) {
    const Saved& s = saved_.back();
    pen_ = s.pen;
    brush_ = s.brush;
    font_ = s.font;
    textColor_ = s.text;
    bkColor_ = s.bk;
    bkMode_ = s.bkMode;
    rop2_ = s.rop2;
    origin_ = s.origin;
    saved_.pop_back();
    directKnown_ = false;
    if (painter_) painter_->restore();
  }
  return TRUE;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (!object) return nullptr;
  // Plain pens and brushes, selected for nearly every line drawn, without a cast search.
  const std::type_info& type = typeid(*object);
  if (type == typeid(CPen)) return std::exchange(pen_, static_cast<CPen*>(object));
  if (type == typeid(CBrush)) return std::exchange(brush_, static_cast<CBrush*>(object));
  if (auto* pen = dynamic_cast<CPen*>(object)) return std::exchange(pen_, pen);
  if (auto* brush = dynamic_cast<CBrush*>(object)) return std::exchange(brush_, brush);
  if (auto* font = dynamic_cast<CFont*>(object)) return std::exchange(font_, font);
  if (auto* bitmap = dynamic_cast<CBitmap*>(object)) {
    End();
    QImage surface = platform::BitmapSurface(*bitmap);
    if (surface.isNull()) return nullptr;
    bitmapSurface_ = std::make_unique<QImage>(surface);
    image_ = bitmapSurface_.get();
    return std::exchange(bitmap_, bitmap);
  }
  return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
  static CBrush white(RGB(255, 255, 255)), ltgray(RGB(192, 192, 192)), gray(RGB(128, 128, 128)),
      dkgray(RGB(64, 64, 64)), black(RGB(0, 0, 0));
  static CBrush hollow = [] {
    CBrush b;
    b.CreateSolidBrush(0);
    b.m_null = true;
    return b;
  }();
  static CPen whitePen(PS_SOLID, 1, RGB(255, 255, 255)), blackPen(PS_SOLID, 1, 0), nullPen(PS_NULL, 1, 0);
  static CFont guiFont;
  switch (index) {
    case WHITE_BRUSH: return SelectObject(&white);
    case LTGRAY_BRUSH: return SelectObject(&ltgray);
    case GRAY_BRUSH: return SelectObject(&gray);
    case DKGRAY_BRUSH: return SelectObject(&dkgray);
    case BLACK_BRUSH: return SelectObject(&black);
    case NULL_BRUSH: return SelectObject(&hollow);
    case WHITE_PEN: return SelectObject(&whitePen);
    case BLACK_PEN: return SelectObject(&blackPen);
    case NULL_PEN: return SelectObject(&nullPen);
    default: return SelectObject(&guiFont);
  }
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
  if (!palette || !palette->m_hObject) return nullptr;
  CPalette* old = std::exchange(palette_, palette);
  // A DC starts with the default palette; its object stands in for it.
  static CPalette defaultPalette = [] {
    CPalette p;
    p.CreateHalftonePalette(nullptr);
    return p;
  }();
  return old ? old : &defaultPalette;
}

UINT CDC::RealizePalette() { return palette_ ? static_cast<UINT>(palette_->GetEntryCount()) : 0; }

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(textColor_, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(bkColor_, color); }
int CDC::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }
int CDC::SetROP2(int mode) { return std::exchange(rop2_, mode); }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(textAlign_, flags); }

CPoint CDC::SetViewportOrg(int x, int y) {
  CPoint old = origin_;
  origin_ = CPoint(x, y);
  directKnown_ = false;
  if (painter_) painter_->translate(x - old.x, y - old.y);
  return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
  CPoint old(-origin_.x, -origin_.y);
  SetViewportOrg(-x, -y);
  return old;
}

void CDC::DPtoLP(POINT* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i].x -= origin_.x;
    points[i].y -= origin_.y;
  }
}

void CDC::LPtoDP(POINT* points, int count) const {
  for (int i = 0; i < count; ++i) {
    points[i].x += origin_.x;
    points[i].y += origin_.y;
  }
}

void CDC::SetDeviceCaps(int index, int value) {
  for (auto& entry : deviceCaps_)
    if (entry.first == index) {
      entry.second = value;
      return;
    }
  deviceCaps_.emplace_back(index, value);
}

int CDC::GetDeviceCaps(int index) const {
  for (const auto& entry : deviceCaps_)
    if (entry.first == index) return entry.second;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return image_ ? image_->width() : 0;
    case VERTRES: return image_ ? image_->height() : 0;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // more than 256 colours
    default: return 0;
  }
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
  directKnown_ = false;
  if (QPainter* p = Active()) p->setClipRect(QR(l, t, r, b), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  return SIMPLEREGION;
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  directKnown_ = false;
  QPainter* p = Active();
  if (!p) return RGN_ERROR;
  QRegion current = p->hasClipping() ? p->clipRegion() : QRegion(QRect(-origin_.x, -origin_.y, image_->width(), image_->height()));
  p->setClipRegion(current - QRegion(QR(l, t, r, b)));
  return COMPLEXREGION;
}

int CDC::SelectClipRgn(CRgn* region) {
  directKnown_ = false;
  QPainter* p = Active();
  if (!p) return RGN_ERROR;
  if (!region) p->setClipping(false);
  else p->setClipRegion(region->m_impl->region.translated(-origin_.x, -origin_.y));
  return region ? SIMPLEREGION : NULLREGION;
}

int CDC::GetClipBox(RECT* rect) const {
  QRect b = painter_ && painter_->hasClipping() ? painter_->clipBoundingRect().toRect()
                                                 : (image_ ? QRect(-origin_.x, -origin_.y, image_->width(), image_->height()) : QRect());
  if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return SIMPLEREGION;
}

namespace {

// GDI's cosmetic dash patterns, in pixels (on, off, ...).
const QList<qreal>& DashPattern(int style) {
  static const QList<qreal> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3}, alternate{1, 1},
      solid;
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
  }
}

}  // namespace

void CDC::ApplyPen(QPainter& p) const {
  if (!pen_ || pen_->m_style == PS_NULL) {
    p.setPen(pen_ ? Qt::NoPen : QPen(Qt::black));
  } else {
    QPen pen(Q(pen_->m_color));
    const int width = std::max(1, pen_->m_width);
    pen.setWidth(width);
    const QList<qreal>& pattern = DashPattern(pen_->m_style);
    // Wider pens draw solid, as GDI's geometric pens made by CreatePen do.
    if (width == 1 && !pattern.isEmpty()) pen.setDashPattern(pattern);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
  }
  ApplyRop(p);
}

void CDC::ApplyRop(QPainter& p) const {
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  if (rop2_ == R2_XORPEN) mode = QPainter::RasterOp_SourceXorDestination;
  else if (rop2_ == R2_NOT) mode = QPainter::RasterOp_NotDestination;
  else if (rop2_ == R2_NOTXORPEN) mode = QPainter::RasterOp_NotSourceXorDestination;
  if (p.compositionMode() != mode) p.setCompositionMode(mode);
}

void CDC::ApplyBrush(QPainter& p) const {
  if (!brush_) {
    p.setBrush(Qt::white);
  } else if (brush_->m_null) {
    p.setBrush(Qt::NoBrush);
  } else if (brush_->m_hatch >= 0) {
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    p.setBrush(QBrush(Q(brush_->m_color), hatches[std::clamp(brush_->m_hatch, 0, 5)]));
  } else {
    p.setBrush(Q(brush_->m_color));
  }
}

template <typename Draw>
BOOL CDC::FilledShape(Draw draw) {
  QPainter* p = Active();
  if (!p) return FALSE;
  ApplyBrush(*p);
  ApplyPen(*p);
  draw(*p);
  return TRUE;
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(pos_, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y) {
  QPainter* p = Active();
  if (p) {
    const bool thin = pen_ && pen_->m_style != PS_NULL && pen_->m_width <= 1;
    const bool solid = !pen_ || pen_->m_style == PS_SOLID || pen_->m_style == PS_INSIDEFRAME;
    const bool axis = pos_.x == x || pos_.y == y;
    // One-pixel solid lines along an axis are filled rectangles, and other
    // one-pixel lines written straight into the pixels are points: no pen
    // to set up.
    const bool canWrite = thin && rop2_ == R2_COPYPEN;
    DirectTarget direct{};
    const bool writes = canWrite && !(solid && axis) && Direct(direct);
    if ((thin && solid && axis) || writes) {
      ApplyRop(*p);
    } else {
      ApplyPen(*p);
    }
    // The end point is not drawn, as the classic line rule says.
    if (pos_.x == x && pos_.y == y) {
    } else if (thin && !(solid && axis)) {
      // One-pixel lines step by the classic rule, end pixel left out, with
      // GDI's dash pattern counted from the start point.
      const QList<qreal>& pattern = DashPattern(pen_->m_style);
      int period = 0;
      for (qreal d : pattern) period += static_cast<int>(d);
      const QRgb pixel = qRgb(GetRValue(pen_->m_color), GetGValue(pen_->m_color), GetBValue(pen_->m_color));
      QVarLengthArray<QPoint, 256> points;
      const int dx = std::abs(x - pos_.x), dy = -std::abs(y - pos_.y);
      const int sx = pos_.x < x ? 1 : -1, sy = pos_.y < y ? 1 : -1;
      int err = dx + dy, cx = pos_.x, cy = pos_.y, n = 0;
      while (cx != x || cy != y) {
        bool on = true;
        if (period > 0) {
          int k = n % period;
          for (qsizetype i = 0; i < pattern.size(); ++i) {
            const int len = static_cast<int>(pattern[i]);
            if (k < len) {
              on = i % 2 == 0;
              break;
            }
            k -= len;
          }
        }
        if (!on) {
        } else if (writes) {
          const int px = cx + direct.dx, py = cy + direct.dy;
          if (px >= direct.left && px < direct.right && py >= direct.top && py < direct.bottom)
            reinterpret_cast<QRgb*>(direct.bits + direct.stride * py)[px] = pixel;
        } else {
          points.append(QPoint(cx, cy));
        }
        ++n;
        const int e2 = 2 * err;
        if (e2 >= dy) {
          err += dy;
          cx += sx;
        }
        if (e2 <= dx) {
          err += dx;
          cy += sy;
        }
      }
      if (!writes) {
        QPen pen = p->pen();
        pen.setStyle(Qt::SolidLine);
        p->setPen(pen);
        if (!points.isEmpty()) p->drawPoints(points.data(), static_cast<int>(points.size()));
      }
    } else if (thin && pos_.y == y) {
      const int left = std::min(pos_.x, x + (x > pos_.x ? -1 : 1)), width = std::abs(x - pos_.x);
      if (!(canWrite && FillDirect(left, y, width, 1, pen_->m_color))) p->fillRect(left, y, width, 1, Q(pen_->m_color));
    } else if (thin && pos_.x == x) {
      const int top = std::min(pos_.y, y + (y > pos_.y ? -1 : 1)), height = std::abs(y - pos_.y);
      if (!(canWrite && FillDirect(x, top, 1, height, pen_->m_color))) p->fillRect(x, top, 1, height, Q(pen_->m_color));
    } else if (pos_.y == y) {
      p->drawLine(pos_.x, y, x + (x > pos_.x ? -1 : 1), y);
    } else if (pos_.x == x) {
      p->drawLine(x, pos_.y, x, y + (y > pos_.y ? -1 : 1));
    } else {
      p->drawLine(pos_.x, pos_.y, x, y);
    }
  }
  pos_ = CPoint(x, y);
  return p != nullptr;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (count < 2) return FALSE;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (count < 2) return FALSE;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  return FilledShape([&](QPainter& p) { p.drawPolygon(poly); });
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
  return FilledShape([&](QPainter& p) { p.drawRect(l, t, r - l - 1, b - t - 1); });
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) {
  return FilledShape([&](QPainter& p) { p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), w / 2.0, h / 2.0); });
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
  return FilledShape([&](QPainter& p) { p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1)); });
}

namespace {
int Angle16(const QRect& r, int x, int y) {
  QPointF c = QRectF(r).center();
  double a = std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
  return static_cast<int>(a * 16);
}
// Counter-clockwise from a1 to the radial of (x, y), in 1/16 degrees.
int Span16(const QRect& r, int a1, int x, int y) {
  int span = Angle16(r, x, y) - a1;
  return span <= 0 ? span + 360 * 16 : span;
}
}  // namespace

BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  QRect rect = QR(l, t, r, b);
  int a1 = Angle16(rect, x1, y1), span = Span16(rect, a1, x2, y2);
  return FilledShape([&](QPainter& p) { p.drawPie(rect, a1, span); });
}

BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  QPainter* p = Active();
  if (!p) return FALSE;
  QRect rect = QR(l, t, r, b);
  int a1 = Angle16(rect, x1, y1), span = Span16(rect, a1, x2, y2);
  ApplyPen(*p);
  p->drawArc(rect, a1, span);
  return TRUE;
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  QPainter* p = Active();
  if (!p || !rect) return;
  if (brush && !brush->m_null && brush->m_hatch < 0 &&
      FillDirect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, brush->m_color))
    return;
  CBrush* saved = brush_;
  brush_ = brush;
  ApplyBrush(*p);
  brush_ = saved;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(QR(rect->left, rect->top, rect->right, rect->bottom), p->brush());
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (rect) FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  QPainter* p = Active();
  if (!p) return;
  bkColor_ = color;
  if (FillDirect(x, y, cx, cy, color)) return;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(x, y, cx, cy, Q(color));
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
  if (!rect || !brush) return;
  COLORREF c = brush->m_color;
  Draw3dRect(rect, c, c);
}

void CDC::InvertRect(const RECT* rect) {
  QPainter* p = Active();
  if (!p || !rect) return;
  p->setCompositionMode(QPainter::RasterOp_NotDestination);
  p->fillRect(QR(rect->left, rect->top, rect->right, rect->bottom), Qt::black);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect) Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT) {
  if (!rect) return FALSE;
  bool sunken = edge & (BDR_SUNKENOUTER | BDR_SUNKENINNER);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  Draw3dRect(rect, sunken ? dark : light, sunken ? light : dark);
  return TRUE;
}

BOOL CDC::DrawFrameControl(RECT* rect, UINT type, UINT state) {
  if (!rect || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return FALSE;
  CRect outer(*rect);
  FillSolidRect(&outer, GetSysColor(COLOR_BTNFACE));
  CRect inner(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1);
  if (state & DFCS_PUSHED) {
    Draw3dRect(&outer, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Draw3dRect(&inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
  } else {
    Draw3dRect(&outer, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Draw3dRect(&inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
  return TRUE;
}

void CDC::DrawFocusRect(const RECT* rect) {
  QPainter* p = Active();
  if (!p || !rect) return;
  QPen pen(Qt::white);
  pen.setStyle(Qt::DotLine);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->drawRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (!image_) return CLR_NONE;
  End();
  int px = x + origin_.x, py = y + origin_.y;
  if (!image_->valid(px, py)) return CLR_NONE;
  image_->setPixel(px, py, Q(color).rgb());
  return color;
}

COLORREF CDC::GetPixel(int x, int y) const {
  int px = x + origin_.x, py = y + origin_.y;
  if (!image_ || !image_->valid(px, py)) return CLR_NONE;
  if (painter_) const_cast<CDC*>(this)->End();
  return C(image_->pixel(px, py));
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
  QPainter* p = Active();
  if (!p) return FALSE;
  QRect r(x, y, w, h);
  r = r.normalized();
  switch (rop) {
    case PATINVERT:
      p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      ApplyBrush(*p);
      p->fillRect(r, p->brush());
      break;
    case DSTINVERT:
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(r, Qt::black);
      break;
    case BLACKNESS: p->fillRect(r, Qt::black); break;
    case WHITENESS: p->fillRect(r, Qt::white); break;
    default:
      ApplyBrush(*p);
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->fillRect(r, p->brush());
  }
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
  if (!source || !source->image_ || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
    return PatBlt(x, y, w, h, rop);
  return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!source || !source->image_) return FALSE;
  source->End();
  const QRect part(sx + source->origin_.x, sy + source->origin_.y, sw, sh);
  QImage whole = source->SourceImage();
  QPainter* p = Active();
  if (!p) return FALSE;
  // A part that lies inside another image, copied at its own size without
  // scaling, is drawn straight from it; otherwise the part is copied out
  // first (what lies outside the source reads as 0, and a blit within one
  // image reads the picture as it was before).
  const bool direct = sw == w && sh == h && whole.rect().contains(part) && p->transform().type() <= QTransform::TxTranslate &&
                      !(image_ && image_->constBits() == whole.constBits());
  QImage from = direct ? QImage() : whole.copy(part);
  switch (rop) {
    case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case NOTSRCCOPY: p->setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: p->setCompositionMode(QPainter::CompositionMode_Source);
  }
  if (direct)
    p->drawImage(QRect(x, y, w, h), whole, part);
  else
    p->drawImage(QRect(x, y, w, h), from);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  QPainter* p = Active();
  if (!p || !region) return FALSE;
  CBrush* saved = brush_;
  brush_ = brush;
  ApplyBrush(*p);
  brush_ = saved;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& r : region->m_impl->region) p->fillRect(r, p->brush());
  return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int w, int h) {
  QPainter* p = Active();
  if (!p || !region || !brush) return FALSE;
  // The frame is what of the region lies within w pixels across or h
  // pixels down of its outside.
  const QRegion& r = region->m_impl->region;
  const int fw = std::max(1, w), fh = std::max(1, h);
  const QRegion inner = r & r.translated(fw, 0) & r.translated(-fw, 0) & r.translated(0, fh) & r.translated(0, -fh);
  CBrush* saved = brush_;
  brush_ = brush;
  ApplyBrush(*p);
  brush_ = saved;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& q : r - inner) p->fillRect(q, p->brush());
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) { return region ? FillRgn(region, brush_ ? brush_ : nullptr) : FALSE; }

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
  QPainter* p = Active();
  if (!p) return FALSE;
  const QFont& font = font_ ? font_->Font() : DefaultFont();
  QString s = DisplayText(text, count, false);
  QFontMetrics fm(font);
  p->setFont(font);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // A font with an escapement writes along that angle (tenths of a degree,
  // counter-clockwise) about the reference point.
  const LONG escapement = font_ ? font_->m_log.lfEscapement : 0;
  p->save();
  if (escapement != 0) {
    p->translate(x, y);
    p->rotate(-escapement / 10.0);
    p->translate(-x, -y);
  }
  QRect box(x, y, fm.horizontalAdvance(s), fm.height());
  if ((textAlign_ & TA_CENTER) == TA_CENTER) box.moveLeft(x - box.width() / 2);
  else if (textAlign_ & TA_RIGHT) box.moveLeft(x - box.width());
  if ((textAlign_ & TA_BASELINE) == TA_BASELINE) box.moveTop(y - fm.ascent());
  else if (textAlign_ & TA_BOTTOM) box.moveTop(y - box.height());
  if (bkMode_ == OPAQUE) p->fillRect(box, Q(bkColor_));
  p->setPen(Q(textColor_));
  p->drawText(box.left(), box.top() + fm.ascent(), s);
  p->restore();
  return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count, int*) {
  if (rect && (options & 2 /* ETO_OPAQUE */)) FillSolidRect(rect, bkColor_);
  int mode = bkMode_;
  if (rect && (options & 2)) bkMode_ = TRANSPARENT;
  BOOL ok = TextOut(x, y, text, static_cast<int>(count));
  bkMode_ = mode;
  return ok;
}

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
  if (!rect) return 0;
  const QFont& font = font_ ? font_->Font() : DefaultFont();
  QFontMetrics fm(font);
  QString s = DisplayText(text, count, !(format & DT_NOPREFIX));
  QRect r = QR(rect->left, rect->top, rect->right, rect->bottom);
  int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  // The ellipsis ends a line that is too wide; text that breaks at words
  // wraps instead, and each line of a text of several lines is cut alone.
  if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) {
    s = fm.elidedText(s, Qt::ElideRight, r.width());
  } else if ((format & DT_END_ELLIPSIS) && !(format & DT_WORDBREAK)) {
    QStringList lines = s.split(u'\n');
    for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, r.width());
    s = lines.join(u'\n');
  }
  if (format & DT_PATH_ELLIPSIS) s = fm.elidedText(s, Qt::ElideMiddle, r.width());
  const bool single = (format & DT_SINGLELINE) || !s.contains(u'\n');
  // A single line that fits its rectangle needs neither its bounds nor a clip.
  const int advance = single ? Measure(font_, s).advance : 0;
  const bool fits = single && advance <= r.width() && fm.height() <= r.height();
  QRect bound;
  if ((format & DT_CALCRECT) || bkMode_ == OPAQUE || !fits) bound = fm.boundingRect(r, flags, s);
  if (format & DT_CALCRECT) {
    rect->right = rect->left + bound.width();
    rect->bottom = rect->top + bound.height();
    return bound.height();
  }
  QPainter* p = Active();
  if (!p) return 0;
  p->setFont(font);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (bkMode_ == OPAQUE) p->fillRect(bound, Q(bkColor_));
  p->setPen(Q(textColor_));
  const bool clip = !(format & DT_NOCLIP) && !fits;
  if (clip) {
    p->save();
    p->setClipRect(r, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  p->drawText(r, flags, s);
  if (clip) p->restore();
  return fits ? fm.height() : bound.height();
}

CSize CDC::GetTextExtent(const char* text, int count) const {
  const Measured measured = Measure(font_, DisplayText(text, count, false));
  return CSize(measured.advance, measured.height);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return FALSE;
  QFontMetrics fm(font_ ? font_->Font() : DefaultFont());
  *tm = TEXTMETRIC{fm.height(), fm.ascent(), fm.descent(), fm.leading(), 0, fm.averageCharWidth(), fm.maxWidth(),
                   font_ && font_->m_log.lfWeight ? font_->m_log.lfWeight : FW_NORMAL};
  return TRUE;
}

// ---- device-independent bitmaps

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT, DWORD) {
  CDC* dc = CDC::FromHandle(hdc);
  QImage picture = platform::DibImage(info, bits);
  if (!dc || picture.isNull() || srcWidth <= 0 || srcHeight <= 0) return 0;
  QPainter* p = dc->Painter();
  if (!p) return 0;
  // Source y counts from the bottom row of the picture, as DIB rows do.
  int top = info->bmiHeader.biHeight > 0 ? picture.height() - ySrc - srcHeight : ySrc;
  QImage part = picture.copy(xSrc, top, srcWidth, srcHeight);
  bool shrinks = destWidth < srcWidth || destHeight < srcHeight;
  if (shrinks) part = part.scaled(std::abs(destWidth), std::abs(destHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  p->setCompositionMode(QPainter::CompositionMode_Source);
  p->drawImage(QRect(xDest, yDest, destWidth, destHeight), part);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return srcHeight;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  QImage surface = platform::BitmapImage(bitmap);
  if (surface.isNull() || !info) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 24 && h.biBitCount != 32) return 0;
  h.biSize = sizeof(BITMAPINFOHEADER);
  if (!bits) {
    h.biWidth = surface.width();
    h.biHeight = surface.height();
    h.biPlanes = 1;
    h.biSizeImage = static_cast<uint32_t>((surface.width() * h.biBitCount + 31) / 32 * 4 * surface.height());
    return surface.height();
  }
  const int width = std::min<int>(h.biWidth, surface.width());
  const int rows = std::abs(h.biHeight);
  const size_t stride = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const int bytesPerPixel = h.biBitCount / 8;
  int copied = 0;
  for (UINT line = start; line < start + lines && static_cast<int>(line) < rows; ++line) {
    // Row `line` of the DIB: from the bottom when bottom-up.
    int y = h.biHeight > 0 ? rows - 1 - static_cast<int>(line) : static_cast<int>(line);
    if (y >= surface.height()) continue;
    auto* out = static_cast<uint8_t*>(bits) + (line - start) * stride;
    const auto* in = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      out[x * bytesPerPixel] = static_cast<uint8_t>(qBlue(in[x]));
      out[x * bytesPerPixel + 1] = static_cast<uint8_t>(qGreen(in[x]));
      out[x * bytesPerPixel + 2] = static_cast<uint8_t>(qRed(in[x]));
      if (bytesPerPixel == 4) out[x * 4 + 3] = 0;
    }
    ++copied;
  }
  return copied;
}

// ---- window DCs

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd);
  m_ps.hdc = this;
  if (!peer) return;
  AttachImage(&peer->BackBuffer());
  platform::mfc::PaintContext* ctx = platform::mfc::WidgetPeer::outerPaint;
  QRect area = ctx && ctx->hwnd == m_hWnd ? ctx->area : QRect(QPoint(0, 0), image_->size());
  m_ps.rcPaint = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  m_ps.fErase = ctx && ctx->hwnd == m_hWnd ? ctx->erase : FALSE;
  IntersectClipRect(&m_ps.rcPaint);
}

CPaintDC::~CPaintDC() {
  End();
  platform::mfc::PaintContext* ctx = platform::mfc::WidgetPeer::outerPaint;
  // Painted from code outside a paint event: show the result.
  if (!(ctx && ctx->hwnd == m_hWnd))
    if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd)) peer->ShowBackBuffer();
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd)) AttachImage(&peer->BackBuffer());
}

QImage CDC::SourceImage() { return image_ ? *image_ : QImage(); }

QImage CClientDC::SourceImage() {
  End();
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd);
  if (!peer || !peer->client) return CDC::SourceImage();
  return peer->client->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage CWindowDC::SourceImage() {
  End();
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd);
  if (!peer || !peer->widget) return CDC::SourceImage();
  return peer->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

CClientDC::~CClientDC() {
  End();
  if (platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd)) peer->ShowBackBuffer();
}

// ---- gradients

BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                  ULONG mode) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
  QPainter* p = dc->Painter();
  if (!p) return FALSE;
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  for (ULONG m = 0; m < meshCount; ++m) {
    if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) return FALSE;
    const TRIVERTEX& a = vertices[rects[m].UpperLeft];
    const TRIVERTEX& b = vertices[rects[m].LowerRight];
    const int l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    const bool horizontal = mode == GRADIENT_FILL_RECT_H;
    const int steps = horizontal ? r - l : bt - t;
    // One band per pixel column (or row), colours stepping from the first
    // vertex's to the second's.
    for (int i = 0; i < steps; ++i) {
      const double f = steps > 1 ? static_cast<double>(i) / (steps - 1) : 0.0;
      auto mix = [f](USHORT from, USHORT to) { return static_cast<int>((from + (to - from) * f) / 256.0); };
      const QColor c(std::clamp(mix(a.Red, b.Red), 0, 255), std::clamp(mix(a.Green, b.Green), 0, 255),
                     std::clamp(mix(a.Blue, b.Blue), 0, 255));
      if (horizontal) p->fillRect(l + i, t, 1, bt - t, c);
      else p->fillRect(l, t + i, r - l, 1, c);
    }
  }
  return TRUE;
}
