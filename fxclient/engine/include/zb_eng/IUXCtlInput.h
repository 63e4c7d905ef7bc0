#pragma once
// The interfaces of the engine's input controls: check box and radio
// button (windowless, over IUXControl), and the edit and the scroll bar,
// which own a window (over IUXWindow; the pop-up's is beside IUXWindow).
#include "zb_eng/IUXWindow.h"

inline constexpr IID IID_IUXCtlCheck = ux::MakeGuid("{CEEDF5F6-9564-4CB5-ACDC-F6B96283FDD9}");
inline constexpr IID IID_IUXCtlRadio = ux::MakeGuid("{80854BEC-A558-4FBE-8C0B-2137EBABA87F}");
inline constexpr IID IID_IUXCtlEdit = ux::MakeGuid("{DE058DC6-757C-479B-ACE4-50A590E6A358}");
inline constexpr IID IID_IUXCtlScrollBar = ux::MakeGuid("{6A45C328-3FFA-498A-826F-95AC375DF35E}");

#define UX_TABLE_IUXCtlCheck(M)                  \
  M(800, GET, Checked, (VARIANT_BOOL* pVal))     \
  M(800, PUT, Checked, (VARIANT_BOOL value))
UX_DUAL_INTERFACE(IUXCtlCheck, IUXControl, UX_TABLE_IUXCtlCheck);

#define UX_TABLE_IUXCtlRadio(M)                  \
  M(700, GET, Checked, (VARIANT_BOOL* pVal))     \
  M(700, PUT, Checked, (VARIANT_BOOL value))
UX_DUAL_INTERFACE(IUXCtlRadio, IUXControl, UX_TABLE_IUXCtlRadio);

#define UX_TABLE_IUXCtlEdit(M)
UX_DUAL_INTERFACE(IUXCtlEdit, IUXWindow, UX_TABLE_IUXCtlEdit);

// Bar types: 1 horizontal, 2 vertical.
#define UX_TABLE_IUXCtlScrollBar(M)                                                          \
  M(600, METHOD, SetScrollInfo, (LONG nType, LONG nMin, LONG nMax, LONG nPage, LONG nPos))   \
  M(601, METHOD, SetRange, (LONG nMin, LONG nMax))                                           \
  M(602, METHOD, SetPos, (LONG nPos))                                                        \
  M(603, METHOD, SetPage, (LONG nPage))                                                      \
  M(604, METHOD, SetUpDownStep, (LONG nstep))
UX_DUAL_INTERFACE(IUXCtlScrollBar, IUXWindow, UX_TABLE_IUXCtlScrollBar);
