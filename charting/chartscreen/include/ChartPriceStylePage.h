#pragma once
// The price-style page of the chart style dialog (1628): base chart type,
// trend type, the colours, widths and fills of the style's elements and
// the display options of the preview's price indicator; Apply carries them
// to the chart, and the page reads and writes "SECTION_BASECHART" of style
// files.
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
class CColorItemEditor;
namespace QN2 {
class Indicator;
}

class CChartPriceStylePage : public CDialog {
 public:
  enum { IDD = 1628 };
  explicit CChartPriceStylePage(CWnd* parent = nullptr);

  // Set by the style dialog before Create (not owned).
  CQuorvChartCtrl* m_pTarget = nullptr;
  CQuorvChartCtrl* m_pPreview = nullptr;
  QN2::Indicator* m_pPreviewPrice = nullptr;

  // 1 done, 0 when the chart has no "OHLC" indicator or series.
  int Apply(int storeAsDefault);
  // 1 when done, 0 for an empty path.
  int LoadStyle(const CString& path);
  int SaveStyle(const CString& path);
  void LoadFromIndicator();
  void UpdateControlStates();
  void UpdatePreview();
  int GetSelectedBaseChartType() const;
  int GetSelectedTrendType() const;
  QN2::Indicator* PreviewIndicator() const;

  CLineWidthCombo m_cbWidth;
  CQNCrPicker m_btnColor;
  CListBox m_lbColorItems;
  CComboBox m_cbTrend;
  CListBox m_lbBaseStyles;
  int m_bGradient = 0, m_bLogScale = 0, m_bReverse = 0, m_bLastValue = 1, m_bFill = 0, m_bChangeRate = 0,
      m_bUnify = 0, m_bTurningPrices = 0, m_bUpDown = 0;
  int m_bReady = 0;
  COLORREF m_crColor = 0;
  int m_nBaseType = -1, m_nTrendType = -1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override;
  void OnSelChangeBaseStyle();
  void OnSelChangeTrendType();
  void OnSelChangeColorItem();
  void OnSelChangeWidth();
  void OnUnifyClicked();
  void OnFillClicked();
  void OnChangeRateClicked();
  LRESULT OnColorChanged(WPARAM colour, LPARAM id);
  DECLARE_MESSAGE_MAP()

 private:
  CColorItemEditor Editor();
  void FillColorItemList();
};
