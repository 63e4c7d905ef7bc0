// The colour picker button.
#include "platform/toolkit/colorpicker.h"

#include <QColor>
#include <QColorDialog>

#include "platform/mfc/dc.h"
#include "platform/win_qt.h"

// The colour is both the dialog's starting value and its result. It is written only after an
// accepted, valid choice, so a cancelled dialog leaves the caller's value alone.
BOOL RunColorDialog(CWnd* owner, COLORREF& color) {
  QWidget* held = owner && owner->GetSafeHwnd() ? owner->GetWidget() : nullptr;
  QColorDialog dialog(QColor(GetRValue(color), GetGValue(color), GetBValue(color)), held ? held->window() : nullptr);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  platform::MakeCloseAloneDialog(&dialog);
  if (dialog.exec() != QDialog::Accepted) return FALSE;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return FALSE;
  color = RGB(chosen.red(), chosen.green(), chosen.blue());
  return TRUE;
}

BEGIN_MESSAGE_MAP(CXTColorPicker, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CXTColorPicker::SetColor(COLORREF color) {
  color_ = color;
  if (m_hWnd) Invalidate();
}

// Sets the colour and tells the parent, which SetColor alone does not. The colour is stored first
// because SendMessage runs the parent's handler before it returns, and that handler may ask for
// it.
void CXTColorPicker::SelectColor(COLORREF color) {
  SetColor(color);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CPN_XT_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
}

void CXTColorPicker::OnClicked() {
  // Qt's custom colour slots are shared by the colour dialogs of the whole program, so the default
  // is put in slot 0 again before each run.
  QColorDialog::setCustomColor(0, QColor(GetRValue(default_), GetGValue(default_), GetBValue(default_)));
  COLORREF chosen = color_;
  if (RunColorDialog(this, chosen)) SelectColor(chosen);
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

// ---- the XP picker and its palette

class CColourPopupXP : public CWnd {
 public:
  explicit CColourPopupXP(CColourPickerXP* picker) : picker_(picker) {}
  void Hide() {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_hWnd && IsWindowVisible()) ShowWindow(SW_HIDE);
    if (picker_->m_hWnd) picker_->Invalidate();
  }

 protected:
  // Gives the palette index under a client point, or -1 outside the grid. The test for negatives
  // is needed because integer division rounds towards zero: x = -1 would otherwise land in column
  // 0.
  int Hit(CPoint p) const {
    const int col = p.x / CColourPickerXP::kCell, row = p.y / CColourPickerXP::kCell;
    if (p.x < 0 || p.y < 0 || col >= CColourPickerXP::kPaletteColumns || row >= CColourPickerXP::kPaletteRows)
      return -1;
    return row * CColourPickerXP::kPaletteColumns + col;
  }
  void OnPaint() {
    CPaintDC dc(this);
    for (int i = 0; i < CColourPickerXP::kPaletteColumns * CColourPickerXP::kPaletteRows; ++i) {
      // The inverse of Hit: the remainder gives the column and the quotient the row. The division
      // must come before the multiplication by kCell, as it drops the column part.
      const int x = i % CColourPickerXP::kPaletteColumns * CColourPickerXP::kCell,
                y = i / CColourPickerXP::kPaletteColumns * CColourPickerXP::kCell;
      CRect cell(x + 2, y + 2, x + CColourPickerXP::kCell - 2, y + CColourPickerXP::kCell - 2);
      dc.FillSolidRect(&cell, CColourPickerXP::PaletteColor(i));
      dc.Draw3dRect(&cell, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
  }
  void OnLButtonUp(UINT, CPoint p) {
    const int hit = Hit(p);
    if (hit < 0) return;
    // Closed before the message goes out, so the capture is released by the time the picker
    // handles the choice.
    Hide();
    picker_->SendMessage(WM_XP_SELENDOK, static_cast<WPARAM>(CColourPickerXP::PaletteColor(hit)), 0);
  }
  // While the popup holds the capture set in DropDown, presses outside it arrive here too, in its
  // own client coordinates.
  void OnLButtonDown(UINT, CPoint p) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(p)) Hide();  // a click outside closes it
  }
  void OnKillFocus(CWnd*) { Hide(); }
  void OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_ESCAPE) Hide();
  }
  DECLARE_MESSAGE_MAP()

 private:
  // Not owned: the picker holds this popup through popup_ and so outlives it.
  CColourPickerXP* picker_;
};

