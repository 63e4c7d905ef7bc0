// The interval list editor: loading, the unit rules, the list edits and
// the user file it writes.
#include "OHLCData.h"
#include "SettingsFixture.h"

#include <filesystem>
#include <map>

#include "IntervalList.h"
#include "IntervalListDlg.h"
#include "platform/mfc/rc.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();
const auto* const kHome = screenbits::InstallHome();

using screenbits::kStillOpen;

// Both list paths are relative to the test's home folder. The user file is read in preference to
// the default one, which serves when no user file exists.
constexpr const char* kUserFile = "user/UserInterval.dat";
constexpr const char* kDefaultFile = "data/chart/IntervalList.dat";
// The first line of every file these tests expect to be saved. Its leading semicolon makes it a
// comment when the file is read again, so it never turns into a row.
constexpr const char* kHeader = "; This file is User Interval List\r\n";

class IntervalDlg : public screenbits::DialogFixture {
 protected:
  // The base setup comes first because home_ is used right after it. The user folder is made here
  // since the save fails without it, which one test provokes by removing the folder again.
  void SetUp() override {
    DialogFixture::SetUp();
    std::filesystem::create_directories(home_ + "/user");
  }
  // The resource scope is a local object, so it stays in force for the whole modal run, including
  // the creation of the dialog and the body's clicks.
  INT_PTR Run(const std::function<void()>& body) {
    AfxResourceModule scope("QCChart", 0);
    return DialogFixture::Run(dlg_, body);
  }
  // Joins the two columns of a row with a slash, so that one string such as "5 MinBar / 3(days)"
  // checks both the interval and the range.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < dlg_.m_list.GetItemCount(); ++i)
      rows.push_back(std::string(dlg_.m_list.GetItemText(i, 0)) + " / " + dlg_.m_list.GetItemText(i, 1).str());
    return rows;
  }
  // Gives -1 when no row is selected.
  int Selected() const { return dlg_.m_list.GetNextItem(-1, LVNI_SELECTED); }
  // As a click on a row does: only that row is selected, and the dialog
  // hears of the click.
  static void SelectOnly(CListCtrl& list, int row) {
    // The mask names both states for every row, so the rows other than the wanted one are actively
    // cleared and a former selection cannot remain.
    for (int i = 0; i < list.GetItemCount(); ++i)
      list.SetItemState(i, i == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Changing the item state from code is not a click, so the notification is built by hand and
    // sent to the list's parent, with the list's id in both the header and the message.
    NMHDR click{list.m_hWnd, 260, NM_CLICK};
    list.GetParent()->SendMessage(WM_NOTIFY, 260, reinterpret_cast<LPARAM>(&click));
  }
  void Select(int row) { SelectOnly(dlg_.m_list, row); }
  // SetCurSel sends no change notification of its own, so the command is sent after it. Without
  // that the dialog would not adapt the interval field to the new period.
  void ChoosePeriod(int item) {
    dlg_.m_cbPeriod.SetCurSel(item);
    Command(dlg_, 262, CBN_SELCHANGE);
  }
  // The items are 0 days, 1 weeks, 2 months, 3 years and 4 bars. As with the period, the dialog
  // learns of the choice through the command sent by hand.
  void ChooseUnit(int item) {
    dlg_.m_cbUnit.SetCurSel(item);
    Command(dlg_, 273, CBN_SELCHANGE);
  }
  std::string Text(CWnd& wnd) const {
    CString t;
    wnd.GetWindowText(t);
    return t.str();
  }
  CIntervalListDlg dlg_;
};

using RowList = std::vector<std::string>;

