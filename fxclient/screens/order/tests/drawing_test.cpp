// Price cells drawn apart (head and pips) and the list screens' tick boxes
// and drag cursor, on the real engine with this module loaded as the
// engine loads it.
#include <QCoreApplication>
#include <QImage>

#include <cstring>
#include <filesystem>
#include <string>

#include "Screen2110Fixture.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "qntest/QtApplication.h"
#include "scrorder/ListRates.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/UXGdi.h"
#include "zb_utl/ZBConfig.h"

namespace {

// Draws price cells into pictures in memory and measures the dark pixels, then runs the tick box
// and cursor handlers on small screens opened from markup. PriceCells calls a draw handler through
// Draw, works out with PipsStart where the larger last two figures should begin, and compares the
// ink on both sides of that column. TickBoxes sets the grid's selection and the box's state first
// and then calls the handler, which reads both. The site code is a shared setting, so it is set
// back after each price test.
QNTEST_QT_APPLICATION();

// The ink of a picture within columns [from, to): its bounding box, or an
// empty box when nothing is drawn there.
struct Ink {
  // The start values lie outside any picture here, so the first dark pixel replaces them all; a
  // right edge still at -1 means that none was found.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  // Both edges belong to the box: rows 10 to 19 give a height of 10.
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
};
// Looks at the columns `from` up to but not including `to`, cut to the picture's width. Pixels of
// grey 128 and above count as paper, so the pale rim of smoothed letters does not widen the box.
Ink InkOf(const QImage& image, int from, int to) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

using Drawer = decltype(&OnWritePrice);

// Fixture that gives the handlers a fixed font and black ink, so that PipsStart can measure the
// text with the same font they are given.
class PriceCells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ordertest::OrderModule(), nullptr) << platform::LastLoadError();
    font_ = new CFont;
    // A negative height asks for the character height itself, here 14 pixels, without the font's
    // extra spacing.
    font_->CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Noto Sans CJK JP");
    style_.content = new st_gdi_content;
    style_.content->font = font_;
    style_.content->color = RGB(0, 0, 0);
  }
  // Undoes the site code 6 of the last price test, which would change how later cells are drawn.
  void TearDown() override { SetCfgInt("PRODUCT", "Site-Code", 0); }
  // Draws `text` into a fresh white cell picture; the handler's result.
  int Draw(Drawer draw, const char* text, QImage* out) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachImage(&image);
    RECT cell{0, 0, kWidth, kHeight};
    BSTR wide = text ? SysAllocStringSjis(text) : nullptr;
    // For a null `text` the handler gets no string address at all, which differs from the address
    // of an empty string; both are tried below.
    const int result = draw(nullptr, &dc, &cell, &style_, text ? &wide : nullptr);
    SysFreeString(wide);
    *out = image;
    return result;
  }
  // Where the head ends: its width in the style's font, from the centred start.
  int PipsStart(const char* text, double pipScale, double headScale) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc;
    // One pixel is enough, as the text is just measured and not drawn.
    dc.AttachImage(&scratch);
    auto width = [&](const std::string& s, double scale) {
      LOGFONT f{};
      font_->GetLogFont(&f);
      // With the height of -14, a scale of 1.6 gives -22 and 0.6 gives -8.
      f.lfHeight = static_cast<LONG>(std::lround(f.lfHeight * scale));
      // A head drawn at another size is also bold, which makes it wider. The comparison is exact
      // because the same value is passed in as `scale`.
      if (headScale != 1.0 && scale == headScale) f.lfWeight = 800;
      CFont font;
      font.CreateFontIndirect(&f);
      CFont* old = dc.SelectObject(&font);
      RECT box{0, 0, 0, 0};
      dc.DrawText(s.c_str(), static_cast<int>(s.size()), &box, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
      // The local font must be out of the device context before it is destroyed at the end of this
      // function.
      dc.SelectObject(old);
      return static_cast<int>(box.right - box.left);
    };
    const std::string all = text;
    const int head = width(all.substr(0, all.size() - 2), headScale);
    const int pips = width(all.substr(all.size() - 2), pipScale);
    return (kWidth - head - pips) / 2 + head;
  }
  // Saves the picture three times enlarged for a person to look at; no test compares it.
  void Keep(const QImage& image, const char* name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
    fs::create_directories(folder);
    image.scaled(image.width() * 3, image.height() * 3).save(QString::fromStdString((folder / name).string()));
  }
  static constexpr int kWidth = 160, kHeight = 44;
  CFont* font_ = nullptr;  // the style's
  st_gdi_state style_;
};

