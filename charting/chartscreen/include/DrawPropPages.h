#pragma once
// The pages of the drawing-tool property dialog (CDrawPropMainDlg). Each is
// a modeless child dialog over the dialog's tab area; the host sets its
// members before it makes the window and reads them back on OK. Enter inside
// a page does nothing; Escape cancels the whole property dialog.
#include "QCNumEdit.h"
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class QCCHART_LOCAL CDrawPropPageBase : public CDialog {
 public:
  CDrawPropPageBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  void OnOK() override {}
  void OnCancel() override;
};

// Where the tool's start, middle and end points lie, and its display
// options (1120). Reads its keys itself at start.
class QCCHART_LOCAL CDrawPropPositionDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1120;
  explicit CDrawPropPositionDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  int m_nStartIndex = 0, m_nMidIndex = 0, m_nEndIndex = 0;
  CSpinButtonCtrl m_spinStartPos, m_spinMidPos, m_spinEndPos;
  CQNNumSpin m_spinStartValue, m_spinMidValue, m_spinEndValue;
  CQNNumEdit m_editStartValue, m_editMidValue, m_editEndValue;
  int m_bLeftExtend = 0, m_bRightExtend = 0, m_bShowPointData = 0, m_bMagnet = 0, m_bShowDegree = 0;
  CString m_strStartPos, m_strMidPos, m_strEndPos;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnStartStep(NMHDR* header, LRESULT* result);
  void OnMidStep(NMHDR* header, LRESULT* result);
  void OnEndStep(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void Step(int& index, CString& text, int delta);
  int m_nPeriodType = 0, m_nInterval = 0;
};

// The computation parameters of the regression and channel tools (1121).
class QCCHART_LOCAL CDrawPropVariableDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1121;
  explicit CDrawPropVariableDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CQNNumSpin m_spinMultiplier;
  CQNNumEdit m_editMultiplier;
  CComboBox m_comboValue;
  int m_nCalcuIndex = 0;
  int m_nValueIndex = 0;
  int m_nParamType = 0;
  double m_dMultiplier = 0.0;
  CString m_strValueList;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Colour, line style or figure size, width and fill (1118).
class QCCHART_LOCAL CDrawPropLineDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1118;
  explicit CDrawPropLineDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // The width combo follows the style: a broken style forces width 1.
  void ApplyStyleRule();

  int m_nUseAllArea = 0;
  int m_nUseBackground = 0;
  int m_nFigureType = -1;
  int m_nSizeIndex = 1;
  int m_bApplyBasic = 1;
  int m_bBackground = 0;
  CQNCrPicker m_picker;
  CLineStyleCombo m_comboStyle;
  CLineWidthCombo m_comboWidth;
  CComboBox m_comboSize;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnStyleChange();
  DECLARE_MESSAGE_MAP()
};

// Outline and fill of texts and price labels (1122).
class QCCHART_LOCAL CDrawPropFillDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1122;
  explicit CDrawPropFillDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void ApplyStyleRule();

  int m_nShowLineOption = 0;
  int m_bShowLine = 1;
  CCheckStatic m_groupOutline, m_groupFill;
  CQNCrPicker m_pickerOutline, m_pickerFill;
  CLineStyleCombo m_comboStyle;
  CLineWidthCombo m_comboWidth;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnStyleChange();
  DECLARE_MESSAGE_MAP()
};

// Elliott-wave class and extension (1117).
class QCCHART_LOCAL CDrawPropElliottDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1117;
  explicit CDrawPropElliottDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  int m_nWaveType = 0;
  int m_nExtension = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Bars before and after a turning point of the auto line (1119).
class QCCHART_LOCAL CDrawPropBarCountDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1119;
  explicit CDrawPropBarCountDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  int m_nPrevCount = 3, m_nNextCount = 3;
  CQNNumEdit m_editPrev, m_editNext;
  CQNNumSpin m_spinPrev, m_spinNext;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// The tool's price alert and the sound folder (1647). Reads and writes the
// TRENDLINE_ALERT* keys itself.
class QCCHART_LOCAL CDrawPropAlertDlg : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1647;
  explicit CDrawPropAlertDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Writes the page's values into the chart's parameter map; 1.
  int SaveToParams();
  void UpdateAlertControls();

  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CComboBox m_comboSound;
  int m_bEnabled = 0, m_nJudging = 0, m_bSound = 0, m_bVisual = 0, m_nVisualKind = 0, m_bHitInvalid = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCheck();
  void OnTest();
  void OnAddSound();
  void OnDeleteSound();
  DECLARE_MESSAGE_MAP()
};

// Face, size, colour, bold, italic and underline of a text tool (1125).
class QCCHART_LOCAL CTextFontPage : public CDrawPropPageBase {
 public:
  static constexpr UINT IDD = 1125;
  explicit CTextFontPage(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CQNCrPicker m_picker;
  CComboBox m_comboSize;
  CFontNameCombo m_comboFont;
  int m_bBold = 0, m_bItalic = 0, m_bUnderline = 0;
  int m_nSize = 8;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
