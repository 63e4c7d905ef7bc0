// The sort page of the page settings dialog: four cascading key lists, each
// offering the columns no earlier key has taken, and keep-sorted with its
// interval.
#include <cstdlib>

#include "PageSetDlg.h"
#include "QNLog.h"

namespace {

// The direction buttons show an up arrow (ascending) or a down arrow.
const char* const kUpArrow = "\x81\xAA";    // up arrow in Shift-JIS
const char* const kDownArrow = "\x81\xAB";  // down arrow in Shift-JIS

}  // namespace

// The entries count on from kKey1 and kDirection1, so the ids of the four lists and of the four
// buttons must stay consecutive.
BEGIN_MESSAGE_MAP(CPageSetSortPage, CDialog)
ON_CBN_SELCHANGE(CPageSetSortPage::kKey1, OnKey1)
ON_CBN_SELCHANGE(CPageSetSortPage::kKey1 + 1, OnKey2)
ON_CBN_SELCHANGE(CPageSetSortPage::kKey1 + 2, OnKey3)
ON_CBN_SELCHANGE(CPageSetSortPage::kKey1 + 3, OnKey4)
ON_BN_CLICKED(CPageSetSortPage::kDirection1, OnDirection1)
ON_BN_CLICKED(CPageSetSortPage::kDirection1 + 1, OnDirection2)
ON_BN_CLICKED(CPageSetSortPage::kDirection1 + 2, OnDirection3)
ON_BN_CLICKED(CPageSetSortPage::kDirection1 + 3, OnDirection4)
ON_BN_CLICKED(CPageSetSortPage::kKeepSorted, OnKeepSorted)
ON_EN_CHANGE(CPageSetSortPage::kInterval, OnIntervalChanged)
END_MESSAGE_MAP()

CPageSetSortPage::CPageSetSortPage(CSpreadSheet* preview, CWnd* parent)
    : CDialog(kTemplate, parent), m_preview(preview) {}

// Builds the texts that stand for the columns, both in the lists and as the stored key captions.
// They come from the first work row; without rows there are none. An indicator column joins key
// and caption, so that key "A" with caption "5" gives "A-5"; other columns use the key alone.
std::vector<CString> CPageSetSortPage::ColumnTexts() const {
  std::vector<CString> texts;
  if (g_workRows.empty()) return texts;
  for (const QuoteCellInfo& cell : g_workRows[0].cells) {
    if (cell.kind == m_indicatorKind) {
      CString text;
      text.Format("%s%c%s", static_cast<const char*>(cell.key), '-', static_cast<const char*>(cell.caption));
      texts.push_back(text);
    } else {
      texts.push_back(cell.key);
    }
  }
  return texts;
}

CString CPageSetSortPage::ShownText(int n) {
  CComboBox& list = KeyList(n);
  CString text;
  if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), text);
  return text;
}

// Keys are numbered from 1 and m_up from 0. The stored sort key is not changed here; OnDirection
// and OnKeyChange do that.
void CPageSetSortPage::ShowDirection(int n, bool up) {
  m_up[n - 1] = up;
  DirectionButton(n).SetWindowText(up ? kUpArrow : kDownArrow);
}

void CPageSetSortPage::EnableKey(int n, BOOL on) {
  KeyList(n).EnableWindow(on);
  DirectionButton(n).EnableWindow(on);
}

BOOL CPageSetSortPage::OnInitDialog() {
  CDialog::OnInitDialog();
  // Needed before FillKeyLists, since ColumnTexts compares each cell's kind with it.
  m_indicatorKind = CString(FGetIdMsg("MQTT_STYPE_INDICATOR"));
  for (int n = 1; n <= 4; ++n) ShowDirection(n, true);
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(kIntervalSpin));
  spin->SetRange32(1, 99);
  spin->SetPos(g_workPageSet.sort.intervalSeconds & 0xFFFF);
  static_cast<CEdit*>(GetDlgItem(kInterval))->LimitText(2);
  static_cast<CButton*>(GetDlgItem(kKeepSorted))->SetCheck(g_workPageSet.sort.keepSorted);
  CString interval;
  interval.Format("%d", g_workPageSet.sort.intervalSeconds);
  GetDlgItem(kInterval)->SetWindowText(interval);
  // Runs before the lists are filled on purpose of order: the first list has no selection yet
  // (-1), so a stored keep-sorted flag passes the test for entry 0 and survives.
  OnKeepSorted();
  FillKeyLists();
  // Until now OnKeyChange has left the loaded keys' values alone and OnIntervalChanged has ignored
  // the text set above.
  m_ready = true;
  return TRUE;
}

