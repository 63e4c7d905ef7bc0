// Palette images and the face patterns of the buttons, checked pixel by
// pixel, and a picture of the nine patterns.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QNPaletteDib.h"
#include "qntest/QtApplication.h"
#include "qntest/PicturePath.h"

namespace {

QNTEST_QT_APPLICATION();

// Palette entry of a stored pixel as a colour.
COLORREF ColourAt(const CQNPaletteDib& dib, int x, int r) {
  // Entries are stored blue first while RGB takes red first, hence the indexes 2, 1, 0. The row r
  // counts stored rows, and stored row 0 is the bottom line of the picture.
  const BYTE* e = dib.PaletteEntry(dib.StoredPixel(x, r));
  return RGB(e[2], e[1], e[0]);
}

// Asked depths round up to 1, 4, 8 or 24: 2 becomes 4, 5 becomes 8, and 9 becomes 24, while 32
// comes down to 24. Rows fill up to a multiple of 4 bytes, so 3 pixels of 24 bits take 9 bytes and
// get 12. A 0 x 0 image still counts as valid and has its whole palette.
TEST(PaletteDib, CreateRoundsBitsAndPadsRows) {
  struct Case {
    int width, height, bits;
    int bitsMade, rowBytes, entries;
  } cases[] = {
      {3, 2, 1, 1, 4, 2},     {40, 2, 1, 1, 8, 2},   {3, 2, 2, 4, 4, 16},   {9, 1, 4, 4, 8, 16},
      {3, 2, 5, 8, 4, 256},   {5, 3, 8, 8, 8, 256},  {3, 2, 9, 24, 12, 0},  {1, 1, 32, 24, 4, 0},
      {0, 0, 8, 8, 0, 256},
  };
  for (const Case& c : cases) {
    CQNPaletteDib dib;
    BYTE* block = dib.Create(c.width, c.height, c.bits);
    ASSERT_NE(block, nullptr) << c.width << "x" << c.height << "@" << c.bits;
    EXPECT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.Header().biBitCount, c.bitsMade) << c.bits;
    EXPECT_EQ(dib.RowBytes(), c.rowBytes) << c.width << "@" << c.bits;
    EXPECT_EQ(dib.PaletteEntries(), c.entries) << c.bits;
    EXPECT_EQ(dib.Header().biSizeImage, uint32_t(c.rowBytes * c.height));
    // One block holds the 40-byte header, then 4 bytes per palette entry, then the rows. With 256
    // entries the rows start at byte 1064, with 2 entries at byte 48.
    EXPECT_EQ(dib.GetBits(), block + 40 + c.entries * 4);
    // The header is copied out of the byte block, which avoids reading it through a pointer of
    // another type.
    QNBitmapInfoHeader copy;
    std::memcpy(&copy, block, sizeof copy);
    EXPECT_EQ(copy.biSize, 40u);
    EXPECT_EQ(copy.biWidth, c.width);
    EXPECT_EQ(copy.biHeight, c.height);
    EXPECT_EQ(copy.biPlanes, 1);
  }
  // An image on which Create was not called takes every one of these calls without effect; Draw
  // reports it by returning FALSE, even with no device context.
  CQNPaletteDib empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetBits(), nullptr);
  empty.SetPixelIndex(0, 0, 1);  // ignored
  empty.SetPaletteIndex(0, 1, 2, 3);
  empty.BlendPalette(0, 50);
  empty.Clear(7);
  EXPECT_FALSE(empty.Draw(nullptr, 0, 0));
}

