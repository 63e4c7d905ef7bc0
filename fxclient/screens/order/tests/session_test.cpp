// Screen 2110 against tradepeer behind the real session: the order button,
// the server's check reply, the user's confirmation mode and the execution
// end in exactly one booked order or none, and the order button is usable
// again once the reply has been handled.
#include <gtest/gtest.h>
#include <poll.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UtlEngine.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "OrderSession.h"
#include "SessionTestScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "qntest/QtApplication.h"
#include "scrorder/ListRates.h"
#include "scrorder/OrderSubmit.h"
#include "zb_cim/Manager.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_cim/ZBCim.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXKeywords.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using zb_cim::CManager;

QNTEST_QT_APPLICATION();
// The environment is registered while the program's statics are initialised, before any test runs,
// and googletest owns it, so g_engine is never read. The ERR_0006 text set here, "Connection
// lost", is what the lost-connection test searches for in cell_MSG, so the two must change
// together.
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}) + utltest::Section("STR_CODE", {{"ERR_1011", "Quantity"}, {"ERR_0006", "Connection lost"}, {"ERR_1080", "Nothing left to cancel"}}),
    QN_FX_HOME));

using sessiontest::PumpUntil;

using ordersession::In;

// The helpers work on the screen most recently opened. dialog_, inherited from the fixture, holds
// the counted reference, while root_ and single_ are borrowed pointers into the same screen and go
// stale when it ends. Open overwrites dialog_ without releasing it, so a test that opens several
// screens must end, release and null each one first.
class SessionOrders : public ordersession::Fixture {
 protected:
  // The confirmation mode goes into the trade options before the frame is created, so that the
  // screen opens with it. An ASSERT failing in here returns from Open only, not from the calling
  // test, which would carry on.
  void Open(const char* cfm) {
    SetTradeOptions(cfm);
    IUXMngFrame* frames = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames)),
              S_OK);
    BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\FXF2110.zsx");
    IUnknown* object = nullptr;
    frames->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    frames->Release();
    ASSERT_NE(object, nullptr);
    // QueryInterface adds the reference that dialog_ keeps; the one held through object is given
    // back on the next line.
    object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&dialog_));
    object->Release();
    ASSERT_NE(dialog_, nullptr);
    IUXControl* root = nullptr;
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
    // The reference is dropped at once and the bare pointer kept in root_. It stays usable because
    // dialog_ still holds the screen, so neither root_ nor single_ may be released by a test.
    root->Release();
    root_ = root;
    single_ = In(root_, "odrSingle");
    ASSERT_NE(single_, nullptr);
    // A market order: no price to enter.
    IUXCtlCombo* type = nullptr;
    In(single_, "cmbOdrTp")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&type));
    ASSERT_NE(type, nullptr);
    type->put_Selected(0);
    type->Release();
  }
  IUXControl* Button() { return In(single_, "btnOrder"); }
  // IsState answers S_OK when the control has the state asked about, so any other result counts as
  // enabled. Most order tests wait on this button to learn that a reply has been handled.
  bool Enabled() { return Button()->IsState(NST_DISABLE) != S_OK; }

  // The server's current bid and ask of a symbol as the screen prints them.
  std::pair<std::string, std::string> ServerRate(const std::string& symbol) {
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
    // this helper returns a pair. If the symbol is not in the dump, both strings stay empty.
    EXPECT_TRUE(peer_->Command("dump rates"));
    std::pair<std::string, std::string> rate;
    // The loop reads on to the closing OK line even after the symbol is found; lines left behind
    // would be taken for the output of the next command. Other lines met on the way, such as
    // logged requests, are discarded, so a test that wants one must look for it before calling
    // this.
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump rates") break;
      if (line.rfind("RATE " + symbol + " ", 0) != 0) continue;
      int decimals = 0;
      long long bid = 0, ask = 0;
      // The offset skips "RATE ", the symbol and one space: for USD/JPY that is 5 + 7 + 1 = 13
      // characters. "RATE USD/JPY 3 110120 110125" thus leaves three decimals, bid 110120 and ask
      // 110125.
      std::sscanf(line.c_str() + 6 + symbol.size(), "%d %lld %lld", &decimals, &bid, &ask);
      char text[64];
      SetDotPoint(text, bid, decimals);
      rate.first = text;
      SetDotPoint(text, ask, decimals);
      rate.second = text;
    }
    return rate;
  }
  static std::string TextOf(IUXControl* control) { return zb_ctl::ControlText(control, &IUXControl::get_Text); }
  // The streaming buttons' texts: the bid on the sell button, the ask on the buy button.
  std::pair<std::string, std::string> Shown() {
    // Sell comes first and buy second, matching the bid and ask order of ServerRate, so the two
    // pairs can be compared with a plain ==.
    IUXControl* stream = In(root_, "odrStrm");
    return {TextOf(In(stream, "btn_Sell")), TextOf(In(stream, "btn_Buy"))};
  }

  IUXControl* single_ = nullptr;
};

