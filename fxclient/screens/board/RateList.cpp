// The rate list 4120: one grid row per pair with its rates, the day's
// change, range and counters. The list reply fills the record set; each
// row's pair is then registered for its real-time rates (7451, 7452, 7456)
// and released again when the screen closes. Display texts are made from
// the rows' scaled integers, never from text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "BoardControls.h"
#include "scrboard/RateBoards.h"
#include "scrboard/RateList.h"
#include "scrorder/OrderControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

constexpr size_t kPairField = 10;  // the pair code of the grid record
// The grid's bid and ask columns and the record's texts they show.
constexpr LONG kBidColumn = 2, kAskColumn = 3, kBidText = 25, kAskText = 26;

constexpr scrboard::RealRate kRealRates[] = {{"TR7451", "7451", "7951"}, {"TR7452", "7452", "7952"}, {"TR7456", "7456", "7956"}};

std::string ParamOf(IUXControl* control) { return scrboard::TextOf(control, &IUXControl::get_Param); }

using scrboard::FieldText;

std::string Split(const std::string& text, size_t index) { return scrboard::SplitField(text, index); }

// The pair code of the grid's selected record (at most the field's bytes),
// with its record set and row; empty when nothing is selected.
struct Selection {
  zb_ctl::Held<IUXDataRecordset> records;
  LONG record = -1, column = -1;
  std::string division, pair;
};

bool Selected(IUXCtlGrid* grid, Selection& s) {
  if (!grid) return false;
  LONG row = 0, column = 0, count = 0;
  grid->GetSelectPos(&row, &column);
  if (grid->GetRecordsetPtr(&s.records) != S_OK || !s.records) return false;
  s.records->get_RecordCount(&count);
  if (row < 1 || row > count) return false;
  s.record = row - 1;
  s.column = column;
  unsigned char* data = nullptr;
  LONG length = 0;
  if (s.records->GetData(s.record, 0, &data, &length) != S_OK || !data || length < 1) return false;
  s.division = std::string(1, static_cast<char>(data[0]));
  if (s.records->GetData(s.record, 1, &data, &length) != S_OK || !data) return false;
  s.pair = FieldText(data, length, kPairField);
  return true;
}

}  // namespace


SCRBOARD_EXPORT int SendRealCodes(IUXControl* control, intptr_t, intptr_t, intptr_t length) {
  if (length <= 10) return 1;
  // The rows' texts first, so that the list shows its prices at once.
  zb_ctl::Held<IUXDataRecordset> records;
  if (GetControl(control, "rs_grid", &records) && records) {
    LONG count = 0;
    records->get_RecordCount(&count);
    for (LONG row = 0; row < count; ++row) scrboard::RecalcRateRow(records.p, row);
  }
  scrboard::RegisterRealRates(control, kRealRates, true);
  return 1;
}

SCRBOARD_EXPORT int SCR4120_SendRealClose(IUXControl* control) {
  scrboard::RegisterRealRates(control, kRealRates, false);
  return 1;
}

SCRBOARD_EXPORT int SCR4120_RecalcPrice(IUXDataRecord* record) {
  if (!record) return 1;
  scrboard::RecalcRateRow([&](LONG column, unsigned char** data, LONG* length) {
    return record->GetData(column, data, length) == S_OK;
  });
  return 1;
}

SCRBOARD_EXPORT int SCR4120_ActiveBtn(IUXControl* control, BSTR* text) {
  if (!control || !text || !*text || !**text) return 1;
  const std::string param = ParamOf(control);
  BSTR image = SysAllocStringSjis(Split(param, 0));
  control->LoadImage(image, std::atoi(Split(param, 1).c_str()), std::atoi(Split(param, 2).c_str()));
  SysFreeString(image);
  RECT area{};
  control->GetCtrlRect(&area);
  zb_ctl::Held<IOleWindow> window;
  HWND handle = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window &&
      window->GetWindow(&handle) == S_OK && handle)
    InvalidateRect(handle, &area, FALSE);
  return 1;
}

SCRBOARD_EXPORT int SCR4120_SendCodeToFrm(IUXControl* control) {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXControl> gridControl;
  if (!GetControl(control, "grid01", &grid) || !grid) return 0;
  GetControl(control, "grid01", &gridControl);
  Selection s;
  if (!Selected(grid.p, s)) return 1;
  // The pair's column opens the first screen, the current rate's the
  // second; the bid and the ask open the second too, on their side.
  const bool price = s.column == kBidColumn || s.column == kAskColumn;
  if (s.column != 0 && s.column != 1 && !price) return 1;
  const std::string screen = Split(ParamOf(gridControl.p), price ? 1 : static_cast<size_t>(s.column));
  if (screen.empty()) return 1;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + screen;
  zb_ctl::Held<IUXGateWay> opened;
  if (!OpenScreen(path.c_str(), &opened, nullptr) || !opened) return 1;
  ExportMsg message;
  message.key = "scode";
  message.value = s.pair.substr(0, 7);
  message.pairs = {{"exchange", s.division}};
  if (price) {
    unsigned char* data = nullptr;
    LONG length = 0;
    const LONG shown = s.column == kBidColumn ? kBidText : kAskText;
    if (s.records->GetData(s.record, shown, &data, &length) == S_OK && data)
      scrorder::AddOrderSide(message.pairs, s.column == kBidColumn ? "2" : "1", FieldText(data, length, length));
  }
  opened->SendExportMsg(0, &message, nullptr);
  return 1;
}

