// Start-up and shut-down of the engine library.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineResources.h"
#include "FileManager.h"
#include "QLCompiler.h"
#include "QN2DebugLog.h"
#include "platform/path.h"
#include "strevo2.h"

// The formula kinds live in other areas of the engine; a kind that is not
// part of the build has no factory and is left unregistered.
namespace QN2 {
Formula* NewOHLCFormula() __attribute__((weak));
Formula* NewTradeVolumeFormula() __attribute__((weak));
Formula* NewIchimokuFormula() __attribute__((weak));
Formula* NewQL2Formula() __attribute__((weak));
Formula* NewQL2SiFormula() __attribute__((weak));
}  // namespace QN2

namespace {

std::ofstream& DebugLogFile() {
  static std::ofstream file;
  return file;
}

void RegisterFormulaKinds() {
  using namespace QN2;
  const struct {
    const char* name;
    const char* moduleType;
    FormulaFactory factory;
  } kinds[] = {
      {"OHLC", "bid", NewOHLCFormula},
      {"TradeVolume", "bid", NewTradeVolumeFormula},
      {"ILMOK", "bid", NewIchimokuFormula},
      {"QL2Formula", "lid", NewQL2Formula},
      {"QL2SiFormula", "lsi", NewQL2SiFormula},
      {"QL2SiFormula", "msi", NewQL2SiFormula},
  };
  for (const auto& kind : kinds)
    if (kind.factory) RegisterFormula(kind.name, kind.moduleType, kind.factory);
}

}  // namespace

extern "C" void init_qn2_strevo2(const char* dataFolder) {
  const std::string folder = dataFolder ? dataFolder : "";
  // The debug log is best effort: without its folder or file the lines are
  // dropped.
  const std::string logFolder = platform::NativePath(folder + "/log");
  std::error_code ignored;
  std::filesystem::create_directory(logFolder, ignored);
  const std::string logPath = logFolder + "/ql2_sys2.log";
  std::ofstream& log = DebugLogFile();
  if (log.is_open()) log.close();
  log.clear();
  log.open(logPath, std::ios::out | std::ios::trunc | std::ios::binary);
  QN2::set_dbglog(log);
  QN2::dbg_lprintf("logpath: [%s]\n", logPath.c_str());

  QN2::FileManager::Initialize(folder, nullptr, nullptr, nullptr);
  init_qn2_compiler(folder.c_str());
  RegisterFormulaKinds();
  QN2::GetCApiHeaderText();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

extern "C" void shutdown_qn2_strevo2() {
  QN2::FileManager::Shutdown();
  // The sink stays set; later debug lines are dropped on the closed file.
  DebugLogFile().close();
  shutdown_qn2_compiler();
}
