// The button's property page and its preview button.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "QNButtonPropPage.h"
#include "buttonparts.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/styles.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "platform/window.h"

extern "C" const unsigned char qnbutton_rc[];
extern "C" const std::size_t qnbutton_rc_size;
QN_REGISTER_RESOURCE("QNButton", "RC", 1, qnbutton_rc, qnbutton_rc_size);

IMPLEMENT_DYNAMIC(CQNPreviewButton, CButton)
IMPLEMENT_DYNAMIC(CQNButtonPropPage, COlePropertyPage)

namespace {

constexpr UINT kOdsDefault = 0x20;
// The order matters: OnCommand passes the list position on as the shade type, so HBump is type 4.
const char* const kShadeNames[] = {"NoShade", "DiagShade", "HSHard",   "VSHard", "HBump",
                                   "VBump",   "SoftBump",  "HardBump", "Metal",  "Noise"};
// Same order as the positions in AlignPosition and AlignCode.
const char* const kAlignNames[] = {"Center", "Left", "Right"};

// List position of the alignment and back: 0 centred, 1 left, 2 right.
int AlignPosition(LONG flags) {
  // Accepts flags or a plain code: 38 passes through, while code 2 first becomes 38, and both give
  // position 2.
  const LONG f = flags == 36 || flags == 37 || flags == 38 ? flags : QNButtonAlignFlags(flags);
  return f == 36 ? 1 : f == 38 ? 2 : 0;
}
// No selection (-1) gives 0, the centred code.
LONG AlignCode(int index) { return index == 1 ? 1 : index == 2 ? 2 : 0; }

}  // namespace

// ---- preview ----

void CQNPreviewButton::PreSubclassWindow() {
  DWORD style = GetStyle();
  // The page's template makes it owner drawn already: read it as the push
  // button it stands for.
  if ((style & BS_TYPEMASK) == BS_OWNERDRAW) style &= ~DWORD(BS_TYPEMASK);
  // Had the owner-draw type stayed in, its low bits (0xB & 3 is 3) would have made this a check
  // box.
  const QNButtonKind made = QNButtonKindOf(style);
  kind_ = made.kind;
  pushLike_ = made.pushLike;
  // A check box or radio button without BS_PUSHLIKE gets no border, pressed or not.
  if (!pushLike_) border_ = FALSE;
  flat_ = (style & BS_FLAT) ? TRUE : FALSE;
  // BS_LEFT is 0x100 and BS_RIGHT 0x200; neither bit, or both (BS_CENTER), ends up centred. The
  // results are DrawText flags: 36 is DT_SINGLELINE with DT_VCENTER, 37 adds DT_CENTER and 38 adds
  // DT_RIGHT.
  const DWORD align = style & 0x300;
  format_ = align == 0x100 ? 36 : align == 0x200 ? 38 : 37;
  CButton::PreSubclassWindow();
}

void CQNPreviewButton::SetShade(LONG shadeId, LONG granularity, LONG highlight, LONG coloring, LONG colour) {
  // Faces are rendered at the window's size at the time of the call. Without a window the
  // rectangle stays empty, so the settings are stored but no face is made.
  CRect rect(0, 0, 0, 0);
  if (m_hWnd && ::IsWindow(m_hWnd)) GetWindowRect(&rect);
  shade_.SetShade(shadeId, granularity, highlight, coloring, static_cast<COLORREF>(colour), rect.Width(), rect.Height());
}

void CQNPreviewButton::SetToolTipText(const CString& up, const CString& down) {
  upText_ = up;
  downText_ = down;
  // The down text is used only when the button is checked and that text isn't empty.
  toolTip_ = checked_ && !downText_.IsEmpty() ? downText_ : upText_;
  if (m_hWnd && ::IsWindow(m_hWnd))
    if (QWidget* widget = GetWidget()) widget->setToolTip(platform::FromSjis(toolTip_.str()));
}

