// The swap and price list 4130: date by date, the swap figures and a price
// of up to four pairs side by side for a month the user picks. The four
// symbol bars start on the first four shown pairs, the month combo comes
// from the date query, and the swap replies, posted to the screen as
// copies, become the grid's rows.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BoardControls.h"
#include "scrboard/SwapList.h"
#include "scrorder/ListHelpers.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrboard::PutText;
using scrboard::TextOf;
using zb_ctl::Held;

constexpr int kSymbolBars = 4;
constexpr size_t kRequestEntry = 20;  // division, 7 bytes of the pair, zeros
constexpr size_t kRequestCode = 7;
constexpr int kSwapCodes[] = {6068, 6088, 6108, 6118};

bool IsSwapCode(intptr_t code) {
  return std::find(std::begin(kSwapCodes), std::end(kSwapCodes), code) != std::end(kSwapCodes);
}

std::string PairOf(const _ST_FXCODE& symbol) {
  return std::string(symbol.szCode, strnlen(symbol.szCode, sizeof symbol.szCode));
}

// The date query: the linker the market combo names, else "date_click".
void SendQuery4130(IUXControl* control) {
  Held<IUXControl> market;
  if (!GetControl(control, "cmbMarket", &market) || !market) return;
  std::string linker = TextOf(market.p, &IUXControl::get_Param);
  if (linker.empty()) linker = "date_click";
  Held<IUXDataLinker> query;
  if (GetControl(control, linker.c_str(), &query) && query) query->SendRequestData();
}

}  // namespace


SCRBOARD_EXPORT int OnCreateIn4130(IUXControl* control) {
  std::vector<_ST_FXCODE>* symbols = nullptr;
  Get_VxCodePtrEx(&symbols);
  const int n = symbols ? std::min<int>(kSymbolBars, static_cast<int>(symbols->size())) : 0;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "ctlCde%d", i);
    Held<IUXControl> bar, button;
    if (!GetControl(control, name, &bar) || !bar) continue;
    const std::string pair = PairOf((*symbols)[static_cast<size_t>(i - 1)]);
    if (!GetControl(bar.p, pair.c_str(), &button) || !button) continue;
    // The code control that takes the symbol is the button's list's
    // parent; presetting it fires none of its events.
    Held<IUXControl> list, code;
    if (button->GetParentCtrl(&list) != S_OK || !list || list->GetParentCtrl(&code) != S_OK || !code) continue;
    code->LockEvent(VARIANT_TRUE);
    OnCodeCtrlClick(button.p);
    code->LockEvent(VARIANT_FALSE);
  }
  SendQuery4130(control);
  return 1;
}

SCRBOARD_EXPORT int QueryPriceList(IUXControl*, intptr_t, intptr_t buffer, intptr_t length) {
  auto* request = reinterpret_cast<unsigned char*>(buffer);
  auto* size = reinterpret_cast<LONG*>(length);
  std::vector<_ST_FXCODE>* symbols = nullptr;
  Get_VxCodePtrEx(&symbols);
  if (!symbols || !request || !size) return 0;
  // As many entries as the linker's request buffer holds.
  const size_t most = static_cast<size_t>(kRequestLimit) / kRequestEntry;
  size_t count = 0;
  for (const _ST_FXCODE& symbol : *symbols) {
    if (count == most) {
      WriteLog(1, __FILE__, __func__, __LINE__, "swap list: only the first %zu pairs are asked for", most);
      break;
    }
    unsigned char* entry = request + kRequestEntry * count++;
    std::memset(entry, 0, kRequestEntry);
    entry[0] = static_cast<unsigned char>(symbol.szMarketDivision[0]);
    std::memcpy(entry + 1, symbol.szCode, std::min(kRequestCode, strnlen(symbol.szCode, sizeof symbol.szCode)));
  }
  *size = static_cast<LONG>(kRequestEntry * count);
  return 0;
}

SCRBOARD_EXPORT int OnRcvSwapDate(IUXControl* control, intptr_t header, intptr_t, intptr_t length) {
  if (!header || length == 0) return 1;
  Held<IUXDataRecordset> dates;
  Held<IUXCtlCombo> months;
  if (!GetControl(control, "rs_date", &dates) || !dates || !GetControl(control, "cmbYear", &months) || !months)
    return 1;
  LONG count = 0;
  dates->get_RecordCount(&count);
  for (LONG i = 0; i < count; ++i) {
    unsigned char* data = nullptr;
    LONG size = 0;
    if (dates->GetData(i, 0, &data, &size) != S_OK || !data || size < 4) continue;
    int32_t date = 0;
    std::memcpy(&date, data, sizeof date);
    const std::string digits = std::to_string(date);
    char text[64];
    std::snprintf(text, sizeof text, "%.4s\x94N %.2s\x8C\x8E", digits.c_str(), digits.size() > 4 ? digits.c_str() + 4 : "");
    BSTR item = SysAllocStringSjis(text);
    BSTR value = SysAllocStringSjis(std::to_string(date / 100));
    months->AddItem(item, value);
    SysFreeString(item);
    SysFreeString(value);
  }
  months->put_Selected(0);
  return 1;
}

SCRBOARD_EXPORT int OnRecvUserMSGIn4130(IUXControl* control, intptr_t, intptr_t, intptr_t code, intptr_t payload) {
  // The copy is this handler's whatever happens below: every posted reply
  // copy that reaches it is given back, swap reply or not.
  struct Owned {
    void* copy;
    ~Owned() {
      if (copy) FreeReplyCopy(copy);
    }
  } owned{PostedReplyLength(reinterpret_cast<void*>(payload)) > 0 ? reinterpret_cast<void*>(payload) : nullptr};
  Held<IUXControl> grid;
  Held<IUXCtlGrid> list;
  Held<IUXDataRecordset> records;
  if (!GetControl(control, "grid01", &grid) || !grid ||
      grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&list)) != S_OK || !list ||
      list->GetRecordsetPtr(&records) != S_OK || !records)
    return 0;
  records->ClearRecord(VARIANT_TRUE);
  if (!IsSwapCode(code) || !owned.copy) return 0;
  std::vector<scrboard::SwapRow> rows;
  scrboard::SwapRows(static_cast<const unsigned char*>(owned.copy), PostedReplyLength(owned.copy), &rows);
  for (scrboard::SwapRow& row : rows) records->AddRecord(row.bytes, static_cast<LONG>(sizeof row.bytes));
  return 0;
}
