#pragma once
// The order screens against tradepeer behind the real session: the modules
// beside the engine, tradepeer started and the demo user logged in through
// the session, modal loops answered from a list (or by a function), and the
// book read back with "dump". The test program declares its Qt application
// and the loaded engine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenEnd.h"
#include "UtlEngine.h"
#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "ModalScreen.h"
#include "SessionTestScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_cim/Manager.h"
#include "zb_cim/ZBCim.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXKeywords.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace ordersession {

// A scaled rate as the screens print it.
inline double AsPrice(long long value, int decimals) { return static_cast<double>(value) / std::pow(10.0, decimals); }

inline std::string Fixed(long long value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, AsPrice(value, decimals));
  return text;
}

// An amount text read without its thousands separators.
inline double Amount(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  return std::atof(digits.c_str());
}

// A rate as tradepeer dumps it.
struct PeerRate {
  int decimals = 0;
  long long bid = 0, ask = 0;
};

using sessiontest::PumpUntil;
using zb_cim::CManager;

inline IUXControl* In(IUXControl* scope, const char* name) {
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

// Every open screen told of `notice`, as the order object tells them of an
// order of the account accepted (ux::kSysNotifyOrders, with its code).
inline void NotifyScreens(LONG notice, LONG code) {
  IUXMngFrame* frames = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                             reinterpret_cast<void**>(&frames)),
            S_OK);
  frames->SendSysNotify(notice, code, 0);
  frames->Release();
}

