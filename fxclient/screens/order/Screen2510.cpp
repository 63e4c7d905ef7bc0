// The position clearing screen 2510: the position to clear, the totals and
// the counter positions of the clearing inquiry; the quantities typed per
// counter position go out as one clearing record through the order object.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "scrorder/Screen2510.h"
#include "platform/com/activeobject.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

constexpr size_t kClearingRecord = 274;
constexpr size_t kClearingFirst = 692;
// The order object keeps records of at most 49152 bytes.
constexpr size_t kClearingLimit = 49152;
constexpr char kClearingCaption[] = "\x8C\x9A\x8B\xCA\x90\xAE\x97\x9D";  // 建玉整理

void NoCommas(unsigned char* record, size_t at, size_t width) {
  char* text = reinterpret_cast<char*>(record + at);
  std::string kept;
  for (size_t i = 0; i < width && text[i]; ++i)
    if (text[i] != ',') kept += text[i];
  std::memset(text, 0, width);
  std::memcpy(text, kept.data(), kept.size());
}

// A position record as the clearing record carries it: the side as its
// code, numbers without separators, a conversion rate shown as "-" as 1.0.
void AsSent(unsigned char* record) {
  const std::string side(reinterpret_cast<const char*>(record + 10), strnlen(reinterpret_cast<const char*>(record + 10), 5));
  std::memset(record + 10, 0, 5);
  if (side == "\x94\x83") record[10] = '1';       // 買
  else if (side == "\x94\x84") record[10] = '2';  // 売
  static constexpr size_t kNumbers[][2] = {{55, 10},  {65, 10},  {75, 14},  {89, 20},  {109, 20}, {129, 20},
                                           {169, 15}, {184, 15}, {199, 15}, {214, 15}, {239, 20}};
  for (const auto& field : kNumbers) NoCommas(record, field[0], field[1]);
  if (record[149] == '-') {
    std::memset(record + 149, 0, 20);
    std::memcpy(record + 149, "1.0", 3);
  } else {
    NoCommas(record, 149, 20);
  }
}

// The totals row the counter grid ends with: its number field says 合計.
constexpr char kTotalsMark[] = "\x8D\x87\x8C\x76";  // 合計

bool IsTotalsRow(const unsigned char* record) {
  return std::memcmp(record, kTotalsMark, sizeof kTotalsMark - 1) == 0 && record[sizeof kTotalsMark - 1] == 0;
}

// The counter positions of the grid's record set, its totals row left out.
LONG PositionCount(IUXDataRecordset* rows) {
  LONG count = 0;
  rows->get_RecordCount(&count);
  unsigned char* last = nullptr;
  LONG size = 0;
  if (count > 0 && rows->GetRecord(count - 1, &last, &size) == S_OK && last && size >= 8 && IsTotalsRow(last)) --count;
  return count;
}

void Refresh(IUXCtlGrid* grid, IUXDataRecordset* rows) {
  zb_ctl::Held<IUXDataConsumer> consumer;
  if (grid->QueryInterface(IID_IUXDataConsumer, reinterpret_cast<void**>(&consumer)) == S_OK && consumer)
    consumer->OnRecordsetData(rows, 0, nullptr, 1);
}

}  // namespace

SCRORDER_EXPORT int OnOrder2510(IUXControl* button) {
  if (!button) return 1;
  zb_ctl::Held<IUXCtlGrid> counters, position;
  zb_ctl::Held<IUXCtlTable> totals;
  if (!GetControl(button, "grid02", &counters) || !counters || !GetControl(button, "grid01", &position) ||
      !position || !GetControl(button, "tbl2", &totals) || !totals)
    return 1;
  zb_ctl::Held<IUXDataRecordset> first, rest;
  position->GetRecordsetPtr(&first);
  counters->GetRecordsetPtr(&rest);
  if (!first || !rest) return 1;
  std::vector<unsigned char> record(kClearingFirst, 0);
  unsigned char* target = nullptr;
  LONG size = 0;
  if (first->GetRecord(0, &target, &size) == S_OK && target && size >= static_cast<LONG>(kClearingRecord))
    std::memcpy(record.data() + 138, target, kClearingRecord);
  AsSent(record.data() + 138);
  static constexpr struct {
    int column;
    size_t at;
  } kTotals[] = {{1, 467}, {2, 477}, {4, 596}, {5, 611}, {3, 651}};
  for (const auto& t : kTotals) {
    char text[64] = {};
    GetTblCellValue(totals.p, 1, t.column, text, sizeof text - 1);
    std::memcpy(record.data() + t.at, text, strnlen(text, 20));
    NoCommas(record.data(), t.at, 20);
  }
  // Sized to the counter positions with a quantity to clear, up to what the
  // order object can keep; beyond that nothing is sent.
  LONG rows = 0;
  rest->get_RecordCount(&rows);
  long n = 0;
  for (LONG r = 0; r < rows; ++r) {
    unsigned char* entry = nullptr;
    if (rest->GetRecord(r, &entry, &size) != S_OK || !entry || size < static_cast<LONG>(kClearingRecord)) continue;
    if (IsTotalsRow(entry)) continue;
    std::string qty(reinterpret_cast<const char*>(entry + 75), strnlen(reinterpret_cast<const char*>(entry + 75), 14));
    std::erase(qty, ',');
    if (std::atol(qty.c_str()) <= 0) continue;
    if (record.size() + kClearingRecord > kClearingLimit) {
      MsgBox(button, static_cast<const char*>(GetString("ERR_1014")), kClearingCaption, 16);
      return 0;
    }
    record.insert(record.end(), entry, entry + kClearingRecord);
    AsSent(record.data() + record.size() - kClearingRecord);
    ++n;
  }
  if (n == 0) {
    MsgBox(button, static_cast<const char*>(GetString("ERR_1012")), kClearingCaption, 16);
    return 0;
  }
  const std::string count = std::to_string(n);
  std::memcpy(record.data() + 686, count.data(), std::min<size_t>(count.size(), 6));
  zb_ctl::Held<IUXControl> host;
  if (!GetControl(button, "ZBFXOrder", &host) || !host) return 0;
  void* data = nullptr;
  host->get_UsrData(&data);
  auto* order = static_cast<IZBFXOrder*>(data);
  if (!order) {
    WriteLog(3, "ZSX2120", "OnOrder2510", 0, "not found IZBFXOrder.");
    return 0;
  }
  button->EnableControl(VARIANT_FALSE);
  order->SetOrderBtn(button);
  order->SendClearOrder(record.data(), static_cast<LONG>(record.size()));
  return 1;
}

