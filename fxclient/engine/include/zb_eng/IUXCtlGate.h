#pragma once
// The gate control ("export" elements): a gateway nested in a screen. It
// adds no member to IUXGateWay.
#include "zb_eng/IUXWindow.h"

inline constexpr IID IID_IUXCtlGate = ux::MakeGuid("{43A0B68B-8AF6-47AB-9B4D-4169FCAB0273}");

#define UX_TABLE_IUXCtlGate(M)
UX_DUAL_INTERFACE(IUXCtlGate, IUXGateWay, UX_TABLE_IUXCtlGate);
