// The export list: the user functions a formula needs, each checked to be
// verified and to compile.
#include <algorithm>

#include "BuildHelpers.h"
#include "QLTransManager.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "platform/sjis_bytes.h"

using QN2::QN2Error;

namespace {

// Formula ids are one id whatever the case of their letters: a function that
// calls itself as "f" is still the function "F".
bool Contains(const StringList& list, const std::string& item) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& s) { return platform::SameNameIgnoringCase(s, item); });
}

void RemoveFirst(StringList& list, const std::string& item) {
  auto at = std::find(list.begin(), list.end(), item);
  if (at != list.end()) list.erase(at);
}

const UINT kExportFailure = 3;

}  // namespace

int CQLTransManager::CheckExportModule(const std::string& name, const std::string& givenCode, int index) {
  const std::string code = index > 0 ? "lfn" : givenCode;
  const int type = code == "msi" ? 0 : QN2::CompilerModuleType(code);
  if (type == 0) throw Q2PrecompileException(FormatString("Unknown File Class (%s) of %s !", code.c_str(), name.c_str()));
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  std::string source;
  try {
    QN2::FormulaRow row = QN2::ReadFormulaRow(name, code);
    if (row.size() < QN2::kFormulaRowSize)
      throw Q2PrecompileException(QN2::IdMessage("MEDU_EXPORT_NODATA", {name, QN2::ModuleDisplayName(code)}));
    if (row[QN2::FD_VERIFIED] != "1") throw Q2ExportException(1, "");
    if (row[QN2::FD_READONLY] == "1") return -1;
    source = row[QN2::FD_EXPR];
    if (type == 1)
      compiler->SetFunctionReturnType(GetReturnType(row[QN2::FD_PROTOTYPE]));
    else
      source = ApplyParameters(source, row[QN2::FD_PARAMETER]);
  } catch (const QN2Error& e) {
    throw Q2PrecompileException(e.what());
  }
  if (source.empty()) throw Q2PrecompileException("empty source code!" + name);

  // A module that does not compile is left out; the functions it calls are
  // still checked in their own right.
  int result = 1;
  try {
    std::string out;
    compiler->Compile(source, out, name, type);
  } catch (const std::exception&) {
    QN2::ShowMessageBox(QN2::IdMessage("MEDE_EXPORT_NOTVERIFIED_CHILD", {QN2::ModuleDisplayName(code), name}), MB_OK);
    result = -1;
  }
  const std::map<std::string, std::string> instances = compiler->m_mapFuncInstance;
  for (const auto& [instance, function] : instances)
    if (!Contains(m_vecDone, function) && !Contains(m_vecPending, function) && !Contains(m_vecLeftOut, function))
      m_vecPending.push_back(function);
  return result;
}

StringList CQLTransManager::GetExportList(std::string name, std::string code) {
  StartWalk(name);
  // The formula itself is never listed, also when a function calls itself.
  m_vecLeftOut.clear();
  if (code == "lfn") m_vecLeftOut.push_back(name);
  int i = 0;
  while (!m_vecPending.empty()) {
    const std::string current = m_vecPending.front();
    if (i == 0) m_vecPending.erase(m_vecPending.begin());
    int r = 1;
    try {
      r = CheckExportModule(current, code, i);
    } catch (const Q2PrecompileException& e) {
      m_vecExportFailure = {QN2::ModuleDisplayName(code), current, "", e.what()};
      HWND main = GetThreadMainWindow();
      if (main) SendMessage(main, QLMSG_VERIFY_PROGRESS, kExportFailure, reinterpret_cast<LPARAM>(&m_vecExportFailure));
      m_vecDone.clear();
      CQLCompiler::GetInstance()->Destroy();
      return {};
    } catch (const Q2ExportException& e) {
      // Not verified: said, and left out of the list.
      const char* key = e.nReason == 2 ? "MEDE_EXPORT_NOTVERIFIED_CHILD" : "MEDE_EXPORT_NOTVERIFIED";
      QN2::ShowMessageBox(QN2::IdMessage(key, {QN2::ModuleDisplayName(code), current}), MB_OK);
      r = -1;
    }
    if (r >= 0) {
      if (i > 0) {
        m_vecPending.erase(m_vecPending.begin());
        m_vecDone.push_back(current);
      }
      ++i;
      continue;
    }
    RemoveFirst(m_vecDone, current);
    RemoveFirst(m_vecPending, current);
    m_vecLeftOut.push_back(current);
    // The formula itself is checked once: what it calls that was queued
    // before its compile failed is read as user functions.
    if (i == 0) ++i;
  }
  CQLCompiler::GetInstance()->Destroy();
  return m_vecDone;
}
