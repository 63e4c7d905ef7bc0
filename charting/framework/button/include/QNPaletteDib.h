#pragma once
// Palette images of the button faces and their rendering: one memory
// block holds the bitmap header, the palette and the pixel rows (bottom
// row first), so a face is copied to the screen in one transfer and never
// computed while painting.
#include <cstdint>
#include <memory>

#include "platform/gdi.h"
#include "platform/mfc/dc.h"

struct QNBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0, biHeight = 0;
  uint16_t biPlanes = 1, biBitCount = 0;
  uint32_t biCompression = 0, biSizeImage = 0;
  int32_t biXPelsPerMeter = 0, biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0, biClrImportant = 0;
};
static_assert(sizeof(QNBitmapInfoHeader) == 40);

class CQNPaletteDib {
 public:
  CQNPaletteDib() = default;
  ~CQNPaletteDib() = default;
  CQNPaletteDib(const CQNPaletteDib&) = delete;
  CQNPaletteDib& operator=(const CQNPaletteDib&) = delete;

  // A new image of the size; bits round up to 1, 4, 8 or 24. Palette and
  // pixels are left as they are. Null when the block cannot be had.
  BYTE* Create(int width, int height, int bits);
  BOOL IsValid() const { return block_ != nullptr; }
  BYTE* GetBits() const;
  void SetPaletteIndex(int index, BYTE red, BYTE green, BYTE blue);
  // Column x of the row y from the top.
  void SetPixelIndex(int x, int y, BYTE index);
  // Every palette entry moves toward the colour by percent (at most 100).
  void BlendPalette(COLORREF colour, int percent);
  void Clone(const CQNPaletteDib& source);
  void Clear(BYTE value);
  // Copies the whole image to the device at (x, y); FALSE without image
  // or device.
  BOOL Draw(HDC dc, int x, int y) const;
  void Free();

  int Width() const { return header_.biWidth; }
  int Height() const { return header_.biHeight; }
  int RowBytes() const { return rowBytes_; }
  int PaletteEntries() const { return paletteEntries_; }
  const QNBitmapInfoHeader& Header() const { return header_; }
  // Entry i as (blue, green, red, 0), or null.
  const BYTE* PaletteEntry(int index) const;
  // The index at column x of stored row r (0 the bottom row).
  BYTE StoredPixel(int x, int r) const { return GetBits()[r * rowBytes_ + x]; }

 private:
  size_t BlockSize() const;
  std::unique_ptr<BYTE[]> block_;
  QNBitmapInfoHeader header_;
  int rowBytes_ = 0;
  uint16_t paletteEntries_ = 0;
};

// The shading settings and the six faces of a button.
struct QNButtonShade {
  long shadeType = 0;
  BYTE granularity = 10;
  BYTE highlight = 10;
  BYTE coloring = 0;
  COLORREF shadeColour = 0;
  short focusMargin = 4;
  CQNPaletteDib normal, down, disabled, over, hFocus, vFocus;

  // Stores the settings and, for a shade type other than 0, renders the
  // faces for a window of width x height. A window without area (or a
  // hard bump 1 pixel high) leaves no faces, so the button paints flat.
  void SetShade(long shadeId, long granularity, long highlight, long coloring, COLORREF colour, int width,
                int height);
};

// The shading's pseudo-random numbers: 0 to 32767, one sequence for the
// process, never seeded.
int QNShadeRand();
