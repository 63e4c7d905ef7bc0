/*
 * Builds small arrow and tick pictures from shape tables while the library loads, registers them
 * as bitmap resources, and lets a chart load, recolour and draw them. The id functions turn a
 * shape or tick number into a resource id, which LoadBitmap uses to fetch the picture into 32-bit
 * pixels. SetColor then repaints the pixels that hold the current key colour, so each call depends
 * on the key left by the one before. Both steps rebuild a separate icon with a transparent
 * background. Draw works from the pixels and DrawIcon from the icon, and neither does anything
 * until a load has succeeded.
 */
#include "QNMarkBitmap.h"

#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi_qt.h"
#include "platform/resource.h"

namespace {

// The marks as 32 x 32 pictures, black shapes on white, written as 24-bit
// BMP resources of the library when it loads.
using Cells = std::vector<std::string>;  // 32 rows of 32 '.'/'#'

Cells Blank() { return Cells(32, std::string(32, '.')); }

// An up arrow, tip on row 0 centred on column 16: a head of rows 1, 3, 5 ...
// pixels wide (outlined when `open`), a shaft to `height` rows, and for
// feathered arrows a split tail on the last two rows.
Cells UpArrow(int headWidth, int shaftWidth, int height, bool open, bool feathered) {
  Cells c = Blank();
  // Each row is two pixels wider than the one above, so a head 9 wide takes 5 rows: 1, 3, 5, 7 and
  // 9.
  const int headRows = (headWidth + 1) / 2;
  for (int r = 0; r < headRows; ++r)
    for (int d = -r; d <= r; ++d)
      if (!open || d == -r || d == r || r == headRows - 1) c[static_cast<size_t>(r)][static_cast<size_t>(16 + d)] = '#';
  const int tail = feathered ? 2 : 0;
  for (int r = headRows; r < height - tail; ++r)
    for (int d = -(shaftWidth / 2); d <= shaftWidth / 2; ++d) c[static_cast<size_t>(r)][static_cast<size_t>(16 + d)] = '#';
  for (int t = 0; t < tail; ++t) {
    // The tail pixels move outward and leave the middle empty: a shaft of 3 gives columns 14 and
    // 18, then 13 and 19.
    const int r = height - tail + t, spread = shaftWidth / 2 + 1 + t;
    c[static_cast<size_t>(r)][static_cast<size_t>(16 - spread)] = c[static_cast<size_t>(r)][static_cast<size_t>(16 + spread)] = '#';
  }
  return c;
}

// Reversing the rows puts the tip on row 31, so a down arrow hangs from the bottom edge of its
// picture.
Cells Mirror(const Cells& up) { return Cells(up.rbegin(), up.rend()); }

// A tick pointing right with its tip on the right edge, centred on row 15:
// a triangle `width` columns long, or an arrow with a head and a shaft.
Cells RightTick(int width, int height, bool arrow) {
  Cells c = Blank();
  // An arrow head grows by two rows per column, so a height of 7 needs 4 columns; the shaft fills
  // the rest of the width.
  const int headCols = arrow ? (height + 1) / 2 : width;
  for (int k = 0; k < headCols; ++k)
    for (int d = -k; d <= k && d <= height / 2; ++d) c[static_cast<size_t>(15 + d)][static_cast<size_t>(31 - k)] = '#';
  if (arrow) {
    // The `| 1` keeps the shaft odd and so symmetric about row 15: height 7 gives 2, made 3, and
    // height 3 gives 1.
    const int shaft = std::max(1, height / 2 - 1) | 1;
    for (int k = headCols; k < width; ++k)
      for (int d = -(shaft / 2); d <= shaft / 2; ++d) c[static_cast<size_t>(15 + d)][static_cast<size_t>(31 - k)] = '#';
  }
  return c;
}

Cells Flip(const Cells& right) {
  Cells c = right;
  for (std::string& row : c) row.assign(row.rbegin(), row.rend());
  return c;
}

std::vector<unsigned char> Bmp(const Cells& c) {
  // A row takes 96 bytes, already a multiple of four as BMP requires, so no padding is written.
  // Pixels start at 54, after the 14-byte file header and the 40-byte info header.
  const int stride = 32 * 3;
  std::vector<unsigned char> b(54 + stride * 32, 0);
  // The fields lie at offsets that are not multiples of four, hence the memcpy.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 32);
  put32(22, 32);
  b[26] = 1, b[28] = 24;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // BMP rows run from the bottom up, so file row 0 takes picture row 31.
      const unsigned char v = c[static_cast<size_t>(31 - y)][static_cast<size_t>(x)] == '#' ? 0 : 255;
      const size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      b[at] = b[at + 1] = b[at + 2] = v;
    }
  return b;
}