SCRORDER_EXPORT int OnUpdateGridEdit(IUXControl* edit) {
  if (!edit) return 0;
  const std::string text = scrorder::TextOf(edit, &IUXControl::get_Value);
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  LONG row = -1, column = -1;
  if (GetControl(edit, "grid02", &grid) && grid) {
    RECT r{};
    edit->GetCtrlRect(&r);
    POINT corner{r.right - 2, r.bottom - 2};
    // The edit's rectangle is in the screen's client coordinates, which
    // the grid's window shares.
    zb_ctl::Held<IOleWindow> gridWindow;
    HWND host = nullptr;
    if (grid->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&gridWindow)) == S_OK && gridWindow)
      gridWindow->GetWindow(&host);
    if (host) ::ClientToScreen(host, &corner);
    grid->QuerySelectPos(corner, &row, &column);
    grid->GetRecordsetPtr(&rows);
  }
  LONG count = 0;
  if (rows) rows->get_RecordCount(&count);
  unsigned char* field = nullptr;
  LONG width = 0;
  // The quantity to clear of the row's record (its 14-character field).
  // The totals row takes no quantity.
  if (rows) count = PositionCount(rows.p);
  if (rows && row >= 1 && row <= count && column == 6 && rows->GetData(row - 1, 7, &field, &width) == S_OK && field &&
      !text.empty() && static_cast<LONG>(text.size()) <= width) {
    std::memset(field, 0, static_cast<size_t>(width));
    std::memcpy(field, text.data(), text.size());
    return 1;
  }
  // Empty, too long for its field, or off the quantity column: emptied.
  edit->LockEvent(VARIANT_TRUE);
  scrorder::SetText(edit, &IUXControl::put_Value, "");
  edit->LockEvent(VARIANT_FALSE);
  return 0;
}

// A cell holding an edit box hands its value to the edit: the quantity of
// the record its row shows.
SCRORDER_EXPORT int OnUpdateEditBoxCell(IUXControl* cell) {
  IUXControl* edit = cell ? GetChildCtrl(cell) : nullptr;
  if (!edit) return 1;
  BSTR value = nullptr;
  cell->get_Value(&value);
  edit->put_Value(value);
  SysFreeString(value);
  return 1;
}

// After the grid is filled or scrolled (flag 2): the rows without a
// counter position (those after the last record, and the totals row) show
// no quantity box, the others do.
SCRORDER_EXPORT int OnScrollEventIn2510(IUXControl* control, intptr_t flag, intptr_t) {
  if (flag != 2) return 0;
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  if (!control || control->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid)) != S_OK || !grid) return 1;
  grid->GetRecordsetPtr(&rows);
  const LONG positions = rows ? PositionCount(rows.p) : 0;
  LONG tables = 0;
  grid->GetTableCount(&tables);
  // Table 0 is the header; table t shows record t - 1.
  for (LONG t = 1; t < tables; ++t) {
    zb_ctl::Held<IUXCtlTable> table;
    zb_ctl::Held<IUnknown> cell;
    zb_ctl::Held<IUXControl> box;
    if (grid->GetTablePtr(t, &table) != S_OK || !table || table->GetCell(0, 6, &cell) != S_OK || !cell ||
        cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&box)) != S_OK || !box)
      continue;
    bool shown = t <= positions;
    ForEachChildCtrl(
        box.p, [](IUXControl* child, void* on) { child->ShowControl(*static_cast<bool*>(on) ? VARIANT_TRUE : VARIANT_FALSE); },
        &shown);
  }
  return 1;
}

// The clearing inquiry's totals as the counter grid's last row: the
// reply's totals record (bytes 412 to 685), named 合計.
SCRORDER_EXPORT int OnRcvTr8381In2510(IUXControl* linker, intptr_t, intptr_t data, intptr_t length) {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  if (!linker || !GetControl(linker, "grid02", &grid) || !grid) return 0;
  grid->GetRecordsetPtr(&rows);
  LONG count = 0;
  if (rows) rows->get_RecordCount(&count);
  if (!rows || count == 0) return 0;
  if (!data || length < static_cast<intptr_t>(kClearingFirst) || PositionCount(rows.p) < count) return 1;
  unsigned char totals[kClearingRecord];
  std::memcpy(totals, reinterpret_cast<const unsigned char*>(data) + 412, kClearingRecord);
  std::memset(totals, 0, 8);
  std::memcpy(totals, kTotalsMark, sizeof kTotalsMark - 1);
  rows->AddRecord(totals, static_cast<LONG>(kClearingRecord));
  Refresh(grid.p, rows.p);
  return 1;
}
