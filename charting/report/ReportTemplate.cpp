/*
 * Fills HTML templates with report values and returns the finished page as text. Values are kept
 * as strings under their full placeholder name, leading dollar signs included, while loop rows are
 * gathered apart between BeginLoop and EndLoop and join a list of finished loops. BuildPage reads
 * the template and Expand walks it once from left to right, giving the first loop block the first
 * finished loop, the second block the second, and so on. Loops must therefore be ended in the
 * order in which the template holds them.
 */
#include "ReportTemplate.h"

#include <QLocale>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "QNLog.h"
#include "ReportCompare.h"
#include "ReportEnv.h"
#include "platform/mfc/app.h"
#include "platform/path.h"
#include "platform/win.h"

namespace {

const char kLoopStart[] = "$$LOOP_START";
const char kLoopEnd[] = "$$LOOP_END";
const char kLoopColour[] = "$$LOOP_BGCOLOR";
const char kColourPrefix[] = "$$COLOR_";

// The dollar sign counts as a name character so that "$$COLOR_X" is one name. It also means that
// "$A$B" is read as a single name, so two placeholders need another character between them.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

using rptmsg::Message;

// The language of the system's locale as a language identifier.
unsigned SystemDefaultLanguageId() {
  switch (QLocale::system().language()) {
    case QLocale::English: return 0x409;
    case QLocale::Japanese: return 0x411;
    case QLocale::Korean: return 0x412;
    default: return 0;
  }
}

// A placeholder's text: the table's, or "black" for an unset colour.
void AppendValue(const CTemplateRow& table, const std::string& name, std::string& out) {
  // A name that is neither in the table nor a colour adds nothing, so an unset placeholder
  // vanishes from the page instead of showing its raw name.
  const auto it = table.find(name);
  if (it != table.end()) {
    out += it->second;
  } else if (name.compare(0, sizeof kColourPrefix - 1, kColourPrefix) == 0) {
    out += "black";
  }
}

// The base tag goes before "<title>", or first when there is none.
void InsertBaseTag(std::string& text) {
  const std::size_t title = text.find("<title>");
  text.insert(title == std::string::npos ? 0 : title, MakeTemplateBaseTag());
}

// Puts the minus sign in front of the magnitude and marks the colour key red. A value that is not
// negative writes no colour, which leaves AppendValue to supply "black" for a $$COLOR_ name.
void SetSigned(CTemplateRow& table, const char* key, const char* colourKey, const CString& magnitude,
               bool negative) {
  std::string text = magnitude.str();
  if (negative) {
    text.insert(0, "-");
    if (colourKey) table[colourKey] = "red";
  }
  table[key ? key : ""] = text;
}

void SignedInteger(CTemplateRow& table, const char* key, const char* colourKey, int32_t value) {
  CString text;
  // Negating in 64 bits avoids the overflow that -INT32_MIN would cause in 32 bits. For -1500 the
  // magnitude 1500 is formatted here, and SetSigned adds the sign.
  GetReportEnv()->FormatInteger(text, value < 0 ? static_cast<int32_t>(-static_cast<int64_t>(value)) : value);
  // The one magnitude a 32-bit integer cannot hold keeps its digits.
  if (value == INT32_MIN) text = "2,147,483,648";
  SetSigned(table, key, colourKey, text, value < 0);
}

void SignedNumber(CTemplateRow& table, const char* key, const char* colourKey, double value, int decimals) {
  CString text;
  GetReportEnv()->FormatDecimal(text, std::fabs(value), decimals);
  SetSigned(table, key, colourKey, text, DblIsNegative(value));
}

void SignedPercent(CTemplateRow& table, const char* key, const char* colourKey, double ratio, int decimals) {
  CString text;
  // The ratio is a fraction: -0.125 is formatted as 12.5, gets " %" appended and then its minus
  // sign and red colour.
  GetReportEnv()->FormatDecimal(text, std::fabs(ratio) * 100.0, decimals);
  text += " %";
  SetSigned(table, key, colourKey, text, DblIsNegative(ratio));
}

}  // namespace

CReportTemplate::CReportTemplate() = default;
CReportTemplate::~CReportTemplate() = default;

// The row colours and the loaded template text survive a reset; values, finished loops and the
// loop being built do not.
void CReportTemplate::Reset() {
  values_.clear();
  closed_.clear();
  current_.rows.clear();
  row_.clear();
}

// A null text stores an empty string, which is not the same as RemoveValue: an empty colour entry
// prints nothing, while a removed one prints "black".
void CReportTemplate::SetValue(const char* key, const char* text) { values_[key ? key : ""] = text ? text : ""; }
void CReportTemplate::SetSignedInteger(const char* key, const char* colourKey, int32_t value) {
  SignedInteger(values_, key, colourKey, value);
}
void CReportTemplate::SetSignedNumber(const char* key, const char* colourKey, double value, int decimals) {
  SignedNumber(values_, key, colourKey, value, decimals);
}
void CReportTemplate::SetSignedPercent(const char* key, const char* colourKey, double ratio, int decimals) {
  SignedPercent(values_, key, colourKey, ratio, decimals);
}
void CReportTemplate::RemoveValue(const char* key) { values_.erase(key ? key : ""); }