BEGIN_MESSAGE_MAP(CColourPopupXP, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CColourPickerXP, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
  ON_MESSAGE(WM_XP_SELENDOK, OnSelEndOK)
END_MESSAGE_MAP()

CColourPickerXP::CColourPickerXP() = default;

// The window goes while the picker's members still exist, since a loss of focus on the way calls
// Hide, which reads picker_.
CColourPickerXP::~CColourPickerXP() {
  if (popup_ && popup_->m_hWnd) popup_->DestroyWindow();
}

// An index out of range gives 0, which is black and so looks the same as entry 0.
COLORREF CColourPickerXP::PaletteColor(int index) {
  static constexpr COLORREF kColours[kPaletteColumns * kPaletteRows] = {
      RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
      RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
      RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
      RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
      RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
      RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
      RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
      RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255)};
  return index >= 0 && index < kPaletteColumns * kPaletteRows ? kColours[index] : 0;
}

BOOL CColourPickerXP::PreCreateWindow(CREATESTRUCT& cs) {
  // Button types are numbers within the mask, not separate flags, so the old one is cleared first:
  // a group box, 7, combined with owner-draw, 0xB, would give 0xF.
  cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  return CButton::PreCreateWindow(cs);
}

void CColourPickerXP::SetColor(COLORREF color) {
  color_ = color;
  if (m_hWnd) Invalidate();
}

CWnd* CColourPickerXP::GetPopup() const { return popup_.get(); }

// The popup window is kept after it is hidden, so its existence alone does not mean it is open.
BOOL CColourPickerXP::IsDroppedDown() const { return popup_ && popup_->m_hWnd && popup_->IsWindowVisible(); }

void CColourPickerXP::DropDown() {
  if (!popup_) {
    popup_ = std::make_unique<CColourPopupXP>(this);
    // The extra 2 pixels hold the one-pixel border on both sides, leaving a client area of exactly
    // the grid.
    const int w = kPaletteColumns * kCell + 2, h = kPaletteRows * kCell + 2;
    if (!popup_->CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_BORDER, 0, 0, w, h, m_hWnd, nullptr)) {
      // Dropping the failed popup lets the next click try again from the start.
      popup_.reset();
      return;
    }
  }
  CRect r;
  GetWindowRect(&r);
  popup_->SetWindowPos(nullptr, r.left, r.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  popup_->ShowWindow(SW_SHOW);
  // Focus brings Escape and the closing on focus loss, and the capture brings clicks outside. Both
  // come after the window is shown.
  popup_->SetFocus();
  popup_->SetCapture();
  Invalidate();
}

void CColourPickerXP::EndDropDown() {
  if (popup_) popup_->Hide();
}

void CColourPickerXP::OnClicked() {
  if (IsDroppedDown()) EndDropDown();
  else DropDown();
}

LRESULT CColourPickerXP::OnSelEndOK(WPARAM wParam, LPARAM) {
  EndDropDown();
  SetColor(static_cast<COLORREF>(wParam));
  return 0;
}

void CColourPickerXP::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (!dc) return;
  CRect r = item->rcItem;
  const bool pushed = (item->itemState & ODS_SELECTED) || IsDroppedDown();
  dc->DrawFrameControl(&r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  r.DeflateRect(4, 4);
  // For an item 60 wide, the inset leaves 4 to 56: the arrow takes 46 to 56 and the colour 4 to
  // 44, with a gap of 2 between them.
  CRect arrow(r.right - 10, r.top, r.right, r.bottom);
  r.right -= 12;
  dc->FillSolidRect(&r, color_);
  dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The drop-down mark.
  const CPoint mid(arrow.CenterPoint());
  const POINT tri[3] = {{mid.x - 3, mid.y - 1}, {mid.x + 4, mid.y - 1}, {mid.x, mid.y + 3}};
  CBrush black(RGB(0, 0, 0));
  CBrush* old = dc->SelectObject(&black);
  dc->Polygon(tri, 3);
  // The old brush goes back before black is destroyed at the end of the scope, as a GDI object
  // must not be deleted while selected.
  dc->SelectObject(old);
}
