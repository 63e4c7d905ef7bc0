// The shown-pair settings screen: the grid of all pairs, the grid of the
// pairs the client shows, insert below the selected row, remove (never the
// pair of the user's default order options), up and down, and apply, which
// stores the shown and the hidden list in the user's symbol section and has
// the session store rebuild its shown list. After a change the grid's row
// is selected by a click posted at the row, scrolled so that it is in view.
#include <cstring>
#include <string>

#include "InfoControls.h"
#include "platform/com/oleinplace.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace scrinfo {

namespace {

using zb_ctl::Held;

// One pair of a grid: market kind, code and display name, each a
// NUL-terminated field.
struct CodeCfgRecord {
  char szKind[2];
  char szCode[20];
  char szName[60];
};
static_assert(sizeof(CodeCfgRecord) == 82);

constexpr LONG kVertical = 2;
constexpr size_t kMessageLimit = 1023;
constexpr char kSaved[] = "\x90\xdd\x92\xe8\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
                          "B";  // 設定を保存しました。

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

CodeCfgRecord RecordOf(const _ST_FXCODE& code) {
  CodeCfgRecord r{};
  r.szKind[0] = code.szMarketDivision[0];
  PutField(reinterpret_cast<unsigned char*>(r.szCode), sizeof r.szCode, Text(code.szCode));
  PutField(reinterpret_cast<unsigned char*>(r.szName), sizeof r.szName, Text(code.szDisplayName));
  return r;
}

// The record `row` of the set as a grid record; false when it cannot be read.
bool ReadRecord(IUXDataRecordset* records, LONG row, CodeCfgRecord& out) {
  const RecordRef ref = RecordAt(records, row);
  if (!ref) return false;
  out = CodeCfgRecord{};
  std::memcpy(&out, ref.data, std::min(sizeof out, static_cast<size_t>(ref.length)));
  out.szKind[sizeof out.szKind - 1] = out.szCode[sizeof out.szCode - 1] = out.szName[sizeof out.szName - 1] = '\0';
  return true;
}

LONG CountOf(IUXDataRecordset* records) {
  LONG count = 0;
  if (records) records->get_RecordCount(&count);
  return count;
}

// The configured text of `key` in the screen's message cell; a "%s" of the
// text takes `name` (put in as text, the configured text is never used as a
// format).
void ShowMessage(IUXControl* from, const char* key, const std::string& name = {}) {
  Held<IUXControl> cell;
  if (!GetControl(from, "cell_MSG", &cell) || !cell) return;
  std::string text = static_cast<const char*>(GetString(key));
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  static constexpr char kOpen[] = "<MESSAGE>", kClose[] = "</MESSAGE>";
  const size_t room = kMessageLimit - (sizeof kOpen - 1) - (sizeof kClose - 1);
  text.resize(platform::WholeSjisLength(text, room));
  SetValue(cell.p, kOpen + text + kClose);
}

// A grid named by the sender's Param (its piece `index`) and its record set.
bool GridOf(IUXControl* sender, size_t index, Held<IUXCtlGrid>& grid, Held<IUXDataRecordset>& records) {
  const std::vector<std::string> names = SplitParam(ParamOf(sender));
  if (index >= names.size() || names[index].empty()) return false;
  if (!GetControl(sender, names[index].c_str(), &grid) || !grid) return false;
  return grid->GetRecordsetPtr(&records) == S_OK && records;
}

LONG SelectedRow(IUXCtlGrid* grid) {
  LONG row = 0, column = 0;
  grid->GetSelectPos(&row, &column);
  return row;
}

// The window the grid draws in: that of its site.
HWND WindowOf(IUXControl* control) {
  Held<IOleClientSite> site;
  if (GetClientSite(control, &site) != S_OK || !site) return nullptr;
  Held<IOleInPlaceSite> inPlace;
  if (site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)) != S_OK || !inPlace)
    return nullptr;
  HWND window = nullptr;
  inPlace->GetWindow(&window);
  return window;
}

// The grid's row tables, the header's among them.
struct View {
  Held<IUXControl> control;
  LONG scroll = 0;  // the first record on display
  LONG tables = 0;
};

bool ViewOf(IUXCtlGrid* grid, View& view) {
  if (grid->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&view.control)) != S_OK || !view.control)
    return false;
  view.control->GetScrollPos(kVertical, &view.scroll);
  grid->GetTableCount(&view.tables);
  return true;
}

