#pragma once
// The configuration manager: every setting of the FX client as sections of
// key/value texts, read from "sys\system.ini", "sys\syscfg.cfg" and
// "usr\usrcfg.cfg" below the program folder. A section of the user file
// hides the system section of the same name whole. Sections and keys are
// byte strings (Shift-JIS) and compare ignoring letter case.
#include "zb_eng/UXDispatch.h"

inline constexpr IID IID_IUXMngCfg = ux::MakeGuid("{487F9EE2-D074-4738-86EE-FFE5B158EFE2}");

#define UX_TABLE_IUXMngCfg(M)                                              \
  M(1, METHOD, Load, ())                                                   \
  M(2, METHOD, LoadUsrCfg, ())                                             \
  M(3, METHOD, UnLoad, ())                                                 \
  M(4, METHOD, GetCfgValue, (char* szSec, char* szKey, LONG* pVal))        \
  M(5, METHOD, GetCfgString, (char* szSec, char* szKey, BSTR* szVal))      \
  M(6, METHOD, SetCfgValue, (char* szSec, char* szKey, LONG nVal))         \
  M(7, METHOD, SetCfgString, (char* szSec, char* szKey, char* szVal))      \
  M(8, METHOD, WriteConfig, ())                                            \
  M(9, METHOD, DeleteSection, (char* szSec))

UX_DUAL_INTERFACE(IUXMngCfg, IDispatch, UX_TABLE_IUXMngCfg);
