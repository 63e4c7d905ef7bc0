// Handlers shared by the list, settlement and order screens: a linker's
// reply handed to the screen as a posted user message, requests of named
// linkers, re-paging, the tick list of a paged list, the fallback to page 1
// when a later page comes back empty, amounts in yen, and symbol codes that
// arrive by export message or drop routed to the symbol bar.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win.h"
#include "scrorder/OrderControls.h"
#include "scrorder/OrderExports.h"
#include "scrorder/ListHelpers.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_eng/UXExport.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrorder::Named;
using scrorder::SetText;
using scrorder::TextOf;

// The top-level gate of the control's screen: climbing from its gate (or
// from itself when it is a gate, as a screen's own dialog is).
IUXGateWay* TopGate(IUXControl* control) {
  // The gate returned carries a reference that the caller must release. Null comes back only when
  // the control is no gate itself and can't name one.
  IUXGateWay* gate = nullptr;
  if (control->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) {
    gate = nullptr;
    if (control->GetGateCtrl(&gate) != S_OK || !gate) return nullptr;
  }
  // The parent is fetched while the child is still held, and only then is the child released, so
  // one reference is held at a time. The climb ends at the gate that reports no parent, and that
  // gate's reference passes to the caller.
  for (;;) {
    IUXGateWay* parent = nullptr;
    if (gate->GetParentGate(&parent) != S_OK || !parent) return gate;
    gate->Release();
    gate = parent;
  }
}

// The child of the symbol bar named `name`, held by the caller; or null.
IUXControl* SymbolButton(IUXControl* bar, const std::string& name) {
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  bar->GetCtrl(wide, &found);
  SysFreeString(wide);
  IUXControl* button = nullptr;
  if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&button));
  if (found) found->Release();
  return button;
}

constexpr size_t kShortCode = 6;

// The reply lengths of the copies made and not given back yet.
std::mutex g_copiesLock;
// Keyed by the copy's address: NewReplyCopy adds the entry and FreeReplyCopy takes it out. Both,
// like the lookup, hold g_copiesLock.
std::unordered_map<const void*, size_t> g_copyLengths;

// A copy posted to a screen that closed before the message came never
// reaches the handler that owns it: what is left is freed as the module
// goes (before the lengths above).
struct CopiesLeftAtUnload {
  ~CopiesLeftAtUnload() {
    std::lock_guard<std::mutex> guard(g_copiesLock);
    for (const auto& left : g_copyLengths) std::free(const_cast<void*>(left.first));
    g_copyLengths.clear();
  }
} g_copiesLeftAtUnload;

}  // namespace

// Gives the length of the reply as received, not the size of the padded buffer. A pointer that
// NewReplyCopy did not make, or one already freed, gives 0, so a 0 does not prove that the copy
// exists.
size_t PostedReplyLength(const void* copy) {
  std::lock_guard<std::mutex> guard(g_copiesLock);
  auto it = g_copyLengths.find(copy);
  return it == g_copyLengths.end() ? 0 : it->second;
}

// The reply reaches the screen as kScreenUserMessage, with the code in WPARAM and a private copy
// in LPARAM. The copy is needed because a posted message is handled after this call has returned.
// A no-data message carries 0 in LPARAM, so a receiver must accept a null copy. The return value
// is 0 on every path and tells nothing about success.
SCRORDER_EXPORT int OnReceiveTRToScreen(IUXControl* control, intptr_t request, intptr_t data, intptr_t length) {
  if (!control) return 0;
  HWND window = nullptr;
  zb_ctl::Held<IOleWindow> ole;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) ole->GetWindow(&window);
  if (!window) return 0;
  // A reply of 5 bytes or fewer counts as empty, one of 6 goes on. The screen hears of an empty
  // reply only when the control's Param is RCV_NODATA; otherwise it is dropped silently.
  if (length < 6) {
    if (TextOf(control, &IUXControl::get_Param) == "RCV_NODATA")
      PostMessage(window, kScreenUserMessage, static_cast<WPARAM>(kNoDataCode), 0);
    return 0;
  }
  if (!data) return 0;
  int32_t code = 0;
  // The code is the 32-bit value 8 bytes into the request header. It is copied out bytewise, so
  // the header needs no particular alignment, and without a header the code stays 0.
  if (request) std::memcpy(&code, reinterpret_cast<const unsigned char*>(request) + 8, sizeof code);
  unsigned char* copy = NewReplyCopy(reinterpret_cast<const void*>(data), static_cast<size_t>(length));
  if (!copy) return 0;
  // The receiving handler owns the copy; a copy that cannot be posted is freed here.
  if (!PostMessage(window, kScreenUserMessage, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(copy)))
    FreeReplyCopy(copy);
  return 0;
}

