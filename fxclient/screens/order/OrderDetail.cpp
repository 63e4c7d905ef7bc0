// The order detail screen 2140: one order in two grids from 8362 (its
// first part, then its second leg), the amend and cancel buttons each part
// allows, the page message of each part, the two grids scrolled together.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderList.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXData.h"

namespace {

using scrorder::Ctl;
using scrorder::SetText;
using scrorder::TextOf;

constexpr size_t kHeader = 138;
constexpr size_t kDetailRecord = 421;
constexpr size_t kFirstCount = 176;  // the first part's count on its page (5)
constexpr size_t kFirstRecords = 181;
constexpr int kPageRows = 50;
constexpr LONG kCancelColumn = 22, kAmendColumn = 23;
// "件中　", "件表示 ", "該当データが存在しません"
constexpr char kOf[] = "\x8C\x8F\x92\x86\x81\x40";
constexpr char kShown[] = "\x8C\x8F\x95\x5C\x8E\xA6 ";
constexpr char kNoData[] = "\x8A\x59\x93\x96\x83\x66\x81\x5B\x83\x5E\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1";

// A number text of `width` bytes at `at`, 0 when it lies past the reply.
long NumberAt(const unsigned char* data, size_t length, size_t at, size_t width) {
  if (!data || at >= length) return 0;
  const char* text = reinterpret_cast<const char*>(data + at);
  return std::atol(std::string(text, strnlen(text, std::min(width, length - at))).c_str());
}

// The page message of a part: its rows shown out of its total.
std::string PageMessage(long total, long page, long count) {
  if (total == 0 || count == 0) return std::string("<MESSAGE>") + kNoData + "</MESSAGE>";
  char text[160];
  std::snprintf(text, sizeof text, "<MESSAGE> %ld%s%ld-%ld%s</MESSAGE>", total, kOf, page * kPageRows - 49,
                page * kPageRows + count - kPageRows, kShown);
  return text;
}

// The first record of a grid allows what its column says ("1").
bool Allows(IUXControl* scope, const char* gridName, LONG column) {
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXDataRecordset> rows;
  if (!GetControl(scope, gridName, &grid) || !grid || grid->GetRecordsetPtr(&rows) != S_OK || !rows) return false;
  LONG n = 0;
  rows->get_RecordCount(&n);
  unsigned char* data = nullptr;
  LONG width = 0;
  return n > 0 && rows->GetData(0, column, &data, &width) == S_OK && data && width > 0 && data[0] == '1';
}

void Show(IUXControl* scope, const char* name, bool show) {
  Ctl button(scope, name);
  if (button) button->ShowControl(show ? VARIANT_TRUE : VARIANT_FALSE);
}

// The offsets in the reply of the linker's response fields numbered by its
// extra data ("total;page;count").
std::vector<LONG> FieldOffsets(IUXDataLinker* linker, IUXControl* control) {
  std::vector<LONG> offsets;
  zb_ctl::Held<IUXDataSpec> spec;
  zb_ctl::Held<IUXDataFormats> formats;
  if (linker->get_DataSpecPtr(&spec) != S_OK || !spec || spec->GetResponseFormat(&formats) != S_OK || !formats)
    return offsets;
  const std::string numbers = TextOf(control, &IUXControl::get_ExtraData);
  for (size_t start = 0; start <= numbers.size() && offsets.size() < 3;) {
    const size_t semi = std::min(numbers.find(';', start), numbers.size());
    zb_ctl::Held<IUXDataBasis> field;
    LONG at = -1;
    if (formats->GetFormat(std::atoi(numbers.substr(start, semi - start).c_str()), &field) == S_OK && field)
      field->get_DataOffset(&at);
    offsets.push_back(at);
    start = semi + 1;
  }
  return offsets;
}

// Sends the inquiry of `code` for the order number in the control the
// button's parameter names.
int RequestFor(IUXControl* button, const char* linkerName, const char* code, bool cancel) {
  Ctl holder(button, TextOf(button, &IUXControl::get_Param).c_str());
  zb_ctl::Held<IUXDataLinker> linker;
  if (!holder || !GetControl(button, linkerName, &linker) || !linker) return 0;
  const std::string number = holder.Value();
  if (number.empty()) return 0;
  const size_t at = kHeader + (cancel ? 5 : 0);
  std::vector<unsigned char> record(at + 20, 0);
  if (cancel) record[kHeader] = '1';
  std::memcpy(record.data() + at, number.data(), std::min<size_t>(number.size(), 20));
  PutMarketDivision(button, "cmbMarket", reinterpret_cast<char*>(record.data()));
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return 0;
  BSTR wide = SysAllocStringSjis(code);
  manager->RequestData(linker.p, wide, record.data(), static_cast<LONG>(record.size()));
  SysFreeString(wide);
  manager->Release();
  return 1;
}

bool g_scrolling = false;

}  // namespace

