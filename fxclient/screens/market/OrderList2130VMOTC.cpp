// The VMOTC order list 2130 and detail 2140: symbol names written into the
// list (8805) and the detail panes (8813), ticks kept across a refresh,
// the detail screen of one to three panes for the double-clicked order
// (8812), the amend-detail record (8816 asked, 8806 answered) opening the
// amend screen with its "SETTING" message, the cancel check (8817) opening
// the cancel screen (the list asked again when either screen's order went
// through), and the all-cancel after its question.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AmendParts.h"
#include "ListParts.h"
#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "scrmarket/OrderLists.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/PositionList.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::ListGrid;
using scrmarket::ReplyBytes;
using scrorder::Ctl;

// Reacts to the order list's replies and clicks: a handler reads the reply bytes or the grid, then
// changes the grid or opens a modal screen and hands it an ExportMsg. A double click stores the
// chosen row and order number in named controls, and the 8812 handler reads them back to build the
// panes. An amend or cancel screen that ends with 1 leads to AskAfterOrder, which asks for the
// list or for the panes of a detail once more. The ticks to restore lie in a vector held by the
// check_record control.
constexpr char kAmendScreen[] = "scr\\FXVMT02F2111.zsx";
constexpr char kCancelScreen[] = "scr\\FXVMT02F2112.zsx";
constexpr char kDetailDefault[] = "scr\\FXOTCF2140.zsx";
constexpr char kListLinker[] = "O8805";
constexpr size_t kCancelRecord = 368;

// The amend-detail record: three 275-byte legs after the market division
// and the symbol number.
constexpr size_t kLegAt[3] = {158, 433, 708};
// The end of the third leg: 708 plus 275 is 983. The first leg starts at 158, right after the two
// 10-byte fields at 138 and 148.
constexpr size_t kRecordLayout = 983;
// One leg's texts, in the order in which LegOf fills them by position, so a member moved here must
// move there as well.
struct Leg8806 {
  std::string adj, side, date, openClose, expire, id, method, price, qty, status, type, trigger;
};
// Cuts one leg out of the reply at byte b. Each offset is the sum of the widths before it, and the
// last field, 40 bytes from 235, ends the leg at 275.
Leg8806 LegOf(const ReplyBytes& r, size_t b) {
  return {r.Text(b, 20),       r.Text(b + 20, 5),   r.Text(b + 25, 50),  r.Text(b + 75, 20),
          r.Text(b + 95, 20),  r.Text(b + 115, 20), r.Text(b + 135, 20), r.Text(b + 155, 20),
          r.Text(b + 175, 10), r.Text(b + 185, 20), r.Text(b + 205, 30), r.Text(b + 235, 40)};
}

// Appends without looking for an existing pair of that name, so a name added twice stays in the
// message twice, in the order of the calls.
void Add(ExportMsg* m, const char* name, const std::string& value) { m->pairs.emplace_back(name, value); }
void AddIfAny(ExportMsg* m, const char* name, const std::string& value, bool price = true) {
  if (!value.empty()) Add(m, name, price ? scrmarket::PlainPrice(value) : value);
}
bool TriggerTyped(const std::string& type) { return !type.empty() && (type[0] == '3' || type[0] == '9'); }

