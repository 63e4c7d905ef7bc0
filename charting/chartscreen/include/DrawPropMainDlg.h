#pragma once
// The tabbed property dialog of a drawing tool. The tool has written its
// properties into the chart control's parameter map (text keys, text
// values); the dialog builds the tabs and pages of the tool's property type
// (TRENDLINE_PROPTYPE 0-5), fills them from the map and writes every key
// back on OK. Cancel and Escape (in the dialog or a page) write nothing.
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"
#include "QCNumEdit.h"

class CQuorvChartCtrl;
class CTextFontPage;
class CDrawPropFillDlg;
class CDrawPropLineDlg;
class CDrawPropVariableDlg;
class CDrawPropElliottDlg;
class CDrawPropBarCountDlg;
class CDrawPropPositionDlg;
class CDrawPropAlertDlg;

class QCCHART_LOCAL CDrawPropMainDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1123;
  // The profile section and key that keep the last tab.
  static constexpr const char* kTabSection = "SECTION_TABCTRLINDEX";
  static constexpr const char* kTabKey = "C:\\CVS\\Dev\\chart\\QCChart\\DrawPropMainDlg";

  explicit CDrawPropMainDlg(CWnd* parent = nullptr);
  ~CDrawPropMainDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Moves the page of the selected tab over the tab area and shows it; every
  // other page is hidden.
  void ShowSelectedPage();
  // The page shown on a tab (null for a tab the property type lacks).
  CDialog* PageOfTab(int tab) const;

  // Set by the opener before the dialog runs; not owned.
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CTabCtrl m_tabCtrl;
  CTextFontPage* m_pFontPage = nullptr;
  CDrawPropFillDlg* m_pFillPage = nullptr;
  CDrawPropLineDlg* m_pLinePage = nullptr;
  CDrawPropVariableDlg* m_pVariablePage = nullptr;
  CDrawPropElliottDlg* m_pElliottPage = nullptr;
  CDrawPropBarCountDlg* m_pBarCountPage = nullptr;
  CDrawPropPositionDlg* m_pPositionPage = nullptr;
  CDrawPropAlertDlg* m_pAlertPage = nullptr;
  int m_nPropType = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTabChange(NMHDR*, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  CString Param(const char* key) const;
  int IntParam(const char* key) const;
  void SetParam(const char* key, const CString& value);
  void SetIntParam(const char* key, int value);
  void AddTab(const char* labelKey);
  void MakePositionPage();
  void MakeLinePage(bool allAreas, bool fill);
  void MakeFontPage();
  void MakeFillPage(bool showLineOption);
  void WritePositionPage();
  void WriteLinePage(bool allAreasAndFill);
  void WriteFontPage();
  void WriteFillPage();
  void WriteUseAllArea();
};

namespace qcchart {
// The chart screen's answer to a drawing tool's property request
// (PROPTYPE_TRENDLINE): tool types 111 and 122 run the Fibonacci level
// dialog, 114 the Gann fan dialog, 143 nothing, every other type the
// tabbed dialog, each with the module's resources current. The dialog's
// result (IDCANCEL when none ran); the caller redraws the chart.
INT_PTR RunDrawToolPropertyDialog(CQuorvChartCtrl* chart);
}  // namespace qcchart
