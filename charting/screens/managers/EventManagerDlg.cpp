#include "EventManagerDlg.h"

#include <cstdio>
#include <cstdlib>

#include "QNMainFrame.h"
#include "QnCommonData.h"
#include "platform/mfc/file.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"

namespace {

constexpr UINT kTab = 4001, kToolBar = 4002, kList = 4004;
constexpr UINT kSave = 37101, kTopmost = 37100;
constexpr qnmanagers::Column kColumns[] = {{4102, 0.12}, {4103, 0.15}, {4100, 0.10}, {4101, 0.58}, {4104, 0.05}};
constexpr int kColumnCount = 5;

// The date a log file's name starts with ("yyyymmdd..."), as the local
// midnight of that day; false when the name does not start with one.
bool NameDate(const CString& name, time_t* midnight) {
  if (name.GetLength() < 8) return false;
  int part[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return false;
    int& into = part[i < 4 ? 0 : i < 6 ? 1 : 2];
    into = into * 10 + (c - '0');
  }
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = part[0], month = part[1], day = part[2];
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_isdst = -1;
  *midnight = std::mktime(&local);
  return *midnight != static_cast<time_t>(-1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CEventManagerDlg, CManagerScreen)

BEGIN_MESSAGE_MAP(CEventManagerDlg, CManagerScreen)
  ON_NOTIFY(NM_CLICK, kList, OnListClick)
  ON_NOTIFY(NM_DBLCLK, kList, OnListClick)
  ON_NOTIFY(NM_RCLICK, kList, OnListClick)
  ON_NOTIFY(NM_RDBLCLK, kList, OnListClick)
  ON_COMMAND(kSave, OnSave)
  ON_COMMAND(kTopmost, OnTopmost)
END_MESSAGE_MAP()

CEventManagerDlg::CEventManagerDlg(CWnd* parent) : CManagerScreen(IDD, parent) {}

void CEventManagerDlg::DoDataExchange(CDataExchange* dx) {
  CManagerScreen::DoDataExchange(dx);
  DDX_Control(dx, kList, list_);
  DDX_Control(dx, kTab, tab_);
}

void CEventManagerDlg::EndSignal() {
  if (CQNMainFrame* main = qnmanagers::MainFrame()) main->EndEvent();
}

BOOL CEventManagerDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  AfxResourceModule resources("QNEventManager", 0);
  MakeFrame(4112, kToolBar);
  CString label;
  label.LoadString(4111);
  if (pages_.AddPage(&list_, label, 0)) qnmanagers::MakeColumns(list_, kColumns, kColumnCount);
  const CString home = FnGetCommonData(OVPATH_HOME).c_str();
  keepDays_ = ReadKeepDays(home + "\\Data\\ServerInfo.ini", keepDays_);
  DeleteOldLogs(home + "\\log\\", keepDays_, qnmanagers::Now());
  SendMessage(WM_SIZE, SIZE_RESTORED);
  return TRUE;
}

int CEventManagerDlg::ReadKeepDays(const CString& path, int fallback) {
  CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeText)) return fallback;
  int days = fallback;
  CString line;
  try {
    while (file.ReadString(line)) {
      if (line != "[EVENTLOG]") continue;
      CString value;
      if (!file.ReadString(value) || !file.ReadString(value)) break;
      const int equals = value.Find('=');
      if (equals >= 0) value = value.Mid(equals + 1);
      days = std::atoi(value.GetString());
    }
  } catch (CFileException* e) {
    e->Delete();
  }
  file.Abort();
  return days;
}

int CEventManagerDlg::DeleteOldLogs(const CString& folder, int keepDays, time_t now) {
  CString pattern = folder;
  if (!pattern.IsEmpty() && pattern.Right(1) != "\\" && pattern.Right(1) != "/") pattern += "\\";
  pattern += "*.txt";
  CFileFind find;
  int deleted = 0;
  for (BOOL more = find.FindFile(pattern); more;) {
    more = find.FindNextFile();
    if (find.IsDirectory() || find.IsDots()) continue;
    time_t midnight = 0;
    if (!NameDate(find.GetFileName(), &midnight)) continue;
    const long long age = static_cast<long long>(now - midnight) / 86400;
    if (age < keepDays) continue;
    if (std::remove(platform::NativePath(find.GetFilePath().GetString()).c_str()) == 0) ++deleted;
  }
  return deleted;
}

BOOL CEventManagerDlg::CallFunction(int code, CString record, int kind, UINT, LPARAM level) {
  if (code != 10 || kind != 1) return TRUE;
  if (!list_.m_hWnd) return FALSE;
  qnmanagers::PruneRows(list_);
  const qnmanagers::Fields field(record);
  list_.InsertItem(0, field[4]);
  list_.SetItemText(0, 1, field[2]);
  list_.SetItemText(0, 2, field[0]);
  list_.SetItemText(0, 3, field[1]);
  list_.SetItemText(0, 4, field[3]);
  const CString line = qnmanagers::RowText(list_, 0, 3, "|") + field[1] + "|" + list_.GetItemText(0, 4) + "|";
  fileName_ = qnmanagers::DailyFileName(qnmanagers::Now(), "_logfile.txt");
  opened_ = qnmanagers::AppendLine(fileName_, line);
  if (level == 0)
    if (CQNMainFrame* main = qnmanagers::MainFrame()) main->BeginEvent();
  return TRUE;
}

void CEventManagerDlg::OnSave() {
  if (pages_.ActivePage() != &list_) return;
  qnmanagers::SaveRows(this, list_, kColumnCount, "logfile");
}