// Built around a 3 x 2 image with a single pixel of index 1 at the top right, so a mistake in row
// order or in x shows up as a wrong colour at a known place.
TEST(PaletteDib, PixelsPaletteBlendCloneAndDraw) {
  CQNPaletteDib dib;
  ASSERT_NE(dib.Create(3, 2, 8), nullptr);
  dib.Clear(0);
  dib.SetPaletteIndex(0, 10, 20, 30);
  dib.SetPaletteIndex(1, 200, 100, 0);
  dib.SetPaletteIndex(256, 1, 1, 1);  // past the palette: ignored
  const BYTE* e = dib.PaletteEntry(1);
  EXPECT_EQ((std::vector<int>{e[0], e[1], e[2], e[3]}), (std::vector<int>{0, 100, 200, 0})) << "blue, green, red, 0";
  dib.SetPixelIndex(2, 0, 1);   // top row: the last stored row
  dib.SetPixelIndex(3, 0, 1);   // outside: ignored
  // Line y is stored row 1 - y here, so line -1 would land in stored row 2, past the two rows
  // there are.
  dib.SetPixelIndex(0, -1, 1);  // outside: ignored
  EXPECT_EQ(dib.StoredPixel(2, 1), 1);
  EXPECT_EQ(dib.StoredPixel(2, 0), 0);
  EXPECT_EQ(dib.GetBits()[3], 0) << "row padding untouched by the pixel writes";

  CQNPaletteDib copy;
  copy.Clone(dib);
  ASSERT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.StoredPixel(2, 1), 1);
  copy.BlendPalette(RGB(255, 255, 255), 150);  // counts as 100
  EXPECT_EQ(ColourAt(copy, 2, 1), RGB(255, 255, 255));
  // Cloning again replaces the palette that the blend above turned white, and shows that Clone may
  // be called on an image that is already filled.
  copy.Clone(dib);
  // Halfway to black halves each channel: 200, 100, 0 becomes 100, 50, 0.
  copy.BlendPalette(RGB(0, 0, 0), 50);
  EXPECT_EQ(ColourAt(copy, 2, 1), RGB(100, 50, 0));
  EXPECT_EQ(ColourAt(dib, 2, 1), RGB(200, 100, 0)) << "the source keeps its palette";

  QImage surface(5, 4, QImage::Format_RGB32);
  surface.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&surface);
  EXPECT_TRUE(dib.Draw(dc, 1, 1));
  // The device context lets go of the surface before its pixels are read.
  dc.AttachImage(nullptr);
  EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 255, 255));
  // Surface pixel 3, 1 is image pixel 2 of the top line, the one with index 1; the others checked
  // below have index 0.
  EXPECT_EQ(surface.pixel(3, 1), qRgb(200, 100, 0)) << "top right of the image";
  EXPECT_EQ(surface.pixel(1, 1), qRgb(10, 20, 30));
  EXPECT_EQ(surface.pixel(3, 2), qRgb(10, 20, 30));
}

// Each test gets a fresh button, but the SetShade calls within one test work on the same faces, so
// a later call can show what it keeps or drops of an earlier one.
class Shade : public ::testing::Test {
 protected:
  static constexpr COLORREF kShadow = RGB(160, 160, 160), kFace = RGB(240, 240, 240), kLight = RGB(255, 255, 255);
  // The expected palettes are computed from these three greys. A fatal failure here keeps the test
  // body from running, so other system colours show up as such and not as wrong pixels.
  void SetUp() override {
    ASSERT_EQ(GetSysColor(COLOR_BTNSHADOW), kShadow);
    ASSERT_EQ(GetSysColor(COLOR_BTNFACE), kFace);
    ASSERT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), kLight);
  }
  // How many pixels of the image differ from the expected index.
  // With `ones`, pixels one above the expected index are counted there.
  template <typename Expected>
  static int Misses(const CQNPaletteDib& dib, Expected expected, int* ones = nullptr) {
    int misses = 0;
    for (int r = 0; r < dib.Height(); ++r)
      for (int x = 0; x < dib.Width(); ++x) {
        // Expected values wrap to a byte just as the stored ones do, so 256 matches a stored 0.
        const BYTE want = BYTE(expected(x, r) & 0xFF);
        if (dib.StoredPixel(x, r) == want) continue;
        // Without a counter, a pixel one too high is an ordinary miss. The counter is added to and
        // not reset, so the caller starts it at 0.
        if (ones && dib.StoredPixel(x, r) == BYTE(want + 1)) {
          ++*ones;
          continue;
        }
        ++misses;
      }
    return misses;
  }
  QNButtonShade button;
};

TEST_F(Shade, PaletteRunsFromShadowThroughFaceToHighlight) {
  // Type 9 is the flat pattern, the plainest way to get a palette; the palette does not depend on
  // the pattern. The arguments are type, granularity, highlight, coloring, shade colour, width and
  // height.
  button.SetShade(9, 0, 0, 0, 0, 8, 8);
  ASSERT_TRUE(button.normal.IsValid());
  auto entry = [this](int k) {
    const BYTE* e = button.normal.PaletteEntry(k);
    return RGB(e[2], e[1], e[0]);
  };
  EXPECT_EQ(entry(0), kShadow);
  // The lower half mixes shadow and face in 128ths: (160 x 64 + 240 x 64) / 128 = 200.
  EXPECT_EQ(entry(64), RGB(200, 200, 200));
  // (160 x 1 + 240 x 127) / 128 is 239.4, and integer division drops the fraction.
  EXPECT_EQ(entry(127), RGB(239, 239, 239));
  EXPECT_EQ(entry(128), RGB(240, 240, 240)) << "the second rule: (240 x 127 + 255) / 128";
  // The upper half mixes face and highlight, and its last entry has the whole weight on the
  // highlight: 255 x 128 / 128.
  EXPECT_EQ(entry(255), kLight);
  // The focus lines have the same palette, alternate 0 and 255.
  for (int k : {0, 128, 255}) EXPECT_EQ(0, std::memcmp(button.hFocus.PaletteEntry(k), button.normal.PaletteEntry(k), 4));
  // The face is 8 wide, too narrow for the margin, so the line shrinks to one pixel and does not
  // vanish.
  EXPECT_EQ(button.hFocus.Width(), 1);
  EXPECT_EQ(Misses(button.vFocus, [](int, int r) { return r % 2 ? 255 : 0; }), 0);
}

