// The check-box group frame.
#include "QNDlgControls.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"

// Turns a group frame into one with a check box in its caption that enables or disables the
// controls it governs. CreateCheckButton must run first, as it records the frame rectangle and the
// tab-stop ids that EnableMembers falls back on. SetCheck and a click both end in EnableMembers.
IMPLEMENT_DYNAMIC(CCheckStatic, CStatic)

BOOL CCheckStatic::CreateCheckButton(int collect) {
  GetWindowRect(&m_rcFrame);
  ScreenToClient(&m_rcFrame);
  CString caption;
  GetWindowText(caption);
  // The text moves to the button; left here, the frame would draw it as well.
  SetWindowText("");
  CSize extent(0, 0);
  {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    extent = dc.GetTextExtent(caption);
    dc.SelectObject(old);
  }
  const int height = std::max(static_cast<int>(extent.cy), 20);
  // Text 60 wide gives 90, so the box runs from 10 to 90.
  const int width = extent.cx + 30;
  const CRect box(m_rcFrame.left + 10, m_rcFrame.top, m_rcFrame.left + width, m_rcFrame.top + height);
  if (!m_wndCheck.Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, box, this, kCheckId))
    FShowStrMsg("", MB_ICONERROR, "Check Satic create Failed", "");
  m_wndCheck.SetFont(GetFont());
  if (collect) {
    CWnd* parent = GetParent();
    // The tab order is circular, so the walk backwards ends at the first id already collected.
    for (CWnd* control = parent ? parent->GetNextDlgTabItem(this, TRUE) : nullptr; control;
         control = parent->GetNextDlgTabItem(control, TRUE)) {
      const int id = control->GetDlgCtrlID();
      bool seen = false;
      for (INT_PTR i = 0; i < m_aCollectedIds.GetSize(); ++i) seen = seen || m_aCollectedIds[i] == id;
      if (seen) break;
      m_aCollectedIds.Add(id);
    }
  }
  return TRUE;
}

void CCheckStatic::SetCheck(int state) {
  m_nCheck = state;
  if (m_wndCheck.GetSafeHwnd()) m_wndCheck.SetCheck(state ? BST_CHECKED : BST_UNCHECKED);
  EnableMembers(state);
}

void CCheckStatic::EnableMembers(int state) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // Explicit ids take precedence; the frame geometry is then not consulted.
  if (m_aIds.GetSize() > 0) {
    for (INT_PTR i = 0; i < m_aIds.GetSize(); ++i)
      if (CWnd* w = parent->GetDlgItem(m_aIds[i])) w->EnableWindow(state != 0);
    return;
  }
  for (INT_PTR i = 0; i < m_aCollectedIds.GetSize(); ++i) {
    CWnd* w = parent->GetDlgItem(m_aCollectedIds[i]);
    if (!w || w == this) continue;
    CRect rect;
    w->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // PtInRect excludes the right and bottom edges, hence the last pixel inside the control is
    // tested.
    if (m_rcFrame.PtInRect(rect.TopLeft()) && m_rcFrame.PtInRect(CPoint(rect.right - 1, rect.bottom - 1)))
      w->EnableWindow(state != 0);
  }
}

BOOL CCheckStatic::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCheckId) {
    // BS_CHECKBOX does not toggle itself, so the new state is the opposite of the one shown.
    const int state = m_wndCheck.GetCheck() == BST_CHECKED ? 0 : 1;
    m_wndCheck.SetCheck(state ? BST_CHECKED : BST_UNCHECKED);
    m_nCheck = state;
    EnableMembers(state);
    return TRUE;
  }
  return CStatic::OnCommand(wParam, lParam);
}
