// The controls of a property page, made by a page as the dialogs make them:
// values in and out through the value interface, the user's input taken on
// commit, the lists, the colour picker, the font button and the pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "KVPCombo.h"
#include "KVPDlg.h"
#include "KvcTestFiles.h"
#include "PageFixture.h"
#include "platform/mfc/app.h"
#include "platform/mfc/fontdialog.h"
#include "qntest/LayoutFaults.h"

namespace {

// Checks the controls of a property page by filling a page with records, creating the windows and
// reading the results back. The fixture tests queue records with AddCtrlPos or AddListCtrlPos and
// then call Make, which creates the windows. After that a control is reached by its id, through
// Val for the value interface or through Ctrl for the concrete class. User input is imitated by
// changing the window, by Qt mouse clicks or by sent messages, and typed input reaches the stored
// value only with the commit notice. The position page test at the end builds its own host and
// page instead of using the fixture.
class KvpControls : public kvptest::PageTest {
 protected:
  // The hook outlives the body of a test and may hold references to its locals, so it goes first,
  // even when an ASSERT has ended the test early.
  void TearDown() override {
    platform::mfc::SetModalHook({});
    PageTest::TearDown();
  }
  _ST_POS_INFO At(int row, int col, int kind) { return GetPosInfo({0.5, 0.5, 0, 0}, row, col, kind); }
};

// One blank record, which GetItems needs as a place to write to: the tests below get FALSE from it
// for an empty array.
MultiValArray One() {
  MultiValArray out;
  out.SetSize(1);
  return out;
}

// The text is the value cut to a whole number, so 10 reads "10" but 2.5 would read "2"; callers
// pass whole numbers.
MultiValArray Records(std::initializer_list<double> values) {
  MultiValArray out;
  for (double v : values) {
    _ST_MULTIVAL r;
    r.value = v;
    r.text = std::to_string(static_cast<int>(v)).c_str();
    out.Add(r);
  }
  return out;
}

// Runs one control of each plain kind through the value interface, first with its creation value
// and then with a later SetValue.
TEST_F(KvpControls, ValuesInAndOutByKind) {
  struct Case {
    const char* what;
    int kind;
    double in, shown;        // the value set at creation and what GetValue answers
    double later, after;     // a later SetValue and what GetValue answers then
  };
  // The rows show three rules. A value a control does not take leaves the old one: the price field
  // keeps 7 after 99, and the colour list keeps its grey after a colour outside its palette. Kinds
  // that hold whole numbers cut the fraction, 2.9 to 2. The spin holds its value within 300 either
  // way, so 500 becomes 300 and -1000 becomes -300.
  const Case cases[] = {
      {"label", -1, 5, -1, 7, -1},
      {"price field", 0, 7, 7, 99, 7},
      {"colour list", 1, 0x7F7F7F, 0x7F7F7F, 0x123456, 0x7F7F7F},
      {"pen style", 2, 2.9, 2, 4, 4},
      {"label size", 4, 1, 1, 3, 1},
      {"line width", 5, 7, 7, 2, 7},
      {"line plot", 6, 1, 1, 2, 2},
      {"bar plot", 7, 2, 2, -1, 2},
      {"number edit", 11, 1.5, 1.5, -2.25, -2.25},
      {"push button", 13, 3.7, 3, 0, 0},
      {"spin", 15, 500, 300, -1000, -300},
      {"colour picker", 17, 0xFF, 0xFF, 0x00FF00, 0x00FF00},
      {"check box", 21, 1, 1, 0, 0},
      {"radio", 22, 1, 1, 0, 0},
      {"group box", 24, 4.9, 4, 2, 2},
      {"group", 25, 3, 3, 1, 1},
  };
  int id = 100;
  for (const Case& c : cases) {
    // Ids start at 100, so id - 100 is the row and the controls stand one below the other.
    const _ST_POS_INFO pos = At(id - 100, 0, c.kind);
    page.AddCtrlPos(c.kind, &pos, id++, c.in, c.what, 0, 2);
  }
  Make();
  // The second loop walks the same table in the same order, so restarting the id pairs each
  // control with its case again.
  id = 100;
  for (const Case& c : cases) {
    ICtrlVal* val = Val(id++);
    ASSERT_NE(val, nullptr) << c.what;
    EXPECT_DOUBLE_EQ(val->GetValue(), c.shown) << c.what;
    val->SetValue(c.later);
    EXPECT_DOUBLE_EQ(val->GetValue(), c.after) << c.what << " after " << c.later;
  }
  EXPECT_EQ(page.FindCtrl(10), nullptr);
  // Kind 3 needs a list. AddCtrlPos does not take it at all and AddListCtrlPos does not take it
  // without an array; neither leaves a record behind.
  page.AddCtrlPos(3, nullptr, 900, 0, "", 0, -1);
  EXPECT_EQ(page.FindCtrl(900), nullptr) << "a list kind given to AddCtrlPos";
  page.AddListCtrlPos(3, nullptr, 901, nullptr, "", 0);
  EXPECT_EQ(page.FindCtrl(901), nullptr) << "a list kind without items";
  // 42 is a marker: it must still be there after the failed lookup, so callers have to go by the
  // return value and not by the output.
  double out = 42;
  EXPECT_EQ(page.GetCtrlValue(999, &out), 0);
  EXPECT_EQ(out, 42) << "a missing control leaves the output";
}

// What the user types or picks stays in the window until the page gets the commit notice; only
// then do the controls read their windows into their stored values.
TEST_F(KvpControls, TheUsersInputIsTakenOnCommit) {
  // All five controls share one cell. They may overlap because the test changes them directly and
  // never clicks on them.
  const _ST_POS_INFO p = At(0, 0, 11);
  // The last argument sets the decimals shown: 2 gives "1.50" here, while -1 on control 5 gives
  // six decimals.
  page.AddCtrlPos(11, &p, 1, 1.5, "", 0, 2);
  page.AddCtrlPos(15, &p, 2, 0, "", 0, -1);
  page.AddCtrlPos(21, &p, 3, 0, "check", 0, -1);
  page.AddCtrlPos(0, &p, 4, 5, "", 0, -1);
  page.AddCtrlPos(11, &p, 5, 1.5, "", 0, -1);
  Make();
  auto* edit = Ctrl<CCtrlEdit>(1);
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(std::string(text.GetString()), "1.50");
  Ctrl<CCtrlEdit>(5)->GetWindowText(text);
  EXPECT_EQ(std::string(text.GetString()), "1.500000") << "no chart object: six decimals";
  edit->SetWindowText("abc");
  // The limit of 300 holds for SetValue but not for typed text, so 1000 comes through the commit
  // whole.
  Ctrl<CCtrlSpinButton>(2)->GetEdit()->SetWindowText("1000");
  Ctrl<CCtrlCheckBox>(3)->SetCheck(1);
  // The list index is not the value: entry 3 is read back as 8 after the commit.
  Ctrl<CCtrlComboPriceStyle>(4)->SetCurSel(3);
  EXPECT_DOUBLE_EQ(Val(2)->GetValue(), 0) << "before the commit the stored value stays";
  // The commit is recognised by the WPARAM of WM_NOTIFY, so the code field of the header can stay
  // 0.
  NMHDR header{host.m_hWnd, 0, 0};
  page.SendMessage(WM_NOTIFY, KVP_NOTIFY_COMMIT, reinterpret_cast<LPARAM>(&header));
  EXPECT_DOUBLE_EQ(Val(1)->GetValue(), 0) << "a text that is no number";
  EXPECT_DOUBLE_EQ(Val(2)->GetValue(), 1000) << "typed values are not clamped";
  EXPECT_DOUBLE_EQ(Val(3)->GetValue(), 1);
  EXPECT_DOUBLE_EQ(Val(4)->GetValue(), 8) << "Close";
}

// Dates go in as YYYYMMDDhhmmss and come out with 1900 taken off the year: 2024 becomes 124, so
// 20240501123456 is read back as 1240501123456.
TEST_F(KvpControls, DatesGoInWithTheFullYearAndComeOutInTheChartsForm) {
  const _ST_POS_INFO p = At(0, 0, 9);
  page.AddCtrlPos(9, &p, 1, 20240501123456.0, "", 0, -1);
  page.AddCtrlPos(8, &p, 2, 20241231235959.0, "", 0, -1);
  Make();
  EXPECT_DOUBLE_EQ(Val(1)->GetValue(), 1240501123456.0);
  EXPECT_DOUBLE_EQ(Val(2)->GetValue(), 1241231235959.0);
  // Each value breaks one field: the year 1899, month 13, day 0, hour 24 and minute 60.
  const double bad[] = {18991231000000.0, 20241301000000.0, 20240500000000.0, 20240501240000.0, 20240501006000.0};
  for (double v : bad) {
    // The cast makes the message print all the digits; a double this large would print in exponent
    // form.
    EXPECT_THROW(Val(1)->SetValue(v), std::invalid_argument) << static_cast<int64_t>(v);
    EXPECT_DOUBLE_EQ(Val(1)->GetValue(), 1240501123456.0) << "unchanged after " << static_cast<int64_t>(v);
  }
  // This picker never gets a window. It is compared with its own first answer because the test
  // does not presume what an unset date reads as.
  CCtrlDateTime early;
  const double unset = early.GetValue();
  early.SetValue(20240501123456.0);
  EXPECT_DOUBLE_EQ(early.GetValue(), unset) << "without a window nothing is stored";
}

TEST_F(KvpControls, RadiosAndDependentControls) {
  // Without a window there is no check state to read, so Commit has to leave the stored 1 alone.
  CCtrlRadio before;
  before.SetValue(1);
  before.Commit();
  EXPECT_DOUBLE_EQ(before.GetValue(), 1) << "no window: the value is kept";
  const _ST_POS_INFO p = At(0, 0, 22);
  // The page ties the button 513 to the check box 512 by their ids: it is enabled only while the
  // box is checked, from creation on.
  page.AddCtrlPos(21, &p, 512, 0, "fill", 0, -1);
  page.AddCtrlPos(13, &p, 513, 0, "colour", 0, -1);
  page.AddCtrlPos(22, &p, 600, 1, "a", 0, -1);
  page.AddCtrlPos(22, &p, 601, 0, "b", 0, -1);
  // A second record with id 600 is accepted, but lookups by id still answer the first one, with
  // the text "a".
  page.AddCtrlPos(22, &p, 600, 0, "again", 0, -1);
  Make();
  EXPECT_FALSE(page.GetDlgItem(513)->IsWindowEnabled()) << "fill unchecked at creation";
  Ctrl<CButton>(512)->SetCheck(1);
  // SetCheck changes the mark without telling the parent, so the click notice that makes the page
  // update 513 is sent by hand.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(512, BN_CLICKED), 0);
  EXPECT_TRUE(page.GetDlgItem(513)->IsWindowEnabled());
  EXPECT_EQ(page.FindCtrl(600)->text, "a") << "the first record of an id";
  EXPECT_EQ(page.CheckRadio(601), 1);
  EXPECT_EQ(Ctrl<CButton>(601)->GetCheck(), 1);
  // Two windows carry id 600, so the button is taken from the record FindCtrl answers rather than
  // looked up by id.
  EXPECT_EQ(static_cast<CButton*>(page.FindCtrl(600)->wnd)->GetCheck(), 0);
  kvptest::RecordingPage none;
  EXPECT_EQ(none.CheckRadio(1), 0) << "a page without radio buttons";
}

TEST_F(KvpControls, ListsOfNumbersAndColours) {
  // The 27 palette colours count in base 3, with red as the highest digit and the levels 0, 0x7F
  // and 0xFF. Index 13 is 1, 1, 1 and so the middle grey; index 18 is 2, 0, 0 and so full red.
  EXPECT_EQ(CCtrlComboColor::PaletteColor(0), 0x000000u);
  EXPECT_EQ(CCtrlComboColor::PaletteColor(13), 0x7F7F7Fu);
  EXPECT_EQ(CCtrlComboColor::PaletteColor(26), 0xFFFFFFu);
  EXPECT_EQ(CCtrlComboColor::PaletteColor(9 * 2), RGB(255, 0, 0));
  const _ST_POS_INFO p = At(0, 0, 3);
  // The first record is the current value and only the rest are list entries: 5, 10 and 20 make
  // three items, with 10 selected.
  MultiValArray numbers = Records({10, 5, 10, 20});
  page.AddListCtrlPos(3, &p, 1, &numbers, "", 0);
  MultiValArray single = Records({10});
  page.AddListCtrlPos(3, &p, 2, &single, "", 0);
  page.AddCtrlPos(1, &p, 3, 0x7F7F7F, "", 0, -1);
  Make();
  auto* combo = Ctrl<CCtrlComboNumber>(1);
  ASSERT_EQ(combo->GetCount(), 3);
  CString text;
  combo->GetLBText(combo->GetCurSel(), text);
  EXPECT_EQ(std::string(text.GetString()), "10");
  EXPECT_DOUBLE_EQ(Val(1)->GetValue(), 10);
  EXPECT_EQ(Ctrl<CCtrlComboNumber>(2)->GetCount(), 0) << "a single record is no list";
  EXPECT_EQ(Ctrl<CCtrlComboColor>(3)->GetCurSel(), 13);
  // GetItems writes into the record already there, so the array must hold one; the 0 in it shows
  // that the 10 was really written.
  MultiValArray out = Records({0});
  EXPECT_TRUE(Val(1)->GetItems(&out));
  EXPECT_DOUBLE_EQ(out[0].value, 10);
  MultiValArray empty;
  EXPECT_FALSE(Val(1)->GetItems(&empty));
  EXPECT_FALSE(Val(3)->GetItems(nullptr));
}

// Follows a choice from the click in the palette to the page's notices, then tries the ways of
// closing the palette without a choice.
TEST_F(KvpControls, TheColourPickerTellsThePageOfAChoice) {
  const _ST_POS_INFO p = At(0, 0, 17);
  page.AddCtrlPos(17, &p, 7, 0xFF, "", 0, -1);
  Make();
  auto* picker = Ctrl<CCtrlColorPicker>(7);
  QTest::mouseClick(picker->GetWidget(), Qt::LeftButton);
  ASSERT_TRUE(picker->IsDroppedDown()) << "a click drops the palette down";
  CWnd* popup = picker->GetPopup();
  EXPECT_TRUE(popup->GetExStyle() & WS_EX_TOPMOST);
  // The second cell of the first row.
  QTest::mouseClick(popup->GetWidget(), Qt::LeftButton, {}, QPoint(CColourPickerXP::kCell + 5, 5));
  const COLORREF chosen = CColourPickerXP::PaletteColor(1);
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_DOUBLE_EQ(Val(7)->GetValue(), chosen) << "stored at once";
  // The log has to match in content and order: two messages that carry the colour and the
  // control's id, then the change notice.
  const std::vector<std::string> want = {"2027:" + std::to_string(chosen) + ":7", "2028:" + std::to_string(chosen) + ":7",
                                         "changed:7"};
  EXPECT_EQ(page.told, want);
  // Emptying the log makes the count below cover the second choice alone.
  page.told.clear();
  picker->SendMessage(WM_XP_SELENDOK, chosen, 0);
  EXPECT_EQ(page.told.size(), 2u) << "the same colour again: no change notice";
  picker->DropDown();
  // The popup pointer was fetched at the first drop, so the test counts on the picker using the
  // same popup window each time. The point 500, 500 lies beyond its cells.
  popup->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(500, 500));
  EXPECT_FALSE(picker->IsDroppedDown()) << "a click outside closes it";
  picker->DropDown();
  popup->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(picker->IsDroppedDown()) << "losing the focus hides it";
}

