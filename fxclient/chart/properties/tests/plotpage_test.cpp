// The plot page on its own: the style controls follow the selected entry
// of the page's list and write every change back into that entry.
#include <gtest/gtest.h>

#include <cstdlib>

#include "KVPSeries.h"
#include "PageFixture.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

class PlotPage : public kvptest::BasicPageTest<CPropPlotWnd> {
 protected:
  // A page of `pageId` with its list `list`, two entries and every style
  // control.
  void Make(int pageId, int list) {
    page.SetPageId(pageId);
    MultiValArray entries;
    for (int i = 0; i < 2; ++i) {
      _ST_MULTIVAL e;
      e.text = i ? "second" : "first";
      e.detail.n1 = i;
      e.detail.n3 = 1 + 2 * i;  // widths 1 and 3 of the weight list
      e.detail.n4 = static_cast<int>(RGB(10 * i, 0, 0));
      e.detail.n5 = i;  // the second uses up and down colours
      e.detail.n6 = static_cast<int>(RGB(0, 100, 0));
      e.detail.n7 = static_cast<int>(RGB(0, 0, 100));
      e.value = 10 + i;
      e.noPreview = i;
      entries.Add(e);
    }
    const _ST_POS_INFO listPos{0.5, 0.5, 20, 12};
    page.AddListCtrlPos(16, &listPos, list, &entries, "", 0);
    double y = 0.5;
    auto add = [&](int kind, int id, double height) {
      const _ST_POS_INFO pos{22, y, 12, height};
      page.AddCtrlPos(kind, &pos, id, 0, "", 0, -1);
      y += 2.1;
    };
    add(21, 266, 1.6);
    add(6, 257, 10);
    add(17, 258, 1.6);
    add(5, 259, 10);
    add(17, 267, 1.6);
    add(17, 268, 1.6);
    add(11, 800, 1.6);
    BasicPageTest::Make();
  }
  double Value(int id) {
    double v = -9;
    CCtrlInfo* info = page.FindCtrl(id);
    return info && info->val ? info->val->GetValue() : v;
  }
  void Select(int list, int row) {
    auto* box = static_cast<CListBox*>(page.GetDlgItem(list));
    box->SetCurSel(row);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box->m_hWnd));
  }
  void Type(const char* text) {
    CWnd* edit = page.GetDlgItem(800);
    edit->SetWindowText(text);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(800, EN_CHANGE), reinterpret_cast<LPARAM>(edit->m_hWnd));
  }
  MultiValArray Entries(int list) {
    MultiValArray out;
    page.GetCtrlValues(list, &out);
    return out;
  }

};

TEST_F(PlotPage, TheBaseLineValueKeepsItsFraction) {
  Make(2, 289);
  EXPECT_DOUBLE_EQ(Value(800), 10) << "row 0 is shown as the page opens";
  for (const char* typed : {"0.5", "-0.5", "1.25"}) {
    Type(typed);
    EXPECT_DOUBLE_EQ(Entries(289)[0].value, std::atof(typed)) << typed;
  }
  EXPECT_DOUBLE_EQ(Entries(289)[1].value, 11) << "only the selected entry";
  double v = 0;
  EXPECT_EQ(page.GetCtrlValue(800, &v), 0) << "the builders read the list, never a single value";
}

TEST_F(PlotPage, ControlsFollowTheSelectionAndWriteIntoIt) {
  Make(3, 290);
  Select(290, 1);
  EXPECT_DOUBLE_EQ(Value(259), 3);
  EXPECT_DOUBLE_EQ(Value(267), RGB(0, 100, 0)) << "the up/down colours of an entry that uses them";
  CCtrlInfo* colour = page.FindCtrl(258);
  colour->val->SetValue(RGB(1, 2, 3));
  page.SendMessage(WM_COMMAND, MAKEWPARAM(258, 1), reinterpret_cast<LPARAM>(colour->wnd->m_hWnd));
  EXPECT_EQ(static_cast<DWORD>(Entries(290)[1].detail.n4), RGB(1, 2, 3));
  EXPECT_EQ(static_cast<DWORD>(Entries(290)[0].detail.n4), RGB(0, 0, 0));
  // An entry without up and down colours leaves the pickers as they were.
  page.FindCtrl(267)->val->SetValue(RGB(5, 5, 5));
  Select(290, 0);
  EXPECT_DOUBLE_EQ(Value(267), RGB(5, 5, 5));
  EXPECT_DOUBLE_EQ(Value(259), 1);
  auto* show = static_cast<CButton*>(page.GetDlgItem(266));
  EXPECT_EQ(show->GetCheck(), 0);
  show->SetCheck(1);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(266, BN_CLICKED), reinterpret_cast<LPARAM>(show->m_hWnd));
  EXPECT_EQ(Entries(290)[0].noPreview, 1);
  // The weight combo commits its choice before the entry takes it.
  auto* weight = static_cast<CComboBox*>(page.GetDlgItem(259));
  weight->SetCurSel(3);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(259, CBN_SELCHANGE), reinterpret_cast<LPARAM>(weight->m_hWnd));
  EXPECT_EQ(Entries(290)[0].detail.n3, static_cast<int>(Value(259)));
  EXPECT_NE(Entries(290)[0].detail.n3, 1);
}

}  // namespace
