// A frame caption's border cells in the active or inactive look and the
// caption's message-group choice.
#include <iterator>
#include <string>

#include "ScrSystem.h"

using scrsystem::Property;
using scrsystem::PutProperty;
using zb_ctl::Held;

namespace {

// A cell's place in the caption table and the names of its picture in the two looks.
struct BorderCell {
  LONG row, column;
  const char* active;
  const char* inactive;
};

// Each entry must exist in the caption, because OnActiveCaption changes nothing if one is missing.
// Positions not listed, such as the middle of row 1, keep their picture.
constexpr BorderCell kBorder[] = {
    {0, 0, "frm_ltop", "frmna_ltop"},       {0, 1, "frm_top", "frmna_top"}, {0, 2, "frm_toptail", "frmna_toptail"},
    {0, 3, "frm_topend", "frmna_topend"},   {0, 4, "frm_rtop", "frmna_rtop"}, {1, 0, "frm_left", "frmna_left"},
    {1, 4, "frm_right", "frmna_right"},     {2, 0, "frm_lb", "frmna_lb"},   {2, 1, "frm_btm", "frmna_btm"},
    {2, 4, "frm_rb", "frmna_rb"},
};

}  // namespace

// Any nonzero value of active selects the active look. The result is 1 on every path, also when
// there is no caption.
SCR_EXPORT int OnActiveCaption(IUXControl* frame, intptr_t active) {
  Held<IUXCtlTable> caption;
  if (!scrsystem::FindAs(frame, "caption", caption)) return 1;
  // Every cell first: a caption that lacks one keeps its look.
  Held<IUXControl> cells[std::size(kBorder)];
  for (size_t i = 0; i < std::size(kBorder); ++i) {
    Held<IUnknown> cell;
    if (caption->GetCell(kBorder[i].row, kBorder[i].column, &cell) != S_OK || !cell ||
        cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cells[i])) != S_OK || !cells[i])
      return 1;
  }
  for (size_t i = 0; i < std::size(kBorder); ++i)
    PutProperty(cells[i].p, &IUXControl::put_GDI, active ? kBorder[i].active : kBorder[i].inactive);
  return 1;
}

// Copies the chosen item's value, text and picture to btnGroup, then hands the value to the
// frame's gate as its message group. Without the button nothing is changed, and the result is 0
// either way.
SCR_EXPORT int OnCaptionGroupClick(IUXControl* choice) {
  Held<IUXControl> group;
  if (!choice || !scrsystem::FindAs(choice, "btnGroup", group)) return 0;
  const std::string value = Property(choice, &IUXControl::get_Value);
  PutProperty(group.p, &IUXControl::put_Value, value);
  PutProperty(group.p, &IUXControl::put_Text, Property(choice, &IUXControl::get_Text));
  PutProperty(group.p, &IUXControl::put_GDI, Property(choice, &IUXControl::get_GDI));
  Held<IUXGateWay> gate;
  if (choice->GetGateCtrl(&gate) == S_OK && gate) {
    // The string is allocated here and freed here once the gate has been given it.
    BSTR wide = SysAllocStringSjis(value);
    gate->put_MsgGroup(wide);
    SysFreeString(wide);
  }
  return 0;
}
