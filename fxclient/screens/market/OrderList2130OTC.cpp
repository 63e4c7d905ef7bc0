// The OTC order list 2130 and detail 2140: the amend-detail inquiry (8661)
// whose reply opens the amend screen with its "SETTING" message, the
// cancel-check inquiry (8761) whose reply opens the cancel screen with its
// records, the list asked again after a dialog that ended with 1, and the
// detail's buttons and paging texts (8382).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ListParts.h"
#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "scrorder/OrderList.h"
#include "scrmarket/OrderLists.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/PositionList.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::ListGrid;
using scrmarket::ReplyBytes;

constexpr char kAmendScreen[] = "scr\\FXOTCF2111.zsx";
constexpr char kCancelScreen[] = "scr\\FXOTCF2112.zsx";
constexpr char kListLinker[] = "O8603";
constexpr char kDetailLinker[] = "O8382";
constexpr size_t kCancelRecord = 318;
constexpr size_t kDetailRecord = 431;

// The amend-detail reply: the order's fields, two 135-byte legs, the
// trigger time, the second leg's expiry and the conversion mark.
constexpr size_t kLeg1 = 234, kLeg2 = 369, kAmendLayout = 547;
struct Leg {
  std::string side, openClose, id, price, status, type, trigger;
};
Leg LegAt(const ReplyBytes& r, size_t at) {
  return {r.Text(at, 5),       r.Text(at + 5, 20),  r.Text(at + 25, 20), r.Text(at + 45, 20),
          r.Text(at + 65, 20), r.Text(at + 85, 30), r.Text(at + 115, 20)};
}

void Add(ExportMsg* m, const char* name, const std::string& value) { m->pairs.emplace_back(name, value); }
void AddIfAny(ExportMsg* m, const char* name, const std::string& value) {
  if (!value.empty()) Add(m, name, scrmarket::PlainPrice(value));
}

// A stop or trailing order carries its trigger as "PRC"; the others their
// price and the trigger as the second price.
void AddPrices(ExportMsg* m, const Leg& leg, const char* price, const char* second) {
  const char t = leg.type.empty() ? '\0' : leg.type[0];
  if (t == '3' || t == '9') {
    AddIfAny(m, price, leg.trigger);
    return;
  }
  AddIfAny(m, price, leg.price);
  AddIfAny(m, second, leg.trigger);
}

void Setting8661(const unsigned char* data, long length, ExportMsg* m) {
  const ReplyBytes r(data, length, kAmendLayout);
  const std::string mk = r.Text(138, 10), method = r.Text(158, 20), qty = r.Text(178, 10), adj = r.Text(188, 20);
  const std::string expire = r.Text(208, 3), date = r.Text(211, 23), trgTime = r.Text(504, 20);
  const std::string expire2 = r.Text(524, 3), conversion = r.Text(527, 20);
  const Leg one = LegAt(r, kLeg1), two = LegAt(r, kLeg2);
  m->key = "SETTING";
  m->value = mk + "," + method + "," + one.type + "," + one.openClose + "," + one.status + "," + two.type + "," +
             expire + "," + two.status;
  m->pairs.clear();
  Add(m, "MK", mk);
  Add(m, "METHOD", method);
  Add(m, "CODE", scrmarket::SymbolByNumber(mk, r.Text(148, 10)));
  Add(m, "QTY", std::to_string(_StrToInt(qty.c_str(), static_cast<int>(qty.size()))));
  Add(m, "TYPE", one.type);
  Add(m, "BS", one.side);
  Add(m, "OCT", one.openClose);
  Add(m, "STAT", one.status);
  Add(m, "ID", one.id);
  Add(m, "EXP_TYPE", expire);
  Add(m, "EXP_TYPE2", expire2);
  Add(m, "EXP_DATE", date);
  Add(m, "CONVERSION_M", conversion);
  AddPrices(m, one, "PRC", "TRGP2");
  AddIfAny(m, "ADJ_PRC", adj);
  if (_ATOI(method.c_str()) > 3) {
    Add(m, "BS_2", two.side);
    Add(m, "OCT_2", two.openClose);
    Add(m, "STAT_2", two.status);
    Add(m, "ID_2", two.id);
    Add(m, "TYPE_2", two.type);
    AddPrices(m, two, "PRC_2", "TRGP_2");
  }
  Add(m, "TRG_TIME", trgTime.empty() ? "0" : trgTime);
}

LONG OpenAmend(IUXControl* sender, const unsigned char* data, long length) {
  ExportMsg message;
  Setting8661(data, length, &message);
  return scrmarket::RunWithMessage(sender, kAmendScreen, &message);
}

