#pragma once
// What the two settlement screens 2120 share: the screen's settlement
// fields read for a button in one of its panels.
#include <string>

#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/UXExport.h"
#include "zb_xctl/ZBFXOrder.h"

namespace scrmarket {

struct Settlement {
  std::string market, code, quantity, count, ids;
  IZBFXOrder* order = nullptr;
};

// The screen's settlement fields from the parent of the sender's gate
// (`main`); the unit count must be above zero and within the spin edit's
// maximum (the positions' quantity), else the quantity box and false.
// False also when a control or the order object (logged under `source`)
// is missing.
bool ReadSettlement(IUXControl* sender, const char* source, const char* function, int line,
                    zb_ctl::Held<IUXGateWay>& main, Settlement* s);

}  // namespace scrmarket