TEST_F(IntervalDlg, ReadsEntriesAndWritesThemBackOnApply) {
  // The text mixes a comment, an empty line, a line of blanks, an entry without a range unit and
  // one with trailing blanks. Three entries must come out of it.
  WriteFile(kUserFile, "; a comment\r\n\r\nd|1|300|B\r\nM|5|3|\r\n  \r\nw|1|2|Y  \r\n");
  const INT_PTR result = Run([&] {
    EXPECT_EQ(Rows(), (RowList{"DayBar / 300(bars)", "5 MinBar / 3(days)", "WeekBar / 2(years)"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(dlg_.m_cbPeriod.GetCurSel(), 0);  // the day bar
    EXPECT_EQ(dlg_.m_cbUnit.GetCurSel(), 4);    // bars
    EXPECT_EQ(Text(dlg_.m_edRange), "300");
    Select(1);
    Click(dlg_, 1039);
  });
  EXPECT_EQ(result, IDOK);
  // The file is written anew from the rows: the header replaces the user's comment, the blank
  // lines are gone, and "M|5|3|" gains the D that its empty unit was read as.
  EXPECT_EQ(ReadFile(kUserFile), std::string(kHeader) + "d|1|300|B\r\nM|5|3|D\r\nw|1|2|Y\r\n");
  // The values handed back come from row 1, selected before the apply. The period is the bare name
  // "MinBar", while the 5 travels separately in the interval count.
  EXPECT_EQ(dlg_.m_nIntervalCount, 5);
  EXPECT_EQ(dlg_.m_nRangeCount, 3);
  EXPECT_EQ(dlg_.m_strPeriodName.str(), "MinBar");
}

TEST_F(IntervalDlg, FallsBackToTheDefaultListAndRestoresIt) {
  WriteFile(kDefaultFile, "d|1|100|D\r\nT|10|500|B\r\n");
  Run([&] {
    EXPECT_EQ(Rows(), (RowList{"DayBar / 100(days)", "10 TickBar / 500(bars)"}));
    // Button 267 deletes the selected row, here the day bar because the first row is selected on
    // loading. Button 268 then loads the default list again, and 1036 cancels.
    Click(dlg_, 267);
    EXPECT_EQ(Rows(), (RowList{"10 TickBar / 500(bars)"}));
    Click(dlg_, 268);
    EXPECT_EQ(Rows(), (RowList{"DayBar / 100(days)", "10 TickBar / 500(bars)"}));
    Click(dlg_, 1036);
  });
  EXPECT_FALSE(Exists(kUserFile)) << "restoring and cancelling writes nothing";
}

TEST_F(IntervalDlg, RestoreThenCancelLeavesTheUserFile) {
  // The user's entry differs from the default one, so a restore that touched the file would show
  // in the final comparison.
  const std::string mine = std::string(kHeader) + "S|30|2|D\r\n";
  WriteFile(kUserFile, mine);
  WriteFile(kDefaultFile, "d|1|100|D\r\n");
  EXPECT_EQ(Run([&] {
              // The restore replaces the rows in the dialog and nothing else. The user file is
              // written on apply, so cancelling afterwards keeps it byte for byte.
              Click(dlg_, 268);
              EXPECT_EQ(Rows(), (RowList{"DayBar / 100(days)"}));
              Click(dlg_, 1036);
            }),
            IDCANCEL);
  EXPECT_EQ(ReadFile(kUserFile), mine);
}

TEST_F(IntervalDlg, PeriodUnitGovernsTheIntervalCount) {
  Run([&] {
    EXPECT_EQ(dlg_.m_cbPeriod.GetCurSel(), 3) << "minute when the opener names no period";
    EXPECT_EQ(dlg_.m_cbPeriod.GetItemData(3), 4u);
    // The item data are period codes and differ from the item positions: item 0 carries 3 and item
    // 3 carries 4. Code that needs the period must read the data and not the index.
    const DWORD_PTR data[] = {3, 2, 1, 4, 6, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dlg_.m_cbPeriod.GetItemData(i), data[i]) << i;
    dlg_.m_edInterval.SetValue(15);
    struct Case {
      int item;
      bool writable;
      const char* count;
    } cases[] = {{1, false, "1"}, {3, true, "1"}, {0, false, "1"}, {4, true, "1"}, {5, true, "1"}, {2, false, "1"}};
    // Writable periods get a 7 first, to show that the choice keeps a typed count. Read-only ones
    // must force the count to 1: the 15 set above becomes 1 with item 1, and the 7 left by item 3
    // becomes 1 with item 0.
    for (const Case& c : cases) {
      if (c.writable) dlg_.m_edInterval.SetValue(7);
      ChoosePeriod(c.item);
      EXPECT_EQ((dlg_.m_edInterval.GetStyle() & ES_READONLY) == 0, c.writable) << c.item;
      EXPECT_EQ(dlg_.m_spInterval.IsWindowEnabled() != FALSE, c.writable) << c.item;
      EXPECT_EQ(Text(dlg_.m_edInterval), c.writable ? "7" : c.count) << c.item;
    }
    Click(dlg_, 1036);
  });
}

TEST_F(IntervalDlg, RangeUnitLimitsTheRangeCount) {
  Run([&] {
    // No list file exists here, so no entry fills the fields and the unit starts without a choice.
    EXPECT_EQ(dlg_.m_cbUnit.GetCurSel(), -1);
    dlg_.m_edRange.SetWindowText("500");
    Command(dlg_, 275, EN_KILLFOCUS);
    EXPECT_EQ(Text(dlg_.m_edRange), "500") << "no unit chosen: nothing happens";
    // Choosing a unit applies its limit at once, without waiting for the field to lose the focus:
    // 500 falls to the 90 allowed for years.
    ChooseUnit(3);  // years
    EXPECT_EQ(Text(dlg_.m_edRange), "90");
    dlg_.m_edRange.SetWindowText("500");
    Command(dlg_, 275, EN_KILLFOCUS);
    EXPECT_EQ(Text(dlg_.m_edRange), "90");
    // A wider limit does not bring back a cut value. The field stays at 90 although bars allow up
    // to 60000, as the spin control's range shows.
    ChooseUnit(4);  // bars
    EXPECT_EQ(Text(dlg_.m_edRange), "90");
    double lo = 0, hi = 0;
    dlg_.m_spRange.GetRange(lo, hi);
    EXPECT_EQ(hi, 60000);
    // The upper limits are 24000 days, 4000 weeks, 1000 months and 60000 bars. Zero and an empty
    // field both become 1, and 12 weeks lies within the range and stays.
    struct Case {
      int unit;
      const char* typed;
      const char* after;
    } cases[] = {{0, "30000", "24000"}, {1, "5000", "4000"}, {2, "1001", "1000"}, {4, "70000", "60000"},
                 {0, "0", "1"},         {2, "", "1"},        {1, "12", "12"}};
    for (const Case& c : cases) {
      // The unit is set without its change command, so the correction has to come from the focus
      // handler, which must look up the current unit itself.
      dlg_.m_cbUnit.SetCurSel(c.unit);
      dlg_.m_edRange.SetWindowText(c.typed);
      Command(dlg_, 275, EN_KILLFOCUS);
      EXPECT_EQ(Text(dlg_.m_edRange), c.after) << c.unit << " " << c.typed;
    }
    Click(dlg_, 1036);
  });
}

TEST_F(IntervalDlg, AddAndModifyRefuseDuplicates) {
  WriteFile(kUserFile, "d|1|300|B\r\n");
  Run([&] {
    // A 15-minute interval over 5 days.
    ChoosePeriod(3);
    dlg_.m_edInterval.SetValue(15);
    ChooseUnit(0);
    dlg_.m_edRange.SetValue(5);
    // Button 259 appends the fields as a new row and selects it. The second click finds the same
    // interval and range in the list and adds nothing.
    Click(dlg_, 259);
    EXPECT_EQ(Rows(), (RowList{"DayBar / 300(bars)", "15 MinBar / 5(days)"}));
    EXPECT_EQ(Selected(), 1);
    Click(dlg_, 259);
    EXPECT_EQ(Rows().size(), 2u) << "the same entry again";
    // A daily interval by name alone.
    ChoosePeriod(0);
    // Choosing the day period above has put the interval count back from 15 to 1, which is why the
    // new row reads "DayBar" and not "15 DayBar".
    ChooseUnit(2);
    dlg_.m_edRange.SetValue(6);
    Click(dlg_, 272);  // replaces the selected 15-minute row
    EXPECT_EQ(Rows(), (RowList{"DayBar / 300(bars)", "DayBar / 6(months)"}));
    EXPECT_EQ(Selected(), 1);
    // The fields now describe row 0 while row 1 is selected. Modifying would make two equal rows,
    // so it is refused and row 1 keeps its 6 months.
    ChooseUnit(4);
    dlg_.m_edRange.SetValue(300);
    Click(dlg_, 272);
    EXPECT_EQ(Rows(), (RowList{"DayBar / 300(bars)", "DayBar / 6(months)"})) << "modify to an existing entry";
    Click(dlg_, 1036);
  });
}

TEST_F(IntervalDlg, AddNeedsARangeUnitModifyDoesNot) {
  Run([&] {
    EXPECT_TRUE(Rows().empty()) << "neither file exists";
    ChoosePeriod(4);
    dlg_.m_edInterval.SetValue(10);
    // The period and count are valid but no range unit is chosen, so adding leaves the list empty.
    Click(dlg_, 259);
    EXPECT_TRUE(Rows().empty());
    ChooseUnit(1);
    dlg_.m_edRange.SetValue(2);
    Click(dlg_, 259);
    EXPECT_EQ(Rows(), (RowList{"10 SecBar / 2(weeks)"}));
    // Modify accepts the cleared unit and leaves the range text empty. This differs from an entry
    // read from a file without a unit, which counts as days.
    dlg_.m_cbUnit.SetCurSel(-1);
    Click(dlg_, 272);
    EXPECT_EQ(Rows(), (RowList{"10 SecBar / "}));
    Click(dlg_, 1036);
  });
}

TEST_F(IntervalDlg, MoveAndDeleteKeepTheSelection) {
  // Button 265 moves the selected row up, 266 moves it down and 267 deletes it. A, B and C stand
  // for the rows in file order. At either end a move changes nothing. After a delete the selection
  // keeps its index, so deleting B selects C, unless the last row went: then it steps back from 2
  // to 1.
  struct Case {
    int selected;
    int button;
    std::vector<std::string> order;
    int selectedAfter;
  } cases[] = {
      {1, 265, {"B", "A", "C"}, 0}, {0, 265, {"A", "B", "C"}, 0}, {1, 266, {"A", "C", "B"}, 2},
      {2, 266, {"A", "B", "C"}, 2}, {1, 267, {"A", "C"}, 1},      {2, 267, {"A", "B"}, 1},
      {0, 267, {"B", "C"}, 0},
  };
  const char* names[] = {"DayBar", "WeekBar", "MonthBar"};
  const std::map<std::string, std::string> letter = {{"DayBar", "A"}, {"WeekBar", "B"}, {"MonthBar", "C"}};
  for (const Case& c : cases) {
    WriteFile(kUserFile, "d|1|1|D\r\nw|1|1|D\r\nm|1|1|D\r\n");
    // Each case has its own dialog and a freshly written file, so neither the row order nor the
    // selection of one case reaches the next.
    CIntervalListDlg dlg;
    AfxResourceModule scope("QCChart", 0);
    DialogFixture::Run(dlg, [&] {
      SelectOnly(dlg.m_list, c.selected);
      Click(dlg, c.button);
      std::vector<std::string> order;
      for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) order.push_back(letter.at(dlg.m_list.GetItemText(i, 0).str()));
      EXPECT_EQ(order, c.order) << c.selected << " " << c.button;
      EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), c.selectedAfter) << c.selected << " " << c.button;
      const int row = dlg.m_list.GetNextItem(-1, LVNI_SELECTED);
      CString shown;
      dlg.m_cbPeriod.GetLBText(dlg.m_cbPeriod.GetCurSel(), shown);
      // The combo text can be compared with the row because day, week and month bars with a count
      // of 1 are listed by their bare name. A minute row would read "1 MinBar" and differ.
      EXPECT_EQ(shown, dlg.m_list.GetItemText(row, 0)) << "the fields show the selected entry " << c.selected << " " << c.button;
      Click(dlg, 1036);
    });
    (void)names;
  }
}

