#pragma once
// The candle-pattern list page beside a candle-pattern chart, and the
// dialog that shows one pattern's explanation page.
#include <memory>

#include "QNDlgControls.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
class CQNBaseDlg;
class CWebBrowser2;
namespace QN2 {
class Indicator;
}

class CCandlePatternListDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1629;
  static constexpr UINT_PTR kClickTimer = 1000, kDoubleClickTimer = 1005;
  explicit CCandlePatternListDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  // Clears the check of every item of that name.
  void UncheckItem(CString name);
  // The delayed step of a click (timer 1000) or double click (1005).
  void OnTimer(UINT_PTR id);
  void Layout(int delta);

  CQNBaseDlg* m_pScreen = nullptr;
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CListCtrl m_listPatterns;
  int m_bShowNotes = FALSE;
  CSplitterBar m_wndSplitter;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void FillList();
  void ApplyItem(const CString& name);
  CString ChartDescription() const;
  void OnSelectAll();
  void OnClearAll();
  void OnQuery();
  void OnShowNotes();
  void OnListClick(NMHDR*, LRESULT* result);
  void OnListDoubleClick(NMHDR*, LRESULT* result);
  void OnListKey(NMHDR*, LRESULT* result);
  void OnSplitterMoved(NMHDR* header, LRESULT* result);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CCandlePatternDlg : public CDialog {
 public:
  static constexpr UINT IDD = 1630;
  explicit CCandlePatternDlg(CWnd* parent = nullptr);
  ~CCandlePatternDlg() override;

  BOOL OnInitDialog() override;

  CString m_strPagePath;
  std::unique_ptr<CWebBrowser2> m_pBrowser;
};
