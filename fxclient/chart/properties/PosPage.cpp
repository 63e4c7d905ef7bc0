/*
 * Keeps the radio buttons of a position page in step with the groups 1025 to 1027, which hold the
 * chosen values. InitPage caches the live controls once the base class has made them, OnCommand
 * turns a click into a group value, and ApplyMode shows or enables what fits the mode.
 */
#include "KVPPage.h"

IMPLEMENT_DYNAMIC(CPropPosWnd, CPropWnd)

BEGIN_MESSAGE_MAP(CPropPosWnd, CPropWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {
constexpr int kFirstId = 1025, kLastId = 1038;
}

int CPropPosWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CPropWnd::OnCreate(cs) == -1) return -1;
  InitPage(0);
  return 0;
}

void CPropPosWnd::InitPage(int) {
  // A control without a window leaves null in its slot, which is why each use tests it; id 1029
  // sits at index 4.
  for (int id = kFirstId; id <= kLastId; ++id) m_pCtrl[id - kFirstId] = GetCtrlWnd(id);
  ApplyMode();
}

void CPropPosWnd::ApplyMode() {
  CCtrlInfo* mode = m_pCtrl[0];
  if (!mode) return;
  // Inserting shows the panel combo 1029 and hides the up/down combo 1028; a new chart does the
  // reverse and disables the axis radios.
  const bool insert = static_cast<int>(mode->val->GetValue()) != 0;
  if (CCtrlInfo* target = m_pCtrl[1029 - kFirstId]) target->wnd->ShowWindow(insert ? SW_SHOW : SW_HIDE);
  if (CCtrlInfo* upDown = m_pCtrl[1028 - kFirstId]) upDown->wnd->ShowWindow(insert ? SW_HIDE : SW_SHOW);
  for (int id = 1032; id <= 1035; ++id)
    if (CCtrlInfo* axis = m_pCtrl[id - kFirstId]) axis->wnd->EnableWindow(insert);
}

void CPropPosWnd::Set(int id, double value) {
  if (CCtrlInfo* info = m_pCtrl[id - kFirstId]) info->val->SetValue(value);
}

BOOL CPropPosWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || id < 1030 || id > kLastId) return CPropWnd::OnCommand(wParam, lParam);
  // Each radio sets its group's value and shows itself as the one chosen.
  struct Choice {
    int group, first, last;
    double value;
  };
  Choice c{};
  // The offsets give each group its range: 1030-1031 become 0 to 1, 1032-1035 become 1 to 4, and
  // 1036-1038 become -1 to 1.
  if (id <= 1031) c = {1025, 1030, 1031, static_cast<double>(id - 1030)};
  else if (id <= 1035) c = {1026, 1032, 1035, static_cast<double>(id - 1031)};
  else c = {1027, 1036, 1038, static_cast<double>(id - 1037)};
  Set(c.group, c.value);
  for (int r = c.first; r <= c.last; ++r) Set(r, r == id ? 1 : 0);
  // Has to follow Set, since ApplyMode reads the new mode from group 1025.
  if (c.group == 1025) ApplyMode();
  return TRUE;
}

// Ignores the id and returns the values of 1025 to 1029 together, in the ascending order
// ReadPlacement relies on; absent controls are left out.
int CPropPosWnd::GetCtrlValues(int, MultiValArray* out) {
  if (!out) return 0;
  out->RemoveAll();
  for (int id = 1025; id <= 1029; ++id) {
    CCtrlInfo* info = FindCtrl(id);
    if (!info || !info->val) continue;
    _ST_MULTIVAL entry;
    entry.value = info->val->GetValue();
    entry.code = id;
    out->Add(entry);
  }
  return 1;
}
