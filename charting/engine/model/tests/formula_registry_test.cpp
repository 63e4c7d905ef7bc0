// Formula kinds by module type and name, and the base class defaults.
#include <gtest/gtest.h>

#include <memory>

#include "Formula.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "SystemSignal.h"
#include "TradeProp.h"

namespace QN2 {
namespace {

// A formula that records how it was bound.
class ProbeFormula : public Formula {
 public:
  // Static because the factories are plain functions and CreateFormula hands back a bare Formula,
  // so a test has no probe to ask. It also outlives a probe destroyed by a failed setup.
  static inline std::string lastBinding;
  // Probes constructed minus probes destroyed; an unchanged count across a call means that no
  // probe was left behind.
  static inline int live = 0;
  static inline bool failSetup = false;
  ProbeFormula() { ++live; }
  ~ProbeFormula() override { --live; }
  void SetupSignal(Indicator*, const std::string& name, const std::string& type) override {
    // Appended, not assigned, so a second or wrong setup call would show up in the record. Written
    // before the throw, so a failed binding is recorded too.
    lastBinding += "signal " + name + " " + type + ";";
    if (failSetup) throw QN2Error("setup failed");
  }
  void SetupIndicator(Indicator*, const std::string& name) override {
    lastBinding += "indicator " + name + ";";
    if (failSetup) throw QN2Error("setup failed");
  }
};

Formula* MakeProbe() { return new ProbeFormula(); }
Formula* MakeOther() { return new Formula(); }

// Turns the outcome of a creation into text that can be compared. The unique_ptr frees a formula
// that is created against expectation, and an exception other than QN2Error escapes and fails the
// test.
std::string Refusal(const std::string& name, const std::string& type) {
  try {
    std::unique_ptr<Formula> f(CreateFormula(nullptr, name, type));
    return "created";
  } catch (const QN2Error& e) {
    return e.what();
  }
}

class Registry : public testing::Test {
 protected:
  // Registrations outlast a test, so the keys are set again before each one:
  // LaterRegistrationReplaces leaves MakeOther under the OHLC key.
  void SetUp() override {
    RegisterFormula("OHLC", "bid", MakeProbe);
    RegisterFormula("QL2Formula", "lid", MakeProbe);
    RegisterFormula("QL2SiFormula", "lsi", MakeProbe);
    RegisterFormula("QL2SiFormula", "msi", MakeProbe);
    ProbeFormula::lastBinding.clear();
    ProbeFormula::failSetup = false;
  }
};

// A "bid" formula is looked up under its own name, while the other three types use one fixed name
// per type. MYAVG is thus made by the factory registered as QL2Formula, yet is bound under the
// name MYAVG.
TEST_F(Registry, KeysByModuleType) {
  struct Case {
    const char* type;
    const char* name;
    const char* binding;
  };
  const Case cases[] = {
      {"bid", "OHLC", "indicator OHLC;"},
      {"lid", "MYAVG", "indicator MYAVG;"},
      {"lsi", "MySys", "signal MySys lsi;"},
      {"msi", "MySys", "signal MySys msi;"},
  };
  for (const Case& c : cases) {
    ProbeFormula::lastBinding.clear();
    std::unique_ptr<Formula> f(CreateFormula(nullptr, c.name, c.type));
    ASSERT_TRUE(f) << c.type;
    EXPECT_EQ(ProbeFormula::lastBinding, c.binding) << c.type;
  }
}

// The brackets show the key that was searched: "bid" uses the requested name, "uid" and "usi"
// their fixed names in place of X. A type without a key, such as "LID" in capitals, leaves them
// empty.
TEST_F(Registry, UnregisteredKeys) {
  struct Case {
    const char* type;
    std::string name;
    std::string message;
  };
  // Long enough that the message must go through MessageHead, which is applied to the type and
  // name together.
  const std::string big(200000, 'M');
  const Case cases[] = {
      {"bid", "MACD", "Not registered formula [bid:MACD]"},
      {"bid", big, "Not registered formula [" + MessageHead("bid:" + big) + "]"},
      {"LID", "X", "Not registered formula []"},
      {"uid", "X", "Not registered formula [uid:UidFormula]"},
      {"usi", "X", "Not registered formula [usi:UsiFormula]"},
      {"fun", "X", "Not registered formula []"},
      {"", "", "Not registered formula []"},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.name, c.type), c.message) << c.type;
}

TEST_F(Registry, LaterRegistrationReplaces) {
  RegisterFormula("OHLC", "bid", MakeOther);
  int before = ProbeFormula::live;
  std::unique_ptr<Formula> f(CreateFormula(nullptr, "OHLC", "bid"));
  EXPECT_EQ(ProbeFormula::live, before) << "the new factory made it";
  EXPECT_EQ(dynamic_cast<ProbeFormula*>(f.get()), nullptr);
}

// The throw comes after the factory has made the probe, so CreateFormula itself has to destroy it.
// "lsi" takes the signal path and "lid" the indicator path.
TEST_F(Registry, FailedBindingLeavesNothing) {
  ProbeFormula::failSetup = true;
  int before = ProbeFormula::live;
  EXPECT_EQ(Refusal("MySys", "lsi"), "setup failed");
  EXPECT_EQ(Refusal("MYAVG", "lid"), "setup failed");
  EXPECT_EQ(ProbeFormula::live, before);
}

TEST(FormulaBase, Defaults) {
  Formula f;
  EXPECT_TRUE(f.GetTradeLogs().empty());
  EXPECT_TRUE(f.GetSystemSignals().empty());
  Formula g;
  EXPECT_EQ(&f.GetTradeProp(), &g.GetTradeProp()) << "one shared set of trade properties";
  EXPECT_EQ(f.GetTradeProp().maxEntries, 50);
  TradeProp changed;
  changed.maxEntries = 3;
  // The base class ignores the new properties. Storing the 3 would change the object that f and g
  // share.
  f.SetTradeProp(changed);
  EXPECT_EQ(f.GetTradeProp().maxEntries, 50);
  // The base versions must accept a null indicator and empty parameters; returning without a crash
  // is the whole check.
  f.SetupParams(nullptr, {});
  f.ClearResult(nullptr);
}

TEST(FormulaBase, RunRecordDefaults) {
  TradeLog log;
  EXPECT_EQ(log.entry.bar, -1);
  EXPECT_EQ(log.exit.bar, -1);
  EXPECT_EQ(log.profit, 0);
  EXPECT_TRUE(log.exit.orderName.empty());
}

}  // namespace
}  // namespace QN2
