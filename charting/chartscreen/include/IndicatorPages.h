#pragma once
// The four pages of the indicator settings dialog. Each is a modeless
// child dialog over the dialog's tab area, handed its pointers before its
// window is made. Enter inside a page does nothing; Escape cancels the
// whole settings dialog.
#include <vector>

#include "QCNumEdit.h"
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

namespace QN2 {
class Indicator;
}
class CQuorvChartCtrl;

class CIndicatorPageBase : public CDialog {
 public:
  CIndicatorPageBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  void OnOK() override {}
  void OnCancel() override;
};

// Line styles, display options and the price series to apply to (1138).
class CIndicatorLineStylePage : public CIndicatorPageBase {
 public:
  static constexpr UINT IDD = 1138;
  explicit CIndicatorLineStylePage(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void FillLineList();
  void FillStyleCombo(int kind, int pairRole, bool candles);
  void UpdateLineControls();
  void ApplyLineStyle();
  void ApplyToAllLines();
  // Item data of the selected price series entry, -1 when none.
  int SelectedSeriesId() const;

  CQuorvChartCtrl* m_pMainChart = nullptr;
  CQuorvChartCtrl* m_pPreviewChart = nullptr;
  QN2::Indicator* m_pIndicator = nullptr;
  int m_nSeriesId = 0;

  CListCtrl m_listLines;
  CQNCrPicker m_pickerSecond, m_pickerFirst;
  CLineWidthCombo m_comboWidth;
  CLineStyleCombo m_comboStyle;
  int m_bFilledBand = 0, m_bGradient = 0;
  CComboBox m_comboSeries;
  int m_bShowLastValue = 0, m_bLog = 0, m_bReverse = 0, m_bEveryTick = 0;
  COLORREF m_crFirst = 0, m_crSecond = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnStyleChange();
  void OnWidthChange();
  void OnOptionClick();
  void OnEveryTick();
  LRESULT OnColourChange(WPARAM, LPARAM);
  void OnItemChanged(NMHDR*, LRESULT* result);
  void OnApplyAll();
  void OnStoreDefaults();
  DECLARE_MESSAGE_MAP()

 private:
  int SelectedRowData() const;
  void ShowItem(int id, bool show);
  void EnableItem(int id, bool enable);
};

// Input parameters as rows of name and value over the placeholder 211 (1140).
class CIndicatorInputsPage : public CIndicatorPageBase {
 public:
  static constexpr UINT IDD = 1140;
  explicit CIndicatorInputsPage(CWnd* parent = nullptr);
  ~CIndicatorInputsPage() override;

  BOOL OnInitDialog() override;
  int ApplyInputs();
  // The rows of the grid: caption and value edit.
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  CString RowCaption(int row) const;
  CEdit* RowEdit(int row) const;

  CStatic m_wndPlaceholder;
  CQuorvChartCtrl* m_pPreviewChart = nullptr;
  QN2::Indicator* m_pIndicator = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnStoreDefaults();
  DECLARE_MESSAGE_MAP()

 private:
  struct Row {
    CStatic* caption;
    CEdit* value;
  };
  CStatic* m_pCategory = nullptr;
  std::vector<Row> m_rows;
};

// Pane, Y scale and decimals (1141).
class QCCHART_LOCAL CIndicatorPlacementPage : public CIndicatorPageBase {
 public:
  static constexpr UINT IDD = 1141;
  explicit CIndicatorPlacementPage(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  int ApplyPlacement();

  CQNNumSpin m_spinDecimals;
  CQNNumEdit m_editDecimals;
  CComboBox m_comboDecimalMode;
  int m_nPane = 0;
  CQNNumSpin m_spinLower, m_spinUpper;
  CQNNumEdit m_editLower, m_editUpper;
  int m_nScaleType = 0;
  int m_bXAxisZero = 0;
  int m_nYScaleOption = -1;
  QN2::Indicator* m_pEdited = nullptr;
  QN2::Indicator* m_pIndicator = nullptr;
  CQuorvChartCtrl* m_pPreviewChart = nullptr;
  CQuorvChartCtrl* m_pMainChart = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnScaleType();
  void UpdateRangeControls();
  DECLARE_MESSAGE_MAP()
};

// The alert and the sound folder (1136).
class CIndicatorAlertPage : public CIndicatorPageBase {
 public:
  static constexpr UINT IDD = 1136;
  explicit CIndicatorAlertPage(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  int ApplyAlert();
  void UpdateAlertControls();

  QN2::Indicator* m_pIndicator = nullptr;
  CComboBox m_comboSound;
  int m_bSound = 0, m_bPopup = 0, m_nPopupType = 0, m_bEnabled = 0, m_bHitInvalid = 0, m_bMail = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnCheck();
  void OnTest();
  void OnAdd();
  void OnDelete();
  DECLARE_MESSAGE_MAP()
};
