#pragma once
// The toolkit's other widgets: the status bar with panes, the push button
// that status-bar panes hold, the tab control with its paint manager and
// the outlook (shortcut) bar.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "platform/gdi.h"
#include "platform/toolkit/base.h"
#include "platform/window.h"

class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTimer;
class QVBoxLayout;
class QWidget;

// A push button with a caption or a bitmap; a click is the command of its
// id, handed to the click handler.
class CXTButton {
 public:
  CXTButton();
  virtual ~CXTButton();
  CXTButton(const CXTButton&) = delete;
  CXTButton& operator=(const CXTButton&) = delete;
  BOOL Create(std::string_view caption, QWidget* parent, UINT id);
  void SetWindowText(std::string_view caption);
  std::string GetWindowText() const;
  // The bitmap resource of the id at cx by cy.
  BOOL SetBitmap(int cx, int cy, UINT bitmapId);
  // The text's size in the button's font (GetTextExtentPoint32).
  void GetTextExtent(std::string_view text, int* cx, int* cy) const;
  int GetBorderGap() const { return 4; }
  int GetImageGap() const { return 3; }
  UINT GetDlgCtrlID() const { return id_; }
  QPushButton* GetWidget() const { return button_; }
  void SetClickHandler(std::function<void(UINT id)> handler) { click_ = std::move(handler); }

 protected:
  virtual void OnClicked();

 private:
  QPointer<QPushButton> button_;
  UINT id_ = 0;
  std::function<void(UINT)> click_;
};

class CXTPStatusBarPane {
 public:
  UINT GetID() const { return id_; }
  std::string GetText() const { return text_; }
  int GetWidth() const { return width_; }
  BOOL GetCustomizationVisible() const { return customizable_; }
  void SetCustomizationVisible(BOOL visible) { customizable_ = visible; }
  BOOL IsVisible() const { return visible_; }
  void SetVisible(BOOL visible);
  // A window shown in the pane in place of its text (not owned).
  void SetControl(QWidget* control);
  QWidget* GetControl() const { return control_; }
  QWidget* GetWidget() const { return label_.data(); }

 private:
  friend class CXTPStatusBar;
  UINT id_ = 0;
  std::string text_;
  int width_ = 0;  // 0: the pane takes the room left (the message pane)
  BOOL customizable_ = TRUE;
  BOOL visible_ = TRUE;
  QPointer<QLabel> label_;
  QPointer<QWidget> control_;
};

class CXTPStatusBar {
 public:
  CXTPStatusBar();
  virtual ~CXTPStatusBar();
  CXTPStatusBar(const CXTPStatusBar&) = delete;
  CXTPStatusBar& operator=(const CXTPStatusBar&) = delete;

  // Puts the bar at the bottom of the frame; OnCreate then runs, and a
  // FALSE from it fails the creation (the bar is removed again).
  BOOL Create(QMainWindow* frame, HWND owner, UINT id = 59393, BOOL visible = TRUE);
  void DestroyWindow();
  BOOL IsWindow() const { return bar_ ? TRUE : FALSE; }
  QStatusBar* GetWidget() const { return bar_; }
  HWND GetOwner() const { return owner_; }
  void SetVisible(BOOL visible);
  BOOL IsVisible() const;

  // Replaces the panes by one per id (0 is the message pane).
  BOOL SetIndicators(const UINT* ids, int count);
  // Inserts a pane for the id at the index (-1: at the end).
  CXTPStatusBarPane* AddIndicator(UINT id, int index = -1);
  int CommandToIndex(UINT id) const;
  int GetPaneCount() const { return static_cast<int>(panes_.size()); }
  CXTPStatusBarPane* GetPane(int index) const;
  CXTPStatusBarPane* FindPane(UINT id) const { return GetPane(CommandToIndex(id)); }
  void SetPaneWidth(int index, int cx);
  BOOL SetPaneText(int index, std::string_view text);
  std::string GetPaneText(int index) const;
  void SetMinHeight(int height);
  int GetMinHeight() const { return minHeight_; }

  // Timers of the bar (WM_TIMER in a window): OnTimer runs every ms.
  void SetTimer(UINT id, int ms);
  void KillTimer(UINT id);

 protected:
  virtual BOOL OnCreate() { return TRUE; }
  virtual void OnDestroy() {}
  virtual void OnTimer(UINT) {}
  // A pane control's command; WM_COMMAND to the owner by default.
  virtual void OnCommand(UINT id);
  friend class CXTButton;

 private:
  void Relayout();
  QPointer<QStatusBar> bar_;
  HWND owner_ = nullptr;
  UINT id_ = 0;
  int minHeight_ = 0;
  std::vector<std::unique_ptr<CXTPStatusBarPane>> panes_;
  std::vector<std::pair<UINT, QPointer<QTimer>>> timers_;
};

