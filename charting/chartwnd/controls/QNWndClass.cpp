/*
 * Registers a pop-up window class with the given name and style, and throws a resource exception
 * when that fails.
 */
#include "QNWndClass.h"

#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

void QNRegisterPopupClass(const char* name, UINT classStyle) {
  AfxWinInit();
  WNDCLASSA cls{};
  cls.style = classStyle;
  cls.lpfnWndProc = nullptr;  // the layer's default procedure
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows expects a system colour used as class brush to be its index plus one.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t{COLOR_INFOBK + 1});
  cls.lpszClassName = name;
  if (!AfxRegisterClass(&cls)) AfxThrowResourceException();
}
