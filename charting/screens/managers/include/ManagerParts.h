#pragma once
// What the alert manager and the event manager screens share: records
// split into fields, list pages on a tab control, columns sized from the
// list, pruning of old rows, the daily log files of the home folder's log
// folder, saving a page, the host frame's always-on-top switch and the
// main frame's signals.
#include <ctime>
#include <functional>
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/cstring.h"

class CQNBaseDlg;
class CQNMainFrame;
class CToolBar;

namespace qnmanagers {

// The fields of a record: the texts before each "|^^|" (a text after the
// last separator is a field too). Fields past the end read as empty.
class Fields {
 public:
  explicit Fields(const CString& record);
  CString operator[](int index) const;
  int Count() const { return static_cast<int>(fields_.size()); }

 private:
  std::vector<CString> fields_;
};

// The clock of the screens (local time from it); tests put their own.
time_t Now();
void SetClock(std::function<time_t()> clock);

// "<home>\log\<yyyymmdd><suffix>" for the local day of `when`.
CString DailyFileName(time_t when, const char* suffix);
// Appends one line (text mode: "\n" becomes CR LF) to the file, made when
// missing. A file that cannot be opened loses the line; a failed write is
// reported with the standard file-error box. FALSE when nothing was written.
BOOL AppendLine(const CString& path, const CString& line);

struct Column {
  UINT heading;   // string resource
  double width;   // share of the list's width less a scroll bar
};
// Inserts the columns with widths from the list's client width, and turns
// on full-row selection.
void MakeColumns(CListCtrl& list, const Column* columns, int count);
// A list holding more than 3000 rows loses its 500 oldest (the last) ones.
void PruneRows(CListCtrl& list);
// The rows' texts of columns 0 .. columns-1, each followed by `separator`.
CString RowText(const CListCtrl& list, int row, int columns, const char* separator);
// The save-file dialog of a page; on OK the rows, oldest first, one line
// each of `columns` texts followed by tabs. Nothing when cancelled or the
// file cannot be made.
void SaveRows(CWnd* owner, const CListCtrl& list, int columns, const char* defaultName);

// List pages on a tab control: the page of the selected tab shows, the
// others hide, all in the tab control's display area.
class PageTabs {
 public:
  void Attach(CTabCtrl* tabs) { tabs_ = tabs; }
  // FALSE when the tab control has no window.
  BOOL AddPage(CWnd* page, const char* label, int index);
  CWnd* ActivePage() const;
  void SetActivePage(int index);
  // Puts the pages into the tab control's display area.
  void Place();
  // After the selected tab changed.
  void Selected() { SetActivePage(tabs_ ? tabs_->GetCurSel() : -1); }

 private:
  CTabCtrl* tabs_ = nullptr;
  std::vector<CWnd*> pages_;
};

// The tool bar across the top of the client, the tab control below it.
void LayOut(CWnd& screen, CToolBar& bar, CWnd& tabs);
// The tool bar of the resource with its buttons' tool tips (the string of
// each command, at most 79 characters).
void MakeToolBar(CWnd& screen, CToolBar& bar, UINT resource);
// Makes the host frame topmost, or not when it was; the button shows
// pressed while the frame is topmost.
void ToggleTopmost(CWnd* frame, CToolBar& bar, UINT button);

// The host frame's caption from the string: set at once, also while the
// screen is still hidden.
void SetHostTitle(CQNBaseDlg& screen, UINT stringId);

// The application's main window when it is the shell's main frame.
CQNMainFrame* MainFrame();

}  // namespace qnmanagers