// The button and the edit are separate controls; the page passes the chosen colour from one to the
// other, so the test needs both on one page.
TEST_F(KvpControls, TheFontButtonHandsItsFontToTheValueEdit) {
  const _ST_POS_INFO p = At(0, 0, 14);
  MultiValArray font = One();
  page.AddListCtrlPos(14, &p, 5, &font, "Font...", 0);
  MultiValArray text = Records({0});
  text[0].text = "1.2345";
  page.AddListCtrlPos(12, &p, 800, &text, "", 0);
  Make();
  int asked = 0;
  // A value returned from the hook ends the dialog with that result, while an empty optional lets
  // the dialog run on. Here the hook plays the user: it fills in the dialog's structures and
  // answers IDOK.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::FontDialog) return IDCANCEL;
    ++asked;
    // Both bits have to be set; any further flags are left open.
    EXPECT_EQ(loop.fontDialog->m_cf.Flags & 0x101u, 0x101u);
    std::strcpy(loop.fontDialog->m_cf.lpLogFont->lfFaceName, "Noto Sans");
    loop.fontDialog->m_cf.lpLogFont->lfHeight = 18;
    loop.fontDialog->m_cf.rgbColors = RGB(0, 0, 255);
    return IDOK;
  });
  QTest::mouseClick(page.GetDlgItem(5)->GetWidget(), Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  auto* edit = Ctrl<CCtrlEdit>(800);
  EXPECT_EQ(edit->GetTextColor(), RGB(0, 0, 255)) << "the page gave the edit the colour";
  MultiValArray got = One();
  EXPECT_TRUE(Val(5)->GetItems(&got));
  EXPECT_EQ(got[0].hasFont, 1);
  EXPECT_STREQ(got[0].logFont.lfFaceName, "Noto Sans");
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  QTest::mouseClick(page.GetDlgItem(5)->GetWidget(), Qt::LeftButton);
  // The array still holds hasFont 1 from the first read, so a 0 now proves that GetItems wrote the
  // cleared state.
  EXPECT_TRUE(Val(5)->GetItems(&got));
  EXPECT_EQ(got[0].hasFont, 0) << "a cancelled dialog clears the chosen font";
  MultiValArray none;
  EXPECT_FALSE(Val(5)->GetItems(&none));
  // The edit takes the colour only; its text comes through both dialogs unchanged.
  EXPECT_TRUE(Val(800)->GetItems(&got));
  EXPECT_EQ(std::string(got[0].text.GetString()), "1.2345");
}

