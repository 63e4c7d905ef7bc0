// The build: a formula and the user functions it calls, compiled in turn
// and joined in dependency order.
#include "QLTransManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BuildHelpers.h"
#include "FileManager.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "QNLog.h"
#include "QNUtility.h"

using QN2::FileManager;
using QN2::QN2Error;

namespace {

bool Contains(const StringList& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string Wrap(const std::string& name, const std::string& out) {
  return "/*-------------------begin:   " + name + "  -----------------------------------*/\r\n" + out + "\r\n" +
         "/*-------------------end:   " + name + "  -----------------------------------*/\r\n";
}

// The catalogue text of the store's prototypes: the kept ones, each ended
// by "\n", in lower case. A store error is shown and gives no prototypes.
template <typename Read>
std::string CatalogueText(Read read, bool onlyWithReturnType) {
  std::string text;
  try {
    for (const std::string& prototype : read()) {
      if (onlyWithReturnType && prototype.find('=') == std::string::npos) continue;
      text += prototype + "\n";
    }
  } catch (const QN2Error& e) {
    FShowStrMsg("", MB_OK, e.what(), "");
    return "";
  }
  return ToLower(text);
}

}  // namespace

Q2PrecompileException::Q2PrecompileException(const std::string& text) : Q2CompileException(0, text, nullptr) {}

CQLTransManager::CQLTransManager() = default;

CQLTransManager::~CQLTransManager() { ClearParameterRecords(); }

std::string CQLTransManager::MakeUserFunctionInfo() {
  return CatalogueText([] { return FileManager::GetInstance()->UFuncPrototypes(); }, true);
}

std::string CQLTransManager::MakeBuiltinFunctionInfo() {
  return CatalogueText([] { return FileManager::GetInstance()->BFuncPrototypes(); }, false);
}

int CQLTransManager::GetReturnType(const std::string& prototype) {
  size_t eq = prototype.find('=');
  if (eq == std::string::npos || eq == 0) return 0;
  std::string rest = prototype.substr(eq + 1);
  return std::atoi(rest.substr(0, rest.find(',')).c_str());
}

StringMap CQLTransManager::ParseParameterText(std::string text) {
  StringMap map;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    std::string part = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() : end + 1;
    size_t eq = part.find('=');
    if (eq == std::string::npos) continue;
    map[part.substr(0, eq)] = TrimString(part.substr(eq + 1));
  }
  return map;
}

std::string CQLTransManager::ApplyParameters(std::string source, std::string text) {
  for (const auto& [name, value] : ParseParameterText(text)) {
    size_t bare = source.find(name);
    if (bare == std::string::npos) continue;
    std::string placeholder = "$" + name + "$";
    size_t at = source.find(placeholder, bare);
    if (at != std::string::npos) source.replace(at, placeholder.size(), value);
  }
  return source;
}

int CQLTransManager::CompileModule(const std::string& name, const std::string& givenCode, int index,
                                   const std::string& text, int useStored) {
  const std::string code = index > 0 ? "lfn" : givenCode;
  const int type = QN2::CompilerModuleType(code);
  if (type == 0) throw Q2PrecompileException(FormatString("Unknown File Class (%s) of %s !", MessageHead(code).c_str(), MessageHead(name).c_str()));
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  std::string source;
  try {
    QN2::FormulaRow row = QN2::ReadFormulaRow(name, code);
    if (row.size() < QN2::kFormulaRowSize) throw Q2PrecompileException(FormatString(" %s : not exist file!", MessageHead(name).c_str()));
    if (row[QN2::FD_VERIFIED] != "1") throw Q2PrecompileException("not verified file!");
    source = row[QN2::FD_EXPR];
    // An indicator or signal has no return value: a type left over from an
    // earlier function compile (or a verification) would give its C text a
    // result series.
    compiler->SetFunctionReturnType(type == 1 ? GetReturnType(row[QN2::FD_PROTOTYPE]) : 0);
    if (type != 1) source = ApplyParameters(source, useStored ? row[QN2::FD_PARAMETER] : text);
  } catch (const QN2Error& e) {
    throw Q2PrecompileException(e.what());
  }
  if (source.empty()) throw Q2PrecompileException("empty source code!");

  std::string out;
  compiler->Compile(source, out, name, type);
  const std::string key = code + name;
  m_mapModuleText[key] = Wrap(name, out);

  StringList calls;
  const std::map<std::string, std::string> instances = compiler->m_mapFuncInstance;
  for (const auto& [instance, function] : instances) {
    if (!Contains(calls, "lfn" + function)) calls.push_back("lfn" + function);
    if (!Contains(m_vecDone, function) && !Contains(m_vecPending, function)) m_vecPending.push_back(function);
  }
  m_mapModuleDeps[key] = calls;
  return 1;
}

