// The order list screen 2130 and the cancel screen 2112: the paged list of
// working orders with its ticks kept across pages, the amend and cancel
// inquiries and the dialogs their replies open, the list asked again when
// a dialog ends with 1; the cancel screen's rows and its one cancel of
// every row.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "platform/win.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderList.h"
#include "scrorder/PositionList.h"
#include "scrorder/Screen2111.h"
#include "platform/com/enumunknown.h"
#include "platform/com/oleinplace.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

using scrorder::Ctl;
using scrorder::Checked;
using scrorder::SetText;
using scrorder::SplitPart;
using scrorder::TextOf;

constexpr char kErrorCaption[] = "\x83G\x83\x89\x81[";  // エラー
constexpr size_t kHeader = 138;
constexpr size_t kOrderNumber = 20;
constexpr size_t kCancelRecord = 318;

// A screen's grid and its record set, held for one scope.
struct GridRows : scrorder::Grid {
  using scrorder::Grid::Grid;
  // A column's bytes as text (up to its first zero byte).
  std::string Text(LONG row, LONG column) const {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (!rows || rows->GetData(row, column, &data, &width) != S_OK || !data || width <= 0) return {};
    const char* text = reinterpret_cast<const char*>(data);
    return std::string(text, strnlen(text, static_cast<size_t>(width)));
  }
  char First(LONG row, LONG column) const {
    const std::string text = Text(row, column);
    return text.empty() ? '\0' : text[0];
  }
  void PutFirst(LONG row, LONG column, char c) const {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (rows && rows->GetData(row, column, &data, &width) == S_OK && data && width > 0) data[0] = static_cast<unsigned char>(c);
  }
  // The selected record (rows count the header), or -1.
  LONG Selected(LONG* column = nullptr) const {
    LONG row = 0, col = 0;
    if (!grid || grid->GetSelectPos(&row, &col) != S_OK) return -1;
    if (column) *column = col;
    return row >= 1 && row <= Count() ? row - 1 : -1;
  }
};

std::vector<TickEntry>* TickList(IUXControl* from) {
  Ctl holder(from, "check_record");
  if (!holder) return nullptr;
  void* data = nullptr;
  holder->get_UsrData(&data);
  return static_cast<std::vector<TickEntry>*>(data);
}

TickEntry Entry(const std::string& number) {
  TickEntry e{};
  std::memcpy(e.number, number.data(), std::min(number.size(), sizeof e.number));
  return e;
}

// The decimal text of `value` into a field of `width` bytes (its last
// digits when it has more; zero-padded to the left when `pad`).
void PutDigits(unsigned char* field, size_t width, long value, bool pad) {
  std::string text = std::to_string(value);
  if (pad && text.size() < width) text.insert(0, width - text.size(), '0');
  if (text.size() > width) text.erase(0, text.size() - width);
  std::memcpy(field, text.data(), text.size());
}

bool StartsWith(const std::string& text, const TickEntry& e) {
  const size_t n = strnlen(e.number, sizeof e.number);
  return n > 0 && text.compare(0, n, e.number, n) == 0;
}

// Sends a request the screen built through the data manager for the linker.
void Request(IUXControl* from, const char* linkerName, const char* code, std::vector<unsigned char>& record) {
  zb_ctl::Held<IUXDataLinker> linker;
  if (!GetControl(from, linkerName, &linker) || !linker) return;
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return;
  BSTR wide = SysAllocStringSjis(code);
  manager->RequestData(linker.p, wide, record.data(), static_cast<LONG>(record.size()));
  SysFreeString(wide);
  manager->Release();
}

void ErrorBox(IUXControl* control, const char* key, const char* caption = kErrorCaption) {
  const CString text = GetString(key);
  MsgBox(control, static_cast<const char*>(text), caption, 16);
}

// The screen file below the module folder, created under `parent` as a
// dialog; null when it cannot be made.
IUXWndDialog* CreateDialog(IUXControl* parent, const char* file) {
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + file;
  IUXWndDialog* dialog = nullptr;
  if (!OpenScreen(path.c_str(), &dialog, parent)) return nullptr;
  return dialog;
}

HWND WindowOf(IUnknown* object) {
  HWND window = nullptr;
  zb_ctl::Held<IOleWindow> ole;
  if (object && object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) ole->GetWindow(&window);
  return window;
}