// Mode 3 asks nothing and shows only the completion box; modes 2 and 1 put a question or dialog
// first. Cancelling that ends the order, so those rows expect a single box and nothing booked.
TEST_F(SessionOrders, EachModeAndAnswerBooksOneOrderOrNone) {
  struct Case {
    const char* cfm;
    std::vector<INT_PTR> answers;  // the question or dialog, then the completion box
    size_t booked;
  } cases[] = {{"3", {IDOK}, 1}, {"2", {IDOK, IDOK}, 1}, {"2", {IDCANCEL}, 0}, {"1", {1, IDOK}, 1}, {"1", {IDCANCEL}, 0}};
  size_t before = 0;
  for (const Case& c : cases) {
    Open(c.cfm);
    answers_ = c.answers;
    asked_ = 0;
    auto press = Export<decltype(&OnOrder2110)>("OnOrder2110");
    ASSERT_EQ(press(Button()), 1);
    // This has to be checked before PumpUntil runs the message loop, since handling the reply
    // there is what enables the button again.
    EXPECT_FALSE(Enabled()) << "waiting for the check reply";
    ASSERT_TRUE(PumpUntil([&] { return Enabled(); })) << c.cfm;
    // Comparing with the length of the answer list catches a missing box as well as an extra one.
    EXPECT_EQ(asked_, static_cast<int>(c.answers.size())) << c.cfm;
    const size_t now = Orders().size();
    // The server keeps its orders from one case to the next, so each case counts only what it
    // added. Over the five rows the total runs 1, 2, 2, 3, 3.
    EXPECT_EQ(now - before, c.booked) << "CFM " << c.cfm;
    before = now;
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

TEST_F(SessionOrders, ARefusedCheckBooksNothingAndSaysWhy) {
  // The refusal is set for 8161, the check, so the order never reaches its execution. The words
  // given here must come back in the message cell.
  Peer("set error 8161 2001 Order refused");
  Open("3");
  ASSERT_EQ(Export<decltype(&OnOrder2110)>("OnOrder2110")(Button()), 1);
  ASSERT_TRUE(PumpUntil([&] { return Enabled(); }));
  EXPECT_TRUE(Orders().empty());
  BSTR text = nullptr;
  In(root_, "cell_MSG")->get_Value(&text);
  EXPECT_NE(SjisFromBSTR(text).find("Order refused"), std::string::npos);
  SysFreeString(text);
}

TEST_F(SessionOrders, AnExecutionLostWithTheConnectionSaysWhyAndALaterOrderIsSentOnce) {
  struct Case {
    const char* drop;  // tradepeer's switch on the execution
    // From the client both drops look alike, but in the second the order is already booked. With
    // the later order added, the server's total is 0 then 1 in the first pass, and 2 then 3 in the
    // second.
    size_t booked;     // what the server booked before the connection went
  } cases[] = {{"order_drop_before", 0}, {"order_drop_after", 1}};
  CManager& m = CManager::Get();
  size_t before = 0;
  for (const Case& c : cases) {
    Peer(std::string("set ") + c.drop + " 8061");
    Open("3");
    asked_ = 0;
    answers_ = {IDOK};
    auto press = Export<decltype(&OnOrder2110)>("OnOrder2110");
    ASSERT_EQ(press(Button()), 1);
    // The wait is on the socket, not on the button, so the checks that follow describe the screen
    // as the lost connection left it, before any new login.
    ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); })) << c.drop;
    EXPECT_TRUE(Enabled()) << c.drop << ": the order button is back";
    BSTR text = nullptr;
    In(root_, "cell_MSG")->get_Value(&text);
    EXPECT_NE(SjisFromBSTR(text).find("Connection lost"), std::string::npos) << c.drop;
    SysFreeString(text);
    // True in the first pass only, because the later order has raised the count to 1 by the
    // second; the picture is taken once.
    if (before == 0) Picture("FXF2110_lost.png");
    EXPECT_EQ(asked_, 1) << c.drop << ": the refusal's box, no completion box";
    EXPECT_EQ(Orders().size() - before, c.booked) << c.drop << ": never two";
    // The screen stays open across the new login. Counting again right after it shows that the
    // interrupted order was not held back and sent on reconnecting.
    LogIn();
    EXPECT_EQ(Orders().size() - before, c.booked) << c.drop << ": nothing sent again by itself";
    answers_ = {IDOK};
    asked_ = 0;
    ASSERT_EQ(press(Button()), 1);
    ASSERT_TRUE(PumpUntil([&] { return Enabled(); })) << c.drop;
    EXPECT_EQ(asked_, 1) << c.drop << ": the later order's completion";
    EXPECT_EQ(Orders().size() - before, c.booked + 1) << c.drop << ": the later order is sent once";
    before = Orders().size();
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