// Fonts and metrics of a tab strip; RefreshMetrics re-reads them.
class CXTPTabPaintManager {
 public:
  virtual ~CXTPTabPaintManager() = default;
  virtual void RefreshMetrics();
  QFont m_fntVerticalNormal;
  QFont m_fntVerticalBold;
  BOOL m_bBoldNormal = FALSE;
};

// Tabs over a QTabBar; a change of the selected tab calls the handler.
class CXTPTabCtrl {
 public:
  CXTPTabCtrl();
  virtual ~CXTPTabCtrl();
  CXTPTabCtrl(const CXTPTabCtrl&) = delete;
  CXTPTabCtrl& operator=(const CXTPTabCtrl&) = delete;
  BOOL Create(QWidget* parent, UINT id);
  QTabBar* GetWidget() const { return tabs_; }
  int InsertItem(int index, std::string_view text, int image = -1);
  BOOL DeleteItem(int index);
  void DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::string GetItemText(int index) const;
  BOOL SetItemText(int index, std::string_view text);
  void SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  void SetSelChangeHandler(std::function<void(int index)> handler) { changed_ = std::move(handler); }
  void SetPaintManager(CXTPTabPaintManager* paint);  // adopted
  // The colour a tab is filled with (0x00BBGGRR, a gradient towards white
  // on the selected tab); without an answer the style paints the tab.
  void SetItemColorHandler(std::function<std::optional<COLORREF>(int index)> handler);
  void SetDoubleClickHandler(std::function<void(int index)> handler) { doubleClicked_ = std::move(handler); }
  // A right click on the strip (screen coordinates of the click).
  void SetContextMenuHandler(std::function<void(POINT screen)> handler);
  RECT GetItemRect(int index) const;
  // An edit box over the tab with its text selected, at most maxChars long:
  // Enter or leaving the box hands over the text, Escape hands over nothing.
  // FALSE when an edit already runs or the index is not a tab.
  BOOL EditItem(int index, int maxChars, std::function<void(std::optional<std::string> text)> done);
  BOOL IsEditing() const { return editing_; }

 private:
  QPointer<QTabBar> tabs_;
  UINT id_ = 0;
  std::function<void(int)> changed_;
  std::function<void(int)> doubleClicked_;
  bool editing_ = false;
  std::unique_ptr<CXTPTabPaintManager> paint_;
};
using CXTPTabControl = CXTPTabCtrl;

// Outlook bar notifications (wParam of XTWM_OUTBAR_NOTIFY).
constexpr WPARAM OBN_XT_ITEMCLICK = 1;
constexpr WPARAM OBN_XT_FOLDERCHANGE = 3;
// Image-list views.
constexpr DWORD OBS_XT_SMALLICON = 0x01;
constexpr DWORD OBS_XT_LARGEICON = 0x02;

struct XT_OUTBAR_INFO {
  int nIndex;
  int nDragTo;
  const char* lpszText;
  BOOL bFolder;
};

// Folders of large-icon items; one folder shows at a time, the others are
// buttons above and below it. A click on an item notifies the owner.
class CXTOutBarCtrl {
 public:
  CXTOutBarCtrl();
  virtual ~CXTOutBarCtrl();
  CXTOutBarCtrl(const CXTOutBarCtrl&) = delete;
  CXTOutBarCtrl& operator=(const CXTOutBarCtrl&) = delete;
  BOOL Create(DWORD style, QWidget* parent, UINT id, HWND owner);
  QWidget* GetWidget() const { return widget_; }
  HWND GetOwner() const { return owner_; }

  int AddFolder(std::string_view name, DWORD_PTR data);
  virtual void RemoveFolder(int folder);
  virtual int GetFolderCount() const { return static_cast<int>(folders_.size()); }
  virtual int InsertItem(int folder, int index, std::string_view text, int image, DWORD_PTR data);
  virtual void RemoveAllItems(int folder);
  int GetItemCount(int folder) const;
  // Items of the selected folder.
  virtual DWORD_PTR GetItemData(int index) const;
  std::string GetItemText(int index) const;
  int GetSelFolder() const { return selected_; }
  void SetSelFolder(int folder);
  // OBS_XT_LARGEICON or OBS_XT_SMALLICON; the list is not owned.
  virtual void SetImageList(HIMAGELIST list, DWORD view);
  virtual void SetAnimationTickCount(long ticks) { ticks_ = ticks; }
  // What a click on the item of the selected folder does.
  void ClickItem(int index);

 private:
  struct Item {
    std::string text;
    int image;
    DWORD_PTR data;
  };
  struct Folder {
    std::string name;
    DWORD_PTR data;
    std::vector<Item> items;
  };
  void Rebuild();
  QPointer<QWidget> widget_;
  QVBoxLayout* layout_ = nullptr;
  HWND owner_ = nullptr;
  UINT id_ = 0;
  std::vector<Folder> folders_;
  int selected_ = -1;
  HIMAGELIST large_ = nullptr;
  HIMAGELIST small_ = nullptr;
  long ticks_ = 0;
};