TEST_F(IntervalDlg, AnEmptyListIsNotSaved) {
  const std::string before = "d|1|300|B\r\n";
  WriteFile(kUserFile, before);
  const INT_PTR result = Run([&] {
    // The only row is deleted first. Apply then shows a message, leaves the dialog open and keeps
    // the old file, so a user's list cannot be wiped by emptying it.
    Click(dlg_, 267);
    EXPECT_TRUE(Rows().empty());
    Click(dlg_, 1039);
  });
  EXPECT_EQ(result, kStillOpen);
  EXPECT_EQ(ReadFile(kUserFile), before);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "empty list");
}

TEST_F(IntervalDlg, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
  WriteFile(kDefaultFile, "d|1|300|B\r\n");
  // Without the folder the file cannot be created. The default list supplies a row, so apply gets
  // past the check for an empty list and reaches the failing write.
  std::filesystem::remove_all(home_ + "/user");
  const INT_PTR result = Run([&] { Click(dlg_, 1039); });
  EXPECT_EQ(result, kStillOpen);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "cannot save");
  // Only the bits under the mask are compared; the other flags of the message box may vary.
  EXPECT_EQ(boxTypes_[0] & 0xF0, 0x40u);
}

TEST_F(IntervalDlg, ApplyWithoutASelectedRowSavesAndStaysOpen) {
  WriteFile(kUserFile, "d|1|300|B\r\n");
  const INT_PTR result = Run([&] {
    // Takes away the selection that loading gave to the first row. The header in the file
    // afterwards proves that the save took place, as the text written above had none.
    dlg_.m_list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
    Click(dlg_, 1039);
  });
  EXPECT_EQ(result, kStillOpen);
  EXPECT_EQ(ReadFile(kUserFile), std::string(kHeader) + "d|1|300|B\r\n");
}