// The count of a cancel block (4 digits at its start) bounded by the
// records that the block's `length` bytes hold.
long CancelCount(const unsigned char* block, size_t length) {
  if (!block || length < 4) return 0;
  char digits[5] = {};
  std::memcpy(digits, block, 4);
  const long n = std::atol(digits);
  return std::clamp<long>(n, 0, static_cast<long>((length - 4) / kCancelRecord));
}

// Opens the cancel screen with the block's records; its result.
LONG RunCancelDialog(IUXControl* parent, const char* file, const unsigned char* block, size_t length) {
  const long n = CancelCount(block, length);
  if (n < 1) return TellNothingLeftToCancel(parent);
  std::vector<unsigned char> copy(5 + kCancelRecord * static_cast<size_t>(n), 0);
  PutDigits(copy.data(), 4, n, true);
  std::memcpy(copy.data() + 4, block + 4, kCancelRecord * static_cast<size_t>(n));
  IUXWndDialog* dialog = CreateDialog(parent, file);
  if (!dialog) return 0;
  SendMessage(WindowOf(dialog), kScreenUserMessage, 8561, reinterpret_cast<LPARAM>(copy.data()));
  LONG result = 0;
  dialog->DoModal(&result);
  dialog->Release();
  return result;
}

// The child of `field` named "cell_Date" (its own child, not another date
// field's), with a reference the caller gives back; null when there is none.
IUXControl* DateCellOf(IUXControl* field) {
  zb_ctl::Held<IUXContainer> children;
  zb_ctl::Held<IEnumUnknown> list;
  if (!field || field->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&children)) != S_OK || !children ||
      children->EnumObjects(0, &list) != S_OK || !list)
    return nullptr;
  for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK && item; item = nullptr) {
    zb_ctl::Held<IUnknown> object;
    object.p = item;
    zb_ctl::Held<IUXSiteObject> site;
    zb_ctl::Held<IOleControlSite> control;
    zb_ctl::Held<IDispatch> extended;
    BSTR name = nullptr;
    if (object->QueryInterface(IID_IUXSiteObject, reinterpret_cast<void**>(&site)) != S_OK || !site ||
        site->get_Name(&name) != S_OK)
      continue;
    const bool named = SjisFromBSTR(name) == "cell_Date";
    SysFreeString(name);
    if (!named || object->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&control)) != S_OK ||
        !control || control->GetExtendedControl(&extended) != S_OK || !extended)
      continue;
    IUXControl* cell = nullptr;
    extended->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell));
    return cell;
  }
  return nullptr;
}

}  // namespace

SCRORDER_EXPORT int OnChkDate(IUXControl* box) {
  if (!box) return 1;
  const bool ticked = Checked(box);
  const std::string names = TextOf(box, &IUXControl::get_Param);
  for (int index = 0; index < 2; ++index) {
    Ctl field(box, SplitPart(names, index, ';').c_str());
    if (!field) continue;
    field->EnableControl(ticked ? VARIANT_TRUE : VARIANT_FALSE);
    std::string value;
    if (ticked) {
      IUXControl* cell = DateCellOf(field.p);
      value = TextOf(cell, &IUXControl::get_Value);
      if (cell) cell->Release();
    }
    // The first field takes its value without telling its handlers.
    if (index == 0) field->LockEvent(VARIANT_TRUE);
    SetText(field.p, &IUXControl::put_Value, value);
    if (index == 0) field->LockEvent(VARIANT_FALSE);
  }
  return 1;
}

SCRORDER_EXPORT int OnGridDblClickIn2130(IUXControl* control) {
  GridRows list(control, "grid01");
  LONG column = 0;
  const LONG row = list ? list.Selected(&column) : -1;
  if (row < 0 || column < 2) return 1;
  const std::string number = list.Text(row, 2);
  if (number.empty()) return 1;
  // A broker's list names its own detail screen in the grid's extra data.
  std::string file = control ? TextOf(control, &IUXControl::get_ExtraData) : std::string();
  if (file.empty()) file = "scr\\FXF2140.zsx";
  IUXWndDialog* dialog = CreateDialog(control, file.c_str());
  if (!dialog) return 1;
  zb_ctl::Held<IUXGateWay> gate;
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) == S_OK && gate) {
    ExportMsg message;
    message.key = "ordID";
    message.value = number;
    message.pairs = {{"mkCode", list.Text(row, 3)}, {"CANORD", list.Text(row, 0)}, {"AMDORD", list.Text(row, 1)}};
    gate->SendExportMsg(0, &message, nullptr);
  }
  LONG result = 0;
  dialog->DoModal(&result);
  dialog->Release();
  return 1;
}

