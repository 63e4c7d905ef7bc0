/*
 * Translates between an object's placement word and the values of a position page.
 * StartOfPlacement unpacks the word for the opening state, the choice builders fill the two
 * combos, and ReadPlacement packs the confirmed values into a new word.
 */
#include "Placement.h"

#include <cstdio>

namespace kvp {

// An object with `existing` 0 follows hasTarget alone; for others, codes 0 and 6 mean a separate
// chart. Word 0x10003 on an existing object gives upDown 1, insert 1 and axis 3, while word 6
// gives insert 0 and the fallback axis 4.
PlacementStart StartOfPlacement(int word, const _ST_RUN_INFO& run) {
  PlacementStart s;
  const int code = word & 0xFFFF;
  s.upDown = word >> 16;
  if (run.existing == 0) s.insert = run.hasTarget;
  else if (code == 0 || code == 6) s.insert = 0;
  s.axis = s.insert && code >= 1 && code <= 4 ? code : 4;
  return s;
}

namespace {
void AddChoice(MultiValArray& items, const CString& text, int value) {
  _ST_MULTIVAL e;
  e.text = text;
  e.value = value;
  items.Add(e);
}
}  // namespace

MultiValArray UpDownChoices(int current) {
  MultiValArray items;
  AddChoice(items, "", current);
  AddChoice(items, Text("P-10046", "Up"), 1);
  AddChoice(items, Text("P-10047", "Down"), 0);
  return items;
}

MultiValArray PanelChoices(const _ST_RUN_INFO& run) {
  MultiValArray items;
  AddChoice(items, "", run.panel);
  AddChoice(items, Text("P-10050", "to Reference"), -1);
  const CString window = Text("P-10048", "Window %d");
  for (int i = 0; i < run.panelCount; ++i) {
    char text[128];
    // The looked-up text is the format itself, so a translation must keep its single %d. Value 0
    // is shown as window 1.
    std::snprintf(text, sizeof text, window.GetString(), i + 1);
    AddChoice(items, text, i);
  }
  return items;
}

bool ReadPlacement(CPropWnd& page, int word, PlacementChoice& out) {
  MultiValArray values;
  if (!page.GetCtrlValues(-1, &values)) return false;
  int code = -1;
  int upDown = word >> 16;
  // Order matters: 1025 and 1026 must come before 1029, which tests the code they settle. Values
  // 1, 2, 0, 3 for 1025, 1026, 1028, 1029 give word 2 and panel 3; with 1025 at 0 the code is 6,
  // 1026 is ignored and the panel is -1.
  for (const _ST_MULTIVAL& v : values) {
    const int n = static_cast<int>(v.value);
    switch (v.code) {
      case 1025:
        if (n == 0) code = 6;
        break;
      case 1026:
        if (code < 0) code = n;
        break;
      case 1027: out.scale = n; break;
      case 1028:
        if (n >= 0) upDown = n;
        break;
      case 1029:
        out.panelRead = true;
        out.panel = code >= 1 && code <= 4 ? n : -1;
        break;
      default: break;
    }
  }
  if (code > 0) out.word = (upDown << 16) | code;
  return true;
}

}  // namespace kvp
