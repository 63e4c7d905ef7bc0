// What the broker order lists and their dialogs share (see ListParts.h).
#include "ListParts.h"

#include <algorithm>
#include <cstdio>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "platform/win.h"
#include "scrorder/ListHelpers.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrmarket {

// Reads and fills the order lists' grids, sends their inquiries and opens the screens their
// replies lead to. A ListGrid looks up its grid and record set once, and its reads go through
// Field, which turns a failed read into null. An inquiry starts in NewInquiry, is filled by the
// caller and goes out through SendInquiry; its reply is judged by its header and read through
// ReplyBytes. A modal screen must get its message or block before DoModal, which returns only when
// the screen is closed. FillCancelGrid is the receiving end of such a block.
ListGrid::ListGrid(IUXControl* from, const char* name) {
  if (GetControl(from, name, &grid.p) && grid) grid->GetRecordsetPtr(&rows.p);
}

LONG ListGrid::Count() const {
  LONG n = 0;
  if (rows) rows->get_RecordCount(&n);
  return n;
}

LONG ListGrid::Columns() const {
  LONG n = 0;
  if (rows) rows->get_ColumnCount(&n);
  return n;
}

unsigned char* ListGrid::Field(LONG row, LONG column, LONG* width) const {
  unsigned char* data = nullptr;
  *width = 0;
  if (!rows || rows->GetData(row, column, &data, width) != S_OK || !data || *width <= 0) return nullptr;
  return data;
}

std::string ListGrid::Text(LONG row, LONG column) const {
  LONG width = 0;
  const char* text = reinterpret_cast<const char*>(Field(row, column, &width));
  // A text that fills its column has no zero byte, so the search for one stops at the column's
  // width.
  return text ? std::string(text, strnlen(text, static_cast<size_t>(width))) : std::string();
}

LONG ListGrid::Selected(LONG* column) const {
  LONG row = 0, col = 0;
  if (!grid || grid->GetSelectPos(&row, &col) != S_OK) return -1;
  if (column) *column = col;
  // Grid row 3 gives record 2. Row 0 and a row past the last record give -1, though the column has
  // been stored by then.
  return row >= 1 && row <= Count() ? row - 1 : -1;
}

void ListGrid::Redraw() const {
  zb_ctl::Held<IUXDataConsumer> consumer;
  if (grid && grid->QueryInterface(IID_IUXDataConsumer, reinterpret_cast<void**>(&consumer.p)) == S_OK && consumer)
    consumer->OnRecordsetData(rows.p, 0, nullptr, 1);
}

std::vector<std::string> ListGrid::Ticked() const {
  std::vector<std::string> ids;
  // Without a record set Columns is 0 and this is -1, so the loop below does not start.
  const LONG last = Columns() - 1;
  for (LONG r = 0; r < Count() && last > 0; ++r) {
    const std::string mark = Text(r, last);
    // The id is cut to the 20 bytes of its slot.
    if (!mark.empty() && mark[0] == '1') ids.push_back(Text(r, 2).substr(0, kIdSlot));
  }
  return ids;
}

int ReplyCode(intptr_t header) {
  int32_t code = 0;
  // The header arrives as a plain address, so the bytes are copied out instead of read through an
  // int pointer, which would need alignment.
  if (header) std::memcpy(&code, reinterpret_cast<const unsigned char*>(header) + 8, sizeof code);
  return code;
}

bool GoodReply(intptr_t header) {
  if (!header) return false;
  int32_t result = 0;
  std::memcpy(&result, reinterpret_cast<const unsigned char*>(header) + 20, sizeof result);
  // 100 still passes and 101 does not.
  return result <= 100;
}

bool SendInquiry(IUXControl* from, const char* linkerName, const char* code, std::vector<unsigned char>& record) {
  zb_ctl::Held<IUXDataLinker> linker;
  if (!GetControl(from, linkerName, &linker.p) || !linker) return false;
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return false;
  // The wide code belongs to this function and is freed after the request. The manager is a raw
  // pointer, so it is released by hand as well; true says only that the request was handed over.
  BSTR wide = SysAllocStringSjis(code);
  manager->RequestData(linker.p, wide, record.data(), static_cast<LONG>(record.size()));
  SysFreeString(wide);
  manager->Release();
  return true;
}

