#pragma once
// The interfaces of the engine's windowless controls that add no members
// of their own to IUXControl.
#include "zb_eng/IUXControl.h"

inline constexpr IID IID_IUXCtlCell = ux::MakeGuid("{45E21AD5-662D-4D0F-A71A-AB0A6CBB63AC}");
inline constexpr IID IID_IUXCtlButton = ux::MakeGuid("{6B26870F-3F6F-48E7-9419-29C9ADA2A98A}");

#define UX_TABLE_EMPTY(M)
UX_DUAL_INTERFACE(IUXCtlCell, IUXControl, UX_TABLE_EMPTY);
UX_DUAL_INTERFACE(IUXCtlButton, IUXControl, UX_TABLE_EMPTY);
