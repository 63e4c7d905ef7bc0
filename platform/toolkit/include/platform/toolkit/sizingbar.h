#pragma once
// Resizable docking control bars: a bar with a window name and a child
// window of its own that docks at an edge of its frame or floats, and is
// dragged and sized by its edges. CSizingControlBarG adds the gripper with
// a close button (which hides the bar); CSizingControlBarCF is the same
// with a full caption. Each bar is a QDockWidget of the frame's main window.
#include <string>
#include <string_view>

#include <QDockWidget>
#include <QPointer>

#include "platform/toolkit/base.h"

class QMainWindow;
class QWidget;

// Dock-bar identifiers of the window-class library.
constexpr int AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr int AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr int AFX_IDW_DOCKBAR_BOTTOM = 0xE81D;
constexpr int AFX_IDW_DOCKBAR_RIGHT = 0xE81E;
constexpr int AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
// Where a bar may dock (EnableDocking) and the control-bar style bits.
constexpr DWORD CBRS_ALIGN_TOP = 0x1000, CBRS_ALIGN_BOTTOM = 0x4000, CBRS_ALIGN_LEFT = 0x0400,
                CBRS_ALIGN_RIGHT = 0x0800, CBRS_ALIGN_ANY = 0x5C00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020, CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD SCBS_SIZECHILD = 0x0001;

class CSizingControlBar {
 public:
  CSizingControlBar();
  virtual ~CSizingControlBar();
  CSizingControlBar(const CSizingControlBar&) = delete;
  CSizingControlBar& operator=(const CSizingControlBar&) = delete;

  // The bar in the frame, hidden unless the style has WS_VISIBLE.
  virtual BOOL Create(std::string_view windowName, QMainWindow* frame, UINT id, DWORD style);
  void SetSCBStyle(DWORD style) { scbStyle_ = style; }
  DWORD GetSCBStyle() const { return scbStyle_; }
  void SetBarStyle(DWORD style) { barStyle_ = style; }
  DWORD GetBarStyle() const { return barStyle_; }
  void EnableDocking(DWORD align);
  // Docks at the dock bar (AFX_IDW_DOCKBAR_*).
  void DockAt(int dockBarId);
  void Float();
  BOOL IsFloating() const;
  BOOL IsHorzDocked() const;
  BOOL IsVertDocked() const;
  int GetDockBarId() const { return dockBar_; }
  BOOL IsVisible() const;
  void Show(BOOL show);
  BOOL IsWindow() const { return dock_ ? TRUE : FALSE; }
  UINT GetDlgCtrlID() const { return id_; }
  QDockWidget* GetWidget() const { return dock_; }
  // Where the bar's own content goes.
  QWidget* GetClientWidget() const { return client_; }
  // The edge width by which the bar is sized.
  static constexpr int kEdge = 5;

 protected:
  // Before the bar moves (docks elsewhere or floats); the current dock bar
  // changes right after it.
  virtual void OnWindowPosChanging(int, int, int) {}

 private:
  void Moved(int dockBarId);
  QPointer<QMainWindow> frame_;
  QPointer<QDockWidget> dock_;
  QPointer<QWidget> client_;
  UINT id_ = 0;
  DWORD scbStyle_ = 0;
  DWORD barStyle_ = 0;
  DWORD align_ = CBRS_ALIGN_ANY;
  int dockBar_ = AFX_IDW_DOCKBAR_FLOAT;
};

// With a gripper and a close button that hides the bar.
class CSizingControlBarG : public CSizingControlBar {
 public:
  BOOL Create(std::string_view windowName, QMainWindow* frame, UINT id, DWORD style) override;
};

// With a full caption.
class CSizingControlBarCF : public CSizingControlBarG {};