TEST_F(IntervalDlg, OpenerValuesPreselectTheFields) {
  // The values are set before the dialog runs and there is no list file, so no selected entry
  // overwrites them. Counts of 0 and -3 are both raised to 1, and "Sec" finds "SecBar".
  dlg_.m_nIntervalCount = 0;
  dlg_.m_nRangeCount = -3;
  dlg_.m_strPeriodName = "Sec";
  Run([&] {
    EXPECT_EQ(dlg_.m_cbPeriod.GetCurSel(), 4) << "the first item that begins with the name";
    EXPECT_EQ(Text(dlg_.m_edInterval), "1");
    EXPECT_EQ(Text(dlg_.m_edRange), "1");
    Keep(dlg_, "interval_empty");
    Click(dlg_, 1036);
  });
}

TEST_F(IntervalDlg, HelpOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The hook records the request in place of opening anything. It refers to the local vector, so
  // it must be removed before the test ends.
  platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    opened.push_back(verb.str() + " " + target.str());
    return TRUE;
  });
  WriteFile(kUserFile, "d|1|300|B\r\nM|5|3|\r\n");
  // An address opens when it starts with http or https, in either case of letters. Local files,
  // program paths, scripts and an empty address are ignored.
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {{"https://manual.example/chart", true}, {"HTTP://manual.example/", true},
               {"file:///etc/passwd", false},          {"/usr/bin/xterm", false},
               {"javascript:alert(1)", false},         {"", false}};
  Run([&] {
    for (const Case& c : cases) {
      opened.clear();
      // The address is rewritten while the dialog is open, so the button has to read the setting
      // at each click and not once at the start.
      WriteFile("user/chart/QNChartUser.ini", std::string("[SECTION_CHARTMAIN]\r\nCHARTMAIN_USERMANUALURL=") +
                                                  c.address + "\r\n");
      Click(dlg_, 1038);
      EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
      if (c.opens && !opened.empty()) {
        EXPECT_EQ(opened[0], std::string("open ") + c.address);
      }
    }
    Keep(dlg_, "interval_list");
    Click(dlg_, 1036);
  });
  platform::mfc::SetShellHook(nullptr);
}