SCRBOARD_EXPORT int OnGridDblClickIn4120(IUXControl* grid) {
  zb_ctl::Held<IUXCtlGrid> list;
  if (!grid || grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&list)) != S_OK || !list) return 1;
  Selection s;
  if (!Selected(list.p, s)) return 1;
  zb_ctl::Held<IUXGateWay> gate;
  if (grid->GetGateCtrl(&gate) != S_OK || !gate) return 1;
  IUXMngFrame* frames = nullptr;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK ||
      !frames)
    return 1;
  ExportMsg message;
  message.key = "scode";
  message.value = s.pair;
  message.pairs = {{"scode", s.pair}};
  frames->SendExportMsg(gate.p, &message);
  frames->Release();
  return 1;
}

SCRBOARD_EXPORT int OnQueryDragMsgIn4120(IUXControl* control, intptr_t drag) {
  auto* message = reinterpret_cast<ExportMsg*>(drag);
  zb_ctl::Held<IUXCtlGrid> grid;
  if (!message || !GetControl(control, "grid01", &grid) || !grid) return 1;
  Selection s;
  if (!Selected(grid.p, s)) return 1;
  for (auto& [name, value] : message->pairs)
    if (strcasecmp(name.c_str(), "scode") == 0) {
      value = s.pair;
      return 1;
    }
  message->pairs.emplace_back("scode", s.pair);
  return 1;
}

// A real-time record of a listed pair: its prices into the row, then the
// row's texts again. 7452 (and its push 7462) carries ask at 32 and bid at
// 98, 7451 (7461) the last price at 20; shorter records are ignored.
namespace {

LONG RowOf(IUXDataRecordset* records, const std::string& pair) {
  LONG count = 0;
  records->get_RecordCount(&count);
  for (LONG row = 0; row < count; ++row) {
    unsigned char* data = nullptr;
    LONG length = 0;
    if (records->GetData(row, 1, &data, &length) == S_OK && FieldText(data, length, kPairField) == pair) return row;
  }
  return -1;
}

int64_t Int64At(const unsigned char* data, size_t at) {
  int64_t value = 0;
  std::memcpy(&value, data + at, sizeof value);
  return value;
}

int ApplyRate(IUXControl* control, intptr_t data, intptr_t length, bool quote) {
  const auto* record = reinterpret_cast<const unsigned char*>(data);
  if (!record || length < (quote ? 106 : 28)) return 1;
  zb_ctl::Held<IUXDataRecordset> records;
  if (!GetControl(control, "rs_grid", &records) || !records) return 1;
  const LONG row = RowOf(records.p, FieldText(record + 1, static_cast<LONG>(length - 1), 7));
  if (row < 0) return 1;
  auto put = [&](LONG column, int64_t value) {
    unsigned char* at = nullptr;
    LONG n = 0;
    if (records->GetData(row, column, &at, &n) == S_OK && at && n >= 8) std::memcpy(at, &value, sizeof value);
  };
  auto get = [&](LONG column) {
    unsigned char* at = nullptr;
    LONG n = 0;
    return records->GetData(row, column, &at, &n) == S_OK && at && n >= 8 ? Int64At(at, 0) : int64_t{0};
  };
  const int64_t last = quote ? Int64At(record, 98) : Int64At(record, 20);
  if (quote) {
    put(11, Int64At(record, 32));
    put(9, last);
  }
  put(3, last);
  if (const int64_t previous = get(29)) put(4, last - previous);
  if (get(7) == 0 || last > get(7)) put(7, last);
  if (get(8) == 0 || last < get(8)) put(8, last);
  scrboard::RecalcRateRow(records.p, row);
  // Only the row of the record redrawn: the grid is told which record
  // changed, so a burst of rates repaints a row each, not the whole list.
  unsigned char* changed = nullptr;
  LONG changedLength = 0;
  records->GetRecord(row, &changed, &changedLength);
  zb_ctl::Held<IUXControl> grid;
  zb_ctl::Held<IUXDataConsumer> consumer;
  if (GetControl(control, "grid01", &grid) && grid &&
      grid->QueryInterface(IID_IUXDataConsumer, reinterpret_cast<void**>(&consumer)) == S_OK && consumer)
    consumer->OnRecordsetData(records.p, 0, changed, changed ? 0 : 1);
  return 1;
}

}  // namespace

SCRBOARD_EXPORT int OnRcv7452In4120(IUXControl* control, intptr_t, intptr_t data, intptr_t length) {
  return ApplyRate(control, data, length, true);
}

SCRBOARD_EXPORT int OnRcv7451In4120(IUXControl* control, intptr_t, intptr_t data, intptr_t length) {
  return ApplyRate(control, data, length, false);
}
