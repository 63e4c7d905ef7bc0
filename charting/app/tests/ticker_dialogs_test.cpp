// The ticker's field dialog: what it lists, its limits, moves, arrow
// buttons, OK and Cancel; and the row's height after a settings change.
#include "TickerDialogs.h"
#include "TickerFixture.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include "qntest/LayoutFaults.h"

using namespace tickertest;

namespace {

// The picture of a dialog for looking at it, beside the build's programs;
// the dialog shows its controls whole.
void KeepPicture(CWnd& dialog, const char* name) {
  // Pending events are run first so that layout and painting are settled before LayoutFaults
  // measures the controls and grab() takes the picture.
  QApplication::processEvents();
  for (const std::string& fault : qntest::LayoutFaults(dialog)) ADD_FAILURE() << name << ": " << fault;
  dialog.GetWidget()->grab().save(QString::fromStdString((fs::path(QN_BIN_DIR).parent_path() / name).string()));
}

using Fields = std::vector<std::pair<int32_t, int32_t>>;

// Drives CQNTickerFieldDlg without a user: Run installs a modal hook, the test's callback works
// the dialog's lists and buttons inside DoModal, and the test then compares the format that the
// dialog was given.
class TickerFieldTest : public TickerTest {
 protected:
  // Runs the dialog on format; `drive` works the open dialog and gives its
  // answer (OK runs the dialog's own OK).
  INT_PTR Run(TickerFormat& format, const std::function<INT_PTR(CQNTickerFieldDlg&)>& drive) {
    // The hook holds references to drive and to this call's locals, so it is valid only while Run
    // is active; that is why Run clears modal before it returns.
    modal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* dialog = dynamic_cast<CQNTickerFieldDlg*>(loop.window);
      // A modal loop that belongs to some other window is answered with IDCANCEL, and drive is not
      // run for it.
      if (!dialog) return INT_PTR{IDCANCEL};
      const INT_PTR answer = drive(*dialog);
      // Returning IDOK from the hook does not itself call the dialog's handler, so OnOK is called
      // by hand; it is the step that can write the edited lists back to the format.
      if (answer == IDOK) dialog->OnOK();
      return answer;
    };
    CQNTickerFieldDlg dialog(&format, nullptr);
    const INT_PTR result = dialog.DoModal();
    modal = nullptr;
    return result;
  }
  // Each row carries its field id as item data, so the result gives the ids in display order, and
  // the tests need not know the captions.
  static std::vector<int> Ids(CListBox& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) ids.push_back(static_cast<int>(list.GetItemData(i)));
    return ids;
  }
  // Selects rows by field id, not by position. Each row is set on or off, so an earlier selection
  // does not survive, and an id that the list lacks is ignored.
  static void Choose(CListBox& list, const std::vector<int>& ids) {
    for (int i = 0; i < list.GetCount(); ++i)
      list.SetSel(i, std::count(ids.begin(), ids.end(), static_cast<int>(list.GetItemData(i))) > 0);
  }
  static bool Enabled(CDialog& dialog, UINT id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
};

}  // namespace

TEST_F(TickerFieldTest, OnlyTheFirstThreeFieldsAreListedAndOkDropsTheOthers) {
  TickerFormat format;
  // Each pair is a field id and a flag: 1 puts the field in the selected list, 0 in the available
  // list. Ids 3 and 9 are expected in neither list, whatever their flag.
  format.fields = {{3, 1}, {0, 1}, {1, 0}, {9, 0}, {2, 1}};
  std::vector<int> available, selected;
  EXPECT_EQ(Run(format,
                [&](CQNTickerFieldDlg& d) {
                  available = Ids(d.Available());
                  selected = Ids(d.Selected());
                  return INT_PTR{IDCANCEL};
                }),
            IDCANCEL);
  EXPECT_EQ(available, (std::vector<int>{1}));
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  EXPECT_EQ(format.fields, (Fields{{3, 1}, {0, 1}, {1, 0}, {9, 0}, {2, 1}}));  // Cancel keeps all
  EXPECT_EQ(Run(format, [](CQNTickerFieldDlg&) { return INT_PTR{IDOK}; }), IDOK);
  // OK rebuilds the vector instead of patching it: the available fields come first with flag 0,
  // then the selected ones with flag 1 in list order. Hence 1 moves to the front, and 3 and 9 are
  // gone.
  EXPECT_EQ(format.fields, (Fields{{1, 0}, {0, 1}, {2, 1}}));
}

