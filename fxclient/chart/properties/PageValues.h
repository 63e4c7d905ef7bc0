#pragma once
// A page control's value as a setting takes it: an int after the control
// commits its on-screen state, or a colour (the low 32 bits, no commit).
// False when the control or its value interface is missing.
#include <cstdint>

#include "KVPPage.h"

namespace kvp {

// The notifications the page handlers react to: a selection or value
// change, and a button click.
constexpr int kValueChanged = 1, kClicked = BN_CLICKED;

inline bool CommittedInt(CPropWnd& page, int id, int& out) {
  CCtrlInfo* info = page.GetCtrlWnd(id);
  if (!info || !info->val) return false;
  info->val->Commit();
  out = static_cast<int>(info->val->GetValue());
  return true;
}

inline bool ColourValue(CPropWnd& page, int id, DWORD& out) {
  CCtrlInfo* info = page.GetCtrlWnd(id);
  if (!info || !info->val) return false;
  out = static_cast<DWORD>(static_cast<int64_t>(info->val->GetValue()) & 0xFFFFFFFF);
  return true;
}

}  // namespace kvp
