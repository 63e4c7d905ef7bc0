// The table of live objects, and the calls common to every kind.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "internal.h"
#include "platform/gdi_qt.h"

namespace platform::gdi {
namespace {

// The lock guards the set alone, not the objects: a pointer that FindObject returns is used after
// the lock is released, so no other thread may delete that object meanwhile.
struct Table {
  std::mutex lock;
  std::unordered_set<Object*> live;
};

Table& TheTable() {
  static Table* table = new Table;  // handles may outlive static destructors
  return *table;
}

}  // namespace

void* Enter(Object* object) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  table.live.insert(object);
  return object;
}

Object* FindObject(void* handle) {
  if (!handle) return nullptr;
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  // The handle is looked up as an address and not dereferenced, so a stale or foreign value is
  // just absent from the set.
  auto found = table.live.find(static_cast<Object*>(handle));
  return found == table.live.end() ? nullptr : *found;
}

bool RemoveObject(void* handle, bool (*isKind)(Object*)) {
  Object* object = nullptr;
  {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    auto found = table.live.find(static_cast<Object*>(handle));
    // The kind is checked before the erase, so an object of another kind stays live when the call
    // is refused.
    if (found == table.live.end() || !isKind(*found)) return false;
    object = *found;
    table.live.erase(found);
  }
  // The entry is gone before the delete, so a second removal of the same handle finds nothing, and
  // the destructor runs without the lock held.
  delete object;
  return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

int GetObject(HGDIOBJ object, int size, void* out) {
  Bitmap* bitmap = Find<Bitmap>(object);
  if (!bitmap || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP info{};
  info.bmWidth = bitmap->width;
  info.bmHeight = bitmap->height;
  info.bmWidthBytes = bitmap->Stride();
  info.bmPlanes = 1;
  info.bmBitsPixel = 32;
  // Points into the bitmap's own storage, so it is valid only while the bitmap lives.
  info.bmBits = bitmap->bits.data();
  std::memcpy(out, &info, sizeof info);
  return sizeof info;
}

BOOL DeleteObject(HGDIOBJ object) { return Remove<Bitmap>(object) ? TRUE : FALSE; }

QImage platform::BitmapImage(HBITMAP handle) {
  Bitmap* bitmap = Find<Bitmap>(handle);
  if (!bitmap) return {};
  QImage image(bitmap->width, bitmap->height, QImage::Format_RGB32);
  for (int y = 0; y < bitmap->height; ++y) {
    // A bottom-up bitmap of height 5 gives its row 4 for y = 0.
    int row = bitmap->topDown ? y : bitmap->height - 1 - y;
    const uint8_t* from = bitmap->bits.data() + static_cast<size_t>(row) * bitmap->Stride();
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap->width; ++x, from += 4) to[x] = qRgb(from[2], from[1], from[0]);
  }
  return image;
}

HBITMAP platform::CreateSurfaceBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* bitmap = new Bitmap;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->topDown = true;
  bitmap->bits.assign(static_cast<size_t>(bitmap->Stride()) * height, 0);
  return static_cast<HBITMAP>(Enter(bitmap));
}

QImage platform::BitmapSurface(HBITMAP handle) {
  Bitmap* bitmap = Find<Bitmap>(handle);
  if (!bitmap || bitmap->bits.empty()) return {};
  if (!bitmap->topDown) {
    // Painting needs the top row first: the rows are turned once.
    const size_t stride = static_cast<size_t>(bitmap->Stride());
    // Height 5 swaps rows 0 and 4, then 1 and 3; the middle row 2 stays.
    for (int y = 0; y < bitmap->height / 2; ++y)
      std::swap_ranges(bitmap->bits.begin() + static_cast<std::ptrdiff_t>(y * stride),
                       bitmap->bits.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                       bitmap->bits.begin() + static_cast<std::ptrdiff_t>((bitmap->height - 1 - y) * stride));
    bitmap->topDown = true;
  }
  // The image wraps the bitmap's bits without copying them, so what is painted on it shows in
  // bmBits as well.
  return QImage(bitmap->bits.data(), bitmap->width, bitmap->height, bitmap->Stride(), QImage::Format_RGB32);
}
