#pragma once
// The frame every line-study dialog shares: the dialog with the chart's
// font and the study's title, its inner window that owns the pages, the
// layout origin and whether the chart's bars have times of day.
#include <stdexcept>
#include <string>

#include "IWnd.h"
#include "KVPDlg.h"
#include "LineStudy.h"

namespace kvp {

// One study's dialog: the dialog, its inner window, the layout origin and
// the study's records.
struct StudyDialog {
  // A study with fewer points than its page shows is not shown.
  StudyDialog(CIWnd& chart, CDOLS& study, double height, size_t points = 1, double width = 41)
      : chart(chart), study(study), dlg(&chart) {
    if (study.Points().size() < points) throw std::invalid_argument("a line study with too few points");
    dlg.SetDlgFont(chart.GetSysFont());
    std::string title;
    study.GetTitle(title);
    dlg.SetTitle(Text("P-10005", "Line Study Property - ") + title.c_str());
    inner = new CInnerWnd;
    inner->SetFont(dlg.GetDlgFont());
    inner->SetTitle(title.c_str());
    inner->SetOwnerValue(reinterpret_cast<intptr_t>(&study));
    dlg.SetDlgRect(0, 0, width, height);
    origin = {0.5, 0.5, width, height};
    const int timeType = chart.GetPriceKind();
    timeRows = timeType >= 0 && timeType <= 2;
  }
  ~StudyDialog() {
    if (!added) delete inner;
  }
  StudyDialog(const StudyDialog&) = delete;
  StudyDialog& operator=(const StudyDialog&) = delete;

  _ST_POS_INFO Cell(int row, int col, int kind) const { return GetPosInfo(origin, row, col, kind); }
  void Label(CPropWnd* page, int row, int col, const char* key, const char* text) const {
    const _ST_POS_INFO pos = Cell(row, col, -1);
    page->AddCtrlPos(-1, &pos, 0, 0, Text(key, text), 0, -1);
  }
  // Shows the dialog; true for OK.
  bool Show() {
    dlg.AddInnerWnd(inner);
    added = true;
    dlg.DoModal();
    return dlg.IsOK() != 0;
  }
  int Result() { return *dlg.GetSaveDefault() ? 1 : 0; }
  HWND Handle() const { return chart.m_hWnd; }

  CIWnd& chart;
  CDOLS& study;
  CDynamicDlg dlg;
  CInnerWnd* inner = nullptr;
  _ST_POS_INFO origin{};
  bool timeRows = false;
  bool added = false;
};

}  // namespace kvp
