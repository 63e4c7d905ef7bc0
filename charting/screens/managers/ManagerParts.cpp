#include "ManagerParts.h"

#include <QWidget>

#include <algorithm>

#include <unistd.h>

#include "QNBaseDlg.h"
#include "QNMainFrame.h"
#include "QnCommonData.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/file.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "platform/toolkit/toolbar.h"

namespace qnmanagers {

namespace {
constexpr char kSeparator[] = "|^^|";
std::function<time_t()>& Clock() {
  static std::function<time_t()> clock;
  return clock;
}
}  // namespace

Fields::Fields(const CString& record) {
  int start = 0;
  while (start < record.GetLength()) {
    const int at = record.Find(kSeparator, start);
    if (at < 0) {
      fields_.push_back(record.Mid(start));
      break;
    }
    fields_.push_back(record.Mid(start, at - start));
    start = at + 4;
  }
}

CString Fields::operator[](int index) const {
  return index >= 0 && index < Count() ? fields_[static_cast<size_t>(index)] : CString();
}

time_t Now() { return Clock() ? Clock()() : std::time(nullptr); }
void SetClock(std::function<time_t()> clock) { Clock() = std::move(clock); }

CString DailyFileName(time_t when, const char* suffix) {
  std::tm local{};
  localtime_r(&when, &local);
  CString folder;
  folder.Format("%s\\log\\", FnGetCommonData(OVPATH_HOME).c_str());
  CString name;
  name.Format("%s%04d%02d%02d%s", folder.GetString(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, suffix);
  return name;
}

BOOL AppendLine(const CString& path, const CString& line) {
  CStdioFile file;
  const bool exists = ::access(platform::NativePath(path.GetString()).c_str(), F_OK) == 0;
  const UINT flags = CFile::modeReadWrite | CFile::typeText | (exists ? 0u : static_cast<UINT>(CFile::modeCreate));
  if (!file.Open(path, flags)) return FALSE;
  try {
    file.SeekToEnd();
    file.WriteString(line + "\n");
    file.Close();
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
    file.Abort();
    return FALSE;
  }
  return TRUE;
}

void MakeColumns(CListCtrl& list, const Column* columns, int count) {
  CRect client;
  list.GetClientRect(&client);
  const int usable = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
  for (int i = 0; i < count; ++i) {
    CString heading;
    heading.LoadString(columns[i].heading);
    list.InsertColumn(i, heading, LVCFMT_LEFT, static_cast<int>(usable * columns[i].width));
  }
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
}

void PruneRows(CListCtrl& list) {
  if (list.GetItemCount() <= 3000) return;
  list.SetRedraw(FALSE);
  for (int i = 0; i < 500; ++i) list.DeleteItem(list.GetItemCount() - 1);
  list.SetRedraw(TRUE);
}

CString RowText(const CListCtrl& list, int row, int columns, const char* separator) {
  CString text;
  for (int column = 0; column < columns; ++column) text += list.GetItemText(row, column) + separator;
  return text;
}

void SaveRows(CWnd* owner, const CListCtrl& list, int columns, const char* defaultName) {
  CFileDialog dialog(FALSE, "txt", defaultName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "LogFile(*.txt)|*.txt|", owner);
  if (dialog.DoModal() != IDOK) return;
  CStdioFile file;
  if (!file.Open(dialog.GetPathName(), CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return;
  try {
    for (int row = list.GetItemCount() - 1; row >= 0; --row) file.WriteString(RowText(list, row, columns, "\t") + "\n");
    file.Close();
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
    file.Abort();
  }
}

BOOL PageTabs::AddPage(CWnd* page, const char* label, int index) {
  if (!tabs_ || !tabs_->m_hWnd || !page || !page->m_hWnd) return FALSE;
  if (tabs_->InsertItem(index, label) < 0) return FALSE;
  index = std::clamp(index, 0, static_cast<int>(pages_.size()));
  pages_.insert(pages_.begin() + index, page);
  SetActivePage(tabs_->GetCurSel());
  return TRUE;
}

CWnd* PageTabs::ActivePage() const {
  if (!tabs_ || !tabs_->m_hWnd) return nullptr;
  const int index = tabs_->GetCurSel();
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)] : nullptr;
}

void PageTabs::SetActivePage(int index) {
  if (!tabs_ || !tabs_->m_hWnd) return;
  if (index >= 0 && index < static_cast<int>(pages_.size()) && tabs_->GetCurSel() != index) tabs_->SetCurSel(index);
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->m_hWnd) pages_[i]->ShowWindow(static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
}

void PageTabs::Place() {
  if (!tabs_ || !tabs_->m_hWnd || !tabs_->GetParent()) return;
  CRect area;
  tabs_->GetWindowRect(&area);
  tabs_->GetParent()->ScreenToClient(&area);
  tabs_->AdjustRect(FALSE, &area);
  for (CWnd* page : pages_)
    if (page->m_hWnd) {
      page->MoveWindow(&area);
      page->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void LayOut(CWnd& screen, CToolBar& bar, CWnd& tabs) {
  CRect client;
  screen.GetClientRect(&client);
  int top = 0;
  if (bar.m_hWnd) {
    CRect own;
    bar.GetWindowRect(&own);
    top = own.Height() > 0 ? own.Height() : bar.GetBarHeight();
    bar.MoveWindow(0, 0, client.Width(), top);
  }
  if (tabs.m_hWnd) tabs.MoveWindow(0, top, client.Width(), std::max(0, client.Height() - top));
}

void MakeToolBar(CWnd& screen, CToolBar& bar, UINT resource) {
  if (!bar.m_hWnd) {
    if (!bar.Create(&screen, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, 0xE800)) return;
    bar.LoadToolBar(resource);
  }
  bar.ShowWindow(SW_SHOW);
  bar.SetBarStyle(CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
  for (int i = 0; i < bar.GetCount(); ++i) {
    const UINT id = bar.GetItemID(i);
    if (id == 0) continue;
    char tip[80];
    AfxLoadString(id, tip, sizeof tip);
    bar.SetButtonTip(id, tip);
  }
}

void ToggleTopmost(CWnd* frame, CToolBar& bar, UINT button) {
  if (!frame || !frame->m_hWnd) return;
  const bool topmost = (frame->GetExStyle() & WS_EX_TOPMOST) != 0;
  bar.PressButton(button, !topmost);
  const auto* after = reinterpret_cast<const CWnd*>(topmost ? HWND_NOTOPMOST : HWND_TOPMOST);
  frame->SetWindowPos(after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (QWidget* widget = frame->GetWidget(); widget && widget->isWindow()) {
    const bool shown = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, !topmost);
    if (shown) widget->show();
  }
}

void SetHostTitle(CQNBaseDlg& screen, UINT stringId) {
  CString title;
  title.LoadString(stringId);
  screen.SetFrmTitle(title);
  if (CWnd* host = screen.OwnerWindow()) host->SetWindowText(title);
}

CQNMainFrame* MainFrame() {
  CWnd* main = AfxGetMainWnd();
  return main && main->IsKindOf(RUNTIME_CLASS(CQNMainFrame)) ? static_cast<CQNMainFrame*>(main) : nullptr;
}

}  // namespace qnmanagers