TEST_F(TickerFieldTest, MovingRightKeepsAtMostFourFields) {
  TickerFormat format;
  // Ids 10 and 11 do count as listed fields here, beside 0, 1 and 2. Two fields are selected at
  // the start and three are available.
  format.fields = {{0, 1}, {2, 1}, {1, 0}, {10, 0}, {11, 0}};
  Run(format, [&](CQNTickerFieldDlg& d) {
    // Three more on top of the two selected would make five, over the limit of four. The move is
    // refused as a whole: one message, and neither list changes, rather than a partial move of
    // two.
    Choose(d.Available(), {1, 10, 11});
    d.OnAdd();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{0, 2}));
    EXPECT_EQ(d.Available().GetCount(), 3);
    // Two of them go after the current item, in their list order.
    d.Selected().SetCurSel(0);
    Choose(d.Available(), {1, 11});
    // The order is read from the list before the move, because the expected result depends on how
    // the available list arranges its rows, not on the order of ids passed to Choose.
    const std::vector<int> order = Ids(d.Available());
    d.OnAdd();
    std::vector<int> expected{0};
    for (int id : order)
      if (id != 10) expected.push_back(id);
    // Field 0 was current, so the moved pair goes between 0 and 2, which gives 0, the two moved
    // ids, 2.
    expected.push_back(2);
    EXPECT_EQ(Ids(d.Selected()), expected);
    // The last field moved becomes current: with two fields inserted after row 0, that is row 2.
    EXPECT_EQ(d.Selected().GetCurSel(), 2);
    EXPECT_EQ(Ids(d.Available()), (std::vector<int>{10}));
    // The row left behind in the available list ends up selected, though Choose had switched it
    // off.
    EXPECT_EQ(d.Available().GetSel(0), 1);
    return INT_PTR{IDOK};
  });
  std::string limit = FGetIdMsg("MMNW_TICKER_ALERT_MAXFIELD");
  ASSERT_NE(limit.find("%d"), std::string::npos);
  // The message text holds a placeholder of two characters; it is filled with the limit here so
  // that the comparison covers the number the user reads.
  limit.replace(limit.find("%d"), 2, "4");
  EXPECT_EQ(boxes[0], limit);
  EXPECT_EQ(format.fields.size(), 5u);
  // Field 10, the one still available, is written first with flag 0; the four selected fields
  // follow, which makes the five entries.
  EXPECT_EQ(format.fields[0], (std::pair<int32_t, int32_t>{10, 0}));
}

TEST_F(TickerFieldTest, TheLastFieldCannotBeRemoved) {
  TickerFormat format;
  format.fields = {{0, 1}, {1, 0}};
  Run(format, [&](CQNTickerFieldDlg& d) {
    // Field 0 is the sole selected field, so the removal is refused with a message and the list
    // stays as it was.
    d.OnRemove();
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{0}));
    EXPECT_EQ(boxes.size(), 1u);
    return INT_PTR{IDCANCEL};
  });
  // This has to stop the test if no message was recorded, since the next line indexes boxes.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], FGetIdMsg("MMNW_TICKER_ALERT_MINFIELD"));
  // With two, the current one moves left and the last becomes current.
  format.fields = {{0, 1}, {2, 1}, {1, 1}};
  Run(format, [&](CQNTickerFieldDlg& d) {
    d.Selected().SetCurSel(0);
    d.OnRemove();
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{2, 1}));
    EXPECT_EQ(d.Selected().GetCurSel(), 1);
    EXPECT_EQ(Ids(d.Available()), (std::vector<int>{0}));
    return INT_PTR{IDOK};
  });
  // The removed field keeps its entry but changes its flag to 0, and it stands first because
  // available fields are written before selected ones.
  EXPECT_EQ(format.fields, (Fields{{0, 0}, {2, 1}, {1, 1}}));
}

TEST_F(TickerFieldTest, ArrowButtonsMoveTheCurrentField) {
  TickerFormat format;
  format.fields = {{0, 1}, {2, 1}, {1, 1}};
  Run(format, [&](CQNTickerFieldDlg& d) {
    // The dialog opens with the first selected row current. Button 413 moves up and is therefore
    // disabled there, while 412 moves down and is enabled.
    EXPECT_EQ(d.Selected().GetCurSel(), 0);
    EXPECT_FALSE(Enabled(d, 413));
    EXPECT_TRUE(Enabled(d, 412));
    EXPECT_FALSE(Enabled(d, 33100));  // help is disabled in the template
    // The current row follows the field being moved, so repeated calls carry the same field: 0, 2,
    // 1 becomes 2, 0, 1 and then 2, 1, 0.
    d.OnDown();
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(d.Selected().GetCurSel(), 1);
    EXPECT_TRUE(Enabled(d, 413));
    d.OnDown();
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(Enabled(d, 412));
    // The direct call gets past the disabled button, so the handler itself has to check for the
    // last row.
    d.OnDown();  // on the last item: nothing
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{2, 1, 0}));
    d.OnUp();
    EXPECT_EQ(Ids(d.Selected()), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(d.Selected().GetCurSel(), 1);
    return INT_PTR{IDOK};
  });
  EXPECT_EQ(format.fields, (Fields{{2, 1}, {0, 1}, {1, 1}}));
}

