// The small handlers many screens bind: the paging text of list replies,
// the clock cell, the re-query button and the two-line cell of screen 3120.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "InfoControls.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_utl/ZBNumber.h"

namespace {

using zb_ctl::Held;

constexpr int kRowsPerPage = 50;
constexpr int32_t kLastGoodResult = 100;

int32_t ResultCode(const unsigned char* header) {
  int32_t code = 0;
  if (header) std::memcpy(&code, header + 20, sizeof code);
  return code;
}

// The response field `index` of the linker's data spec: its offset and size.
bool ResponseField(IUXDataLinker* linker, long index, LONG* offset, LONG* size) {
  Held<IUXDataSpec> spec;
  Held<IUXDataFormats> formats;
  Held<IUXDataBasis> field;
  if (index < 0 || linker->get_DataSpecPtr(&spec) != S_OK || !spec || spec->GetResponseFormat(&formats) != S_OK ||
      !formats || formats->GetFormat(static_cast<LONG>(index), &field) != S_OK || !field)
    return false;
  return field->get_DataOffset(offset) == S_OK && field->get_Size(size) == S_OK;
}

// The decimal number of at most `width` characters of a response field.
int FieldNumber(IUXDataLinker* linker, long index, const unsigned char* data, intptr_t length, int width) {
  LONG offset = 0, size = 0;
  if (!ResponseField(linker, index, &offset, &size) || offset < 0 || offset >= length) return 0;
  const std::string text = scrinfo::FieldAt(data, length, static_cast<size_t>(offset), static_cast<size_t>(width));
  return _StrToInt(text.c_str(), static_cast<int>(text.size()));
}

// The text of a response field (at most its size).
std::string FieldText(IUXDataLinker* linker, long index, const unsigned char* data, intptr_t length) {
  LONG offset = 0, size = 0;
  if (!ResponseField(linker, index, &offset, &size) || offset < 0 || size <= 0) return {};
  return scrinfo::FieldAt(data, length, static_cast<size_t>(offset), static_cast<size_t>(size));
}

bool AsLinker(IUXControl* control, Held<IUXDataLinker>& linker) {
  return control && control->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker)) == S_OK && linker;
}

std::string ExtraOf(IUXControl* control) {
  BSTR extra = nullptr;
  control->get_ExtraData(&extra);
  std::string text = SjisFromBSTR(extra);
  SysFreeString(extra);
  return text;
}

}  // namespace

// "<total>件中 <first>-<last>件表示" of a paged list reply into the linker's
// message cell; the linker's extra data names the fields of the total, the
// page and the count ("total;page;count").
SCR_EXPORT int OnDisplayDataCnt(IUXControl* control, unsigned char* header, unsigned char* data, intptr_t length) {
  Held<IUXDataLinker> linker;
  if (length == 0 || !data || ResultCode(header) > kLastGoodResult || !AsLinker(control, linker)) return 0;
  const std::string extra = ExtraOf(control).substr(0, 199);
  if (extra.empty()) return 0;
  std::vector<long> fields;
  for (size_t at = 0; fields.size() < 3;) {
    const size_t semicolon = extra.find(';', at);
    const std::string piece = extra.substr(at, std::min<size_t>(9, (semicolon == std::string::npos ? extra.size() : semicolon) - at));
    fields.push_back(piece.empty() ? -1 : std::atol(piece.c_str()));
    if (semicolon == std::string::npos) break;
    at = semicolon + 1;
  }
  fields.resize(3, -1);
  const int total = FieldNumber(linker.p, fields[0], data, length, 8);
  const int page = FieldNumber(linker.p, fields[1], data, length, 5);
  const int count = FieldNumber(linker.p, fields[2], data, length, 4);
  char text[160];
  if (total != 0 && count != 0)
    std::snprintf(text, sizeof text, "<MESSAGE>%d\x8c\x8f\x92\x86 %d-%d\x8c\x8f\x95\x5c\x8e\xa6 </MESSAGE>", total,
                  kRowsPerPage * page - (kRowsPerPage - 1), kRowsPerPage * page + count - kRowsPerPage);  // 件中 / 件表示
  else
    std::snprintf(text, sizeof text, "%s",
                  "<MESSAGE>\x8a\x59\x93\x96\x83\x66\x81\x5b\x83\x5e\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82"
                  "\xf1</MESSAGE>");  // 該当データが存在しません
  Held<IUXControl> cell;
  if (linker->GetErrorCtrl(&cell) == S_OK && cell) scrinfo::SetValue(cell.p, text);
  return 1;
}

// The clock cell "cell_time" shows the time of the broker's clock.
SCR_EXPORT int OnUpdateTime(IUXControl* control) {
  Held<IUXControl> cell;
  if (!GetControl(control, "cell_time", &cell) || !cell) return 0;
  const std::time_t now = std::time(nullptr);
  const std::tm local = TradingTime(now);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  scrinfo::SetValue(cell.p, text);
  return 1;
}

// The button's Param names a data linker of the screen, which asks again.
SCR_EXPORT int RequeryTR(IUXControl* button) {
  Held<IUXDataLinker> linker;
  const std::string name = scrinfo::ParamOf(button);
  if (!name.empty() && GetControl(button, name.c_str(), &linker) && linker) linker->SendRequestData();
  return 1;
}

// Screen 3120: the cell "tbl1[9,1]" shows fields 15 and 16 over 17 and 18.
SCR_EXPORT int SCR3120_DataUpdate(IUXControl* control, unsigned char*, unsigned char* data, intptr_t length) {
  Held<IUXDataLinker> linker;
  Held<IUXControl> cell;
  if (!data || !AsLinker(control, linker) || !GetControl(control, "tbl1[9,1]", &cell) || !cell) return 1;
  const std::string text = FieldText(linker.p, 15, data, length) + FieldText(linker.p, 16, data, length) + "\n" +
                           FieldText(linker.p, 17, data, length) + FieldText(linker.p, 18, data, length);
  scrinfo::SetValue(cell.p, text);
  return 1;
}