// Drops rows that were never closed by EndLoop. The row colours stay, so they may be set before or
// after this call.
void CReportTemplate::BeginLoop() {
  current_.rows.clear();
  row_.clear();
}
void CReportTemplate::SetEvenRowColor(const char* text) { current_.evenRowColor = text ? text : ""; }
void CReportTemplate::SetOddRowColor(const char* text) { current_.oddRowColor = text ? text : ""; }
void CReportTemplate::ClearRow() { row_.clear(); }
void CReportTemplate::SetRowValue(const char* key, const char* text) { row_[key ? key : ""] = text ? text : ""; }
void CReportTemplate::SetRowSignedInteger(const char* key, const char* colourKey, int32_t value) {
  SignedInteger(row_, key, colourKey, value);
}
void CReportTemplate::SetRowSignedNumber(const char* key, const char* colourKey, double value, int decimals) {
  SignedNumber(row_, key, colourKey, value, decimals);
}
void CReportTemplate::SetRowSignedPercent(const char* key, const char* colourKey, double ratio, int decimals) {
  SignedPercent(row_, key, colourKey, ratio, decimals);
}
void CReportTemplate::RemoveRowValue(const char* key) { row_.erase(key ? key : ""); }

void CReportTemplate::EndRow() {
  current_.rows.push_back(std::move(row_));
  // A moved-from map has no specified content, so it is cleared to start the next row empty.
  row_.clear();
}

void CReportTemplate::EndLoop() {
  CLoopBlock block;
  // The colours are copied, not moved, so the next loop starts with the same ones. The values in
  // force at EndLoop apply to all rows of the block.
  block.evenRowColor = current_.evenRowColor;
  block.oddRowColor = current_.oddRowColor;
  block.rows = std::move(current_.rows);
  current_.rows.clear();
  closed_.push_back(std::move(block));
}

bool CReportTemplate::BuildPage(const char* templateName, CString& out) {
  out.Empty();
  CString path;
  GetReportEnv()->GetDataFolder(path);
  path += "Template\\";
  path += templateName ? templateName : "";
  if (!LoadTemplate(path)) return false;
  // When expansion fails, out can already hold the page up to the failing loop, so the return
  // value decides whether it may be used.
  return Expand(out);
}

bool CReportTemplate::LoadTemplate(const char* path) {
  CString text;
  const bool ok = ReadTemplateFile(path, text);
  // Replaced even when reading fails, so Expand cannot go on with the template loaded before.
  text_ = text.str();
  return ok;
}

bool CReportTemplate::Expand(CString& result) {
  result.Empty();
  std::string& out = result.str();
  // Works on a copy, so that repeated calls do not pile up base tags in text_.
  std::string text = text_;
  InsertBaseTag(text);
  std::size_t pos = 0;
  std::size_t block = 0;
  std::string token;
  for (;;) {
    const int offset = FindNextPlaceholder(text, pos, token);
    if (offset < 0) break;
    out.append(text, pos, static_cast<std::size_t>(offset));
    // Offsets count from pos: in "a $X b" the offset is 2, "a " is copied and pos moves to 4, just
    // behind the name. Inserted values are not scanned again, so a dollar sign inside one stays as
    // it is.
    pos += static_cast<std::size_t>(offset) + token.size();
    if (token == kLoopStart) {
      const int end = FindMarker(text, pos, kLoopEnd);
      // Fails when a loop has no end marker or the template has more loops than were finished.
      // Surplus finished loops are ignored.
      if (end < 0 || block >= closed_.size()) return false;
      const std::string body = text.substr(pos, static_cast<std::size_t>(end));
      pos += static_cast<std::size_t>(end) + sizeof kLoopEnd - 1;
      std::string rows;
      if (!ExpandLoopBody(body, closed_[block], rows)) return false;
      out += rows;
      ++block;
    } else if (token == kLoopEnd || token == kLoopColour) {
      return false;
    } else {
      AppendValue(values_, token, out);
    }
  }
  out.append(text, pos, std::string::npos);
  return true;
}

