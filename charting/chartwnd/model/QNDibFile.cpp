/*
 * Turns a bitmap into a packed device-independent bitmap held in one global memory block, and
 * writes such a block out as a bitmap file. The block is a 40-byte header, then the palette, then
 * the pixel rows; creating and writing both take the palette length from the same helper, so their
 * offsets agree. That helper reads the leading size field to tell the 40-byte header from the
 * older 12-byte one. Writing unlocks the block but does not free it, so it stays with the caller.
 */
#include "QNDibFile.h"

#include <QImage>
#include <cstdint>
#include <cstring>

#include "platform/gdi_qt.h"

namespace {

#pragma pack(push, 1)
struct InfoHeader {
  uint32_t biSize;
  int32_t biWidth, biHeight;
  uint16_t biPlanes, biBitCount;
  uint32_t biCompression, biSizeImage;
  int32_t biXPelsPerMeter, biYPelsPerMeter;
  uint32_t biClrUsed, biClrImportant;
};
struct CoreHeader {
  uint32_t bcSize;
  uint16_t bcWidth, bcHeight, bcPlanes, bcBitCount;
};
// Without one-byte packing the compiler would pad two bytes after bfType, and the struct would no
// longer match the 14 bytes a bitmap file starts with.
struct FileHeader {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1, bfReserved2;
  uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(InfoHeader) == 40 && sizeof(CoreHeader) == 12 && sizeof(FileHeader) == 14);

// Rows are padded to whole 32-bit words: 24 bits at width 5 gives 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes.
uint32_t RowBytes(int bits, int width) { return static_cast<uint32_t>((bits * width + 31) / 32 * 4); }

}  // namespace

int CountDibColors(const void* header) {
  if (!header) return 0;
  uint32_t size = 0;
  // Copied rather than cast, so the header may sit at any alignment.
  std::memcpy(&size, header, 4);
  int bits = 0;
  if (size == 40) {
    InfoHeader h;
    std::memcpy(&h, header, sizeof h);
    // A nonzero count in the header wins over the depth.
    if (h.biClrUsed != 0) return static_cast<int>(h.biClrUsed);
    bits = h.biBitCount;
  } else if (size == 12) {
    CoreHeader h;
    std::memcpy(&h, header, sizeof h);
    bits = h.bcBitCount;
  }
  // Deeper pixels carry no table; a header of unknown size leaves bits at 0 and also ends in the
  // default.
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

int GetDibPaletteSize(const void* header) {
  if (!header) return 0;
  uint32_t size = 0;
  std::memcpy(&size, header, 4);
  // Palette entries take 3 bytes after the 12-byte header and 4 otherwise, so 256 colours need 768
  // or 1024 bytes.
  return CountDibColors(header) * (size == 12 ? 3 : 4);
}

HGLOBAL CreateDibFromBitmap(HBITMAP bitmap, void*) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return nullptr;
  int bits = info.bmPlanes * info.bmBitsPixel;
  // The depth is rounded up to one written here: 16 and 32 bits both become 24 and so get no
  // palette.
  bits = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
  const QImage picture = platform::BitmapImage(bitmap);
  if (picture.isNull()) return nullptr;
  InfoHeader h{};
  h.biSize = 40;
  h.biWidth = info.bmWidth;
  h.biHeight = info.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  const int palette = GetDibPaletteSize(&h);
  const uint32_t stride = RowBytes(bits, info.bmWidth);
  h.biSizeImage = stride * static_cast<uint32_t>(info.bmHeight);
  // The zero fill is needed: packed pixels are ORed into their bytes below, and row padding and
  // the fourth palette bytes are not written.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof h + palette + h.biSizeImage);
  if (!block) return nullptr;
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, &h, sizeof h);
  // Grey levels stand in for the default palette of the deep-colour-less depths.
  uint8_t* table = bytes + sizeof h;
  const int colours = palette / 4;
  for (int i = 0; i < colours; ++i) {
    // Spreads the levels over 0 to 255: with 16 colours the step is 17, so entry 1 is 17 and entry
    // 15 is 255.
    const uint8_t level = static_cast<uint8_t>(colours > 1 ? i * 255 / (colours - 1) : 0);
    table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = level;
  }
  uint8_t* pixels = table + palette;
  for (int y = 0; y < info.bmHeight; ++y) {
    // Rows bottom-up.
    const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(info.bmHeight - 1 - y));
    uint8_t* row = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < info.bmWidth; ++x) {
      const QRgb c = src[x];
      if (bits == 24) {
        row[x * 3] = static_cast<uint8_t>(qBlue(c));
        row[x * 3 + 1] = static_cast<uint8_t>(qGreen(c));
        row[x * 3 + 2] = static_cast<uint8_t>(qRed(c));
      } else {
        const int index = qGray(c) * (colours - 1) / 255;
        const int perByte = 8 / bits;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        const int shift = (perByte - 1 - x % perByte) * bits;
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (index << shift));
      }
    }
  }
  GlobalUnlock(block);
  return block;
}

BOOL WriteDibFile(HGLOBAL dib, CFile& file) {
  if (!dib) return FALSE;
  auto* bytes = static_cast<uint8_t*>(GlobalLock(dib));
  if (!bytes) return FALSE;
  uint32_t size = 0;
  std::memcpy(&size, bytes, 4);
  if (size != 40) {
    GlobalUnlock(dib);
    return FALSE;
  }
  InfoHeader h;
  std::memcpy(&h, bytes, sizeof h);
  const int palette = GetDibPaletteSize(&h);
  // Run-length data has no size that follows from its dimensions, so the header's own value
  // stands. Otherwise the size is recomputed and stored back into the caller's block.
  if (h.biCompression != 1 && h.biCompression != 2) {
    h.biSizeImage = RowBytes(h.biBitCount, h.biWidth) * static_cast<uint32_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    std::memcpy(bytes, &h, sizeof h);
  }
  FileHeader f{0x4D42, static_cast<uint32_t>(14 + 40 + palette + h.biSizeImage), 0, 0,
               static_cast<uint32_t>(14 + 40 + palette)};
  // A failed write throws; the block is unlocked before the exception goes on to the caller.
  try {
    file.Write(&f, sizeof f);
    file.Write(bytes, static_cast<UINT>(40 + palette + h.biSizeImage));
  } catch (...) {
    GlobalUnlock(dib);
    throw;
  }
  GlobalUnlock(dib);
  return TRUE;
}
