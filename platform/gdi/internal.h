#pragma once
// The objects behind the layer's handles and the table of live ones.
#include <QImage>

#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace platform::gdi {

struct Object {
  virtual ~Object() = default;
};

// 32-bit pixels in the row order of the source (see gdi.h).
struct Bitmap : Object {
  int width = 0;
  int height = 0;
  bool topDown = false;
  std::vector<uint8_t> bits;
  int Stride() const { return width * 4; }
};

struct ImageList : Object {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  std::vector<QImage> images;  // Format_ARGB32, alpha 0 where masked
};

// Enters a new object and returns it as its handle.
void* Enter(Object* object);
// The live object behind the handle (Find: of kind T), or null.
Object* FindObject(void* handle);
template <class T>
T* Find(void* handle) {
  return dynamic_cast<T*>(FindObject(handle));
}
// Removes and deletes the object; false when the handle is not live or not
// of kind T.
bool RemoveObject(void* handle, bool (*isKind)(Object*));
template <class T>
bool Remove(void* handle) {
  return RemoveObject(handle, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
}

}  // namespace platform::gdi
