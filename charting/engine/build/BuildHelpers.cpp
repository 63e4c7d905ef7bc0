#include "BuildHelpers.h"

#include <algorithm>
#include <cstdlib>

#include "QN2Error.h"
#include "QNLog.h"
#include "QNUtility.h"

namespace QN2 {

int UpdateFormulaField(const std::string& id, const std::string& cls, PropFieldType field,
                       const std::string& value) {
  try {
    FileManager::GetInstance()->UpdateField(id, cls, field, value);
  } catch (const QN2Error& e) {
    FShowStrMsg("", MB_ICONERROR, e.what(), "");
    return -1;
  }
  return 1;
}

FormulaRow ReadFormulaRow(const std::string& id, const std::string& cls) {
  FormulaRow row = FileManager::GetInstance()->GetFile(id, cls, 0, true);
  if (row.size() > FD_PASSWORD) {
    std::fill(row[FD_PASSWORD].begin(), row[FD_PASSWORD].end(), '\0');
    row[FD_PASSWORD].clear();
  }
  return row;
}

std::string GetFormulaField(const std::string& id, const std::string& cls, int position) {
  if (position == FD_PASSWORD) return "";
  try {
    FormulaRow row = ReadFormulaRow(id, cls);
    if (position < 0 || static_cast<size_t>(position) >= row.size()) return "";
    return row[position];
  } catch (const QN2Error& e) {
    FShowStrMsg("", MB_ICONERROR, e.what(), "");
    return "";
  }
}

int GetFormulaIntField(const std::string& id, const std::string& cls, int position) {
  return std::atoi(GetFormulaField(id, cls, position).c_str());
}

std::string NormalizeModuleCode(const std::string& word) {
  std::string code = ToLower(word);
  if (code.empty()) return "lid";
  if (code == "lid" || code == "lsi" || code == "lfn") return code;
  if (code == "lrf") return "lfn";
  return "msi";
}

std::string ModuleDisplayName(const std::string&) { return ""; }

int CompilerModuleType(const std::string& code) {
  if (code == "lfn") return 1;
  if (code == "lid") return 2;
  if (code == "lsi" || code == "msi") return 3;
  return 0;
}

std::string FormatMessageText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    char kind = format[i + 1];
    if (kind == '%') {
      out += '%';
      ++i;
    } else if (kind == 's') {
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
    } else {
      out += '%';
    }
  }
  return out;
}

std::string IdMessage(const char* key, const std::vector<std::string>& args) {
  return FormatMessageText(FGetIdMsg(key), args);
}

void ShowMessageBox(const std::string& text, UINT style) { MessageBoxA(nullptr, text.c_str(), "", style); }

int TextOffset(const std::string& text, int line, int column) {
  int offset = 0;
  size_t from = 0;
  for (int i = 1; i < line; ++i) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) break;
    offset += static_cast<int>(end - from) + 1;
    from = end + 1;
  }
  return offset + column;
}

void CParamPosition::SetPosition(const std::string& name, const std::string& value, const std::string& position) {
  m_strName = name;
  m_strValue = value;
  // "l1,c1-l2,c2": each piece up to its separator; a missing separator
  // leaves the whole rest to the piece and nothing to the ones after it.
  std::string rest = position;
  auto take = [&rest](char separator) {
    size_t at = rest.find(separator);
    std::string piece = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    return std::atoi(piece.c_str()) - 1;
  };
  m_nStartLine = take(',');
  m_nStartCol = take('-');
  m_nEndLine = take(',');
  m_nEndCol = std::atoi(rest.c_str()) - 1;
}

std::string CParamPosition::ApplyTo(const std::string& source) const {
  int start = TextOffset(source, m_nStartLine + 1, m_nStartCol);
  int end = TextOffset(source, m_nEndLine + 1, m_nEndCol);
  if (start < 0 || end < 0) return source;
  std::string text = source;
  size_t count = end >= start ? static_cast<size_t>(end - start + 1) : 0;
  text.replace(static_cast<size_t>(start), count, "$" + m_strName + "$");
  return text;
}

}  // namespace QN2