// The count of a cancel-check reply (4 characters at 138) bounded by the
// records its bytes hold, and the block the cancel screen takes: the
// count and the records.
LONG OpenCancel(IUXControl* sender, const unsigned char* data, long length, const char* screen, size_t record,
                intptr_t code) {
  if (!data || length < static_cast<long>(scrmarket::kRequestHeader + 4)) return 0;
  const ReplyBytes r(data, length, 0);
  const long asked = _ATOI(r.Text(138, 4).c_str());
  const long held = (length - static_cast<long>(scrmarket::kRequestHeader) - 4) / static_cast<long>(record);
  const long n = std::min(asked, held);
  if (n <= 0) return TellNothingLeftToCancel(sender);
  std::vector<unsigned char> block(5 + record * static_cast<size_t>(n), 0);
  std::memcpy(block.data(), data + 138, 4);
  std::memcpy(block.data() + 4, data + 142, record * static_cast<size_t>(n));
  // The count as the records given, should the reply have claimed more.
  const std::string count = std::to_string(n);
  std::memset(block.data(), 0, 4);
  std::memcpy(block.data(), count.data(), std::min<size_t>(count.size(), 4));
  return scrmarket::RunWithBlock(sender, screen, code, block.data());
}

void ErrorBox(IUXControl* sender, const char* key) {
  MsgBox(sender, static_cast<const char*>(GetString(key)), kErrorCaption, 16);
}

int AmendButton(IUXControl* sender, const char* code) {
  ListGrid list(sender, "grid01");
  zb_ctl::Held<IUXDataLinker> linker;
  if (!list || !GetControl(sender, "AmdOrder", &linker.p) || !linker) return 1;
  const LONG row = list.Selected();
  const std::string id = row >= 0 ? list.Text(row, 2).substr(0, 19) : "";
  if (id.empty()) {
    // No order chosen: the button says so, as the cancel button does.
    ErrorBox(sender, "ERR_1078");
    return 1;
  }
  std::vector<unsigned char> record = scrmarket::NewInquiry(sender, 158);
  std::memcpy(record.data() + 138, id.data(), id.size());
  scrmarket::SendInquiry(sender, "AmdOrder", code, record);
  return 1;
}

int CancelButton(IUXControl* sender, const std::string& code) {
  ListGrid list(sender, "grid01");
  if (!list) return 1;
  const std::vector<std::string> ids = list.Count() > 0 ? list.Ticked() : std::vector<std::string>();
  if (ids.empty()) {
    ErrorBox(sender, "ERR_1013");
    return 1;
  }
  // Sized to the selection; one the data manager cannot take (its buffer
  // holds the transaction code and the record) is refused whole rather
  // than cut.
  const size_t length = 143 + scrmarket::kIdSlot * ids.size();
  if (code.size() + length > kRequestLimit) {
    ErrorBox(sender, "ERR_1014");
    return 1;
  }
  std::vector<unsigned char> record = scrmarket::NewInquiry(sender, length);
  const std::string count = std::to_string(ids.size());
  std::memcpy(record.data() + 138, count.data(), std::min<size_t>(count.size(), 5));
  for (size_t i = 0; i < ids.size(); ++i) std::memcpy(record.data() + 143 + scrmarket::kIdSlot * i, ids[i].data(), ids[i].size());
  scrmarket::SendInquiry(sender, "CancelOrder", code.c_str(), record);
  return 1;
}

// The detail's leg button: its Param names the control with the leg's
// order id, its ExtraData the transaction (else `code`).
int DetailButton(IUXControl* sender, const char* code, bool amend) {
  const std::string param = scrorder::TextOf(sender, &IUXControl::get_Param);
  std::string tr = scrorder::TextOf(sender, &IUXControl::get_ExtraData);
  if (tr.empty()) tr = code;
  scrorder::Ctl holder(sender, param.c_str());
  const std::string id = holder.Value().substr(0, 19);
  if (id.empty()) return 0;
  std::vector<unsigned char> record = scrmarket::NewInquiry(sender, amend ? 158 : 163);
  if (amend) {
    std::memcpy(record.data() + 138, id.data(), id.size());
  } else {
    record[138] = '1';
    std::memcpy(record.data() + 143, id.data(), id.size());
  }
  scrmarket::SendInquiry(sender, amend ? "AmdOrder" : "CancelOrder", tr.c_str(), record);
  return 1;
}

void ShowFromFlags(IUXControl* scope, const char* gridName, const char* cancel, const char* amend) {
  ListGrid grid(scope, gridName);
  if (!grid || grid.Count() <= 0) return;
  const std::string canFlag = grid.Text(0, 22), amdFlag = grid.Text(0, 23);
  if (!canFlag.empty() && canFlag[0] == '1') scrmarket::ShowNamed(scope, cancel, true);
  if (!amdFlag.empty() && amdFlag[0] == '1') scrmarket::ShowNamed(scope, amend, true);
}

