#pragma once
// The records of MDI client windows: what WM_MDICREATE asks a client to
// make, and what a new client is created with.
#include "platform/window.h"

struct MDICREATESTRUCTA {
  const char* szClass;
  const char* szTitle;
  HINSTANCE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;  // the child's creation parameter
};

struct CLIENTCREATESTRUCT {
  void* hWindowMenu;
  UINT idFirstChild;
};
