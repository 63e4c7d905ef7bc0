#pragma once
// The colour items of a price style on a preview chart, as the chart-type
// page and the style dialog's price-style page edit them: a list of the
// style's elements (item data colour index << 16 | kind), the colour
// button's colour, a width list for line elements, a fill box for body and
// area elements, and the unify box that gives every element one colour and
// width.
#include <vector>

#include "ChartTypeSettingPage.h"

class CColorItemEditor {
 public:
  using Item = CChartTypeSettingPage::ColorItem;
  CColorItemEditor(CDialog& page, CListBox& list, CLineWidthCombo& width, int fillId, int unifyId, int pnfInnerKind)
      : m_page(page), m_list(list), m_width(width), m_nFillId(fillId), m_nUnifyId(unifyId), m_nPnfKind(pnfInnerKind) {}

  // The items of a type into the list, the first one selected.
  void Fill(int type);
  std::vector<Item> Items(int type) const { return CChartTypeSettingPage::ColorItemsOf(type, m_nPnfKind); }
  // The selected item's index and kind; FALSE without a selection.
  BOOL Selected(int& index, int& kind) const;
  // The selected item's colour and width or fill from the preview, and the
  // width list or fill box it is edited with (unify off).
  BOOL ShowSelected(CQuorvChartCtrl* preview, int type, int unify, COLORREF& colour, int& fill);
  // Colour of the selected item, or of every item with unify.
  BOOL SetColour(CQuorvChartCtrl* preview, int type, int unify, COLORREF colour);
  // Width of the selected line item, or of every line item with unify.
  void SetWidth(CQuorvChartCtrl* preview, int type, int unify);
  BOOL SetFill(CQuorvChartCtrl* preview, int fill);
  // Unify clicked: with unify on every item takes the colour and its width
  // (lines the list's width, rising bodies hollow, falling bodies filled,
  // areas the fill box).
  void Unify(CQuorvChartCtrl* preview, int type, int unify, COLORREF colour, int fill);

 private:
  void ShowWidthOrFill(bool width);
  CDialog& m_page;
  CListBox& m_list;
  CLineWidthCombo& m_width;
  int m_nFillId, m_nUnifyId, m_nPnfKind;
};