// A symbol picture (white on black) and its mask (black where the symbol
// is, white around it), as the chart's icon folder holds them.
void WritePictures(const std::string& folder) {
  // The symbol is the square from 2 to 5 in both directions, white in the picture and black in the
  // mask.
  QImage picture(8, 8, QImage::Format_RGB32), mask(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::black);
  mask.fill(Qt::white);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) {
      picture.setPixel(x, y, qRgb(255, 255, 255));
      mask.setPixel(x, y, qRgb(0, 0, 0));
    }
  // One black pixel inside the symbol, which the mask lets through, shows whether the tint spares
  // black parts.
  picture.setPixel(3, 3, qRgb(0, 0, 0));
  // The folder and the name are simply joined, so the folder passed in must end with a separator.
  // D marks the picture and M its mask.
  ASSERT_TRUE(picture.save(QString::fromStdString(folder + "BF001S2D.bmp"), "BMP"));
  ASSERT_TRUE(mask.save(QString::fromStdString(folder + "BF001S2M.bmp"), "BMP"));
}

// Draws a picture through its mask and samples single pixels, one for each rule of the tinting.
TEST_F(KvpControls, APictureTakesTheTint) {
  kvctest::TempFolder icons;
  WritePictures(icons.Path());
  MultiValArray picture = One();
  picture[0].text2 = icons.Path().c_str();
  picture[0].text = "1";
  picture[0].code = 2;
  // The record asks for blue, but SetValue below replaces it with red before the pixels are read.
  picture[0].textColor = RGB(0, 0, 255);
  const _ST_POS_INFO p{1, 1, 4, 2};
  page.AddListCtrlPos(30, &p, 1, &picture, "", 0);
  MultiValArray missing = One();
  missing[0].text2 = icons.Path().c_str();
  missing[0].text = "9";
  // Starts at column 8, clear of the first picture, which covers columns 1 to 4, so the two
  // samples cannot mix.
  const _ST_POS_INFO q{8, 1, 4, 2};
  page.AddListCtrlPos(30, &q, 2, &missing, "", 0);
  Make();
  // A COLORREF has red in its lowest byte, whereas the QImage pixels below have it in the highest,
  // hence 0xFF0000 there.
  Val(1)->SetValue(255);  // red
  CWnd* control = page.GetDlgItem(1);
  CWindowDC dc(control);
  QImage shot = dc.SourceImage();
  ASSERT_FALSE(shot.isNull());
  // The picture is 8 by 8 and begins 4 left of and above the centre, so its pixel (3, 3) is at
  // centre - 1 and (1, 1), outside the symbol, at centre - 3.
  const QPoint centre(shot.width() / 2, shot.height() / 2);
  // The picture is centred: pixel (2, 2) of the picture lies 2 left and up.
  EXPECT_EQ(shot.pixel(centre.x() - 2, centre.y() - 2) & 0xFFFFFF, 0xFF0000u) << "white parts take the tint";
  EXPECT_EQ(shot.pixel(centre.x() - 1, centre.y() - 1) & 0xFFFFFF, 0x000000u) << "black parts stay black";
  EXPECT_EQ(shot.pixel(centre.x() - 3, centre.y() - 3) & 0xFFFFFF, 0xFFFFFFu) << "the mask keeps the background";
  EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, 0x000000u) << "the frame";
  // A negative value leaves the record's code as it was given, 2.
  Val(1)->SetValue(-3);
  EXPECT_EQ(static_cast<CCtrlBitmap*>(page.FindCtrl(1)->wnd)->Pictures()[0].code, 2);
  CWindowDC other(page.GetDlgItem(2));
  QImage blank = other.SourceImage();
  EXPECT_EQ(blank.pixel(blank.width() / 2, blank.height() / 2) & 0xFFFFFF, 0xFFFFFFu)
      << "a missing picture: only the frame";
}

}  // namespace

