#pragma once
// The ticker's windows: each row is a borderless child dialog that hosts
// one quote strip and offers the ticker's context menu (CQNTickerDlg); the
// container is a rebar holding the two rows as bands, keeping their
// heights in step with their strips, relaying the agent's connection
// notices to the files and reading and writing the ticker's files
// (CQNTickerContainer).
#include "TickerQuote.h"
// The engine's headers come before the window layer's Qt.
#include <vector>

#include "QNShellWidgets.h"
#include "TickerModel.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/rebar.h"

constexpr UINT kTickerRowTemplate = 226;
constexpr UINT kTickerMenu = 231;
constexpr UINT kTickerStripId = 228;
constexpr UINT kTickerContainerId = 465;
// The commands of the ticker's context menu.
constexpr UINT kTickerCmdDelete = 33123, kTickerCmdToggleDock = 33124, kTickerCmdFields = 33126,
               kTickerCmdFormat = 33127, kTickerCmdAddSymbol = 33128, kTickerCmdHide = 33129;

class CQNTickerDlg : public CDialog, public TickerRowFiles {
 public:
  CQNTickerDlg();
  ~CQNTickerDlg() override;

  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;
  virtual void OnTickerMenuCommand(UINT command, int x, int y);
  virtual void FitHeightAndNotify();
  virtual void SetQuoteInterest(int on);

  // The container's operations, each forwarded to the strip.
  void SetSymbols(const TickerPairs& pairs) override;
  void LoadSymbolPairs(const TickerPairs& pairs) override;
  void LoadFormat(CArchive& archive) override;
  void SaveSymbols(CArchive& archive) override;
  void SaveFormat(CArchive& archive) override;
  // Resizes the row to the strip's height without notification; the new
  // client rectangle.
  CRect FitHeight();

  CQNTickerQuote& Quote() { return quote_; }
  CMenu& Menu() { return menu_; }

  DECLARE_MESSAGE_MAP()
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnContextMenu(CWnd* wnd, CPoint point);

 private:
  void ForwardMouse(int event, UINT flags, CPoint point);
  void ResizeTo(int height);
  CQNTickerQuote quote_;
  CMenu menu_;
};

class CQNTickerContainer : public CReBar {
  DECLARE_DYNAMIC(CQNTickerContainer)
 public:
  CQNTickerContainer();
  ~CQNTickerContainer() override;

  virtual void ShowRows(BOOL on);
  int LoadFormats();
  BOOL SaveFormats();
  BOOL LoadSymbolData();
  BOOL SaveSymbolData();
  int FindBand(HWND window) const;

  const std::vector<CQNTickerDlg*>& Rows() const { return rows_; }
  int SymbolDataLoaded() const { return symbolDataLoaded_; }

  DECLARE_MESSAGE_MAP()
  int OnCreate(LPCREATESTRUCT create);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnChangedTickerHeight(WPARAM row, LPARAM height);
  LRESULT OnNotice(WPARAM code, LPARAM data);
  LRESULT OnThemeChanged(WPARAM, LPARAM);

 private:
  CQNTickerDlg* CreateRow();
  std::vector<TickerRowFiles*> RowFiles() const;
  std::vector<CQNTickerDlg*> rows_;
  int symbolDataLoaded_ = 0;
  BOOL relayed_ = FALSE;
};

// The ticker bar of the main frame: a sizing bar around the container.
// Its height is the container's plus the bar's edges (kEdge above and
// below) and, while docked, kDockedExtra more.
class CQNTickerControlbar : public CQNControlBar {
 public:
  static constexpr int kDockedExtra = 6;
  static constexpr DWORD kContainerStyle = 0x56002800;  // child, visible, clipping, CBRS_TOP

  CQNTickerControlbar();
  ~CQNTickerControlbar() override;
  BOOL Create(std::string_view windowName, QMainWindow* frame, UINT id, DWORD style) override;
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  virtual CSize CalcDynamicLayout(int length, DWORD mode);
  virtual CSize AdjustBarSize(int cx, int cy);
  // Shows or hides the bar; the rows register or release their interests.
  virtual void ShowTicker(BOOL show);
  CQNTickerContainer& Container() { return container_; }
  // Destroys the container (it writes the ticker's files) before the
  // frame's windows go.
  void DestroyTicker();

 protected:
  void OnWindowPosChanging(int dockBarId, int x, int y) override;

 private:
  void FitToContainer(int dockBarId);
  CQNTickerContainer container_;
};

// The vertical gradient of the ticker's background between two colours of
// the current theme's bars.
void FillTickerGradient(CDC* dc, const RECT& rect);
