#include "QLCompileAdapter.h"

#include <mutex>

#include "BuildHelpers.h"
#include "QLCompiler.h"
#include "QLTransManager.h"
#include "QNFormat.h"

namespace {

// The runtime's build manager. The compiler it drives is one per process;
// formulas are translated on the UI thread, but the C name of a formula is
// asked by every compile of a parameter set, which back-tests running at
// once do on their own threads: every entry holds this lock (recursive, as
// the entries end with DestroyCompilerInstance).
CQLTransManager* g_manager = nullptr;

std::recursive_mutex& AdapterLock() {
  static std::recursive_mutex lock;
  return lock;
}

CQLTransManager* Manager() {
  if (!g_manager) g_manager = new CQLTransManager;
  return g_manager;
}

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

void DestroyCompilerInstance() {
  std::lock_guard<std::recursive_mutex> guard(AdapterLock());
  delete g_manager;
  g_manager = nullptr;
  CQLCompiler::GetInstance()->Destroy();
}

std::string CompileFormula(const char* id, const char* cls, const char* parameter) {
  std::lock_guard<std::recursive_mutex> guard(AdapterLock());
  CQLTransManager* manager = Manager();
  manager->Build(Text(id), Text(cls), Text(parameter), 0);
  std::string result = manager->GetResult();
  DestroyCompilerInstance();
  return result;
}

int PrecompileFormula(const char* id, const char* cls, const char* parameter, unsigned char writeBack) {
  std::lock_guard<std::recursive_mutex> guard(AdapterLock());
  CQLTransManager* manager = Manager();
  manager->LoadCatalogues();
  QN2::FormulaRow row = QN2::ReadFormulaRow(Text(id), Text(cls));
  if (row.size() < QN2::kFormulaRowSize)
    throw Q2PrecompileException(FormatString(" %s : not exist file!", Text(id).c_str()));
  std::string source = manager->ApplyParameters(row[QN2::FD_EXPR], Text(parameter));
  int result = manager->CheckCompile(Text(cls), Text(id), source, writeBack);
  DestroyCompilerInstance();
  return result;
}

std::string GetFormulaCName(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(AdapterLock());
  std::string cName = CQLCompiler::GetInstance()->GetCName(Text(name));
  DestroyCompilerInstance();
  return cName;
}