using ordertest::ScreenOfLoop;

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    for (const char* name : {"libscrorder.so", "libzb_ctl.so", "libscrinfo.so", "libzb_xctl.so"}) {
      std::error_code ignored;
      if (!fs::exists(root / name, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / name, root / name);
    }
    module_ = platform::LoadModule("scrorder.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    platform::ModuleHandle order = platform::LoadModule("zb_xctl.dll");
    ASSERT_NE(order, nullptr);
    auto reg = reinterpret_cast<HRESULT (*)()>(platform::FindExport(order, "DllRegisterServer"));
    ASSERT_EQ(reg(), S_OK);
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60), qntest::PumpUntilReadable,
                                                  PeerArgs());
    const std::string portLine = peer_->NextLine();
    peer_->NextLine();
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;
    BeforeLogIn();
    SetCfgValue("DataSvr", "IP", "127.0.0.1");
    SetCfgInt("DataSvr", "Port", std::atoi(portLine.c_str() + 5));
    SetCfgValue("Proxy", "UseProxy", "FALSE");
    Set_bRestart(0);
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                               reinterpret_cast<void**>(&data_)),
              S_OK);
    LONG* table = nullptr;
    data_->ImportFuncTbl(&table);
    auto* functions = reinterpret_cast<UXDataSvrTable*>(table);
    functions->Request_DataSvr = &Request_DataSvr;
    functions->Disconnect_DataSvr = &Disconnect_DataSvr;
    // The session's field conversions, as the client loads them with it.
    functions->ConvertByte2Str = &ConvertByte2Str;
    functions->ConvertStr2Byte = &ConvertStr2Byte;
    functions->ConvertData = &ConvertData;
    CManager& m = CManager::Get();
    m.SetBoxHook([](const zb_cim::BoxRequest&) {});
    m.SetFreeSpaceForTest(int64_t{1} << 40);
    LogIn();
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++asked_;
      if (onModal_) return onModal_(loop);
      const INT_PTR answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  // The demo user logged in through the session (again after a lost connection).
  void LogIn() { ASSERT_TRUE(sessiontest::LogIn(login_, data_)); }
  // tradepeer's options.
  virtual std::vector<std::string> PeerArgs() { return {"--seed", "11"}; }
  // Commands to tradepeer before the user logs in.
  virtual void BeforeLogIn() {}
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    if (dialog_) {
      utltest::EndScreen(dialog_);
      dialog_->Release();
    }
    CManager& m = CManager::Get();
    m.Disconnect();
    PumpUntil([&] { return !m.HasSocket(); });
    m.SetBoxHook(nullptr);
    m.SetDataManager(nullptr);
    if (data_) data_->Release();
    peer_.reset();
    SetCfgValue("PRODUCT", "MARKET", "3");
  }
  template <class F>
  F Export(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(module_, name));
  }
  // The book's lines of one kind ("orders", "positions").
  std::vector<std::string> Dump(const std::string& what) {
    std::vector<std::string> lines;
    const std::string tag = what == "orders" ? "ORDER " : "POSITION ";
    EXPECT_TRUE(peer_->Command("dump " + what));
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump " + what) break;
      if (line.rfind(tag, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> Orders() { return Dump("orders"); }
  // The peer's requests of `code` it receives after its next request of
  // `from` and before the request of `to` that follows: the requests of one
  // connection reach it in the order they were sent, so a request sent last
  // closes the count. -1 when either never comes.
  int RequestsBetween(int code, int from, int to) {
    const auto prefix = [](int c) { return "RECV " + std::to_string(c) + " "; };
    const std::string asked = prefix(code), first = prefix(from), last = prefix(to);
    std::string line = peer_->NextLine();
    for (; !line.empty() && line.rfind(first, 0) != 0; line = peer_->NextLine()) {
    }
    if (line.empty()) return -1;
    int n = 0;
    for (line = peer_->NextLine(); !line.empty(); line = peer_->NextLine()) {
      if (line.rfind(last, 0) == 0) return n;
      n += line.rfind(asked, 0) == 0;
    }
    return -1;
  }
  // The user's trade options: a market buy of `amount` USD/JPY to open in
  // `market` with the default expiry `expire`, confirmed as `cfm` says
  // ("3": no confirmation).
  static void SetTradeOptions(const char* cfm, const char* market = "3", const char* amount = "10000",
                              const char* expire = "1") {
    _TRADE_OPT options{};
    std::memcpy(options.szMarket, market, std::strlen(market));
    std::memcpy(options.szSymbol, "USD/JPY", 7);
    std::memcpy(options.szAmount, amount, std::strlen(amount));
    std::memcpy(options.szSide, "1", 1);
    std::memcpy(options.szOpenClose, "1", 1);
    std::memcpy(options.szExpire, expire, std::strlen(expire));
    std::memcpy(options.szPattern, "0", 1);
    std::memcpy(options.szCFM, cfm, std::strlen(cfm));
    Set_TradeOption(&options);
  }
  // A grid's record set, or a record set, of the open screen; null when
  // missing.
  IUXDataRecordset* Set(const char* name) {
    IUXControl* control = In(root_, name);
    if (!control) return nullptr;
    IUXDataRecordset* rows = nullptr;
    IUXCtlGrid* grid = nullptr;
    if (control->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid)) == S_OK && grid) {
      grid->GetRecordsetPtr(&rows);
      grid->Release();
    } else {
      control->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&rows));
    }
    if (rows) rows->Release();
    return rows;
  }
  LONG Count(const char* name) {
    LONG n = 0;
    if (IUXDataRecordset* rows = Set(name)) rows->get_RecordCount(&n);
    return n;
  }
  // A text field of a grid01 record.
  std::string Field(LONG row, size_t at, size_t width) {
    unsigned char* record = nullptr;
    LONG length = 0;
    if (Set("grid01")->GetRecord(row, &record, &length) != S_OK || !record) return {};
    const char* text = reinterpret_cast<const char*>(record + at);
    return std::string(text, strnlen(text, width));
  }
  // tradepeer's rates ("dump rates") by symbol.
  std::map<std::string, PeerRate> Rates() {
    std::map<std::string, PeerRate> rates;
    EXPECT_TRUE(peer_->Command("dump rates"));
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump rates") break;
      std::istringstream words(line);
      std::string tag, symbol;
      PeerRate r;
      words >> tag >> symbol >> r.decimals >> r.bid >> r.ask;
      if (tag == "RATE") rates[symbol] = r;
    }
    return rates;
  }
  // What a limit order's expiry is at each step, when the single tab
  // `single` of the open new order screen sends it with the expiry radio
  // `radio` checked and its confirmation is answered OK: the radio's text
  // and whether the tab shows a date list, the confirmation's expiry row,
  // and the time in force and expiry date tradepeer booked ("-" for none).
  struct ExpiryPath {
    std::string radio, dateShown, confirmed, bookedTif, bookedDate;
  };
  ExpiryPath PlaceLimitWithExpiry(IUXControl* single, const char* radio, int (*press)(IUXControl*)) {
    ExpiryPath path;
    IUXCtlCombo* type = nullptr;
    In(single, "cmbOdrTp")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&type));
    if (!type) return path;
    type->put_Selected(1);  // a limit
    type->Release();
    // The screen's rate first: its arrival puts the tab's automatic price,
    // over what was typed before it.
    PumpUntil([&] {
      void* data = nullptr;
      if (IUXControl* host = In(root_, "ctlPrice")) host->get_UsrData(&data);
      int64_t ask = 0;  // the ask of the screen's price record, at 27
      if (data) std::memcpy(&ask, static_cast<const char*>(data) + 27, sizeof ask);
      return ask > 0;
    }, 15000);
    BSTR price = SysAllocStringSjis("150.000");
    In(single, "edtPrc")->put_Value(price);
    SysFreeString(price);
    IUXCtlRadio* choice = nullptr;
    if (IUXControl* r = In(single, radio)) r->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&choice));
    if (!choice) return path;
    choice->put_Checked(VARIANT_TRUE);
    choice->Release();
    path.radio = platform::SjisToUtf8(zb_ctl::ControlText(In(single, radio), &IUXControl::get_Text));
    RECT list{};
    if (IUXControl* dates = In(single, "cmbExp")) dates->GetCtrlRect(&list);
    path.dateShown = list.right > list.left && In(single, "cmbExp")->IsState(NST_VISIBLE) == S_OK ? "shown" : "none";
    auto cell = Export<int (*)(IUXCtlTable*, int, int, char*, size_t)>("GetTblCellValue");
    onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ScreenOfLoop(loop);
      IUXCtlTable* table = nullptr;
      if (IUXControl* t = In(screen, "tbl_single")) t->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table));
      if (screen) screen->Release();
      if (!table) return IDOK;  // the completion box
      char text[128] = {};
      if (cell) cell(table, 18, 1, text, sizeof text);
      table->Release();
      path.confirmed = platform::SjisToUtf8(text);
      return 1;
    };
    const size_t before = Orders().size();
    press(In(single, "btnOrder"));
    PumpUntil([&] { return Orders().size() > before; }, 15000);
    onModal_ = nullptr;
    const std::vector<std::string> booked = Orders();
    if (booked.size() <= before) return path;
    std::istringstream words(booked.back());
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.size() >= 2) path.bookedTif = w[w.size() - 2], path.bookedDate = w.back();
    return path;
  }
  // The screen file `file` of the installation folder opened as a screen
  // of its own, into dialog_ and root_.
  void OpenDialog(const std::string& file) {
    IUXMngFrame* frames = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames)),
              S_OK);
    BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + file);
    IUnknown* object = nullptr;
    frames->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    frames->Release();
    ASSERT_NE(object, nullptr);
    object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&dialog_));
    object->Release();
    ASSERT_NE(dialog_, nullptr);
    IUXControl* root = nullptr;
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
    root->Release();
    root_ = root;
  }
  // The open screen shown and saved as build/pictures/<name>.
  // The open screen's widget, shown; null without one.
  QWidget* Shown() {
    IOleWindow* ole = nullptr;
    if (!dialog_ || dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) != S_OK || !ole)
      return nullptr;
    HWND window = nullptr;
    ole->GetWindow(&window);
    ole->Release();
    QWidget* widget = window ? CWnd::FromHandle(window)->GetWidget() : nullptr;
    if (widget) widget->show();
    return widget;
  }
  void Picture(const char* name) {
    QWidget* widget = Shown();
    ASSERT_NE(widget, nullptr);
    QCoreApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(widget->grab().toImage().save(QString::fromStdString((folder / name).string())));
  }
  void Peer(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }
  // Chooses tradepeer's broker edition ("set market2 otc|vmotc|off") and
  // the client's market to match, as the edition's installation sets it:
  // the OTC editions log in on the FX market 2, the plain one on 3, and
  // each gets its own market's master.
  void PeerEdition(const std::string& command) {
    Peer(command);
    SetCfgValue("PRODUCT", "MARKET", command == "set market2 otc" || command == "set market2 vmotc" ? "2" : "3");
  }

  platform::ModuleHandle module_ = nullptr;
  std::unique_ptr<qntest::PeerProcess> peer_;
  IUXMngData* data_ = nullptr;
  sessiontest::TestScreen login_;
  IUXFrameBase* dialog_ = nullptr;  // the open screen's root: a dialog or a frame
  IUXControl* root_ = nullptr;
  platform::mfc::ModalHook previous_;
  std::vector<INT_PTR> answers_;
  // When set, answers every modal loop in place of `answers_`.
  std::function<std::optional<INT_PTR>(platform::mfc::ModalLoop&)> onModal_;
  int asked_ = 0;
};

}  // namespace ordersession