void Scroll(View& view, LONG to) {
  view.control->SetScrollPos(kVertical, std::max<LONG>(0, to));
  view.control->GetScrollPos(kVertical, &view.scroll);
}

// Selects record `record` by a click posted at its row, after scrolling to
// `scrollTo` when that is given. Where the scroll bar did not reach the
// asked position, or the record would still be out of view, the grid is
// scrolled just far enough to show it on a whole row.
void ClickRecord(IUXCtlGrid* grid, LONG record, LONG scrollTo = -1) {
  View view;
  if (record < 0 || !ViewOf(grid, view) || view.tables < 2) return;
  if (scrollTo >= 0) Scroll(view, scrollTo);
  if (record < view.scroll)
    Scroll(view, record);
  else if (record - view.scroll + 1 > view.tables - 1)
    Scroll(view, record - view.tables + 2);
  const LONG visible = record - view.scroll + 1;
  if (visible < 1 || visible > view.tables - 1) return;
  Held<IUXCtlTable> table;
  Held<IUXControl> row;
  if (grid->GetTablePtr(visible, &table) != S_OK || !table ||
      table->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&row)) != S_OK || !row)
    return;
  RECT r{};
  row->GetCtrlRect(&r);
  if (HWND window = WindowOf(view.control.p)) PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left, r.top));
}

int LoadInto(IUXControl* control, const std::vector<_ST_FXCODE>* codes) {
  Held<IUXCtlGrid> grid;
  Held<IUXDataRecordset> records;
  if (!control || control->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid)) != S_OK || !grid ||
      grid->GetRecordsetPtr(&records) != S_OK || !records)
    return 0;
  if (codes)
    for (const _ST_FXCODE& code : *codes) {
      CodeCfgRecord r = RecordOf(code);
      records->AddRecord(reinterpret_cast<unsigned char*>(&r), sizeof r);
    }
  RefreshGrid(control, records.p);
  return 1;
}

}  // namespace

}  // namespace scrinfo

using namespace scrinfo;

// The grids list a pair by its code (a second row of it would be refused
// as already shown), so each pair once, though the master may list it
// under two markets.
int LoadEachOnce(IUXControl* control, const std::vector<_ST_FXCODE>* codes) {
  std::vector<_ST_FXCODE> once;
  if (codes) once = zb_shm::EachCodeOnce(*codes);
  return LoadInto(control, codes ? &once : nullptr);
}

SCR_EXPORT int CodeCFG_LoadCode(IUXControl* control) {
  std::vector<_ST_FXCODE>* codes = nullptr;
  Get_VxCodePtr(&codes);
  return LoadEachOnce(control, codes);
}

SCR_EXPORT int CodeCFG_LoadSelCode(IUXControl* control) {
  std::vector<_ST_FXCODE>* codes = nullptr;
  Get_VxCodePtrEx(&codes);
  return LoadEachOnce(control, codes);
}

SCR_EXPORT int CodeCFG_Insert(IUXControl* control) {
  Held<IUXCtlGrid> all, shown;
  Held<IUXDataRecordset> allRecords, shownRecords;
  if (!GridOf(control, 0, all, allRecords) || !GridOf(control, 1, shown, shownRecords)) return 0;
  CodeCfgRecord chosen{};
  if (!ReadRecord(allRecords.p, SelectedRow(all.p) - 1, chosen)) return 1;
  const LONG count = CountOf(shownRecords.p);
  for (LONG i = 0; i < count; ++i) {
    CodeCfgRecord r{};
    if (ReadRecord(shownRecords.p, i, r) && std::strcmp(r.szCode, chosen.szCode) == 0) {
      ShowMessage(control, "ERR_1025");
      return 0;
    }
  }
  shownRecords->AddRecord(reinterpret_cast<unsigned char*>(&chosen), sizeof chosen);
  const LONG selected = SelectedRow(shown.p) - 1;
  const bool below = selected >= 0 && selected < count - 1;
  LONG at = count;
  if (below)
    for (; at > selected + 1; --at) shownRecords->SwapRecord(at, at - 1);
  RefreshGrid(shown.p, shownRecords.p);
  View view;
  if (ViewOf(shown.p, view)) {
    const LONG p = selected >= 0 ? view.scroll : 0, v = at - p, t = view.tables;
    ClickRecord(shown.p, at, v < 0 ? at : t - 1 < v + 2 ? at - t + 2 : -1);
  }
  ShowMessage(control, "ERR_1026", chosen.szName);
  return 1;
}

