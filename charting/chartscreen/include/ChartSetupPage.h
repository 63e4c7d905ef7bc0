#pragma once
// The setup page of the chart style dialog (1114): background and text
// colours, grid, axes, the date and time at the bottom right, the status
// line items, the fonts of axis labels and status line and the print
// title, all edited on the dialog's preview chart; the page reads and
// writes its keys of "SECTION_CHARTPROPERTY" in style files.
#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuorvChartCtrl;

class CChartSetupPage : public CDialog {
 public:
  enum { IDD = 1114 };
  explicit CChartSetupPage(CWnd* parent = nullptr);

  // Set by the style dialog before Create (not owned).
  CQuorvChartCtrl* m_pPreview = nullptr;

  // 1 when done, 0 for an empty path.
  int LoadStyle(const CString& path);
  int SaveStyle(const CString& path);
  void ReadFromChart();
  void ApplyAll();

  CQNCrPicker m_btnBack, m_btnText, m_btnGrid, m_btnGrid3D, m_btnAxisBack, m_btnAxisText, m_btnAxisLine;
  CLineStyleCombo m_cbGridStyle;
  CLineWidthCombo m_cbGridWidth;
  CFontNameCombo m_cbStatusFont, m_cbAxisFont;
  CComboBox m_cbStatusStyle, m_cbStatusSize, m_cbAxisStyle, m_cbAxisSize;
  COLORREF m_crBack = 0, m_crText = 0, m_crGrid = 0, m_crGrid3D = 0, m_crAxisBack = 0, m_crAxisText = 0,
           m_crAxisLine = 0;
  int m_bHorGrid = 0, m_bVerGrid = 0, m_bGrid3D = 0;
  int m_bLeftAxis = 0, m_bRightAxis = 0, m_bTimeAxis = 0, m_bAxisBack = 0, m_bLastTime = 1;
  int m_bSymbol = 0, m_bLastDate = 0, m_bLastPrice = 0, m_bNetChange = 0, m_bChangeRate = 0, m_bStudy = 0,
      m_bInputs = 0, m_bInputsVertical = 0;
  int m_bPrintTitle = 0;
  CString m_strPrintTitle;
  int m_bReady = 0;
  int m_bBackPicture = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  void OnCancel() override;
  LRESULT OnColorChanged(WPARAM colour, LPARAM id);
  void OnGrid3DClicked();
  void OnAxisShowClicked();
  void OnGridShowClicked();
  void OnSelChangeGridStyle();
  void OnSelChangeGridWidth();
  void OnApplyAllFor(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void SetColours();
  void EnableGridWidth();
};
