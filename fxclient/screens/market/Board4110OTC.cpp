// The OTC rates board 4110 (scrmarket/OtcBoard.h): pages of price panels
// in table cells, the per-panel symbol codes kept in a state object on the
// board's gateway, saved with the screen state in "price_panel".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mfc/cursor.h"
#include "platform/storage.h"
#include "BoardParts.h"
#include "scrboard/RateBoards.h"
#include "scrboard/RatePanel.h"
#include "scrmarket/OtcBoard.h"
#include "scrorder/OrderControls.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXKeywords.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using scrmarket::Named;
using scrmarket::PieceOf;
using scrorder::SetText;
using scrorder::TextOf;
using zb_ctl::Held;

constexpr int kDefaultSize = 5;        // rows and columns of an unusable layout
constexpr char kLayoutSeparators[] = " x";  // the layout's "r x c"
constexpr size_t kCodeBytes = 40;      // one saved code, NUL-terminated
constexpr DWORD kStreamOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kStreamCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr char16_t kStreamName[] = u"price_panel";

struct st_code {
  char code[kCodeBytes];
};

struct OTCBoardState {
  IUXControl* owner = nullptr;  // not owned
  std::vector<st_code> codes;
  int rows = 0, columns = 0;
};

// Every state the module made: a gateway's user data is only taken for a
// state when it is one of these, and what a board never destroyed goes
// with the module.
std::mutex g_statesLock;
std::vector<std::unique_ptr<OTCBoardState>> g_states;

OTCBoardState* NewState(IUXControl* owner) {
  auto made = std::make_unique<OTCBoardState>();
  made->owner = owner;
  std::lock_guard<std::mutex> guard(g_statesLock);
  g_states.push_back(std::move(made));
  return g_states.back().get();
}

void DestroyState(OTCBoardState* state) {
  std::lock_guard<std::mutex> guard(g_statesLock);
  for (auto it = g_states.begin(); it != g_states.end(); ++it)
    if (it->get() == state) {
      g_states.erase(it);
      return;
    }
}

OTCBoardState* StateOf(IUXControl* control) {
  void* data = nullptr;
  if (!control || control->get_UsrData(&data) != S_OK || !data) return nullptr;
  std::lock_guard<std::mutex> guard(g_statesLock);
  for (const auto& state : g_states)
    if (state.get() == data) return state.get();
  return nullptr;
}

st_code CodeOf(const std::string& text) {
  st_code element{};
  std::memcpy(element.code, text.data(), std::min(text.size(), kCodeBytes - 1));
  return element;
}

// One code a panel, as the panels are laid out: element k is panel k's.
void ResetPanelCodes(OTCBoardState* state) {
  state->codes.clear();
  for (const std::string& pair : scrboard::PanelPairs()) state->codes.push_back(CodeOf(pair));
}

bool InSymbolList(const char* code) {
  const std::vector<std::string> pairs = scrboard::PanelPairs();
  return std::find(pairs.begin(), pairs.end(), code) != pairs.end();
}

// The saved codes that the customer's list still has, in their order; the
// whole list when none is left (or nothing was saved).
void LoadPanelCodes(IStorage* storage, OTCBoardState* state) {
  Held<IStream> stream;
  if (storage && storage->OpenStream(kStreamName, nullptr, kStreamOpen, 0, &stream) == S_OK && stream) {
    int32_t count = 0;
    ULONG read = 0;
    if (stream->Read(&count, sizeof count, &read) == S_OK && read == sizeof count) {
      // The stream's own end bounds the count, however large it claims.
      for (int32_t i = 0; i < count; ++i) {
        st_code element{};
        if (stream->Read(element.code, kCodeBytes, &read) != S_OK || read != kCodeBytes) break;
        element.code[kCodeBytes - 1] = '\0';
        if (InSymbolList(element.code)) state->codes.push_back(element);
      }
    }
  }
  if (state->codes.empty()) ResetPanelCodes(state);
}