TEST_F(SessionOrders, TheScreenShowsTheServersRatesAndFollowsThem) {
  Open("3");
  auto rate = ServerRate("USD/JPY");
  ASSERT_FALSE(rate.first.empty());
  ASSERT_TRUE(PumpUntil([&] { return Shown() == rate; })) << Shown().first << " / " << rate.first;
  // Each pushed rate reaches the buttons; the walk moves by a few units at a time.
  for (int i = 0; i < 3; ++i) {
    Peer("push rates");
    rate = ServerRate("USD/JPY");
    ASSERT_TRUE(PumpUntil([&] { return Shown() == rate; })) << i << ": " << Shown().first << " / " << rate.first;
  }
  // Another symbol: the old registrations are released, the new symbol's rates shown.
  BSTR code = SysAllocStringSjis("EUR/USD");
  In(root_, "ctlCde")->put_Value(code);
  SysFreeString(code);
  // The release request has to be looked for before ServerRate is called, because that helper
  // reads past every line that is not the symbol's RATE line.
  ASSERT_TRUE(peer_->Expect("RECV 7952 0 20"));
  rate = ServerRate("EUR/USD");
  ASSERT_TRUE(PumpUntil([&] { return Shown() == rate; })) << Shown().first << " / " << rate.first;
  EXPECT_EQ(rate.first.find('.'), 1u) << "five decimals: " << rate.first;
  Peer("push rates");
  rate = ServerRate("EUR/USD");
  ASSERT_TRUE(PumpUntil([&] { return Shown() == rate; }));
}

