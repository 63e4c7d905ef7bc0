// Row layout and the edits: padding, flips, quarter turns, cropping and the
// contrast curve.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QNImage.h"
#include "platform/mfc/app.h"

namespace QuorvNet::QNImage {
namespace {

// Pixel x of a row: a colour-table index for 1, 4 and 8 bits (the leftmost
// pixel in the most significant bits).
uint32_t GetIndex(const uint8_t* row, int bits, DWORD x) {
  // At 1 bit, x = 10 is byte 1 shifted down by 5. At 4 bits, x = 5 is the low half of byte 2, as
  // even pixels take the high half.
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    default: return row[x];
  }
}

// Changes one pixel and keeps its neighbours in the same byte, so a row built from nothing must
// start out zeroed. At 1 bit any value but 0 sets the pixel.
void SetIndex(uint8_t* row, int bits, DWORD x, uint32_t value) {
  switch (bits) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<uint8_t>(value ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      const int shift = (x & 1) ? 0 : 4;
      // The old half byte is cleared before the new one is put in; a plain OR would mix the two
      // indexes.
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | ((value & 0xF) << shift));
      break;
    }
    default: row[x] = static_cast<uint8_t>(value);
  }
}

// Moves one pixel of any depth: deeper pixels are bits / 8 bytes.
void CopyPixel(const uint8_t* from, DWORD fx, uint8_t* to, DWORD tx, int bits) {
  // Both rows must have the same depth. Indexes are moved as numbers because source and target may
  // sit at different places within their bytes.
  if (bits <= 8) {
    SetIndex(to, bits, tx, GetIndex(from, bits, fx));
    return;
  }
  const int n = bits / 8;
  // The offsets are computed as size_t so that they do not wrap in 32 bits. The two pixels must
  // not overlap.
  std::memcpy(to + size_t{tx} * n, from + size_t{fx} * n, static_cast<size_t>(n));
}

// The depths CopyPixel can move; callers check this first, since other depths would be split at
// the wrong byte.
bool Supported(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The contrast curve of one colour (bytes blue, green, red), in place.
void Contrast(uint8_t* bgr, int direction) {
  // Works in hue, saturation and value: only the value is changed, then the colour is put together
  // again with the old hue and saturation. Three bytes are touched, so the fourth byte of a table
  // entry or a 32-bit pixel stays.
  const double r = bgr[2] / 255.0, g = bgr[1] / 255.0, b = bgr[0] / 255.0;
  const double v = std::max({r, g, b}), m = std::min({r, g, b});
  // Black would divide by zero here and counts as unsaturated.
  const double s = v > 0 ? (v - m) / v : 0;
  double h = -1;  // undefined
  if (v > 0 && s > 0) {
    const double d = v - m;
    if (r == v) h = 60 * (g - b) / d;
    else if (g == v) h = 60 * (2 + (b - r) / d);
    else h = 60 * (4 + (r - g) / d);
    // Red with more blue than green comes out negative: red 1, green 0, blue 0.5 gives -30, which
    // is hue 330.
    if (h < 0) h += 360;
  }
  // Moves v by half its distance to a sine-shaped curve. For v = 0.75 the curve gives 0.854, so
  // direction 1 yields 0.802 and -1 yields 0.698. The values 0, 0.5 and 1 stay where they are.
  double vv = v + direction * ((1 + std::sin(M_PI * (v - 0.5))) / 2 - v) / 2;
  vv = std::clamp(vv, 0.0, 1.0);
  double out[3];  // r, g, b
  // Greys have no hue, so all three channels get the new value.
  if (h < 0 || s == 0) {
    out[0] = out[1] = out[2] = vv;
  } else {
    // Adding 360 to a tiny negative hue can round to 360 itself, which would index row 6 of a
    // table with rows 0 to 5.
    if (h >= 360) h = 0;
    const int i = static_cast<int>(std::floor(h / 60));
    const double f = h / 60 - i;
    const double p = vv * (1 - s), q = vv * (1 - s * f), t = vv * (1 - s * (1 - f));
    const double table[6][3] = {{vv, t, p}, {q, vv, p}, {p, vv, t}, {p, q, vv}, {t, p, vv}, {vv, p, q}};
    std::copy(table[i], table[i] + 3, out);
  }
  // Adding 0.5 rounds to the nearest byte; with the value clamped to 1 the result is at most 255.
  bgr[2] = static_cast<uint8_t>(std::floor(255 * out[0] + 0.5));
  bgr[1] = static_cast<uint8_t>(std::floor(255 * out[1] + 0.5));
  bgr[0] = static_cast<uint8_t>(std::floor(255 * out[2] + 0.5));
}

// 16-bit pixels are 5-5-5 (the top bit unused).
void Contrast555(uint8_t* pixel, int direction) {
  const uint16_t v = static_cast<uint16_t>(pixel[0] | (pixel[1] << 8));
  // Repeats the top bits in the low ones so that the full range is reached: 31 becomes 255 and 16
  // becomes 132. Shifting right by 3 gives the five bits back.
  auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  uint8_t bgr[3] = {expand(v & 0x1F), expand((v >> 5) & 0x1F), expand((v >> 10) & 0x1F)};
  Contrast(bgr, direction);
  const uint16_t back = static_cast<uint16_t>((bgr[0] >> 3) | ((bgr[1] >> 3) << 5) | ((bgr[2] >> 3) << 10));
  pixel[0] = static_cast<uint8_t>(back);
  pixel[1] = static_cast<uint8_t>(back >> 8);
}

}  // namespace

