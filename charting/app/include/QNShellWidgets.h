#pragma once
// Small window classes of the shell: the dockable bar the ticker bar
// (TickerWindows.h) derives from, and the button of the status bar that can flash.
#include <QColor>
#include <QPointer>
#include <QTimer>

#include "platform/mfc/commctrl.h"
#include "platform/toolkit/sizingbar.h"
#include "platform/toolkit/widgets.h"

// A sizing control bar that remembers where its latest position change
// came from.
class CQNControlBar : public CSizingControlBarG {
 public:
  CQNControlBar();
  // Switches between docked and floating; nothing when not docked in a frame.
  void ToggleDocking();
  int PreviousDockBarId() const { return previousDockBar_; }
  int LastX() const { return x_; }
  int LastY() const { return y_; }

 protected:
  void OnWindowPosChanging(int dockBarId, int x, int y) override;

 private:
  int previousDockBar_ = 0;
  int x_ = 0;
  int y_ = 0;
};

// A toolkit push button that flashes between two colours of its theme.
class CQNFlashButton : public CXTButton {
 public:
  CQNFlashButton();
  ~CQNFlashButton() override;
  BOOL Create(std::string_view caption, QWidget* parent, UINT id);
  void StartFlash();
  void StopFlash();
  BOOL IsFlashing() const;
  QColor FaceColor() const { return face_; }
  QColor NormalColor() const { return normal_; }
  QColor FlashColor() const { return flash_; }
  // The flash period, the caret blink time read once per process.
  static UINT FlashPeriod();
  // One step of timer 1024.
  void OnFlashTimer();

 private:
  void Paint();
  QColor normal_;
  QColor flash_;
  QColor face_;
  QPointer<QTimer> timer_;
};

// A list control whose rows sort by the text of a column; a click on a
// column header sorts by it, ascending first, then the other way. Item
// data stays with its row.
class CQNSortListCtrl : public CListCtrl {
 public:
  BOOL SortList(int column, BOOL ascending);
  int SortColumn() const { return sortColumn_; }
  BOOL SortAscending() const { return ascending_; }

 protected:
  void OnColumnClick(NMHDR* notify, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  int sortColumn_ = -1;
  BOOL ascending_ = TRUE;
};
