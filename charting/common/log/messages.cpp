// Message texts by key, message boxes, alerts and the taskbar notifier.
#include <errno.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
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
  // A database that could not be opened (looked up before the home folder
  // was known, or not there yet) is looked for again at the next lookup.
  if (g_db && g_db->GetHandle()) return *g_db;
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
  if (!g_db || !g_db->GetHandle()) OpenDb(folder + "\\" + kMsgDbName);
  return 1;
}

namespace qnlog {

namespace {

// One conversion of a message text: "%", flags, width, precision, length
// letters, then the conversion letter.
struct Conversion {
  std::string flags;  // "-+ #0" and digits of width and precision
  char letter = 0;
  size_t length = 0;  // bytes from the "%" through the letter
};

// Reads the conversion at text[at] == '%'; letter 0 when it is not one
// this formatter fills.
Conversion ReadConversion(const std::string& text, size_t at) {
  Conversion c;
  size_t i = at + 1;
  while (i < text.size() && std::strchr("-+ #0", text[i]) && text[i]) c.flags += text[i++];
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) c.flags += text[i++];
  if (i < text.size() && text[i] == '.') {
    c.flags += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) c.flags += text[i++];
  }
  while (i < text.size() && std::strchr("hlLqjzt", text[i]) && text[i]) ++i;
  if (i >= text.size() || !std::strchr("diouxXcsfFeEgGaA%", text[i]) || !text[i]) return c;
  // Widths and precisions past a few digits would only make huge texts.
  if (c.flags.size() > 8) return c;
  c.letter = text[i];
  c.length = i + 1 - at;
  return c;
}

std::string Printed(const std::string& format, auto value) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, format.c_str(), value);
  return n < 0 ? std::string() : std::string(buf, std::min<size_t>(n, sizeof buf - 1));
}

std::string FillOne(const Conversion& c, const MessageArg& arg) {
  const std::string spec = "%" + c.flags;
  const bool real = std::strchr("fFeEgGaA", c.letter) != nullptr;
  if (c.letter == 's' || arg.kind == MessageArg::kText) {
    std::string text = arg.kind == MessageArg::kText     ? arg.text
                       : arg.kind == MessageArg::kSigned ? std::to_string(arg.whole)
                       : arg.kind == MessageArg::kUnsigned ? std::to_string(arg.natural)
                                                         : Printed("%g", arg.real);
    return c.letter == 's' && text.size() < 256 ? Printed(spec + "s", text.c_str()) : text;
  }
  if (real) {
    double v = arg.kind == MessageArg::kReal     ? arg.real
               : arg.kind == MessageArg::kSigned ? static_cast<double>(arg.whole)
                                                 : static_cast<double>(arg.natural);
    return Printed(spec + c.letter, v);
  }
  long long whole = arg.kind == MessageArg::kSigned     ? arg.whole
                    : arg.kind == MessageArg::kUnsigned ? static_cast<long long>(arg.natural)
                                                        : static_cast<long long>(arg.real);
  if (c.letter == 'c') return std::string(1, static_cast<char>(whole));
  return Printed(spec + "ll" + c.letter, whole);
}

}  // namespace

std::string FillMessageText(const std::string& text, const std::vector<MessageArg>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    Conversion c = ReadConversion(text, i);
    if (c.letter == 0) {
      out += '%';
      continue;
    }
    if (c.letter == '%') {
      out += '%';
    } else if (next < args.size()) {
      out += FillOne(c, args[next++]);
    } else {
      ++next;
    }
    i += c.length - 1;
  }
  return out;
}

unsigned ShowIdMsg(const char* caption, unsigned style, const char* key, const std::vector<MessageArg>& args) {
  std::string text = FGetIdMsg(key ? key : "");
  if (text.empty()) {
    std::string missing = std::string(key ? key : "") + " is not found";
    MessageBoxA(nullptr, missing.c_str(), AppName().c_str(), MB_OK);
    return static_cast<unsigned>(-1);
  }
  std::string message = FillMessageText(text, args);
  std::string title = caption && *caption ? caption : AppName();
  return static_cast<unsigned>(MessageBoxA(nullptr, message.c_str(), title.c_str(), style));
}

}  // namespace qnlog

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
