// The compiled indicator formula: builds and keeps the run environment of
// its indicator and steps it over the price series.
#include "QL2Formula.h"

#include <new>

#include "FileManager.h"
#include "FormulaRow.h"
#include "Indicator.h"
#include "LineData.h"
#include "Q2_IndEnv.h"
#include "QLCompileAdapter.h"
#include "QLCompileError.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "platform/path.h"
#include "platform/win.h"

namespace QN2 {

QL2Formula::QL2Formula() = default;

QL2Formula::~QL2Formula() { delete env; }

void QL2Formula::DropEnvironment() {
  delete env;
  env = nullptr;
}

void QL2Formula::ClearResult(Indicator*) { DropEnvironment(); }

void QL2Formula::SetupIndicator(Indicator*, const std::string& name) {
  formulaName = name;
  moduleType = "lid";
}

void QL2Formula::OnSetupAsFunc(Indicator* owner) {
  const std::string parameter = owner ? owner->GetField(FD_PARAMETER) : std::string();
  try {
    PrecompileFormula(formulaName.c_str(), moduleType.c_str(), parameter.c_str(), 0);
  } catch (const Q2CompileException&) {
    // The error records speak for themselves; the caller shows them.
    DestroyCompilerInstance();
    throw;
  } catch (const std::exception& error) {
    MessageBoxA(nullptr, FormatString("Parameter Verify Error (%s)", MessageHead(error.what()).c_str()).c_str(), "Formula",
                MB_OK | MB_ICONERROR);
    DestroyCompilerInstance();
    throw;
  } catch (...) {
    MessageBoxA(nullptr, "Unknown Verify Error", "Formula", MB_OK | MB_ICONERROR);
    DestroyCompilerInstance();
    throw;
  }
  // The parameters are good: the next run builds with them.
  DropEnvironment();
}

void QL2Formula::BuildEnvironment(std::unique_ptr<Q2_IndEnv> fresh,
                                  const std::function<void(Q2_IndEnv&)>& build) {
  try {
    // The data path is the program's Windows-style text (backslashes, any
    // letter case): the work folder is made and written on its real path.
    const char* dataPath = FileManager::getDataPath();
    fresh->SetWorkDir(platform::NativePath(std::string(dataPath ? dataPath : "") + "\\tcc"));
    build(*fresh);
  } catch (...) {
    invalid = true;
    throw;
  }
  DropEnvironment();
  env = fresh.release();
}

bool QL2Formula::GrowLookBack() {
  if (!env->NeedsRestart()) return false;
  env->Restart(env->GetRequestedMaxBarsBack());
  return true;
}

void QL2Formula::RunBarGuarded() {
  try {
    env->RunBar();
  } catch (const InvalidValueError&) {
    // the value does not exist on this bar: the bar keeps what was written
  }
}

void QL2Formula::ExecIndicator(Indicator& indicator, OHLCData& data) {
  if (invalid) throw QN2Error("indicator invalid");
  if (!env) {
    BuildEnvironment(std::make_unique<Q2_IndEnv>(&indicator),
                     [this](Q2_IndEnv& fresh) { fresh.LoadFormula(formulaName, moduleType); });
  }
  env->set_data(0, &data);
  const unsigned length = static_cast<unsigned>(data.GetLength());
  for (LineData& line : indicator.ResultLines()) line.resize(length);

  // An update of the bar where the last run stopped; a one-tick series
  // never changes a bar it has.
  const bool everyTick = indicator.GetUpdateEveryTick();
  const bool oneTick = data.GetPeriodType() == Tick && data.GetInterval() == 1;
  if (env->GetBarCount() > 0 && !oneTick && (!env->IsLastBar(0) || everyTick || data.IsLastBarCompleted())) {
    RunBarGuarded();
  }
  // The series stays as it is until the loop ends.
  Q2_IndEnv::PriceViewScope views(*env);
  while (env->NextBar(0)) {
    // The still-open last bar is left for later unless every tick counts.
    if (!env->IsLastBar(0) || everyTick || data.IsLastBarCompleted()) RunBarGuarded();
    GrowLookBack();
  }

  for (int i = 0; i < indicator.Dimension(); ++i) indicator.LineProp(i).beginBar = env->GetMaxBarsBack();
  indicator.SetUsingIunderscorefxn(env->GetStrategyValuesFlag() != 0);
}

Formula* NewQL2Formula() { return new (std::nothrow) QL2Formula; }

}  // namespace QN2
