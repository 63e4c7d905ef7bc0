// The cell settings dialog on a live page with a compiled indicator
// column: the tabs and their memory, the rows the result applies to, the
// general colours, the alert fields by cell type, the decimals bounds, and
// the parameter trial that rolls back and points at the refused value.
#include <functional>

#include "IndicatorFixture.h"
#include "dialogs/CellSetDlg.h"
#include "platform/mfc/clipboard.h"
#include "platform/sjis.h"

namespace {

// Rows 1 to 3 on USDJPY with the "Bands" columns (cells: code, close,
// Bands Up, Bands Dn), their history answered.
class CellSettings : public quotetest::Rows {
 protected:
  // The order matters: the indicator columns exist before the symbols are set, so the refresh
  // timer's requests cover the indicator's history too. The answer loop stops as soon as the page
  // is ready and gives up after three answers. The assertions here are fatal, so a page that did
  // not become ready skips the test body instead of failing later on a null indicator.
  void SetUp() override {
    Rows::SetUp();
    UseIndicatorColumns();
    SetSymbols(page, {"USDJPY", "USDJPY", "USDJPY"});
    FireTimer(page, CQuoteDlg::kRefreshTimer);
    // One history answer per row's request.
    for (int answer = 0; answer < 3 && !page->IsPageReady(); ++answer) Play("history last day" + Days(40, kServerTime));
    ASSERT_TRUE(page->IsPageReady()) << page->requestsSent << " asked, " << page->repliesReceived << " answered";
    ASSERT_NE(page->rows[0].cells[2].indicator, nullptr);
    ASSERT_EQ(page->rows[0].cells[2].params.size(), 1u);
  }
  // Runs the cell settings command on grid column `col`, rows `row` to
  // `row2` (row 0: the column header was clicked).
  void Run(LONG col, LONG row, LONG row2, const std::function<void(CCellSetDlg&)>& drive) {
    // The command is run without a mouse click, so the clicked cell is stored by hand. Grid
    // columns and rows count from 1 while `rows` and `cells` count from 0: grid column 3 is
    // `cells[2]`.
    page->clickColumn = int(col);
    page->clickRow = int(row);
    page->grid.SetActiveCell(col, row < 1 ? 1 : row);
    // A row of -1 selects the whole column, as a click on its header does; `row2` is then ignored.
    // The active cell has no such form, which is why its row is raised to 1 above.
    page->grid.Grid()->SetSelection(col, row < 1 ? -1 : row, col, row < 1 ? -1 : row2);
    // The command blocks in the modal dialog while `drive` runs against it, so a callback has to
    // end the dialog itself with Ok or Cancel. Until then the edits are visible in g_workCell and
    // the board's rows can still be compared as they were.
    EXPECT_TRUE(quotetest::DriveModal<CCellSetDlg>([this] { page->ExecuteCommand(35010, CString(), 0); }, drive));
  }
  static void Click(CDialog* dialog, int id) {
    // SendMessage returns after the handler has run, so the state can be checked on the next line.
    // The notification alone does not toggle a check box.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->m_hWnd));
  }
  // Sets the box before sending the click, because SetCheck sends no notification and the handler
  // must find the new state when it reads the control. Just this one button changes: for an On/Off
  // pair the caller clears the other one itself.
  static void Check(CDialog* page, int id, int state) {
    static_cast<CButton*>(page->GetDlgItem(id))->SetCheck(state);
    Click(page, id);
  }
  // Replaces the whole text and reports it as an edit, so the page has parsed the entry, and
  // possibly rewritten the field, by the time this returns.
  static void Type(CDialog* page, int id, const char* text) {
    page->GetDlgItem(id)->SetWindowText(text);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(page->GetDlgItem(id)->m_hWnd));
  }
  static CString Text(CDialog* page, int id) {
    CString text;
    page->GetDlgItem(id)->GetWindowText(text);
    return text;
  }
  static bool Enabled(CDialog* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled() != 0; }
  // Reads the control's own style bit rather than IsWindowVisible, which would also be false for a
  // shown control on a page whose tab is not in front.
  static bool Visible(CDialog* page, int id) { return (page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
  // SetCurSel sends no selection notification, so the page switch has to be asked for with
  // ShowSelectedPage before the picture is taken.
  static void Show(CCellSetDlg& d, int tab, const char* file) {
    d.m_tab.SetCurSel(tab);
    d.ShowSelectedPage();
    d.ShowWindow(SW_SHOW);
    SavePicture(&d, file);
  }
  static void Ok(CCellSetDlg& d) { Click(&d, CCellSetDlg::kOkButton); }
  static void Cancel(CCellSetDlg& d) { Click(&d, CCellSetDlg::kCancelButton); }
  // The cast is unchecked and relies on index 3 being the variable page.
  static CCellSetVariablePage& Variables(CCellSetDlg& d) { return *static_cast<CCellSetVariablePage*>(d.m_pages[3]); }
};

// The remembered tab is a number kept as text under RECENT_CELLSET. It is read when the dialog
// opens and written when it closes, by either button.
TEST_F(CellSettings, AColumnWithParametersHasAFourthTabAndTheLastTabIsRemembered) {
  // A stored tab that the cell does not have, or text that is no number, falls back to the first
  // tab. The close column with "3" has tabs 0 to 2, so it opens on 0 and "0" is what is remembered
  // afterwards. Columns 3 and 4 are two lines of one indicator and share the key "Bands".
  const struct {
    LONG col;
    const char* stored;
    int tabs, shown;
    const char* key;
  } cases[] = {
      {2, "3", 3, 0, nullptr},  // the close: no parameters, no variable tab
      {3, "3", 4, 3, "Bands"},  {3, "2", 4, 2, "Bands"}, {3, "x", 4, 0, "Bands"},
      {4, "", 4, 0, "Bands"},   {2, "1", 3, 1, nullptr},
  };
  for (const auto& c : cases) {
    SetQuoteDatValue("RECENT_CELLSET", c.stored);
    Run(c.col, 1, 1, [&](CCellSetDlg& d) {
      EXPECT_EQ(d.m_tab.GetItemCount(), c.tabs) << c.col << " " << c.stored;
      EXPECT_EQ(d.m_tab.GetCurSel(), c.shown) << c.col << " " << c.stored;
      // Checks four pages even where there are three tabs: the variable page exists without its
      // tab and has to stay hidden.
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ((d.m_pages[i]->GetStyle() & WS_VISIBLE) != 0, i == c.shown) << c.col << " " << i;
      if (c.key) {
        EXPECT_EQ(g_workCell.key.str(), c.key);
      }
      if (c.col == 3 && c.shown == 3) Show(d, 3, "cellset_variable.png");
      Cancel(d);
    });
    EXPECT_EQ(GetQuoteDatValue("RECENT_CELLSET").str(), std::to_string(c.shown)) << "remembered after Cancel";
  }
  // And after OK.
  Run(3, 1, 1, [&](CCellSetDlg& d) {
    // The last case left "1" behind, so a "2" afterwards can only come from this run.
    d.m_tab.SetCurSel(2);
    d.ShowSelectedPage();
    Ok(d);
  });
  EXPECT_EQ(GetQuoteDatValue("RECENT_CELLSET").str(), "2");
}

// The dialog holds its rows as a zero-based range with an exclusive end. Grid rows 2 to 3 become
// m_firstRow 1 and m_endRow 3; a header click gives 0 and the number of rows on the page.
TEST_F(CellSettings, TheHeaderGivesTheFirstRowsCellAndAllRowsASelectionItsRows) {
  const struct {
    LONG row, row2;
    std::vector<bool> changed;
  } cases[] = {{0, 0, {true, true, true}}, {2, 3, {false, true, true}}, {1, 1, {true, false, false}}};
  int colour = 0x000101;
  for (const auto& c : cases) {
    // A new colour for each case (0x111, 0x121, 0x131), so one left over from an earlier case
    // cannot pass for this one's result.
    colour += 0x10;
    for (QuoteRowInfo& row : page->rows) row.cells[1].customColors = 0;
    Run(2, c.row, c.row2, [&](CCellSetDlg& d) {
      EXPECT_EQ(d.m_firstRow, c.row < 1 ? 0 : int(c.row) - 1);
      EXPECT_EQ(d.m_endRow, c.row < 1 ? int(page->rows.size()) : int(c.row2));
      EXPECT_EQ(g_workCell.key, page->rows[c.row < 1 ? 0 : size_t(c.row - 1)].cells[1].key);
      // Message 2025 carries the chosen colour in WPARAM and the id of the colour control in
      // LPARAM. Sending it directly sets a colour without going through a colour dialog.
      d.m_pages[0]->SendMessage(2025, WPARAM(colour), CCellSetGeneralPage::kTextColour);
      EXPECT_EQ(g_workCell.customColors, 1);
      Ok(d);
    });
    for (size_t r = 0; r < 3; ++r) {
      const QuoteCellInfo& cell = page->rows[r].cells[1];
      // Both the flag and the colour must match: a row outside the range still has the colour of
      // an earlier case, but its flag was cleared before the run.
      EXPECT_EQ(cell.customColors == 1 && cell.textColor == colour, bool(c.changed[r])) << c.row << " row " << r;
    }
    EXPECT_EQ(page->rows[0].cells[2].params[0].value.str(), "2") << "another column's parameters stay";
  }
}

// With customColors at 0 a cell takes its colours from the page settings: the first column from
// `colors[2]`, the close column from `colors[0]`. The two entries are given different values so
// that a mix-up shows.
TEST_F(CellSettings, TheGeneralPageFollowsThePageColoursUntilItsOwnAreChosen) {
  page->settings.colors[0].textColor = 0x000011;
  page->settings.colors[0].backColor = 0x110000;
  page->settings.colors[2].textColor = 0x000022;
  page->settings.colors[2].backColor = 0x220000;
  const struct {
    LONG col;
    int text, back;
  } cases[] = {{1, 0x000022, 0x220000}, {2, 0x000011, 0x110000}};
  for (const auto& c : cases) {
    for (QuoteRowInfo& row : page->rows) row.cells[size_t(c.col - 1)].customColors = 0;
    Run(c.col, 1, 1, [&](CCellSetDlg& d) {
      auto& general = *static_cast<CCellSetGeneralPage*>(d.m_pages[0]);
      EXPECT_EQ(general.m_textColor, c.text) << c.col;
      EXPECT_EQ(general.m_backColor, c.back) << c.col;
      const auto format = d.m_preview.Grid()->FormatAt(1, 2);
      // None of the expected colours is 0, so a preview cell without a colour of its own fails
      // here instead of matching by chance.
      EXPECT_EQ(format.fore.value_or(0), COLORREF(c.text));
      EXPECT_EQ(format.back.value_or(0), COLORREF(c.back));
      // Choosing one colour makes the pair the cell's own. The text colour, which was not touched,
      // therefore has to hold the page's value in g_workCell, or the cell would lose it once it
      // stops following the page.
      general.SendMessage(2025, 0x0000FF, CCellSetGeneralPage::kBackColour);
      EXPECT_EQ(g_workCell.backColor, 0x0000FF);
      EXPECT_EQ(g_workCell.textColor, c.text);
      EXPECT_EQ(g_workCell.customColors, 1);
      if (c.col == 2) Show(d, 0, "cellset_general.png");
      // Default clears the flag and also puts the page's colour back into the working cell,
      // replacing the 0x0000FF chosen above.
      Click(&general, CCellSetGeneralPage::kDefault);
      EXPECT_EQ(g_workCell.customColors, 0);
      EXPECT_EQ(g_workCell.backColor, c.back);
      Cancel(d);
    });
  }
}

// Of the cell types tried here, 13 alone accepts an alert.
TEST_F(CellSettings, AnAlertIsSetOnNumberCellsOnly) {
  const struct {
    int type;
    bool settable;
  } cases[] = {{13, true}, {5, false}, {0, false}, {6, false}, {14, false}, {12, false}};
  for (const auto& c : cases) {
    for (QuoteRowInfo& row : page->rows) {
      row.cells[1].cellType = c.type;
      // The alert is already on in the stored cell, so a disabled control can only be due to the
      // cell type and not to an alert that is off.
      row.cells[1].alert.enabled = 1;
      row.cells[1].alert.sendMail = 1;
      row.cells[1].alert.upLevel = 1.5;
      row.cells[1].decimals = 2;
    }
    Run(2, 1, 1, [&](CCellSetDlg& d) {
      CDialog* alert = d.m_pages[1];
      for (int id : {CCellSetAlertPage::kOn, CCellSetAlertPage::kOff, CCellSetAlertPage::kUpLevel,
                     CCellSetAlertPage::kDownLevel})
        EXPECT_EQ(Enabled(alert, id), c.settable) << c.type << " " << id;
      if (c.settable) {
        // The level is shown with the cell's decimals: 1.5 with 2 decimals reads "1.50".
        EXPECT_EQ(Text(alert, CCellSetAlertPage::kUpLevel).str(), "1.50");
        Show(d, 1, "cellset_alert.png");
      }
      Cancel(d);
    });
  }
}

// Walks one dialog through off, on and off again. The steps depend on each other: the mail box and
// the search buttons can be enabled only after On was clicked.
TEST_F(CellSettings, AlertFieldsFollowTheControls) {
  for (QuoteRowInfo& row : page->rows) {
    row.cells[1].cellType = 13;
    row.cells[1].alert = QuoteAlertInfo();
  }
  Run(2, 1, 1, [&](CCellSetDlg& d) {
    CDialog* alert = d.m_pages[1];
    EXPECT_FALSE(Enabled(alert, CCellSetAlertPage::kUpLevel)) << "off: nothing to edit";
    // Off is cleared first because the helper changes a single button; otherwise both would be
    // checked when the page handles the click on On.
    Check(alert, CCellSetAlertPage::kOff, 0);
    Check(alert, CCellSetAlertPage::kOn, 1);
    EXPECT_EQ(g_workCell.alert.enabled, 1);
    EXPECT_TRUE(Enabled(alert, CCellSetAlertPage::kSendMail));
    Check(alert, CCellSetAlertPage::kSendMail, 1);
    EXPECT_EQ(g_workCell.alert.sendMail, 1);
    // A level takes the number its text starts with: "12.5abc" gives 12.5, while an empty text and
    // "x1" give 0. Each of those zeros follows a non-zero level in the same field, so it shows
    // that the old value was replaced. The values are exact in binary, so they can be compared
    // with ==.
    const struct {
      int id;
      const char* text;
      double stored;
    } levels[] = {{CCellSetAlertPage::kUpLevel, "12.5abc", 12.5}, {CCellSetAlertPage::kUpLevel, "", 0.0},
                  {CCellSetAlertPage::kDownLevel, "-3", -3.0}, {CCellSetAlertPage::kDownLevel, "x1", 0.0}};
    for (const auto& l : levels) {
      Type(alert, l.id, l.text);
      EXPECT_EQ(l.id == CCellSetAlertPage::kUpLevel ? g_workCell.alert.upLevel : g_workCell.alert.downLevel, l.stored)
          << l.text;
    }
    // The search buttons follow their alarm boxes while the alert is on.
    EXPECT_FALSE(Enabled(alert, CCellSetAlertPage::kUpFind));
    Check(alert, CCellSetAlertPage::kUpAlarm, 1);
    EXPECT_TRUE(Enabled(alert, CCellSetAlertPage::kUpFind));
    EXPECT_FALSE(Enabled(alert, CCellSetAlertPage::kDownFind));
    alert->SendMessage(2025, 0x0000FF, CCellSetAlertPage::kDownBack);
    EXPECT_EQ(g_workCell.alert.downBackColor, 0x0000FF);
    // The second row of the preview shows the falling alert, so the new colour must appear there
    // without waiting for OK.
    EXPECT_EQ(d.m_preview.Grid()->FormatAt(1, 2).back.value_or(0), COLORREF(0x0000FF));
    // Off: the mail flag goes and both searches are disabled whatever the boxes hold.
    Check(alert, CCellSetAlertPage::kOn, 0);
    Check(alert, CCellSetAlertPage::kOff, 1);
    EXPECT_EQ(g_workCell.alert.enabled, 0);
    EXPECT_EQ(g_workCell.alert.sendMail, 0);
    EXPECT_FALSE(Enabled(alert, CCellSetAlertPage::kSendMail));
    EXPECT_FALSE(Enabled(alert, CCellSetAlertPage::kUpFind));
    // Switching the alert off keeps the alarm choice, although its search button is disabled; the
    // mail flag, in contrast, is cleared. The kept choice is what reaches the row after OK below.
    EXPECT_EQ(g_workCell.alert.upAlarm, 1);
    Ok(d);
  });
  EXPECT_EQ(page->rows[0].cells[1].alert.upAlarm, 1) << "sent with the cell";
  EXPECT_EQ(page->rows[0].cells[1].alert.downBackColor, 0x0000FF);
}

TEST_F(CellSettings, TheSearchButtonsTakeAWaveFileFromTheFileDialog) {
  for (QuoteRowInfo& row : page->rows) {
    row.cells[1].cellType = 13;
    row.cells[1].alert = QuoteAlertInfo();
    row.cells[1].alert.enabled = 1;
    // Both alarms are on because a search button is disabled without its alarm.
    row.cells[1].alert.upAlarm = row.cells[1].alert.downAlarm = 1;
    row.cells[1].alert.downWaveFile = "/old/fall.wav";
  }
  // Each button writes its own side alone, and a cancelled file dialog leaves the old path. The
  // runs end in Cancel, so every case starts from the same stored cell: no rise file and
  // "/old/fall.wav".
  const struct {
    int button;
    INT_PTR answer;
    const char* up;
    const char* down;
  } cases[] = {{CCellSetAlertPage::kUpFind, IDOK, "/sounds/rise.wav", "/old/fall.wav"},
               {CCellSetAlertPage::kDownFind, IDCANCEL, "", "/old/fall.wav"},
               {CCellSetAlertPage::kDownFind, IDOK, "", "/sounds/rise.wav"}};
  for (const auto& c : cases) {
    Run(2, 1, 1, [&](CCellSetDlg& d) {
      CDialog* alert = d.m_pages[1];
      std::string filter;
      DWORD flags = 0;
      // The hook answers the file dialog opened from inside the settings dialog. SetModalHook
      // returns the hook it replaces, which is put back right after the click so that later modal
      // loops reach it again.
      auto outer = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        if (loop.kind != platform::mfc::ModalLoop::FileDialog) return IDCANCEL;
        filter = loop.fileDialog->m_strFilter.str();
        flags = loop.fileDialog->m_dwFlags;
        // The path is set even when the answer is IDCANCEL, so that case proves the page goes by
        // the answer and not by whether a path is present.
        loop.fileDialog->SetPathName("/sounds/rise.wav");
        return c.answer;
      });
      ASSERT_TRUE(Enabled(alert, c.button));
      Click(alert, c.button);
      platform::mfc::SetModalHook(outer);
      EXPECT_EQ(filter, "Wave Files (*.wav)|*.wav|All Files (*.*)|*.*||");
      EXPECT_TRUE(flags & OFN_HIDEREADONLY);
      EXPECT_EQ(g_workCell.alert.upWaveFile.str(), c.up) << c.button << " " << c.answer;
      EXPECT_EQ(g_workCell.alert.downWaveFile.str(), c.down) << c.button << " " << c.answer;
      EXPECT_EQ(Text(alert, CCellSetAlertPage::kUpWave).str(), c.up);
      EXPECT_EQ(Text(alert, CCellSetAlertPage::kDownWave).str(), c.down);
      Cancel(d);
    });
  }
}

