// The one choice of a broker edition's screen file: the menu, the order
// bar, the rates list's row click and the chart item all ask it, so every
// entry point of one edition opens the same screens.
#include "zb_utl/EditionFiles.h"

#include <filesystem>

#include "platform/path.h"
#include "zb_utl/ZBConfig.h"

namespace {

bool InstalledScreen(const std::string& file) {
  std::error_code ignored;
  return !file.empty() && std::filesystem::exists(platform::NativePath(std::string(static_cast<const char*>(GetCurrentPath())) + file),
                                 ignored);
}

// The file names of one screen in each edition; an empty name is a screen
// that edition has none of its own of.
struct EditionNames {
  std::string plain, otc, vmotc;
};

EditionNames NamesOf(const std::string& screen) {
  if (screen == "Chart") return {"scr\\FXChart.zsx", "scr\\FXChartOtc.zsx", "scr\\FXChartVmtOtc.zsx"};
  // A screen number and nothing else goes into the file name.
  if (screen.empty() || screen.find_first_not_of("0123456789") != std::string::npos) return {};
  return {"scr\\FXF" + screen + ".zsx", "scr\\FXOTCF" + screen + ".zsx", "scr\\FXVMT02F" + screen + ".zsx"};
}

}  // namespace

namespace {

// The broker edition's own file of the screen, empty on the plain edition
// and where the broker has none.
std::string BrokersOwn(const EditionNames& names) {
  if (names.plain.empty() || GetCfgInt("PRODUCT", "MARKET", 0) != 2) return {};
  const bool vmotc = std::string(static_cast<const char*>(GetCfgValue("PRODUCT", "Site-Code", ""))) == "7";
  // The VMOTC broker shares the OTC market's screens it has none of its
  // own of (the rates board and list).
  if (vmotc && InstalledScreen(names.vmotc)) return names.vmotc;
  if (InstalledScreen(names.otc)) return names.otc;
  return {};
}

}  // namespace

std::string EditionScreenFile(const std::string& screen) {
  const EditionNames names = NamesOf(screen);
  const std::string own = BrokersOwn(names);
  return own.empty() ? names.plain : own;
}

std::string BrokerScreenFile(const std::string& screen) { return BrokersOwn(NamesOf(screen)); }

std::string EditionScreenPath(const std::string& named) {
  const bool number = !named.empty() && named.find_first_not_of("0123456789") == std::string::npos;
  return std::string(static_cast<const char*>(GetCurrentPath())) + (number ? EditionScreenFile(named) : named);
}
