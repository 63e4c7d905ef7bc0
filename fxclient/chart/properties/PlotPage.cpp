/*
 * Runs a page where a list box selects an entry and the other controls show and edit it. Page ids
 * 1 to 4 map to list controls 288 to 291. Selecting a row loads its entry into the controls, and
 * each handled change is written straight back through the pointer held as the row's item data.
 */
#include <cstdlib>

#include "KVPList.h"
#include "KVPSeries.h"

IMPLEMENT_DYNAMIC(CPropPlotWnd, CPropWnd)

BEGIN_MESSAGE_MAP(CPropPlotWnd, CPropWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CPropPlotWnd::ListOfPage(int pageId) { return pageId >= 1 && pageId <= 4 ? 287 + pageId : 0; }

int CPropPlotWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPropWnd::OnCreate(cs) == -1) return -1;
  InitPage(m_nPageId);
  return 0;
}

void CPropPlotWnd::InitPage(int pageId) {
  CCtrlInfo* list = GetCtrlWnd(ListOfPage(pageId));
  if (!list) return;
  // SetCurSel sends no LBN_SELCHANGE, so the controls have to be filled by the explicit call that
  // follows.
  static_cast<CListBox*>(list->wnd)->SetCurSel(0);
  ShowSelected();
}

// Returns the selected row's own entry, not a copy, so writes through it change the stored data.
// It is null for an empty list or when no row is selected.
_ST_MULTIVAL* CPropPlotWnd::Selected() {
  CCtrlInfo* list = GetCtrlWnd(ListOfPage(m_nPageId));
  if (!list) return nullptr;
  auto* box = static_cast<CListBox*>(list->wnd);
  const int row = box->GetCurSel();
  if (box->GetCount() <= 0 || row < 0 || row >= box->GetCount()) return nullptr;
  return reinterpret_cast<_ST_MULTIVAL*>(box->GetItemData(row));
}

void CPropPlotWnd::Show(int id, double value) {
  if (CCtrlInfo* info = GetCtrlWnd(id)) info->val->SetValue(value);
}

void CPropPlotWnd::ShowSelected() {
  const _ST_MULTIVAL* e = Selected();
  if (!e) return;
  const _ST_MULTIVAL_DETAIL& d = e->detail;
  const int list = ListOfPage(m_nPageId);
  if (list != 291) Show(257, d.n1);
  // Colours pass through DWORD so the double is not negative: a stored -1 goes out as 4294967295,
  // and colour() in OnCommand turns that back into -1.
  Show(258, static_cast<double>(static_cast<DWORD>(d.n4)));
  Show(259, d.n3);
  if (list == 288 || list == 290) Show(266, e->noPreview);
  if (list == 290 && d.n5) {
    Show(267, static_cast<double>(static_cast<DWORD>(d.n6)));
    Show(268, static_cast<double>(static_cast<DWORD>(d.n7)));
  }
  if (list == 289) Show(800, e->value);
}

BOOL CPropPlotWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  const int list = ListOfPage(m_nPageId);
  if (!list) return CPropWnd::OnCommand(wParam, lParam);
  if (id == list) {
    if (code == LBN_SELCHANGE) ShowSelected();
    return TRUE;
  }
  CCtrlInfo* info = GetCtrlWnd(id);
  _ST_MULTIVAL* e = Selected();
  if (!info || !e) return CPropWnd::OnCommand(wParam, lParam);
  _ST_MULTIVAL_DETAIL& d = e->detail;
  auto colour = [&] { return static_cast<int>(static_cast<DWORD>(info->val->GetValue())); };
  switch (id) {
    case 257:
    case 259:
      if (code != 1) break;
      // The commit takes over the on-screen state, so it must come before GetValue.
      info->val->Commit();
      (id == 257 ? d.n1 : d.n3) = static_cast<int>(info->val->GetValue());
      return TRUE;
    case 258:
      if (code == 1) d.n4 = colour();
      break;
    case 267:
    case 268:
      if (code == 1) (id == 267 ? d.n6 : d.n7) = colour();
      break;
    case 266:
      if (code == BN_CLICKED) e->noPreview = static_cast<CButton*>(info->wnd)->GetCheck() ? 1 : 0;
      break;
    case 800:
      // The typed number keeps its fraction: base lines at 0.5 or -0.5.
      if (code == EN_CHANGE) {
        CString text;
        info->wnd->GetWindowText(text);
        // atof gives 0 for empty or non-numeric text, so clearing the field sets the entry's value
        // to 0.
        e->value = std::atof(text.GetString());
        return TRUE;
      }
      break;
    default: break;
  }
  return CPropWnd::OnCommand(wParam, lParam);
}
