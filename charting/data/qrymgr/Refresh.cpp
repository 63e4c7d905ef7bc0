// The start-up refresh of the master data and the replies of the
// server-information check and of the symbol-information queries.
#include <sstream>

#include "QNFormat.h"
#include "QNUtility.h"
#include "QryMgrImpl.h"

namespace {

struct SymbolInfoTable {
  const char* replyCode;
  const char* table;  // "" when nothing is stored
  int limit;          // parts per row, 0 for none
};

const SymbolInfoTable kTables[] = {
    {"RCL", "refcode", 27},
    {"EXL", "exchange", 11},
    {"DMI", "delmonth", 9},
};

SymbolInfoTable TableOf(const std::string& code) {
  for (const SymbolInfoTable& t : kTables)
    if (code == t.replyCode) return t;
  return {"", "", 0};
}

void MoveToEnd(std::vector<std::string>& row, size_t index) {
  if (row.size() <= index) return;
  std::string part = std::move(row[index]);
  row.erase(row.begin() + static_cast<std::ptrdiff_t>(index));
  row.push_back(std::move(part));
}

}  // namespace

void HvQryMgrImpl::RefreshMasterData() {
  const std::string version = loginInfo_["iniver"];
  BeginQuery();
  try {
    CheckAddress("verchkurl");
    comm_->query_versionInfo("CSI", version);
  } catch (...) {
    QueryNotSent();
    throw;
  }
  WaitForReply();

  struct Step {
    const char* command;
    const char* stampTable;  // "" for an empty parameter
  };
  static const Step kSteps[] = {
      {"GEL", ""}, {"GRL", "refcode"}, {"GDI", "delmonth"}, {"GSD", ""}, {"GDS", "daylighttime"},
  };
  for (const Step& s : kSteps) {
    if (errorFlag_) return;
    const std::string param = *s.stampTable ? master_.GetLastUpdatedTime(s.stampTable) : std::string();
    BeginQuery();
    try {
      CheckAddress("httpsvrurl");
      comm_->query_syminfo(nullptr, s.command, param);
    } catch (...) {
      QueryNotSent();
      throw;
    }
    WaitForReply();
  }
  if (!errorFlag_) master_.LoadSymbolTable();
}

void HvQryMgrImpl::OnServerInfoReply(const std::string& reply) {
  std::vector<std::string> parts = SplitString(reply.size() > 11 ? reply.substr(11) : std::string(), ",", 5);
  parts.resize(5);
  if (parts[0] == "RST") {
    if (parts[3] == "NG") SaveServerInfo(dataFolder_ + "/ServerInfo.ini", parts[4], loginInfo_);
    // The service sends the status in the second and the fourth part and
    // its date in the third.
    serverDate_ = parts[2];
    return;
  }
  LogPrintf(log_.get(), "[CSI Reply Error] expected:[%s] returned[%s]\n", "RST", parts[0].c_str());
  if (parts[3] != "OK" && parts[3] != "NG") LogPrintf(log_.get(), "%s", "IDPW_ERROR");
}

void HvQryMgrImpl::OnSymbolInfoReply(const std::string& reply) {
  const std::string code = reply.size() > 11 ? reply.substr(11, 3) : std::string();
  const SymbolInfoTable table = TableOf(code);
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(reply);
  std::string line;
  std::getline(lines, line);  // the requester
  std::getline(lines, line);  // the body's first line
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> parts = SplitString(line, ",", table.limit);
    if (parts[0] == "HNF") continue;
    if (code == "RCL") MoveToEnd(parts, 24);
    if (code == "EXL") MoveToEnd(parts, 4);
    rows.push_back(std::move(parts));
  }
  const std::string name = table.table;
  if ((name == "refcode" || name == "delmonth") && !rows.empty()) {
    LogPrintf(log_.get(), "UpdateSymbolInfo: %s (%d)", name.c_str(), static_cast<int>(rows.size()));
    try {
      master_.LoadTable(name, rows, false);
    } catch (const std::exception& e) {
      ::MessageBoxA(nullptr, FormatString("MASTERDATA_ERROR(%s):%s", code.c_str(), MessageHead(e.what()).c_str()).c_str(), "hvqrymgr",
                    MB_OK | MB_ICONERROR);
    }
  }
  if (code == "CLI" && calendarTarget_) {
    calendarTarget_->clear();
    for (const std::vector<std::string>& row : rows) calendarTarget_->push_back(JoinStrings(row, ","));
  }
  if (code == "RSD")
    for (const std::vector<std::string>& row : rows)
      if (row.size() == 2) sessionDates_[row[0]] = row[1];
}