TEST_F(CellSettings, DecimalsStayWithinZeroToFourteen) {
  for (QuoteRowInfo& row : page->rows) {
    row.cells[1].cellType = 13;
    row.cells[1].decimals = 3;
  }
  // The message is compared byte for byte, so the UTF-8 literal is first converted to Shift-JIS,
  // the encoding of the dialog's text.
  const std::string message = platform::Utf8ToSjis("0から14まで入力可能です。");
  Run(2, 1, 1, [&](CCellSetDlg& d) {
    CDialog* style = d.m_pages[2];
    // A number out of range is clamped, written back to the field and reported: "15" becomes 14.
    // Text without a number counts as 0, but stays in the field as typed and brings no message.
    const struct {
      const char* typed;
      int stored;
      const char* shown;
      bool told;
    } typed[] = {{"7", 7, "7", false}, {"15", 14, "14", true}, {"-3", 0, "0", true},
                 {"abc", 0, "abc", false}, {"14", 14, "14", false}};
    for (const auto& t : typed) {
      boxes.clear();
      Type(style, CCellSetStylePage::kDecimals, t.typed);
      EXPECT_EQ(g_workCell.decimals, t.stored) << t.typed;
      EXPECT_EQ(Text(style, CCellSetStylePage::kDecimals).str(), t.shown) << t.typed;
      EXPECT_EQ(boxes.size() == 1 && boxes[0] == message, t.told) << t.typed;
    }
    // The two ends differ: a step up from 14 is refused with a message, while a step down from 0
    // is accepted, stays at 0 and says nothing.
    const struct {
      const char* from;
      int delta;
      int stored;
      LRESULT refused;
      bool told;
    } steps[] = {{"14", 1, 14, 1, true}, {"5", 1, 6, 0, false}, {"0", -1, 0, 0, false}, {"3", -1, 2, 0, false}};
    for (const auto& s : steps) {
      Type(style, CCellSetStylePage::kDecimals, s.from);
      // Cleared after the starting value is typed, so that a message counted below comes from the
      // step.
      boxes.clear();
      NMUPDOWN step{};
      step.hdr = {style->GetDlgItem(CCellSetStylePage::kDecimalsSpin)->m_hWnd, UINT_PTR(CCellSetStylePage::kDecimalsSpin),
                  UDN_DELTAPOS};
      step.iDelta = s.delta;
      // For UDN_DELTAPOS a non-zero result tells the spin control not to change its position.
      const LRESULT result =
          style->SendMessage(WM_NOTIFY, CCellSetStylePage::kDecimalsSpin, reinterpret_cast<LPARAM>(&step));
      EXPECT_EQ(result, s.refused) << s.from << " " << s.delta;
      EXPECT_EQ(g_workCell.decimals, s.stored) << s.from << " " << s.delta;
      EXPECT_EQ(boxes.size() == 1, s.told) << s.from << " " << s.delta;
    }
    Show(d, 2, "cellset_style.png");
    Cancel(d);
  });
}

