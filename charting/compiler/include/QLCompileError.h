#pragma once
// Compile error records and the exceptions of the formula compiler.
#include <exception>
#include <string>
#include <vector>

#define QL2COMPILER_ERR_API __attribute__((visibility("default")))

// One error record: made with new, owned by the list that holds it.
struct QL2COMPILER_ERR_API _ErrorData {
  std::string sModuleName;  // module name as the caller of Compile gave it
  std::string sModuleType;  // "lfn", "lid", "lsi"
  std::string sToken;       // source text the error refers to
  int nLine = -1;           // -1 when the error has no position
  int nColumn = -1;
  std::string sErrorMsg;
  int nErrType = 0;  // 1 semantic, 2 type mismatch, -500/-200/-300/-100 stopping
};

typedef std::vector<_ErrorData*> ErrorData_vec;

// The compile exception; it owns copies of the records it carries.
class QL2COMPILER_ERR_API Q2CompileException : public std::exception {
 public:
  Q2CompileException(int nErrType, std::string sErrorMsg, ErrorData_vec* pVec);
  Q2CompileException(std::string moduleName, std::string moduleCode, std::string token, int line,
                     int column, int nErrType, std::string sErrorMsg, ErrorData_vec* pVec);
  Q2CompileException(const Q2CompileException& e);
  Q2CompileException& operator=(const Q2CompileException&) = delete;
  ~Q2CompileException() override;
  const char* what() const noexcept override { return sErrorMsg.c_str(); }

  std::string sErrorMsg;
  int nErrType;
  ErrorData_vec vecErrorData;
};

namespace QLC {

// A failure of the compiler message database.
class QL2COMPILER_ERR_API MSGDBError : public std::exception {
 public:
  explicit MSGDBError(std::string text) : m_strText(std::move(text)) {}
  const char* what() const noexcept override { return m_strText.c_str(); }
  const std::string& text() const { return m_strText; }

 private:
  std::string m_strText;
};

}  // namespace QLC
