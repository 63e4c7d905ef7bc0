#pragma once
// A scripted stand-in for the formula compiler: the test program defines
// CQLCompiler's functions and exports them, so the engine's calls bind to
// them instead of QL2Compiler's (whose compile errors it throws as they
// are). Each module's result (C text, calls, prototype, parameter texts,
// plots, attribute bits, or a compile error) is set by the test, and every
// compile and every compiler instance is recorded.
#include <map>
#include <string>
#include <vector>

#include "QLCompiler.h"

namespace scripted {

struct Module {
  std::string out;                  // the C text; "<code of NAME>" when empty
  std::vector<std::string> calls;   // called user functions, in call order
  std::string prototype;
  std::string paramStr;
  std::string paramPositionStr;
  std::string paramNameTypeStr;
  std::map<int, _PlotData> plots;
  int attrSet = 0;
  std::string error;                // non-empty: the compile throws with it
};

struct CompileCall {
  std::string source;
  std::string name;
  int type = 0;
  int returnType = 0;
  std::string userCatalogue;
  std::string builtinCatalogue;
  int instance = 0;  // which compiler object compiled it (1, 2, ...)
};

// A module that compiles to the text and calls the functions.
inline Module Emits(std::string out, std::vector<std::string> calls = {}) {
  Module m;
  m.out = std::move(out);
  m.calls = std::move(calls);
  return m;
}

// The script of a module by name and compiler module type (1, 2, 3).
Module& Script(const std::string& name, int type);
const std::vector<CompileCall>& Compiles();
int InstancesMade();
bool InstanceAlive();
void Reset();

}  // namespace scripted
