// VelmorFX_Navigator: the FX client program. Every window it shows belongs
// to the UI engine; the program glues the engine, the data-server library
// and the message loop together (Navigator.cpp).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QThreadPool>
#include <QSocketNotifier>
#include <string>

#include "Navigator.h"

namespace {

int g_termPipe[2] = {-1, -1};

// SIGTERM only writes a byte; the UI thread posts WM_CLOSE to the main window.
void OnTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_termPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  // The news and notice screens' body views host web views, whose GL
  // contexts must be shared from before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (::pipe2(g_termPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    auto* notifier = new QSocketNotifier(g_termPipe[0], QSocketNotifier::Read, &qt);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char bytes[16];
      while (::read(g_termPipe[0], bytes, sizeof bytes) > 0) {
      }
      navigator::RequestClose();
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
  }
  // The command line as one text: the arguments joined by blanks.
  std::string commandLine = argv[0];
  for (int i = 1; i < argc; ++i) commandLine += std::string(" ") + argv[i];
  const int code = navigator::Run(commandLine, STDIN_FILENO);
  // Qt's shared pool (its image conversions run there) ends its threads
  // now, not from a static destructor at the very end, where they would
  // still be finishing while the process exits.
  QThreadPool::globalInstance()->waitForDone();
  return code;
}