void CQLTransManager::LoadCatalogues() {
  CQLCompiler* compiler = CQLCompiler::GetInstance();
  compiler->SetFunctionInfo(MakeUserFunctionInfo());
  compiler->SetBFunctionInfo(MakeBuiltinFunctionInfo());
}

void CQLTransManager::StartWalk(const std::string& name) {
  LoadCatalogues();
  m_vecPending = {name};
  m_vecDone.clear();
  m_mapModuleText.clear();
  m_mapModuleDeps.clear();
}

int CQLTransManager::CompileAllModules(const std::string& name, const std::string& code, const std::string& text,
                                       int useStored) {
  StartWalk(name);
  for (int i = 0; !m_vecPending.empty(); ++i) {
    const std::string current = m_vecPending.front();
    std::printf("//------------module %s --------------//\n\n", current.c_str());
    const bool removedFirst = i == 0 && (code == "lid" || code == "lsi" || code == "msi");
    if (removedFirst) m_vecPending.erase(m_vecPending.begin());
    CompileModule(current, code, i, text, useStored);
    if (!removedFirst) m_vecPending.erase(m_vecPending.begin());
    m_vecDone.push_back(current);
  }
  CQLCompiler::GetInstance()->Destroy();
  return 1;
}

// Modules that wait for nothing go first, the smallest key first. When every
// module left waits for another, the last key that some module waits for is
// emitted and stays (a function calling itself is emitted twice); when no
// module waits for any left (functions calling each other in a circle seen
// from the caller's side), the last key is emitted and dropped, so the walk
// always ends. A miscount shows the sequencing message.
void CQLTransManager::SequenceModules() {
  m_vecOrder.clear();
  const size_t count = m_mapModuleDeps.size();
  auto awaited = [this](const std::string& key) {
    return std::any_of(m_mapModuleDeps.begin(), m_mapModuleDeps.end(),
                       [&](const auto& entry) { return Contains(entry.second, key); });
  };
  while (!m_mapModuleDeps.empty()) {
    auto free = std::find_if(m_mapModuleDeps.begin(), m_mapModuleDeps.end(),
                             [](const auto& entry) { return entry.second.empty(); });
    std::string current;
    if (free != m_mapModuleDeps.end()) {
      current = free->first;
      m_mapModuleDeps.erase(free);
    } else {
      auto pick = std::find_if(m_mapModuleDeps.rbegin(), m_mapModuleDeps.rend(),
                               [&](const auto& entry) { return awaited(entry.first); });
      if (pick != m_mapModuleDeps.rend()) {
        current = pick->first;
      } else {
        current = m_mapModuleDeps.rbegin()->first;
        m_mapModuleDeps.erase(current);
      }
    }
    m_vecOrder.push_back(current);
    for (auto& [key, calls] : m_mapModuleDeps) {
      auto at = std::find(calls.begin(), calls.end(), current);
      if (at != calls.end()) calls.erase(at);
    }
  }
  if (m_vecOrder.size() != count) FShowIdMsg("", 0, "MEDE_SEQUENCING");
}

int CQLTransManager::Build(const std::string& name, const std::string& code, const std::string& text,
                           int useStored) {
  CompileAllModules(name, code, text, useStored);
  SequenceModules();
  std::string result;
  for (const std::string& key : m_vecOrder) {
    auto text = m_mapModuleText.find(key);
    if (text != m_mapModuleText.end()) result += text->second;
  }
  m_strResult = result;
  return 1;
}

std::string CQLTransManager::GetSourceWithParameters(const std::string& name, const std::string& code) {
  try {
    QN2::FormulaRow row = QN2::ReadFormulaRow(name, code);
    if (row.size() < QN2::kFormulaRowSize) return "";
    if (code == "lid" || code == "lsi") return ApplyParameters(row[QN2::FD_EXPR], row[QN2::FD_PARAMETER]);
    return row[QN2::FD_EXPR];
  } catch (const QN2Error& e) {
    FShowStrMsg("", MB_OK, e.what(), "");
    return "";
  }
}

void CQLTransManager::LoadELReservedWords() {
  try {
    const auto& rows = FileManager::GetInstance()->GetELReservedWords();
    m_vecELReservedWord.insert(m_vecELReservedWord.end(), rows.begin(), rows.end());
  } catch (const QN2Error& e) {
    FShowStrMsg("", MB_OK, e.what(), "");
  }
}
