#pragma once
// The polymorphic base of every formula kind and the process-wide formula
// registry. A registry key is module type, ":", name; CreateFormula maps a
// module type (and, for built-in formulas, the name) onto a key, makes the
// formula and binds it to the stored formula it runs.
#include <string>
#include <utility>
#include <vector>

namespace QN2 {

class Indicator;
class Strategy;
class OHLCData;
class TradeProp;
struct _QN_SYSTEM_SIGNAL;
struct TradeLog;

// Parameter sets of a strategy: one list of (name, value) pairs per signal.
using ParamSets = std::vector<std::vector<std::pair<std::string, std::string>>>;

class Formula {
 public:
  Formula() = default;
  Formula(const Formula&) = delete;
  Formula& operator=(const Formula&) = delete;
  virtual ~Formula();

  // Forget every result (the next run starts from the first bar).
  virtual void ClearResult(Indicator* owner);
  // Bind to the stored formula it runs; called only by CreateFormula.
  virtual void SetupSignal(Indicator* owner, const std::string& name, const std::string& moduleType);
  virtual void SetupIndicator(Indicator* owner, const std::string& name);
  // Take up the indicator's current parameters.
  virtual void OnSetupAsFunc(Indicator* owner);
  virtual void ExecStrategy(Strategy& strategy, OHLCData& data);
  // Translates and builds what the strategy's next run needs, without
  // running it (a run builds it itself where it is not built).
  virtual void BuildStrategy(Strategy& strategy);
  virtual void ExecIndicator(Indicator& indicator, OHLCData& data);
  // The base class answers with one shared default TradeProp and shared
  // empty result lists.
  virtual TradeProp& GetTradeProp();
  virtual void SetTradeProp(const TradeProp& prop);
  virtual const std::vector<_QN_SYSTEM_SIGNAL>& GetSystemSignals();
  virtual const std::vector<TradeLog>& GetTradeLogs();
  virtual void SetupParams(Strategy* strategy, const ParamSets& paramSets);
};

// Makes a new formula object (null when memory is exhausted).
typedef Formula* (*FormulaFactory)();

// Stores the factory under "<moduleType>:<name>", replacing an earlier one.
void RegisterFormula(const std::string& name, const std::string& moduleType, FormulaFactory factory);

// Makes and binds the formula for a module type and name; the caller owns
// it. Throws QN2Error "Not registered formula [<key>]" when no factory
// serves the key; a formula whose binding throws is deleted first.
Formula* CreateFormula(Indicator* owner, const std::string& name, const std::string& moduleType);

}  // namespace QN2