// Builds the whole message from one 8806 record: first a comma-joined summary in `value`, then the
// named pairs. The pairs already in `m` are dropped, so a message can be filled again.
void Setting8806(const unsigned char* data, long length, ExportMsg* m) {
  const ReplyBytes r(data, length, kRecordLayout);
  const std::string mk = r.Text(138, 10);
  const Leg8806 l1 = LegOf(r, kLegAt[0]), l2 = LegOf(r, kLegAt[1]), l3 = LegOf(r, kLegAt[2]);
  m->key = "SETTING";
  // Ten fields in a fixed order; an empty one keeps its place between the commas, so the positions
  // after it do not shift.
  m->value = mk + "," + l1.method + "," + l1.type + "," + l1.openClose + "," + l1.status + "," + l1.expire + "," +
             l2.type + "," + l2.status + "," + l2.expire + "," + l3.status;
  m->pairs.clear();
  Add(m, "MK", mk);
  Add(m, "METHOD", l1.method);
  Add(m, "CODE", scrmarket::SymbolByNumber(mk, r.Text(148, 10)));
  Add(m, "QTY", std::to_string(_StrToInt(l1.qty.c_str(), static_cast<int>(l1.qty.size()))));
  const std::pair<const char*, const std::string*> plain[] = {
      {"TYPE", &l1.type},       {"BS", &l1.side},         {"OCT", &l1.openClose},  {"STAT", &l1.status},
      {"ID", &l1.id},           {"EXP_TYPE", &l1.expire}, {"EXP_TYPE2", &l2.expire}, {"EXP_TYPE3", &l3.expire},
      {"EXP_DATE", &l1.date},   {"EXP_DATE2", &l2.date},  {"EXP_DATE3", &l3.date}, {"ID_2", &l2.id},
      {"ID_3", &l3.id},         {"METHOD2", &l2.method},  {"METHOD3", &l3.method}};
  // These go in even when empty, unlike the prices below.
  for (const auto& [name, value] : plain) Add(m, name, *value);
  Add(m, "CONVERSION_M", "");
  if (TriggerTyped(l1.type)) {
    AddIfAny(m, "PRC", l1.trigger);
  } else {
    // An OCO order's second leg shows its stop as the first table's stop:
    // when both legs carry one, the later pair is the one that holds.
    AddIfAny(m, "PRC", l1.price);
    AddIfAny(m, "TRGP2", l1.trigger);
    AddIfAny(m, "TRGP2", l2.trigger);
  }
  AddIfAny(m, "ADJ_PRC", l1.adj);
  AddIfAny(m, "ADJ_PRC", l2.adj);
  // IFD (4, 10) and IFD-OCO (13 to 15) orders fill the second table.
  const int method = _ATOI(l1.method.c_str());
  // Method 14 enters here and 12 does not; outside these methods the second table's names are
  // absent from the message.
  if (method == 4 || method == 10 || (method >= 13 && method <= 15)) {
    const std::pair<const char*, const std::string*> legs[] = {
        {"BS_2", &l2.side}, {"OCT_2", &l2.openClose}, {"STAT_2", &l2.status}, {"TYPE_2", &l2.type},
        {"BS_3", &l3.side}, {"OCT_3", &l3.openClose}, {"STAT_3", &l3.status}, {"TYPE_3", &l3.type}};
    for (const auto& [name, value] : legs) AddIfAny(m, name, *value, false);
    if (TriggerTyped(l2.type)) {
      AddIfAny(m, "PRC_2", l2.trigger);
      AddIfAny(m, "PRC_2", l3.trigger);
    } else {
      AddIfAny(m, "PRC_2", l2.price);
      AddIfAny(m, "TRGP_2", l2.trigger);
      // Up to three pairs named TRGP_2 can follow each other here: the second leg's trigger, then
      // the third leg's price, then its trigger.
      AddIfAny(m, "TRGP_2", l3.price);
      AddIfAny(m, "TRGP_2", l3.trigger);
    }
  }
}

// A symbol's shown name written over a record's name column, cut to the
// column's width.
void PutName(const ListGrid& grid, LONG row, LONG column, const std::string& name) {
  LONG width = 0;
  unsigned char* field = grid.Field(row, column, &width);
  if (!field) return;
  // The smallest of three limits: a 24-byte name in a 20-byte column gives 20, and no name passes
  // 100 bytes. A name as wide as the column leaves no closing zero.
  const size_t n = std::min<size_t>({name.size(), 100, static_cast<size_t>(width)});
  // The whole column is zeroed first, or the end of a longer old name would show behind a shorter
  // new one.
  std::memset(field, 0, static_cast<size_t>(width));
  std::memcpy(field, name.data(), n);
}