int Detail8382(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  for (const char* name : {"btn_Amn", "btn_Cancel", "btn_Amn2", "btn_Cancel2"}) scrmarket::ShowNamed(sender, name, false);
  if (!scrmarket::GoodReply(header) || !data || length <= 0) return 0;
  ShowFromFlags(sender, "grid01", "btn_Cancel", "btn_Amn");
  ShowFromFlags(sender, "grid02", "btn_Cancel2", "btn_Amn2");
  zb_ctl::Held<IUXDataLinker> linker;
  if (!sender || sender->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker.p)) != S_OK || !linker)
    return 0;
  const ReplyBytes r(reinterpret_cast<const void*>(data), static_cast<long>(length), 181);
  int total = 0, page = 0, count = 0;
  if (!scrmarket::LinkerPaging(linker.p, r, &total, &page, &count)) return 0;
  scrmarket::PutErrorText(linker.p, scrmarket::PagingMessage(total, page, count));
  // The second list follows the first one's records.
  const std::string firstCount = r.Text(176, 5);
  const long n = std::max(0, _StrToInt(firstCount.c_str(), static_cast<int>(firstCount.size())));
  const size_t second = 181 + kDetailRecord * static_cast<size_t>(n);
  const ReplyBytes tail(reinterpret_cast<const void*>(data), static_cast<long>(length), second + 43);
  auto number = [&](size_t at, size_t width) {
    const std::string text = tail.Text(at, width);
    return _StrToInt(text.c_str(), static_cast<int>(text.size()));
  };
  scrorder::Ctl cell(sender, "cell_MSG2");
  if (cell)
    scrorder::SetText(cell.p, &IUXControl::put_Value,
                      scrmarket::PagingMessage(number(second, 8), number(second + 13, 5), number(second + 38, 5)));
  return 1;
}

}  // namespace

namespace scrmarket {

// The cancel-check reply opens the cancel screen (shared with the VMOTC
// list's reply, whose records are longer).
LONG OpenCancelScreen(IUXControl* sender, const unsigned char* data, long length, const char* screen, size_t record,
                      intptr_t code) {
  return OpenCancel(sender, data, length, screen, record, code);
}
int SendAmendInquiry(IUXControl* sender, const char* code) { return AmendButton(sender, code); }
int SendCancelInquiry(IUXControl* sender, const std::string& code) { return CancelButton(sender, code); }

}  // namespace scrmarket

extern "C" {

SCRMARKET_EXPORT void BuildAmendSetting_OTC(const unsigned char* data, long length, ExportMsg* out) {
  scrmarket::Guarded("BuildAmendSetting_OTC", [&] {
    if (out) Setting8661(data, length, out);
    return 1;
  });
}

SCRMARKET_EXPORT int OnClickAmdBtnIn2130_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnClickAmdBtnIn2130_OTC", [&] { return AmendButton(sender, "8661"); });
}

SCRMARKET_EXPORT int OnRcv8661In2130_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8661In2130_OTC", [&] {
    if (scrmarket::GoodReply(header) && data && length > 0)
      OpenAmend(sender, reinterpret_cast<const unsigned char*>(data), static_cast<long>(length));
    return 1;
  });
}

SCRMARKET_EXPORT int OnCancelBtnClickIn2130_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCancelBtnClickIn2130_OTC", [&] { return CancelButton(sender, "8761"); });
}

SCRMARKET_EXPORT int OnRcv8761In2130_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  const long heard = OrderNoticesHeard(sender);
  const int result = scrmarket::Guarded("OnRcv8761In2130_OTC", [&] {
    if (!scrmarket::GoodReply(header) || scrmarket::ReplyCode(header) != 8761 || !data) return 0;
    return static_cast<int>(OpenCancel(sender, reinterpret_cast<const unsigned char*>(data), static_cast<long>(length),
                                       kCancelScreen, kCancelRecord, 8761));
  });
  AskListAfterOrder(sender, result, heard, kListLinker);
  return 1;
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2130_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  // The posted copy is this handler's: given back on every path.
  auto* block = reinterpret_cast<unsigned char*>(lParam);
  const long heard = OrderNoticesHeard(sender);
  const int result = scrmarket::Guarded("OnRecvUserMSGIn2130_OTC", [&] {
    const long length = static_cast<long>(PostedReplyLength(block));
    if (!block || length <= 0) return 0;
    if (wParam == 8661) return static_cast<int>(OpenAmend(sender, block, length));
    if (wParam == 8761) return static_cast<int>(OpenCancel(sender, block, length, kCancelScreen, kCancelRecord, 8761));
    return 0;
  });
  FreeReplyCopy(block);
  // The list asks its page again; the order detail, which shares this
  // handler, asks for its order again.
  if (!AskListAfterOrder(sender, result, heard, kListLinker)) AskListAfterOrder(sender, result, heard, kDetailLinker);
  return 1;
}

SCRMARKET_EXPORT int OnRecv8382In2140(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRecv8382In2140", [&] { return Detail8382(sender, header, data, length); });
}

SCRMARKET_EXPORT int OnAmdBtnClickIn2140_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnAmdBtnClickIn2140_OTC", [&] { return DetailButton(sender, "8661", true); });
}

SCRMARKET_EXPORT int OnCancelBtnClickIn2140_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCancelBtnClickIn2140_OTC", [&] { return DetailButton(sender, "8761", false); });
}

}  // extern "C"
