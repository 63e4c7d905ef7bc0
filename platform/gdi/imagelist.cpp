// Image lists of equally sized images with an optional mask.
#include "platform/gdi_qt.h"

#include "internal.h"

using namespace platform::gdi;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0) return nullptr;
  auto* list = new ImageList;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  // The initial count only reserves room; the list starts with no images whatever its value.
  list->images.reserve(static_cast<size_t>(initial));
  return static_cast<HIMAGELIST>(Enter(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) { return Remove<ImageList>(list) ? TRUE : FALSE; }

// Cuts the bitmap from left to right into images of the list's size and returns the index of the
// first one added, or -1 when the bitmap or list is unusable. Rows below cy are ignored.
int ImageList_AddMasked(HIMAGELIST handle, HBITMAP bitmap, COLORREF mask) {
  ImageList* list = Find<ImageList>(handle);
  QImage source = platform::BitmapImage(bitmap);
  if (!list || source.isNull()) return -1;
  if (source.width() < list->cx || source.height() < list->cy) return -1;
  const bool masked = (list->flags & ILC_MASK) && mask != CLR_NONE;
  // qRgb sets alpha to 255, so the comparison below matches opaque pixels of that colour; a match
  // becomes 0, fully transparent.
  const QRgb transparent = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  const int first = static_cast<int>(list->images.size());
  // A remainder narrower than cx is dropped: a 50-pixel strip with cx 16 gives three images, and
  // the last 2 columns are unused.
  for (int left = 0; left + list->cx <= source.width(); left += list->cx) {
    QImage image = source.copy(left, 0, list->cx, list->cy).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; masked && y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (row[x] == transparent) row[x] = 0;
    }
    list->images.push_back(std::move(image));
  }
  return first;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageList* list = Find<ImageList>(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  ImageList* list = Find<ImageList>(handle);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

UINT ImageList_GetFlags(HIMAGELIST handle) {
  ImageList* list = Find<ImageList>(handle);
  return list ? list->flags : 0;
}

QImage platform::ImageListImage(HIMAGELIST handle, int index) {
  ImageList* list = Find<ImageList>(handle);
  // An index equal to the count is already out of range and gives an empty image.
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return {};
  return list->images[static_cast<size_t>(index)];
}