TEST_F(TickerFieldTest, TheFieldCommandOfTheMenuMarksTheStripOnOk) {
  ASSERT_TRUE(MakeContainer());
  CQNTickerQuote& strip = Strip(0);
  Picture(strip);
  // The strip must start with a width that is not dirty; otherwise the check after OK would pass
  // without the command doing anything.
  ASSERT_FALSE(strip.WidthDirty());
  modal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = dynamic_cast<CQNTickerFieldDlg*>(loop.window);
    if (!dialog) return INT_PTR{IDCANCEL};
    KeepPicture(*dialog, "ticker_fields.png");
    return INT_PTR{IDCANCEL};
  };
  // The first run is cancelled and must leave the strip unmarked. The second run replaces the hook
  // and confirms, so the two differ just in the answer.
  container->Rows()[0]->OnTickerMenuCommand(kTickerCmdFields, 0, 0);
  EXPECT_FALSE(strip.WidthDirty());
  modal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = dynamic_cast<CQNTickerFieldDlg*>(loop.window);
    if (dialog) dialog->OnOK();
    return INT_PTR{IDOK};
  };
  // Creating the container may already have counted layouts, so the counter is reset right before
  // the command under test.
  frame->layouts = 0;
  container->Rows()[0]->OnTickerMenuCommand(kTickerCmdFields, 0, 0);
  EXPECT_TRUE(strip.WidthDirty());
  EXPECT_EQ(frame->layouts, 0);  // the height stays: no height message
}

namespace {

// The counterpart of TickerFieldTest for the tabbed settings sheet. Its Run differs in that a
// cancelled sheet also goes through its own OnCancel, so the tests cover what that handler does to
// the pages' pending edits.
class TickerSheetTest : public TickerTest {
 protected:
  INT_PTR Run(TickerFormat& format, const std::function<INT_PTR(CQNTickerFormatDlg&)>& drive) {
    modal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      auto* sheet = dynamic_cast<CQNTickerFormatDlg*>(loop.window);
      if (!sheet) return INT_PTR{IDCANCEL};
      const INT_PTR answer = drive(*sheet);
      if (answer == IDOK) sheet->OnOK();
      if (answer == IDCANCEL) sheet->OnCancel();
      return answer;
    };
    CQNTickerFormatDlg sheet(&format, nullptr);
    const INT_PTR result = sheet.DoModal();
    modal = nullptr;
    return result;
  }
  // Finds a page by its dynamic type, so the tests do not depend on the order of the tabs. The
  // result is null when the sheet has no such page, which callers check before use.
  template <typename Page>
  static Page* PageOf(CQNTickerFormatDlg& sheet) {
    for (CQNTickerFormatPage* page : sheet.Pages())
      if (auto* p = dynamic_cast<Page*>(page)) return p;
    return nullptr;
  }
  static void Save(CDialog& dialog, const char* name) { KeepPicture(dialog, name); }
  static void SelectTab(CQNTickerFormatDlg& sheet, int tab) {
    // Setting the current tab from code does not send TCN_SELCHANGE, so the notification is sent
    // by hand afterwards. Without it the tab would change but the sheet would not swap the visible
    // page.
    sheet.Tabs().SetCurSel(tab);
    NMHDR notify{sheet.Tabs().m_hWnd, 463, TCN_SELCHANGE};
    sheet.SendMessage(WM_NOTIFY, 463, reinterpret_cast<LPARAM>(&notify));
  }
};

}  // namespace