void CPageSetSortPage::FillKeyLists() {
  CComboBox& first = KeyList(1);
  first.ResetContent();
  first.AddString(CString(FGetIdMsg("MQTT_DAT_NOT_SORT")));
  for (const CString& text : ColumnTexts()) first.AddString(text);
  first.SetCurSel(0);
  for (int n = 2; n <= 4; ++n) EnableKey(n, FALSE);
  std::vector<QuoteSortKey>& keys = g_workPageSet.sort.keys;
  // Keys are restored from first to last because OnKeyChange(k) fills list k + 1, in which the
  // next caption is then looked up.
  for (int k = 1; k <= 4 && k <= int(keys.size()); ++k) {
    ShowDirection(k, keys[size_t(k - 1)].ascending != 0);
    CComboBox& list = KeyList(k);
    // A caption that no longer matches a column gives -1. OnKeyChange then cuts the keys from
    // there on and the size test ends the loop: with three keys and the second not found, only the
    // first remains.
    list.SetCurSel(list.FindStringExact(-1, keys[size_t(k - 1)].caption));
    OnKeyChange(k);
  }
  GetDlgItem(kKeepSorted)->EnableWindow(first.GetCurSel() >= 1);
}

// A change to key n discards all later keys, since their lists depended on it. With keys A, B, C,
// changing the first to D stores D alone, refills list 2 without D, sets lists 2 to 4 to "not
// sorted" and leaves only list 2 enabled among them.
void CPageSetSortPage::OnKeyChange(int n) {
  std::vector<QuoteSortKey>& keys = g_workPageSet.sort.keys;
  const int selected = KeyList(n).GetCurSel();
  // Entry 0 is the "not sorted" text and -1 means no selection; both end the chain at this key.
  if (selected < 1) {
    if (n <= 3) EnableKey(n + 1, FALSE);
    if (int(keys.size()) > n - 1) keys.resize(size_t(n - 1));
    if (n == 1) {
      // Without a first key nothing can be kept sorted: the flag goes too.
      if (m_ready) {
        static_cast<CButton*>(GetDlgItem(kKeepSorted))->SetCheck(0);
        OnKeepSorted();
      }
      GetDlgItem(kKeepSorted)->EnableWindow(FALSE);
    }
  } else {
    if (n <= 3) {
      EnableKey(n + 1, TRUE);
      CComboBox& next = KeyList(n + 1);
      next.ResetContent();
      next.AddString(CString(FGetIdMsg("MQTT_DAT_NOT_SORT")));
      std::vector<CString> taken;
      // Key n's own choice is included, so the next list offers neither it nor any earlier one.
      for (int i = 1; i <= n; ++i) taken.push_back(ShownText(i));
      for (const CString& text : ColumnTexts()) {
        bool used = false;
        for (const CString& t : taken) used = used || t == text;
        if (!used) next.AddString(text);
      }
    }
    // While the stored keys are being loaded this must not run: the resize would drop the later
    // keys before they have been shown.
    if (m_ready) {
      keys.resize(size_t(n));
      keys[size_t(n - 1)].caption = ShownText(n);
      keys[size_t(n - 1)].ascending = m_up[n - 1] ? 1 : 0;
    }
    if (n == 1) GetDlgItem(kKeepSorted)->EnableWindow(TRUE);
  }
  for (int i = n + 2; i <= 4; ++i) EnableKey(i, FALSE);
  // Comes after the refill, because emptying a list also removes its selection.
  for (int i = n + 1; i <= 4; ++i) KeyList(i).SetCurSel(0);
}

void CPageSetSortPage::OnDirection(int n) {
  ShowDirection(n, !m_up[n - 1]);
  std::vector<QuoteSortKey>& keys = g_workPageSet.sort.keys;
  // The button turns even when key n is not set. The direction then waits in m_up, and OnKeyChange
  // stores it once a column is chosen.
  if (int(keys.size()) >= n) keys[size_t(n - 1)].ascending = m_up[n - 1] ? 1 : 0;
}

void CPageSetSortPage::OnKeepSorted() {
  auto* box = static_cast<CButton*>(GetDlgItem(kKeepSorted));
  g_workPageSet.sort.keepSorted = box->GetCheck();
  // Keeping sorted needs a first key, so with "not sorted" selected the tick is taken back before
  // the interval controls are enabled or disabled.
  if (g_workPageSet.sort.keepSorted && KeyList(1).GetCurSel() == 0) {
    box->SetCheck(0);
    g_workPageSet.sort.keepSorted = 0;
  }
  const BOOL on = g_workPageSet.sort.keepSorted == 1;
  GetDlgItem(kInterval)->EnableWindow(on);
  GetDlgItem(kIntervalSpin)->EnableWindow(on);
}

void CPageSetSortPage::OnIntervalChanged() {
  if (!m_ready) return;
  CString text;
  GetDlgItem(kInterval)->GetWindowText(text);
  g_workPageSet.sort.intervalSeconds = std::atoi(text);
}