SCRORDER_EXPORT int OnClickAmdBtnIn2130(IUXControl* control) {
  GridRows list(control, "grid01");
  zb_ctl::Held<IUXDataLinker> linker;
  if (!list || !GetControl(control, "AmdOrder", &linker) || !linker) return 1;
  const LONG row = list.Selected();
  const std::string number = row >= 0 ? list.Text(row, 2) : "";
  if (number.empty()) {
    // No order chosen: the button says so, as the cancel button does.
    ErrorBox(control, "ERR_1078");
    return 1;
  }
  std::vector<unsigned char> record(kHeader + kOrderNumber, 0);
  std::memcpy(record.data() + kHeader, number.data(), std::min(number.size(), kOrderNumber));
  PutMarketDivision(control, "cmbMarket", reinterpret_cast<char*>(record.data()));
  Request(control, "AmdOrder", "8461", record);
  return 1;
}

SCRORDER_EXPORT int OnCancelBtnClickIn2130(IUXControl* control) {
  GridRows list(control, "grid01");
  if (!list) return 1;
  const LONG rows = list.Count(), last = list.Columns() - 1;
  std::vector<std::string> ticked;
  for (LONG r = 0; r < rows && last > 0; ++r)
    if (list.First(r, last) == '1') ticked.push_back(list.Text(r, 2));
  if (ticked.empty()) {
    ErrorBox(control, "ERR_1013");
    return 1;
  }
  // Sized to the selection; a selection beyond what one request carries is
  // refused whole rather than cut.
  const size_t length = kHeader + 5 + kOrderNumber * ticked.size();
  if (length > kRequestLimit) {
    ErrorBox(control, "ERR_1014");
    return 1;
  }
  std::vector<unsigned char> record(length, 0);
  PutDigits(record.data() + kHeader, 5, static_cast<long>(ticked.size()), false);
  for (size_t i = 0; i < ticked.size(); ++i)
    std::memcpy(record.data() + kHeader + 5 + kOrderNumber * i, ticked[i].data(), std::min(ticked[i].size(), kOrderNumber));
  PutMarketDivision(control, "cmbMarket", reinterpret_cast<char*>(record.data()));
  Request(control, "CancelOrder", "8561", record);
  return 1;
}

SCRORDER_EXPORT int OnCheckGridIn2130(IUXControl* control) {
  GridRows list(control, "grid01");
  if (!list || !control) return 1;
  const std::string param = TextOf(control, &IUXControl::get_Param);
  const char mark = param.empty() ? '0' : param[0];
  const LONG last = list.Columns() - 1;
  for (LONG r = 0; r < list.Count() && last > 0; ++r)
    if (list.First(r, 0) == '1') list.PutFirst(r, last, mark);
  list.Redraw();
  return 1;
}

SCRORDER_EXPORT int OnRequest8361In2130(IUXControl* control) {
  if (!control) return 1;
  if (std::vector<TickEntry>* ticks = TickList(control)) {
    ticks->clear();
    GridRows list(control, "grid01");
    const LONG last = list.Columns() - 1;
    for (LONG r = 0; r < list.Count() && last > 0; ++r)
      if (std::atoi(std::string(1, list.First(r, last)).c_str()) > 0) ticks->push_back(Entry(list.Text(r, 2)));
  }
  OnPageUpdateTRSend(control);
  return 1;
}

SCRORDER_EXPORT int OnRcv8361In2130(IUXControl* control, intptr_t, intptr_t, intptr_t length) {
  if (length <= 0) return 1;
  std::vector<TickEntry>* ticks = TickList(control);
  if (!ticks) return 1;
  GridRows list(control, "grid01");
  const LONG last = list.Columns() - 1;
  for (const TickEntry& e : *ticks)
    for (LONG r = 0; r < list.Count() && last > 0; ++r)
      if (StartsWith(list.Text(r, 2), e) && std::atoi(list.Text(r, 0).c_str()) > 0) list.PutFirst(r, last, '1');
  if (!ticks->empty()) list.Redraw();
  ticks->clear();
  return 1;
}