// The ticks hang on the check_record control as its user data, so they outlive one handler call.
// The caller gets a borrowed pointer, null without the control or the data.
std::vector<TickEntry>* TickList(IUXControl* from) {
  Ctl holder(from, "check_record");
  if (!holder) return nullptr;
  void* data = nullptr;
  holder->get_UsrData(&data);
  return static_cast<std::vector<TickEntry>*>(data);
}

// Runs once the grid holds the new rows: it reads the rows themselves and takes only the length
// from the reply. A reply without bytes, or a screen without the grid, leaves the ticks for a
// later call.
int List8805(IUXControl* sender, intptr_t length) {
  if (length < 1) return 1;
  ListGrid list(sender, "grid01");
  if (!list) return 1;
  for (LONG r = 0; r < list.Count(); ++r) PutName(list, r, 24, scrmarket::SymbolName(list.Text(r, 6)));
  std::vector<TickEntry>* ticks = TickList(sender);
  const LONG last = list.Columns() - 1;
  if (ticks && last > 0) {
    for (const TickEntry& e : *ticks) {
      const std::string id(e.number, strnlen(e.number, sizeof e.number));
      for (LONG r = 0; r < list.Count(); ++r) {
        // An empty number would match a row whose own number is empty, so it is passed over.
        if (id.empty() || list.Text(r, 2) != id) continue;
        const std::string can = list.Text(r, 0);
        LONG width = 0;
        unsigned char* mark = list.Field(r, last, &width);
        // An order comes back ticked only while its column 0 still reads above zero.
        if (mark && _StrToInt(can.c_str(), static_cast<int>(can.size())) > 0) mark[0] = '1';
      }
    }
  }
  list.Redraw();
  // The ticks serve one refresh; left in place they would be set again by the next one.
  if (ticks) ticks->clear();
  return 1;
}

int DoubleClick(IUXControl* sender) {
  ListGrid list(sender, "grid01");
  LONG column = 0;
  const LONG row = list ? list.Selected(&column) : -1;
  if (row < 0 || column < 2) return 1;
  // Stored counting from 1: the first row gives "1", and Detail8812 takes 1 off again.
  scrmarket::PutNamedValue(sender, "SelectedRow", std::to_string(row + 1));
  scrmarket::PutNamedValue(sender, "selectedCol", std::to_string(column));
  scrmarket::PutNamedValue(sender, "GrdOrdId", list.Text(row, 2));
  return 1;
}