void SavePanelCodes(OTCBoardState* state, IStorage* storage) {
  Held<IStream> stream;
  if (!storage || storage->CreateStream(kStreamName, kStreamCreate, 0, 0, &stream) != S_OK || !stream) return;
  const int32_t count = static_cast<int32_t>(state->codes.size());
  ULONG written = 0;
  stream->Write(&count, sizeof count, &written);
  for (const st_code& element : state->codes) stream->Write(element.code, kCodeBytes, &written);
}

void SetPanelCode(const std::string& code, long index, OTCBoardState* state) {
  if (!state || index < 0 || static_cast<size_t>(index) >= state->codes.size() || code.empty()) return;
  state->codes[static_cast<size_t>(index)] = CodeOf(code);
}

// The state of the gateway of `control`, made (and filled from the
// customer's list) when it has none.
OTCBoardState* GatewayState(IUXControl* control) {
  Held<IUXGateWay> gate;
  Held<IUXControl> gateControl;
  if (control->GetGateCtrl(&gate) != S_OK || !gate ||
      gate->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&gateControl)) != S_OK || !gateControl)
    return nullptr;
  if (OTCBoardState* state = StateOf(gateControl.p)) return state;
  OTCBoardState* state = NewState(gateControl.p);
  LoadPanelCodes(nullptr, state);
  gateControl->put_UsrData(state);
  return state;
}

// The panels of the page's table, the window fitted to the whole table.
void BuildPricePanels(IUXControl* page, int rows, int columns) {
  Held<IUXCtlTable> table;
  if (page->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)) != S_OK || !table) return;
  // The panels show the board's codes: the customer's list, or what was
  // saved and dropped since.
  std::vector<std::string> pairs;
  if (OTCBoardState* state = GatewayState(page)) {
    state->rows = rows;
    state->columns = columns;
    for (const st_code& element : state->codes) pairs.emplace_back(element.code);
  } else {
    pairs = scrboard::PanelPairs();
  }
  scrboard::FillPanelGrid(page, rows, columns, pairs);
  RECT cells{};
  page->GetCtrlRect(&cells);
  scrboard::FitWindowTo(page, cells);
}

int LayChange(IUXControl* sender, intptr_t page) {
  if (sender->IsState(NST_CREATED) != S_OK) return 1;
  const std::string extra = TextOf(sender, &IUXControl::get_ExtraData);
  if (extra.empty()) return 0;
  Held<IUXCtlTab> tab;
  Held<IUXControl> layout;
  if (!Named(sender, PieceOf(extra, 0, '|'), tab) || !Named(sender, PieceOf(extra, 2, '|'), layout)) return 0;
  Held<IUXCtlTable> isTable;
  if (!Named(sender, PieceOf(extra, 1, '|'), isTable)) return 1;
  int rows = 0, columns = 0;
  if (!scrboard::ParseLayout(TextOf(layout.p, &IUXControl::get_Value), kLayoutSeparators, &rows, &columns))
    rows = columns = kDefaultSize;
  Held<IUXControl> item;
  if (tab->GetItem(static_cast<LONG>(page), &item) != S_OK || !item) return 1;
  Held<IUXCtlTable> pageTable;
  if (item->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&pageTable)) == S_OK && pageTable)
    BuildPricePanels(item.p, rows, columns);
  return 1;
}

// The value of the message's last parameter `name` (any letter case).
std::string LastParam(const ExportMsg& message, const char* name) {
  std::string value;
  for (const auto& [key, text] : message.pairs)
    if (strcasecmp(key.c_str(), name) == 0) value = text;
  return value;
}

