/*
 * Keeps icons as ARGB images behind handles: an image, given or decoded from bytes, is converted
 * and entered, and the other calls look the handle up and report failure or an empty image when it
 * is not found.
 */
#include "platform/icon.h"

#include "internal.h"

namespace {

struct Icon : platform::gdi::Object {
  QImage image;
};

}  // namespace

// The hotspot reported is the image's centre, 16 and 16 for 32 by 32, and no mask or colour bitmap
// is handed out.
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  auto* found = platform::gdi::Find<Icon>(icon);
  if (!found || !info) return FALSE;
  *info = ICONINFO{TRUE, static_cast<DWORD>(found->image.width() / 2), static_cast<DWORD>(found->image.height() / 2),
                   nullptr, nullptr};
  return TRUE;
}

BOOL DestroyIcon(HICON icon) { return platform::gdi::Remove<Icon>(icon) ? TRUE : FALSE; }

namespace platform {

HICON CreateIconFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto* icon = new Icon;
  icon->image = image.convertToFormat(QImage::Format_ARGB32);
  return gdi::Enter(icon);
}

HICON LoadIconFromBytes(const void* bytes, std::size_t size) {
  if (!bytes || size == 0) return nullptr;
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(bytes), static_cast<int>(size))) return nullptr;
  return CreateIconFromImage(image);
}

QImage IconImage(HICON icon) {
  auto* found = gdi::Find<Icon>(icon);
  return found ? found->image : QImage();
}

}  // namespace platform
