// Handlers any FX screen binds to its grids, labels, images and gates: a
// check mark that follows the selected row (one row, or rows toggled on
// and off) and stays on its rows while the grid scrolls, putting a grid
// back on its first row, an icon placed just behind a label's text, the
// focus for a panel's vertical scroll bar, and a gate's screen file taken
// from the program folder.
#include <string>

#include "ScrSystem.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "zb_eng/IUXEventHandler.h"
#include "zb_eng/UXGdi.h"
#include "zb_utl/ZBConfig.h"

using scrsystem::As;
using scrsystem::Property;
using zb_ctl::Held;

SCR_EXPORT void SetCheckRow(IUXCtlTable* table, int mark);

namespace {

// One marked row: its index among the rows on display and its index in
// the grid (visible = absolute - the scroll position when it was written).
struct st_grdscroll {
  int visible = 0;
  int absolute = 0;
};
using MarkedRows = CArray<st_grdscroll, const st_grdscroll&>;

constexpr LONG kVertical = 2;

MarkedRows* MarksOf(IUXCtlGrid* grid, bool create) {
  Held<IUXControl> control;
  if (!As(grid, IID_IUXControl, control)) return nullptr;
  void* data = nullptr;
  control->get_UsrData(&data);
  if (!data && create) {
    data = new MarkedRows;
    control->put_UsrData(data);
  }
  return static_cast<MarkedRows*>(data);
}

LONG ScrollOf(IUXCtlGrid* grid) {
  Held<IUXControl> control;
  LONG pos = 0;
  if (As(grid, IID_IUXControl, control)) control->GetScrollPos(kVertical, &pos);
  return pos;
}

LONG SelectedRow(IUXCtlGrid* grid) {
  LONG row = 0, column = 0;
  grid->GetSelectPos(&row, &column);
  return row;
}

void Mark(IUXCtlGrid* grid, int visible, int mark) {
  Held<IUXCtlTable> table;
  if (grid->GetTablePtr(visible, &table) == S_OK && table) SetCheckRow(table.p, mark);
}

bool GridOf(IUXControl* sender, Held<IUXCtlGrid>& grid) {
  return As(sender, IID_IUXCtlGrid, grid);
}

int TextWidth(CFont* font, const std::string& text) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(font);
  const int width = static_cast<int>(dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx);
  if (old) dc.SelectObject(old);
  return width;
}

}  // namespace

SCR_EXPORT int GridSingleSelect(IUXControl* sender) {
  Held<IUXCtlGrid> grid;
  if (!GridOf(sender, grid)) return 1;
  MarkedRows* marks = MarksOf(grid.p, true);
  const LONG p = ScrollOf(grid.p), s = SelectedRow(grid.p);
  if (marks->GetSize() > 0) Mark(grid.p, marks->GetAt(0).visible, 0);
  Mark(grid.p, static_cast<int>(s - p), 1);
  marks->RemoveAll();
  marks->Add(st_grdscroll{static_cast<int>(s - p), static_cast<int>(s)});
  return 1;
}

SCR_EXPORT int GridMultiSelect(IUXControl* sender) {
  Held<IUXCtlGrid> grid;
  if (!GridOf(sender, grid)) return 1;
  MarkedRows* marks = MarksOf(grid.p, true);
  const LONG p = ScrollOf(grid.p), s = SelectedRow(grid.p);
  for (INT_PTR i = 0; i < marks->GetSize(); ++i) {
    if (marks->GetAt(i).absolute != s) continue;
    Mark(grid.p, marks->GetAt(i).visible, 0);
    marks->RemoveAt(i);
    return 1;
  }
  Mark(grid.p, static_cast<int>(s - p), 1);
  marks->Add(st_grdscroll{static_cast<int>(s - p), static_cast<int>(s)});
  return 1;
}

