/*
 * Keeps a table of formula factories under "type:name" keys and builds formulas from it. A factory
 * has to be registered before the first request for its key. CreateFormula maps the module type
 * and name to a key, runs the factory and binds the new formula to its indicator before handing it
 * out. The Formula methods here are defaults that do nothing or return shared objects, so a
 * derived formula overrides just what it needs.
 */
#include "Formula.h"

#include <map>
#include <memory>

#include "QN2Error.h"
#include "QNFormat.h"
#include "SystemSignal.h"
#include "TradeProp.h"

namespace QN2 {

namespace {

// Built on first use, so a factory can be registered from another file's static initialiser
// whatever the order they run in.
std::map<std::string, FormulaFactory>& Registry() {
  static std::map<std::string, FormulaFactory> registry;
  return registry;
}

// The registry key that serves a module type; empty for types without one.
std::string KeyOf(const std::string& name, const std::string& moduleType) {
  // Only "bid" keeps the name in the key; the other types share one formula each. Type "lsi" with
  // name "Foo" looks up "lsi:QL2SiFormula".
  if (moduleType == "bid") return "bid:" + name;
  if (moduleType == "lid") return "lid:QL2Formula";
  if (moduleType == "uid") return "uid:UidFormula";
  if (moduleType == "usi") return "usi:UsiFormula";
  if (moduleType == "lsi") return "lsi:QL2SiFormula";
  if (moduleType == "msi") return "msi:QL2SiFormula";
  return std::string();
}

}  // namespace

Formula::~Formula() = default;

void Formula::ClearResult(Indicator*) {}

void Formula::SetupSignal(Indicator*, const std::string&, const std::string&) {}

void Formula::SetupIndicator(Indicator*, const std::string&) {}

void Formula::OnSetupAsFunc(Indicator*) {}

void Formula::ExecStrategy(Strategy&, OHLCData&) {}

void Formula::BuildStrategy(Strategy&) {}

void Formula::ExecIndicator(Indicator&, OHLCData&) {}

// Formulas that do not override this share one object, so a change made through the reference
// shows in all of them.
TradeProp& Formula::GetTradeProp() {
  static TradeProp shared;
  return shared;
}

void Formula::SetTradeProp(const TradeProp&) {}

const std::vector<_QN_SYSTEM_SIGNAL>& Formula::GetSystemSignals() {
  static const std::vector<_QN_SYSTEM_SIGNAL> empty;
  return empty;
}

const std::vector<TradeLog>& Formula::GetTradeLogs() {
  static const std::vector<TradeLog> empty;
  return empty;
}

void Formula::SetupParams(Strategy*, const ParamSets&) {}

void RegisterFormula(const std::string& name, const std::string& moduleType, FormulaFactory factory) {
  // A second registration under the same key replaces the first.
  Registry()[moduleType + ":" + name] = factory;
}

Formula* CreateFormula(Indicator* owner, const std::string& name, const std::string& moduleType) {
  const std::string key = KeyOf(name, moduleType);
  auto it = Registry().find(key);
  // An unknown module type also ends here: its key is empty, while registered keys contain at
  // least the colon.
  if (it == Registry().end() || !it->second) throw QN2Error("Not registered formula [%s]", MessageHead(key).c_str());
  // Held by a smart pointer because the setup call below may throw; the formula is then deleted.
  std::unique_ptr<Formula> formula(it->second());
  if (!formula) return nullptr;
  // An "msi" module is a signal module: it is bound once, like "lsi".
  if (moduleType == "lsi" || moduleType == "msi")
    formula->SetupSignal(owner, name, moduleType);
  else
    formula->SetupIndicator(owner, name);
  // From here the caller owns the formula.
  return formula.release();
}

}  // namespace QN2