// The alignment control shows for every type tried; the other options depend on the type.
TEST_F(CellSettings, TheStylePageShowsTheOptionsOfTheCellsType) {
  using Style = CCellSetStylePage;
  const struct {
    int type;
    std::vector<int> shown;
  } cases[] = {
      {13, {Style::kDecimals, Style::kDecimalsSpin, Style::kUseSeparator, Style::kSeparator}},
      {5, {}},
      {14, {Style::kDecimals, Style::kDecimalsSpin}},
      {12, {Style::kDecimals, Style::kDecimalsSpin, Style::kUseCurrency, Style::kCurrency, Style::kUseSeparator,
            Style::kSeparator}},
      {0, {Style::kFormat, Style::kMark}},
      {6, {Style::kFormat, Style::kMark}},
      {7, {}},  // a type the list does not hold keeps its type
  };
  for (const auto& c : cases) {
    for (QuoteRowInfo& row : page->rows) {
      row.cells[1].cellType = c.type;
      row.cells[1].separator = ",";
      row.cells[1].dateTimeMark = ":";
      row.cells[1].dateTimeFormat = 1;
    }
    Run(2, 1, 1, [&](CCellSetDlg& d) {
      CDialog* style = d.m_pages[2];
      EXPECT_TRUE(Visible(style, Style::kAlign));
      // Tests the eight optional controls both ways, so one that is shown for the wrong type fails
      // just as a missing one does.
      for (int id : {Style::kDecimals, Style::kDecimalsSpin, Style::kUseSeparator, Style::kSeparator,
                     Style::kUseCurrency, Style::kCurrency, Style::kFormat, Style::kMark})
        EXPECT_EQ(Visible(style, id), std::count(c.shown.begin(), c.shown.end(), id) == 1) << c.type << " " << id;
      EXPECT_EQ(g_workCell.cellType, c.type);
      // For this type, format 1 is the second of two entries, and the preview draws it as a
      // 24-hour time with seconds.
      if (c.type == 6) {
        auto* formats = static_cast<CComboBox*>(style->GetDlgItem(Style::kFormat));
        EXPECT_EQ(formats->GetCount(), 2);
        EXPECT_EQ(formats->GetCurSel(), 1);
        const auto format = d.m_preview.Grid()->FormatAt(1, 1);
        EXPECT_EQ(format.type, 6);
        EXPECT_EQ(format.time24, 1);
        EXPECT_TRUE(format.timeSeconds);
      }
      if (c.type == 13) {
        // An emptied separator holds a space.
        Type(style, Style::kSeparator, "");
        EXPECT_EQ(g_workCell.separator.str(), " ");
        EXPECT_EQ(Text(style, Style::kSeparator).str(), " ");
      }
      Cancel(d);
    });
  }
}

