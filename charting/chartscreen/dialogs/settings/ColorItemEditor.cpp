/*
 * Lets a settings page edit the colour, line width and fill of a price style's elements on a
 * preview chart. Fill puts the elements in the list, Selected unpacks the chosen one, and the
 * other methods read or write that element through the preview or, with unify, the style's
 * elements from Items. Line width and body or area fill share one chart slot, the width value, so
 * the element's kind decides how it is read and which control is shown. The colour, fill and unify
 * states belong to the caller and are passed in.
 */
#include "ColorItemEditor.h"

#include "ChartScreenUtil.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"

namespace {

using Kind = CChartTypeSettingPage;

}  // namespace

void CColorItemEditor::Fill(int type) {
  m_list.ResetContent();
  // Colour index and kind share one item value: index 3 with kind 2 is stored as 196610, and
  // Selected gets 3 back from the shift and 2 from the low 16 bits. The kind must therefore stay
  // below 65536.
  for (const Item& item : Items(type))
    qcchart::ListBoxAddItem(m_list.m_hWnd, FGetIdMsg(item.key).c_str(),
                            static_cast<DWORD_PTR>(item.index * 65536 + item.kind));
  if (m_list.GetCount() > 0) m_list.SetCurSel(0);
}

BOOL CColorItemEditor::Selected(int& index, int& kind) const {
  const int selected = m_list.GetCurSel();
  if (selected < 0) return FALSE;
  const DWORD_PTR data = m_list.GetItemData(selected);
  index = static_cast<int>(data >> 16);
  kind = static_cast<int>(data & 0xFFFF);
  return TRUE;
}

void CColorItemEditor::ShowWidthOrFill(bool width) {
  if (CWnd* fill = m_page.GetDlgItem(m_nFillId)) fill->ShowWindow(width ? SW_HIDE : SW_SHOW);
  m_width.ShowWindow(width ? SW_SHOW : SW_HIDE);
}

BOOL CColorItemEditor::ShowSelected(CQuorvChartCtrl* preview, int type, int unify, COLORREF& colour, int& fill) {
  int index = 0, kind = 0;
  if (!preview || !Selected(index, kind)) return FALSE;
  colour = static_cast<COLORREF>(preview->GetOhlcChartColor(index, 0));
  if (kind == Kind::kLine) {
    if (CWnd* box = m_page.GetDlgItem(m_nFillId)) box->ShowWindow(SW_HIDE);
    // List rows count from 0 and widths from 1, so width 3 picks row 2 and a width of 0 clears the
    // selection.
    m_width.SetCurSel(preview->GetOhlcChartWidth(index, 0) - 1);
  } else {
    fill = preview->GetOhlcChartWidth(index, 0) > 0;
  }
  if (!unify) {
    if (kind != Kind::kLine) m_width.EnableWindow(TRUE);
    ShowWidthOrFill(kind == Kind::kLine);
  }
  // Styles of one element have nothing to unify.
  if (CWnd* box = m_page.GetDlgItem(m_nUnifyId)) box->EnableWindow(type != 7 && type != 13 && type != 19);
  return TRUE;
}

BOOL CColorItemEditor::SetColour(CQuorvChartCtrl* preview, int type, int unify, COLORREF colour) {
  int index = 0, kind = 0;
  if (!preview || !Selected(index, kind)) return FALSE;
  if (unify) {
    for (const Item& item : Items(type)) preview->SetOhlcChartColor(item.index, static_cast<int>(colour), 0);
  } else {
    preview->SetOhlcChartColor(index, static_cast<int>(colour), 0);
  }
  preview->Redraw(1);
  return TRUE;
}

void CColorItemEditor::SetWidth(CQuorvChartCtrl* preview, int type, int unify) {
  if (!preview) return;
  int index = 0, kind = 0;
  if (Selected(index, kind)) {
    const int width = m_width.GetCurSel() + 1;
    if (unify) {
      for (const Item& item : Items(type))
        if (item.kind == Kind::kLine) preview->SetOhlcChartWidth(item.index, width, 0);
    } else {
      preview->SetOhlcChartWidth(index, width, 0);
    }
  }
  preview->Redraw(1);
}

BOOL CColorItemEditor::SetFill(CQuorvChartCtrl* preview, int fill) {
  int index = 0, kind = 0;
  if (!preview || !Selected(index, kind)) return FALSE;
  preview->SetOhlcChartWidth(index, fill, 0);
  preview->Redraw(1);
  return TRUE;
}

void CColorItemEditor::Unify(CQuorvChartCtrl* preview, int type, int unify, COLORREF colour, int fill) {
  int index = 0, kind = 0;
  if (!preview || !Selected(index, kind)) return;
  if (!unify) {
    ShowWidthOrFill(kind == Kind::kLine);
    return;
  }
  bool bodies = false;
  for (const Item& item : Items(type)) {
    preview->SetOhlcChartColor(item.index, static_cast<int>(colour), 0);
    const int width = item.kind == Kind::kLine          ? m_width.GetCurSel() + 1
                      : item.kind == Kind::kRisingBody  ? 0
                      : item.kind == Kind::kFallingBody ? 1
                                                        : (fill ? 1 : 0);
    preview->SetOhlcChartWidth(item.index, width, 0);
    bodies = bodies || item.kind == Kind::kRisingBody || item.kind == Kind::kFallingBody;
  }
  // When the style has bodies their fill is now fixed by kind, so the fill box is hidden even if a
  // body is selected.
  ShowWidthOrFill(bodies || kind == Kind::kLine);
}
