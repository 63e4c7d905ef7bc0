// The page settings dialog on a live board page: tab memory, the general
// page, the grid-line border rule on the preview, the sort cascade, and
// "REFRESH_PAGE" applied by the page after OK.
#include <algorithm>

#include "PageSetFixture.h"

namespace {

using quotetest::PageSettings;

// Each case stores a text, opens a fresh dialog and reads which tab it picked. The pages run from
// 0 to 4, so "5" and "-1" fall back to tab 0, as does "abc", which is no number.
TEST_F(PageSettings, TheRememberedTabIsShownFirst) {
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{"3", 3}, {"4", 4}, {"5", 0}, {"-1", 0}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    SetQuoteDatValue("RECENT_PAGESET", c.stored);
    Run([&](CPageSetDlg& d) {
      EXPECT_EQ(d.m_tab.GetCurSel(), c.shown) << c.stored;
      // The style bit is the page's own, so this holds even while the dialog around it is hidden.
      for (int i = 0; i < 5; ++i) EXPECT_EQ((d.m_pages[i]->GetStyle() & WS_VISIBLE) != 0, i == c.shown) << c.stored;
      Cancel(d);
    });
  }
  // Cancel after switching remembers the tab although nothing was applied.
  Run([&](CPageSetDlg& d) {
    d.m_tab.SetCurSel(4);
    // SetCurSel sends no selection-change notice, so the page switch has to be called by hand.
    d.ShowSelectedPage();
    Cancel(d);
  });
  // The last case above opened on tab 0, so a 4 can come only from this run.
  EXPECT_EQ(GetQuoteDatValue("RECENT_PAGESET").str(), "4");
}

TEST_F(PageSettings, OkPostsTheEditedCopyAndThePageTakesIt) {
  page->settings.rowNumbers = 0;
  Run([&](CPageSetDlg& d) {
    CDialog* general = d.m_pages[0];
    Type(general->GetDlgItem(CPageSetGeneralPage::kName), "Futures");
    Type(general->GetDlgItem(CPageSetGeneralPage::kSeconds), "7");
    Check(general, CPageSetGeneralPage::kRowNumbers, 1);
    EXPECT_TRUE(d.m_preview.Grid()->GetRowHeadersShow());
    Show(d, 0, "pageset_general.png");
    Ok(d);
  });
  EXPECT_NE(page->settings.name.str(), "Futures") << "applied only when the posted message arrives";
  quotetest::Pump();
  EXPECT_EQ(page->settings.name.str(), "Futures");
  EXPECT_EQ(page->settings.highlightSeconds, 7);
  EXPECT_EQ(page->settings.rowNumbers, 1);
  EXPECT_EQ(GetQuoteDatValue("RECENT_PAGESET").str(), "0");
  // Cancel posts nothing, and the next opening starts from the page again.
  Run([&](CPageSetDlg& d) {
    Type(d.m_pages[0]->GetDlgItem(CPageSetGeneralPage::kName), "Other");
    Cancel(d);
  });
  // Gives a posted message the chance to arrive; without it the check below would pass even if
  // Cancel had posted one.
  quotetest::Pump();
  EXPECT_EQ(page->settings.name.str(), "Futures");
  // "Other" from the cancelled run must not show up again, so the working copy has to be refilled
  // on each opening.
  Run([&](CPageSetDlg& d) {
    CString shown;
    d.m_pages[0]->GetDlgItem(CPageSetGeneralPage::kName)->GetWindowText(shown);
    EXPECT_EQ(shown.str(), "Futures");
    Cancel(d);
  });
}

