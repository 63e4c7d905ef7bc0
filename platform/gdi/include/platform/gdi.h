#pragma once
// Bitmaps and image lists.
//
// A bitmap made here is a device-independent bitmap kept at 32 bits per
// pixel (bytes blue, green, red, and a fourth byte that is 0 unless a
// 32-bit source gave one) in the row order of its source: row 0 of bmBits
// is the bottom row of a bottom-up source and the top row of a top-down one.
//
// Handles are process-wide and may be used from any thread, one thread at a
// time per object. A handle that is null, stale or of another kind makes a
// call fail instead of crashing.
#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return COLORREF{r} | (COLORREF{g} << 8) | (COLORREF{b} << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

using HGDIOBJ = void*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct BITMAP {
  int32_t bmType;
  int32_t bmWidth;
  int32_t bmHeight;      // always positive
  int32_t bmWidthBytes;  // bytes per row
  uint16_t bmPlanes;
  uint16_t bmBitsPixel;  // 32
  void* bmBits;
};

// Device-independent bitmap headers, in the byte layout of BMP files.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  uint16_t bfType;  // "BM"
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // positive: rows bottom-up
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct RGBQUAD {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
constexpr uint32_t BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;

// GetObject of a bitmap fills a BITMAP and returns its size; 0 when the
// handle is not a bitmap or size is too small.
int GetObject(HGDIOBJ object, int size, void* out);
BOOL DeleteObject(HGDIOBJ object);

namespace platform {

// A bitmap from the bytes of a BMP file ("BM" file header) or of a bitmap
// resource (the info header onwards). Bottom-up and top-down; 1, 4 and
// 8 bits with a colour table, 16, 24 and 32 bits (plain or with bit-field
// masks). Null for anything else, or for bytes that are short or damaged.
HBITMAP LoadDIB(const void* bytes, std::size_t size);

}  // namespace platform

// Image lists: equally sized images with an optional mask. The initial and
// grow counts only reserve room; adding always extends the list. Images
// keep 24-bit colour whatever colour flag is given; transparency comes from
// the mask.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// Null for a non-positive size or a negative count.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Cuts the bitmap from the left into images of the list's width (the top
// cy rows of each) and appends them; with ILC_MASK, pixels of the mask
// colour become transparent (CLR_NONE: none do). Returns the index of the
// first new image; -1 when the bitmap is narrower or lower than one image.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
int ImageList_GetImageCount(HIMAGELIST list);  // 0 for a bad handle
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
UINT ImageList_GetFlags(HIMAGELIST list);  // the flags it was made with
