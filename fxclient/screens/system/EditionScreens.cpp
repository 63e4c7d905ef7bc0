// The menu items of the screens the brokers vary, and the order bar's new
// order button: on the OTC market (PRODUCT/MARKET 2) an item opens its
// broker's variant of the screen, the VMOTC broker's (PRODUCT/Site-Code
// "7", "FXVMT02F<number>") or the OTC broker's ("FXOTCF<number>"), where
// the installation has that file; the VMOTC broker takes the OTC broker's
// where it has none of its own. On the other markets, and for a screen no
// broker varies, the plain "FXF<number>", or its list frame
// "FXF<number>List" where a list screen runs the plain file as its modal
// dialog (the executions 2160): from the menu it is a screen inside the
// main window like the other lists. The item's ExtraData holds the screen
// number.
#include <filesystem>
#include <string>

#include "ScrSystem.h"
#include "platform/path.h"
#include "zb_utl/ZBConfig.h"

using scrsystem::Property;
using zb_ctl::Held;

namespace {

bool Installed(const std::string& file) {
  std::error_code ignored;
  return std::filesystem::exists(platform::NativePath(std::string(static_cast<const char*>(GetCurrentPath())) + file),
                                 ignored);
}

// Opens the screen for the item; a modal one runs its loop here, as the
// engine's own file items do.
void Open(IUXControl* item, const std::string& file) {
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return;
  BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + file);
  Held<IUnknown> screen;
  if (frames->CreateFrame(item, path, &screen.p) == S_OK && screen) {
    Held<IUXWndDialog> dialog;
    LONG modal = 0;
    if (screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog.p)) == S_OK && dialog) {
      dialog->IsModal(&modal);
      if (modal) dialog->DoModal(nullptr);
    }
  }
  SysFreeString(path);
}

}  // namespace

std::string scrsystem::EditionScreenFile(const std::string& number) {
  // A screen number and nothing else goes into the file name.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
  const std::string list = "scr\\FXF" + number + "List.zsx";
  const std::string plain = Installed(list) ? list : "scr\\FXF" + number + ".zsx";
  if (GetCfgInt("PRODUCT", "MARKET", 0) != 2) return plain;
  const bool vmotc = std::string(static_cast<const char*>(GetCfgValue("PRODUCT", "Site-Code", ""))) == "7";
  const std::string otc = "scr\\FXOTCF" + number + ".zsx";
  if (vmotc) {
    // The VMOTC broker shares the OTC market's screens it has no own of
    // (the rates board and list).
    const std::string own = "scr\\FXVMT02F" + number + ".zsx";
    if (Installed(own)) return own;
  }
  return Installed(otc) ? otc : plain;
}

SCR_EXPORT int OpenEditionScreen(IUXControl* item) {
  if (!item) return 1;
  const std::string file = scrsystem::EditionScreenFile(Property(item, &IUXControl::get_ExtraData));
  if (!file.empty()) Open(item, file);
  return 1;
}
