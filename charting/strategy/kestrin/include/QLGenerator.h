#pragma once
// Turns one signal node of the strategy document into formula source: the
// definitions of its indicator variables and its condition, or the exit code
// of a time or money management signal. It only joins fixed fragments, the
// node's values and texts of the message database; values are let into the
// source only when they are decimal numbers, since they come from files and
// the source is compiled and run.
#include <string>
#include <vector>

class StrategyNode;

class CQLGenerator {
 public:
  CQLGenerator();

  // The one generator of the wizard, made on first use; Destroy frees it.
  static CQLGenerator* Instance();
  static void Destroy();
  // Number of the last generated signal of the current strategy.
  static int& SignalCounter();

  std::string GenerateSignal(const StrategyNode& node);
  std::string GetVarNames() const { return varNames_; }
  std::string GetVarDefs() const { return varDefs_; }
  std::string GetCondition() const { return condition_; }
  std::string GetExitCode() const { return exitCode_; }
  std::string _getFunctionStr(const std::string& varName, const std::string& bracketed,
                              const std::vector<std::string>& values);

  // Variable name of an indicator name for signal number n.
  static std::string VariableName(const std::string& indicator, int n);

 private:
  bool Is(const std::string& bracketed, int key) const;
  std::string Expression(const std::string& bracketed, const std::vector<std::string>& values);
  std::string SwingWrap(const std::string& bracketed, const std::string& definition, const std::string& x);
  std::string ConditionForm(const StrategyNode& node);
  std::string ExitCode(const StrategyNode& node);
  std::string Price(const std::string& code);
  std::string Number(const std::string& text);
  std::string Token(const std::vector<std::string>& tokens, size_t i);

  std::vector<std::string> texts_;
  const StrategyNode* node_ = nullptr;
  // Cleared by each generation; set when a value is no decimal number.
  bool badValue_ = false;
  std::string varNames_, varDefs_, condition_, exitCode_, var1_, var2_;
};
