/*
 * Holds the entry points that open the property dialogs and turn their outcome into a number, with
 * -1 for cancel, a missing argument or an exception. Run splits its type into a class and a kind
 * and passes on to the series dialog or, through a table, to a line study's function. The chart
 * window is set for text lookups while a guarded call runs. AskShare and AskInsert differ only in
 * how they fill the page of one shared placement dialog.
 */
#include "KVPModule.h"

#include <cstdio>
#include <exception>

#include "DrawObj.h"
#include "IWnd.h"
#include "KVPConfig.h"
#include "KVPDlg.h"
#include "KVPPrice.h"
#include "KVPSeries.h"
#include "KVPStudy.h"
#include "Series.h"
#include <string>

namespace {

struct LSEntry {
  int type;
  kvp::LSPageFn page;
};

// One function may serve several studies, as the table says.
LSEntry g_lsPages[] = {
    {2, RunLS1PHorz},  {4, RunLS2PTL},  {5, RunLS2PEllipse},  {6, RunLS2PRect},  {7, RunLS2POTA},
    {8, RunLS1PSym},  {9, RunLS1PText},  {10, RunLS2PSRF}, {11, RunLS2PSRA}, {12, RunLS2POAP},
    {13, RunLS2PFA}, {14, RunLS2PFF}, {15, RunLS2PFR}, {17, RunLS1PGL}, {18, RunLS1PGF},
    {19, RunLS1PGG}, {20, RunLS2PTLBA}, {21, RunLS2PQL}, {22, RunLS2PTrL}, {23, RunLS2PLRL},
    {24, RunLS2PRRC}, {25, RunLS2PSEC}, {26, RunLS2PSDC}, {27, RunLS2PDayCalc}, {28, RunLS2PRetRCalc},
    {4099, RunLS1PVert}, {4112, RunLS1PFTZ},
};

// Runs an entry point's body with the chart window set; an exception (an
// array index out of range, a date the picker refuses) ends it with -1.
template <class Body>
int Guarded(const char* name, CIWnd* chart, Body body) {
  // Declared outside the try, so the earlier handle is put back whether the body returns or
  // throws.
  kvp::ChartScope scope(chart ? chart->m_hWnd : nullptr);
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "KVP %s: %s Fail!\n", name, e.what());
  } catch (...) {
    std::fprintf(stderr, "KVP %s Fail!\n", name);
  }
  return -1;
}

struct AxisRadio {
  int id;
  const char* key;
  const char* text;
};
// The order is the order of the rows on the page, and both dialogs preset the last one.
constexpr AxisRadio kAxisRadios[] = {{1032, "P-10039", "Left Share"},
                                     {1033, "P-10040", "Right Share"},
                                     {1034, "P-10041", "Left Add"},
                                     {1035, "P-10042", "Right Add"}};

_ST_POS_INFO Widened(_ST_POS_INFO pos, double dx, double dw, double dh) {
  pos.x += dx;
  pos.cx += dw;
  pos.cy += dh;
  return pos;
}

// The placement dialog of AskShare and AskInsert: one inner window with the
// position page 7 that `fill` fills; the answer from the page's values.
template <class Fill>
int AskPlacement(CIWnd* chart, double right, double bottom, Fill fill) {
  // The answer is 6, the value of control 1026, or -1 when the dialog is cancelled or the page
  // cannot be read.
  CDynamicDlg dlg(chart);
  dlg.SetDlgFont(chart->GetSysFont());
  dlg.SetTitle(kvp::Text("D-20003", "Select Share"));
  dlg.SetDlgRect(0, 0, right, bottom);
  auto* inner = new CInnerWnd;
  inner->SetFont(dlg.GetDlgFont());
  inner->SetTitle("");
  inner->SetOwnerValue(0);
  auto* page = new CPropPosWnd;
  fill(*page);
  inner->AddPage(page, kvp::Text("P-10006", "Chart Position"), 7);
  dlg.AddInnerWnd(inner);
  dlg.DoModal();
  if (!dlg.IsOK()) return -1;
  CPropWnd* shown = inner->FindPage(7);
  MultiValArray values;
  if (!shown || !shown->GetCtrlValues(-1, &values)) return -1;
  int r = -1;
  for (const _ST_MULTIVAL& v : values) {
    // Control 1025 at 0 wins whatever the order of the values: 1025 = 0 with 1026 = 2 gives 6
    // either way, while 1025 = 1 with 1026 = 2 gives 2. Without a control 1025 the answer is that
    // of 1026.
    if (v.code == 1025 && static_cast<int>(v.value) == 0) r = 6;
    else if (v.code == 1026 && r < 0) r = static_cast<int>(v.value);
  }
  return r;
}

}  // namespace

