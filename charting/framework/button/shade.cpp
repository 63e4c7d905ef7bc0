// Palette images and the nine face patterns of the buttons.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>

#include "QNPaletteDib.h"

// ---- CQNPaletteDib ----

size_t CQNPaletteDib::BlockSize() const {
  return sizeof(QNBitmapInfoHeader) + size_t(paletteEntries_) * 4 + size_t(header_.biSizeImage);
}

// The old image is freed first, so a failed call does not bring back the former picture. The depth
// is rounded up to 1, 4, 8 or 24 bits, and the returned pointer stays owned by block_.
BYTE* CQNPaletteDib::Create(int width, int height, int bits) {
  Free();
  if (width < 0 || height < 0) return nullptr;
  bits = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
  header_ = QNBitmapInfoHeader{};
  header_.biWidth = width;
  header_.biHeight = height;
  header_.biBitCount = static_cast<uint16_t>(bits);
  // Rows are padded to whole 32-bit words: 121 pixels of 8 bits are 968 bits, which take 31 words
  // or 124 bytes. The 64-bit product keeps a large width from overflowing.
  rowBytes_ = static_cast<int>((int64_t(width) * bits + 31) / 32 * 4);
  header_.biSizeImage = static_cast<uint32_t>(int64_t(rowBytes_) * height);
  paletteEntries_ = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  block_.reset(new (std::nothrow) BYTE[BlockSize()]);
  if (!block_) return nullptr;
  std::memcpy(block_.get(), &header_, sizeof header_);
  return block_.get();
}

void CQNPaletteDib::Free() {
  block_.reset();
  header_ = QNBitmapInfoHeader{};
  rowBytes_ = 0;
  paletteEntries_ = 0;
}

BYTE* CQNPaletteDib::GetBits() const {
  return block_ ? block_.get() + sizeof(QNBitmapInfoHeader) + size_t(paletteEntries_) * 4 : nullptr;
}

const BYTE* CQNPaletteDib::PaletteEntry(int index) const {
  if (!block_ || index < 0 || index >= paletteEntries_) return nullptr;
  return block_.get() + sizeof(QNBitmapInfoHeader) + size_t(index) * 4;
}

void CQNPaletteDib::SetPaletteIndex(int index, BYTE red, BYTE green, BYTE blue) {
  if (!block_ || paletteEntries_ == 0 || index < 0 || index >= paletteEntries_) return;
  BYTE* entry = block_.get() + sizeof(QNBitmapInfoHeader) + size_t(index) * 4;
  entry[0] = blue;
  entry[1] = green;
  entry[2] = red;
  entry[3] = 0;
}

void CQNPaletteDib::SetPixelIndex(int x, int y, BYTE index) {
  if (!block_ || paletteEntries_ == 0 || x < 0 || x >= header_.biWidth || y < 0 || y >= header_.biHeight) return;
  GetBits()[size_t(header_.biHeight - 1 - y) * rowBytes_ + x] = index;
}

void CQNPaletteDib::BlendPalette(COLORREF colour, int percent) {
  if (!block_) return;
  // The upper limit matters because the shade keeps its percentages as bytes up to 255, and above
  // 100 the weight 100 - p would turn negative.
  const int p = std::min(percent, 100);
  const int channel[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  for (int i = 0; i < paletteEntries_; ++i) {
    BYTE* entry = block_.get() + sizeof(QNBitmapInfoHeader) + size_t(i) * 4;
    for (int c = 0; c < 3; ++c) entry[c] = static_cast<BYTE>((channel[c] * p + entry[c] * (100 - p)) / 100);
  }
}

void CQNPaletteDib::Clone(const CQNPaletteDib& source) {
  if (&source == this) return;
  if (!source.block_) {
    Free();
    return;
  }
  if (!Create(source.Width(), source.Height(), source.header_.biBitCount)) return;
  std::memcpy(block_.get(), source.block_.get(), source.BlockSize());
}

void CQNPaletteDib::Clear(BYTE value) {
  if (block_) std::memset(GetBits(), value, header_.biSizeImage);
}

BOOL CQNPaletteDib::Draw(HDC dc, int x, int y) const {
  CDC* device = CDC::FromHandle(dc);
  if (!block_ || !device || header_.biBitCount != 8) return FALSE;
  QPainter* painter = device->Painter();
  if (!painter) return FALSE;
  const int w = Width(), h = Height();
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < paletteEntries_; ++i) {
    const BYTE* e = PaletteEntry(i);
    table.push_back(qRgb(e[2], e[1], e[0]));
  }
  image.setColorTable(table);
  // The picture runs top-down, so the stored rows are taken in reverse, and only w bytes of each
  // because the padding at the row ends need not match.
  for (int row = 0; row < h; ++row) std::memcpy(image.scanLine(row), GetBits() + size_t(h - 1 - row) * rowBytes_, size_t(w));
  painter->drawImage(QPoint(x, y), image);
  return TRUE;
}