// The right edge of a cell gets a style only with vertical lines on, the bottom edge only with
// horizontal lines on. The style is the line type, plus 10 when fine is set: {3, 1, 1, 1} gives 3
// + 10 = 13 on both edges, {5, 0, 1, 1} gives 15 on the right and 0 below. Type 0 draws nothing,
// even with all three boxes ticked.
TEST_F(PageSettings, GridLinesFollowTheBorderRule) {
  const struct {
    int type, horizontal, vertical, fine;
    LONG right, bottom;  // styles on a preview cell's edges
  } cases[] = {
      {1, 1, 1, 0, 1, 1},  {1, 1, 0, 0, 0, 1},  {1, 0, 1, 0, 1, 0},  {1, 0, 0, 0, 0, 0},  {0, 1, 1, 1, 0, 0},
      {3, 1, 1, 0, 3, 3},  {3, 1, 1, 1, 13, 13}, {5, 0, 1, 1, 15, 0}, {2, 1, 0, 1, 0, 12}, {4, 1, 1, 0, 4, 4},
  };
  for (const auto& c : cases) {
    Run([&](CPageSetDlg& d) {
      CDialog* grid = d.m_pages[3];
      Choose(grid, CPageSetGridPage::kLineType, c.type);
      Check(grid, CPageSetGridPage::kHorizontal, c.horizontal);
      Check(grid, CPageSetGridPage::kVertical, c.vertical);
      Check(grid, CPageSetGridPage::kFine, c.fine);
      // Takes the part of the colour button: the colour travels in wParam, the control's id in
      // lParam. 0x0000FF is pure red, since a COLORREF keeps red in its low byte.
      grid->SendMessage(CPageSetGridPage::kColourChanged, 0x0000FF, CPageSetGridPage::kColour);
      if (c.type == 3 && c.fine == 0) Show(d, 3, "pageset_grid.png");
      for (LONG col : {1L, 8L})
        for (LONG row : {1L, 4L}) {
          const auto format = d.m_preview.Grid()->FormatAt(col, row);
          // border[1] is the right edge and border[3] the bottom one.
          EXPECT_EQ(format.border[1].style, c.right) << c.type << c.horizontal << c.vertical << c.fine;
          EXPECT_EQ(format.border[3].style, c.bottom) << c.type << c.horizontal << c.vertical << c.fine;
          if (c.right) {
            EXPECT_EQ(format.border[1].colour, COLORREF(0x0000FF));
          }
        }
      Ok(d);
    });
    quotetest::Pump();
    EXPECT_EQ(page->settings.gridLineType, c.type);
    EXPECT_EQ(page->settings.gridFine, c.fine);
    EXPECT_EQ(page->settings.gridColor, 0x0000FF);
  }
}

TEST_F(PageSettings, GeneralPageBounds) {
  Run([&](CPageSetDlg& d) {
    auto* spin = static_cast<CSpinButtonCtrl*>(d.m_pages[0]->GetDlgItem(CPageSetGeneralPage::kFrozenSpin));
    int low = 0, high = 0;
    spin->GetRange32(low, high);
    // The spin starts at 1, yet a typed "0" is stored as 0 and freezes nothing. The upper bound
    // leaves one column unfrozen: with 5 columns, "9" becomes min(9, 4) = 4.
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, int(page->rows[0].cells.size()) - 1);
    static_cast<CSpinButtonCtrl*>(d.m_pages[0]->GetDlgItem(CPageSetGeneralPage::kSecondsSpin))->GetRange32(low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 60);
    const int columns = int(page->rows[0].cells.size());
    const struct {
      int edit;
      const char* typed;
      int stored;
    } cases[] = {{CPageSetGeneralPage::kFrozen, "2", 2},  {CPageSetGeneralPage::kFrozen, "9", std::min(9, columns - 1)},
                 {CPageSetGeneralPage::kFrozen, "0", 0},  {CPageSetGeneralPage::kSeconds, "0", 1},
                 {CPageSetGeneralPage::kSeconds, "99", 60}, {CPageSetGeneralPage::kSeconds, "", 1},
                 {CPageSetGeneralPage::kSeconds, "15", 15}};
    for (const auto& c : cases) {
      Type(d.m_pages[0]->GetDlgItem(c.edit), c.typed);
      const bool frozen = c.edit == CPageSetGeneralPage::kFrozen;
      EXPECT_EQ(frozen ? g_workPageSet.frozenColumns : g_workPageSet.highlightSeconds, c.stored) << c.typed;
      if (frozen) {
        // The preview can freeze no more columns than it has itself.
        EXPECT_EQ(d.m_preview.Grid()->GetColsFrozen(), std::min<LONG>(c.stored, d.m_preview.GetMaxCols())) << c.typed;
      }
    }
    Cancel(d);
  });
}

class SortPage : public PageSettings {
 protected:
  // Columns of the first row: keys, with an indicator column "RSI"/"Buy".
  void SetUp() override {
    PageSettings::SetUp();
    const CString indicator(FGetIdMsg("MQTT_STYPE_INDICATOR"));
    for (QuoteRowInfo& row : page->rows) {
      row.cells.resize(4);
      row.cells[0].key = "Code";
      row.cells[1].key = "Close";
      row.cells[2].key = "Open";
      row.cells[3].key = "RSI";
      row.cells[3].caption = "Buy";
      // With this kind the sort lists show the column as key and caption, "RSI-Buy"; the other
      // three appear by key alone.
      row.cells[3].kind = indicator;
    }
  }
  // Copies the texts in list order, so one comparison covers content, order and length. Item 0 is
  // the "not sorted" entry.
  static std::vector<std::string> Items(CComboBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetLBText(i, text);
      items.push_back(text.str());
    }
    return items;
  }
};

