/*
 * Set-up links the modules into the test folder, loads them, registers the order module's classes
 * and fills both symbol lists with the same three records. A test can then open the screen file
 * and reach its controls by gate and name. Those lookups give back pointers whose reference is
 * already released, so a test borrows them and must not release them. Rates are written straight
 * into the record the ctlPrice control carries, and handlers are called through SCR by their
 * exported names.
 */
#pragma once
// The shipped new order screen opened as the client opens it, with this
// module, the shared widgets, the information screens' module and the
// order object beside the engine, a symbol master, and the user's trade
// options; pictures go to the build's "pictures" folder.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlScreens.h"
#include "platform/loader.h"
#include "scrorder/OrderPrices.h"
#include "zb_ctl/SpinEdits.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_shm/ZBShm.h"

namespace ordertest {

inline void LinkModules() {
  namespace fs = std::filesystem;
  const fs::path root = uxtest::ControlFolder::Folder().Root();
  for (const char* name : {"libscrorder.so", "libzb_ctl.so", "libscrinfo.so", "libzb_xctl.so"}) {
    std::error_code ignored;
    // An entry that is already there is kept, so repeated calls are harmless. The check takes an
    // error code and does not throw; creating the link does throw when it fails.
    if (!fs::exists(root / name, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / name, root / name);
  }
}

inline platform::ModuleHandle OrderModule() {
  // The links have to exist before the first load. The static below keeps that load's result for
  // the whole process, a null one included.
  LinkModules();
  static platform::ModuleHandle module = platform::LoadModule("scrorder.dll");
  return module;
}

template <class F>
F Export(const char* name) {
  return reinterpret_cast<F>(platform::FindExport(OrderModule(), name));
}
// Takes the function's type from its declaration and its name from the same token:
// SCR(OnOrder2120) looks up "OnOrder2120" and casts it to int (*)(IUXControl*). The declaring
// header must be included.
#define SCR(name) ::ordertest::Export<decltype(&name)>(#name)

struct Options {
  const char* market = "3";
  const char* symbol = "USD/JPY";
  const char* amount = "10000";
  const char* side = "1";
  const char* openClose = "1";
  const char* expire = "1";
  const char* pattern = "1";
  const char* limits[3] = {"50", "100", "150"};
  const char* stops[3] = {"25", "50", "75"};
  const char* cfm = "1";
};

// A fixed field of a record: the text, zero-padded, no terminator needed.
template <size_t N>
void PutField(char (&field)[N], const char* text) {
  // Clearing first removes the rest of a longer old text. With N = 4, "12" gives two characters
  // and two zeros, while "12345" is cut to "1234" without a terminator.
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N));
}

inline void SetOptions(const Options& o) {
  // The zeroed record supplies the padding, since put copies only the characters of the text and
  // cuts it at the field's size.
  _TRADE_OPT t{};
  auto put = [](char* field, size_t size, const char* text) { std::memcpy(field, text, strnlen(text, size)); };
  put(t.szMarket, sizeof t.szMarket, o.market);
  put(t.szSymbol, sizeof t.szSymbol, o.symbol);
  put(t.szAmount, sizeof t.szAmount, o.amount);
  put(t.szSide, sizeof t.szSide, o.side);
  put(t.szOpenClose, sizeof t.szOpenClose, o.openClose);
  put(t.szExpire, sizeof t.szExpire, o.expire);
  put(t.szPattern, sizeof t.szPattern, o.pattern);
  // Limits and stops pair by index: entry 0 goes to the S fields, 1 to the M fields and 2 to the L
  // fields, so the defaults pair 50 with 25, 100 with 50 and 150 with 75.
  put(t.szSLimit, sizeof t.szSLimit, o.limits[0]);
  put(t.szSStop, sizeof t.szSStop, o.stops[0]);
  put(t.szMLimit, sizeof t.szMLimit, o.limits[1]);
  put(t.szMStop, sizeof t.szMStop, o.stops[1]);
  put(t.szLLimit, sizeof t.szLLimit, o.limits[2]);
  put(t.szLStop, sizeof t.szLStop, o.stops[2]);
  put(t.szCFM, sizeof t.szCFM, o.cfm);
  Set_TradeOption(&t);
}

