#pragma once
// The menu manager: the one object through which frames ask for a window
// menu by name and controls hand menu commands over. This engine keeps no
// menus and runs no commands: frames get no menu bar and every command
// goes on to the ordinary command handling.
#include "platform/window.h"
#include "zb_eng/UXDispatch.h"

inline constexpr IID IID_IUXMngMenu = ux::MakeGuid("{0DD6F2D6-0748-4C55-BA69-1F06130568AF}");

#define UX_TABLE_IUXMngMenu(M)                        \
  M(1, METHOD, Load, (BSTR bstrPath))                 \
  M(2, METHOD, UnLoad, ())                            \
  M(3, METHOD, GetMenu, (char* szMenu, HMENU* phMnu)) \
  M(4, METHOD, ExcuteMenu, (HWND hwnd, LONG nCode))

UX_DUAL_INTERFACE(IUXMngMenu, IDispatch, UX_TABLE_IUXMngMenu);