namespace kvp {

// Points into the table itself, so writing through it changes which function RunLS calls for that
// type. Null means the type is not listed.
LSPageFn* FindLSPage(int type) {
  for (LSEntry& e : g_lsPages)
    if (e.type == type) return &e.page;
  return nullptr;
}

}  // namespace kvp

int Run(CIWnd* chart, int type, CDrawObj* object, _ST_RUN_INFO* record) {
  if (!chart) return -1;
  return Guarded("Run", chart, [&] {
    // The high word is the class, the low word the kind. 0x00031003 is class 3 with kind 0x1003 =
    // 4099, which the table gives to RunLS1PVert.
    const int objectClass = (type >> 16) & 0xFFFF;
    if (objectClass == 1) return RunSeries(chart, type & 0xFFFF, object, record);
    if (objectClass == 3) return RunLS(chart, type & 0xFFFF, object);
    return -1;
  });
}

int RunSeries(void* chart, int type, void* series, void* record) {
  // A series dialog needs its object and its run record.
  if (!chart || !series || !record) return -1;
  auto* gate = static_cast<CIWnd*>(chart);
  // A void pointer gives back only the type that went in, so callers have to pass a CDrawObj
  // pointer, not one to a derived class.
  auto* obj = static_cast<CDrawObj*>(series);
  if (!dynamic_cast<CDOSeries*>(obj)) return -1;
  // Works on a copy, so the panel set below does not show in the caller's record.
  _ST_RUN_INFO run = *static_cast<_ST_RUN_INFO*>(record);
  if (type == 4) return RunNTSeries(gate->m_hWnd, obj, chart);
  CDynamicDlg dlg(gate);
  dlg.SetDlgFont(gate->GetSysFont());
  std::string title;
  obj->GetTitle(title);
  dlg.SetTitle(kvp::Text("P-10004", "Series Property - ") + title.c_str());
  // A caller's panel is kept only for a new series with an index of 0 or more; otherwise the chart
  // is asked where the object is.
  if (run.existing || run.panel < 0) run.panel = gate->GetPanelIndex(obj);
  // The pages read the record through the series' user data while the
  // dialog runs; a cancelled dialog gives the series its own value back,
  // as the record dies with this call.
  const intptr_t kept = obj->GetUserData();
  obj->SetUserData(reinterpret_cast<intptr_t>(&run));
  // Calls the overload that takes the dialog, which is not this function again.
  RunSeries(gate->m_hWnd, &dlg, obj, run.existing);
  dlg.DoModal();
  if (!dlg.IsOK()) {
    obj->SetUserData(kept);
    return -1;
  }
  // The chart is passed on only when saving as default is ticked; null leaves that out.
  EndSeries(&dlg, 0, *dlg.GetSaveDefault() ? chart : nullptr);
  // No position page: nothing chose a panel, and the record is gone.
  if (obj->GetUserData() == reinterpret_cast<intptr_t>(&run)) obj->SetUserData(kept);
  return 0;
}

