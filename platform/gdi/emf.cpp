// The metafile writer: a raster picture as the three records of an EMF
// file, made by libUEMF, and the handles that hold such files.
#include "platform/emf.h"

#include <uemf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal.h"
#include "platform/path.h"

namespace platform::gdi {
namespace {

// One complete file. A Metafile is made from bytes that passed the checks in SetEnhMetaFileBits or
// from another Metafile, so it holds at least a full header.
struct Metafile : Object {
  std::vector<uint8_t> bytes;
};

uint32_t ReadU32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// 0.01 mm of `pixels` at `dpi`.
int32_t Hundredths(int64_t pixels, int dpi) { return static_cast<int32_t>((pixels * 2540 + dpi / 2) / dpi); }

constexpr uint32_t kHeaderSize = sizeof(ENHMETAHEADER);

U_RECTL Rectl(const RECTL& r) { return U_RECTL{r.left, r.top, r.right, r.bottom}; }

// Moves a record the library made (its own allocation) onto the end of
// the file; false when the library could not make it.
bool Append(std::vector<uint8_t>& file, char* record) {
  if (!record) return false;
  // The record's own size field says how much to copy; file has its own copy afterwards, so the
  // library's allocation is freed here.
  const uint32_t size = reinterpret_cast<const U_EMR*>(record)->nSize;
  file.insert(file.end(), record, record + size);
  std::free(record);
  return true;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

std::vector<uint8_t> platform::EncodeRasterEmf(const EmfRaster& picture) {
  if (picture.width <= 0 || picture.height <= 0 || !picture.pixels || picture.stride < picture.width * 4) return {};
  const int dpiX = std::max(1, picture.dpiX), dpiY = std::max(1, picture.dpiY);
  const RECTL bounds{picture.left, picture.top, picture.left + picture.width - 1, picture.top + picture.height - 1};
  // The edge just past the picture is converted and one subtracted afterwards, so the frame is
  // inclusive in its own unit too: 96 pixels from 0 at 96 dpi end at 2540 - 1 = 2539. A frame
  // given by the caller is used unchanged.
  const RECTL frame = picture.frame ? *picture.frame
                                    : RECTL{Hundredths(bounds.left, dpiX), Hundredths(bounds.top, dpiY),
                                            Hundredths(int64_t{bounds.right} + 1, dpiX) - 1,
                                            Hundredths(int64_t{bounds.bottom} + 1, dpiY) - 1};
  // The device is widened to hold the picture, which also covers device sizes left at 0.
  const int deviceW = std::max(picture.deviceWidth, bounds.right + 1);
  const int deviceH = std::max(picture.deviceHeight, bounds.bottom + 1);
  std::u16string description = picture.description;
  // An empty description gets no zeros, so the header is made without one.
  if (!description.empty()) description.append(2, u'\0');
  // Pixels to millimetres, rounded: 1920 at 96 dpi is (487680 + 480) / 960 = 508.
  const int32_t mmW = (deviceW * 254 + dpiX * 5) / (dpiX * 10), mmH = (deviceH * 254 + dpiY * 5) / (dpiY * 10);

  std::vector<uint8_t> file;
  std::vector<uint16_t> text(description.begin(), description.end());
  if (!Append(file, U_EMRHEADER_set(Rectl(bounds), Rectl(frame), nullptr, static_cast<U_CBSTR>(text.size()),
                                    text.empty() ? nullptr : text.data(), sizel_set(deviceW, deviceH),
                                    sizel_set(mmW, mmH), 0)))
    return {};

  // The picture as a 24-bit bitmap, bottom row first. The library takes
  // the pixels as red, green, blue and alpha bytes.
  std::vector<char> rgba(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.stride);
    char* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width) * 4;
    for (int x = 0; x < picture.width; ++x) {
      // Source pixels are blue first, so the red and blue bytes trade places.
      out[4 * x] = static_cast<char>(row[4 * x + 2]);
      out[4 * x + 1] = static_cast<char>(row[4 * x + 1]);
      out[4 * x + 2] = static_cast<char>(row[4 * x]);
      out[4 * x + 3] = 0;
    }
  }
  char* bits = nullptr;
  uint32_t bitsSize = 0;
  PU_RGBQUAD colours = nullptr;
  int colourCount = 0;
  if (RGBA_to_DIB(&bits, &bitsSize, &colours, &colourCount, rgba.data(), picture.width, picture.height,
                  picture.width * 4, U_BCBM_COLOR24, U_CT_NO, U_ROW_ORDER_INVERT) != 0)
    return {};
  // Resolution goes in as pixels per metre: 96 dpi gives 960000 / 254 = 3779.
  const U_BITMAPINFOHEADER info = bitmapinfoheader_set(picture.width, picture.height, 1, U_BCBM_COLOR24, U_BI_RGB,
                                                       bitsSize, dpiX * 10000 / 254, dpiY * 10000 / 254, 0, 0);
  PU_BITMAPINFO bitmap = bitmapinfo_set(info, nullptr);
  // The result is kept instead of returning at once, so that the three buffers below are freed on
  // failure as well.
  const bool drawn = Append(
      file, U_EMRSTRETCHDIBITS_set(Rectl(bounds), point32_set(picture.left, picture.top),
                                   point32_set(picture.width, picture.height), point32_set(0, 0),
                                   point32_set(picture.width, picture.height), U_DIB_RGB_COLORS, U_SRCCOPY, bitmap,
                                   bitsSize, bits));
  std::free(bitmap);
  std::free(bits);
  std::free(colours);
  EMFTRACK track{};
  if (!drawn || !Append(file, U_EMREOF_set(0, nullptr, &track))) return {};

