#include "ScriptedCompiler.h"

#include <cctype>

#include "QLCompileError.h"

namespace scripted {
namespace {

struct State {
  std::map<std::string, Module> modules;
  std::vector<CompileCall> compiles;
  std::string userCatalogue;
  std::string builtinCatalogue;
  int instances = 0;
  bool alive = false;
};

State& S() {
  static State state;
  return state;
}

std::string Key(const std::string& name, int type) { return name + "#" + std::to_string(type); }

}  // namespace

Module& Script(const std::string& name, int type) { return S().modules[Key(name, type)]; }
const std::vector<CompileCall>& Compiles() { return S().compiles; }
int InstancesMade() { return S().instances; }
bool InstanceAlive() { return S().alive; }
void Reset() {
  CQLCompiler::GetInstance()->Destroy();
  S() = State{};
}

}  // namespace scripted

CQLCompiler* CQLCompiler::m_instance = nullptr;

CQLCompiler::CQLCompiler() {
  ++scripted::S().instances;
  scripted::S().alive = true;
}
CQLCompiler::~CQLCompiler() {
  DeleteErrorVec();
  scripted::S().alive = false;
}

CQLCompiler* CQLCompiler::GetInstance() {
  if (!m_instance) m_instance = new CQLCompiler;
  return m_instance;
}

void CQLCompiler::Destroy() {
  if (m_instance != this) return;
  m_instance = nullptr;
  scripted::S().userCatalogue.clear();
  scripted::S().builtinCatalogue.clear();
  delete this;
}

void CQLCompiler::SetFunctionInfo(const std::string& catalogue) { scripted::S().userCatalogue = catalogue; }
void CQLCompiler::SetBFunctionInfo(const std::string& catalogue) { scripted::S().builtinCatalogue = catalogue; }
void CQLCompiler::SetPlotMap(std::map<int, _PlotData> plots) { m_mapPlot = std::move(plots); }
void CQLCompiler::DeleteErrorVec() {
  for (auto* record : m_vecErrorData) delete record;
  m_vecErrorData.clear();
}

std::string CQLCompiler::GetCName(const std::string& name) {
  std::string c = "Q_";
  for (unsigned char ch : name) c += std::isalnum(ch) ? static_cast<char>(std::tolower(ch)) : '_';
  return c;
}

int CQLCompiler::Compile(const std::string& source, std::string& out, std::string name, ModuleType type) {
  auto& s = scripted::S();
  s.compiles.push_back({source, name, type, m_nReturnType, s.userCatalogue, s.builtinCatalogue, s.instances});
  const scripted::Module& m = scripted::Script(name, type);
  m_mapFuncInstance.clear();
  for (size_t i = 0; i < m.calls.size(); ++i)
    m_mapFuncInstance[m.calls[i] + "_" + std::to_string(i + 1)] = m.calls[i];
  if (!m.error.empty()) throw Q2CompileException(name, "", "", 1, 1, -400, m.error, nullptr);
  out = m.out.empty() ? "<code of " + name + ">" : m.out;
  m_strPrototype = m.prototype;
  m_strParamStr = m.paramStr;
  m_strParamPositionStr = m.paramPositionStr;
  m_strParamNameTypeStr = m.paramNameTypeStr;
  m_mapPlot = m.plots;
  m_nAttrSet = m.attrSet;
  return 0;
}
