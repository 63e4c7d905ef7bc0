#include "platform/mfc/cursor.h"

#include "platform/mfc/app.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>
#include <map>
#include <mutex>

#include "platform/resource.h"

namespace {

struct Cursor {
  Qt::CursorShape shape;
};

// The standard cursors and the module cursors made so far; handles live
// as long as the process.
std::mutex g_lock;
HCURSOR g_current = nullptr;

Cursor* Standard(uintptr_t id) {
  static std::map<uintptr_t, Cursor> table = {
      {32512, {Qt::ArrowCursor}},   {32513, {Qt::IBeamCursor}},   {32514, {Qt::WaitCursor}},
      {32515, {Qt::CrossCursor}},   {32644, {Qt::SizeHorCursor}}, {32645, {Qt::SizeVerCursor}},
      {32646, {Qt::SizeAllCursor}}, {32648, {Qt::ForbiddenCursor}}, {32649, {Qt::PointingHandCursor}}};
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (id >= 0x10000) return nullptr;
  std::lock_guard guard(g_lock);
  if (!instance) return Standard(id);
  if (platform::FindResource(instance, "CURSOR", static_cast<int>(id)).empty()) return nullptr;
  // A module's cursor is shown as the arrow; its identity is the handle.
  static std::map<std::pair<std::string, uintptr_t>, Cursor> made;
  return &made.try_emplace({instance, id}, Cursor{Qt::ArrowCursor}).first->second;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous;
  {
    std::lock_guard guard(g_lock);
    previous = g_current;
    g_current = cursor;
  }
  if (qApp && cursor)
    if (QWidget* w = QApplication::widgetAt(QCursor::pos())) w->setCursor(static_cast<Cursor*>(cursor)->shape);
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard guard(g_lock);
  return g_current;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  const QPoint p = QCursor::pos();
  point->x = p.x();
  point->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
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