// A streaming order deals at the rate its button shows: at the ask the
// server streams it fills at once (the completion box; the position opens
// at that rate); two pips away the server refuses it, the message cell says
// why and nothing is booked.
TEST_F(SessionOrders, AStreamingOrderFillsAtItsShownRateOrShowsWhyNot) {
  Open("3");
  IUXControl* buy = In(In(root_, "odrStrm"), "btn_Buy");
  ASSERT_NE(buy, nullptr);
  struct Case {
    const char* what;
    double away;  // the shown rate less the streamed ask
    // The refused case must stay last: it leaves a text on the buy button that differs from the
    // server's ask, and the wait at the top of the loop would then need a new push to succeed.
    bool fills;
  } cases[] = {{"at the streamed ask", 0.0, true}, {"two pips above it", 0.020, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rate = ServerRate("USD/JPY");
    ASSERT_TRUE(PumpUntil([&] { return Shown() == rate; })) << Shown().second << " / " << rate.second;
    char shown[32];
    // Three decimals suit USD/JPY: with a streamed ask of 110.125 the second case puts 110.145 on
    // the button.
    std::snprintf(shown, sizeof shown, "%.3f", std::atof(rate.second.c_str()) + c.away);
    zb_ctl::SetControlText(buy, &IUXControl::put_Text, shown);
    buy->EnableControl(VARIANT_TRUE);
    const size_t held = Dump("positions").size();
    answers_ = {IDOK};
    asked_ = 0;
    EXPECT_EQ(Export<decltype(&OnStreamOdr)>("OnStreamOdr")(buy), 0);
    if (c.fills) {
      ASSERT_TRUE(PumpUntil([&] { return asked_ == 1; })) << "the completion box";
      const std::vector<std::string> positions = Dump("positions");
      ASSERT_EQ(positions.size(), held + 1);
      // The spaces around symbol, quantity and rate make the match cover whole fields, so a longer
      // rate that merely begins with the same digits does not pass.
      EXPECT_NE(positions.back().find(std::string(" USD/JPY 10000 ") + shown + " "), std::string::npos)
          << positions.back();
      continue;
    }
    auto message = [&] { return zb_ctl::ControlText(In(root_, "cell_MSG"), &IUXControl::get_Value); };
    // "レートが変動しました", the server's refusal of a moved rate.
    const std::string moved = "\x83\x8C\x81\x5B\x83\x67\x82\xAA\x95\xCF\x93\xAE\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
    ASSERT_TRUE(PumpUntil([&] { return message().find(moved) != std::string::npos; })) << message();
    // The cell shows the server's text without its markers.
    const std::string text = zb_ctl::ControlText(In(root_, "cell_MSG"), &IUXControl::get_Text);
    // After it "（提示レート" and the rate shown.
    EXPECT_EQ(text.rfind(moved + "\x81\x69\x92\xF1\x8E\xA6\x83\x8C\x81\x5B\x83\x67" + shown, 0), 0u) << text;
    EXPECT_EQ(text.find("MESSAGE>"), std::string::npos) << text;
    EXPECT_EQ(asked_, 1) << "the refusal's box, no completion";
    EXPECT_EQ(Dump("positions").size(), held);
    Picture("FXF2110_stream_refused.png");
  }
}

TEST_F(SessionOrders, TheQuantityInquiryShowsWhatTheAccountMayStillOrder) {
  IUXMngFrame* frames = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                             reinterpret_cast<void**>(&frames)),
            S_OK);
  BSTR path =
      SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\lib\\FXL211001.zsx");
  IUnknown* object = nullptr;
  frames->CreateFrame(nullptr, path, &object);
  SysFreeString(path);
  frames->Release();
  ASSERT_NE(object, nullptr);
  object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&dialog_));
  IUXGateWay* gate = nullptr;
  object->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
  IUXControl* root = nullptr;
  object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  object->Release();
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(root, nullptr);
  root->Release();
  auto shown = [&] {
    BSTR text = nullptr;
    In(root, "cellQty")->get_Value(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  };
  auto ask = [&](const char* symbol) {
    // The message lives on the stack of this lambda, so the pointer handed to the screen is good
    // only for the duration of the call.
    ExportMsg message;
    message.key = "scode";
    message.value = symbol;
    gate->SendExportMsg(0, &message, nullptr);
  };
  ask("USD/JPY");
  ASSERT_TRUE(PumpUntil([&] { return shown() == "1000000"; })) << shown();
  Peer("set soft_limit * 25000");
  ask("USD/JPY");
  ASSERT_TRUE(PumpUntil([&] { return shown() == "25000"; })) << shown();
  // A code too short for a symbol is dropped by the screen: nothing is asked;
  // the server's refusal of a symbol it does not know shows in place of the quantity.
  ask("USD");
  ask("XAU/JPY");
  // Any change will do here, because the short code sends nothing and only the answer for XAU/JPY
  // can replace the 25000.
  ASSERT_TRUE(PumpUntil([&] { return shown() != "25000"; }));
  // "通貨ペア（XAU/JPY）はお取り扱いしていません"
  EXPECT_NE(shown().find("\x92\xCA\x89\xDD\x83\x79\x83\x41\x81\x69\x58\x41\x55\x2F\x4A\x50\x59\x81\x6A\x82\xCD\x82\xA8\x8E\xE6\x82\xE8\x88\xB5\x82\xA2\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1"), std::string::npos) << shown();
  // The dump serves only as an end mark: its OK line closes the stretch of output in which the
  // inquiries are counted. The very first inquiry lies before that stretch, hence two and not
  // three.
  ASSERT_TRUE(peer_->Command("dump rates"));
  int asked = 0;
  for (std::string line = peer_->NextLine(); !line.empty() && line != "OK dump rates"; line = peer_->NextLine())
    asked += line.rfind("RECV 8200 ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(asked, 2) << "the second inquiry and the unknown symbol's";
  gate->Release();
  // Its close button closes it: its window goes.
  IOleWindow* ole = nullptr;
  // The handle is fetched before the close button is used, so that the window can still be asked
  // about afterwards. Either a destroyed or a hidden window counts as closed.
  HWND window = nullptr;
  ASSERT_EQ(dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)), S_OK);
  ole->GetWindow(&window);
  ole->Release();
  ASSERT_TRUE(IsWindow(window) && IsWindowVisible(window));
  ASSERT_NE(In(root, "btnClose"), nullptr) << "the inquiry's close button";
  EXPECT_EQ(Export<int (*)(IUXControl*)>("OnCloseScreen")(In(root, "btnClose")), 1);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); })) << "the inquiry stayed";
}