TEST_F(TickerSheetTest, TheTabsShowTheirPagesAndOkAppliesSpeedDirectionAndColours) {
  TickerFormat format;
  format.speed = 3;
  format.leftward = 1;
  format.colors.erase(4);  // an offered slot missing from the format
  const INT_PTR result = Run(format, [&](CQNTickerFormatDlg& sheet) {
    EXPECT_EQ(sheet.Tabs().GetItemCount(), static_cast<int>(sheet.Pages().size()));
    auto* general = PageOf<CQNTickerGeneralPage>(sheet);
    auto* colours = PageOf<CQNTickerColorPage>(sheet);
    EXPECT_TRUE(general && colours);
    // The callback returns a value, and the ASSERT macros work only in functions returning void;
    // hence an EXPECT followed by an explicit early return, here and in the other callbacks.
    if (!general || !colours) return INT_PTR{IDCANCEL};
    EXPECT_TRUE(general->IsWindowVisible());
    EXPECT_FALSE(colours->IsWindowVisible());
    EXPECT_EQ(general->Slider().GetPos(), 3);
    EXPECT_EQ(general->Slider().GetRangeMin(), 1);
    EXPECT_EQ(general->Slider().GetRangeMax(), 9);
    EXPECT_EQ(general->IsDlgButtonChecked(447), 1u);
    Save(sheet, "ticker_sheet_general.png");
    general->Slider().SetPos(8);
    // Button 447 stands for leftward 1, as checked above, and 448 for leftward 0, which is what
    // the format must hold after OK.
    general->CheckRadioButton(447, 448, 448);
    SelectTab(sheet, sheet.Tabs().GetItemCount() - 1);
    EXPECT_FALSE(general->IsWindowVisible());
    EXPECT_TRUE(colours->IsWindowVisible());
    // The slots offered, the first shown.
    std::vector<int> offered;
    for (int i = 0; i < colours->Slots().GetCount(); ++i) offered.push_back(static_cast<int>(colours->Slots().GetItemData(i)));
    EXPECT_EQ(offered, (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(colours->Picker().GetColor(), 0u);
    EXPECT_EQ(colours->Picker().GetDefaultColor(), 0u);
    Save(sheet, "ticker_sheet_colour.png");
    // Slot 4 is missing: shown as black with its default, chosen anew.
    colours->Slots().SetCurSel(3);
    colours->SendMessage(WM_COMMAND, MAKEWPARAM(438, LBN_SELCHANGE), reinterpret_cast<LPARAM>(colours->Slots().m_hWnd));
    EXPECT_EQ(colours->Picker().GetColor(), 0u);
    EXPECT_EQ(colours->Picker().GetDefaultColor(), 0x00FF00u);
    // The row is changed after this choice, so the page has to remember the colour for slot 4
    // while another slot is shown.
    colours->Picker().SelectColor(0x123456);
    // Rows and slot numbers differ because slot 1 is not offered: row 1 is slot 2, and row 3 above
    // is slot 4.
    colours->Slots().SetCurSel(1);
    colours->SendMessage(WM_COMMAND, MAKEWPARAM(438, LBN_SELCHANGE), reinterpret_cast<LPARAM>(colours->Slots().m_hWnd));
    EXPECT_EQ(colours->Picker().GetColor(), 0xFFFFFFu);
    // No row change follows this choice, so OK must also take the colour of the slot still on
    // show, not just those left earlier.
    colours->Picker().SelectColor(0x00ABCDEF);
    EXPECT_EQ(format.Color(2), 0xFFFFFFu);  // nothing reaches the format before OK
    return INT_PTR{IDOK};
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(format.speed, 8);
  EXPECT_EQ(format.leftward, 0);
  // The slot erased at the start is back in the format, with the chosen colour instead of its
  // default.
  EXPECT_EQ(format.Color(4), 0x123456u);
  EXPECT_EQ(format.Color(2), 0x00ABCDEFu);
  EXPECT_EQ(format.Color(6), 0xFFFFFFu);  // slots not offered stay
}

TEST_F(TickerSheetTest, CancelLeavesTheFormatAsItWas) {
  TickerFormat format;
  const TickerFormat before = format;
  EXPECT_EQ(Run(format,
                [&](CQNTickerFormatDlg& sheet) {
                  auto* general = PageOf<CQNTickerGeneralPage>(sheet);
                  auto* colours = PageOf<CQNTickerColorPage>(sheet);
                  // The edits are made on the page controls, so a cancelled sheet must drop them;
                  // the second sheet, opened on the same format, must not bring them back either.
                  if (general) general->Slider().SetPos(9);
                  if (colours) colours->Picker().SelectColor(0x0000AA);
                  return INT_PTR{IDCANCEL};
                }),
            IDCANCEL);
  EXPECT_TRUE(format == before);
  // Pages never looked at still apply on OK: the values come back as they were.
  EXPECT_EQ(Run(format, [](CQNTickerFormatDlg&) { return INT_PTR{IDOK}; }), IDOK);
  EXPECT_TRUE(format == before);
}

TEST_F(TickerSheetTest, TheSettingsCommandMarksTheStripOnOk) {
  ASSERT_TRUE(MakeContainer());
  CQNTickerQuote& strip = Strip(1);
  Picture(strip);
  ASSERT_FALSE(strip.WidthDirty());
  modal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* sheet = dynamic_cast<CQNTickerFormatDlg*>(loop.window);
    if (sheet) sheet->OnOK();
    return INT_PTR{IDOK};
  };
  // OK is given without touching a control, so the strip's mark does not depend on an edit having
  // been made.
  container->Rows()[1]->OnTickerMenuCommand(kTickerCmdFormat, 0, 0);
  EXPECT_TRUE(strip.WidthDirty());
}

namespace {

// A font table in place of the system's: a TrueType face with three
// styles (one of them light), a bitmap face with three sizes, a face of
// another character set.
struct FakeFace {
  const char* face;
  DWORD type;
  BYTE charSet;
  std::vector<std::pair<LONG, BYTE>> styles;  // weight, italic
  // Empty for a scalable face. When it is filled, FakeEnumerate reports these heights for the face
  // instead of its styles.
  std::vector<LONG> pixelHeights;
};
// The order matters: the light style stands before bold, so a test can see the enumeration end
// there, and the bitmap heights are unsorted, so a test can see them being sorted.
const std::vector<FakeFace> kFaces = {
    {"FakeSans", TRUETYPE_FONTTYPE, SHIFTJIS_CHARSET, {{400, 0}, {300, 0}, {700, 0}}, {}},
    {"FakeBitmap", RASTER_FONTTYPE, SHIFTJIS_CHARSET, {{400, 0}}, {16, 11, 13}},
    {"FakeLatin", TRUETYPE_FONTTYPE, 0, {{400, 0}}, {}},
    {"FakeSerif", TRUETYPE_FONTTYPE, SHIFTJIS_CHARSET, {{400, 0}, {700, 1}}, {}},
};

// Follows the contract of the system's font enumeration: an empty face name reports each face
// once, a given name reports that face's styles or sizes, and a callback that returns 0 ends it.
// The character set asked for is ignored, so filtering is left to the page.
int FakeEnumerate(const LOGFONT* match, FONTENUMPROCA proc, LPARAM param) {
  const std::string wanted = match ? match->lfFaceName : "";
  for (const FakeFace& f : kFaces) {
    if (!wanted.empty() && wanted != f.face) continue;
    auto give = [&](LONG weight, BYTE italic, LONG height) {
      ENUMLOGFONTEXA font{};
      NEWTEXTMETRICEXA metrics{};
      std::snprintf(font.elfLogFont.lfFaceName, sizeof font.elfLogFont.lfFaceName, "%s", f.face);
      font.elfLogFont.lfWeight = weight;
      font.elfLogFont.lfItalic = italic;
      // A negative lfHeight means character height and not cell height, the same sign convention
      // as the heights stored in the format.
      font.elfLogFont.lfHeight = -height;
      // The character set is given in the metrics alone; the LOGFONT part keeps its zero value.
      metrics.ntmTm.tmCharSet = f.charSet;
      metrics.ntmTm.tmWeight = weight;
      return proc(&font, &metrics, f.type, param);
    };
    if (wanted.empty()) {
      if (!give(400, 0, 16)) return 0;
    } else if (!f.pixelHeights.empty()) {
      for (LONG h : f.pixelHeights)
        if (!give(400, 0, h)) return 0;
    } else {
      for (auto [weight, italic] : f.styles)
        if (!give(weight, italic, 16)) return 0;
    }
  }
  return 1;
}

// Compares the whole item text, case included, and returns -1 when there is no match. Tests use it
// where the box's own ordering decides the position of an added face.
int FindIndex(CComboBox& combo, const char* text) {
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString item;
    combo.GetLBText(i, item);
    if (item == text) return i;
  }
  return -1;
}

std::vector<std::string> Items(CComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    items.push_back(text.str());
  }
  return items;
}

class TickerFontTest : public TickerSheetTest {
 protected:
  void SetUp() override {
    TickerSheetTest::SetUp();
    // The enumerator must be in place before a sheet is created, since the font page fills its
    // lists from it.
    CQNTickerFontPage::SetEnumerator(&FakeEnumerate);
    // Slots 0 and 3 are the two that the font page offers. Giving both the same known face and
    // size makes a later difference between them the result of an edit.
    for (int slot : {0, 3}) {
      LOGFONTA& lf = format.Font(slot);
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "FakeSans");
      lf.lfHeight = -16;  // 12 points
    }
  }
  void TearDown() override {
    // The enumerator is set through a static function and would outlast this test; null goes back
    // to the machine's own fonts.
    CQNTickerFontPage::SetEnumerator(nullptr);
    TickerSheetTest::TearDown();
  }
  // Selecting from code sends no CBN_SELCHANGE, so the page is told by hand, after the selection
  // is set because that is what its handler has to read. The id must match the combo: 429 for
  // faces, 430 for sizes, 431 for styles.
  static void Pick(CComboBox& combo, int index, UINT id, CWnd* page) {
    combo.SetCurSel(index);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
  }
  static void PickSlot(CQNTickerFontPage& page, int index) {
    page.Slots().SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(439, LBN_SELCHANGE), reinterpret_cast<LPARAM>(page.Slots().m_hWnd));
  }
  TickerFormat format;
};

}  // namespace

