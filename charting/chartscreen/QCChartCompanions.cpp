// The least forms of the chart screen's neighbours (see the header), and
// the screen's symbol property window built on them.
#include "QCChartCompanions.h"

#include <string>
#include <vector>

#include "AddCurrencyPairDlg.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/file.h"
#include "platform/mfc/object.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/sound.h"

namespace qcchart {

// Plays alert sounds, runs the past-data notice and hands a file reload on to the chart screen. A
// sound name must be a plain name, so that it cannot lead out of the sound folder; a missing file
// stays silent and playing does not hold up the caller.
void PlayAlertSound(const CString& name) {
  if (name.IsEmpty() || !platform::IsPlainName(name.GetString())) return;
  CString path;
  path.Format("%s\\data\\sound\\%s.wav", FnGetCommonData(OVPATH_HOME).c_str(), name.GetString());
  PlaySoundA(path, nullptr, SND_FILENAME | SND_NODEFAULT | SND_ASYNC);
}

INT_PTR RunPastDataDialog(CWnd* parent, const CString& label, BOOL& dontAsk) {
  // The scope must outlive the dialog, whose template comes from the chart module's resources.
  AfxResourceModule scope("QCChart", 0);
  CPastDataNoticeDlg dialog(parent);
  dialog.m_strSymbolText = label;
  const INT_PTR result = dialog.DoModal();
  // The check box is read after every close, whichever button ended the dialog.
  dontAsk = dialog.m_bCheck;
  return result;
}

void ReloadFileSeries(CQCChartDlg* screen, QN2::OHLCData* series, int periodType, int interval) {
  screen->LoadSeriesFromFile(series, periodType, interval);
}

}  // namespace qcchart
