// The default chart style: the style file the chart-style dialog saves
// ("QCChartDefStyle.csd", user folder first, then the data folder) and the
// built-in style when there is none.
#include <string>

#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/mfc/file.h"
#include "platform/mfc/object.h"

namespace qcchart {

namespace {

constexpr const char* kStyleFile = "QCChartDefStyle.csd";

// The texts of the style file: its chart settings and, when present, the
// base indicator's pairs. False when neither location can be read. A file
// that is cut or has bytes after its texts gives nothing of itself: the
// user is told and the next location is read, else the built-in style
// stays.
bool ReadStyleFile(CString& settings, CString& pairs, bool& hasPairs) {
  const std::string home = FnGetCommonData(OVPATH_HOME);
  CString paths[2];
  paths[0].Format("%s\\user\\chart\\style\\%s", home.c_str(), kStyleFile);
  paths[1].Format("%s\\data\\style\\%s", home.c_str(), kStyleFile);
  for (const CString& path : paths) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) continue;
    CString readSettings, readPairs;
    bool readHasPairs = false;
    bool whole = false;
    try {
      CArchive archive(&file, CArchive::load, 10240);
      archive >> readSettings;
      if (archive.GetBytesLeft() > 0) {
        archive >> readPairs;
        readHasPairs = true;
      }
      whole = archive.GetBytesLeft() == 0;
    } catch (CException* e) {
      e->Delete();
    }
    if (!whole) {
      FShowIdMsg("", 16, "RAZU_FILE_DAMAGED", path.GetString());
      continue;
    }
    settings = readSettings;
    pairs = readPairs;
    hasPairs = readHasPairs;
    return true;
  }
  return false;
}

}  // namespace

CString ReadDefaultStyleSettings() {
  CString settings, pairs;
  bool hasPairs = false;
  ReadStyleFile(settings, pairs, hasPairs);
  return settings;
}

void ApplyDefaultStyleToIndicator(QN2::Indicator* indicator) {
  CString settings, pairs;
  bool hasPairs = false;
  if (!indicator || !ReadStyleFile(settings, pairs, hasPairs) || !hasPairs) return;
  while (!pairs.IsEmpty()) {
    const CString key = ExtractToken(pairs, "$$$", true);
    const CString value = ExtractToken(pairs, "$$$", true);
    indicator->SetMiscProp(key.GetString(), value.GetString());
  }
}

}  // namespace qcchart

void CQCChartDlg::ApplyDefaultStyle() {
  CQuorvChartCtrl* c = m_pChart;
  c->SetOption18Flag(0);
  c->SetChartColor(0, RGB(0, 0, 0));
  c->SetChartColor(1, RGB(255, 255, 255));
  c->SetChartColor(2, RGB(255, 255, 255));
  c->SetChartSize(2, 2);
  c->SetChartColor(20, RGB(0, 0, 0));
  c->SetChartColor(21, RGB(255, 255, 255));
  c->SetChartColor(22, RGB(255, 0, 0));
  c->SetChartColor(23, RGB(0, 0, 0));
  c->SetChartColor(24, RGB(255, 255, 255));
  c->SetChartColor(25, RGB(255, 0, 0));
  c->SetChartColor(26, RGB(0, 0, 0));
  c->SetChartColor(27, RGB(255, 255, 255));
  c->SetChartColor(28, RGB(255, 0, 0));
  c->SetDisplaySwitch(36, 1);
  c->SetChartColor(4, RGB(40, 40, 40));
  c->SetChartLineStyle(2, 2);
  c->SetYAxisLabelParam(1.0f);
  c->SetDisplaySwitch(0, 1);
  c->SetShowMinMaxValue(1, 0);
  c->SetDisplaySwitch(4, 1);
  c->SetDisplaySwitch(53, 0);
}
