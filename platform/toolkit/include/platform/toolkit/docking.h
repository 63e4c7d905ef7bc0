#pragma once
// Docking panes: windows that dock at the left, right, top or bottom of a
// frame, or float, each a QDockWidget around the child window attached to
// it. The manager tells its owner window about them with
// XTPWM_DOCKINGPANE_NOTIFY: XTP_DPN_SHOWWINDOW (lParam the pane) when a
// pane without a child is about to show, so the owner can attach one, and
// XTP_DPN_ACTION (lParam an XTP_DOCKINGPANE_ACTION) when the user docks or
// floats a pane; an owner that sets bCancel puts the pane back where it was.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QDockWidget>
#include <QPointer>
#include <QRect>

#include "platform/toolkit/base.h"

class QDockWidget;
class QMainWindow;
class QWidget;
class CXTPImageManager;
class CXTPTabPaintManager;

enum XTPDockingPaneDirection { xtpPaneDockLeft, xtpPaneDockRight, xtpPaneDockTop, xtpPaneDockBottom };

enum XTPDockingPaneAction {
  xtpPaneActionFloating,
  xtpPaneActionFloated,
  xtpPaneActionClosing,
  xtpPaneActionClosed,
  xtpPaneActionDocking,
  xtpPaneActionDocked,
};

constexpr WPARAM XTP_DPN_SHOWWINDOW = 1;
constexpr WPARAM XTP_DPN_ACTION = 4;

class CXTPDockingPane;

struct XTP_DOCKINGPANE_ACTION {
  XTPDockingPaneAction action;
  CXTPDockingPane* pPane;
  XTPDockingPaneDirection dockDirection;
  BOOL bCancel = FALSE;
};

class CXTPDockingPane {
 public:
  UINT GetID() const { return id_; }
  std::string GetTitle() const { return title_; }
  void SetTitle(std::string_view title);
  // The window shown in the pane (the pane does not own it).
  void Attach(QWidget* child);
  QWidget* GetChild() const { return child_; }
  BOOL IsClosed() const;
  BOOL IsFloating() const;
  XTPDockingPaneDirection GetDirection() const { return direction_; }
  QDockWidget* GetDockWidget() const { return dock_; }

 private:
  friend class CXTPDockingPaneManager;
  UINT id_ = 0;
  std::string title_;
  QPointer<QWidget> child_;
  QPointer<QDockWidget> dock_;
  XTPDockingPaneDirection direction_ = xtpPaneDockLeft;
};

class CXTPDockingPaneManager {
 public:
  CXTPDockingPaneManager();
  virtual ~CXTPDockingPaneManager();
  CXTPDockingPaneManager(const CXTPDockingPaneManager&) = delete;
  CXTPDockingPaneManager& operator=(const CXTPDockingPaneManager&) = delete;

  // Panes dock in this frame; notifications go to the owner window.
  BOOL InstallDockingPanes(QMainWindow* frame, HWND owner);
  void SetTheme(int theme) { theme_ = theme; }
  int GetCurrentTheme() const { return theme_; }
  // Adopts the paint manager of the panes' tabs.
  void SetTabPaintManager(CXTPTabPaintManager* paint);
  CXTPTabPaintManager* GetTabPaintManager() const { return paint_.get(); }
  void SetImageManager(std::shared_ptr<CXTPImageManager> images) { images_ = std::move(images); }
  CXTPImageManager* GetImageManager() const { return images_.get(); }

  // A new pane docked at the side (the rectangle gives its size), shown.
  CXTPDockingPane* CreatePane(UINT id, const QRect& rect, XTPDockingPaneDirection direction);
  CXTPDockingPane* FindPane(UINT id) const;
  int GetPaneCount() const { return static_cast<int>(panes_.size()); }
  void ShowPane(UINT id);
  void ClosePane(UINT id);
  void FloatPane(CXTPDockingPane* pane, const QRect& rect);

  // The panes (ids, titles, sides, floating rectangles, closed state)
  // under the application's registry key; LoadState makes the panes it
  // finds and FALSE when nothing was saved.
  BOOL SaveState(std::string_view key) const;
  BOOL LoadState(std::string_view key);

 private:
  void Place(CXTPDockingPane* pane, XTPDockingPaneDirection direction);
  void Showing(CXTPDockingPane* pane);
  void Moved(CXTPDockingPane* pane, int area);
  QMainWindow* frame_ = nullptr;
  HWND owner_ = nullptr;
  int theme_ = 0;
  std::unique_ptr<CXTPTabPaintManager> paint_;
  std::shared_ptr<CXTPImageManager> images_;
  std::vector<std::unique_ptr<CXTPDockingPane>> panes_;
  bool reverting_ = false;
};