class Screen2110 : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    // Comes first because OrderModule also creates the link for the order object's library, which
    // is loaded further down.
    ASSERT_NE(OrderModule(), nullptr) << platform::LastLoadError();
    uxtest::ControlScreen::SetUp();
    order_ = platform::LoadModule("zb_xctl.dll");
    ASSERT_NE(order_, nullptr) << platform::LastLoadError();
    auto reg = reinterpret_cast<HRESULT (*)()>(platform::FindExport(order_, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    // The lists are reached by pointer and outlive this function, so they are emptied before
    // filling; otherwise records from an earlier set-up would remain beside the new ones.
    master->clear();
    shown->clear();
    struct Symbol {
      const char *code, *stem, *unit;
    } symbols[] = {{"USD/JPY", "USD_JPY", "00010000"}, {"EUR/USD", "EUR_USD", "00010000"},
                   {"EUR/JPY", "EUR_JPY", "00010000"}};
    for (const Symbol& s : symbols) {
      _ST_FXCODE r{};
      // The same market as the default in Options. The record starts zeroed and each copy below
      // stops one byte short, so the texts stay terminated.
      r.szMarketDivision[0] = '3';
      std::strncpy(r.szCode, s.code, sizeof r.szCode - 1);
      std::strncpy(r.szCtrlKey, s.stem, sizeof r.szCtrlKey - 1);
      std::strncpy(r.szDisplayName, s.code, sizeof r.szDisplayName - 1);
      std::strncpy(r.szTradeUnit, s.unit, sizeof r.szTradeUnit - 1);
      r.szDecPoint[0] = '3';
      r.szPrcUnit[0] = '1';
      master->push_back(r);
      shown->push_back(r);
    }
  }
  // The shipped screen file, opened by the frame manager.
  IUXFrameBase* OpenShipped(const char* file = "scr\\FXF2110.zsx") { return OpenFile(file); }
  // The named control of a tab: looked up in the tab's gate.
  IUXControl* In(const char* gate, const char* name) {
    // Searching inside the gate picks that tab's control even if another tab uses the same name.
    IUXControl* scope = Find(gate);
    if (!scope) return nullptr;
    BSTR wide = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    scope->GetCtrl(wide, &found);
    SysFreeString(wide);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) control->Release();
    return control;
  }
  template <class I>
  I* In(const char* gate, const char* name, const IID& iid) {
    // The cast is unchecked, so iid must be the identifier of I.
    IUXControl* control = In(gate, name);
    I* asked = nullptr;
    if (control) control->QueryInterface(iid, reinterpret_cast<void**>(&asked));
    if (asked) asked->Release();
    return asked;
  }
  // The numeric edit that took over a tab's price or quantity field.
  CUXCtlNumEdit* NumEditIn(const char* gate, const char* name) {
    // Goes from the table to its first cell, then to the cell's window and its CWnd. The result is
    // null when a step finds nothing or the window belongs to another class.
    IUXCtlTable* table = In<IUXCtlTable>(gate, name, IID_IUXCtlTable);
    IUnknown* cell = nullptr;
    if (table) table->GetCell(0, 0, &cell);
    IOleWindow* ole = nullptr;
    if (cell) cell->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)), cell->Release();
    HWND window = nullptr;
    if (ole) ole->GetWindow(&window), ole->Release();
    return window ? dynamic_cast<CUXCtlNumEdit*>(CWnd::FromHandlePermanent(window)) : nullptr;
  }
  std::string ValueIn(const char* gate, const char* name) {
    IUXControl* control = In(gate, name);
    return control ? Text(control, true) : "<missing>";
  }
  // The screen's own record, not a copy: what SetRate writes here is what other readers of that
  // pointer see.
  _ST_PRC_INFO* Price() {
    void* data = nullptr;
    if (IUXControl* host = Find("ctlPrice")) host->get_UsrData(&data);
    return static_cast<_ST_PRC_INFO*>(data);
  }
  void SetRate(int64_t ask, int64_t bid, int decimals = 3, int unit = 1) {
    _ST_PRC_INFO* info = Price();
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_NE(info, nullptr);
    std::memcpy(info->szCode, "USD/JPY", 7);
    info->nAsk = ask;
    info->nBid = bid;
    info->nDecimals = decimals;
    info->nPrcUnit = unit;
  }
  std::string Value(const char* name) {
    IUXControl* control = Find(name);
    return control ? Text(control, true) : "<missing>";
  }
  void SelectTab(LONG index) {
    IUXCtlTab* tab = Find<IUXCtlTab>("tabMain", IID_IUXCtlTab);
    ASSERT_NE(tab, nullptr);
    tab->put_Selected(index);
    QCoreApplication::processEvents();
  }
  void SavePicture(const char* name) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
    fs::create_directories(folder);
    // Showing the widget and running pending events lets it lay out and paint before the grab.
    Widget()->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Widget()->grab().toImage().save(QString::fromStdString((folder / name).string())));
  }
  // The screen's "tabMain" shows the left and the bottom line of its frame
  // around the panel of the selected tab in the colour of its right line
  // (whose panel ends short of it), all along the page.
  void ExpectTheTabFrameAround(const char* panelName) {
    Widget()->show();
    QCoreApplication::processEvents();
    RECT frame{}, panel{};
    IUXControl* tab = Find("tabMain");
    IUXControl* shown = Find(panelName);
    ASSERT_TRUE(tab && shown) << panelName;
    tab->GetCtrlRect(&frame);
    shown->GetCtrlRect(&panel);
    const QImage picture = Widget()->grab().toImage();
    // RECT's right and bottom are exclusive, and the frame draws these lines one pixel further in:
    // a right of 200 puts the line at x = 198.
    const LONG left = frame.left, right = frame.right - 2, bottom = frame.bottom - 2;
    ASSERT_GT(picture.height(), bottom);
    const QRgb line = picture.pixel(right, (panel.top + bottom) / 2);
    // The reference colour counts only if the pixel beside it differs; on a plain area the
    // comparisons below would prove nothing.
    EXPECT_NE(line, picture.pixel(right - 1, (panel.top + bottom) / 2)) << "the right line shows";
    // Starts two rows below the panel's top and stops before the bottom line, which the next loop
    // checks without its corners.
    int leftMissing = 0, bottomMissing = 0;
    for (LONG y = panel.top + 2; y < bottom; ++y) leftMissing += picture.pixel(left, y) != line;
    for (LONG x = left + 1; x < right; ++x) bottomMissing += picture.pixel(x, bottom) != line;
    EXPECT_EQ(leftMissing, 0) << "pixels of the left line painted over";
    EXPECT_EQ(bottomMissing, 0) << "pixels of the bottom line painted over";
    EXPECT_GT(panel.left, left) << "the panel lies inside the frame";
  }
  platform::ModuleHandle order_ = nullptr;
};

}  // namespace ordertest
