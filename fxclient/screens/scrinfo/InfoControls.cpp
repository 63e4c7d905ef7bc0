/*
 * Turns COM-style access to controls and record sets into plain strings, indices and pointers for
 * the screen handlers. Control text passes through one shared getter wrapper, and record fields
 * through a byte reader that stays inside the record. A missing control, record or field gives an
 * empty text, null, false or -1 for callers to test, or makes a setter do nothing. A selected grid
 * row becomes a zero-based record index, from which a view of the set's own bytes can be taken.
 */
#include "InfoControls.h"

#include <cstring>

#include "platform/com/oleinplace.h"
#include "platform/loader.h"
#include "zb_ctl/ChildControls.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"

namespace scrinfo {

namespace {

// A null control, a getter that leaves the string null and an empty text all give the same empty
// result. The BSTR is this function's to free once the getter returns.
std::string Read(IUXControl* control, HRESULT (IUXControl::*get)(BSTR*)) {
  if (!control) return {};
  BSTR text = nullptr;
  (control->*get)(&text);
  std::string out = text ? SjisFromBSTR(text) : std::string();
  SysFreeString(text);
  return out;
}

}  // namespace

std::string ValueOf(IUXControl* control) { return Read(control, &IUXControl::get_Value); }
std::string ParamOf(IUXControl* control) { return Read(control, &IUXControl::get_Param); }
std::string TextOf(IUXControl* control) { return Read(control, &IUXControl::get_Text); }

void SetValue(IUXControl* control, const std::string& text) {
  if (!control) return;
  BSTR wide = SysAllocStringSjis(text);
  control->put_Value(wide);
  SysFreeString(wide);
}

void SetValueQuietly(IUXControl* control, const std::string& text) {
  if (!control) return;
  control->LockEvent(VARIANT_TRUE);
  SetValue(control, text);
  control->LockEvent(VARIANT_FALSE);
}

std::vector<std::string> SplitParam(const std::string& text) {
  // Starting with one empty piece means the result never is an empty vector: "" gives one piece,
  // "a||b" gives "a", "" and "b".
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == '|')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

std::string FieldAt(const unsigned char* record, intptr_t length, size_t offset, size_t width) {
  if (!record || length <= 0 || offset >= static_cast<size_t>(length)) return {};
  // The record may end inside the field: with length 10, offset 8 and width 5 only 2 bytes are
  // scanned.
  const size_t room = std::min(width, static_cast<size_t>(length) - offset);
  const char* start = reinterpret_cast<const char*>(record + offset);
  return std::string(start, strnlen(start, room));
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

IWebBrowser2* ScreenBrowser(IUXControl* from) {
  zb_ctl::Held<IUnknown> found;
  if (!GetControl(from, "webBrows", &found) || !found) return nullptr;
  IWebBrowser2* browser = nullptr;
  if (found->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)) == S_OK && browser) return browser;
  // An engine control that hosts the browser as its child.
  zb_ctl::Held<IUXControl> host;
  if (found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&host)) != S_OK || !host) return nullptr;
  IOleObject* child = GetChildOleObj(host.p);
  if (!child || child->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)) != S_OK) return nullptr;
  return browser;
}

RecordRef RecordAt(IUXDataRecordset* records, LONG row) {
  RecordRef ref;
  LONG count = 0;
  if (!records || row < 0 || records->get_RecordCount(&count) != S_OK || row >= count) return ref;
  if (records->GetRecord(row, &ref.data, &ref.length) != S_OK) return RecordRef{};
  return ref;
}

bool FindRecordset(IUXControl* from, const char* name, zb_ctl::Held<IUXDataRecordset>& out) {
  return GetControl(from, name, &out) && out;
}

LONG SelectedRecord(IUXCtlGrid* grid, zb_ctl::Held<IUXDataRecordset>& records) {
  if (!grid || grid->GetRecordsetPtr(&records) != S_OK || !records) return -1;
  LONG row = 0, column = 0, count = 0;
  grid->GetSelectPos(&row, &column);
  records->get_RecordCount(&count);
  // Row 3 gives record 2; row 0 or a row past the count gives -1, which RecordAt turns into an
  // empty RecordRef.
  return row >= 1 && row <= count ? row - 1 : -1;
}

void RefreshGrid(IUXControl* grid, IUXDataRecordset* records) {
  // The record set tells its consumers, the grid among them, as after a
  // reply: the grid's rows take the records' bytes again.
  if (!grid || !records) return;
  records->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
}

void* SystemExportAddress(const char* name) {
  // Loaded at the first call and kept. A failed load is kept too, so later calls return null
  // without trying again.
  static const platform::ModuleHandle module = platform::LoadModule("scrsystem.dll");
  return module ? platform::FindExport(module, name) : nullptr;
}

void CloseScreen(IUXControl* sender) {
  using Close = int (*)(IUXControl*);
  static const Close close = SystemExport<Close>("WindowClose");
  if (close) close(sender);
}

void PutField(unsigned char* field, size_t width, const std::string& text) {
  if (!field || width == 0) return;
  // One byte is reserved for the terminator: width 5 stores "abcdef" as "abcd".
  const size_t n = std::min(text.size(), width - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace scrinfo