TEST_F(Shade, FocusLinesFollowTheMargin) {
  struct Case {
    // The lengths fit w - 9 across and h - 8 down, with 1 as the least: 40 gives 31, 20 gives 12,
    // and a 3 x 3 face gets two lines of one pixel.
    int w, h, hLength, vLength;
  } cases[] = {{10, 20, 1, 12}, {40, 9, 31, 1}, {3, 3, 1, 1}};
  for (const Case& c : cases) {
    button.SetShade(2, 0, 10, 0, 0, c.w, c.h);
    EXPECT_EQ(button.hFocus.Width(), c.hLength) << c.w;
    EXPECT_EQ(button.hFocus.Height(), 1);
    EXPECT_EQ(button.vFocus.Height(), c.vLength) << c.h;
    EXPECT_EQ(Misses(button.hFocus, [](int x, int) { return x % 2 ? 255 : 0; }), 0);
  }
}

TEST_F(Shade, PatternsByType) {
  // A height of 255 makes 255 * r / H equal to r, so type 2 must store the row number itself and
  // h(r) runs evenly from -127 to 127.
  const int W = 60, H = 255;
  // With g = 0 the noise is 0 but for the rare 32767 of the generator,
  // which adds one: a few pixels may be one higher.
  struct Case {
    long type;
    std::function<int(int x, int r)> value;
  };
  auto h = [](int r) { return 255 * r / H - 127; };
  // Runs from 128 at the left edge to -123 at column 59, because 255 * 1 / 60 is 4.
  auto k = [](int x) { return 255 * (W - x) / W - 127; };
  // Dividing by 128 x 128 keeps the ends and flattens the middle: 128 stays 128, 127 gives 125,
  // but 32 gives only 2. Negative values truncate toward zero, so -123 gives -113.
  auto cube = [](int v) { return v * v * v / 16384; };
  // Types 9, -3 and 42 share the flat 128, the face colour: a number without a pattern of its own
  // falls back to it. Type 6 adds two curves and needs the clamp, since its top left corner would
  // reach 125 + 128 + 128 = 381.
  const Case cases[] = {
      {1, [](int x, int r) { return r * 127 / H + (W - x) * 127 / W; }},
      {2, [](int, int r) { return r; }},
      {3, [](int x, int) { return (W - x) * 255 / W; }},
      {4, [&](int, int r) { return cube(h(r)) + 128; }},
      {5, [&](int x, int) { return cube(k(x)) + 128; }},
      {6, [&](int x, int r) { return std::clamp(cube(h(r)) + cube(k(x)) + 128, 0, 255); }},
      {9, [](int, int) { return 128; }},
      {-3, [](int, int) { return 128; }},
      {42, [](int, int) { return 128; }},
  };
  for (const Case& c : cases) {
    button.SetShade(c.type, 0, 10, 0, 0, W, H);
    ASSERT_TRUE(button.normal.IsValid()) << c.type;
    EXPECT_EQ(button.normal.Width(), W);
    EXPECT_EQ(button.normal.Height(), H);
    int ones = 0;
    EXPECT_EQ(Misses(button.normal, c.value, &ones), 0) << "type " << c.type;
    // At most 8 of the 15300 pixels may carry the extra one; more would mean that the pattern
    // itself is off.
    EXPECT_LE(ones, 8) << "type " << c.type;
  }
  // Type 5: the leftmost column is 128 + 128 = 256, stored as 0.
  button.SetShade(5, 0, 10, 0, 0, W, H);
  EXPECT_EQ(button.normal.StoredPixel(0, 100), 0);
  EXPECT_EQ(ColourAt(button.normal, 0, 100), kShadow);
  // Type 2 runs from the shadow colour at the bottom to nearly the highlight.
  button.SetShade(2, 0, 10, 0, 0, W, H);
  // Stored row 0 is the bottom line, so the ramp brightens upward and ends at index 254 in the top
  // line.
  EXPECT_EQ(ColourAt(button.normal, 5, 0), kShadow);
  EXPECT_EQ(button.normal.StoredPixel(5, 254), 254);
}

