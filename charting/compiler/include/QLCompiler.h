#pragma once
// The formula compiler: turns the source of one function, indicator or
// signal module into the C text of one module for the formula runtime.
//
//   init_qn2_compiler(dataFolder);            // where "compiler_msg2.db" lives
//   CQLCompiler* c = CQLCompiler::GetInstance();
//   c->SetFunctionInfo(userCatalogue);        // "name=ret, p1, p2 ..." entries
//   c->SetBFunctionInfo(builtinCatalogue);
//   c->Compile(source, out, name, 2);         // throws Q2CompileException
//   shutdown_qn2_compiler();
//
// Every failure of Compile is thrown; the error records of the last compile
// stay owned by the compiler (getErrorData), each exception owns copies.
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "QLCompileError.h"
#include "QLDataType.h"

#define QL2COMPILER_API __attribute__((visibility("default")))

// Module kinds of Compile: 1 user function, 2 indicator, 3 signal.
typedef int ModuleType;

// One plot of a compiled indicator, by plot number in the plot map.
struct QL2COMPILER_API _PlotData {
  std::string sGroupName;
  std::string sName;
  std::string sNumber;
  std::string sOffset;
  int nKind = 1;  // 1 line or text, 2 point, 4 bar member, 8 smart trend
  int nBarPos = -1;
  std::string sValue;
  std::string sWidth;
};

class QL2COMPILER_API CQLCompiler {
 public:
  static CQLCompiler* GetInstance();
  void Destroy();

  int Compile(const std::string& source, std::string& out, std::string name, ModuleType type);
  int EL2QL(const std::string& elSource, std::string& out, std::string name, ModuleType type);
  std::string GetCName(const std::string& name);

  void SetFunctionInfo(const std::string& catalogue);
  void SetBFunctionInfo(const std::string& catalogue);
  void SetFunctionReturnType(DataType type) { m_nReturnType = type; }
  void SetELReservedWord(std::vector<std::vector<std::string>>& table);

  std::string GetPrototype() { return m_strPrototype; }
  void SetPrototype(std::string s) { m_strPrototype = std::move(s); }
  std::string GetParamStr() { return m_strParamStr; }
  void SetParamStr(std::string s) { m_strParamStr = std::move(s); }
  std::string GetParamPositionStr() { return m_strParamPositionStr; }
  void SetParamPositionStr(std::string s) { m_strParamPositionStr = std::move(s); }
  std::string GetParamNameTypeStr() { return m_strParamNameTypeStr; }
  void SetParamNameTypeStr(std::string s) { m_strParamNameTypeStr = std::move(s); }
  std::map<int, _PlotData>& GetPlotMap() { return m_mapPlot; }
  void SetPlotMap(std::map<int, _PlotData> plots);
  int GetAttrSet() { return m_nAttrSet; }
  void SetAttrSet(int bits) { m_nAttrSet = bits; }

  std::string getModuleName() { return m_strModuleName; }
  std::string getModuleOrgName() { return m_strModuleOrgName; }
  std::string getModuleType() { return m_strModuleType; }
  std::string GetErrorString() { return m_strError; }
  int GetErrorCode() { return m_nErrorCode; }
  int GetErrorLine() { return m_nErrorLine; }
  int GetErrorColumn() { return m_nErrorColumn; }
  ErrorData_vec* getErrorData() { return &m_vecErrorData; }
  void DeleteErrorVec();

  std::string m_strError;
  int m_nErrorCode = 0;
  int m_nErrorLine = 0;
  int m_nErrorColumn = 0;
  std::string m_strPrototype;
  DataType m_nReturnType = 0;
  std::string m_strModuleName;
  std::string m_strModuleOrgName;
  std::string m_strModuleType;
  int m_nAttrSet = 0;
  std::map<int, _PlotData> m_mapPlot;
  std::string m_strParamStr;
  std::string m_strParamNameTypeStr;
  std::string m_strParamPositionStr;
  std::map<std::string, std::string> m_mapFuncInstance;
  std::vector<std::vector<std::string>> m_vecELReservedWord;
  ErrorData_vec m_vecErrorData;

  CQLCompiler(const CQLCompiler&) = delete;
  CQLCompiler& operator=(const CQLCompiler&) = delete;

 private:
  CQLCompiler();
  ~CQLCompiler();
  static CQLCompiler* m_instance;
};

extern "C" {
QL2COMPILER_API void init_qn2_compiler(const char* dataFolder);
QL2COMPILER_API void shutdown_qn2_compiler();
}
