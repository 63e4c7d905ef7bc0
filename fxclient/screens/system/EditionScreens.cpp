// The menu items of the screens the brokers vary, the order bar's new
// order button and the chart item: each opens its broker edition's file
// of the screen its ExtraData names (a screen number, or "Chart"), as the
// shared edition lookup chooses it. From the menu a list screen is a
// screen inside the main window like the other lists (the executions 2160
// too, which the position list runs as its modal dialog). A screen only
// the brokers have opens on their editions and is said to be missing on
// the others.
#include <string>

#include "ScrSystem.h"
#include "zb_utl/EditionFiles.h"
#include "zb_utl/ZBConfig.h"

using scrsystem::Property;
using zb_ctl::Held;

namespace {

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

SCR_EXPORT int MenuScreenNotAvailable(IUXControl* item);

SCR_EXPORT int OpenEditionScreen(IUXControl* item) {
  if (!item) return 1;
  // "<number>|broker": a screen only the brokers have; an edition without
  // it says so.
  const std::string named = Property(item, &IUXControl::get_ExtraData);
  const size_t bar = named.find('|');
  if (bar != std::string::npos && named.compare(bar + 1, std::string::npos, "broker") == 0) {
    const std::string file = BrokerScreenFile(named.substr(0, bar));
    return file.empty() ? MenuScreenNotAvailable(item) : (Open(item, file), 1);
  }
  const std::string file = EditionScreenFile(named);
  if (!file.empty()) Open(item, file);
  return 1;
}
