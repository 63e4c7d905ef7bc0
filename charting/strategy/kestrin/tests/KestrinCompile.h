#pragma once
// What the compile tests share: a generated source through the real
// formula compiler, and the nodes they build strategies from.
#include <memory>
#include <string>

#include "QLCompiler.h"
#include "SignalCatalogue.h"
#include "StrategyNode.h"

namespace kestrintest {

// The compiler's complaint, or empty when the source compiles.
inline std::string CompileStrategy(const std::string& source) {
  std::string out;
  try {
    CQLCompiler::GetInstance()->Compile(source, out, "wizard", 3);
  } catch (const Q2CompileException& e) {
    std::string text = e.sErrorMsg;
    for (const auto* r : e.vecErrorData)
      text += "\n  " + std::to_string(r->nLine) + ":" + std::to_string(r->nColumn) + " " + r->sErrorMsg;
    return text.empty() ? "failed" : text;
  }
  return {};
}

inline std::unique_ptr<StrategyNode> SignalNode(const IndexData& record, int section) {
  auto node = std::make_unique<StrategyNode>();
  node->FillFromIndex(record);
  node->sectionIndex = section;
  return node;
}

inline std::unique_ptr<StrategyNode> OperatorNode(int section, const char* op = "AND") {
  auto node = std::make_unique<StrategyNode>();
  node->category = node->signalName = node->conditionParams = op;
  node->sectionIndex = section;
  return node;
}

}  // namespace kestrintest