std::vector<unsigned char> NewInquiry(IUXControl* from, size_t length) {
  // A length below the header's 138 bytes is raised to it: 158 stays 158, 20 becomes 138.
  std::vector<unsigned char> record(std::max(length, kRequestHeader), 0);
  PutMarketDivision(from, "cmbMarket", reinterpret_cast<char*>(record.data()));
  return record;
}

void RequeryList(IUXControl* from, const char* name) {
  zb_ctl::Held<IUXDataLinker> linker;
  if (GetControl(from, name, &linker.p) && linker) RequestTR(linker.p);
}

IUXWndDialog* CreateModal(IUXControl* parent, const char* file) {
  // The two parts are joined as they are, so the separator must come from the folder's end or the
  // file's start.
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + file;
  IUXWndDialog* dialog = nullptr;
  if (!OpenScreen(path.c_str(), &dialog, parent)) return nullptr;
  return dialog;
}

HWND WindowOf(IUnknown* screen) {
  HWND window = nullptr;
  zb_ctl::Held<IOleWindow> ole;
  if (screen && screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole.p)) == S_OK && ole)
    ole->GetWindow(&window);
  return window;
}

LONG RunWithMessage(IUXControl* parent, const char* file, ExportMsg* message) {
  zb_ctl::Held<IUXWndDialog> dialog;
  dialog.p = CreateModal(parent, file);
  if (!dialog) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  // A screen without a gate still runs, but gets no message.
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate.p)) == S_OK && gate)
    gate->SendExportMsg(0, message, nullptr);
  LONG result = 0;
  dialog->DoModal(&result);
  return result;
}

LONG RunWithBlock(IUXControl* parent, const char* file, intptr_t code, unsigned char* block) {
  zb_ctl::Held<IUXWndDialog> dialog;
  dialog.p = CreateModal(parent, file);
  if (!dialog) return 0;
  // SendMessage returns after the screen has handled the message, so the block is read before the
  // modal run begins.
  SendMessage(WindowOf(dialog.p), kScreenUserMessage, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(block));
  LONG result = 0;
  dialog->DoModal(&result);
  return result;
}

ReplyBytes::ReplyBytes(const void* data, long length, size_t layout) {
  const size_t n = data && length > 0 ? static_cast<size_t>(length) : 0;
  bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + n);
  // With a layout of 200, a reply of 150 bytes gains 50 zeros, which read as empty fields; a
  // longer reply is kept whole.
  if (bytes.size() < layout) bytes.resize(layout, '\0');
}

std::string ReplyBytes::Text(size_t at, size_t width) const {
  if (at >= bytes.size()) return {};
  const char* p = bytes.data() + at;
  // The width shrinks to what is left: at 195 of 200 bytes, a field of 20 reads 5 at most.
  return std::string(p, strnlen(p, std::min(width, bytes.size() - at)));
}

