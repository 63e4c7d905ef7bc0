// Message texts by key, message boxes, alerts and the taskbar notifier.
#include <errno.h>
#include <sqlite3.h>

#include <cstdarg>
#include <memory>

#include "QNLog.h"
#include "QNUtility.h"
#include "QNWinIF.h"
#include "QnCommonData.h"
#include "SqliteDb.h"
#include "logprivate.h"
#include "platform/win.h"

using namespace qnlog;

namespace {

const char* const kMsgDbName = "msgdata2.db";

// The one message database connection of the process, opened on first use.
std::unique_ptr<SqliteDb> g_db;

SqliteDb& OpenDb(const std::string& path) {
  g_db = std::make_unique<SqliteDb>();
  // Installation data: a missing file is not created empty; the first
  // query reports it. The database layer maps the path to this system.
  g_db->OpenExisting(path.c_str());
  return *g_db;
}

SqliteDb& Db() {
  if (g_db) return *g_db;
  return OpenDb(FnGetCommonData(OVPATH_HOME) + "\\data\\" + kMsgDbName);
}

std::string AppName() {
  std::string name = FnGetCommonData(OV_PGM_NAME);
  return name.empty() ? std::string(program_invocation_short_name) : name;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

}  // namespace

std::string FGetIdMsg(const std::string& key) {
  SqliteDb& db = Db();
  // %q doubles each single quote, so no key can change the statement.
  char* sql = sqlite3_mprintf("SELECT value FROM message WHERE key='%q'", key.c_str());
  if (!sql) return {};
  std::string value;
  try {
    db.GetRows().clear();
    db.Exec(sql, 1);
    if (!db.GetRows().empty()) value = db.GetRows().front();
  } catch (const std::exception& e) {
    MessageBoxA(nullptr, e.what(), AppName().c_str(), MB_OK);
  }
  sqlite3_free(sql);
  // The database writes line breaks as the characters \r\n or \n.
  ReplaceAll(value, "\\r\\n", "\r\n");
  for (size_t at = 0; (at = value.find("\\n", at)) != std::string::npos; at += 2) value.replace(at, 2, "\r\n");
  return TrimString(value);
}

std::string FGetIdMsg2(const std::string& key) {
  std::string text = FGetIdMsg(key);
  return text.substr(0, text.find('\0'));
}

int FInitMsgDb(const std::string& folder) {
  if (!g_db) OpenDb(folder + "\\" + kMsgDbName);
  return 1;
}

unsigned FShowIdMsg(const char* caption, const unsigned& style, const char* key, ...) {
  std::string text = FGetIdMsg(key ? key : "");
  if (text.empty()) {
    std::string missing = std::string(key ? key : "") + " is not found";
    MessageBoxA(nullptr, missing.c_str(), AppName().c_str(), MB_OK);
    return static_cast<unsigned>(-1);
  }
  va_list args;
  va_start(args, key);
  std::string message = VFormat(text.c_str(), args);
  va_end(args);
  std::string title = caption && *caption ? caption : AppName();
  return static_cast<unsigned>(MessageBoxA(nullptr, message.c_str(), title.c_str(), style));
}

unsigned FShowStrMsg(const std::string& caption, unsigned style, const std::string& text, const std::string&) {
  std::string title = caption.empty() ? AppName() : caption;
  return static_cast<unsigned>(MessageBoxA(nullptr, text.c_str(), title.c_str(), style));
}

void FIndiAlertEvent(const std::string& message, const std::string& time, const std::string& title,
                     const std::string& symbol, const std::string& period, const std::string& workspace,
                     const std::string& frame, int display, int list) {
  CQNBaseDlg* screen = FGetWndObject(kAlertScreen);
  if (!screen) {
    screen = FCreateWndObject(kAlertScreen, nullptr, 4, nullptr, 0, 0);
    if (!screen) return;
    screen->Closable(0);
  }
  std::string record;
  for (const std::string* field : {&workspace, &frame, &symbol, &period, &title, &time, &message})
    record += *field + kSeparator;
  screen->CallFunction(10, record, 0, static_cast<unsigned>(display), list);
}

long FShowTaskbarNotifier(const std::string& title, const std::string& text, long milliseconds) {
  return CallEventScreen(title + kSeparator + text + kSeparator, 2, static_cast<unsigned>(milliseconds), 0);
}

void FHideTaskbarNotifier(long id) { CallEventScreen("", 3, static_cast<unsigned>(id), 0); }