// The limits are in pixels and leave room for differences in font drawing, so they check the
// arrangement and not exact places.
TEST_F(PriceCells, ThePipsStandApartFromTheHead) {
  struct Case {
    const char* name;
    Drawer draw;
    double pipScale, headScale;
    bool headRaised;  // the head's figures end above the pips' (a smaller head shares their baseline)
  } cases[] = {{"OnWritePrice", SCR(OnWritePrice), 1.6, 1.0, true},
               {"OnWritePrice2", SCR(OnWritePrice2), 1.0, 0.6, false}};
  for (const Case& c : cases) {
    QImage image;
    ASSERT_EQ(Draw(c.draw, "110.125", &image), 1) << c.name;
    Keep(image, (std::string(c.name) + ".png").c_str());
    const int split = PipsStart("110.125", c.pipScale, c.headScale);
    const Ink head = InkOf(image, 0, split), pips = InkOf(image, split, kWidth), all = InkOf(image, 0, kWidth);
    ASSERT_FALSE(head.Empty()) << c.name;
    ASSERT_FALSE(pips.Empty()) << c.name;
    // Whole-number arithmetic: a head 10 pixels high gives 13, so the pips must be at least 14.
    EXPECT_GT(pips.Height(), head.Height() * 13 / 10) << c.name << ": the pips are the larger figures";
    // With headRaised the head must end at least one pixel higher than the pips; otherwise it may
    // end on the same row.
    EXPECT_LE(head.bottom + (c.headRaised ? 1 : 0), pips.bottom) << c.name << ": the head's bottom against the pips'";
    EXPECT_GE(head.bottom, pips.bottom - 8) << c.name << ": the head stands on the pips' line, not above them";
    // Compares the left margin with the right one: ink from column 40 to 119 leaves 40 on the left
    // and 160 - 1 - 119 = 40 on the right.
    EXPECT_LE(std::abs(all.left - (kWidth - 1 - all.right)), 6) << c.name << ": centred as one";
    EXPECT_LE(std::abs(pips.top - (kHeight - 1 - pips.bottom)), 6) << c.name << ": the pips centred upright";
  }
}

// Blanks do not count as text: three spaces give 1 like an empty string, while " 5 " has one
// figure, too few to part into head and pips, and gives 0. Nothing is drawn either way.
TEST_F(PriceCells, EmptyAndOneCharacterTextsDrawNothing) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {{nullptr, 1}, {"", 1}, {"   ", 1}, {" 5 ", 0}};
  for (Drawer draw : {SCR(OnWritePrice), SCR(OnWritePrice2)})
    for (const Case& c : cases) {
      QImage image;
      EXPECT_EQ(Draw(draw, c.text, &image), c.result) << (c.text ? c.text : "null");
      EXPECT_TRUE(InkOf(image, 0, kWidth).Empty()) << (c.text ? c.text : "null");
    }
  // No device context: nothing to draw on, no crash.
  BSTR text = SysAllocStringSjis("110.125");
  RECT cell{0, 0, 10, 10};
  EXPECT_EQ(SCR(OnWritePrice)(nullptr, nullptr, &cell, &style_, &text), 1);
  // Cell and style are null as well, so neither may be read when there is no device context.
  EXPECT_EQ(SCR(OnWritePrice2)(nullptr, nullptr, nullptr, nullptr, &text), 1);
  SysFreeString(text);
}

TEST_F(PriceCells, SiteSixDrawsTheWholeRateEnlarged) {
  SetCfgInt("PRODUCT", "Site-Code", 6);
  QImage whole;
  ASSERT_EQ(Draw(SCR(OnWritePrice), "110.125", &whole), 1);
  const Ink all = InkOf(whole, 0, kWidth);
  ASSERT_FALSE(all.Empty());
  // Every figure in the one enlarged font: the first figure as tall as the last.
  const Ink first = InkOf(whole, all.left, all.left + 4), last = InkOf(whole, all.right - 3, all.right + 1);
  // Each strip is four columns wide, at the two ends of the ink. Drawn as head and pips, the two
  // would differ by far more than 2 pixels.
  EXPECT_LE(std::abs(first.Height() - last.Height()), 2);
  EXPECT_LE(std::abs(first.bottom - last.bottom), 1) << "one baseline";
}

