#pragma once
// The chart screen against tradepeer through the session: the fixtures of
// the session tests, from the opened chart to its book of orders and
// positions and the actions on its lines.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "CvtDataHandler.h"
#include "CvtFXHandlers.h"
#include "CvtScrBase.h"
#include "ModalScreen.h"
#include "OrderSession.h"
#include "PriceBar.h"
#include "UtlEngine.h"
#include "platform/loader.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_shm/ZBShm.h"


namespace chartsession {

using ordersession::In;
using sessiontest::PumpUntil;

struct PeerBar {
  int date = 0, time = 0;
  double open = 0, high = 0, low = 0, close = 0;
};

class ChartSession : public ordersession::Fixture {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* name : {"libscrchart.so", "libKVC.so"}) {
      std::error_code ignored;
      const fs::path link = utltest::LoadedEngine::Folder() / name;
      if (!fs::exists(link, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / name, link);
    }
    ordersession::Fixture::SetUp();
  }
  // The peer's clock before the log-in: the session store takes the
  // trading day from it.
  void BeforeLogIn() override { Peer("set history_clock 20261230 101500"); }
  // The host the chart control holds.
  CChartWrap* Host() {
    void* data = nullptr;
    IUXControl* chart = In(root_, "chart");
    if (chart) chart->get_UsrData(&data);
    return static_cast<CChartWrap*>(data);
  }
  // The requests tradepeer received since the last call: their codes and
  // body lengths.
  std::vector<std::pair<std::string, int>> Requests() {
    std::vector<std::pair<std::string, int>> requests;
    EXPECT_TRUE(peer_->Command("set pages 1"));
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK set pages 1"; line = peer_->NextLine()) {
      if (line.rfind("RECV ", 0) != 0) continue;
      std::istringstream words(line.substr(5));
      std::string code, key;
      int length = 0;
      words >> code >> key >> length;
      requests.emplace_back(code, length);
    }
    return requests;
  }
  // The transaction codes tradepeer received since the last call.
  std::vector<std::string> Received() {
    std::vector<std::string> codes;
    for (const auto& request : Requests()) codes.push_back(request.first);
    return codes;
  }
  // The manager the screen's manager control holds (null without one).
  CMultiChartManager* Manager() {
    void* data = nullptr;
    IUXControl* mng = In(root_, "mng");
    if (mng) mng->get_UsrData(&data);
    return static_cast<CMultiChartManager*>(data);
  }
  // The manager's current record with its one additional unit in use on
  // `pair`, set up as the main unit otherwise (null without that unit).
  static _ST_CRT_UNIT* Compared(CMultiChartManager* manager, const char* pair) {
    _ST_CRT_UNIT& unit = manager->UnitState()->Current();
    if (unit.entries.size() != 1) return nullptr;
    const int pack = unit.entries[0].condition.requestPack;
    unit.entries[0].condition = unit.main;
    unit.entries[0].condition.symbolCode = pair;
    unit.entries[0].condition.requestPack = pack;
    unit.entries[0].use = 1;
    return &unit;
  }
  // The chart screen opened: its host and its first series (null when
  // either is missing).
  CCvtScrBase* OpenChart(CChartWrap** host, const char* screen = "scr\\FXChart.zsx") {
    OpenDialog(screen);
    *host = HasFatalFailure() ? nullptr : Host();
    return *host && (*host)->DataHandler() ? (*host)->DataHandler()->ScreenHandler(0) : nullptr;
  }
  // A click on the button of `pair` in the tool bar's pair list, which
  // runs its handler.
  void PickPair(const char* pair) {
    IUXControl* pick = In(In(root_, "tbSymbol"), pair);
    ASSERT_NE(pick, nullptr) << pair;
    auto click = reinterpret_cast<int (*)(IUXControl*)>(
        platform::FindExport(platform::LoadModule("zb_ctl.dll"), "OnCodeCtrlClick"));
    ASSERT_NE(click, nullptr);
    click(pick);
  }
  // The bars tradepeer tells for a request, newest first, in prices of
  // `decimals` decimal places.
  std::vector<PeerBar> Told(const std::string& request, int decimals = 3) {
    const double unit = std::pow(10.0, decimals);
    std::vector<PeerBar> bars;
    EXPECT_TRUE(peer_->Command(request));
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line.rfind("OK ", 0) == 0) break;
      if (line.rfind("BAR ", 0) != 0) continue;
      std::istringstream words(line.substr(4));
      PeerBar bar;
      int mark = 0;
      long long open = 0, high = 0, low = 0, close = 0;
      words >> bar.date >> bar.time >> mark >> open >> high >> low >> close;
      bar.open = open / unit;
      bar.high = high / unit;
      bar.low = low / unit;
      bar.close = close / unit;
      bars.push_back(bar);
    }
    return bars;
  }
};