SCR_EXPORT int GridScrollSelect(IUXControl* sender, intptr_t direction) {
  if (direction != kVertical) return 1;
  Held<IUXCtlGrid> grid;
  if (!GridOf(sender, grid)) return 1;
  MarkedRows* marks = MarksOf(grid.p, false);
  if (!marks) return 0;
  for (INT_PTR i = 0; i < marks->GetSize(); ++i) Mark(grid.p, marks->GetAt(i).visible, 0);
  const LONG p = ScrollOf(grid.p);
  for (INT_PTR i = 0; i < marks->GetSize(); ++i) {
    st_grdscroll& pair = marks->GetAt(i);
    pair.visible = static_cast<int>(pair.absolute - p);
    Mark(grid.p, pair.visible, 1);
  }
  return 1;
}

SCR_EXPORT int GridScrollClose(IUXControl* sender) {
  Held<IUXCtlGrid> grid;
  if (!GridOf(sender, grid)) return 1;
  delete MarksOf(grid.p, false);
  sender->put_UsrData(nullptr);
  return 1;
}

SCR_EXPORT int SelectFirstRow(IUXControl* sender) {
  Held<IUXControl> named;
  if (scrsystem::FindAs(sender, Property(sender, &IUXControl::get_Param), named)) {
    named->LockEvent(VARIANT_TRUE);
    scrsystem::PutProperty(named.p, &IUXControl::put_Value, "");
    named->LockEvent(VARIANT_FALSE);
  }
  Held<IUXCtlGrid> grid;
  if (!scrsystem::FindAs(sender, "grid", grid)) return 1;
  grid->SetSelectPos(1);
  // The grid's own handlers see the new selection as a press on it.
  Held<IUXEventHandler> events;
  if (As(grid.p, IID_IUXEventHandler, events)) events->OnLBtnDown(1, 0, 0);
  return 1;
}

SCR_EXPORT int ClearSelection(IUXControl* sender) {
  Held<IUXCtlGrid> grid;
  if (!scrsystem::FindAs(sender, "grid", grid)) return 0;
  const LONG s = SelectedRow(grid.p);
  if (s != 0) Mark(grid.p, static_cast<int>(s), 0);
  return 0;
}

SCR_EXPORT int ResetImagePos(IUXControl* image) {
  Held<IUXControl> label;
  if (!scrsystem::FindAs(image, Property(image, &IUXControl::get_Param), label)) return 1;
  st_gdi_state* state = nullptr;
  if (label->GetCurGDIState(&state) != S_OK || !state || !state->content || !state->content->font) return 1;
  const int width = TextWidth(state->content->font, Property(label.p, &IUXControl::get_Text));
  const int reserved = std::atoi(Property(image, &IUXControl::get_ExtraData).c_str()) * 30;
  RECT labelRect{}, imageRect{};
  label->GetCtrlRect(&labelRect);
  image->GetCtrlRect(&imageRect);
  const LONG left = labelRect.left + width + 30;
  const LONG w = imageRect.right - imageRect.left, h = imageRect.bottom - imageRect.top;
  image->Move(left, 3, w, h, nullptr);
  RECT client{};
  if (HWND window = scrsystem::WindowOf(image)) GetClientRect(window, &client);
  image->ShowControl(left + w <= client.right - reserved ? VARIANT_TRUE : VARIANT_FALSE);
  return 1;
}

SCR_EXPORT int SetImagePos(IUXControl* label) {
  Held<IUXControl> image;
  if (scrsystem::FindAs(label, Property(label, &IUXControl::get_Param), image)) ResetImagePos(image.p);
  return 1;
}

SCR_EXPORT int ActiveVScroll(IUXControl* sender) {
  Held<IUXControl> parent;
  if (!sender || sender->GetParentCtrl(&parent) != S_OK || !parent) return 1;
  Held<IUXCtlScrollBar> bar;
  Held<IUXControl> barControl;
  if (parent->GetScrollBar(kVertical, &bar) == S_OK && bar && As(bar.p, IID_IUXControl, barControl))
    SetFocus(barControl.p, TRUE);
  return 1;
}

SCR_EXPORT int ChgScrFilePath(IUXControl* sender) {
  Held<IUXGateWay> gate;
  if (!As(sender, IID_IUXGateWay, gate)) return 1;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + Property(sender, &IUXControl::get_Param);
  BSTR wide = SysAllocStringSjis(path);
  gate->put_FilePath(wide);
  SysFreeString(wide);
  return 1;
}