TEST_F(TickerFontTest, FacesStylesAndSizesComeFromTheEnumeration) {
  Run(format, [&](CQNTickerFormatDlg& sheet) {
    auto* page = PageOf<CQNTickerFontPage>(sheet);
    EXPECT_TRUE(page);
    if (!page) return INT_PTR{IDCANCEL};
    EXPECT_EQ(page->CurrentSlot(), 0);
    EXPECT_EQ(page->Slots().GetCount(), 2);
    // TrueType faces of the Japanese character set, sorted.
    EXPECT_EQ(Items(page->Faces()), (std::vector<std::string>{"FakeSans", "FakeSerif"}));
    EXPECT_EQ(page->Faces().GetCurSel(), 0);
    // The light style ends the enumeration; the completed styles follow.
    const std::vector<std::string> styles = Items(page->Styles());
    EXPECT_EQ(styles, (std::vector<std::string>{FGetIdMsg("RAZU_FONT_REGULAR"), FGetIdMsg("RAZU_FONT_BOLD"),
                                                FGetIdMsg("RAZU_FONT_ITALIC"), FGetIdMsg("RAZU_FONT_BOLD_ITALIC")}));
    EXPECT_EQ(page->Styles().GetCurSel(), 0);
    EXPECT_EQ(Items(page->Sizes()), (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                               "22", "24", "26", "28", "36", "48", "72"}));
    EXPECT_EQ(page->Sizes().GetCurSel(), 4);  // 12 points
    SelectTab(sheet, 1);
    Save(sheet, "ticker_sheet_font.png");
    // A bitmap face lists its own sizes in ascending order.
    page->Faces().AddString("FakeBitmap");
    const int bitmap = FindIndex(page->Faces(), "FakeBitmap");
    Pick(page->Faces(), bitmap, 429, page);
    EXPECT_STREQ(page->Edited().lfFaceName, "FakeBitmap");
    // Pixel heights become points at 96 pixels per inch, times 72 / 96: 11 gives 8.25, shown as 8;
    // 13 gives 9.75, shown as 10; 16 gives 12.
    EXPECT_EQ(Items(page->Sizes()), (std::vector<std::string>{"8", "10", "12"}));
    // The 12 points chosen under the previous face are found again in the new list, at row 2.
    EXPECT_EQ(page->Sizes().GetCurSel(), 2);
    return INT_PTR{IDCANCEL};
  });
}