// The account's book on the server: its working orders and open positions
// of the chart's pair become lines once the chart is open; turning the
// chart's order lines off and on asks for the orders again.
class ChartBookSession : public ChartSession {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "24,24,1"}; }
  // The lines tradepeer's book holds for USD/JPY: its positions and its
  // working orders.
  int Held(const char* what) {
    const std::string command = std::string("dump ") + what;
    EXPECT_TRUE(peer_->Command(command));
    int n = 0;
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK " + command) break;
      std::istringstream words(line);
      std::string kind, a, b, c, d;
      words >> kind;
      if (kind == "POSITION") {
        words >> a >> b;  // account, pair
        n += b == "USD/JPY" ? 1 : 0;
      } else if (kind == "ORDER") {
        std::string number, code, account, pair, side, qty, price, status;
        words >> number >> code >> account >> pair >> side >> qty >> price >> status;
        n += pair == "USD/JPY" && status == "WORKING" ? 1 : 0;
      }
    }
    return n;
  }
};


// A user's action on an order or position line, from the order text the
// chart's selection becomes: the manager sends the inquiry, tradepeer
// answers it from its book, and the amend, cancel or settlement screen
// opens modally with that order or position. A Cancel there leaves the
// book as it was, and nothing but the inquiry went to the server.
class ChartLineActions : public ChartBookSession {
 protected:
  // The words of the book's lines of one kind.
  std::vector<std::vector<std::string>> Book(const char* what) {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : Dump(what)) {
      std::istringstream in(line);
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      lines.push_back(words);
    }
    return lines;
  }
  // The manager's order command in the module the engine loaded, found by
  // its name there: the module is the screen's, its folder the program's.
  int RunOrderCommand(int key, const std::string& text) {
    using Run = int (*)(CMultiChartManager*, int, const char*, int);
    platform::ModuleHandle module = platform::LoadModule("scrchart.dll");
    auto run = reinterpret_cast<Run>(platform::FindExport(module, "_ZN18CMultiChartManager15RunOrderCommandEiPKci"));
    void* manager = nullptr;
    if (IUXControl* mng = In(root_, "mng")) mng->get_UsrData(&manager);
    return run && manager ? run(static_cast<CMultiChartManager*>(manager), key, text.c_str(), 1) : -1;
  }
  // A working order's amend and cancel and an open position's settlement
  // from the lines of the open chart (its first series): each asks its inquiry and opens its
  // screen with the book's order or position; a Cancel there sends no
  // order and leaves the book as it was.
  // The FX chart screen opened, once its order lines are drawn: its first
  // series, null when the chart or its order handler is missing.
  CCvtScrBase* OpenChartWithLines() {
    CChartWrap* host = nullptr;
    CCvtScrBase* series = OpenChart(&host);
    auto* orders = series ? static_cast<CCSHM4FX*>(series->GetNext()) : nullptr;
    if (!orders || !PumpUntil([&] { return orders->DrawingPasses() >= 1; })) return nullptr;
    return series;
  }
  // A broker chart's order handler (named by its dynamic type: the module
  // is loaded, not linked) behind the series draws the rows of the broker
  // order list 8805, never of the FX list 8603, and its position handler
  // the book's positions.
  void ExpectBrokerOrderList(CCvtScrBase* series, const char* orderHandler) {
    auto* orders = static_cast<CCSHM4FX*>(series->GetNext());
    ASSERT_NE(orders, nullptr) << "the order handler behind the series";
    EXPECT_EQ(std::string(typeid(*orders).name()), orderHandler);
    auto* positions = static_cast<CCSHM4FX*>(orders->GetNext());
    ASSERT_NE(positions, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return orders->DrawingPasses() >= 1 && positions->DrawingPasses() >= 1; }));
    const std::vector<std::string> codes = Received();
    EXPECT_NE(std::find(codes.begin(), codes.end(), "8805"), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), "8603"), codes.end()) << "not the FX order list";
    const int working = Held("orders");
    EXPECT_GE(orders->RowsDrawn(), 1) << "the 429-byte rows were read";
    EXPECT_LE(orders->RowsDrawn(), working);
    EXPECT_EQ(positions->RowsDrawn(), Held("positions"));
  }
  void ActOnLines(CCvtScrBase* series, const char* amendPicture) {
    ASSERT_NE(series, nullptr);
    auto* orders = static_cast<CCSHM4FX*>(series->GetNext());
    ASSERT_TRUE(PumpUntil([&] { return orders->DrawingPasses() >= 1; }));
    // A working USD/JPY order and an open position of the book.
    std::string number, qty, price, position;
    for (const auto& o : Book("orders"))
      if (o.size() > 8 && o[4] == "USD/JPY" && o[8] == "WORKING" && number.empty()) number = o[1], qty = o[6], price = o[7];
    for (const auto& p : Book("positions"))
      if (p.size() > 5 && position.empty()) position = p[5];
    ASSERT_FALSE(number.empty());
    ASSERT_FALSE(position.empty());
    const std::vector<std::vector<std::string>> ordersBefore = Book("orders"), positionsBefore = Book("positions");
    Received();

    struct Action {
      int key;
      std::string text;
      const char* inquiry;
      const char* screen;  // the control the opened screen holds
    };
    const double moved = std::atof(price.c_str()) + 0.25;
    char movedText[32];
    std::snprintf(movedText, sizeof movedText, "%.3f", moved);
    const std::vector<Action> actions = {
        {'R', "USD/JPY|2|0|" + std::string(movedText) + "|" + number + "|" + qty + "|1|0|", "8461", "tblLeft"},
        {'S', "USD/JPY|0|0|0|" + number + "|0|1|-1|", "8561", "grid01"},
        {'[', "USD/JPY|0|0|0|" + position + "|0|1|0|", "8376", "idList"},
    };
    for (const Action& a : actions) {
      std::vector<std::string> opened;
      onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        IUXControl* screen = ordertest::ScreenOfLoop(loop);
        if (screen && In(screen, a.screen)) opened.push_back(a.screen);
        if (screen && a.key == 'R') {
          BSTR shown = nullptr;
          if (IUXControl* edit = In(screen, "edtPrice1")) edit->get_Value(&shown);
          EXPECT_EQ(SjisFromBSTR(shown), movedText) << "the amend screen shows the price the line went to";
          SysFreeString(shown);
          ordertest::SavePictureOf(loop.window->GetWidget(), amendPicture);
        }
        if (screen) screen->Release();
        return IDCANCEL;
      };
      ASSERT_EQ(RunOrderCommand(a.key, a.text), 1) << a.inquiry;
      ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); })) << "the screen of " << a.inquiry << " opens";
      onModal_ = nullptr;
      // The inquiry first; the screens' own rate queries beside it, but no
      // order check or order (the 80xx and 81xx codes) before or after the
      // Cancel.
      const std::vector<std::string> sent = Received();
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent[0], a.inquiry);
      for (const std::string& code : sent)
        EXPECT_TRUE(code.rfind("80", 0) != 0 && code.rfind("81", 0) != 0) << a.inquiry << " then " << code;
    }
    EXPECT_EQ(Book("orders"), ordersBefore) << "Cancel in every screen leaves the book";
    EXPECT_EQ(Book("positions"), positionsBefore);
  }
};

}  // namespace chartsession
