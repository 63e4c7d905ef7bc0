#pragma once
// The option page of the chart style dialog (1112): time separators,
// high/low labels, scroll bar, two chart options, margins and Y-axis
// intervals, edited on the dialog's preview chart; the page reads and
// writes its keys of "SECTION_CHARTPROPERTY" in style files.
#include "QCNumEdit.h"
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class QCCHART_LOCAL CChartOptionPage : public CDialog {
 public:
  enum { IDD = 1112 };
  explicit CChartOptionPage(CWnd* parent = nullptr);

  // Set by the style dialog before Create (not owned).
  CQuorvChartCtrl* m_pPreview = nullptr;
  CQuorvChartCtrl* m_pSource = nullptr;

  // 1 when done, 0 for an empty path.
  int LoadStyle(const CString& path);
  int SaveStyle(const CString& path);
  void ReadFromChart();
  void ApplyOptions();
  void ApplySeparators();
  // The right-margin edit's value (the style dialog carries it to the chart).
  int RightMargin() const { return m_editRightMargin.GetInt(); }

  int m_bSepMonthly = 0, m_bSepWeekly = 0, m_bSepDaily = 0, m_bSepMinute = 1;
  CQNCrPicker m_btnSepColor;
  COLORREF m_crSep = 0;
  CLineStyleCombo m_cbSepStyle;
  CLineWidthCombo m_cbSepWidth;
  int m_bHighLow = 0, m_bHighLowFrame = 0, m_bHighLowTime = 0;
  CQNNumEdit m_editHiLoCount, m_editMargin, m_editRightMargin, m_editPriceCount, m_editIndicatorCount;
  CQNNumSpin m_spinHiLoCount, m_spinMargin, m_spinRightMargin, m_spinPriceCount, m_spinIndicatorCount;
  int m_nScrollBar = 0;
  int m_bMaximize = 0, m_bAutoSpace = 0, m_bFixedSpace = 1;
  int m_nPriceInterval = -1, m_nIndicatorInterval = -1;
  int m_bLastValue = 0, m_bIndicatorLastValue = 0, m_bIncrease = 0;
  int m_bInitialized = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override;
  void OnMarginChanged();
  void OnHiLoCountChanged();
  void OnFontButton();
  LRESULT OnColorChanged(WPARAM colour, LPARAM id);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableLabelControls();
  void ShowWidthForStyle();
};
