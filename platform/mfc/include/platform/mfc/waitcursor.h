#pragma once
// CWaitCursor: the application's wait cursor for the life of the object
// (CWinApp::DoWaitCursor 1 when made, -1 when gone). Objects nest: the
// cursor comes back when the last one goes. Without an application object
// nothing happens.
#include "platform/mfc/app.h"

class CWaitCursor {
 public:
  CWaitCursor() { Do(1); }
  ~CWaitCursor() { Do(-1); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after something (a message box) changed it.
  void Restore() { Do(0); }

 private:
  static void Do(int code) {
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(code);
  }
};