SCRORDER_EXPORT int OnRecv8362In2140(IUXControl* control, intptr_t header, intptr_t data, intptr_t length) {
  for (const char* name : {"btn_Amn", "btn_Cancel", "btn_Amn2", "btn_Cancel2"}) Show(control, name, false);
  const auto* reply = reinterpret_cast<const unsigned char*>(data);
  const auto* head = reinterpret_cast<const unsigned char*>(header);
  if (!reply || length <= 0) return 0;
  int32_t status = 0;
  if (head) std::memcpy(&status, head + 20, sizeof status);
  if (status > 100) return 0;
  Show(control, "btn_Cancel", Allows(control, "grid01", kCancelColumn));
  Show(control, "btn_Amn", Allows(control, "grid01", kAmendColumn));
  Show(control, "btn_Cancel2", Allows(control, "grid02", kCancelColumn));
  Show(control, "btn_Amn2", Allows(control, "grid02", kAmendColumn));
  const size_t size = static_cast<size_t>(length);
  zb_ctl::Held<IUXDataLinker> linker;
  control->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker));
  if (linker) {
    const std::vector<LONG> at = FieldOffsets(linker.p, control);
    if (at.size() == 3 && at[0] >= 0 && at[1] >= 0 && at[2] >= 0) {
      const std::string message =
          PageMessage(NumberAt(reply, size, static_cast<size_t>(at[0]), 8), NumberAt(reply, size, static_cast<size_t>(at[1]), 5),
                      NumberAt(reply, size, static_cast<size_t>(at[2]), 4));
      zb_ctl::Held<IUXControl> error;
      if (linker->GetErrorCtrl(&error) == S_OK && error) SetText(error.p, &IUXControl::put_Value, message);
    }
  }
  // The second part follows the first part's records; a count beyond the
  // reply is bounded by it, so the block is never read past its end.
  const long firstCount =
      std::clamp(NumberAt(reply, size, kFirstCount, 5), 0L, static_cast<long>(size / kDetailRecord));
  const size_t block = kFirstRecords + kDetailRecord * static_cast<size_t>(firstCount);
  Ctl second(control, "cell_MSG2");
  if (second)
    SetText(second.p, &IUXControl::put_Value,
            PageMessage(NumberAt(reply, size, block, 8), NumberAt(reply, size, block + 13, 5),
                        NumberAt(reply, size, block + 38, 5)));
  return 1;
}

SCRORDER_EXPORT int OnAmdBtnClickIn2140(IUXControl* button) {
  return button ? RequestFor(button, "AmdOrder", "8461", false) : 0;
}

SCRORDER_EXPORT int OnCancelBtnClickIn2140(IUXControl* button) {
  return button ? RequestFor(button, "CancelOrder", "8561", true) : 0;
}

SCRORDER_EXPORT int OnEnableBtnIn2140(IUXControl* control) {
  for (const char* name : {"btn_Amn", "btn_Cancel"}) {
    Ctl button(control, name);
    if (button && std::atoi(button.Value().c_str()) == 0) button->ShowControl(VARIANT_FALSE);
  }
  return 1;
}

SCRORDER_EXPORT int OnScrollIn2140(IUXControl* grid, intptr_t bar) {
  if (g_scrolling || !grid) return 0;
  g_scrolling = true;
  const char* partner = TextOf(grid, &IUXControl::get_Param) == "grid01" ? "grid02" : "grid01";
  Ctl other(grid, partner);
  LONG position = 0;
  if (other && grid->GetScrollPos(static_cast<LONG>(bar), &position) == S_OK)
    other->SetScrollPos(static_cast<LONG>(bar), position);
  g_scrolling = false;
  return 1;
}
