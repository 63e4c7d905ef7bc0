#pragma once
// The data window: one pop-up for every chart window of the process that
// shows the values of the bar under the mouse (or under the data line) of
// the chart activated last. Simple mode paints a list of name and value
// rows; full mode fills the window with the data grid of every bar.
#include <memory>
#include <string>
#include <vector>

#include "QNChartToolBar.h"
#include "QNDataViewLink.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/wnd.h"

class CDC;
class CQNMainProp;
class CQNGridCtrl;

// A row of the simple presentation: a pair (name and value), a title (one
// of them) or a separator (neither).
struct QNInfoRow {
  std::string m_strName;
  std::string m_strValue;
  COLORREF m_crColor = 0;
  BOOL m_bFill = FALSE;
};

// The commands of the data window's tool bar.
constexpr UINT QN_INFO_CMD_FULLMODE = 7000, QN_INFO_CMD_SETTINGS = 7001, QN_INFO_CMD_SAVE = 7002,
               QN_INFO_CMD_GRIDLINE = 7027;
constexpr UINT QN_INFO_GRID_ID = 1234;

class CQNInfoWnd : public CWnd, public CQNChartToolBarOwner, public QNDataViewLink {
 public:
  CQNInfoWnd();
  ~CQNInfoWnd() override;

  BOOL Create(CWnd* pParent, BOOL bPlainFrame);

  // ---- the charts it follows ----
  void ActiveMainProp(CQNMainProp* prop);
  void DetachMainProp(CQNMainProp* prop);
  void UpdateDataInfoview(CQNMainProp* prop, int slot);

  // ---- full mode ----
  void SetupGrid(int slot);
  void RefreshGrid() override;
  void SetGridLine(BOOL on);
  BOOL IsGridLine();

  // ---- the linked data line and the mouse mode ----
  void SyncDataLine(int time);
  void PostDataLine(CQNMainProp* prop);
  void PostMouseNormalToOthers();

  // ---- simple-mode rows ----
  void AddRow(int unused, const std::string& name, const std::string& value, COLORREF colour, BOOL fill);
  void ClearRows();
  void ChangeDataInfoview(int slot, int x, int y);
  void ChangeDataInfoviewMainChartOnly(int slot);
  void DrawSimpleMode(CDC* dc, const CRect& rect);
  int CalcSimpleWidth();
  int CalcSimpleHeight();
  // A row name as painted: the Ichimoku line names' beginnings replaced by
  // their message texts (the stored rows keep the names).
  static std::string PaintedName(const std::string& name);
  // The row height of the data window font.
  int RowHeight(CDC* dc);

  // ---- window size and commands ----
  void AdjustWindowSize();
  void OnFullMode();
  void OnSettings();
  void OnSaveData();
  void OnGridLine();
  BOOL IsButtonChecked(UINT id);
  BOOL IsButtonEnabled(UINT id);

  // ---- what the chart windows ask of it ----
  BOOL IsShown() override { return m_bShown; }
  void ShowFor(CQuorvChartWnd* chart, int barIndex) override;
  void Hide() override;
  void Repaint() override;
  // Takes the settings the chart windows changed.
  void TakeSharedSettings();

  // The tool bar owner's slots (the strip holds buttons only).
  BOOL ResetHScroll(int, int) override { return FALSE; }
  void ZoomBySlider(int, int) override {}

  // ---- members, in declaration order ----
  std::vector<QNInfoRow> m_vRows;
  CQNMainProp* m_pCurrentProp = nullptr;
  std::string m_strFontName;
  int m_nFontSize = 11;
  BOOL m_bBold = FALSE;
  COLORREF m_crBack = 0;
  COLORREF m_crGrid = 0;
  COLORREF m_crText = 0xFFFFFF;
  BOOL m_bGridLine = TRUE;
  int m_nDataLineTime = -1;
  int m_nDataLinePeriod = 7;
  BOOL m_bShown = FALSE;
  int m_nNameWidth = 0;
  int m_nValueWidth = 0;
  BOOL m_bFullMode = FALSE;
  BOOL m_bDataLineLink = FALSE;
  int m_nMouseMode = 1;
  std::vector<CQNMainProp*> m_vExistMainProps;
  CQNChartToolBar m_wndToolBar;
  CQNGridCtrl* m_pGrid = nullptr;
  int m_nLastIndex = -1;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnClose();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CImageList> m_pImages;
  // Set once the first show has put the window at its place in the main
  // window's client area; the user's moves stand after that.
  bool m_bPlaced = false;
  int ToolBarHeight() const;
  // The non-client width and height of the window.
  CSize FrameSize() const;
};

// The one data window of the process (made by the first chart window).
extern CQNInfoWnd* gpinfowndDataView;
// Makes it when there is none; null when its window cannot be created.
CQNInfoWnd* EnsureDataWindow();