namespace {

std::atomic<long> g_copiesHeld{0};

}  // namespace

SCRORDER_EXPORT unsigned char* NewReplyCopy(const void* bytes, size_t length) {
  // Zero-filled past the reply, and never shorter than kMinCopy, so a
  // receiver reading a record's fixed fields stays inside the copy.
  if (length >= SIZE_MAX - kMinCopy) return nullptr;
  // The extra byte leaves a zero after the last byte of the reply, so its text can be read as a
  // terminated string. The check above keeps length + 1 from wrapping round to a tiny allocation.
  const size_t size = std::max(length + 1, kMinCopy);
  auto* copy = static_cast<unsigned char*>(std::calloc(size, 1));
  if (!copy) return nullptr;
  if (bytes && length) std::memcpy(copy, bytes, length);
  ++g_copiesHeld;
  // The length is recorded before the pointer leaves this function, so a handler that gets the
  // copy can already ask PostedReplyLength for it.
  std::lock_guard<std::mutex> guard(g_copiesLock);
  g_copyLengths[copy] = length;
  return copy;
}

// Takes pointers made by NewReplyCopy, once each: the held count drops for whatever non-null
// pointer is passed, whether or not an entry is found for it.
SCRORDER_EXPORT void FreeReplyCopy(void* copy) {
  if (!copy) return;
  --g_copiesHeld;
  {
    // The entry goes before the memory does. Were the copy freed first, another thread could be
    // given the same address, record its own length there, and lose that entry to this erase.
    std::lock_guard<std::mutex> guard(g_copiesLock);
    g_copyLengths.erase(copy);
  }
  std::free(copy);
}

SCRORDER_EXPORT long ReplyCopiesHeld() { return g_copiesHeld.load(); }

SCRORDER_EXPORT int RequestTR(IUXDataLinker* linker) {
  if (linker) linker->SendRequestData();
  return 1;
}

SCRORDER_EXPORT int OnRequestTR(IUXControl* control) {
  if (!control) return 1;
  const std::string linker = TextOf(control, &IUXControl::get_Param);
  zb_ctl::Held<IUXGateWay> gate;
  if (control->GetGateCtrl(&gate) == S_OK && gate) SendTrFunc(gate.p, linker.c_str());
  return 1;
}

// This only ever disables: a Value other than "1", an empty one included, turns the control off,
// and "1" leaves its state as it was.
SCRORDER_EXPORT int OnSetEnableStat(IUXControl* control) {
  if (control && TextOf(control, &IUXControl::get_Value) != "1") control->EnableControl(VARIANT_FALSE);
  return 1;
}

// The vector belongs to the control through its UsrData until OnDestroyChkRecord deletes it. Code
// that reads UsrData must cast to this same vector type.
SCRORDER_EXPORT int OnCreateChkRecord(IUXControl* control) {
  if (control) control->put_UsrData(new std::vector<TickEntry>);
  return 1;
}

SCRORDER_EXPORT int OnDestroyChkRecord(IUXControl* control) {
  if (!control) return 1;
  void* data = nullptr;
  control->get_UsrData(&data);
  if (!data) return 1;
  delete static_cast<std::vector<TickEntry>*>(data);
  // With the pointer cleared, a second destroy call finds null and returns before the delete.
  control->put_UsrData(nullptr);
  return 1;
}

// Keeps the current page number in "pagestorage" for OnCheckEmptyPage to compare when the reply is
// in. It must therefore run before the reply is checked.
SCRORDER_EXPORT int OnPreCheckEmptyPage(IUXControl* control) {
  IUXControl* storage = Named(control, "pagestorage");
  if (!storage) return 1;
  if (IUXControl* page = Named(control, "ctl_Page")) {
    SetText(storage, &IUXControl::put_Value, TextOf(page, &IUXControl::get_Value));
    page->Release();
  }
  storage->Release();
  return 0;
}

// The server counts the pages of an empty list as 0, while the page asked
// for (and shown) stays 1; the page count then shows the list's one empty
// page, so that the navigator reads "1 / 1" rather than "1 / 0".
namespace {
void ShowTheEmptyPage(IUXControl* control) {
  IUXControl* last = Named(control, "ctl_LastPage");
  if (!last) return;
  if (std::atoi(TextOf(last, &IUXControl::get_Value).c_str()) < 1) SetText(last, &IUXControl::put_Value, "1");
  last->Release();
}
}  // namespace