// ---- rendering ----

int QNShadeRand() {
  // One linear congruential sequence, values 0 to 32767.
  static uint32_t state = 1;
  // The unsigned product wraps modulo 2^32 by definition. Every caller draws on this one state,
  // which starts at 1 and gives 41 first, so a second rendering with the same settings gets
  // different noise.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

namespace {

// The cube keeps the sign and flattens the middle: 25 gives 0, 64 gives 16, and 127 gives 125.
int Cube16384(int v) { return v * v * v / 16384; }

// Unlike in SetPixelIndex, r is the stored row, 0 being the bottom one, and nothing is checked: x
// and r must lie inside an existing 8-bit face.
void Put(CQNPaletteDib& dib, int x, int r, int value) {
  dib.GetBits()[size_t(r) * dib.RowBytes() + x] = static_cast<BYTE>(value & 0xFF);
}

}  // namespace

void QNButtonShade::SetShade(long shadeId, long gran, long hl, long col, COLORREF colour, int W, int H) {
  shadeType = shadeId;
  granularity = static_cast<BYTE>(gran & 0xFF);
  highlight = static_cast<BYTE>(hl & 0xFF);
  coloring = static_cast<BYTE>(col & 0xFF);
  shadeColour = colour;
  if (shadeId == 0) return;
  const int g = granularity;
  const int m = focusMargin;
  CQNPaletteDib* faces[] = {&normal, &down, &disabled, &over, &hFocus, &vFocus};
  // A face without area has nothing to shade, and a hard bump needs two
  // rows for its curve: no faces, the button paints flat colours.
  if (W <= 0 || H <= 0 || (shadeId == 7 && H < 2)) {
    for (CQNPaletteDib* face : faces) face->Free();
    return;
  }
  if (!hFocus.Create(std::max(1, W - 2 * m - 1), 1, 8) || !vFocus.Create(1, std::max(1, H - 2 * m), 8) ||
      !normal.Create(W, H, 8)) {
    for (CQNPaletteDib* face : faces) face->Free();
    return;
  }

  // Shadow through face to highlight.
  const COLORREF S = GetSysColor(COLOR_BTNSHADOW), F = GetSysColor(COLOR_BTNFACE), L = GetSysColor(COLOR_BTNHIGHLIGHT);
  auto mix = [](int a, int b, int wa, int wb) { return static_cast<BYTE>((a * wa + b * wb) / 128); };
  for (CQNPaletteDib* dib : {&normal, &hFocus, &vFocus}) {
    for (int k = 0; k <= 128; ++k)
      dib->SetPaletteIndex(k, mix(GetRValue(S), GetRValue(F), 128 - k, k), mix(GetGValue(S), GetGValue(F), 128 - k, k),
                           mix(GetBValue(S), GetBValue(F), 128 - k, k));
    // Index 128 is written a second time here, as 127 parts face and 1 part highlight. The weights
    // add up to 128 for each index, so 0 is pure shadow and 255 pure highlight.
    for (int k = 128; k <= 255; ++k)
      dib->SetPaletteIndex(k, mix(GetRValue(F), GetRValue(L), 255 - k, k - 127),
                           mix(GetGValue(F), GetGValue(L), 255 - k, k - 127),
                           mix(GetBValue(F), GetBValue(L), 255 - k, k - 127));
  }
  normal.BlendPalette(colour, coloring);

  for (int x = 0; x < hFocus.Width(); ++x) Put(hFocus, x, 0, x % 2 ? 255 : 0);
  for (int r = 0; r < vFocus.Height(); ++r) Put(vFocus, 0, r, r % 2 ? 255 : 0);

  // Cuts the random range into about 2g steps: with g 10, Q is 1638, u gives 0 to 20 and n gives
  // -10 to 10.
  const int Q = 32767 / (g > 0 ? 2 * g : 1);
  auto u = [Q] { return QNShadeRand() / Q; };
  auto n = [&u, g] { return u() - g; };
  auto h = [H](int r) { return 255 * r / H - 127; };
  auto k = [W](int x) { return 255 * (W - x) / W - 127; };
  auto each = [&](auto value) {
    for (int r = 0; r < H; ++r)
      for (int x = 0; x < W; ++x) Put(normal, x, r, value(x, r));
  };
  switch (shadeId) {
    case 1: {
      const int D = (255 - 2 * g) / 2;
      each([&](int x, int r) { return r * D / H + (W - x) * D / W + u(); });
      break;
    }
    case 2:
      each([&](int, int r) { return r * (255 - 2 * g) / H + u(); });
      break;
    case 3:
      each([&](int x, int) { return (W - x) * (255 - 2 * g) / W + u(); });
      break;
    case 4:
      each([&](int, int r) { return Cube16384(h(r)) * (128 - g) / 128 + 128 + n(); });
      break;
    case 5:
      each([&](int x, int) { return (128 - g) * Cube16384(k(x)) / 128 + 128 + n(); });
      break;
    case 6:
      each([&](int x, int r) {
        const int s = (Cube16384(h(r)) + Cube16384(k(x))) * (128 - g) / 128 + 128;
        // Near the light corner the two cubes can add up past 255; limiting s to between g and 255
        // - g leaves room for the noise. The std::max keeps the upper limit from falling below g,
        // as std::clamp requires.
        return std::clamp(s, g, std::max(g, 255 - g)) + n();
      });
      break;
    case 7: {
      each([&](int, int r) { return Cube16384(h(r)) * (64 - g) * 2 / 128 + 128 + n(); });
      // H is at least 2 here, so a is not 0. For W below 6, d is 0 and K is W / 2; then neither
      // test below holds and nothing is divided by d.
      const int d = std::min(16, W / 6), a = H * H / 4, H2 = H / 2;
      for (int r = 0; r < H; ++r) {
        // Half the width of the middle part: for 120 by 32 it is 44 at row 16 and 60 at row 0, so
        // the side bands are widest at mid-height.
        const int K = d * (r - H2) * (r - H2) / a + W / 2 - d;
        for (int x = 0; x < W; ++x) {
          const int dx = x - W / 2;
          if (dx > K) Put(normal, x, r, g + 128 * (W - x) / d);
          if (dx + K < 0) Put(normal, x, r, 255 - g - 128 * x / d);
        }
        // The middle gets its noise a second time here; the scale of 128 - 2g in its curve leaves
        // room for both.
        for (int x = 0; x < W; ++x) Put(normal, x, r, normal.StoredPixel(x, r) + n());
      }
      break;
    }
    case 8: {
      // Create leaves the pixels undefined, and the strokes cover only part of them, yet the last
      // step reads each pixel.
      normal.Clear(0);
      const int side = std::min(W, H);
      for (int stroke = 0; stroke < 200; ++stroke) {
        const int X = QNShadeRand() / std::max(1, 32767 / W);
        const int Y = QNShadeRand() / std::max(1, 32767 / H);
        const int Ln = QNShadeRand() / std::max(1, 32767 / side);
        const int s = QNShadeRand() / 819;
        for (int i = 0; i < Ln / 2; ++i) {
          if (X - i > 0 && Y + i < H) normal.SetPixelIndex(X - i, Y + i, static_cast<BYTE>(s));
          if (X + i < W && Y - i > 0) normal.SetPixelIndex(W - X + i, Y - i, static_cast<BYTE>(s));
        }
      }
      // A stroke adds up to 40, so the ramps and the noise share 215 instead of 255: with g 10, 40
      // + 97 + 97 + 20 is 254.
      const int D = (215 - 2 * g) / 2;
      each([&](int x, int r) { return normal.StoredPixel(x, r) + r * D / H + (W - x) * D / W + u(); });
      break;
    }
    default:
      each([&](int, int) { return 128 + n(); });
      break;
  }

  // The order matters: over is copied before its palette is blended with the highlight, and down
  // after, so a pressed face takes the blended palette while disabled matches normal.
  disabled.Clone(normal);
  over.Clone(normal);
  over.BlendPalette(GetSysColor(COLOR_BTNHIGHLIGHT), highlight);
  down.Clone(over);
}