// Keys are kept up to the first that fails, and those behind it go too: {"Close", "Gone", "Open"}
// keeps only "Close", although "Open" exists. A repeated column fails as well, since key 2 is not
// offered what key 1 has taken.
TEST_F(SortPage, StoredKeysThatNoLongerMatchAreDroppedOnOpening) {
  const struct {
    std::vector<const char*> stored;
    size_t kept;
  } cases[] = {
      {{"Close", "Gone", "Open"}, 1}, {{"Close", "Close", "Open"}, 1}, {{"RSI-Buy", "Code", "Open"}, 3},
      {{"Gone"}, 0},                  {{}, 0},
  };
  for (const auto& c : cases) {
    page->settings.sort.keys.clear();
    for (const char* key : c.stored) page->settings.sort.keys.push_back({CString(key), 1});
    Run([&](CPageSetDlg& d) {
      auto* sort = static_cast<CPageSetSortPage*>(d.m_pages[4]);
      EXPECT_EQ(g_workPageSet.sort.keys.size(), c.kept) << (c.stored.empty() ? "" : c.stored[0]);
      // A list is enabled only when the one before it holds a key. With 1 key kept, list 2 is
      // enabled and lists 3 and 4 are not; with 3 kept, all three are; with 0, none.
      for (int n = 2; n <= 4; ++n)
        EXPECT_EQ(sort->KeyList(n).IsWindowEnabled() != 0, size_t(n) <= c.kept + 1 && c.kept > 0) << n;
      Cancel(d);
    });
  }
}

TEST_F(SortPage, KeyListsCascade) {
  page->settings.sort.keys.clear();
  page->settings.sort.keepSorted = 0;
  page->settings.sort.intervalSeconds = 5;
  Run([&](CPageSetDlg& d) {
    auto* sort = static_cast<CPageSetSortPage*>(d.m_pages[4]);
    // Read from the list instead of spelled out, so the test does not depend on the wording.
    const std::string none = Items(sort->KeyList(1))[0];
    EXPECT_EQ(Items(sort->KeyList(1)), (std::vector<std::string>{none, "Code", "Close", "Open", "RSI-Buy"}));
    EXPECT_FALSE(sort->GetDlgItem(CPageSetSortPage::kKeepSorted)->IsWindowEnabled());
    // Indexes count in each list as it stands at that moment. Item 2 here is "Close", which then
    // disappears from list 2; item 3 there is "RSI-Buy", and item 1 of list 3 is "Code".
    Choose(sort, CPageSetSortPage::kKey1, 2);
    EXPECT_EQ(Items(sort->KeyList(2)), (std::vector<std::string>{none, "Code", "Open", "RSI-Buy"}));
    Click(sort, CPageSetSortPage::kDirection1 + 1);  // key 2 descending before it is chosen
    Choose(sort, CPageSetSortPage::kKey1 + 1, 3);
    EXPECT_EQ(Items(sort->KeyList(3)), (std::vector<std::string>{none, "Code", "Open"}));
    Choose(sort, CPageSetSortPage::kKey1 + 2, 1);
    Show(d, 4, "pageset_sort.png");
    ASSERT_EQ(g_workPageSet.sort.keys.size(), 3u);
    EXPECT_EQ(g_workPageSet.sort.keys[1].caption.str(), "RSI-Buy");
    // The direction clicked before key 2 existed is taken over once the key is chosen.
    EXPECT_EQ(g_workPageSet.sort.keys[1].ascending, 0);
    // A new column for key 2 resets keys 3 and 4 and cuts the list.
    Choose(sort, CPageSetSortPage::kKey1 + 1, 1);
    // Item 1 of list 2 is "Code", so the keys are now "Close" and "Code". List 4 closes because
    // key 3 is empty again.
    EXPECT_EQ(g_workPageSet.sort.keys.size(), 2u);
    EXPECT_EQ(sort->KeyList(3).GetCurSel(), 0);
    EXPECT_FALSE(sort->KeyList(4).IsWindowEnabled());
    // Keep sorted: only with a first key; "not sorted" clears it again.
    Check(sort, CPageSetSortPage::kKeepSorted, 1);
    EXPECT_EQ(g_workPageSet.sort.keepSorted, 1);
    EXPECT_TRUE(sort->GetDlgItem(CPageSetSortPage::kInterval)->IsWindowEnabled());
    Choose(sort, CPageSetSortPage::kKey1, 0);
    EXPECT_TRUE(g_workPageSet.sort.keys.empty());
    EXPECT_EQ(g_workPageSet.sort.keepSorted, 0);
    EXPECT_FALSE(sort->GetDlgItem(CPageSetSortPage::kKeepSorted)->IsWindowEnabled());
    EXPECT_FALSE(sort->GetDlgItem(CPageSetSortPage::kInterval)->IsWindowEnabled());
    Cancel(d);
  });
}

}  // namespace