TEST(IntervalFile, EntryTexts) {
  CStringArray periods, units;
  qcchart::GetBarPeriodNames(periods);
  qcchart::GetDataSpanUnitNames(units);
  // Day and month bars drop a count of 1 but a count of 2 is shown; minute bars show even a 1.
  // Unknown codes leave the name or unit blank. A bare "T" has no counts, so both numbers are
  // empty, and its unit falls back to days.
  struct Case {
    const char* line;
    const char* period;
    const char* range;
  } cases[] = {{"d|1|300|B", "DayBar", "300(bars)"},  {"d|2|300|B", "2 DayBar", "300(bars)"},
               {"M|1|3|", "1 MinBar", "3(days)"},     {"m|1|12|M", "MonthBar", "12(months)"},
               {"x|1|3|Q", "1 ", "3()"},              {"T", " TickBar", "(days)"}};
  for (const Case& c : cases) {
    const auto entries = qcchart::ParseIntervalList(c.line);
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(qcchart::IntervalPeriodText(periods, entries[0]).str(), c.period) << c.line;
    EXPECT_EQ(qcchart::IntervalRangeText(units, entries[0]).str(), c.range) << c.line;
  }
  // A commented entry is skipped as a whole, even though the text behind the semicolon would
  // parse.
  EXPECT_TRUE(qcchart::ParseIntervalList("; only\r\n\r\n   \n;x|1|1|D").empty());
  EXPECT_EQ(qcchart::ParseIntervalList("d|1|1|D\nw|1|2|W").size(), 2u) << "plain line feeds too";
}

}  // namespace
