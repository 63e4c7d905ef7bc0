#pragma once
// The chart-type page of the chart settings dialog (1150): base chart type
// (price style), trend type, style parameters, display options and the
// colour items of one price series of the chart. Every choice goes to a
// preview chart of the page first; Apply copies the preview's price
// indicator into the chart. Nothing reaches the chart before Validate and
// Apply.
#include <vector>

#include "QCNumEdit.h"
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;
class CColorItemEditor;
namespace QN2 {
class QnPort;
class Indicator;
class OHLCData;
}  // namespace QN2

class QCCHART_LOCAL CChartTypeSettingPage : public CDialog {
 public:
  enum { IDD = 1150 };
  // Colour item kinds: a line (colour and width), a rising or falling body
  // and an area (colour and fill flag).
  enum { kLine = 1, kRisingBody = 5, kFallingBody = 10, kArea = 20 };
  struct ColorItem {
    const char* key;
    int index;
    int kind;
  };
  // The colour items of a chart type, in list order; empty outside 0-20.
  // The inner box of point and figure (14) is a falling body here and an
  // area on the style dialog's price-style page.
  static std::vector<ColorItem> ColorItemsOf(int type, int pnfInnerKind = kFallingBody);

  CChartTypeSettingPage(CQuorvChartCtrl* chart, QN2::QnPort* port);
  ~CChartTypeSettingPage() override;

  QN2::QnPort* m_pPort = nullptr;
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  // The chart type the user last chose in the list (the symbol page gives
  // it back after forcing another).
  int m_nUserSelectedOHLCType = 0;

  CLineWidthCombo m_cbWidth;
  CQNCrPicker m_btnColor;
  CListBox m_lbColorItems;
  CComboBox m_cbTrend;
  CStatic m_stCountLabel, m_stValueLabel;
  CQNNumSpin m_spinCount, m_spinValue;
  CQNNumEdit m_editCount, m_editValue;
  CListBox m_lbTypes;
  int m_bSetDefault = 0;
  int m_nParamKind = 0;  // 0 index count, 1 interval value
  int m_bGradient = 0;
  int m_bLogScale = 0;
  int m_bReverseAxis = 0;
  int m_bShowLastValue = 1;
  int m_bFill = 0;
  int m_bRateOfChange = 0;
  int m_bUnify = 0;
  int m_bChangePrice = 0;
  int m_bUpDownPaint = 1;
  int m_nSeqId = -1;
  int m_nOhlcId = 0;
  int m_bInitialized = 0;
  CQuorvChartCtrl* m_pPreview = nullptr;
  COLORREF m_crColor = RGB(0, 0, 255);
  int m_nShownType = -1;
  int m_nShownTrendType = -1;
  int m_nPreviewSeqId = -1;
  double m_dInitialCount = 0;
  double m_dInitialValue = 0;

  BOOL Validate();
  BOOL Apply();
  // Item data of the selected list entry, -1 without one.
  int GetSelectedChartType() const;
  // -1 when no trend type can be added to the selected type or none is selected.
  int GetSelectedTrendType() const;
  // Selects the type without counting it as the user's choice.
  void SelectChartType(int type);
  // Types 0-9 and 20 of the main series take a trend type.
  BOOL IsTrendTypeAvailable(int type) const;

  // The edited indicator and series, looked up again each time.
  QN2::Indicator* EditedIndicator() const;
  QN2::OHLCData* EditedSeries() const;
  QN2::Indicator* PreviewIndicator() const;

  void UpdateParameterControls();
  void ShowVolumeByPriceParams(BOOL enable);
  void OnChartTypeChanged(BOOL byUser);
  void UpdatePreview();
  void FillColorItems();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnChartTypeSelChange();
  void OnTrendTypeSelChange();
  void OnParamKindChanged();
  void OnRateOfChangeClicked();
  void OnOptionChanged();
  void OnColorItemSelChange();
  LRESULT OnColorPicked(WPARAM colour, LPARAM id);
  void OnWidthSelChange();
  void OnFillClicked();
  void OnUnifyClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void BuildPreview();
  CColorItemEditor Editor();
  void ShowControl(int id, bool show, bool enable);
};