namespace {

TEST_F(KvpControls, ControlsArePlacedOnTheMeasuredCell) {
  // Left, top, width and height are counted in cells. With a cell of 8 by 16 pixels the push
  // button would stand at 8, 32 and measure 80 by 25, the 25.6 being cut; the label and the edit
  // would start at 35 and be 22 high.
  const _ST_POS_INFO p{1, 2, 10, 1.6};
  page.AddCtrlPos(-1, &p, 1, 0, "Label", 0, -1);
  page.AddCtrlPos(11, &p, 2, 0, "", 0, -1);
  page.AddCtrlPos(13, &p, 3, 0, "Push", 0, -1);
  Make();
  const CSize cell = page.GetMeasuredCell();
  // With a cell of width 0 the left and width checks could pass without showing anything.
  ASSERT_GT(cell.cx, 0);
  struct Case {
    int id;
    int dy;  // labels and edits sit 3 pixels lower and are 3 shorter
  };
  for (const Case& c : {Case{1, 3}, Case{2, 3}, Case{3, 0}}) {
    CRect r;
    page.GetDlgItem(c.id)->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while the expected values count from the page's
    // corner.
    page.ScreenToClient(&r);
    EXPECT_EQ(r.left, cell.cx) << "control " << c.id;
    EXPECT_EQ(r.top, 2 * cell.cy + c.dy) << "control " << c.id;
    EXPECT_EQ(r.Width(), 10 * cell.cx) << "control " << c.id;
    EXPECT_EQ(r.Height(), static_cast<int>(1.6 * cell.cy) - c.dy) << "control " << c.id;
  }
}

TEST_F(KvpControls, AControlThatCannotBeMadeIsLeftOut) {
  const _ST_POS_INFO p{1, 1, 10, 1.6};
  page.AddCtrlPos(13, &p, 1, 0, "Made", 0, -1);
  page.AddCtrlPos(13, &p, 2, 5, "Not made", 0, -1);
  // The class name has to be spoilt before Make, which is when the window is created from the
  // record.
  page.FindCtrl(2)->className = "NoSuchWindowClass";
  Make();
  EXPECT_NE(page.GetCtrlWnd(1), nullptr);
  EXPECT_EQ(page.GetCtrlWnd(2), nullptr) << "read as absent";
  EXPECT_EQ(page.GetDlgItem(2), nullptr);
}

}  // namespace