TEST_F(SessionOrders, ThePositionListRegistersAndReleasesTheRatesOfItsSymbols) {
  // A minimal screen is written for this test, holding just the controls the request works with.
  // Its recordset has two fields of 10 bytes, which fixes the layout of the 20-byte records added
  // further down.
  std::ofstream(utltest::LoadedEngine::Folder() / "scr" / "positions.zsx", std::ios::binary)
      << "<dialog frame-size=\"0\" name=\"positions\" width=\"200\" height=\"80\">"
         "<combobox name=\"cmbMarket\" left=\"0\" top=\"0\" width=\"90\" height=\"22\" select=\"0\">"
         "<item text=\"FX\" value=\"3\"/></combobox>"
         "<datarecordset name=\"rs_price\"><item name=\"number\" type=\"char\" len=\"10\"/>"
         "<item name=\"pair\" type=\"char\" len=\"10\"/></datarecordset>"
         "<datalink name=\"R7452\" data-spec=\"FX_7452\"/></dialog>";
  IUXMngFrame* frames = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                             reinterpret_cast<void**>(&frames)),
            S_OK);
  BSTR path = SysAllocStringSjis(std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\positions.zsx");
  IUnknown* object = nullptr;
  frames->CreateFrame(nullptr, path, &object);
  SysFreeString(path);
  frames->Release();
  ASSERT_NE(object, nullptr);
  object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&dialog_));
  IUXControl* root = nullptr;
  object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
  object->Release();
  ASSERT_NE(root, nullptr);
  root->Release();
  IUXDataRecordset* rows = nullptr;
  In(root, "rs_price")->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&rows));
  ASSERT_NE(rows, nullptr);
  auto request = Export<decltype(&RequestRealIn2170)>("RequestRealIn2170");
  EXPECT_EQ(request(root, rows, 1), 1) << "no positions: nothing to register";
  for (const char* pair : {"USD/JPY", "EUR/USD"}) {
    // The record follows rs_price: number at offset 0, pair at offset 10. Zero-filling first
    // leaves the unused bytes of both fields as zeros.
    unsigned char record[20] = {};
    std::memcpy(record, "P0001", 5);
    std::memcpy(record + 10, pair, 7);
    rows->AddRecord(record, sizeof record);
  }
  // The lines tradepeer printed for one push, up to its OK.
  auto pushed = [&] {
    // One push yields one SEND 7452 line for each registered symbol, so the count tells how many
    // registrations are in effect: two after registering, none after the release.
    EXPECT_TRUE(peer_->Command("push rates"));
    int records = 0;
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK push rates"; line = peer_->NextLine())
      records += line.rfind("SEND 7452 ", 0) == 0 ? 1 : 0;
    return records;
  };
  // The next request line of a code, whatever its key, with its length.
  auto received = [&](const std::string& code) {
    // Lines are consumed as they are read, so two calls in a row find two separate requests. The
    // part after the last space is returned, "20" for a 20-byte request, or "none" when the output
    // runs dry.
    for (std::string line = peer_->NextLine(); !line.empty(); line = peer_->NextLine())
      if (line.rfind("RECV " + code + " ", 0) == 0) return line.substr(line.rfind(' ') + 1);
    return std::string("none");
  };
  // tradepeer prints a request when it arrives and handles it after: its
  // answer to the second one says both are in effect.
  auto answered = [&](const std::string& code) {
    // Call this only after both requests have been received; called earlier, it would read past
    // the second request while looking for an answer.
    for (std::string line = peer_->NextLine(); !line.empty(); line = peer_->NextLine())
      if (line.rfind("SEND " + code + " ", 0) == 0) return true;
    return false;
  };
  EXPECT_EQ(request(root, rows, 1), 1);
  ASSERT_EQ(received("7452"), "20");
  ASSERT_EQ(received("7452"), "20");
  ASSERT_TRUE(answered("7452"));
  EXPECT_EQ(pushed(), 2) << "both symbols' rates";
  EXPECT_EQ(request(root, rows, 0), 1);
  ASSERT_EQ(received("7952"), "20");
  ASSERT_EQ(received("7952"), "20");
  ASSERT_TRUE(answered("7952"));
  EXPECT_EQ(pushed(), 0) << "both released";
  EXPECT_EQ(request(nullptr, rows, 1), 1) << "no screen controls: nothing sent";
  EXPECT_EQ(request(root, nullptr, 1), 1);
  rows->Release();
}

