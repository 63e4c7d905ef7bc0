#pragma once
// What a screen library's DlgDllLoad hands the window framework: the new
// screen once CreateWnd made its window. When that fails the screen's
// window (if any) is destroyed, the screen deleted, and the answer is null.
#include "QNBaseDlg.h"

inline CQNBaseDlg* CreateScreen(CQNBaseDlg* screen, UINT createMode, CMapStringToString* initMap, UINT showCommand,
                                const CString& name = CString()) {
  if (screen->CreateWnd(createMode, initMap, showCommand, name)) return screen;
  if (screen->m_hWnd) screen->DestroyWindow();
  delete screen;
  return nullptr;
}
