// QNCrashReport: started with the crashed program's file name, it gathers
// and packs the report of that crash and offers to mail it. Without an
// argument it ends at once.
#include <QApplication>

#include <unistd.h>

#include <climits>
#include <string>

#include "ReportDialogs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"

int main(int argc, char** argv) {
  if (argc < 2) return 0;
  QApplication qt(argc, argv);
  AfxWinInit();
  CWinApp app("QNCrashReport");
  // The program folder: the folder of this program's own file.
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("/");
  folder = folder.substr(0, std::max<size_t>(1, folder.rfind('/')));
  AfxResourceModule resources("QNCrashReport", 0);
  qncrashreport::CrashReport report(folder, argv[1]);
  CDlg dialog(report);
  dialog.DoModal();
  return 0;
}