struct Shape {
  int headWidth, shaftWidth, height;
  bool open, feathered;
};
// Entry 0 is a filler, as shapes count from 1. The two id tables below share this index, so all
// three must keep the same order.
constexpr Shape kArrows[9] = {{}, {5, 1, 11, false, true}, {9, 3, 13, false, true}, {7, 3, 9, false, false},
                              {13, 5, 14, false, false}, {5, 1, 9, false, false}, {9, 3, 14, false, false},
                              {7, 1, 9, true, false}, {13, 1, 14, true, false}};
constexpr UINT kUpIds[9] = {0, 14070, 14069, 14068, 14065, 14072, 14071, 14067, 14066};
constexpr UINT kDownIds[9] = {0, 14086, 14085, 14090, 14089, 14088, 14087, 14092, 14091};
struct Tick {
  int width, height;
  bool arrow;
};
// Shares its index with kEntryIds and kExitIds; a change of order has to be made in all three.
constexpr Tick kTicks[6] = {{3, 5, false}, {5, 9, false}, {7, 13, false}, {8, 3, true}, {11, 5, true}, {13, 7, true}};
constexpr UINT kEntryIds[6] = {14078, 14077, 14076, 14075, 14074, 14073};
constexpr UINT kExitIds[6] = {14081, 14080, 14079, 14084, 14083, 14082};

// Registers the 28 marks once, when the library loads.
struct MarkResources {
  // Registration is given pointers into these buffers, which outlive it because the destructor
  // unregisters the ids before the members go.
  std::vector<std::vector<unsigned char>> files;
  std::vector<UINT> ids;
  MarkResources() {
    auto add = [&](UINT id, const Cells& c) {
      files.push_back(Bmp(c));
      ids.push_back(id);
    };
    for (int s = 1; s <= 8; ++s) {
      const Cells up = UpArrow(kArrows[s].headWidth, kArrows[s].shaftWidth, kArrows[s].height, kArrows[s].open,
                               kArrows[s].feathered);
      add(kUpIds[s], up);
      add(kDownIds[s], Mirror(up));
    }
    for (int t = 0; t < 6; ++t) {
      const Cells right = RightTick(kTicks[t].width, kTicks[t].height, kTicks[t].arrow);
      add(kEntryIds[t], right);
      add(kExitIds[t], Flip(right));
    }
    for (size_t i = 0; i < files.size(); ++i)
      platform::RegisterResource("QuorvChartWnd", "BITMAP", static_cast<int>(ids[i]), files[i].data(), files[i].size());
  }
  ~MarkResources() {
    for (UINT id : ids) platform::UnregisterResource("QuorvChartWnd", "BITMAP", static_cast<int>(id));
  }
};
const MarkResources g_markResources;

}  // namespace

UINT QNArrowMarkId(int shape, BOOL up) { return shape >= 1 && shape <= 8 ? (up ? kUpIds : kDownIds)[shape] : 0; }
// Ticks are numbered from 101, so tick 103 reads index 2: 14076 for an entry, 14079 for an exit.
// Other numbers give 0.
UINT QNTickMarkId(int tick, BOOL entry) {
  return tick >= 101 && tick <= 106 ? (entry ? kEntryIds : kExitIds)[tick - 101] : 0;
}

