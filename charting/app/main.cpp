// OskavinPRO: the strategy-charting program, started by the FX client.
#include <QApplication>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "platform/mfc/rc.h"
#include "platform/win_qt.h"

int main(int argc, char** argv) {
  // The report and browser screens host web views, whose GL contexts must be
  // shared from before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  AfxSetResourceHandle(AfxModuleHandle("OskavinPRO"));
  COrvaneApp app;
  app.SetCommandLine(argc, argv);
  platform::QtMessagePump pump([&app](int code) { app.OnQuit(code); });
  if (app.InitInstance()) {
    app.Run();
  } else if (CWnd* frame = app.m_pMainWnd; frame && frame->m_hWnd) {
    frame->DestroyWindow();
  }
  app.m_pMainWnd = nullptr;
  return app.ExitInstance();
}
