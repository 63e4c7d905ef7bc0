/*
 * Checks how a style sheet becomes colours, fills, borders, fonts, images and regions, first with
 * a small sheet held in the code and then with the installed one. The Gdi fixture writes its sheet
 * and a bitmap to a program folder and loads them into a new manager, which the tests query by
 * name. Trace output collects in the shared Lines() list, so a check of its last line has to
 * follow the logging call directly. InstalledSheet points the process-wide module folder at the
 * built installation instead and puts the previous folder back when it goes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "MngCfg.h"
#include "MngGDI.h"
#include "platform/icon.h"
#include "platform/sjis.h"
#include "zb_eng/UXEngine.h"
#include "qntest/QtApplication.h"
#include "zb_eng/UXKeywords.h"

namespace {

QNTEST_QT_APPLICATION();

using uxtest::Lines;

// A 24-bit BMP of one colour.
std::string Bmp(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  // BMP rows are padded to a multiple of 4 bytes: 4 pixels take 12 bytes and need no padding, 5
  // pixels take 15 and are stored as 16.
  const int row = (width * 3 + 3) / 4 * 4;
  const uint32_t size = 54 + static_cast<uint32_t>(row * height);
  // Starting from zeros leaves the row padding and the header fields not set below at 0, which for
  // the compression field means uncompressed.
  std::string bytes(size, '\0');
  // Writes the low n bytes of v from offset `at`, lowest byte first, as BMP headers are
  // little-endian whatever the host is.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B', bytes[1] = 'M';
  // The pixels start at 54, after the 14-byte file header and the 40-byte info header. The
  // positive height means rows run bottom-up, which makes no difference in a picture of one
  // colour.
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4), put(26, 1, 2), put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The row step is the padded length, not width * 3; otherwise rows would shift for widths
      // that need padding.
      const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
      bytes[at] = static_cast<char>(b), bytes[at + 1] = static_cast<char>(g), bytes[at + 2] = static_cast<char>(r);
    }
  return bytes;
}

// The irregular entries feed particular checks: a colour defined as "Face" and used as "face", a
// second normal state and a second "up" in PUSH, an empty border weight, and a style without
// animation. Removing a duplicate or evening out the case would leave its rule untested. In a raw
// string backslashes are not escapes, so the image path really holds two of them.
constexpr const char* kSheet = R"sheet(<gdi>
  <colortbl>
    <c name="Face" color="RGB(200,210,220)"/>
    <c name="ink" color="RGB(10,20,30)"/>
    <c name="" color="RGB(1,1,1)"/>
  </colortbl>
  <style name="Default">
    <normal><background><flat color="face"/></background></normal>
    <animate><flash><background><flat color="RGB(1,2,3)"/></background></flash></animate>
  </style>
  <style name="PUSH">
    <normal><background><flat color="RGB(255,0,0)"/></background>
      <content color="ink" shadow="TRUE" shadow-color="rgb(9,9,9)"><font name="Noto Sans CJK JP" size="9" bold="true"/></content></normal>
    <normal><background><flat color="RGB(0,0,0)"/></background></normal>
    <mouseover><background><flat color="RGB(0,255,0)"/></background></mouseover>
    <mousedown><background><flat color="RGB(0,0,255)"/></background></mousedown>
    <checked><background><flat color="RGB(0,255,255)"/></background></checked>
    <disable><background><flat color="RGB(128,128,128)"/></background></disable>
    <animate>
      <flash><background><flat color="RGB(7,7,7)"/></background></flash>
      <up><background><flat color="RGB(1,1,1)"/></background></up>
      <up><background><flat color="RGB(2,2,2)"/></background></up>
    </animate>
  </style>
  <style name="plain"><normal><background><gradation start-color="RGB(0,0,0)" end-color="RGB(255,255,255)" type="HORI"/></background>
    <border style="BD_ALL" lefttop-color="ink" right-color="RGB(1,0,0)" bottom-color="RGB(0,1,0)" lefttop-arc="3" weight="">
      <inner style="BD_TOP" top-color="face"/></border></normal></style>
  <sys_image><x name="Sort_Asc" path="img\\up.bmp"/></sys_image>
</gdi>)sheet";

// Gives each test its own manager with kSheet loaded. The st_gdi_* pointers the tests get from it
// are borrowed: they are neither freed nor used after TearDown releases the manager.
class Gdi : public ::testing::Test {
 protected:
  // The order matters: the log is emptied and bound before the manager exists, so its messages are
  // captured, and both files are written before Load reads the sheet.
  void SetUp() override {
    Lines().clear();
    ux::BindTraceFunction(&uxtest::CaptureLog);
    folder_.Write("gdi/test.xml", kSheet);
    folder_.Write("img/up.bmp", Bmp(4, 3, 0, 128, 0));
    IUnknown* made = nullptr;
    ASSERT_EQ(CUXMngGDI::Create(&made), S_OK);
    gdi_ = static_cast<CUXMngGDI*>(static_cast<IUXMngGDI*>(made));
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "gdi\\test.xml");
    ASSERT_EQ(gdi_->Load(path), S_OK);
    SysFreeString(path);
  }
  // GoogleTest runs this even when an ASSERT stopped SetUp, so gdi_ may still be null here.
  void TearDown() override {
    if (gdi_) gdi_->Release();
    ux::BindTraceFunction(nullptr);
  }
  // Expects S_OK whatever the name is, since an unknown name still succeeds with the default
  // style. A null name is passed on as a null BSTR, and SysFreeString accepts null.
  st_gdi_style* Style(const char* name) {
    st_gdi_style* style = nullptr;
    BSTR n = name ? SysAllocStringSjis(name) : nullptr;
    EXPECT_EQ(gdi_->GetGDIStyle(n, &style), S_OK);
    SysFreeString(n);
    return style;
  }
  // Gives CLR_NONE when the state, its background or the fill is absent. The cast is unchecked, so
  // the fill must be a plain one; the gradation of "plain" must not be read through here.
  static COLORREF Flat(const st_gdi_state* state) {
    if (!state || !state->background || !state->background->fill) return CLR_NONE;
    return static_cast<const st_gdi_flat*>(state->background->fill)->color;
  }

  uxtest::ProgramFolder folder_{"gdi"};
  CUXMngGDI* gdi_ = nullptr;
};

// A component keeps its low 8 bits, so 300 becomes 300 - 256 = 44, and a missing third component
// counts as 0. Text without a proper pair of brackets gives CLR_NONE instead of a partly read
// colour.
TEST(GdiColors, RgbFormAndNames) {
  struct Case {
    const char* text;
    COLORREF want;
  } cases[] = {
      {"RGB(10,20,30)", RGB(10, 20, 30)},   {"rgb ( 10 , 20 , 30 )", RGB(10, 20, 30)},
      {"RGB(300,0,0)", RGB(44, 0, 0)},      {"Rgb(1,2)", RGB(1, 2, 0)},
      {"RGB10,20)", CLR_NONE},              {"RGB)1,2(", CLR_NONE},
      {"", CLR_NONE},                       {nullptr, CLR_NONE},
      {"no-such-colour", CLR_NONE},
  };
  for (const auto& c : cases) EXPECT_EQ(ux::ParseColor(c.text), c.want) << (c.text ? c.text : "null");
}

// A fill says it covers its whole rectangle (so a window need not be
// cleared under it) only when it draws there: a plain fill with its colour,
// a grading with both of its colours; an image never says so.
TEST(GdiFills, CoverTheirRectangleOnlyWithTheirColours) {
  // `none` and the half-filled gradations rely on default-constructed colours counting as not set.
  st_gdi_flat none, plain;
  plain.color = RGB(1, 2, 3);
  st_gdi_gradation startOnly, endOnly, both;
  startOnly.color = endOnly.endColor = both.color = both.endColor = RGB(4, 5, 6);
  st_gdi_image image;
  struct Case {
    const char* what;
    const st_gdi_draw* fill;
    bool covers;
  } cases[] = {
      {"a plain fill without a colour", &none, false}, {"a plain fill", &plain, true},
      {"a grading without its end colour", &startOnly, false}, {"a grading without its start colour", &endOnly, false},
      {"a grading of two colours", &both, true}, {"an image", &image, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fill->CoversWhole(), c.covers) << c.what;
}

TEST_F(Gdi, SheetStylesByNameInAnyCase) {
  // ParseColor takes no manager, yet it finds a name from the loaded sheet: the colour table is
  // shared state that Load fills.
  EXPECT_EQ(ux::ParseColor("FACE"), RGB(200, 210, 220)) << "the colour table names ignore case";
  // Compares pointers, so both spellings must lead to the same style object, not to two equal
  // ones.
  EXPECT_EQ(Style("push"), Style("Push"));
  ASSERT_NE(Style("push"), nullptr);
  // The sheet spells it "PUSH"; the stored name is the lower-case form.
  EXPECT_STREQ(Style("push")->name, "push");
  EXPECT_EQ(Flat(Style("push")->normal), RGB(255, 0, 0)) << "the first normal state counts";
  EXPECT_EQ(Flat(Style("push")->animate->up), RGB(2, 2, 2)) << "a later animation sub-state replaces";
  EXPECT_EQ(Style("missing"), Style("default")) << "an unknown style falls back to the default";
  EXPECT_EQ(Lines().back(), "2 not found gdi style(missing).");
  // A null name gets no style at all, unlike an unknown name, which falls back to the default.
  EXPECT_EQ(Style(nullptr), nullptr);

  const st_gdi_border* border = Style("plain")->normal->border;
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->flags, BD_ALL);
  EXPECT_EQ(border->weight, 1) << "an empty weight keeps 1";
  // The colours are indexed left, top, right, bottom here: lefttop-color fills the first two,
  // while the other two come from right-color and bottom-color.
  EXPECT_EQ(border->colors[0], RGB(10, 20, 30));
  EXPECT_EQ(border->colors[1], RGB(10, 20, 30));
  EXPECT_EQ(border->colors[2], RGB(1, 0, 0)) << "right-color when rightbottom-color is empty";
  EXPECT_EQ(border->colors[3], RGB(0, 1, 0));
  // lefttop-arc="3" gives one number of the pair, so the corner reads as 3 and 0.
  EXPECT_EQ(border->corners[0][0], 3);
  EXPECT_EQ(border->corners[0][1], 0) << "a missing part is 0";
  ASSERT_NE(border->inner, nullptr);
  EXPECT_EQ(border->inner->flags, BD_TOP);
  EXPECT_EQ(static_cast<const st_gdi_gradation*>(Style("plain")->normal->background->fill)->mode, 0);

  const st_gdi_content* content = Style("push")->normal->content;
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->color, RGB(10, 20, 30));
  EXPECT_EQ(content->shadow, 1);
  // 9 * 96 / 72 = 12; a negative LOGFONT height asks for the character height rather than the cell
  // height.
  EXPECT_EQ(content->fontHeight, -12) << "9 points at 96 pixels an inch";
  ASSERT_NE(content->font, nullptr);
  LOGFONT log{};
  content->font->GetLogFont(&log);
  EXPECT_EQ(log.lfWeight, 700);
}

// Shows which state wins when several bits are set: disable beats pressed, checked beats hover,
// and pressed beats hover. With NST_ANIMATE the matching sub-state comes first, then the style's
// own flash, then the flash of the default style. A state the style lacks falls back to its normal
// one.
TEST_F(Gdi, StateRule) {
  st_gdi_style* push = Style("push");
  st_gdi_style* plain = Style("plain");
  struct Case {
    st_gdi_style* style;
    LONG state;
    COLORREF want;
  } cases[] = {
      {push, 0, RGB(255, 0, 0)},
      {push, NST_MUSOVER, RGB(0, 255, 0)},
      {push, NST_MUSOVER | NST_MUSDOWN, RGB(0, 0, 255)},
      {push, NST_CHECKED | NST_MUSOVER, RGB(0, 255, 255)},
      {push, NST_DISABLE | NST_MUSDOWN, RGB(128, 128, 128)},
      {push, NST_ANIMATE | NST_SGNUP, RGB(2, 2, 2)},
      {push, NST_ANIMATE | NST_SGNDOWN, RGB(7, 7, 7)},  // no down sub-state: the flash
      {push, NST_ANIMATE, RGB(7, 7, 7)},
      {plain, NST_ANIMATE | NST_SGNDOWN, RGB(1, 2, 3)},  // no animation: the default's flash
      {plain, NST_DISABLE, CLR_NONE},                   // no disable state: the normal (a gradation)
  };
  int i = 0;
  for (const auto& c : cases) {
    st_gdi_state* state = ux::PickGdiState(c.style, Style("default"), c.state);
    // CLR_NONE in the table marks the case that must end at the normal state itself. It is
    // compared by pointer because that state's fill is a gradation, which Flat cannot read.
    if (c.want == CLR_NONE)
      EXPECT_EQ(state, c.style->normal) << "case " << i;
    else
      EXPECT_EQ(Flat(state), c.want) << "case " << i;
    ++i;
  }
  // With a null default style there is no flash to borrow, and "plain" has no mouseover state
  // either, so its normal state is left.
  EXPECT_EQ(ux::PickGdiState(plain, nullptr, NST_ANIMATE | NST_MUSOVER), plain->normal)
      << "without any flash the mouse and normal rule applies";
  EXPECT_EQ(ux::PickGdiState(nullptr, nullptr, 0), nullptr);
}

TEST_F(Gdi, ImagesAreCachedPerFileAndSize) {
  LONG flags = 0;
  LONG_PTR a = 0, b = 0, c = 0;
  // The size asked for is part of the cache key: the same path at 0 by 0 yields one handle twice,
  // and at 8 by 8 another.
  EXPECT_EQ(gdi_->GetImage(const_cast<char*>("img\\up.bmp"), 0, 0, &flags, &a), S_OK);
  EXPECT_EQ(gdi_->GetImage(const_cast<char*>("img\\up.bmp"), 0, 0, &flags, &b), S_OK);
  EXPECT_EQ(gdi_->GetImage(const_cast<char*>("img\\up.bmp"), 8, 8, &flags, &c), S_OK);
  EXPECT_NE(a, 0);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  LONG iconFlags = 0;
  LONG_PTR icon = 0;
  // The file does not exist, so the icon flag must come from the path alone, and it is set even
  // though the call fails.
  EXPECT_EQ(gdi_->GetImage(const_cast<char*>("img\\missing.ico"), 0, 0, &iconFlags, &icon), S_FALSE);
  EXPECT_EQ(iconFlags, NCE_IMGICON);
  EXPECT_EQ(Lines().back(), "3 not found image file. (img\\missing.ico)");
  // An icon file is read at the size asked for and drawn blended.
  QImage picture(6, 4, QImage::Format_ARGB32);
  picture.fill(QColor(0, 0, 255));
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "ICO"));
  folder_.Write("img/flag.ico", std::string(ico.constData(), static_cast<size_t>(ico.size())));
  // Cleared so that the check below proves this call sets the flag, not the failed one before it.
  iconFlags = 0;
  // The stored picture is 6 by 4, so a 12 by 8 result shows that it was scaled to the request.
  ASSERT_EQ(gdi_->GetImage(const_cast<char*>("img\\flag.ico"), 12, 8, &iconFlags, &icon), S_OK);
  EXPECT_EQ(iconFlags, NCE_IMGICON);
  EXPECT_EQ(platform::IconImage(reinterpret_cast<HICON>(icon)).size(), QSize(12, 8));
  st_gdi_image drawn;
  drawn.flags = NCE_IMGICON | NCE_IMGLEFT;
  drawn.handle = icon;
  CBitmap surface;
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  surface.CreateBitmap(40, 20, 1, 32, nullptr);
  memory.SelectObject(&surface);
  memory.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
  // Draw moves the left edge of this rectangle past the icon: 2 + 12 = 14. The icon is 8 high in a
  // space of 20, so blue at row 10 also shows that it is not placed at the top edge.
  RECT place{2, 0, 40, 20};
  drawn.Draw(memory.GetSafeHdc(), &place);
  EXPECT_EQ(place.left, 14) << "the text goes right of the icon";
  EXPECT_EQ(memory.GetPixel(5, 10), RGB(0, 0, 255));
  EXPECT_EQ(memory.GetPixel(20, 10), RGB(255, 255, 255));
  EXPECT_EQ(gdi_->GetImage(const_cast<char*>(""), 0, 0, &flags, &a), S_FALSE);
  st_gdi_image* sort = nullptr;
  EXPECT_EQ(gdi_->GetSysImage(const_cast<char*>("sort_asc"), &sort), S_OK);
  ASSERT_NE(sort, nullptr);
  EXPECT_NE(sort->handle, 0);
  // System image names are stored in lower case but looked up exactly, unlike style names: the
  // sheet's own spelling "Sort_Asc" is not found.
  EXPECT_EQ(gdi_->GetSysImage(const_cast<char*>("Sort_Asc"), &sort), S_FALSE) << "callers pass lower case";
}

// Inflating twice by 2 must not add up, because the size is worked out from the sheet's 9 points
// each time: 11 * 96 / 72 is about 14.7, which gives 15. The reported rate likewise stays 2, not
// 4.
TEST_F(Gdi, FontsGrowFromTheSheetHeights) {
  const st_gdi_content* content = Style("push")->normal->content;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(gdi_->InflateFont(2, 0), S_FALSE);
  LOGFONT log{};
  content->font->GetLogFont(&log);
  EXPECT_EQ(log.lfHeight, -12 - 3) << "2 points more, once";
  LONG rate = 0;
  gdi_->GetFontRate(&rate);
  EXPECT_EQ(rate, 2);
}

// Load answers S_OK even for a sheet it cannot use, so callers can't detect this from the result.
// The fixture has already loaded "push", and its absence afterwards shows that a failed load also
// drops the earlier styles.
TEST_F(Gdi, ADamagedOrForeignSheetLoadsNothing) {
  struct Case {
    const char* text;
  } cases[] = {{"<gdi><style name=\"x\">"}, {"<other><style name=\"x\"/></other>"}, {""}};
  for (const auto& c : cases) {
    folder_.Write("gdi/bad.xml", c.text);
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "gdi\\bad.xml");
    EXPECT_EQ(gdi_->Load(path), S_OK);
    SysFreeString(path);
    EXPECT_EQ(gdi_->FindStyle("x"), nullptr) << c.text;
    EXPECT_EQ(gdi_->FindStyle("push"), nullptr) << c.text;
  }
}

// The installation's own sheet drawn in its states: the picture to look at.
// The region of a rounded style covers what its border draws and leaves
// out the corner pixels beyond the arcs; a style without corner sizes has
// none unless it is asked for, and then it is the plain rectangle.
TEST(GdiRegions, ARoundedStyleLeavesOutOnlyItsCorners) {
  st_gdi_state rounded, square, bare;
  rounded.border = new st_gdi_border;
  rounded.border->flags = BD_ALL | BD_RNDALL;
  for (auto& corner : rounded.border->corners) corner[0] = corner[1] = 3;
  square.border = new st_gdi_border;
  square.border->flags = BD_ALL;
  // Without a state there is no region, even when one is asked for with TRUE.
  EXPECT_EQ(ux::CreateStyleRgn(nullptr, 0, 0, 20, 10, TRUE), nullptr);
  EXPECT_EQ(ux::CreateStyleRgn(&square, 0, 0, 20, 10, FALSE), nullptr);
  EXPECT_EQ(ux::CreateStyleRgn(&bare, 0, 0, 20, 10, FALSE), nullptr);
  // The caller owns the region that is returned, hence the unique_ptr.
  std::unique_ptr<CRgn> plain(ux::CreateStyleRgn(&bare, 0, 0, 20, 10, TRUE));
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->PtInRegion(POINT{0, 0}));
  EXPECT_TRUE(plain->PtInRegion(POINT{19, 9}));
  std::unique_ptr<CRgn> region(ux::CreateStyleRgn(&rounded, 10, 20, 40, 34, FALSE));
  ASSERT_NE(region, nullptr);
  // The rectangle runs from (10,20) to (40,34) with right and bottom excluded, so its last pixel
  // is (39,33). Arcs of 3 remove just the corner pixel on this outline: (10,20) is outside while
  // (11,20) and (10,21) are inside.
  const struct {
    POINT at;
    bool inside;
  } pixels[] = {
      {{10, 20}, false}, {{39, 20}, false}, {{39, 33}, false}, {{10, 33}, false},  // the four corners
      {{11, 20}, true},  {{10, 21}, true},  {{38, 20}, true},  {{39, 32}, true},   // the arcs beside them
      {{25, 20}, true},  {{10, 27}, true},  {{25, 27}, true},                        // edges and inside
      {{40, 27}, false}, {{25, 34}, false},                                         // beyond the rectangle
  };
  for (const auto& p : pixels)
    EXPECT_EQ(region->PtInRegion(p.at) != FALSE, p.inside) << p.at.x << "," << p.at.y;
}

// The GDI manager of the installation's current sheet (the manager reads
// GDI/current through the configuration singleton), the program folder
// the installation's while it lives.
struct InstalledSheet {
  // The folder is set first so that the configuration is loaded from the installation, and Load
  // comes before Create because the manager looks up its sheet there. An ASSERT returns from this
  // function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Open() {
    platform::SetModuleFolder(QN_FX_HOME);
    ASSERT_EQ(DllRegisterServer(), S_OK);
    config = ux::ConfigManager();
    ASSERT_NE(config, nullptr);
    config->Load();
    IUnknown* made = nullptr;
    ASSERT_EQ(CUXMngGDI::Create(&made), S_OK);
    gdi = static_cast<IUXMngGDI*>(static_cast<CUXMngGDI*>(made));
  }
  // Open may have stopped halfway, so either pointer can be null. The manager goes before the
  // configuration it reads.
  ~InstalledSheet() {
    if (gdi) gdi->Release();
    if (config) config->Release();
    platform::SetModuleFolder(previous);
  }
  // Taken at construction, before Open changes the folder, so the destructor has the right one to
  // restore.
  const std::string previous = platform::ModuleFolder();
  IUXMngCfg* config = nullptr;
  IUXMngGDI* gdi = nullptr;
};

TEST(GdiSheet, TheInstalledStylesDrawTheirStates) {
  InstalledSheet sheet;
  ASSERT_NO_FATAL_FAILURE(sheet.Open());
  IUXMngGDI* gdi = sheet.gdi;

  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 400, 60));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 400, 60, RGB(255, 255, 255));
  struct Face {
    const char* style;
    LONG state;
    const char* text;
  } faces[] = {{"button", 0, "注文"}, {"button", NST_MUSOVER, "Hover"}, {"button", NST_MUSDOWN, "Pressed"},
               {"cell", 0, "1.2345"}};
  int x = 10;
  for (const auto& f : faces) {
    st_gdi_style* style = nullptr;
    BSTR name = SysAllocStringSjis(f.style);
    gdi->GetGDIStyle(name, &style);
    SysFreeString(name);
    ASSERT_NE(style, nullptr) << f.style;
    st_gdi_state* state = ux::PickGdiState(style, nullptr, f.state);
    // The boxes are 86 wide at steps of 96, starting at x = 10, 106, 202 and 298; the last ends at
    // 384, inside the 400-pixel bitmap.
    RECT r{x, 15, x + 86, 43};
    // Background, border and content are drawn in this order because each paints over the one
    // before.
    gdi->DrawBkgnd(&dc, &r, state, 0, 0, f.state);
    gdi->DrawBorder(&dc, &r, state, 0, 0, f.state);
    // The literals are UTF-8, while the BSTR helper expects Shift-JIS, so the Japanese text has to
    // be converted first.
    BSTR text = SysAllocStringSjis(platform::Utf8ToSjis(f.text));
    gdi->DrawContent(&dc, &r, state, 0, 0, f.state, text, nullptr);
    SysFreeString(text);
    x += 96;
  }
  QImage picture = dc.SourceImage();
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_styles.png");
  // Pressed is the dark face; the others are light; text ink lies inside.
  EXPECT_LT(QColor(picture.pixel(10 + 2 * 96 + 8, 20)).lightness(), 110) << "pressed face";
  EXPECT_GT(QColor(picture.pixel(10 + 8, 20)).lightness(), 200) << "normal face";
  EXPECT_EQ(QColor(picture.pixel(10 + 3 * 96 + 8, 20)), QColor(255, 255, 255)) << "cell face";
  // Counts dark pixels over the width of the fourth box, in rows 20 to 37, which stay clear of its
  // top and bottom edges at 15 and 42.
  int ink = 0;
  for (int px = 10 + 3 * 96; px < 10 + 3 * 96 + 86; ++px)
    for (int py = 20; py < 38; ++py) ink += QColor(picture.pixel(px, py)).lightness() < 100;
  EXPECT_GT(ink, 10) << "the cell's text is drawn";
}

// The position lists of the three editions show a quantity of 100,000
// whole in their quantity column, drawn with the installed sheet's list
// font at the standard size and two points larger (文字大): the text and the
// insets the content is drawn within fit the column's width.
TEST(GdiSheet, EveryPositionListsQuantityColumnHoldsAHundredThousandAtBothFontSizes) {
  InstalledSheet sheet;
  ASSERT_NO_FATAL_FAILURE(sheet.Open());
  IUXMngGDI* gdi = sheet.gdi;
  st_gdi_style* style = nullptr;
  BSTR name = SysAllocStringSjis("grid");
  gdi->GetGDIStyle(name, &style);
  SysFreeString(name);
  ASSERT_TRUE(style && style->normal && style->normal->content && style->normal->content->font);
  // Comes to 6 pixels, which are added to the text width before it is compared with the column.
  constexpr int kInsets = 2 * (1 + 2);  // the cell's border and the content's margin, each side
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  for (const char* screen : {"FXF2170.zsx", "FXOTCF2170.zsx", "FXVMT02F2170.zsx"}) {
    SCOPED_TRACE(screen);
    std::ifstream in(std::string(QN_FX_HOME) + "/scr/" + screen, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The body's quantity cell shows the record's column 8.
    std::smatch column;
    // The pattern needs cell, data-idx and width next to each other in this order, so reordering
    // those attributes in a screen file fails the test even when the width is right.
    ASSERT_TRUE(std::regex_search(text, column, std::regex("<item cell=\"0,[0-9]+\" data-idx=\"8\" width=\"([0-9]+)\"")));
    const int width = std::stoi(column[1]);
    for (LONG larger : {0, 2}) {
      SCOPED_TRACE(larger);
      // The amount counts from the sheet's size, so the 0 at the start of each screen undoes the 2
      // left by the previous one.
      gdi->InflateFont(larger, 0);
      CFont* old = dc.SelectObject(style->normal->content->font);
      const int needed = dc.GetTextExtent("100,000", 7).cx + kInsets;
      // The old font goes back before the next InflateFont, so the device context does not hold
      // the style's font while it is being resized.
      dc.SelectObject(old);
      EXPECT_LE(needed, width);
    }
  }
  gdi->InflateFont(0, 0);
}

}  // namespace