// The entry is tried on the row's indicator before anything is stored. A refusal keeps the dialog
// open, which is why its controls can still be read after Ok.
TEST_F(CellSettings, ARefusedParameterRollsBackAndPointsAtItsValue) {
  const CString before = page->CellText(3, 1);
  Run(3, 1, 1, [&](CCellSetDlg& d) {
    CCellSetVariablePage& variables = Variables(d);
    EXPECT_EQ(variables.m_chosenRow, 0);
    ASSERT_EQ(variables.m_grid.GetMaxRows(), 1);
    EXPECT_EQ(variables.m_grid.Grid()->CellText(1, 1), "LEN");
    EXPECT_EQ(variables.m_grid.Grid()->CellText(2, 1), "2");
    // Leaves the variable tab before pressing OK, so finding it in front afterwards is the
    // dialog's own doing.
    d.m_tab.SetCurSel(0);
    d.ShowSelectedPage();
    variables.m_grid.Grid()->SetText(2, 1, "abc");
    boxes.clear();
    Ok(d);
    ASSERT_EQ(boxes.size(), 1u) << "the engine's error is shown";
    // `rfind` at position 0 tests for a prefix: the message must begin with the parameter's name,
    // and the rest of its wording is left open.
    EXPECT_EQ(boxes[0].rfind("LEN:", 0), 0u) << boxes[0];
    EXPECT_EQ(d.m_tab.GetCurSel(), 3) << "the variable tab comes to the front";
    EXPECT_TRUE(variables.GetStyle() & WS_VISIBLE);
    LONG col = 0, row = 0, col2 = 0, row2 = 0;
    variables.m_grid.Grid()->GetSelection(0, &col, &row, &col2, &row2);
    // CRect merely holds four numbers here: column 2, row 1 to column 2, row 1, the value beside
    // "LEN".
    EXPECT_EQ(CRect(col, row, col2, row2), CRect(2, 1, 2, 1)) << "the refused value is selected";
    EXPECT_EQ(variables.m_grid.GetActiveCol(), 2);
    // -1 means that there is no result to apply; after an accepted entry this is the zero-based
    // cell index.
    EXPECT_EQ(d.m_resultColumn, -1);
    Cancel(d);
  });
  EXPECT_EQ(page->rows[0].cells[2].params[0].value.str(), "2") << "the board's cells are unchanged";
  // Recomputing shows what the indicator itself holds. A refused value left in it would change the
  // text, even though the stored parameters look right.
  page->UpdateRowIndicators(0);
  EXPECT_EQ(page->CellText(3, 1), before) << "the indicator has its stored parameters again";
}

