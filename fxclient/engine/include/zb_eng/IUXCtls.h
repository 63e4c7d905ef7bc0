#pragma once
// The interfaces of the engine's windowless controls: those that add no
// members of their own to IUXControl, and the combo box's.
#include "zb_eng/IUXControl.h"

inline constexpr IID IID_IUXCtlCell = ux::MakeGuid("{45E21AD5-662D-4D0F-A71A-AB0A6CBB63AC}");
inline constexpr IID IID_IUXCtlButton = ux::MakeGuid("{6B26870F-3F6F-48E7-9419-29C9ADA2A98A}");

#define UX_TABLE_EMPTY(M)
UX_DUAL_INTERFACE(IUXCtlCell, IUXControl, UX_TABLE_EMPTY);
UX_DUAL_INTERFACE(IUXCtlButton, IUXControl, UX_TABLE_EMPTY);

inline constexpr IID IID_IUXCtlCombo = ux::MakeGuid("{7AFB9E6C-0447-450E-8855-E696EA483C3C}");

// The combo box (element "combobox"): items of a display text and a value.
#define UX_TABLE_IUXCtlCombo(M)                                     \
  M(900, GET, Selected, (LONG* pVal))                               \
  M(900, PUT, Selected, (LONG value))                               \
  M(920, METHOD, AddItem, (BSTR bsText, BSTR bsValue))              \
  M(921, METHOD, DelItem, (LONG newVal))                            \
  M(922, METHOD, GetItemCount, (LONG* pVal))                        \
  M(923, METHOD, GetItem, (LONG nIdx, BSTR* pText, BSTR* pValue))   \
  M(924, METHOD, RemoveAll, ())

UX_DUAL_INTERFACE(IUXCtlCombo, IUXControl, UX_TABLE_IUXCtlCombo);