SCR_EXPORT int CodeCFG_Delete(IUXControl* control) {
  Held<IUXCtlGrid> shown;
  Held<IUXDataRecordset> records;
  if (!GridOf(control, 0, shown, records)) return 0;
  const LONG count = CountOf(records.p);
  if (count == 0) {
    ShowMessage(control, "ERR_1029");
    return 1;
  }
  const LONG e = SelectedRow(shown.p);
  CodeCfgRecord removed{};
  if (!ReadRecord(records.p, e - 1, removed)) {
    ShowMessage(control, "ERR_1027");
    return 0;
  }
  _TRADE_OPT* option = nullptr;
  if (Get_TradeOption(&option) && option && Text(option->szSymbol) == removed.szCode) {
    MsgBox(control, GetString("ERR_1002"), GetString("ERR_1028"), MB_OK | MB_ICONERROR);
    return 0;
  }
  records->RemoveRecord(e - 1);
  RefreshGrid(shown.p, records.p);
  // The record that took the removed one's place is selected, or the one
  // above when the last went.
  const LONG target = e - 1 < count - 1 ? e - 1 : e - 2;
  View view;
  if (ViewOf(shown.p, view)) {
    const LONG p = view.scroll, t = view.tables;
    ClickRecord(shown.p, target, e - p - 1 < 0 ? e - 1 : t - 1 < e - p ? e - t + 1 : -1);
  }
  ShowMessage(control, "ERR_1035", removed.szName);
  return 1;
}

namespace {

// The chosen pair moved one place up (`step` -1) or down (+1), the grid
// scrolled where the moved row would leave the view.
int Move(IUXControl* control, int step) {
  Held<IUXCtlGrid> shown;
  Held<IUXDataRecordset> records;
  if (!GridOf(control, 0, shown, records)) return 0;
  const LONG r = SelectedRow(shown.p) - 1, count = CountOf(records.p);
  if (step < 0 ? r == 0 : r >= 0 && r + 1 == count) {
    ShowMessage(control, step < 0 ? "ERR_1030" : "ERR_1031");
  } else if (r >= 0 && r < count) {
    records->SwapRecord(r, r + step);
    RefreshGrid(shown.p, records.p);
    View view;
    if (ViewOf(shown.p, view)) {
      const LONG n = r + 2;  // the grid row of the moved pair after a move down
      const LONG to = step < 0 ? (view.scroll >= r ? r - 1 : -1)
                               : (n >= view.tables + view.scroll ? n - view.tables + 1 : -1);
      ClickRecord(shown.p, r + step, to);
    }
  } else {
    ShowMessage(control, "ERR_1032");
  }
  return 1;
}

}  // namespace

SCR_EXPORT int CodeCFG_Up(IUXControl* control) { return Move(control, -1); }

SCR_EXPORT int CodeCFG_Down(IUXControl* control) { return Move(control, 1); }

// An empty shown list is refused with its message and the screen stays
// open: storing it would leave the client showing every pair while the
// user asked for none.
SCR_EXPORT int CodeCFG_ApplyCfg(IUXControl* control) {
  Held<IUXCtlGrid> shown;
  Held<IUXDataRecordset> records;
  if (!GridOf(control, 0, shown, records)) return 0;
  std::string sorted;
  const LONG count = CountOf(records.p);
  for (LONG i = 0; i < count; ++i) {
    CodeCfgRecord r{};
    if (!ReadRecord(records.p, i, r)) continue;
    sorted += std::string(r.szKind) + "|" + r.szCode + ";";
  }
  if (!sorted.empty()) sorted.pop_back();
  if (sorted.empty()) {
    ShowMessage(control, "ERR_1029");
    return 1;
  }
  char user[64] = {};
  Get_szUserId(user);
  const std::string section = std::string(user) + "_CodeCfg";
  SetCfgValue(section.c_str(), "HideCodeList", zb_shm::OtherCodeList(sorted).c_str());
  SetCfgValue(section.c_str(), "SortCodeList", sorted.c_str());
  Set_VxCodePtrEx();
  MsgBox(control, kSaved, GetString("ERR_1028"), MB_OK);
  CloseScreen(control);
  return 1;
}