int RunLS(void* chart, int type, void* object) {
  kvp::LSPageFn* page = kvp::FindLSPage(type);
  // Both the entry and the function in it are checked, as the table can be written to.
  if (!page || !*page) return -1;
  const int r = (*page)(chart, object);
  // A study's 1 asks for its settings to become the default; it is carried out here and reported
  // as 0. Any other result goes back unchanged.
  if (r != 1) return r;
  if (object) static_cast<CDrawObj*>(object)->SaveDefault(chart);
  return 0;
}

int RunConfig(CIWnd* chart, void* settings) {
  if (!chart) return -1;
  return Guarded("RunConfig", chart, [&] { return RunChartConfig(chart, static_cast<CCtrlCfg*>(settings)); });
}

int RunPrice(CIWnd* chart, void* settings, CDrawObj* price, _ST_RUN_INFO* record) {
  if (!chart) return -1;
  if (!price || !record) return -1;
  return Guarded("RunPrice", chart,
                 [&] { return RunPriceDialog(chart, static_cast<CCtrlCfg*>(settings), price, record); });
}

int AskShare(CIWnd* chart) {
  if (!chart) return -1;
  return Guarded("AskShare", chart, [&] {
    return AskPlacement(chart, 29.5, 14.8, [](CPropPosWnd& page) {
      const _ST_POS_INFO base{0.5, 0.5, 0, 0};
      const _ST_POS_INFO hidden{};
      // AskPlacement reads its answer from 1026, so this control is needed even though it takes no
      // room on the page.
      page.AddCtrlPos(25, &hidden, 1026, 4, "", 0, -1);
      for (int row = 0; row < 4; ++row) {
        const AxisRadio& r = kAxisRadios[row];
        const _ST_POS_INFO pos = Widened(GetPosInfoD(base, row, 0, 22), 0.5, 10, 0);
        page.AddCtrlPos(22, &pos, r.id, row == 3 ? 1 : 0, kvp::Text(r.key, r.text), 0, -1);
      }
    });
  });
}

int AskInsert(CIWnd* chart) {
  if (!chart) return -1;
  return Guarded("AskInsert", chart, [&] {
    return AskPlacement(chart, 54.5, 16.9, [](CPropPosWnd& page) {
      const _ST_POS_INFO base{0.5, 0.5, 0, 0};
      const _ST_POS_INFO scale = Widened(GetPosInfoD(base, 0, 0, 25), 0, 13, 6.8);
      page.AddCtrlPos(25, &scale, 1025, 0, kvp::Text("C-20008", "Chart Scale Add"), 0, -1);
      const _ST_POS_INFO add = Widened(GetPosInfoD(base, 1, 0, 22), 0.5, 11, 0);
      page.AddCtrlPos(22, &add, 1030, 1, kvp::Text("P-10037", "Add new chart"), 0, -1);
      const _ST_POS_INFO insert = Widened(GetPosInfoD(base, 2, 0, 22), 0.5, 11, 0);
      page.AddCtrlPos(22, &insert, 1031, 0, kvp::Text("P-10038", "Insert chart"), 0, -1);
      // The second group stands beside the first, at column 2.1. Its radios start one row down, at
      // row + 1, to leave the top row for the group's title.
      const _ST_POS_INFO axis = Widened(GetPosInfoD(base, 0, 2.1, 25), 0, 11.5, 8.9);
      page.AddCtrlPos(25, &axis, 1026, 4, kvp::Text("P-10043", "Axis Option"), 0, -1);
      for (int row = 0; row < 4; ++row) {
        const AxisRadio& r = kAxisRadios[row];
        const _ST_POS_INFO pos = Widened(GetPosInfoD(base, row + 1, 2.1, 22), 0.5, 10.5, 0);
        page.AddCtrlPos(22, &pos, r.id, row == 3 ? 1 : 0, kvp::Text(r.key, r.text), 0, -1);
      }
    });
  });
}

int AskSeries(int flag) {
  if (flag) kvp::ClearChartHandle();
  return -1;
}

int RunSingle(void*, int, void*) { return -1; }
