#pragma once
// The world of the drawing-tool dialog tests: the indicator dialogs' test
// world (home folder, message texts, recorded boxes and sounds, a chart
// control on 200 daily bars) plus an owner window that answers the chart's
// property requests as the chart screen does, real drawing tools placed on
// the chart, and a fixed list of installed fonts.
#include "IndicatorDialogFixture.h"

#include <string>
#include <vector>

#include "ChartScreenUtil.h"
#include "DrawPropMainDlg.h"
#include "DrawPropPages.h"
#include "FiboLevelDlg.h"
#include "GannFanDlg.h"
#include "QNChart.h"
#include "QNDlgControls.h"
#include "QNMainProp.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "platform/sjis.h"

#pragma GCC visibility push(hidden)

namespace drawtooltest {

// The chart screen's side of a property request: the dialog for the tool
// type, with the answer the dialog gave.
class PropertyHost : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY")) {
      ++requests;
      return qcchart::RunDrawToolPropertyDialog(chart);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  CQuorvChartCtrl* chart = nullptr;
  int requests = 0;
};

class DrawToolTest : public inddlgtest::IndicatorDialogTest {
 protected:
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    previousFonts_ = CFontNameCombo::SetEnumerator([] {
      return std::vector<CFontNameCombo::Face>{
          {"MS Gothic", 128}, {"MS Mincho", 128}, {"MS UI Gothic", 128}, {"Meiryo", 128}, {"Arial", 0}};
    });
    MakeChart();
    ASSERT_TRUE(propertyHost_.CreateEx(0, "STATIC", "screen", 0, CRect(0, 0, 10, 10), nullptr, 0));
    propertyHost_.chart = chart_;
    chart_->SetNotifyWnd(&propertyHost_);
  }
  void TearDown() override {
    propertyHost_.DestroyWindow();
    CFontNameCombo::SetEnumerator(previousFonts_);
    IndicatorDialogTest::TearDown();
  }

  CQuorvChartWnd* Wnd() const { return static_cast<CQuorvChartWnd*>(chart_); }

  // A tool of that type on the price chart, its points on bars 40 and 120
  // (middle 80) at values 100, 104 and 102.
  CQNToolBase* PlaceTool(int type) {
    const int seq = chart_->FindIndicator("OHLC", 0) ? chart_->FindIndicator("OHLC", 0)->GetSeqId() : -1;
    EXPECT_TRUE(chart_->AddToolToChart(seq, type, ""));
    CQNToolBase* tool = Wnd()->m_objProp.FindToolByType(type);
    if (!tool) return nullptr;
    tool->SetStartValue(40, 100.0);
    tool->SetMidValue(80, 102.0);
    tool->SetEndValue(120, 104.0);
    return tool;
  }

  // Asks the tool for its properties with the driver acting on the dialog
  // that opens; TRUE when the dialog answered OK and the tool took its values.
  BOOL AskProperties(CQNToolBase* tool, std::function<void(CDialog&)> drive) {
    driver_ = [&](CDialog* d) { drive(*d); };
    const BOOL result = tool->ShowProperty();
    driver_ = nullptr;
    return result;
  }

  // The system's texts are Shift-JIS bytes.
  static std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

  // The chart's parameter map.
  std::string Param(const char* key) const { return chart_->GetStringProperty(key, 0).GetString(); }
  void SetParam(const char* key, const std::string& value) { chart_->SetStringProperty(key, 0, value.c_str()); }

  // A dialog run straight on the chart's parameter map as it stands.
  template <typename Dialog>
  INT_PTR RunOnMap(std::function<void(Dialog&)> drive) {
    Dialog dialog;
    dialog.m_pChartCtrl = chart_;
    return Run<Dialog>(dialog, drive);
  }

  static CString ItemText(CWnd* dialog, int id) {
    CString text;
    dialog->GetDlgItem(id)->GetWindowText(text);
    return text;
  }
  static bool Enabled(CWnd* dialog, int id) { return dialog->GetDlgItem(id)->IsWindowEnabled(); }
  static bool Visible(CWnd* dialog, int id) { return (dialog->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
  static CString Selected(const CComboBox& combo) {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
  }
  static void Choose(CWnd* dialog, CComboBox& combo, int index) {
    combo.SetCurSel(index);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
  }

  PropertyHost propertyHost_;
  CFontNameCombo::Enumerator previousFonts_;
};

}  // namespace drawtooltest