int DragData(IUXControl* sender, const ExportMsg* message) {
  OTCBoardState* state = StateOf(sender);
  Held<IUXCtlTable> table;
  if (!state || !message || !GetControl(sender, "tabPrcBdr", &table) || !table) return 1;
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (sender->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) != S_OK || !ole ||
      ole->GetWindow(&window) != S_OK || !window)
    return 1;
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(window, &point);
  LONG row = -1, column = -1;
  if (table->QuerySelectPos(point, &row, &column) != S_OK) return 1;
  // A point outside the table's cells names no panel.
  if (row < 0 || column < 0) return 1;
  const long index = static_cast<long>(state->columns) * row + column;
  const std::string code = LastParam(*message, "scode");
  if (index < 0 || static_cast<size_t>(index) >= state->codes.size() || code.empty()) return 1;
  SetPanelCode(code, index, state);
  // The panel under the drop shows and streams the dropped symbol at once
  // (the code list keeps it for the next layout and the next run); a code
  // the customer's list does not have leaves the panel as it was.
  if (!InSymbolList(code.c_str()) || !scrboard::ShowPairInCell(table.p, row, column, code, static_cast<size_t>(index)))
    WriteLog(1, __FILE__, __func__, __LINE__, "rates board: \"%s\" dropped on panel %ld is not shown", code.c_str(),
             index);
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OTC4110_OnLoad(IUXControl* sender, intptr_t storage, intptr_t, intptr_t) {
  return scrmarket::Guarded("OTC4110_OnLoad", [&] {
    if (!sender) return 1;
    // A second load of the same board starts again from the storage.
    if (OTCBoardState* old = StateOf(sender)) DestroyState(old);
    OTCBoardState* state = NewState(sender);
    sender->put_UsrData(state);
    LoadPanelCodes(reinterpret_cast<IStorage*>(storage), state);
    return 1;
  });
}

SCRMARKET_EXPORT int OTC4110_OnSave(IUXControl* sender, intptr_t storage, intptr_t, intptr_t last) {
  return scrmarket::Guarded("OTC4110_OnSave", [&] {
    OTCBoardState* state = StateOf(sender);
    if (!state) return 1;
    SavePanelCodes(state, reinterpret_cast<IStorage*>(storage));
    if (last == 0) {
      DestroyState(state);
      sender->put_UsrData(nullptr);
    }
    return 1;
  });
}

SCRMARKET_EXPORT int OTC4110_LayChange(IUXControl* sender, intptr_t, intptr_t page) {
  return scrmarket::Guarded("OTC4110_LayChange", [&] { return sender ? LayChange(sender, page) : 0; });
}

SCRMARKET_EXPORT int OTC4110_LayerCount(IUXControl* sender) {
  return scrmarket::Guarded("OTC4110_LayerCount", [&] {
    Held<IUXControl> layout;
    if (!GetControl(sender, "laysave", &layout) || !layout) return 0;
    OTCBoardState* state = GatewayState(sender);
    if (!state) return 1;
    // The layout's first choice comes as the board opens, before any page
    // is laid out: the codes loaded with the board (those the user dropped
    // before) stay; a later choice starts again from the customer's list.
    const bool laidOut = state->rows > 0 || state->columns > 0;
    if (!scrboard::ParseLayout(TextOf(layout.p, &IUXControl::get_Value), kLayoutSeparators, &state->rows,
                               &state->columns))
      state->rows = state->columns = 0;
    if (!laidOut) return 1;
    ResetPanelCodes(state);
    // A later choice lays the page shown out in it at once: left to the
    // next change of the display mode, the choice changed nothing the
    // user could see.
    Held<IUXControl> tabControl;
    Held<IUXCtlTab> tab;
    LONG page = 0;
    if (GetControl(sender, "tabBoard", &tabControl) && tabControl &&
        tabControl->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) == S_OK && tab &&
        tab->get_Selected(&page) == S_OK)
      LayChange(tabControl.p, page);
    return 1;
  });
}

SCRMARKET_EXPORT int OTC4110_OnExpData(IUXControl* sender, intptr_t, intptr_t message, intptr_t) {
  return scrmarket::Guarded("OTC4110_OnExpData", [&] {
    OTCBoardState* state = StateOf(sender);
    const auto* msg = reinterpret_cast<const ExportMsg*>(message);
    if (!state || !msg) return 1;
    for (const auto& [name, value] : msg->pairs)
      if (strcasecmp(name.c_str(), "pnl-idx") == 0 && !value.empty())
        SetPanelCode(msg->value, std::atol(value.c_str()), state);
    return 1;
  });
}

SCRMARKET_EXPORT int OTC4110_OnDragData(IUXControl* sender, intptr_t message, intptr_t, intptr_t, intptr_t) {
  return scrmarket::Guarded("OTC4110_OnDragData",
                            [&] { return sender ? DragData(sender, reinterpret_cast<const ExportMsg*>(message)) : 1; });
}

}  // extern "C"