// Widens packed rows in place to the 4-byte stride that the edits, drawing and BMP output work
// with. A second call does nothing, as m_bPadded records the layout.
BOOL CQNImage::PadBits() {
  if (m_bPadded) return TRUE;
  m_nBytesPerLine = (m_dwWidth + 3) / 4 * 4;
  const UINT padded = CalcBytesPerLine(m_nBitCount, m_dwWidth), packed = LastByte(m_nBitCount, m_dwWidth);
  if (padded != packed && m_dwHeight > 1) {
    if (m_Bits.size() < size_t{padded} * m_dwHeight) m_Bits.resize(size_t{padded} * m_dwHeight, 0);
    std::vector<uint8_t> row(padded, 0);
    // Runs from the last row down, because a widened row reaches over packed rows still to be
    // moved. With 3 pixels of 24 bits, row 2 goes from byte 18 to 24, then row 1 from 9 to 12. Row
    // 0 is already in place, and stopping at 1 keeps the unsigned counter from wrapping.
    for (DWORD r = m_dwHeight - 1; r >= 1; --r) {
      // Goes through a buffer because the old and new places of a row can overlap, as bytes 9 to
      // 17 and 12 to 23 do.
      std::memcpy(row.data(), m_Bits.data() + size_t{r} * packed, packed);
      std::memset(row.data() + packed, 0, padded - packed);
      std::memcpy(m_Bits.data() + size_t{r} * padded, row.data(), padded);
    }
  }
  if (padded != packed && m_dwHeight >= 1 && m_Bits.size() >= padded)
    std::memset(m_Bits.data() + packed, 0, padded - packed);  // row 0's spare bytes
  m_bPadded = TRUE;
  return TRUE;
}

// The reverse of PadBits. Rows move toward the start, so the loop runs upward, and memmove copes
// with the overlap. The vector keeps its size, which leaves the room for padding again.
BOOL CQNImage::UnPadBits() {
  if (!m_bPadded) return TRUE;
  const UINT padded = CalcBytesPerLine(m_nBitCount, m_dwWidth), packed = LastByte(m_nBitCount, m_dwWidth);
  if (padded != packed)
    for (DWORD r = 1; r < m_dwHeight; ++r)
      std::memmove(m_Bits.data() + size_t{r} * packed, m_Bits.data() + size_t{r} * padded, packed);
  m_bPadded = FALSE;
  return TRUE;
}