// Turns the order ids into a screen with a matching number of panes. The first id is the one the
// double click stored, the other two come from the reply at 138 and 158.
int Detail8812(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  if (!scrmarket::GoodReply(header) || !data || length <= 0) return 0;
  Ctl id(sender, "GrdOrdId"), market(sender, "cmbMarket"), selRow(sender, "SelectedRow"), selCol(sender, "selectedCol");
  ListGrid list(sender, "grid01");
  if (!id || !market || !selRow || !selCol || !list) return 0;
  const std::string rowText = selRow.Value();
  const LONG row = _StrToInt(rowText.c_str(), static_cast<int>(rowText.size())) - 1;
  const ReplyBytes r(reinterpret_cast<const void*>(data), static_cast<long>(length), 178);
  const std::string second = r.Text(138, 20), third = r.Text(158, 20);
  // Both ids empty give one pane, both filled give three, one of them filled gives two.
  const int panes = second.empty() && third.empty() ? 1 : !second.empty() && !third.empty() ? 3 : 2;
  std::string base = scrorder::TextOf(sender, &IUXControl::get_ExtraData);
  if (base.empty()) base = kDetailDefault;
  // The pane count goes between the name and its extension: scr\FXOTCF2140.zsx with three panes
  // becomes scr\FXOTCF2140_3.zsx. A name without a dot is kept whole.
  base = base.substr(0, base.rfind('.'));
  const std::string file = base + "_" + std::to_string(panes) + ".zsx";
  const std::string ids[3] = {id.Value(), second, third};
  ExportMsg messages[3];
  for (int i = 0; i < 3; ++i) {
    messages[i].key = "ordID";
    messages[i].value = ids[i];
    messages[i].pairs = {{"mkCode", market.Value()}, {"CANORD", list.Text(row, 0)}, {"AMDORD", list.Text(row, 1)}};
  }
  zb_ctl::Held<IUXWndDialog> dialog;
  dialog.p = scrmarket::CreateModal(sender, file.c_str());
  if (!dialog) return 1;
  zb_ctl::Held<IUXControl> root;
  dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root.p));
  // Every pane is looked up before the first message is sent, so a screen that lacks one is ended
  // without being half filled.
  std::vector<zb_ctl::Held<IUXGateWay>> gates(static_cast<size_t>(panes));
  for (int i = 0; i < panes; ++i) {
    const std::string name = "imporder" + std::to_string(i + 1);
    if (!root || !GetControl(root.p, name.c_str(), &gates[static_cast<size_t>(i)].p) || !gates[static_cast<size_t>(i)]) {
      dialog->EndDialogEx(0);
      return 1;
    }
  }
  for (int i = 0; i < panes; ++i) gates[static_cast<size_t>(i)]->SendExportMsg(0, &messages[i], nullptr);
  LONG result = 0;
  dialog->DoModal(&result);
  return 1;
}

// Shows the buttons of one pane by its first row: column 22 allows the cancel, column 23 the
// amendment. Both are hidden before the reply is checked, so a failed reply leaves no button from
// the last one.
int Pane8813(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  scrmarket::ShowNamed(sender, "btn_Amn", false);
  scrmarket::ShowNamed(sender, "btn_Cancel", false);
  if (!scrmarket::GoodReply(header) || !data || length <= 0) return 0;
  ListGrid grid(sender, "grid01");
  if (grid && grid.Count() > 0) {
    const std::string name = scrmarket::SymbolName(grid.Text(0, 3));
    for (LONG r = 0; r < grid.Count(); ++r) PutName(grid, r, 26, name);
    const std::string can = grid.Text(0, 22), amd = grid.Text(0, 23);
    if (!can.empty() && can[0] == '1') scrmarket::ShowNamed(sender, "btn_Cancel", true);
    if (!amd.empty() && amd[0] == '1') scrmarket::ShowNamed(sender, "btn_Amn", true);
    grid.Redraw();
  }
  zb_ctl::Held<IUXDataLinker> linker;
  if (sender->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker.p)) != S_OK || !linker) return 0;
  const ReplyBytes r(reinterpret_cast<const void*>(data), static_cast<long>(length), 0);
  int total = 0, page = 0, count = 0;
  if (!scrmarket::LinkerPaging(linker.p, r, &total, &page, &count)) return 0;
  scrmarket::PutErrorText(linker.p, scrmarket::PagingMessage(total, page, count));
  return 1;
}

int AllCancel(IUXControl* sender) {
  IZBFXOrder* order = scrmarket::ScreenOrder(sender, scrmarket::kSourceVMOTC, "OnAllCancelClick", __LINE__);
  if (!order) return 0;
  Ctl market(sender, "cmbMarket");
  std::string division = market.Value();
  // Nothing is sent unless the answer is 6.
  if (MsgBox(sender, static_cast<const char*>(GetString("ERR_1037")), kCancelAllCaption, 52) != 6) return 0;
  return order->SendAllCancel(division.data(), 8078) == S_OK ? 1 : 0;
}

