#pragma once
// Formula databases of a test and the real formula compiler with its
// message database built from the shipped SQL, messages boxes recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../store/tests/StoreFixture.h"
#include "BuildHelpers.h"
#include "QLCompiler.h"
#include "QLTransManager.h"
#include "platform/win.h"

namespace e2etest {

// The manager with its work lists in reach of the tests.
class Manager : public CQLTransManager {
 public:
  using CQLTransManager::m_mapModuleText;
  using CQLTransManager::m_vecDone;
  using CQLTransManager::m_vecOrder;
};

class E2ETest : public storetest::StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void AddFormula(const std::string& id, const std::string& cls, const std::string& expr,
                  const std::string& verified = "1", const std::string& prototype = "",
                  const std::string& parameter = "", const std::string& attrset = "0");
  QN2::FormulaRow Stored(const std::string& id, const std::string& cls);
  // The C text the compiler gives for one module on its own, with the
  // store's catalogues loaded as the build loads them.
  std::string CompileAlone(const std::string& source, const std::string& name, int type, int returnType = 0);

  std::vector<std::string> boxes_;
};

std::string Wrapped(const std::string& name, const std::string& out);

}  // namespace e2etest