TEST_F(SessionOrders, RepeatedRepliesAskOnceAndBookOnce) {
  struct Case {
    const char* code;  // the reply tradepeer sends twice
    const char* cfm;
    std::vector<INT_PTR> answers;
  } cases[] = {{"8161", "2", {IDOK, IDOK}}, {"8061", "2", {IDOK, IDOK}}, {"8161", "3", {IDOK}}, {"8061", "1", {1, IDOK}}};
  size_t before = 0;
  for (const Case& c : cases) {
    Peer(std::string("set order_twice ") + c.code);
    Open(c.cfm);
    answers_ = c.answers;
    asked_ = 0;
    ASSERT_EQ(Export<decltype(&OnOrder2110)>("OnOrder2110")(Button()), 1);
    ASSERT_TRUE(PumpUntil([&] { return Enabled(); })) << c.code << " CFM " << c.cfm;
    // A later request's reply comes after the repeats: once the rates of
    // another symbol show, every repeat has been handled.
    BSTR other = SysAllocStringSjis("EUR/USD");
    In(root_, "ctlCde")->put_Value(other);
    SysFreeString(other);
    const auto rate = ServerRate("EUR/USD");
    ASSERT_TRUE(PumpUntil([&] { return Shown() == rate; }));
    EXPECT_EQ(asked_, static_cast<int>(c.answers.size())) << c.code << " CFM " << c.cfm << ": one question, one completion";
    const size_t now = Orders().size();
    EXPECT_EQ(now - before, 1u) << c.code << " CFM " << c.cfm;
    before = now;
    EXPECT_TRUE(Enabled());
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
    // Switches the doubling off, so the peer starts the next case with single replies until that
    // case sets its own code.
    Peer("set order_twice 0");
  }
}

}  // namespace