// Scans the whole body again for each row. With no rows the output is empty and the call succeeds.
bool CReportTemplate::ExpandLoopBody(const std::string& body, const CLoopBlock& block, std::string& out) const {
  out.clear();
  out.reserve(block.rows.size() * body.size());
  std::string token;
  for (std::size_t i = 0; i < block.rows.size(); ++i) {
    std::size_t pos = 0;
    for (;;) {
      const int offset = FindNextPlaceholder(body, pos, token);
      if (offset < 0) break;
      out.append(body, pos, static_cast<std::size_t>(offset));
      pos += static_cast<std::size_t>(offset) + token.size();
      // Loops do not nest. Expand cuts the body at the first end marker, so an inner start marker
      // would already have the wrong end.
      if (token == kLoopStart) return false;
      if (token == kLoopColour) {
        // Rows count from 0, so the first row takes the even colour and the second the odd one.
        out += i % 2 ? block.oddRowColor : block.evenRowColor;
      } else {
        // Only the row's own table is searched: a value set with SetValue is not seen inside a
        // loop.
        AppendValue(block.rows[i], token, out);
      }
    }
    out.append(body, pos, std::string::npos);
  }
  return true;
}

bool ReadTemplateFile(const char* path, CString& result) {
  result.Empty();
  std::FILE* file = std::fopen(platform::NativePath(path ? path : "").c_str(), "rb");
  if (!file) {
    const CString text(qnlog::FillMessageText(Message("MSRD_REPORTMSG_1219").str(), {path ? path : ""}));
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return false;
  }
  std::string& text = result.str();
  char chunk[2048];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  // Finds the letters of the tag name, then the bracket that closes the tag. In "<html><head>" the
  // name is at 7 and the bracket at 11, so the charset line goes in at 12. A template without
  // either spelling is left unchanged.
  std::size_t head = text.find("head");
  if (head == std::string::npos) head = text.find("HEAD");
  if (head != std::string::npos) {
    const std::size_t close = text.find('>', head + 4);
    if (close != std::string::npos) text.insert(close + 1, GetCharsetMetaTag());
  }
  // An empty file also counts as a failure, but without the message box shown for a file that
  // cannot be opened.
  return !text.empty();
}

// Replaces this one marker by plain text search; other placeholders in the file stay as they are,
// since Expand is not used here.
bool BuildMessagePage(const char* path, CString& out) {
  if (!ReadTemplateFile(path, out)) return false;
  InsertBaseTag(out.str());
  out.Replace("$MESSAGE_1", Message("MSRD_REPORTMSG_EMPTY"));
  return true;
}

// The result points to a shared static buffer that the next call overwrites, so it must be copied
// before then. For 255, 0, 10 it reads "#FF000A".
const char* FormatHtmlColor(int red, int green, int blue) {
  // Two digits per component, also for components below 16.
  static char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", red & 0xFF, green & 0xFF, blue & 0xFF);
  return buffer;
}

std::string MakeCharsetMetaTag(unsigned languageId) {
  const char* name = languageId == 0x409   ? "Windows-1252"
                     : languageId == 0x411 ? "shift_jis"
                     : languageId == 0x412 ? "ks_c_5601-1987"
                                           : "_autodetect_all";
  char line[160];
  std::snprintf(line, sizeof line, "\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=%s\">", name);
  return line;
}

// Built at the first call and kept, so the pointer stays valid and a later change of locale has no
// effect.
const char* GetCharsetMetaTag() {
  static const std::string line = MakeCharsetMetaTag(SystemDefaultLanguageId());
  return line.c_str();
}

std::string MakeTemplateBaseTag() {
  CString folder;
  GetReportEnv()->GetDataFolder(folder);
  folder += "Template\\";
  // The folder as a file address (the browser resolves links against it);
  // the encoded form holds no quote that could end the attribute.
  std::string native = platform::NativePath(folder.str());
  // A browser drops whatever follows the last slash of a base address, so without this one links
  // would resolve against the parent folder.
  if (native.empty() || native.back() != '/') native += '/';
  std::string url = QUrl::fromLocalFile(QString::fromLocal8Bit(native.c_str())).toEncoded().toStdString();
  // URL encoding leaves an apostrophe alone, yet the attribute is quoted with apostrophes.
  for (std::size_t i = 0; (i = url.find('\'', i)) != std::string::npos;) url.replace(i, 1, "%27");
  return " <BASE HREF='" + url + "'> </BASE> ";
}

std::string EscapeHtml(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += *p;
    }
  }
  return out;
}

// Returns the distance from start, not the position in text, or -1 with an empty token. A dollar
// sign with no name character after it is ordinary text, but "$5" is a placeholder because digits
// are name characters.
int FindNextPlaceholder(const std::string& text, std::size_t start, std::string& token) {
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] != '$') continue;
    std::size_t end = i + 1;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    if (end - i > 1) {
      token.assign(text, i, end - i);
      return static_cast<int>(i - start);
    }
  }
  token.clear();
  return -1;
}

// Counts from start as FindNextPlaceholder does, so Expand can add either result to its position.
int FindMarker(const std::string& text, std::size_t start, const char* marker) {
  if (start > text.size()) return -1;
  const std::size_t at = text.find(marker ? marker : "", start);
  return at == std::string::npos ? -1 : static_cast<int>(at - start);
}