// After an amendment or a cancel that went through (`result` 1): the list
// asks its page again; an order detail, whose panes share these handlers,
// asks every pane's leg again, so that none shows the order as it was.
void AskAfterOrder(IUXControl* sender, LONG result, long heard) {
  // The panes of a detail are asked only when AskListAfterOrder returned false and the screen
  // ended with 1.
  if (AskListAfterOrder(sender, result, heard, kListLinker) || result != 1) return;
  zb_ctl::Held<IUXGateWay> pane, detail;
  if (sender->GetGateCtrl(&pane.p) != S_OK || !pane || pane->GetParentGate(&detail.p) != S_OK || !detail) return;
  // Panes the screen does not have are passed over, so the loop fits one, two and three panes.
  for (int i = 1; i <= 3; ++i)
    if (Ctl leg{detail.p, ("imporder" + std::to_string(i)).c_str()}) SendTrFunc(leg.p, "O8813");
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT void BuildAmendSetting_VMOTC(const unsigned char* data, long length, ExportMsg* out) {
  scrmarket::Guarded("BuildAmendSetting_VMOTC", [&] {
    if (out) Setting8806(data, length, out);
    return 1;
  });
}

SCRMARKET_EXPORT int OnRcv8805In2130_VMOTC(IUXControl* sender, intptr_t, intptr_t, intptr_t length) {
  return scrmarket::Guarded("OnRcv8805In2130_VMOTC", [&] { return List8805(sender, length); });
}

SCRMARKET_EXPORT int OnGridDblClickIn2130_VMTOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnGridDblClickIn2130_VMTOTC", [&] { return DoubleClick(sender); });
}

SCRMARKET_EXPORT int OnRecv8812In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRecv8812In2130_VMOTC", [&] { return Detail8812(sender, header, data, length); });
}

SCRMARKET_EXPORT int OnClickAmdBtnIn2130_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnClickAmdBtnIn2130_VMOTC", [&] { return scrmarket::SendAmendInquiry(sender, "8816"); });
}

SCRMARKET_EXPORT int OnRcv8806In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8806In2130_VMOTC", [&] {
    if (!scrmarket::GoodReply(header) || !data || length <= 0) return 0;
    ExportMsg message;
    Setting8806(reinterpret_cast<const unsigned char*>(data), static_cast<long>(length), &message);
    // An amendment that went through ends the screen with 1: the list shows
    // the order as it now is.
    const long heard = OrderNoticesHeard(sender);
    // `heard` is read beforehand, in its own statement: as an argument here it could be taken
    // after the screen had run, since C++ leaves the order of arguments open.
    AskAfterOrder(sender, scrmarket::RunWithMessage(sender, kAmendScreen, &message), heard);
    return 1;
  });
}

SCRMARKET_EXPORT int OnCancelBtnClickIn2130_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCancelBtnClickIn2130_VMOTC", [&] {
    return scrmarket::SendCancelInquiry(sender, scrorder::TextOf(sender, &IUXControl::get_Param));
  });
}

SCRMARKET_EXPORT int OnRcv8817In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8817In2130_VMOTC", [&] {
    if (!scrmarket::GoodReply(header) || scrmarket::ReplyCode(header) != 8817 || !data) return 0;
    // A cancel that went through ends the screen with 1: the order leaves
    // the list.
    const long heard = OrderNoticesHeard(sender);
    AskAfterOrder(sender,
                  scrmarket::OpenCancelScreen(sender, reinterpret_cast<const unsigned char*>(data),
                                              static_cast<long>(length), kCancelScreen, kCancelRecord, 8817),
                  heard);
    return 1;
  });
}

SCRMARKET_EXPORT int OnAllCancelClick(IUXControl* sender) {
  return scrmarket::Guarded("OnAllCancelClick", [&] { return AllCancel(sender); });
}

SCRMARKET_EXPORT int OnRecv8813In2140_VMTOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  // Pane8813 calls through the sender, so a null one stops here.
  return scrmarket::Guarded("OnRecv8813In2140_VMTOTC", [&] { return sender ? Pane8813(sender, header, data, length) : 0; });
}

}  // extern "C"
