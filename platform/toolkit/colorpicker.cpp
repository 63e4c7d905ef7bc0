// The colour picker button.
#include "platform/toolkit/colorpicker.h"

#include <QColor>
#include <QColorDialog>

#include "platform/mfc/dc.h"

BEGIN_MESSAGE_MAP(CXTColorPicker, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CXTColorPicker::SetColor(COLORREF color) {
  color_ = color;
  if (m_hWnd) Invalidate();
}

void CXTColorPicker::SelectColor(COLORREF color) {
  SetColor(color);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CPN_XT_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
}

void CXTColorPicker::OnClicked() {
  QColorDialog::setCustomColor(0, QColor(GetRValue(default_), GetGValue(default_), GetBValue(default_)));
  const QColor chosen = QColorDialog::getColor(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)));
  if (chosen.isValid()) SelectColor(RGB(chosen.red(), chosen.green(), chosen.blue()));
}

void CXTColorPicker::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (!dc) return;
  CRect r = item->rcItem;
  dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | ((item->itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  r.DeflateRect(5, 4);
  dc->FillSolidRect(&r, color_);
  dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
}
