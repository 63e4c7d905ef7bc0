// The true-colour tool bar: a masked 24-bit image list made from a bitmap
// resource of the application and handed to a tool bar.
#include "QnCommonData.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/win.h"

namespace {

// Tool-bar bitmaps are resources of the application's own module.
constexpr const char* kResourceModule = "OskavinPRO";
constexpr const char* kBitmapType = "BITMAP";

// The colour of the first pixel of the pixel data: the bottom-left pixel
// of a bottom-up bitmap, the top-left one of a top-down bitmap.
COLORREF FirstPixelColor(const BITMAP& info) {
  const auto* pixel = static_cast<const BYTE*>(info.bmBits);
  return RGB(pixel[2], pixel[1], pixel[0]);
}

// The image list of the bitmap's images, or null.
HIMAGELIST MakeImageList(HBITMAP bitmap, int imageWidth) {
  BITMAP info{};
  if (!GetObject(bitmap, sizeof info, &info)) return nullptr;
  HIMAGELIST list = ImageList_Create(imageWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK,
                                     info.bmWidth / imageWidth, 0);
  if (!list) return nullptr;
  if (ImageList_AddMasked(list, bitmap, FirstPixelColor(info)) >= 0) return list;
  ImageList_Destroy(list);
  return nullptr;
}

}  // namespace

int FnSetTrueColorToolBar(HWND bar, UINT message, UINT bitmapId, int imageWidth) {
  // The list travels as a pointer, so the tool bar must be a window of this
  // process; a zero width would leave no images to cut.
  if (GetWindowThreadId(bar) == 0 || imageWidth <= 0) return 0;
  platform::ResourceBytes bytes =
      platform::FindResource(kResourceModule, kBitmapType, static_cast<int>(bitmapId));
  HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size);
  if (!bitmap) return 0;
  HIMAGELIST list = MakeImageList(bitmap, imageWidth);
  DeleteObject(bitmap);
  if (!list) return 0;
  // The tool bar owns the list from here on.
  SendMessage(bar, message, 0, reinterpret_cast<LPARAM>(list));
  return 1;
}