BOOL CQNImage::FlipVert() {
  if (!HasPicture() || !PadBits()) return FALSE;
  const UINT stride = CalcBytesPerLine(m_nBitCount, m_dwWidth);
  std::vector<uint8_t> row(stride);
  // Whole rows are swapped, so the pixel depth does not matter. The middle row of an odd height
  // stays.
  for (DWORD i = 0; i < m_dwHeight / 2; ++i) {
    uint8_t* a = m_Bits.data() + size_t{i} * stride;
    uint8_t* b = m_Bits.data() + size_t{m_dwHeight - 1 - i} * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  return TRUE;
}

BOOL CQNImage::FlipHorz() {
  if (!HasPicture() || !PadBits() || !Supported(m_nBitCount)) return FALSE;
  const UINT stride = CalcBytesPerLine(m_nBitCount, m_dwWidth);
  std::vector<uint8_t> row(stride);
  for (DWORD r = 0; r < m_dwHeight; ++r) {
    uint8_t* line = m_Bits.data() + size_t{r} * stride;
    std::fill(row.begin(), row.end(), 0);  // spare bits of the last byte stay clear
    // Reads from the untouched line and writes to the buffer; mirroring within the line would
    // overwrite pixels not yet read.
    for (DWORD x = 0; x < m_dwWidth; ++x) CopyPixel(line, m_dwWidth - 1 - x, row.data(), x, m_nBitCount);
    std::memcpy(line, row.data(), stride);
  }
  return TRUE;
}

BOOL CQNImage::Rotate90(BOOL clockwise) {
  if (!HasPicture() || !PadBits()) return FALSE;
  if (!Supported(m_nBitCount)) {
    AfxMessageBox("Rotate90: Error, unsupported format.");
    return FALSE;
  }
  const DWORD w = m_dwWidth, h = m_dwHeight;
  const UINT oldStride = CalcBytesPerLine(m_nBitCount, w), newStride = CalcBytesPerLine(m_nBitCount, h);
  // The new rows are built aside, so a failed allocation leaves the picture as it was.
  std::vector<uint8_t> turned;
  try {
    // Zeros are needed because SetIndex keeps the other bits of a byte, and the padding must be
    // clear.
    turned.assign(size_t{newStride} * w, 0);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // Picture line y (from the top) is stored row h - 1 - y.
  for (DWORD y = 0; y < h; ++y) {
    const uint8_t* from = m_Bits.data() + size_t{h - 1 - y} * oldStride;
    for (DWORD x = 0; x < w; ++x) {
      const DWORD nx = clockwise ? h - 1 - y : y;
      const DWORD ny = clockwise ? x : w - 1 - x;
      CopyPixel(from, x, turned.data() + size_t{w - 1 - ny} * newStride, nx, m_nBitCount);
    }
  }
  // Pixels, members and header have to change together, since the strides are computed from the
  // members while drawing and saving use the header.
  m_Bits = std::move(turned);
  m_dwWidth = h;
  m_dwHeight = w;
  m_nBytesPerLine = (m_dwWidth + 3) / 4 * 4;
  BITMAPINFOHEADER* info = Info();
  info->biWidth = static_cast<int32_t>(m_dwWidth);
  info->biHeight = static_cast<int32_t>(m_dwHeight);
  // The image size follows the new rows, so that a BMP written afterwards
  // holds exactly them.
  if (info->biSizeImage) info->biSizeImage = newStride * m_dwHeight;
  return TRUE;
}

BOOL CQNImage::Crop(long left, long top, long width, long height) {
  if (!HasPicture() || !PadBits() || !Supported(m_nBitCount)) return FALSE;
  // Pixels outside the picture are not read.
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > static_cast<long>(m_dwWidth) ||
      top + height > static_cast<long>(m_dwHeight))
    return FALSE;
  const UINT oldStride = CalcBytesPerLine(m_nBitCount, m_dwWidth);
  const DWORD w = static_cast<DWORD>(width), h = static_cast<DWORD>(height);
  const UINT newStride = CalcBytesPerLine(m_nBitCount, w);
  std::vector<uint8_t> cut;
  try {
    cut.assign(size_t{newStride} * h, 0);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  for (DWORD y = 0; y < h; ++y) {
    const uint8_t* from = m_Bits.data() + size_t{m_dwHeight - 1 - (static_cast<DWORD>(top) + y)} * oldStride;
    uint8_t* to = cut.data() + size_t{h - 1 - y} * newStride;
    for (DWORD x = 0; x < w; ++x) CopyPixel(from, static_cast<DWORD>(left) + x, to, x, m_nBitCount);
  }
  m_Bits = std::move(cut);
  m_dwWidth = w;
  m_dwHeight = h;
  m_nBytesPerLine = (m_dwWidth + 3) / 4 * 4;
  m_bPadded = TRUE;
  BITMAPINFOHEADER* info = Info();
  info->biWidth = static_cast<int32_t>(width);
  info->biHeight = static_cast<int32_t>(height);
  if (info->biSizeImage) info->biSizeImage = newStride * h;
  return TRUE;
}

BOOL CQNImage::ContrastImage(short level) {
  if (!HasPicture() || !PadBits()) return FALSE;
  // Only the sign of level counts; 0 lowers the contrast like a negative value.
  const int direction = level > 0 ? 1 : -1;
  if (m_nBitCount == 4 || m_nBitCount == 8) {
    // Pictures with a colour table are changed through the table alone and the pixel indexes stay,
    // so the palette has to be rebuilt from it afterwards.
    uint8_t* table = ColorTable();
    // Limited by the entries the header block really holds, beyond its 40 fixed bytes.
    const size_t entries = std::min<size_t>(m_wColors, (m_Header.size() - 40) / 4);
    for (size_t i = 0; table && i < entries; ++i) Contrast(table + 4 * i, direction);
    return CreatePalette();
  }
  if (m_nBitCount != 16 && m_nBitCount != 24 && m_nBitCount != 32) return TRUE;  // 1-bit pictures stay as they are
  const UINT stride = CalcBytesPerLine(m_nBitCount, m_dwWidth);
  const int step = m_nBitCount / 8;
  for (DWORD r = 0; r < m_dwHeight; ++r) {
    uint8_t* line = m_Bits.data() + size_t{r} * stride;
    for (DWORD c = 0; c < m_dwWidth; ++c) {
      if (m_nBitCount == 16) Contrast555(line + size_t{c} * 2, direction);
      else Contrast(line + size_t{c} * step, direction);
    }
  }
  return TRUE;
}

}  // namespace QuorvNet::QNImage
