/*
 * Builds compile exceptions that own deep copies of the error records. Each constructor clones the
 * records it is given and the destructor deletes them, so an exception does not depend on the
 * vector it was made from. The form with a position also appends one record for the error itself,
 * after the clones.
 */
#include <cstdio>

#include "QLCompileError.h"

namespace {

void copyRecords(const ErrorData_vec& from, ErrorData_vec& to, const char* trace) {
  for (size_t i = 0; i < from.size(); ++i) {
    auto* copy = new _ErrorData(*from[i]);
    to.push_back(copy);
    if (trace) fprintf(stderr, "%d - new ErrorData (%p) in %s\n", static_cast<int>(i), static_cast<void*>(copy), trace);
  }
}

}  // namespace

Q2CompileException::Q2CompileException(int type, std::string msg, ErrorData_vec* pVec)
    : sErrorMsg(std::move(msg)), nErrType(type) {
  if (pVec)
    copyRecords(*pVec, vecErrorData, "Q2CompileException(int nErrType, string sErrorMsg, ErrorData_vec *pVec)");
}

Q2CompileException::Q2CompileException(std::string moduleName, std::string moduleCode, std::string token,
                                       int line, int column, int type, std::string msg, ErrorData_vec* pVec)
    : sErrorMsg(msg), nErrType(type) {
  if (pVec) copyRecords(*pVec, vecErrorData, nullptr);
  auto* record = new _ErrorData;
  record->sModuleName = std::move(moduleName);
  record->sModuleType = std::move(moduleCode);
  record->sToken = std::move(token);
  record->nLine = line;
  record->nColumn = column;
  // The text was copied, not moved, into sErrorMsg above, so msg still holds it here.
  record->sErrorMsg = std::move(msg);
  record->nErrType = type;
  vecErrorData.push_back(record);
}

Q2CompileException::Q2CompileException(const Q2CompileException& e)
    : std::exception(e), sErrorMsg(e.sErrorMsg), nErrType(e.nErrType) {
  // Copying the pointers alone would make both exceptions delete the same records.
  copyRecords(e.vecErrorData, vecErrorData, "Q2CompileException(const Q2CompileException& e)");
}

Q2CompileException::~Q2CompileException() {
  for (auto* record : vecErrorData) delete record;
}
