// The tab screens of every edition as shipped (new order, settlement and
// margin): each tab's panel, as the screen first opens and as the user
// picks the tab, leaves the whole frame of its page showing.
#include <vector>

#include "MarketFixture.h"

namespace {

QNTEST_QT_APPLICATION();

class TabFrames : public markettest::MarketScreen {};

TEST_F(TabFrames, EveryTabOfEveryEditionShowsTheWholeFrameOfItsPage) {
  struct Case {
    const char* file;
    const char* market;
    std::vector<const char*> panels;
  } cases[] = {
      {"scr\\FXF2110.zsx", "3", {"odrSingle", "odrIFD", "odrOCO", "odrStrm"}},
      {"scr\\FXF2120.zsx", "3", {"SinSettle", "OCOSettle", "StreamSettle"}},
      {"scr\\FXF2190.zsx", "3", {"MarginOTC", "MarginOSE"}},
      {"scr\\FXOTCF2110.zsx", "2", {"odrSingle", "odrIFD", "odrOCO", "odrStrm"}},
      {"scr\\FXOTCF2120.zsx", "2", {"SinSettle", "OCOSettle", "StreamSettle"}},
      {"scr\\FXVMT02F2110.zsx", "2", {"odrStrm", "odrSingle", "odrIFD", "odrOCO"}},
      {"scr\\FXVMT02F2120.zsx", "2", {"StreamSettle", "SinSettle", "OCOSettle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (dialog_) {
      uxtest::EndScreen(dialog_, IDCANCEL);
      dialog_->Release();
      dialog_ = nullptr;
    }
    ordertest::Options options;
    options.market = c.market;
    ordertest::SetOptions(options);
    ASSERT_NE(OpenShipped(c.file), nullptr);
    // The first tab as the screen opens, then each tab as it is picked,
    // the first again last.
    for (size_t tab = 0; tab <= c.panels.size(); ++tab) {
      const size_t shown = tab % c.panels.size();
      SCOPED_TRACE(c.panels[shown]);
      if (tab > 0) SelectTab(static_cast<LONG>(shown));
      ExpectTheTabFrameAround(c.panels[shown]);
    }
  }
}

}  // namespace