TEST_F(Shade, NoiseStaysWithinTheGranularity) {
  const int g = 10;
  button.SetShade(9, g, 10, 0, 0, 50, 30);
  int low = 255, high = 0;
  for (int r = 0; r < 30; ++r)
    for (int x = 0; x < 50; ++x) {
      low = std::min<int>(low, button.normal.StoredPixel(x, r));
      high = std::max<int>(high, button.normal.StoredPixel(x, r));
    }
  EXPECT_GE(low, 128 - g);
  // The noise spans g to either side of 128, and the rare extra one can lift the top to 139.
  EXPECT_LE(high, 128 + g + 1);
  // Without this a flat face would pass the two limits above.
  EXPECT_GT(high - low, g) << "there is noise";
}

TEST_F(Shade, HardBumpHasDarkRightAndLightLeftBands) {
  const int W = 120, H = 40;
  button.SetShade(7, 0, 10, 0, 0, W, H);
  ASSERT_TRUE(button.normal.IsValid());
  // The bands darken or lighten toward the edges in steps of 128 / 16 = 8. On the right, the
  // values climb inward from 8 to 120; on the left they fall from 255 to 135, so both sides
  // approach the middle value 128.
  const int d = 16;
  // Middle row: K = W / 2 - d, so the bands are d wide.
  const int r = H / 2;
  EXPECT_NEAR(button.normal.StoredPixel(W - 1, r), 128 * 1 / d, 1) << "right band, dark";
  EXPECT_NEAR(button.normal.StoredPixel(W - d + 1, r), 128 * (d - 1) / d, 1);
  EXPECT_NEAR(button.normal.StoredPixel(0, r), 255, 1) << "left band, light";
  EXPECT_NEAR(button.normal.StoredPixel(d - 1, r), 255 - 128 * (d - 1) / d, 1);
}

TEST_F(Shade, MetalIsRandomStrokesOverAGradient) {
  button.SetShade(8, 0, 10, 0, 0, 80, 40);
  ASSERT_TRUE(button.normal.IsValid());
  // The bytes are copied because the next SetShade rebuilds the face. Rows of 80 pixels have no
  // padding, so the 3200 bytes are all pixels.
  std::vector<BYTE> first(button.normal.GetBits(), button.normal.GetBits() + button.normal.Header().biSizeImage);
  button.SetShade(8, 0, 10, 0, 0, 80, 40);
  std::vector<BYTE> second(button.normal.GetBits(), button.normal.GetBits() + button.normal.Header().biSizeImage);
  // This holds as long as SetShade does not restart the random generator with a fixed seed.
  EXPECT_NE(first, second) << "a new metal face each time";
  const int D = 107;
  // Counts the pixels that differ from the plain diagonal gradient, which are the ones the strokes
  // have touched.
  int strokes = 0;
  for (int r = 0; r < 40; ++r)
    for (int x = 0; x < 80; ++x) strokes += button.normal.StoredPixel(x, r) != BYTE(r * D / 40 + (80 - x) * D / 80);
  EXPECT_GT(strokes, 20);
}

TEST_F(Shade, DerivedFacesTintAndTypeZero) {
  // Coloring 100 replaces the grey palette fully with blue, and highlight 50 then moves the over
  // face halfway to white: red and green become 255 / 2 = 127 and blue stays at 255.
  button.SetShade(2, 0, 50, 100, RGB(0, 0, 255), 20, 20);
  ASSERT_TRUE(button.normal.IsValid());
  for (int k : {0, 100, 255}) {
    const BYTE* e = button.normal.PaletteEntry(k);
    EXPECT_EQ(RGB(e[2], e[1], e[0]), RGB(0, 0, 255)) << "c = 100: every entry is the shade colour";
    const BYTE* o = button.over.PaletteEntry(k);
    EXPECT_EQ(RGB(o[2], o[1], o[0]), RGB(127, 127, 255)) << "the over face blends toward the highlight";
    const BYTE* f = button.hFocus.PaletteEntry(k);
    EXPECT_NE(RGB(f[2], f[1], f[0]), RGB(0, 0, 255)) << "focus lines keep the untinted palette";
  }
  EXPECT_EQ(0, std::memcmp(button.over.GetBits(), button.down.GetBits(), button.over.Header().biSizeImage));
  EXPECT_EQ(0, std::memcmp(button.over.PaletteEntry(0), button.down.PaletteEntry(0), 256 * 4));
  // One comparison covers palette and pixels, because the rows follow the palette directly and
  // rows of 20 bytes need no padding: 1024 + 400 bytes.
  EXPECT_EQ(0, std::memcmp(button.normal.PaletteEntry(0), button.disabled.PaletteEntry(0), 256 * 4 + 20 * 20));

  // The address is kept to show that type 0 leaves the block itself alone and does not rebuild an
  // equal one; the new size of 99 x 99 is ignored as well.
  const BYTE* kept = button.normal.GetBits();
  button.SetShade(0, 3, 4, 5, RGB(1, 2, 3), 99, 99);
  EXPECT_EQ(button.shadeType, 0);
  EXPECT_EQ(button.granularity, 3);
  EXPECT_EQ(button.highlight, 4);
  EXPECT_EQ(button.coloring, 5);
  EXPECT_EQ(button.shadeColour, RGB(1, 2, 3));
  EXPECT_EQ(button.normal.GetBits(), kept) << "type 0 keeps the older faces";
  EXPECT_EQ(button.normal.Width(), 20);

  // Each of the three amounts is cut to its low byte: 0x10A becomes 0x0A, 0x1FF becomes 0xFF and
  // 0x100 becomes 0.
  button.SetShade(2, 0x10A, 0x1FF, 0x100, 0, 20, 20);
  EXPECT_EQ(button.granularity, 0x0A) << "low bytes";
  EXPECT_EQ(button.highlight, 0xFF);
  EXPECT_EQ(button.coloring, 0);
}