CQNMarkBitmap::CQNMarkBitmap() = default;
CQNMarkBitmap::~CQNMarkBitmap() { DeleteObject(); }

BOOL CQNMarkBitmap::LoadBitmap(const char* module, UINT id) {
  const platform::ResourceBytes bytes = platform::FindResource(module ? module : "", "BITMAP", static_cast<int>(id));
  if (bytes.empty()) return FALSE;
  HBITMAP loaded = platform::LoadDIB(bytes.data, bytes.size);
  if (!loaded) return FALSE;
  const QImage picture = platform::BitmapImage(loaded);
  ::DeleteObject(loaded);
  if (picture.isNull()) return FALSE;
  // The old bitmap goes only once the new picture has been decoded, so a failure up to here leaves
  // it in place. m_pPixels pointed into it and must be cleared with it.
  DeleteObject();
  m_pPixels = nullptr;
  if (!CreateBitmap(picture.width(), picture.height(), 1, 32, nullptr)) return FALSE;
  BITMAP info{};
  GetBitmap(&info);
  m_pPixels = static_cast<uint32_t*>(info.bmBits);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      m_pPixels[y * picture.width() + x] = picture.pixel(x, y) & 0xFFFFFF;
  // Black is the colour the registered marks are drawn in, so the first SetColor finds their shape
  // through it.
  m_nKeyColor = 0;
  CreateMarkIcon(0xFFFFFF);
  return TRUE;
}

BOOL CQNMarkBitmap::SetColor(COLORREF colour) {
  // COLORREF keeps red in the low byte and the pixels keep it in the high one, so the two are
  // swapped: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
  const uint32_t value = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  if (value == m_nKeyColor) return TRUE;
  const int w = GetWidth(), h = GetHeight();
  if (!m_pPixels || w <= 0 || h <= 0) return FALSE;
  for (int i = 0; i < w * h; ++i)
    if ((m_pPixels[i] & 0xFFFFFF) == m_nKeyColor) m_pPixels[i] = value;
  m_nKeyColor = value;
  CreateMarkIcon(0xFFFFFF);
  return TRUE;
}

void CQNMarkBitmap::CreateMarkIcon(uint32_t seeThrough) {
  // Only the top left 32 x 32 pixels are used, and a smaller bitmap leaves the icon as it was.
  if (!m_pPixels || GetWidth() < 32 || GetHeight() < 32) return;
  QImage icon(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = m_pPixels[y * GetWidth() + x] & 0xFFFFFF;
      icon.setPixel(x, y, p == seeThrough ? 0u : (0xFF000000u | p));
    }
  m_icon = std::make_unique<QImage>(icon);
}

void CQNMarkBitmap::Draw(CDC* dc, int x, int y, int width, int height, COLORREF) {
  if (!dc || !m_pPixels) return;
  const COLORREF oldBack = dc->SetBkColor(m_crBack), oldText = dc->SetTextColor(m_crText);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  memory.SelectObject(this);
  // SRCAND lets the white background leave the chart unchanged, while black pixels come out black.
  dc->StretchBlt(x, y, width, height, &memory, 0, 0, GetWidth(), GetHeight(), SRCAND);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
}

void CQNMarkBitmap::DrawIcon(CDC* dc, int x, int y, int width, int height) {
  if (!dc || !m_icon) return;
  if (QPainter* p = dc->Painter()) {
    // The icon's transparent pixels leave the chart visible only in this mode, so it is set and
    // not assumed.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(QRect(x, y, width, height), *m_icon);
  }
}

int CQNMarkBitmap::GetWidth() const { return GetBitmapDimension().cx; }
int CQNMarkBitmap::GetHeight() const { return GetBitmapDimension().cy; }