SCRORDER_EXPORT int OnCheckEmptyPage(IUXControl* control, intptr_t, intptr_t, intptr_t length) {
  if (length <= 0) return 1;
  ShowTheEmptyPage(control);
  zb_ctl::Held<IUXCtlGrid> grid;
  zb_ctl::Held<IUXControl> storage;
  if (!GetControl(control, "grid01", &grid) || !GetControl(control, "pagestorage", &storage)) return 1;
  zb_ctl::Held<IUXDataRecordset> records;
  LONG count = 0;
  if (grid->GetRecordsetPtr(&records) == S_OK && records) records->get_RecordCount(&count);
  const int stored = std::atoi(TextOf(storage.p, &IUXControl::get_Value).c_str());
  // With page 3 stored and no records, ctl_Page goes back to "1". A stored 1 is left alone,
  // because an empty first page has no earlier page to fall back to. A grid that gives no
  // recordset also counts as empty here.
  if (count == 0 && stored > 1) {
    if (IUXControl* page = Named(control, "ctl_Page")) {
      SetText(page, &IUXControl::put_Value, "1");
      page->Release();
    }
  }
  return 1;
}

// Repeats the linker's last inquiry with another page number. The page control supplies the whole
// setup: ExtraData names the linker, Value is the page, and Param is the number of the page field
// in the request format.
SCRORDER_EXPORT int OnPageUpdateTRSend(IUXControl* control) {
  if (!control) return 1;
  const std::string linkerName = TextOf(control, &IUXControl::get_ExtraData);
  if (linkerName.empty()) return 1;
  zb_ctl::Held<IUXDataLinker> linker;
  if (!GetControl(control, linkerName.c_str(), &linker) || !linker) return 1;
  const int page = std::atoi(TextOf(control, &IUXControl::get_Value).c_str());
  const int field = std::atoi(TextOf(control, &IUXControl::get_Param).c_str());
  LONG offset = 0;
  if (field > 0) {
    zb_ctl::Held<IUXDataSpec> spec;
    zb_ctl::Held<IUXDataFormats> formats;
    zb_ctl::Held<IUXDataBasis> format;
    if (linker->get_DataSpecPtr(&spec) == S_OK && spec && spec->GetRequestFormat(&formats) == S_OK && formats &&
        formats->GetFormat(field, &format) == S_OK && format)
      format->get_DataOffset(&offset);
  }
  unsigned char condition[1024] = {};
  LONG length = 0;
  linker->GetCondition(condition, sizeof condition, &length);
  // The reported length is held within the buffer, since the offset checks and the request below
  // rely on it.
  length = std::clamp<LONG>(length, 0, sizeof condition);
  if (length > 0) {
    // An offset of 0 means that no field was found, and the page is then taken to start 10 bytes
    // before the end: a condition of 143 bytes has it at 133. A condition of 8 bytes would give
    // -2, which the next check rejects, and the request goes out unchanged.
    const LONG at = offset != 0 ? offset : length - 10;
    if (at >= 0 && at + 5 <= length) {
      char number[16];
      std::snprintf(number, sizeof number, "%d", page < 2 ? 1 : page);
      // The five bytes are cleared first, so going from page 12 to page 3 leaves "3" followed by
      // zeros and not "32".
      std::memset(condition + at, 0, 5);
      std::memcpy(condition + at, number, std::min<size_t>(std::strlen(number), 5));
    }
  }
  std::string code = linkerName;
  _gatherNumber(code.data());
  // _gatherNumber works on the characters in place and can't change the string's size, so the
  // string is cut at the terminator here.
  code.resize(std::strlen(code.c_str()));
  // The condition was read into the local buffer above, so the new request does not depend on what
  // the linker keeps after this call.
  linker->ClearLinker();
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) == S_OK &&
      manager) {
    BSTR wide = SysAllocStringSjis(code);
    manager->RequestData(linker.p, wide, condition, length);
    SysFreeString(wide);
    manager->Release();
  }
  return 1;
}

SCRORDER_EXPORT int RequeryTRForPage(IUXControl* control) {
  if (IUXControl* page = Named(control, "ctl_Page")) {
    OnPageUpdateTRSend(page);
    page->Release();
  }
  return 1;
}

SCRORDER_EXPORT int OnUpdateCodeValue(IUXControl* control) {
  const std::string code = TextOf(control, &IUXControl::get_Value);
  // Codes of up to six characters return 0 and leave the symbol bar as it is; only longer ones are
  // passed to it.
  if (code.size() <= kShortCode) return 0;
  if (IUXControl* bar = Named(control, "ctlCde")) {
    SetText(bar, &IUXControl::put_Value, code);
    bar->Release();
  }
  return 1;
}

