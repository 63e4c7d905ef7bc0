#pragma once
// What the compile tests share: a generated source through the real
// formula compiler, and the nodes they build strategies from.
#include <memory>
#include <string>

#include "QLCompiler.h"
#include "SignalCatalogue.h"
#include "StrategyNode.h"

namespace kestrintest {

// The functions the shipped templates and the generator's fixed fragments
// call ("name=result, parameter types"), and the built-in words
// ("name=call form, result, parameter types").
inline const char* kShippedFunctions =
    "rsi=1, 1, 1\r\ncci=1, 1\r\npercentr=1, 1\r\nmomentum=1, 1, 1\r\navg=1, 1, 1\r\nxavg=1, 1, 1\r\n"
    "rateofchange=1, 1, 1\r\nmacd=1, 1, 1, 1\r\nslowk=1, 1, 1\r\nslowd=1, 1, 1, 1\r\nfastk=1, 1\r\n"
    "fastd=1, 1, 1\r\ntrix=1, 1, 1\r\nlinearregvalue=1, 1, 1, 1\r\ndmiplus=1, 1\r\ndmiminus=1, 1\r\n"
    "psychological=1, 1, 1\r\nobv=1\r\nmoneyflow=1, 1\r\nswinghigh=1, 1, 1, 1, 1\r\nswinglow=1, 1, 1, 1, 1\r\n"
    "swingindex=1, 1\r\nc_hammer=1, 1\r\nc_bullengulfing=1, 1\r\nc_morningstar=1, 1\r\nc_hangingman=1, 1\r\n"
    "c_bearengulfing=1, 1\r\nc_eveningstar=1, 1\r\nc_doji=1, 1\r\ncountif=1, 5, 1\r\nhighest=1, 1, 1\r\n"
    "lowest=1, 1, 1\r\nswinghighbar=1, 1, 1, 1, 1\r\nswinglowbar=1, 1, 1, 1, 1\r\nbollingerband=1, 1, 1, 1\r\n"
    "keltnerchannel=1, 1, 1, 1\r\natr=1, 1\r\n";
inline const char* kShippedBuiltins =
    "close=4, 1\r\nopen=4, 1\r\nhigh=4, 1\r\nlow=4, 1\r\nvolume=4, 1\r\nc=4, 1\r\no=4, 1\r\nh=4, 1\r\nl=4, 1\r\n"
    "marketposition=7, 1, 1\r\nbarsfromentry=7, 1, 1\r\nsetstoplosslx=10, 9, 1\r\nsetstoplosssx=10, 9, 1\r\n"
    "setstoplosspercentlx=10, 9, 1\r\nsetstoplosspercentsx=10, 9, 1\r\nsetprofittargetlx=10, 9, 1\r\n"
    "setprofittargetsx=10, 9, 1\r\nsetprofittargetpercentlx=10, 9, 1\r\nsetprofittargetpercentsx=10, 9, 1\r\n"
    "setexitoncloselx=10, 9\r\nsetexitonclosesx=10, 9\r\n";

// Gives the compiler the catalogues of the shipped templates' functions.
inline void LoadShippedCatalogues() {
  CQLCompiler::GetInstance()->SetFunctionInfo(kShippedFunctions);
  CQLCompiler::GetInstance()->SetBFunctionInfo(kShippedBuiltins);
}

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