SCRORDER_EXPORT int OnRecvUserMSGIn2130(IUXControl* control, intptr_t, intptr_t, intptr_t code, intptr_t record) {
  auto* copy = reinterpret_cast<unsigned char*>(record);
  const size_t length = PostedReplyLength(copy);
  const long heard = OrderNoticesHeard(control);
  LONG result = 0;
  if (copy && code == 8561 && length > kHeader) {
    result = RunCancelDialog(control, "scr\\FXF2112.zsx", copy + kHeader, length - kHeader);
  } else if (copy && code == 8461 && length > kHeader) {
    // The amend screen takes the copy and frees it.
    result = OpenDlgOnRecvMsg4CheckAmend(control, "scr\\FXF2111.zsx", nullptr, &copy);
  }
  FreeReplyCopy(copy);
  // The list asks its page again; the order detail, which shares this
  // handler, asks for its order again: it shows what the amendment or the
  // cancel left of it.
  if (!AskListAfterOrder(control, result, heard, "O8361")) AskListAfterOrder(control, result, heard, "O8362");
  return 1;
}

SCRORDER_EXPORT int OnRecvUserMSGIn2112(IUXControl* control, intptr_t, intptr_t, intptr_t code, intptr_t record) {
  GridRows list(control, "grid01");
  if (!list) return 0;
  if (code != 8561 || !record) return 1;
  // The sender's block: the count and exactly that many records.
  const auto* block = reinterpret_cast<const unsigned char*>(record);
  char digits[5] = {};
  std::memcpy(digits, block, 4);
  const long n = std::atol(digits);
  for (long i = 0; i < n; ++i) {
    unsigned char row[kCancelRecord + 5] = {};
    std::memcpy(row, block + 4 + kCancelRecord * static_cast<size_t>(i), kCancelRecord);
    PutDigits(row + kCancelRecord, 5, i + 1, false);
    list.rows->AddRecord(row, sizeof row);
  }
  list.Redraw();
  return 1;
}

SCRORDER_EXPORT int OpenDlgOnRecvMsg4CheckCancel(IUXControl* control, const char* path, const char*,
                                                 unsigned char** block) {
  if (!block || !*block) return 0;
  // The block is an inquiry reply as posted: its length is known when it
  // came that way; otherwise its count is taken as it stands.
  size_t length = PostedReplyLength(*block);
  if (length == 0) {
    char digits[5] = {};
    std::memcpy(digits, *block + kHeader, 4);
    length = kHeader + 4 + kCancelRecord * static_cast<size_t>(std::max(0L, std::atol(digits)));
  }
  if (length > kHeader) RunCancelDialog(control, path ? path : "scr\\FXF2112.zsx", *block + kHeader, length - kHeader);
  FreeReplyCopy(*block);
  *block = nullptr;
  return 1;
}

SCRORDER_EXPORT LONG TellNothingLeftToCancel(IUXControl* control) {
  ErrorBox(control, "ERR_1080");
  return 1;
}

SCRORDER_EXPORT int OnOrder2112(IUXControl* control) {
  GridRows list(control, "grid01");
  Ctl host(control, "ZBFXOrder");
  if (!list || !host) return 0;
  void* data = nullptr;
  host->get_UsrData(&data);
  auto* order = static_cast<IZBFXOrder*>(data);
  if (!order) {
    WriteLog(3, "ZSX2111", "OnOrder2112", __LINE__, "not found IZBFXOrder.");
    return 0;
  }
  const LONG n = std::min<LONG>(list.Count(), 9999);
  if (n <= 0) return 0;
  std::string market = list.Text(0, 4), ids;
  for (LONG r = 0; r < n; ++r) ids += list.Text(r, 8) + ",";
  std::string count = std::to_string(n);
  control->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(control);
  return order->SendCancelOrder(market.data(), count.data(), ids.data()) == S_OK ? 1 : 0;
}

SCRORDER_EXPORT int OnCloseScreen(IUXControl* control) {
  zb_ctl::Held<IUXGateWay> gate;
  if (!control || control->GetGateCtrl(&gate) != S_OK || !gate) return 0;
  zb_ctl::Held<IUXGateWay> parent;
  gate->GetParentGate(&parent);
  zb_ctl::Held<IUXWndDialog> dialog;
  IUXGateWay* scope = parent ? parent.p : gate.p;
  if (scope->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK && dialog) dialog->EndDialogEx(1);
  return 1;
}
