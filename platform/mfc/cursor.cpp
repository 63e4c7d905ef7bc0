#include "platform/mfc/cursor.h"

#include "platform/mfc/app.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "internal.h"
#include "platform/resource.h"

namespace {

struct Cursor {
  Qt::CursorShape shape;
  QCursor image = QCursor();  // a module cursor drawn from its picture (shape Qt::BitmapCursor)
  bool fromFile = false;      // loaded from a cursor file: DestroyCursor frees it
};

// The standard cursors and the module cursors made so far; handles live
// as long as the process.
std::mutex g_lock;
HCURSOR g_current = nullptr;

Cursor* Standard(uintptr_t id) {
  static std::map<uintptr_t, Cursor> table = {
      {32512, {Qt::ArrowCursor, QCursor()}},   {32513, {Qt::IBeamCursor, QCursor()}},   {32514, {Qt::WaitCursor, QCursor()}},
      {32515, {Qt::CrossCursor, QCursor()}},   {32644, {Qt::SizeHorCursor, QCursor()}}, {32645, {Qt::SizeVerCursor, QCursor()}},
      {32646, {Qt::SizeAllCursor, QCursor()}}, {32648, {Qt::ForbiddenCursor, QCursor()}}, {32649, {Qt::PointingHandCursor, QCursor()}},
      {32650, {Qt::BusyCursor, QCursor()}}};
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

// The first image of a cursor file with its hot spot. A cursor file is an
// icon directory of type 2 whose entries hold the hot spot where an icon's
// hold planes and bit count.
std::optional<QCursor> FromCursorFile(const char* bytes, size_t size) {
  const auto word = [bytes](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  if (!bytes || size < 22 || word(0) != 0 || word(2) != 2 || word(4) < 1 || !qApp) return std::nullopt;
  QImage picture;
  if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes), static_cast<int>(size), "CUR") || picture.isNull())
    return std::nullopt;
  const int hotX = std::clamp(word(10), 0, picture.width() - 1), hotY = std::clamp(word(12), 0, picture.height() - 1);
  return QCursor(QPixmap::fromImage(picture), hotX, hotY);
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (id >= 0x10000) return nullptr;
  std::lock_guard guard(g_lock);
  if (!instance) return Standard(id);
  if (platform::FindResource(instance, "CURSOR", static_cast<int>(id)).empty()) return nullptr;
  // A module's cursor is drawn from its bytes: a cursor file (its first
  // image and that image's hot spot) or a picture (PNG, BMP) with its hot
  // spot in the picture's texts "HotX" and "HotY"; others are shown as the
  // arrow. The identity is the handle.
  static std::map<std::pair<std::string, uintptr_t>, Cursor> made;
  auto [it, fresh] = made.try_emplace({instance, id}, Cursor{Qt::ArrowCursor, QCursor()});
  if (fresh && qApp) {
    const platform::ResourceBytes bytes = platform::FindResource(instance, "CURSOR", static_cast<int>(id));
    QImage picture;
    if (auto file = FromCursorFile(reinterpret_cast<const char*>(bytes.data), bytes.size)) {
      it->second.shape = Qt::BitmapCursor;
      it->second.image = *file;
    } else if (picture.loadFromData(bytes.data, static_cast<int>(bytes.size))) {
      it->second.shape = Qt::BitmapCursor;
      it->second.image = QCursor(QPixmap::fromImage(picture), picture.text("HotX").toInt(), picture.text("HotY").toInt());
    }
  }
  return &it->second;
}

HCURSOR CreateCursorFromFileBytes(const char* bytes, size_t size) {
  auto file = FromCursorFile(bytes, size);
  return file ? new Cursor{Qt::BitmapCursor, *file, true} : nullptr;
}

BOOL DestroyCursor(HCURSOR cursor) {
  auto* c = static_cast<Cursor*>(cursor);
  if (!c || !c->fromFile) return FALSE;
  {
    std::lock_guard guard(g_lock);
    if (g_current == cursor) g_current = nullptr;
  }
  delete c;
  return TRUE;
}

POINT CursorHotSpot(HCURSOR cursor) {
  const auto* c = static_cast<const Cursor*>(cursor);
  if (!c || c->shape != Qt::BitmapCursor) return POINT{0, 0};
  return POINT{c->image.hotSpot().x(), c->image.hotSpot().y()};
}

SIZE CursorSize(HCURSOR cursor) {
  const auto* c = static_cast<const Cursor*>(cursor);
  if (!c || c->shape != Qt::BitmapCursor) return SIZE{0, 0};
  return SIZE{c->image.pixmap().width(), c->image.pixmap().height()};
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous;
  {
    std::lock_guard guard(g_lock);
    previous = g_current;
    g_current = cursor;
  }
  if (qApp && cursor)
    if (QWidget* w = QApplication::widgetAt(QCursor::pos())) {
      const Cursor* c = static_cast<Cursor*>(cursor);
      if (c->shape == Qt::BitmapCursor)
        w->setCursor(c->image);
      else
        w->setCursor(c->shape);
    }
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard guard(g_lock);
  return g_current;
}

namespace {
std::optional<POINT> g_dropPoint;
}  // namespace

namespace platform::mfc {
void SetDropCursorPoint(const POINT* at) {
  if (at) g_dropPoint = *at;
  else g_dropPoint.reset();
}
}  // namespace platform::mfc

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  if (g_dropPoint) {
    *point = *g_dropPoint;
    return TRUE;
  }
  const QPoint p = QCursor::pos();
  point->x = p.x();
  point->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return TRUE;
}

namespace {
bool g_clipped = false;
RECT g_clip{};
}  // namespace

BOOL ClipCursor(const RECT* rect) {
  std::lock_guard guard(g_lock);
  g_clipped = rect != nullptr;
  if (rect) g_clip = *rect;
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  std::lock_guard guard(g_lock);
  if (!g_clipped) return FALSE;
  if (rect) *rect = g_clip;
  return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* value, UINT) {
  if (action == SPI_GETNONCLIENTMETRICS && value) {
    platform::mfc::GetNonClientMetrics(*static_cast<NONCLIENTMETRICSA*>(value));
    return TRUE;
  }
  if (action != SPI_GETWORKAREA || !value) return FALSE;
  QRect g(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) g = s->availableGeometry();
  *static_cast<RECT*>(value) = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
  return TRUE;
}

namespace {

RECT RectOf(const QRect& g) { return RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1}; }

}  // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  qsizetype chosen = -1;
  for (qsizetype i = 0; i < screens.size(); ++i)
    if (screens[i]->geometry().contains(QPoint(point.x, point.y))) chosen = i;
  if (chosen < 0 && flags != MONITOR_DEFAULTTONULL && !screens.isEmpty()) chosen = 0;
  // Numbered from 1, so that no monitor is the null handle.
  return chosen < 0 ? nullptr : reinterpret_cast<HMONITOR>(static_cast<intptr_t>(chosen + 1));
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const intptr_t index = reinterpret_cast<intptr_t>(monitor) - 1;
  if (!info || index < 0 || index >= screens.size()) return FALSE;
  info->rcMonitor = RectOf(screens[index]->geometry());
  info->rcWork = RectOf(screens[index]->availableGeometry());
  info->dwFlags = index == 0 ? 1 : 0;
  return TRUE;
}
