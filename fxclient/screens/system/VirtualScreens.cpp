// The switch among the four virtual screens of the main window: the
// engine hides and shows the frames, the strip is rebuilt for the new
// screen and the main window's switch radios follow.
#include <cstdlib>
#include <string>

#include "ScrSystem.h"
#include "platform/sjis_bytes.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_utl/ZBConfig.h"

using zb_ctl::Held;

SCR_EXPORT int ChgVirScreen(IUXControl* sender) {
  // A number the text does not start with reads as 0: the engine gets
  // that screen, which holds no frames, and no radio is checked.
  const int screen = std::atoi(scrsystem::Property(sender, &IUXControl::get_ExtraData).c_str());
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return 1;
  frames->put_VirScreen(screen);
  scrsystem::RebuildScreenList(screen);
  if (!scrsystem::Property(sender, &IUXControl::get_Param).empty() && screen >= 1 && screen <= 4) {
    Held<IUXControl> main;
    frames->GetMainFrame(nullptr, &main);
    scrsystem::CheckRadio(main.p, "rdoVir" + std::to_string(screen));
  }
  return 1;
}

SCR_EXPORT int OnPopShow_Vir(IUXControl* popup) {
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return 1;
  LONG screen = 0;
  frames->get_VirScreen(&screen);
  if (screen >= 1 && screen <= 4) scrsystem::CheckRadio(popup, std::to_string(7100 + screen));
  return 1;
}
