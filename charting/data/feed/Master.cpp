// The master refresh after a login and on the server's request, the
// hand-over of other requesters' symbol-information answers, the server's
// notices and lost connections.
#include <cstdlib>
#include <cstring>
#include <exception>

#include "LoginDialog.h"
#include "QlsConnWnd.h"
#include "QNLog.h"
#include "QlsConn.h"
#include "StatusDlg.h"
#include "platform/mfc/app.h"

using namespace hvfeed;

namespace {

struct MasterTable {
  const char* table;
  const char* command;
  const char* reply;
  size_t fields;
  const char* next;
};

// The refresh order, with the command, its reply code and row width.
constexpr MasterTable kTables[] = {
    {"exchange", "GEL", "EXL", 12, "refcode"},    {"refcode", "GRL", "RCL", 27, "session"},
    {"session", "GTL", "STL", 6, "delmonth"},      {"delmonth", "GDI", "DMI", 9, "category"},
    {"category", "GGL", "RGL", 4, "cmtype"},       {"cmtype", "GMT", "RMT", 3, "daylighttime"},
    {"daylighttime", "GDS", "RDS", 5, ""},         {"calendar", "GCI", "CLI", 5, ""},
    {"", "", "SPI", 8, ""},
};

const MasterTable* ByTable(const std::string& table) {
  for (const MasterTable& t : kTables)
    if (*t.table && table == t.table) return &t;
  return nullptr;
}

const MasterTable* ByReply(const std::string& code) {
  for (const MasterTable& t : kTables)
    if (code == t.reply) return &t;
  return nullptr;
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, separator) : std::string()) + parts[i];
  return text;
}

}  // namespace

void QlsConn::RequestMasterTable(const std::string& table) {
  if (state == kStateIdle) return;
  if (table.empty()) {
    SetMsgToLoginDlg(Message("MCMI_LOGONSTAT_IDXMASTER"));
    if (loginDialog) loginDialog->HideLogin();
    masterLoading = 0;
    master.LoadSymbolTable();
    if (statusDialog) {
      statusDialog->CloseStatus();
      delete statusDialog;
      statusDialog = nullptr;
      OnDataReload();
      return;
    }
    lastServerMsg.clear();
    lastServerCode.clear();
    state = kStateConnected;
    Record(2, "Connected");
    FHideTaskbarNotifier(-1);
    FShowTaskbarNotifier(notifierTitle, Message("MCMI_CONNECTED"), 3000);
    OnConnected();
    QueryOncInformation();
    return;
  }
  const MasterTable* t = ByTable(table);
  const std::string command = t ? t->command : "";
  SetMsgToLoginDlg(qnlog::FillMessageText(Message("MCMI_LOGONSTAT_UPDMASTER"), {table}));
  if (!comm) return;
  const bool stamped = !(table == "category" || table == "cmtype" || table == "exchange");
  try {
    comm->query_syminfo(this, command, stamped ? master.GetLastUpdatedTime(table) : std::string());
  } catch (const std::exception& e) {
    Log(Format("%s: %s", command.c_str(), e.what()));
  }
}

void QlsConn::OnMasterData(const std::string& reply) {
  const std::string code = reply.size() >= 14 ? reply.substr(11, 3) : std::string();
  const MasterTable* t = ByReply(code);
  const size_t fields = t ? t->fields : 0;
  const std::string table = t ? t->table : "";
  std::vector<std::string> lines = SplitText(reply, '\n');
  const long requester = lines.empty() ? 0 : std::atol(lines[0].c_str());
  bool fullReplacement = false;
  if (code == "RCL" && lines.size() > 1) {
    std::vector<std::string> header = SplitText(TrimText(lines[1], "\r"), ',');
    fullReplacement = header.size() == 5 && header[4] == "C";
  }
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 2; i < lines.size(); ++i) {
    if (comm) comm->process_tasks();
    const std::string line = TrimText(lines[i], "\r");
    if (line.empty()) continue;
    std::vector<std::string> f = SplitText(line, ',', fields);
    if (f[0] == "HNF") continue;
    if (fields == 0 || f.size() != fields) {
      Record(1, Format("%s(%d):fld size wrong(%d!=%d):%s", code.c_str(), static_cast<int>(rows.size()),
                       static_cast<int>(fields), static_cast<int>(f.size()), line.c_str()));
      continue;
    }
    // The update stamp travels inside the row; the table keeps it last.
    size_t move = table == "refcode" ? fields - 3 : table == "exchange" ? fields - 8 : fields;
    if (move < fields) {
      std::string stamp = f[move];
      f.erase(f.begin() + static_cast<long>(move));
      f.push_back(stamp);
    }
    rows.push_back(std::move(f));
  }
  if (!table.empty() && !rows.empty()) {
    Record(2, Format("UpdateSymbolInfo: %s (%d)", table.c_str(), static_cast<int>(rows.size())));
    try {
      master.LoadTable(table, rows, fullReplacement);
      if (table == "refcode") master.RefreshOptionSymbolCodes();
    } catch (const std::exception& e) {
      FShowIdMsg("", MB_OK | MB_ICONERROR, "MCME_MASTERDATA_ERROR", e.what());
    }
  }
  void* self = this;
  if (requester == hvcomm_requester_number(self)) {
    RequestMasterTable(t ? t->next : "");
    return;
  }
  std::vector<std::string> joined;
  for (const auto& row : rows) joined.push_back(Join(row, ','));
  if (code == "CLI") {
    SetHistoryCalendar(requester, joined);
    return;
  }
  OnQueryData(hvcomm_requester_of(requester), new std::string(Join(joined, '|')));
}

