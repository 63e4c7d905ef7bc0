// The device context: its target, selected objects, saved states,
// mapping and clipping, and the DCs of a window.
#include "platform/mfc/dc.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/gdi_qt.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "dchelpers.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CClientDC)

using namespace platform::mfc::drawing;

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

int CDC::ExtSelectClipRgn(CRgn* region, int mode) {
  if (mode == RGN_COPY || !region) return SelectClipRgn(region);
  directKnown_ = false;
  QPainter* p = Active();
  if (!p) return RGN_ERROR;
  const QRegion added = region->m_impl->region.translated(-origin_.x, -origin_.y);
  QRegion current = p->hasClipping() ? p->clipRegion() : QRegion(QRect(-origin_.x, -origin_.y, image_->width(), image_->height()));
  switch (mode) {
    case RGN_AND: current &= added; break;
    case RGN_OR: current |= added; break;
    case RGN_XOR: current ^= added; break;
    case RGN_DIFF: current -= added; break;
    default: return RGN_ERROR;
  }
  p->setClipRegion(current);
  return current.isEmpty() ? NULLREGION : COMPLEXREGION;
}

int CDC::GetClipBox(RECT* rect) const {
  QRect b = painter_ && painter_->hasClipping() ? painter_->clipBoundingRect().toRect()
                                                 : (image_ ? QRect(-origin_.x, -origin_.y, image_->width(), image_->height()) : QRect());
  if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return SIMPLEREGION;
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
  if (ctx && ctx->hwnd == m_hWnd)
    for (const QRect& r : ctx->region) m_parts.push_back(RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  if (m_parts.empty()) m_parts.push_back(m_ps.rcPaint);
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

CWindowDC::CWindowDC(CWnd* wnd) : CClientDC(wnd) {
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd);
  if (!peer || !peer->ownNonClient) return;
  whole_ = true;
  AttachImage(&peer->NonClientBuffer());
}

CWindowDC::~CWindowDC() {
  End();
  if (!whole_) return;
  platform::mfc::WidgetPeer* peer = platform::mfc::PeerOf(m_hWnd);
  if (peer && peer->widget) {
    peer->ncPainted = true;
    peer->widget->update();
  }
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