LRESULT CQNPreviewButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // DrawItem covers the whole rectangle in one copy, so erasing first would only add flicker.
      return TRUE;
    case WM_MOUSEMOVE:
      // Repaints on the first move only, not on each one, and not while the button is held down.
      if (!held_ && !hovering_) {
        hovering_ = 1;
        Invalidate(FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      hovering_ = 0;
      Invalidate(FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      hovering_ = 0;
      const LRESULT r = CButton::WindowProc(message, wParam, lParam);
      held_ = 1;
      return r;
    }
    case WM_LBUTTONUP:
      held_ = 0;
      break;
    case WM_KILLFOCUS:
      // Losing the focus in mid-press ends the press here, since held_ left at 1 would keep the
      // hover look from returning.
      if (CWnd::GetCapture() == this) ::ReleaseCapture();
      held_ = 0;
      break;
    case BM_SETCHECK:
      // A push button never stays checked. The check state lives in checked_ and the base class
      // isn't told, which is why BM_GETCHECK is answered here as well.
      checked_ = kind_ == 0 ? 0 : (wParam ? 1 : 0);
      if (kind_ == 4 && wParam)
        QNForOthersOfGroup(this, [](CWnd* other) { ::PostMessage(other->m_hWnd, WM_QNBUTTON_UNCHECK, 0, 0); });
      Invalidate(FALSE);
      return 0;
    case BM_GETCHECK:
      return checked_;
    case WM_QNBUTTON_UNCHECK:
      // Clears only this button and posts nothing further, so one checked radio button can't set
      // off a chain of messages round the group.
      if (checked_) {
        checked_ = 0;
        Invalidate(FALSE);
      }
      return 0;
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CQNPreviewButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) return;
  CDC* target = CDC::FromHandle(dis->hDC);
  const CRect item(dis->rcItem);
  if (item.Width() <= 0 || item.Height() <= 0) return;
  // Everything is drawn into this image and copied to the device at the end, so no half-drawn
  // state shows. Coordinates inside it start at 0, not at the item's corner.
  QImage image(item.Width(), item.Height(), QImage::Format_RGB32);
  CDC mem;
  mem.AttachImage(&image);
  mem.SetBkMode(TRANSPARENT);
  CGdiObject* oldFont = mem.SelectStockObject(DEFAULT_GUI_FONT);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int m = shade_.focusMargin;
  CRect rect(0, 0, item.Width(), item.Height());
  CRect caption = rect;
  // With a focus margin of 4 the caption keeps 6 pixels clear at each side, so an 80 pixel wide
  // button leaves 68 for text.
  caption.DeflateRect(m + 2, 0);
  CString text;
  GetWindowText(text);
  const UINT state = dis->itemState;
  if (state & ODS_DISABLED) {
    QNDrawDisabled(mem, shade_, rect, caption, text, format_, border_ && !flat_);
  } else {
    if ((state & ODS_SELECTED) || checked_) {
      // With a border the pressed face moves one pixel right and down, as does the caption of a
      // push-like button.
      const int b = border_ ? 1 : 0;
      if (shade_.down.IsValid() && shade_.shadeType != 0) shade_.down.Draw(mem, b, b);
      else mem.FillSolidRect(&rect, face);
      if (pushLike_) caption.OffsetRect(1, 1);
      if (border_) {
        // Shadow at the top left and highlight at the bottom right look sunken; the raised flat
        // edge further down swaps the two colours.
        if (flat_) mem.Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        else mem.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
      }
    } else {
      if (shade_.normal.IsValid()) {
        (hovering_ && shade_.over.IsValid() ? shade_.over : shade_.normal).Draw(mem, 0, 0);
        // Type 0 means no shading, so the plain colour covers any face image still held.
        if (shade_.shadeType == 0) mem.FillSolidRect(&rect, face);
      } else {
        mem.FillSolidRect(&rect, face);
      }
      // A flat button shows its raised edge only while the cursor is over it.
      if (border_ && (hovering_ || !flat_)) {
        if (state & kOdsDefault) {
          mem.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
          // The smaller rectangle also serves the focus lines below: with a margin of 4, a default
          // button's lines start 5 pixels in instead of 4.
          rect.DeflateRect(1, 1);
          mem.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
        } else if (flat_) {
          mem.Draw3dRect(&rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        } else {
          mem.DrawEdge(&rect, EDGE_RAISED, BF_RECT);
        }
      }
    }
    if ((state & ODS_FOCUS) && m > 0) QNDrawFocusLines(mem, shade_, rect);
    mem.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    mem.DrawText(text, &caption, format_);
  }
  // The stock font is deselected and the image detached before the target's painter reads the
  // image.
  mem.SelectObject(oldFont);
  mem.AttachImage(nullptr);
  if (QPainter* painter = target->Painter()) painter->drawImage(item.left, item.top, image);
}

// ---- page ----

BOOL CQNButtonPropPage::OnInitDialog() {
  // The two lists' items, as the template's initial data.
  for (const char* name : kAlignNames) SendDlgItemMessage(kAlignList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  for (const char* name : kShadeNames) SendDlgItemMessage(kShadeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // The base class runs DoDataExchange, which attaches the controls and selects list positions.
  // The items must be in the lists by then, and the preview has a window to size its faces by only
  // afterwards.
  COlePropertyPage::OnInitDialog();
  preview_.SetShade(0, 8, 10, 0, 0);
  preview_.SetFlat(FALSE);
  CString tip;
  tip.Format("Open %s", kQNButtonHomePage);
  preview_.SetToolTipText(tip, "");
  // Reads the controls back into the members, because Caption takes the flat setting from flat_.
  UpdateData(TRUE);
  Caption();
  return TRUE;
}

void CQNButtonPropPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kPreviewId, preview_);
  DDX_Control(dx, kShadeList, shadeList_);
  DDX_Control(dx, kAlignList, alignList_);
  DDP_CBIndex(dx, kShadeList, shade_, "ShadeType");
  // The property reads back text format flags (36, 37, 38); the list shows
  // their position and a new position is written as its code.
  if (!dx->m_bSaveAndValidate) {
    LONG flags = 37;
    // If the property can't be read, align_ keeps its value.
    if (GetLongProperty("AlignType", &flags)) align_ = AlignPosition(flags);
    DDX_CBIndex(dx, kAlignList, align_);
  } else {
    DDX_CBIndex(dx, kAlignList, align_);
    LONG flags = 0;
    // Writes only a real change. With 38 stored, position 2 gives code 2, whose flags are 38, so
    // nothing is written; position 1 gives 36, so code 1 is written. No selection (-1) writes
    // nothing.
    if (align_ >= 0 && (!GetLongProperty("AlignType", &flags) || flags != QNButtonAlignFlags(AlignCode(align_))))
      SetLongProperty("AlignType", AlignCode(align_));
  }
  DDP_Check(dx, kFlatCheck, flat_, "Flat");
}

void CQNButtonPropPage::Caption() {
  // Needs flat_ up to date, so callers run UpdateData(TRUE) first. Position 4 without the flat
  // look gives "No Flat, HBump"; with no selection the name stays empty.
  const int index = shadeList_.GetCurSel();
  CString name;
  if (index >= 0) shadeList_.GetLBText(index, name);
  CString caption;
  caption.Format("%s%s", flat_ ? "Flat, " : "No Flat, ", name.GetString());
  preview_.SetWindowText(caption);
  preview_.Invalidate(FALSE);
}

BOOL CQNButtonPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kShadeList && code == CBN_SELCHANGE) {
    UpdateData(TRUE);
    Caption();
    // The new faces must be rendered before the repaint that shows them.
    preview_.SetShade(shadeList_.GetCurSel(), 10, 10, 0, 0);
    preview_.Invalidate(FALSE);
    return TRUE;
  }
  if (id == kFlatCheck && code == BN_CLICKED) {
    UpdateData(TRUE);
    Caption();
    preview_.SetFlat(flat_ != 0);
    preview_.Invalidate(FALSE);
    return TRUE;
  }
  if (id == kPreviewId && code == BN_CLICKED) {
    ::ShellExecuteA(m_hWnd, "open", kQNButtonHomePage, nullptr, nullptr, SW_SHOWNORMAL);
    return TRUE;
  }
  // Notifications not handled above, such as the alignment list's, go on to the base class.
  return COlePropertyPage::OnCommand(wParam, lParam);
}
