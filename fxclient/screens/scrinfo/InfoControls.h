#pragma once
// What the information screens' handlers share: texts of a control, the
// fields of a Param, the screen's browser, a record of a record set as
// bytes, and the fixed texts of these screens (Shift-JIS).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/activex/webbrowser2.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXControl.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace scrinfo {

std::string ValueOf(IUXControl* control);
std::string ParamOf(IUXControl* control);
// The text the control shows (a combo box: its chosen item's text).
std::string TextOf(IUXControl* control);
void SetValue(IUXControl* control, const std::string& text);
// The value set with the control's events locked: no change event fires.
void SetValueQuietly(IUXControl* control, const std::string& text);
// The "|"-separated pieces of a Param.
std::vector<std::string> SplitParam(const std::string& text);
// The text of a NUL-terminated field of at most `width` bytes at `offset`
// of a record of `length` bytes; empty past the record's end.
std::string FieldAt(const unsigned char* record, intptr_t length, size_t offset, size_t width);
std::string Trimmed(const std::string& text);

// The browser "webBrows" of the screen that holds `from` (a reference the
// caller releases), or null.
IWebBrowser2* ScreenBrowser(IUXControl* from);

// A record of a record set, read by row: the bytes the set holds (written
// in place) and their length.
struct RecordRef {
  unsigned char* data = nullptr;
  LONG length = 0;
  explicit operator bool() const { return data != nullptr && length > 0; }
  std::string Field(size_t offset, size_t width) const { return FieldAt(data, length, offset, width); }
};
RecordRef RecordAt(IUXDataRecordset* records, LONG row);
// The record set named `name` of the screen that holds `from`.
bool FindRecordset(IUXControl* from, const char* name, zb_ctl::Held<IUXDataRecordset>& out);
// The grid's record set and the record index of its selected row (grid
// rows count from 1); -1 when no row is selected.
LONG SelectedRecord(IUXCtlGrid* grid, zb_ctl::Held<IUXDataRecordset>& records);
// The grid told to show its record set again.
void RefreshGrid(IUXControl* grid, IUXDataRecordset* records);
// The screen of `sender` closed through the system module's window close.
void CloseScreen(IUXControl* sender);
// Copies a text with its terminator into a field of `width` bytes.
void PutField(unsigned char* field, size_t width, const std::string& text);

// An export of the system screens' module (found beside this one), or
// null when it cannot be loaded.
void* SystemExportAddress(const char* name);
template <class F>
F SystemExport(const char* name) {
  return reinterpret_cast<F>(SystemExportAddress(name));
}

// Fixed texts.
inline constexpr char kNoNewsBody[] =
    "\x83j\x83\x85\x81[\x83X\x8f\xda\x8d\xd7\x8f\xee\x95\xf1\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1"
    "\x81"
    "B";  // ニュース詳細情報が存在しません。
inline constexpr char kInquiryDone[] = "<MESSAGE>\x8f\xc6\x89\xef\x82\xaa\x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
                                       "B</MESSAGE>";  // 照会が完了しました。
inline constexpr char kUpdated[] = "<MESSAGE>\x8dX\x90V\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd\x81"
                                   "B</MESSAGE>";  // 更新されました。

}  // namespace scrinfo
