#pragma once
// What the position pages of the series and price dialogs share: the
// placement they open with, the choice lists of their two combos, and the
// placement a confirmed page gives.
#include <cstdint>

#include "KVPLayout.h"
#include "KVPPage.h"

namespace kvp {

// The page's opening state: "Insert chart" (1) or "Add new chart" (0),
// the axis option 1-4 and the up/down choice, from the object's placement
// word (low half the placement code, high half up 1 / down 0) and the run
// record (an object being moved opens on its target panel's choice).
struct PlacementStart {
  int insert = 1;
  int axis = 4;
  int upDown = 0;
};
PlacementStart StartOfPlacement(int word, const _ST_RUN_INFO& run);

// Combo 1028: the current up/down choice, then "Up" (1) and "Down" (0).
MultiValArray UpDownChoices(int current);
// Combo 1029: the run record's panel, then "to Reference" (-1) and one
// "Window %d" entry per panel (values from 0).
MultiValArray PanelChoices(const _ST_RUN_INFO& run);

// What a confirmed position page chose: the new placement word (-1 when
// no placement was chosen), the panel the object goes to (-1 none; only
// with the window list read) and the scale mode (-2 when the page has no
// scale group).
struct PlacementChoice {
  int word = -1;
  bool panelRead = false;
  intptr_t panel = -1;
  int scale = -2;
};
// False when the page's values cannot be read.
bool ReadPlacement(CPropWnd& page, int word, PlacementChoice& out);

}  // namespace kvp