std::string ReplyBytes::Trimmed(size_t at, size_t width) const {
  std::string text = Text(at, width);
  const size_t first = text.find_first_not_of(" \t");
  // A text of blanks alone ends here, so the trailing cut below always has a character to stop at.
  if (first == std::string::npos) return {};
  text.erase(0, first);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PagingMessage(int total, int page, int count) {
  if (total == 0 || count == 0) return kNoRecords;
  char text[160];
  // Page 2 with 13 records shows 51 to 63: 2 * 50 - 49 and 2 * 50 + 13 - 50.
  std::snprintf(text, sizeof text, kPagingFormat, total, page * 50 - 49, page * 50 + count - 50);
  return text;
}

namespace {

// The data offset of the response format's field at `index`; -1 when the
// linker's data spec has none.
long FieldOffset(IUXDataLinker* linker, int index) {
  zb_ctl::Held<IUXDataSpec> spec;
  if (linker->get_DataSpecPtr(&spec.p) != S_OK || !spec) return -1;
  zb_ctl::Held<IUXDataFormats> formats;
  if (spec->GetResponseFormat(&formats.p) != S_OK || !formats) return -1;
  zb_ctl::Held<IUXDataBasis> field;
  if (formats->GetFormat(index, &field.p) != S_OK || !field) return -1;
  LONG offset = -1;
  field->get_DataOffset(&offset);
  return offset;
}

}  // namespace

bool LinkerPaging(IUXDataLinker* linker, const ReplyBytes& reply, int* total, int* page, int* count) {
  if (!linker) return false;
  zb_ctl::Held<IUXControl> control;
  if (linker->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control.p)) != S_OK || !control) return false;
  const std::string indexes = scrorder::TextOf(control.p, &IUXControl::get_ExtraData);
  if (indexes.empty()) return false;
  // The text widths of the total, the page and the count, in the order of the indexes in
  // ExtraData.
  const size_t widths[3] = {8, 5, 4};
  int* out[3] = {total, page, count};
  for (int i = 0; i < 3; ++i) {
    char token[64] = {};
    StrTokByIdx(token, indexes.c_str(), ";", i);
    const long offset = FieldOffset(linker, _StrToInt(token, static_cast<int>(std::strlen(token))));
    // A field the format lacks goes on as an empty text, so true means that indexes were given,
    // not that each field was found.
    const std::string text = offset >= 0 ? reply.Text(static_cast<size_t>(offset), widths[i]) : std::string();
    *out[i] = _StrToInt(text.c_str(), static_cast<int>(text.size()));
  }
  return true;
}

void PutErrorText(IUXDataLinker* linker, const std::string& text) {
  zb_ctl::Held<IUXControl> cell;
  if (linker && linker->GetErrorCtrl(&cell.p) == S_OK && cell) scrorder::SetText(cell.p, &IUXControl::put_Value, text);
}

std::string PlainPrice(const std::string& text) {
  char price[31] = {};
  // At most 30 bytes are copied, so the last byte of the buffer stays zero and ends the text.
  std::memcpy(price, text.data(), std::min(text.size(), sizeof price - 1));
  RemoveComma(price);
  return price;
}

std::string SymbolByNumber(const std::string& market, const std::string& number) {
  char code[64] = {};
  const std::string digits = number.substr(0, 10);
  Get_SymbolCodeByNum(market.empty() ? '\0' : market[0], _StrToInt(digits.c_str(), static_cast<int>(digits.size())),
                      code);
  return code;
}

std::string SymbolName(const std::string& code) {
  char name[128] = {};
  Get_SymbolNameByCode('2', code.c_str(), name);
  return std::string(name, strnlen(name, 100));
}

int FillCancelGrid(IUXControl* sender, intptr_t code, intptr_t block, intptr_t expected, size_t record,
                   size_t symbolAt) {
  ListGrid list(sender, "grid01");
  if (!list) return 0;
  // A message with another code or no block leaves the grid as it was, yet still returns 1.
  if (code != expected || !block) return 1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(block);
  const int n = _StrToInt(bytes, 4);
  const size_t name = symbolAt ? 100 : 0;
  // With a record of 162 bytes and a symbol, a row has 162 + 100 + 5 = 267 bytes and its number
  // starts at 262.
  std::vector<unsigned char> row(record + name + 5);
  // Stopping at 9999 rows keeps the row number to four digits, so its five bytes always end in a
  // zero.
  for (int i = 0; i < n && i < 9999; ++i) {
    // The buffer serves every row; without the clearing, a short name would keep the tail of a
    // longer one before it.
    std::fill(row.begin(), row.end(), 0);
    const unsigned char* from = bytes + 4 + record * static_cast<size_t>(i);
    std::memcpy(row.data(), from, record);
    if (symbolAt) {
      const char* symbol = reinterpret_cast<const char*>(from + symbolAt);
      const std::string shown = SymbolName(std::string(symbol, strnlen(symbol, record - symbolAt)));
      std::memcpy(row.data() + record, shown.data(), std::min<size_t>(shown.size(), name));
    }
    const std::string number = std::to_string(i + 1);
    std::memcpy(row.data() + record + name, number.data(), number.size());
    list.rows->AddRecord(row.data(), static_cast<LONG>(row.size()));
  }
  list.Redraw();
  return 1;
}

void ShowNamed(IUXControl* scope, const char* name, bool show) {
  scrorder::Ctl control(scope, name);
  Show(control.p, show);
}

}  // namespace scrmarket
