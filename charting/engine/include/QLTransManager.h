#pragma once
// The build manager of the formula store. CQLTransManager reads a stored
// formula and every user function it calls, compiles them with the formula
// compiler in dependency order and joins their C texts into one module
// text (Build, GetResult); it verifies formulas and writes what the compile
// reports back into the store (Verify, CheckCompile, VerifyList, VerifyAll);
// and lists the user functions an exported formula needs (GetExportList).
// Its base CQLEditorLink tells the external formula editor which formulas
// were verified: "code|id|op||" records in the shared memory
// "__ql2Editor_to_Orvane_Memory_File__" and the broadcast message
// "VERIFIED_LIST_FROM_SYSTEM_EDITOR".
//
// Everything runs on the caller's thread. Failures of a build are thrown as
// Q2PrecompileException (the formula cannot be read) or the compiler's
// Q2CompileException; verification reports to the thread's main window.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QLCompileError.h"
#include "QLCompiler.h"
#include "platform/win.h"

namespace platform {
class SharedMemory;
}
namespace QN2 {
class CParamPosition;
}

// A formula that cannot be prepared for compiling: what() is its text, its
// list of error records is empty.
class Q2PrecompileException : public Q2CompileException {
 public:
  explicit Q2PrecompileException(const std::string& text);
  const char* what() const noexcept override { return sErrorMsg.c_str(); }
};

// Why an export check refused a module: 1 the module, 2 a function it
// calls is not verified.
class Q2ExportException : public std::exception {
 public:
  Q2ExportException(int reason, std::string message) : nReason(reason), sMessage(std::move(message)) {}
  const char* what() const noexcept override { return sMessage.c_str(); }
  int nReason;
  std::string sMessage;
};

// The window that verification and export send their progress messages
// (0x80E, 0x80D, 0x828) to: the main window of the calling thread, set by
// the thread's host; null sends nothing.
void SetThreadMainWindow(HWND hwnd);
HWND GetThreadMainWindow();

// 0x80E (entries, 0) starts a list; 0x80D (1, const std::string*) before
// each formula (a negative answer ends the list), (3, const StringList*)
// after a success, (0, const std::exception*) after a failure (a
// Q2CompileException or a QN2::QN2Error: tell them apart by dynamic_cast),
// (2, 0) at the end; 0x828 (10 or 20, const StringList*) the result row.
// An export failure is 0x80D (3, const StringList*) with its failure row.
constexpr UINT QLMSG_VERIFY_START = 0x80E;
constexpr UINT QLMSG_VERIFY_PROGRESS = 0x80D;
constexpr UINT QLMSG_VERIFY_RESULT = 0x828;

using StringList = std::vector<std::string>;
using StringListList = std::vector<std::vector<std::string>>;
using StringMap = std::map<std::string, std::string>;

class CQLEditorLink {
 public:
  static constexpr size_t kAreaSize = 40960;

  CQLEditorLink();
  virtual std::string ApplyParameters(std::string source, std::string text);
  virtual StringMap ParseParameterText(std::string text);
  virtual StringList GetExportList(std::string name, std::string code);
  virtual ~CQLEditorLink();
  virtual int VerifyList(StringListList list);
  virtual int VerifyAll();

  // Writes the records and, when that worked, broadcasts the message
  // (wParam 1, lParam 0). -1 for an empty text or a failed write, else 1.
  int PublishRecords(std::string text);
  // 1 written, -1 failed. A text that does not fit the area with its
  // terminating zero is cut after its last whole record that does.
  int WriteSharedMemory(std::string text);

 protected:
  std::shared_ptr<platform::SharedMemory> m_hMemFile;
  std::string m_strRecords;
};

class CQLTransManager : public CQLEditorLink {
 public:
  CQLTransManager();
  ~CQLTransManager() override;

  // Catalogue texts for CQLCompiler::SetFunctionInfo / SetBFunctionInfo.
  std::string MakeUserFunctionInfo();
  std::string MakeBuiltinFunctionInfo();
  // Gives the compiler both catalogues.
  void LoadCatalogues();
  // The number after the first "=" of a prototype (up to a ","); 0 without.
  int GetReturnType(const std::string& prototype);
  // "name=value" lines; each "$name$" after the name's first occurrence
  // gets the value (one place per name).
  std::string ApplyParameters(std::string source, std::string text) override;
  StringMap ParseParameterText(std::string text) override;

  int CompileModule(const std::string& name, const std::string& code, int index, const std::string& text,
                    int useStored);
  int CompileAllModules(const std::string& name, const std::string& code, const std::string& text, int useStored);
  // Compiles the formula with its user functions and joins their texts,
  // each function before its callers. Throws on the first failure.
  int Build(const std::string& name, const std::string& code, const std::string& text, int useStored);
  std::string GetResult() { return m_strResult; }
  std::string GetSourceWithParameters(const std::string& name, const std::string& code);
  void LoadELReservedWords();

  // Verification: compile and write back.
  int Verify(const std::string& code, const std::string& name, const std::string& source, int returnType, int);
  int CheckCompile(const std::string& code, const std::string& name, const std::string& source, int writeBack);
  std::string MakeParameterTemplate(const std::string& source, const std::string& params,
                                    const std::string& positions);
  void LoadParameterPositions(const std::string& params, const std::string& positions);
  void ClearParameterRecords();
  int SaveDefaultProperty(const std::string& name, const std::string& code, std::map<int, _PlotData>* plots);
  // Entries [name, code]; sends the progress messages to the thread's main
  // window; returns the number of entries or -1.
  int VerifyList(StringListList list) override;
  int VerifyAll() override;
  std::string GetDefaultSignalPropertyText();

  // Export: the user functions to ship with the formula.
  StringList GetExportList(std::string name, std::string code) override;
  int CheckExportModule(const std::string& name, const std::string& code, int index);

 protected:
  // Catalogues loaded, the work lists emptied, the formula pending.
  void StartWalk(const std::string& name);
  void SequenceModules();
  void VerifyEntry(const std::string& name, const std::string& code, const std::string& format, bool& stop);

  std::string m_strResult;
  StringList m_vecPending;
  StringList m_vecDone;
  StringList m_vecOrder;
  StringList m_vecExportFailure;
  StringList m_vecLeftOut;  // export: modules refused (read-only, not verified, not compiling)
  StringListList m_vecELReservedWord;
  StringMap m_mapModuleText;
  std::map<std::string, StringList> m_mapModuleDeps;
  std::vector<std::unique_ptr<QN2::CParamPosition>> m_arrParam;
};