// The list grid's tick boxes write their record's last column.
class TickBoxes : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    // Checked before the screen set-up, so a module that did not load is reported with its load
    // error.
    ASSERT_NE(ordertest::OrderModule(), nullptr) << platform::LastLoadError();
    uxtest::ControlScreen::SetUp();
  }
};

// A record is 10 + 8 + 1 = 19 bytes, with the tick in column 2 at offset 18. The grid's body shows
// columns 0 and 1, so the tick must be read from the recordset.
constexpr char kTickScreen[] = R"(<dialog frame-size="0" width="300" height="200">
  <datarecordset name="rows"><item name="number" type="char" len="10"/><item name="pair" type="char" len="8"/>
    <item name="tick" type="char" len="1"/></datarecordset>
  <grid name="grid01" left="0" top="0" width="282" height="127" recordset="rows" select-single="TRUE">
    <head width="280" height="25" row="1" col="2"/>
    <body width="280" height="25" row="1" col="2"><item cell="0,0" data-idx="0"/><item cell="0,1" data-idx="1"/></body>
  </grid>
  <check name="chk" left="0" top="140" width="60" height="20"/>
</dialog>)";

TEST_F(TickBoxes, TheSelectedRecordTakesTheBoxesState) {
  ASSERT_NE(Open("ticks", kTickScreen), nullptr);
  auto* grid = Find<IUXCtlGrid>("grid01", IID_IUXCtlGrid);
  auto* box = Find<IUXCtlCheck>("chk", IID_IUXCtlCheck);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(box, nullptr);
  IUXDataRecordset* rows = nullptr;
  ASSERT_EQ(grid->GetRecordsetPtr(&rows), S_OK);
  ASSERT_NE(rows, nullptr);
  for (const char* number : {"P000000001", "P000000002", "P000000003"}) {
    // Zeroed first, because the pair fills 7 of its 8 bytes and the last one has to stay zero.
    unsigned char record[19] = {};
    std::memcpy(record, number, 10);
    std::memcpy(record + 10, "USD/JPY", 7);
    record[18] = '0';
    rows->AddRecord(record, sizeof record);
  }
  // Gives '?' when the field cannot be read, so a failed read differs from both '0' and '1' in the
  // comparison.
  auto tick = [&](LONG record) {
    unsigned char* field = nullptr;
    LONG length = 0;
    rows->GetData(record, 2, &field, &length);
    return field && length > 0 ? static_cast<char>(field[0]) : '?';
  };
  IUXControl* control = Find("chk");
  // The steps build on each other: ticking row 2 gives "010", row 3 then "011", and clearing row 2
  // leaves "001". Row 0 is the header and row 9 lies past the three records, so neither changes
  // anything.
  struct Step {
    LONG row;  // grid row: record row - 1; 0 is the header
    bool checked;
    const char* ticks;
  } steps[] = {{2, true, "010"}, {3, true, "011"}, {2, false, "001"}, {0, true, "001"}, {9, true, "001"}};
  for (const Step& s : steps) {
    grid->SetSelectPos(s.row);
    // State and selection are set before the call, as the handler is called directly and not by a
    // click.
    box->put_Checked(s.checked ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(SCR(OnClickCheck)(control), 1);
    EXPECT_EQ(std::string({tick(0), tick(1), tick(2)}), s.ticks) << "row " << s.row;
  }
  // GetRecordsetPtr gave a reference, which is returned after the last read.
  rows->Release();
  EXPECT_EQ(SCR(OnClickCheck)(nullptr), 1);
}

TEST_F(TickBoxes, WithoutTheGridNothingIsWrittenAndTheDragCursorIsTheHand) {
  ASSERT_NE(Open("nogrid", R"(<dialog frame-size="0" width="100" height="60"><check name="chk" left="0" top="0" width="60" height="20"/></dialog>)"),
            nullptr);
  EXPECT_EQ(SCR(OnClickCheck)(Find("chk")), 1);
  // Starts from the arrow, so that the hand found afterwards must come from the handler.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(SCR(OnChgTargetCursor)(Find("chk")), 1);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
}

}  // namespace
