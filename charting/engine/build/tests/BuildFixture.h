#pragma once
// Formula databases of a test, the scripted compiler, a test main window
// that records the progress messages, and recorded message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../store/tests/StoreFixture.h"
#include "BuildHelpers.h"
#include "IpcPeer.h"
#include "QLTransManager.h"
#include "QNLog.h"
#include "ScriptedCompiler.h"
#include "platform/win.h"

namespace buildtest {

// The manager with its work lists in reach of the tests.
class Manager : public CQLTransManager {
 public:
  using CQLTransManager::m_arrParam;
  using CQLTransManager::m_mapModuleDeps;
  using CQLTransManager::m_mapModuleText;
  using CQLTransManager::m_strRecords;
  using CQLTransManager::m_strResult;
  using CQLTransManager::m_vecDone;
  using CQLTransManager::m_vecELReservedWord;
  using CQLTransManager::m_vecExportFailure;
  using CQLTransManager::m_vecOrder;
};

// One message the main window received, with a copy of what lParam
// pointed to.
struct Received {
  UINT msg = 0;
  WPARAM wParam = 0;
  std::string text;                // progress text, or the exception's what()
  std::vector<std::string> row;    // result or failure row
  bool compileError = false;       // the exception was a Q2CompileException
};

class BuildTest : public storetest::StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A formula row in the user database (through the store, so protected
  // rows are enciphered).
  void AddFormula(const std::string& id, const std::string& cls, const std::string& expr,
                  const std::string& verified = "1", const std::string& prototype = "",
                  const std::string& parameter = "", const std::string& readonly = "0",
                  const std::string& attrset = "0", const std::string& password = "");
  QN2::FormulaRow Stored(const std::string& id, const std::string& cls);
  // The main window answers progress texts with this value.
  LRESULT progressAnswer_ = 1;
  std::vector<Received> received_;
  std::vector<std::string> boxes_;
  HWND main_ = nullptr;
  // Called from within the main window's handler of each progress text.
  std::function<void()> onProgress_;
};

// The text of a message key as the build code sees it.
inline std::string Msg(const char* key) { return FGetIdMsg(key); }

}  // namespace buildtest
