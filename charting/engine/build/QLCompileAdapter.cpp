#include "QLCompileAdapter.h"

#include "BuildHelpers.h"
#include "QLCompiler.h"
#include "QLTransManager.h"
#include "QNFormat.h"

namespace {

// The runtime's build manager: the compile adapter is called on the UI
// thread only (the compiler it drives is one per process), so no lock.
CQLTransManager* g_manager = nullptr;

CQLTransManager* Manager() {
  if (!g_manager) g_manager = new CQLTransManager;
  return g_manager;
}

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

void DestroyCompilerInstance() {
  delete g_manager;
  g_manager = nullptr;
  CQLCompiler::GetInstance()->Destroy();
}

std::string CompileFormula(const char* id, const char* cls, const char* parameter) {
  CQLTransManager* manager = Manager();
  manager->Build(Text(id), Text(cls), Text(parameter), 0);
  std::string result = manager->GetResult();
  DestroyCompilerInstance();
  return result;
}

int PrecompileFormula(const char* id, const char* cls, const char* parameter, unsigned char writeBack) {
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
  std::string cName = CQLCompiler::GetInstance()->GetCName(Text(name));
  DestroyCompilerInstance();
  return cName;
}