// A header click covers the whole page, but a row whose symbol is invalid is passed over: it keeps
// both its parameter and its tick setting.
TEST_F(CellSettings, AcceptedParametersGoToTheRowsWithValidSymbols) {
  page->rows[1].invalidSymbol = 1;
  for (QuoteRowInfo& row : page->rows) row.cells[2].updateEveryTick = 0;
  Run(3, 0, 0, [&](CCellSetDlg& d) {
    CCellSetVariablePage& variables = Variables(d);
    variables.m_grid.Grid()->SetText(2, 1, "10");
    Check(&variables, CCellSetVariablePage::kEveryTick, 1);
    // The click sets a global flag at once; OK then carries it into m_saveAsDefault, next to the
    // column of the result.
    Click(&variables, CCellSetVariablePage::kSaveDefault);
    EXPECT_EQ(g_saveParamsAsDefault, 1);
    Ok(d);
    EXPECT_EQ(d.m_resultColumn, 2);
    EXPECT_EQ(d.m_saveAsDefault, 1);
  });
  const struct {
    size_t row;
    const char* value;
    int tick;
  } rows[] = {{0, "10", 1}, {1, "2", 0}, {2, "10", 1}};
  for (const auto& r : rows) {
    EXPECT_EQ(page->rows[r.row].cells[2].params[0].value.str(), r.value) << r.row;
    EXPECT_EQ(page->rows[r.row].cells[2].updateEveryTick, r.tick) << r.row;
  }
  // The latest close is 140, so 140 + 10 shows as 150.00 without a further refresh.
  EXPECT_EQ(page->CellText(3, 1), CString("150.00")) << "the latest close + 10, recomputed";
}

// The dialog takes its parameters from the first row in the range with a valid symbol. The second
// row gets "7" to tell it from the "2" of the others, and m_chosenRow counts from 0.
TEST_F(CellSettings, ARangeWhoseFirstSymbolIsInvalidTakesTheNextRowsParameters) {
  page->rows[0].invalidSymbol = 1;
  page->rows[1].cells[2].params[0].value = "7";
  Run(3, 1, 2, [&](CCellSetDlg& d) {
    EXPECT_EQ(Variables(d).m_chosenRow, 1);
    EXPECT_EQ(Variables(d).m_grid.Grid()->CellText(2, 1), "7");
    // Store as defaults, then Cancel: nothing reaches the board.
    Click(&Variables(d), CCellSetVariablePage::kSaveDefault);
    Cancel(d);
  });
  EXPECT_EQ(page->rows[1].cells[2].params[0].value.str(), "7");
  EXPECT_EQ(page->rows[0].cells[2].params[0].value.str(), "2");
}

}  // namespace