TEST_F(Shade, FacesWithoutAreaDrawNothing) {
  struct Case {
    // The hard bump, type 7, also counts as having no area when it is a single row high.
    long type;
    int w, h;
  } cases[] = {{8, 0, 20}, {8, 20, 0}, {1, 0, 0}, {7, 30, 1}, {5, 0, 10}, {3, -4, 10}};
  for (const Case& c : cases) {
    // Valid faces are made first, so the checks below show that the second call drops them and
    // does not leave the old picture in place.
    button.SetShade(2, 0, 10, 0, 0, 30, 30);
    button.SetShade(c.type, 0, 10, 0, 0, c.w, c.h);
    for (const CQNPaletteDib* face :
         {&button.normal, &button.down, &button.disabled, &button.over, &button.hFocus, &button.vFocus})
      EXPECT_FALSE(face->IsValid()) << c.type << " " << c.w << "x" << c.h;
    // The parameters are taken over even when no face can be made.
    EXPECT_EQ(button.shadeType, c.type);
  }
  button.SetShade(7, 0, 10, 0, 0, 30, 2);
  EXPECT_TRUE(button.normal.IsValid()) << "two rows are enough for the hard bump";
  button.SetShade(8, 0, 10, 0, 0, 1, 1);
  EXPECT_TRUE(button.normal.IsValid());
}

TEST_F(Shade, PictureOfTheNinePatterns) {
  const int W = 120, H = 36, gap = 6;
  // Three columns and four rows of cells with a gap around each: 384 x 174 pixels.
  QImage picture(3 * (W + gap) + gap, 4 * (H + gap) + gap, QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  CDC dc;
  dc.AttachImage(&picture);
  for (int type = 1; type <= 9; ++type) {
    button.SetShade(type, 10, 10, 0, 0, W, H);
    // Types fill the cells row by row from the left: type 5 is column 1, row 1, and starts at 132,
    // 48.
    const int col = (type - 1) % 3, row = (type - 1) / 3;
    EXPECT_TRUE(button.normal.Draw(dc, gap + col * (W + gap), gap + row * (H + gap)));
  }
  // The last row: a tinted normal face, its over face, and focus lines.
  button.SetShade(4, 10, 40, 40, RGB(0, 90, 200), W, H);
  button.normal.Draw(dc, gap, gap + 3 * (H + gap));
  button.over.Draw(dc, 2 * gap + W, gap + 3 * (H + gap));
  // The two focus lines start 4 pixels away from their common corner, one to the right and one
  // below, so they do not overlap.
  button.hFocus.Draw(dc, 3 * gap + 2 * W + 4, gap + 3 * (H + gap));
  button.vFocus.Draw(dc, 3 * gap + 2 * W, gap + 3 * (H + gap) + 4);
  dc.AttachImage(nullptr);
  picture.save(qntest::PicturePath("button_shades.png"));
  // The first cell holds type 1. One pixel inside its corners the pattern gives 119 + 125 = 244 at
  // the top left and 3 + 2 = 5 at the bottom right, before noise.
  EXPECT_NE(picture.pixel(gap + 1, gap + 1), picture.pixel(gap + W - 2, gap + H - 2)) << "diagonal: corners differ";
}

}  // namespace