void QlsConn::SetHistoryCalendar(long requester, const std::vector<std::string>& rows) {
  // A calendar query names its history request by the request's id.
  const auto id = static_cast<int>(reinterpret_cast<intptr_t>(hvcomm_requester_of(requester)));
  if (QN2::QnTranHist* request = FindTranHist(id)) request->SetCalendar(rows);
}

void QlsConn::ReloadMaster() {
  if (state != kStateConnected) return;
  delete statusDialog;
  statusDialog = nullptr;
  BeginMasterReload("Reload Master");
}

void QlsConn::BeginMasterReload(const std::string& caption) {
  Record(2, "Reload Master");
  FShowTaskbarNotifier(notifierTitle, Message("MCMI_REFRESH_MASTER"), 3000);
  std::tm local{};
  char stamp[32] = "";
  if (::localtime_r(&serverTime, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  master.SetLatestLoginTime(stamp);
  statusDialog = new StatusDlg(caption, AfxGetMainWnd());
  statusDialog->ShowStatus();
  RequestMasterTable("exchange");
}

// ---- notices and lost connections -----------------------------------------------

void QlsConn::OnServerMessage(const std::string& text) {
  const std::string msg = TrimText(TrimText(text, std::string(" \t\r\n\0", 5).c_str()));
  Record(2, Format("ServerMsg: %s", msg.c_str()));
  Log(msg);
  OnServerMsg(msg.c_str());
  lastServerCode = msg.substr(0, 4);
  lastServerMsg = msg;
  serverMaintenance = false;
  const std::string& code = lastServerCode;
  const std::string stamped = Format("%s\r\n%s", FormatNow(std::time(nullptr)).c_str(), msg.c_str());
  if (code == "E113") {
    serverMaintenance = true;
    FHideTaskbarNotifier(-1);
    FShowTaskbarNotifier(notifierTitle, msg, 5000);
  } else if (code == "E111" || code == "E112" || code == "E201" || code == "E202" || code == "E203") {
    FShowTaskbarNotifier(notifierTitle, stamped, 5000);
  } else if (code == "M001" || code == "M002") {
    notifierIds.push_back(FShowTaskbarNotifier(notifierTitle, stamped, 5000));
    if (code == "M001") {
      const int retries = std::atoi(loginInfo["retry_count"].c_str());
      const int delay = std::atoi(loginInfo["retry_delay"].c_str());
      retryCount = 1;
      if (retries < 1)
        HandleLoginFailure(Format("Retry to connect server #%d", 1));
      else
        StartRetryTimer(delay);
    }
  } else if (code == "M003") {
    DispatchEvent(kEventReloadMaster, nullptr);
  } else if (code == "M004") {
    QueryOncInformation();
  }
}

void QlsConn::QueryOncInformation() {
  if (!comm) return;
  try {
    comm->query_ONCInformation("COI", loginInfo["appver"]);
  } catch (const std::exception& e) {
    Log(Format("COI: %s", e.what()));
  }
}

void QlsConn::HandleDisconnect() {
  const int previous = state;
  state = kStateIdle;
  notifierIds.clear();
  if (previous == kStateConnected) {
    Record(2, "Disconnected");
    OnDisconnected();
    std::string text = Format("%s\r\n%s", FormatNow(std::time(nullptr)).c_str(), Message("MCMI_DISCONNECTED").c_str());
    if (lastServerCode == "E203") {
      text += "\r\n" + lastServerMsg;
      if (loginDialog) loginDialog->SetDoubleLogin();
    }
    if (exitPending_)
      heldNotice_ = text;
    else
      FShowTaskbarNotifier(notifierTitle, text, -1);
  }
  symbols.clear();
}

void QlsConn::OnOncReply(const std::string& reply) {
  const std::string answer = reply.size() > 11 ? reply.substr(11) : std::string();
  std::vector<std::string> f = SplitText(answer, ',', 5);
  Record(2, answer);
  if (f[0] != "ROI") {
    Record(0, Format("[CSI Reply Error] expected:[%s] returned[%s]", "ROI", f[0].c_str()));
    return;
  }
  if (f.size() == 5 && f[3] == "1" && connWnd) connWnd->PostShowMessage(f[4]);
}