  // What the library's file writer fills in when it closes a file: the
  // header's byte and record counts and the object table's size (the
  // reserved entry 0 only: the picture uses no objects).
  auto* header = reinterpret_cast<U_EMRHEADER*>(file.data());
  // Filled in after the last Append, when the size is final and the vector no longer moves its
  // storage under header. SetEnhMetaFileBits refuses a file whose nBytes differs from its size.
  header->nBytes = static_cast<uint32_t>(file.size());
  header->nRecords = 3;
  header->nHandles = 1;
  return file;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes) {
  if (!bytes || size < kHeaderSize) return nullptr;
  // The numbers 40 and 48 are the offsets of dSignature and nBytes in ENHMETAHEADER; reading
  // single bytes puts no alignment demand on the caller.
  if (ReadU32(bytes) != EMR_HEADER || ReadU32(bytes + 40) != ENHMETA_SIGNATURE || ReadU32(bytes + 48) != size)
    return nullptr;
  // Every record fits, each a multiple of four bytes, and the last one ends.
  uint32_t at = 0, type = 0;
  // Each record starts with its type and length. A length of at least 8 keeps the loop moving, and
  // comparing it with size - at, not adding it to at first, avoids wraparound. A tail under 8
  // bytes is refused.
  while (at < size) {
    if (size - at < 8) return nullptr;
    const uint32_t length = ReadU32(bytes + at + 4);
    if (length < 8 || length % 4 || length > size - at) return nullptr;
    type = ReadU32(bytes + at);
    at += length;
  }
  if (type != EMR_EOF) return nullptr;
  auto* metafile = new Metafile;
  metafile->bytes.assign(bytes, bytes + size);
  return static_cast<HENHMETAFILE>(Enter(metafile));
}

UINT GetEnhMetaFileBits(HENHMETAFILE handle, UINT size, BYTE* out) {
  Metafile* metafile = Find<Metafile>(handle);
  if (!metafile) return 0;
  const UINT all = static_cast<UINT>(metafile->bytes.size());
  if (!out) return all;
  const UINT n = std::min(size, all);
  std::memcpy(out, metafile->bytes.data(), n);
  return n;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE handle, UINT size, ENHMETAHEADER* out) {
  Metafile* metafile = Find<Metafile>(handle);
  if (!metafile) return 0;
  if (!out) return kHeaderSize;
  ENHMETAHEADER header{};
  std::memcpy(&header, metafile->bytes.data(), std::min<size_t>(kHeaderSize, metafile->bytes.size()));
  // The description after the fixed 108 bytes is left out, and a larger size still copies 108.
  const UINT n = std::min<UINT>(size, kHeaderSize);
  std::memcpy(out, &header, n);
  return n;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE handle, const char* path) {
  Metafile* metafile = Find<Metafile>(handle);
  if (!metafile) return nullptr;
  // The file is written before the new handle is made, so a failed write leaves no extra metafile.
  // A null or empty path makes just the copy in memory.
  if (path && *path) {
    const std::string bytes(metafile->bytes.begin(), metafile->bytes.end());
    if (!platform::ReplaceFileContents(platform::NativePath(path), bytes, 0644)) return nullptr;
  }
  // The copy has its own bytes and handle, so each of the two needs its own DeleteEnhMetaFile.
  auto* copy = new Metafile;
  copy->bytes = metafile->bytes;
  return static_cast<HENHMETAFILE>(Enter(copy));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle) { return Remove<Metafile>(handle) ? TRUE : FALSE; }