TEST_F(TickerFontTest, OkStoresTheEditsOfBothSlotsAndCancelNeither) {
  const TickerFormat before = format;
  // Cancel has to run first: it must leave the format untouched, so that OK then starts from the
  // same state.
  for (INT_PTR answer : {INT_PTR{IDCANCEL}, INT_PTR{IDOK}}) {
    Run(format, [&](CQNTickerFormatDlg& sheet) {
      auto* page = PageOf<CQNTickerFontPage>(sheet);
      if (!page) return INT_PTR{IDCANCEL};
      Pick(page->Sizes(), 9, 430, page);  // 22 points for the symbol font
      // Switching slots in mid-edit must keep the 22 points pending for slot 0 while slot 3 loads
      // its own values.
      PickSlot(*page, 1);
      EXPECT_EQ(page->CurrentSlot(), 3);
      Pick(page->Styles(), 1, 431, page);  // bold values
      // CheckDlgButton changes the box without notifying the page, so the click message is sent
      // separately.
      page->CheckDlgButton(427, 1);
      page->SendMessage(WM_COMMAND, MAKEWPARAM(427, BN_CLICKED), 0);
      return answer;
    });
    if (answer == IDCANCEL) {
      EXPECT_TRUE(format == before);
    }
  }
  // 22 * 96 / 72 is 29.33, stored as -29. Slot 3 keeps -16, which shows that the size edit did not
  // leak into the other slot.
  EXPECT_EQ(format.Font(0).lfHeight, -29);  // 22 points at 96 pixels per inch
  EXPECT_EQ(format.Font(0).lfWeight, 400);
  EXPECT_EQ(format.Font(3).lfHeight, -16);
  EXPECT_EQ(format.Font(3).lfWeight, 700);
  EXPECT_EQ(format.Font(3).lfUnderline, 1);
  EXPECT_EQ(format.Font(0).lfUnderline, 0);
}