namespace {

// The position page turns its radio buttons into the values of the hidden controls 1025 to 1027,
// and shows or enables other controls as the choice changes.
TEST(KvpPositionPage, ControlsFollowTheChoices) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
  CPropPosWnd page;
  const _ST_POS_INFO p{1, 1, 10, 1.6};
  MultiValArray panels;
  // The leading 1 is the current panel; 0, 1 and 2 are the entries to choose from.
  for (double v : {1.0, 0.0, 1.0, 2.0}) {
    _ST_MULTIVAL r;
    r.value = v;
    r.text = std::to_string(static_cast<int>(v)).c_str();
    panels.Add(r);
  }
  // Added out of order: the page reports 1025 .. 1029 in order all the same.
  page.AddListCtrlPos(3, &p, 1029, &panels, "", 0);
  page.AddListCtrlPos(3, &p, 1028, &panels, "", 0);
  page.AddCtrlPos(25, &p, 1027, 0, "", 0, -1);
  page.AddCtrlPos(25, &p, 1026, 4, "", 0, -1);
  page.AddCtrlPos(25, &p, 1025, 0, "", 0, -1);
  // Three groups of radios: 1030 and 1031, 1032 to 1035, and 1036 to 1038. One of each starts
  // checked: 1030, 1035 and 1037.
  for (int id = 1030; id <= 1038; ++id) page.AddCtrlPos(22, &p, id, id == 1030 || id == 1035 || id == 1037, "", 0, -1);
  ASSERT_TRUE(page.CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 580, 380), &host, 32));
  auto shown = [&](int id) { return page.GetDlgItem(id)->IsWindowVisible() != FALSE; };
  auto enabled = [&](int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  // Only the notice is sent, without pressing the button, so the page itself has to move the check
  // marks; the checks on 1033 and 1035 at the end rely on that.
  auto click = [&](int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  EXPECT_TRUE(shown(1028));
  EXPECT_FALSE(shown(1029));
  EXPECT_FALSE(enabled(1032)) << "a new chart: no axis option";
  click(1031);
  EXPECT_FALSE(shown(1028));
  EXPECT_TRUE(shown(1029));
  EXPECT_TRUE(enabled(1032));
  click(1033);
  click(1036);
  MultiValArray out;
  ASSERT_EQ(page.GetCtrlValues(-1, &out), 1);
  ASSERT_EQ(out.GetSize(), 5);
  const int codes[] = {1025, 1026, 1027, 1028, 1029};
  // 1031 gives 1, 1033 as the second of its group gives 2, and 1036 gives -1. The two lists keep
  // their current value 1, including the hidden one.
  const double values[] = {1, 2, -1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out[i].code, codes[i]);
    EXPECT_DOUBLE_EQ(out[i].value, values[i]) << "control " << codes[i];
  }
  EXPECT_EQ(static_cast<CButton*>(page.GetDlgItem(1033))->GetCheck(), 1);
  EXPECT_EQ(static_cast<CButton*>(page.GetDlgItem(1035))->GetCheck(), 0);
  EXPECT_EQ(page.GetCtrlValues(-1, nullptr), 0);
  // Page and host are locals, so their windows are closed here, the child before its parent.
  page.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