SCRORDER_EXPORT int OnApplyComma(IUXControl* control) {
  std::string value = TextOf(control, &IUXControl::get_Value);
  if (value.empty()) return 0;
  const std::string target = TextOf(control, &IUXControl::get_Param);
  if (value[0] == '+') value.erase(0, 1);
  if (value.find(',') == std::string::npos) {
    // Room for the separators that ApplyComma puts in place: "1234567" gets 22 bytes and needs 10
    // as "1,234,567" with its terminator. A value that already has a comma skips this, so it isn't
    // grouped twice.
    std::vector<char> grouped(value.size() * 2 + 8, '\0');
    std::memcpy(grouped.data(), value.data(), value.size());
    ApplyComma(grouped.data());
    value = grouped.data();
  }
  if (IUXControl* shown = Named(control, target.c_str())) {
    SetText(shown, &IUXControl::put_Value, value + " \x89~");
    shown->Release();
  }
  return 1;
}

SCRORDER_EXPORT int OnEnableStreamButtons(IUXControl* control, intptr_t, intptr_t, intptr_t flag) {
  if (!flag) return 0;
  IUXControl* table = Named(control, "mtbl");
  if (!table) return 0;
  OnEnableStreamBtns(table, 1, "");
  table->Release();
  return 1;
}

SCRORDER_EXPORT int OnPreExpRCVCodeContrl(IUXControl* control, intptr_t, intptr_t message, intptr_t) {
  IUXControl* bar = Named(control, "ctlCde");
  if (!bar) return 1;
  if (const auto* msg = reinterpret_cast<const ExportMsg*>(message)) {
    std::vector<std::string> codes;
    if (msg->key == "scode") {
      codes.push_back(msg->value);
    } else {
      for (const auto& [name, value] : msg->pairs)
        if (name == "scode") codes.push_back(value);
    }
    for (const std::string& code : codes) {
      // A code longer than six characters presses the button of that name, a shorter one presses
      // all_Issue. A long code without a button is passed over, whereas a drop adds it to the bar.
      if (IUXControl* button = SymbolButton(bar, code.size() > kShortCode ? code : std::string("all_Issue"))) {
        OnCodeCtrlClick(button);
        button->Release();
      }
    }
  }
  bar->Release();
  return 1;
}

// A drop within one screen returns 1 and changes nothing. A drop from elsewhere returns 0, even
// when its code has been taken over.
SCRORDER_EXPORT int OnPreDropCodeContrl(IUXControl* control, intptr_t message, intptr_t, intptr_t from,
                                        intptr_t to) {
  IUXControl* bar = Named(control, "ctlCde");
  if (!bar) return 0;
  int result = 0;
  const auto* msg = reinterpret_cast<const ExportMsg*>(message);
  if (IsSameScreen(reinterpret_cast<IUXControl*>(from), reinterpret_cast<IUXControl*>(to))) {
    result = 1;
  } else if (msg) {
    // Points into the message instead of copying, so it is good only while the message lives. Only
    // the first scode counts here, while the export handler above goes through all of them.
    const std::string* code = nullptr;
    if (msg->key == "scode") {
      code = &msg->value;
    } else {
      for (const auto& pair : msg->pairs)
        if (pair.first == "scode") {
          code = &pair.second;
          break;
        }
    }
    if (code) {
      if (IUXControl* button = SymbolButton(bar, *code)) {
        OnCodeCtrlClick(button);
        button->Release();
      } else {
        InsertCodeCtrl(bar, code->c_str());
      }
    }
  }
  bar->Release();
  return result;
}

SCRORDER_EXPORT int OnPreDropCodeContrlInPanel(IUXControl*, intptr_t message, intptr_t dragging) {
  if (auto* gate = reinterpret_cast<IUXGateWay*>(dragging))
    gate->SendExportMsg(32, reinterpret_cast<void*>(message), nullptr);
  return 1;
}

SCRORDER_EXPORT int IsSameScreen(IUXControl* first, IUXControl* second) {
  if (!first || !second) return 0;
  IUXGateWay* a = TopGate(first);
  IUXGateWay* b = TopGate(second);
  // Both references are still held while the addresses are compared, so neither gate can have gone
  // and had its address reused. Two controls without a gate do not count as the same screen.
  const bool same = a && b && a == b;
  if (a) a->Release();
  if (b) b->Release();
  return same ? 1 : 0;
}