TEST_F(TickerFontTest, TypingAWholeFaceNameSelectsIt) {
  Run(format, [&](CQNTickerFormatDlg& sheet) {
    auto* page = PageOf<CQNTickerFontPage>(sheet);
    if (!page) return INT_PTR{IDCANCEL};
    EXPECT_EQ(page->Faces().FontTypeMask(), CQNTickerFontPage::kFontTypeMask);
    // The first text is a prefix of both listed faces and matches neither as a whole; the second
    // equals FakeSerif apart from case.
    for (const char* typed : {"Fake", "fakeserif"}) {
      page->Faces().SetWindowText(typed);
      page->SendMessage(WM_COMMAND, MAKEWPARAM(429, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(page->Faces().m_hWnd));
      Pump();
    }
    EXPECT_EQ(page->Faces().GetCurSel(), 1);  // the exact name, case aside
    return INT_PTR{IDCANCEL};
  });
}

namespace {

// The face box's list as the user sees it, and how many pixels of an
// image's own colour lie in the image column of a row.
QListView* FaceListView(CQNTickerFontPage& page) {
  CWnd* list = CWnd::FromHandle(page.Faces().List().m_hWnd);
  return list ? qobject_cast<QListView*>(list->GetWidget()) : nullptr;
}
int ImagePixels(const QImage& picture, const QRect& row, QColor colour) {
  int n = 0;
  // The window is 12 by 12 pixels, starting 3 to the right and 1 down from the row's corner. The
  // test against row.bottom() stops a low row from counting pixels of the row beneath it.
  for (int x = row.left() + 3; x < row.left() + 15; ++x)
    for (int y = row.top() + 1; y < row.top() + 13 && y <= row.bottom(); ++y) n += picture.pixelColor(x, y) == colour;
  return n;
}
const QColor kTrueTypeBlue(0, 70, 170), kOtherGrey(90, 90, 90);

}  // namespace

TEST_F(TickerFontTest, TheFaceBoxTakesOverItsEditAndList) {
  Run(format, [&](CQNTickerFormatDlg& sheet) {
    auto* page = PageOf<CQNTickerFontPage>(sheet);
    EXPECT_TRUE(page);
    if (!page) return INT_PTR{IDCANCEL};
    CImageComboBox& faces = page->Faces();
    EXPECT_EQ(faces.Edit().m_hWnd, ::GetDlgItem(faces.m_hWnd, 1001));
    EXPECT_TRUE(faces.Edit().m_hWnd);
    EXPECT_TRUE(faces.List().m_hWnd);
    // FromHandlePermanent does not create temporary wrappers, so equality shows that the list
    // window is really attached to the combo's own List() object.
    EXPECT_EQ(CWnd::FromHandlePermanent(faces.List().m_hWnd), &faces.List());
    // The list takes the mask as its flags and the style box's heights.
    EXPECT_EQ(faces.List().flags, CQNTickerFontPage::kFontTypeMask);
    EXPECT_EQ(faces.List().itemHeight, page->StyleItemHeight(0));
    EXPECT_EQ(faces.List().GetItemHeight(0), page->StyleItemHeight(0));
    constexpr UINT kGetItemHeight = 0x0154;
    // An index of -1 asks for the height of the selection field instead of a list row.
    EXPECT_EQ(faces.SendMessage(kGetItemHeight, static_cast<WPARAM>(-1)), page->StyleItemHeight(-1))
        << "both selection fields equally high";
    EXPECT_EQ(faces.List().GetCount(), faces.GetCount());
    return INT_PTR{IDCANCEL};
  });
}

TEST_F(TickerFontTest, KeysTypedIntoTheFaceBoxSelectOnlyAWholeName) {
  Run(format, [&](CQNTickerFormatDlg& sheet) {
    auto* page = PageOf<CQNTickerFontPage>(sheet);
    if (!page) return INT_PTR{IDCANCEL};
    CImageComboBox& faces = page->Faces();
    auto* edit = qobject_cast<QLineEdit*>(faces.Edit().GetWidget());
    EXPECT_TRUE(edit);
    if (!edit) return INT_PTR{IDCANCEL};
    EXPECT_EQ(faces.GetCurSel(), 0);
    edit->clear();
    // Real key events reach the edit control here, so the path from typing to the page is tested
    // without the hand-sent CBN_EDITCHANGE of the test above.
    QTest::keyClicks(edit, "Fake");
    Pump();
    EXPECT_EQ(faces.GetCurSel(), 0) << "a prefix changes nothing";
    QTest::keyClicks(edit, "serif");
    Pump();
    EXPECT_EQ(faces.GetCurSel(), 1) << "the whole name, case aside";
    CString typed;
    faces.Edit().GetWindowText(typed);
    // Selecting an entry would normally put its own spelling, FakeSerif, into the edit; the user's
    // text must not be overwritten while typing.
    EXPECT_STREQ(typed.GetString(), "Fakeserif") << "the typed text stays";
    return INT_PTR{IDCANCEL};
  });
}

TEST_F(TickerFontTest, TheFaceListDrawsEachEntrysFontTypeImage) {
  Run(format, [&](CQNTickerFormatDlg& sheet) {
    auto* page = PageOf<CQNTickerFontPage>(sheet);
    if (!page) return INT_PTR{IDCANCEL};
    CImageComboBox& faces = page->Faces();
    // Beside the enumerated TrueType faces: one with bit 0x10000, one with no type bit.
    faces.SetItemData(faces.AddString("FakeOther"), 0x10000);
    faces.SetItemData(faces.AddString("FakePlain"), 0);
    // The page must be visible and its events handled before the grab, or the picture would not
    // show the list with the added rows.
    SelectTab(sheet, 1);
    Pump();
    QListView* view = FaceListView(*page);
    EXPECT_TRUE(view);
    if (!view) return INT_PTR{IDCANCEL};
    const QImage picture = view->viewport()->grab().toImage();
    struct Row {
      const char* face;
      int blue, grey;  // pixels expected: > 0 or 0
    };
    // The numbers are flags, not counts: a 1 asks for more than 20 blue or more than 10 grey
    // pixels, a 0 for no more than that. FakePlain must therefore show neither image.
    for (const Row& row : {Row{"FakeSans", 1, 0}, Row{"FakeSerif", 1, 0}, Row{"FakeOther", 0, 1},
                           Row{"FakePlain", 0, 0}}) {
      SCOPED_TRACE(row.face);
      const int at = FindIndex(faces, row.face);
      EXPECT_GE(at, 0);
      const QRect rect = view->visualRect(view->model()->index(at, 0));
      EXPECT_EQ(rect.height(), page->StyleItemHeight(0));
      EXPECT_EQ(ImagePixels(picture, rect, kTrueTypeBlue) > 20, row.blue > 0);
      EXPECT_EQ(ImagePixels(picture, rect, kOtherGrey) > 10, row.grey > 0);
    }
    // The selected entry is drawn lit, its image over the highlight.
    const QRect chosen = view->visualRect(view->model()->index(faces.GetCurSel(), 0));
    const COLORREF lit = GetSysColor(COLOR_HIGHLIGHT);
    // The sample lies 2 pixels inside the right edge at mid-height, away from the image and the
    // short face name, so it reads the bare highlight colour.
    EXPECT_EQ(picture.pixelColor(chosen.right() - 2, chosen.center().y()),
              QColor(GetRValue(lit), GetGValue(lit), GetBValue(lit)));
    Save(sheet, "ticker_sheet_font_images.png");
    return INT_PTR{IDCANCEL};
  });
}

TEST_F(TickerFontTest, AListEntryShowsItsFontTypeImageOnlyWithTheImageColumn) {
  CImageList images;
  ASSERT_TRUE(images.Create(kImageComboBitmap, 12, 2, RGB(255, 255, 255)));
  QImage with(120, 16, QImage::Format_RGB32), without(120, 16, QImage::Format_RGB32);
  // Both passes draw the same entry with the same type value 4; just the flags differ, so a
  // difference between the pictures comes from the image column.
  for (auto [image, flags] : {std::pair{&with, 4}, std::pair{&without, 0}}) {
    image->fill(Qt::white);
    CDC dc;
    dc.AttachImage(image);
    dc.SetBkColor(RGB(255, 255, 255));
    DrawImageComboEntry(&dc, CRect(0, 0, 120, 16), "", 4, flags, FALSE, FALSE, &images);
    // The device context must let go of the picture before its pixels are read below.
    dc.AttachImage(nullptr);
  }
  auto blue = [](const QImage& image) {
    int n = 0;
    for (int x = 3; x < 15; ++x)
      for (int y = 1; y < 13; ++y) n += qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 60;
    return n;
  };
  EXPECT_GT(blue(with), 20);
  EXPECT_EQ(blue(without), 0);
}

// A face this machine lacks shows as the face the ticker draws with in its
// place, with that face's styles and sizes (the machine's own faces here);
// OK with it still chosen, or chosen again, keeps the stored face and a
// size the list lacks.
TEST_F(TickerFontTest, AFaceNotInstalledShowsTheFaceDrawnInItsPlaceAndKeepsTheFont) {
  CQNTickerFontPage::SetEnumerator(nullptr);
  const std::string drawn(DrawnFontFace("MS UI Gothic"));
  // The test needs a machine without this face; where it is installed no substitute is drawn, and
  // the test stops here.
  ASSERT_NE(drawn, "MS UI Gothic") << "the face is not installed here";
  for (bool pickedAgain : {false, true}) {
    // Each pass starts from the same stored font, since the OK of the pass before has written to
    // the format.
    std::snprintf(format.Font(3).lfFaceName, sizeof format.Font(3).lfFaceName, "%s", "MS UI Gothic");
    // 20 * 72 / 96 is 15, which falls between the 14 and 16 of the list, so no size row can be
    // selected.
    format.Font(3).lfHeight = -20;  // 15 points: no size of the list
    Run(format, [&](CQNTickerFormatDlg& sheet) {
      auto* page = PageOf<CQNTickerFontPage>(sheet);
      if (!page) return INT_PTR{IDCANCEL};
      PickSlot(*page, 1);
      EXPECT_EQ(page->CurrentSlot(), 3);
      const int shown = page->Faces().GetCurSel();
      EXPECT_EQ(shown, FindIndex(page->Faces(), drawn.c_str())) << pickedAgain;
      EXPECT_EQ(page->Sizes().GetCount(), 16) << "the drawn face's sizes";
      EXPECT_EQ(page->Sizes().GetCurSel(), -1);
      EXPECT_GT(page->Styles().GetCount(), 0) << "the drawn face's styles";
      if (pickedAgain) {
        // Picking the row already shown still sends a selection change, and that must not replace
        // the stored name with the name of the substitute.
        Pick(page->Faces(), shown, 429, page);
      } else {
        SelectTab(sheet, 1);
        Save(sheet, "ticker_sheet_font_drawn.png");
      }
      EXPECT_STREQ(page->Edited().lfFaceName, "MS UI Gothic") << pickedAgain;
      return INT_PTR{IDOK};
    });
    EXPECT_STREQ(format.Font(3).lfFaceName, "MS UI Gothic") << pickedAgain;
    // With no size row selected, OK must leave the height alone instead of deriving one from an
    // empty selection.
    EXPECT_EQ(format.Font(3).lfHeight, -20) << pickedAgain;
  }
  // A slot missing from the format is added as an all-zero font on OK.
  format.fonts.erase(0);
  Run(format, [](CQNTickerFormatDlg&) { return INT_PTR{IDOK}; });
  // The count is checked before the lookups below, because operator[] would itself insert a zeroed
  // entry and hide a missing one.
  ASSERT_EQ(format.fonts.count(0), 1u);
  EXPECT_EQ(format.fonts[0].lfHeight, 0);
  EXPECT_STREQ(format.fonts[0].lfFaceName, "");
}
