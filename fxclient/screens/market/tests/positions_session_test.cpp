// The brokers' position lists 2170 against tradepeer's book and OTC rates
// through the session, on each edition: every position's current price,
// conversion rate, valuation and total follow the valuation rules from the
// server's own figures, after the snapshot and the registrations and again
// after the rates move; the ticked positions reach the settlement screen
// once, with their ids, count and total quantity, and nothing is settled
// until that screen sends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ControlTexts.h"
#include "OrderSession.h"
#include "qntest/QtApplication.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "scrorder/OrderPrices.h"
#include "zb_shm/ZBShm.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"

namespace {

QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}) +
        utltest::Section("STR_CODE", {{"ERR_1016", "No position ticked"}, {"ERR_0006", "Connection lost"},
                                      {"ERR_1038", "No amount"}, {"ERR_1041", "Not an amount"},
                                      {"ERR_1039", "Withdrawal done"}, {"ERR_1040", "Deposit done"},
                                      {"ERR_1043", "Deposit accepted"}, {"ERR_1044", "Withdrawal accepted"},
                                      {"STR_1000", "Transfer"},
                                      {"ERR_1036", "Tick the streaming confirmation"}}),
    QN_FX_HOME));

using ordersession::In;
using sessiontest::PumpUntil;

using Rate = ordersession::PeerRate;

struct Position {
  std::string pair, price, side, market;
  long qty = 0, swap = 0;
  std::string opening;  // the number of the execution that opened it
};

using ordersession::Amount;
using ordersession::AsPrice;
using ordersession::Fixed;

using markettest::TextOf;
using markettest::ValueOf;

// A screen file of the engine's folder replaced for one test and put back
// after it.
struct ReplacedScreen {
  std::filesystem::path path;
  std::string kept;
  bool existed = false;
  ReplacedScreen(const std::string& name, const std::string& text)
      : path(utltest::LoadedEngine::Folder() / "scr" / name) {
    std::ifstream in(path, std::ios::binary);
    existed = static_cast<bool>(in);
    if (existed) kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary) << text;
  }
  ~ReplacedScreen() {
    if (existed) std::ofstream(path, std::ios::binary) << kept;
    else std::filesystem::remove(path);
  }
};

// One broker edition's screen.
struct Edition {
  const char* name;
  const char* command;  // tradepeer's edition
  const char* file;
  const char* settlement;  // the settlement screen it opens
  LONG tickColumn;
  bool names;  // symbol names in column 20
  const char* handler;  // the normal-order button
};

const Edition kEditions[] = {
    {"OTC", "set market2 otc", "scr\\FXOTCF2170.zsx", "FXOTCF2120.zsx", 20, false, "OnNormalODRClickIn2170_OTC"},
    {"VMOTC", "set market2 vmotc", "scr\\FXVMT02F2170.zsx", "FXVMT02F2120.zsx", 21, true,
     "OnNormalODRClickIn2170_VMOTC"},
};

// The session fixture with this module beside the engine.
class MarketSession : public ordersession::Fixture {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    std::error_code ignored;
    if (!fs::exists(root / "libscrmarket.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrmarket.so", root / "libscrmarket.so");
    ordersession::Fixture::SetUp();
    market_ = platform::LoadModule("scrmarket.dll");
    ASSERT_NE(market_, nullptr) << platform::LastLoadError();
  }

  platform::ModuleHandle market_ = nullptr;
};

class BrokerPositions : public MarketSession, public ::testing::WithParamInterface<Edition> {
 protected:
  // Twelve positions of the demo user in the OTC market.
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "0,12,2"}; }
  void BeforeLogIn() override { PeerEdition(GetParam().command); }

  std::string Cell(const char* set, LONG row, LONG column) {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (Set(set)->GetData(row, column, &data, &width) != S_OK || !data) return {};
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  }
  bool Listed(const std::string& number) {
    for (LONG row = 0; row < Count("grid01"); ++row)
      if (Field(row, 1, 20) == number) return true;
    return false;
  }
  void Tick(LONG row) {
    unsigned char* data = nullptr;
    LONG width = 0;
    ASSERT_EQ(Set("grid01")->GetData(row, GetParam().tickColumn, &data, &width), S_OK);
    data[0] = '1';
  }
  // A field of a grid01 record emptied, as the user no longer sees it.
  void Blank(LONG row, size_t at, size_t width) {
    unsigned char* record = nullptr;
    LONG length = 0;
    ASSERT_EQ(Set("grid01")->GetRecord(row, &record, &length), S_OK);
    std::memset(record + at, 0, width);
  }
  // The requests that begin with `request` the peer has taken so far (its
  // lines up to the dump that follows them).
  int Asked(const std::string& request) {
    int asked = 0;
    EXPECT_TRUE(peer_->Command("dump orders"));
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK dump orders"; line = peer_->NextLine())
      asked += line.rfind(request, 0) == 0;
    return asked;
  }
  std::map<std::string, Position> Positions() {
    std::map<std::string, Position> book;
    for (const std::string& line : Dump("positions")) {
      std::istringstream words(line);
      std::string tag, account, number;
      Position p;
      words >> tag >> account >> p.pair >> p.qty >> p.price >> number >> p.side >> p.market >> p.swap >> p.opening;
      book[number] = p;
    }
    return book;
  }
  // The grid's figures equal the valuation of the book at these rates.
  void ExpectValued(const std::map<std::string, Rate>& rates) {
    const auto book = Positions();
    ASSERT_EQ(Count("grid01"), static_cast<LONG>(book.size()));
    int crosses = 0;
    for (LONG row = 0; row < Count("grid01"); ++row) {
      const std::string number = Field(row, 1, 20);
      ASSERT_TRUE(book.count(number)) << number;
      const Position& p = book.at(number);
      ASSERT_EQ(p.market, "2");
      const Rate& own = rates.at(p.pair);
      const bool buy = p.side == "1";
      const long long at = buy ? own.bid : own.ask;
      EXPECT_EQ(Field(row, 147, 20), Fixed(at, own.decimals)) << number << " current price";
      const double open = std::atof(p.price.c_str()), current = AsPrice(at, own.decimals);
      const double difference = buy ? current - open : open - current;
      double value = difference * static_cast<double>(p.qty);
      if (p.pair.find("JPY") == std::string::npos) {
        ++crosses;
        const Rate& yen = rates.at(p.pair.substr(4, 3) + "/JPY");
        const long long conversion = difference >= 0 ? yen.bid : yen.ask;
        EXPECT_EQ(Field(row, 167, 20), Fixed(conversion, yen.decimals)) << number << " conversion rate";
        value *= AsPrice(conversion, yen.decimals);
      }
      const std::string shown = Field(row, 202, 15);
      EXPECT_NEAR(Amount(shown), std::trunc(value), 1.0) << number << " " << shown;
      EXPECT_NEAR(Amount(Field(row, 247, 15)), Amount(shown) + static_cast<double>(p.swap), 0.5) << number << " total";
      if (GetParam().names) {
        EXPECT_FALSE(Cell("grid01", row, 20).empty()) << "the symbol's name";
      }
    }
    EXPECT_GT(crosses, 0) << "the book holds cross pairs";
  }
  bool AllValued() {
    for (LONG row = 0; row < Count("grid01"); ++row)
      if (Field(row, 202, 15).empty()) return false;
    return Count("grid01") > 0;
  }
  // The settlement screen, when it runs, gives its cells into `handed`
  // and is cancelled; boxes are answered OK.
  void CaptureSettlement(std::map<std::string, std::string>& handed, int& screens) {
    onModal_ = [&handed, &screens](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordersession::ScreenOfLoop(loop);
      if (!screen) return IDOK;
      if (In(screen, "idList")) {
        ++screens;
        for (const char* name : {"cllMethod", "cllMK", "cllCode", "cllBS", "cllType", "idCnt", "cllQty", "idList"})
          handed[name] = ValueOf(In(screen, name));
      }
      screen->Release();
      return IDCANCEL;
    };
  }
  int Press(const char* handler, const char* button) {
    return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(market_, handler))(In(root_, button));
  }
  // The edition's codes: its list's page request and its settlement inquiry.
  int ListCode() const { return GetParam().names ? 8802 : 8604; }
  int InquiryCode() const { return GetParam().names ? 8804 : 8776; }
  // The page requests the list sent after the peer received the request
  // `from` of an order placed from the list: a settlement inquiry of row 0
  // sent now, its screen cancelled, closes the count.
  int PageRequestsSince(int from) {
    onModal_ = [](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; };
    Tick(0);
    Press(GetParam().handler, "btnSettle");
    return RequestsBetween(ListCode(), from, InquiryCode());
  }

};

TEST_P(BrokerPositions, ValuesFollowTheServersRatesAndMoveWithThem) {
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000))
      << Count("grid01") << " rows, " << Count("rs_price") << " rates";
  // One rate record per symbol, the yen pairs of the crosses included once.
  std::map<std::string, int> symbols;
  for (LONG r = 0; r < Count("rs_price"); ++r) ++symbols[Cell("rs_price", r, 1)];
  for (const auto& [symbol, n] : symbols) EXPECT_EQ(n, 1) << symbol;
  EXPECT_TRUE(symbols.count("USD/JPY")) << "the yen pair of the USD crosses";
  ExpectValued(Rates());
  Picture((std::string("positions2170_") + GetParam().name + ".png").c_str());

  // The rates move: every registered symbol's record revalues its rows.
  ASSERT_TRUE(peer_->Command("push rates"));
  ASSERT_TRUE(peer_->Expect("OK push rates"));
  const auto moved = Rates();
  ASSERT_TRUE(PumpUntil([&] {
    for (LONG row = 0; row < Count("grid01"); ++row) {
      const Rate& r = moved.at(Field(row, 32, 7));
      const bool buy = std::memcmp(Field(row, 42, 3).c_str(), "\x94\x83", 2) == 0;
      if (Field(row, 147, 20) != Fixed(buy ? r.bid : r.ask, r.decimals)) return false;
    }
    return true;
  }, 20000));
  ExpectValued(moved);
}

TEST_P(BrokerPositions, TickedPositionsReachTheSettlementScreenOnce) {
  // A settlement screen that shows what it was handed.
  const ReplacedScreen settlement(GetParam().settlement,
      "<dialog frame-size=\"0\" name=\"settle\" width=\"300\" height=\"80\">"
         "<cell name=\"cllMethod\"/><cell name=\"cllMK\"/><cell name=\"cllCode\"/><cell name=\"cllBS\"/>"
         "<cell name=\"cllType\"/><cell name=\"idCnt\"/><cell name=\"cllQty\"/><cell name=\"idList\"/>"
         "<data key=\"METHOD\" control=\"cllMethod\" style=\"EXP_INPUT\"/><data key=\"MK\" control=\"cllMK\" style=\"EXP_INPUT\"/>"
         "<data key=\"CODE\" control=\"cllCode\" style=\"EXP_INPUT\"/><data key=\"BS\" control=\"cllBS\" style=\"EXP_INPUT\"/>"
         "<data key=\"TYPE\" control=\"cllType\" style=\"EXP_INPUT\"/><data key=\"CNT\" control=\"idCnt\" style=\"EXP_INPUT\"/>"
         "<data key=\"QTY\" control=\"cllQty\" style=\"EXP_INPUT\"/><data key=\"ID\" control=\"idList\" style=\"EXP_INPUT\"/>"
         "</dialog>");
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  const auto book = Positions();

  // Nothing ticked: the box, no inquiry.
  asked_ = 0;
  EXPECT_EQ(Press(GetParam().handler, "btnSettle"), 1);
  EXPECT_EQ(asked_, 1);

  // Two positions of one symbol ticked.
  const std::string symbol = Field(0, 32, 7);
  std::vector<LONG> rows;
  for (LONG row = 0; row < Count("grid01") && rows.size() < 2; ++row)
    if (Field(row, 32, 7) == symbol) rows.push_back(row);
  for (LONG row : rows) Tick(row);
  std::string expectedIds;
  long expectedQty = 0;
  for (LONG row : rows) {
    const std::string number = Field(row, 1, 20);
    expectedIds += number + ",";
    expectedQty += book.at(number).qty;
  }
  std::map<std::string, std::string> handed;
  int screens = 0;
  CaptureSettlement(handed, screens);
  EXPECT_EQ(Press(GetParam().handler, "btnSettle"), 1);
  ASSERT_TRUE(PumpUntil([&] { return screens > 0; }, 20000));
  EXPECT_EQ(handed["cllMethod"], "1") << "the button's method";
  EXPECT_EQ(handed["cllMK"], "2");
  EXPECT_EQ(handed["cllCode"], symbol);
  EXPECT_EQ(handed["cllBS"], book.at(Field(rows[0], 1, 20)).side == "1" ? "2" : "1");
  EXPECT_EQ(handed["cllType"], "1");
  EXPECT_EQ(handed["idCnt"], std::to_string(rows.size()));
  EXPECT_EQ(handed["cllQty"], std::to_string(expectedQty));
  EXPECT_EQ(handed["idList"], expectedIds);
  // Cancelled there: the book is as it was, and no second screen follows.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(screens, 1);
  EXPECT_EQ(Positions().size(), book.size());
}

// Every open screen hears of an order of the account accepted anywhere in
// the client (a screen's or an automatic one), as the order object tells
// it: the list asks its shown page again and keeps the user's ticks; a
// notice of another kind (the fonts resized) asks nothing.
TEST_P(BrokerPositions, AnOrderAcceptedElsewhereAsksTheShownPageAgainWithItsTicksKept) {
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  Tick(2);
  const std::string ticked = Field(2, 1, 20);
  // Row 0 as the user no longer sees it: its number gone.
  const std::string number = Field(0, 1, 20);
  Blank(0, 1, 20);
  ordersession::NotifyScreens(101, 0);
  ordersession::NotifyScreens(ux::kSysNotifyOrders, 8061);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && Field(0, 1, 20) == number && AllValued(); }, 20000))
      << "the page asked again";
  bool kept = false;
  for (LONG row = 0; row < Count("grid01"); ++row)
    if (Field(row, 1, 20) == ticked) kept = Cell("grid01", row, GetParam().tickColumn).rfind('1', 0) == 0;
  EXPECT_TRUE(kept) << "the ticked position " << ticked << " stays ticked";
  // The list's requests: the one of its opening and the one of the order's
  // notice (the peer's lines up to the dump that follows them).
  EXPECT_EQ(Asked(std::string("RECV ") + (GetParam().names ? "8802 " : "8604 ")), 2);
  Picture((std::string("positions2170_after_order_") + GetParam().name + ".png").c_str());
}

// The new order screen of each broker: the symbol the user picks asks the
// server's rate record (2807) and registers its real-time rates (7432);
// the record's rate and every rate the server pushes after it reach the
// screen's rate record ("ctlPrice").
TEST_P(BrokerPositions, TheNewOrderScreensSymbolBringsItsRatesIntoThePriceRecord) {
  OpenDialog(GetParam().names ? "scr\\FXVMT02F2110.zsx" : "scr\\FXOTCF2110.zsx");
  const auto shown = [&](const ordersession::PeerRate& rate) {
    void* data = nullptr;
    In(root_, "ctlPrice")->get_UsrData(&data);
    const auto* info = static_cast<const _ST_PRC_INFO*>(data);
    return info && std::string(info->szCode, strnlen(info->szCode, sizeof info->szCode)) == "USD/JPY" &&
           info->nAsk == rate.ask && info->nBid == rate.bid && info->nDecimals == rate.decimals;
  };
  BSTR code = SysAllocStringSjis("USD/JPY");
  In(root_, "ctlCde")->put_Value(code);
  SysFreeString(code);
  const ordersession::PeerRate first = Rates().at("USD/JPY");
  EXPECT_TRUE(PumpUntil([&] { return shown(first); }, 20000)) << "the rate record's rate";
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(peer_->Command("push rates"));
    ASSERT_TRUE(peer_->Expect("OK push rates"));
    const ordersession::PeerRate moved = Rates().at("USD/JPY");
    EXPECT_TRUE(PumpUntil([&] { return shown(moved); }, 20000)) << "the rate pushed at step " << step;
  }
}

// The VMOTC broker's execution list: every execution of the book, each
// row with its pair's name and the name's first 12 bytes over the pair.
TEST_P(BrokerPositions, TheVMOTCExecutionListNamesEachPair) {
  if (!GetParam().names) GTEST_SKIP() << "the OTC broker has no execution list of its own";
  OpenDialog("scr\\FXVMT02F2160.zsx");
  // The book's positions by the execution that opened each.
  std::map<std::string, Position> book;
  for (const auto& [number, p] : Positions()) book[p.opening] = p;
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == static_cast<LONG>(book.size()) && !Cell("grid01", 0, 12).empty(); }, 20000));
  for (LONG row = 0; row < Count("grid01"); ++row) {
    const std::string number = Cell("grid01", row, 0), name = Cell("grid01", row, 12);
    ASSERT_TRUE(book.count(number)) << number;
    char expected[256] = {};
    // An unknown pair shows its code.
    if (!Get_SymbolNameByCode('2', book.at(number).pair.c_str(), expected) || !expected[0])
      std::snprintf(expected, sizeof expected, "%s", book.at(number).pair.c_str());
    EXPECT_EQ(name, expected) << number;
    EXPECT_EQ(Cell("grid01", row, 5), name.substr(0, 12)) << number << ": the name's head over the pair";
  }
  Picture("executions2160_VMOTC.png");
}

// The VMOTC execution list's number box takes what the position lists hand
// over, a position's number, and is labelled so (建玉番号, as the plain
// edition's list): asked with one, it lists the fill that opened it.
TEST_P(BrokerPositions, TheVMOTCExecutionListAsksByThePositionNumberItsBoxNames) {
  if (!GetParam().names) GTEST_SKIP() << "the OTC broker has no execution list of its own";
  OpenDialog("scr\\FXVMT02F2160.zsx");
  EXPECT_EQ(platform::SjisToUtf8(TextOf(In(root_, "lblExec"), &IUXControl::get_Text)), "建玉番号");
  const auto book = Positions();
  ASSERT_FALSE(book.empty());
  const auto& [number, position] = *book.begin();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == static_cast<LONG>(book.size()); }, 20000));
  BSTR asked = SysAllocStringSjis(number.c_str());
  In(root_, "ctlExecID")->put_Value(asked);
  SysFreeString(asked);
  EXPECT_TRUE(PumpUntil([&] { return Count("grid01") == 1 && Cell("grid01", 0, 0) == position.opening; }, 20000))
      << number << " opened by " << position.opening;
}

// The VMOTC broker's order history over a book of working orders: every
// order of the OTC market, each row with its pair's name.
class VMOTCOrderHistory : public BrokerPositions {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "6,0,2"}; }
};

TEST_P(VMOTCOrderHistory, ListsTheOrdersWithTheirPairsNames) {
  OpenDialog("scr\\FXVMT02F2150.zsx");
  std::map<std::string, std::string> booked;  // number -> pair
  for (const std::string& line : Dump("orders")) {
    std::istringstream words(line);
    std::string tag, number, code, account, pair;
    words >> tag >> number >> code >> account >> pair;
    if (tag == "ORDER") booked[number] = pair;
  }
  ASSERT_FALSE(booked.empty());
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") > 0 && !Cell("grid01", 0, 15).empty(); }, 20000));
  for (LONG row = 0; row < Count("grid01"); ++row) {
    const std::string number = Cell("grid01", row, 0), pair = Cell("grid01", row, 6);
    ASSERT_TRUE(booked.count(number)) << number;
    EXPECT_EQ(pair, booked.at(number)) << number;
    char expected[256] = {};
    if (!Get_SymbolNameByCode('2', pair.c_str(), expected) || !expected[0])
      std::snprintf(expected, sizeof expected, "%s", pair.c_str());
    EXPECT_EQ(Cell("grid01", row, 15), expected) << number;
  }
  Picture("orders2150_VMOTC.png");
}

INSTANTIATE_TEST_SUITE_P(Editions, VMOTCOrderHistory, ::testing::Values(kEditions[1]),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

// The detail button opens the position detail on the selected position:
// the executions of that position, as tradepeer booked them; with none
// chosen it says so.
TEST_P(BrokerPositions, TheDetailButtonShowsTheSelectedPositionsExecutions) {
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  const auto book = Positions();
  // No position chosen yet: the button asks for one in a box, nothing more.
  int boxes = 0;
  onModal_ = [&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++boxes;
    return IDOK;
  };
  EXPECT_EQ(Press("OnDlgSettleTarget", "btnDetail"), 1);
  EXPECT_EQ(boxes, 1) << "the box asking for a position";
  IUXCtlGrid* grid = nullptr;
  ASSERT_EQ(In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid)), S_OK);
  grid->SetSelectPos(2);
  grid->Release();
  const std::string number = Field(1, 1, 20);
  std::string asked;
  std::vector<std::string> shown;
  int screens = 0;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDCANCEL;
    ++screens;
    asked = ValueOf(In(screen, "ctlExecID"));
    IUXCtlGrid* executions = nullptr;
    In(screen, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&executions));
    IUXDataRecordset* rows = nullptr;
    if (executions) executions->GetRecordsetPtr(&rows);
    const auto count = [&] {
      LONG n = 0;
      if (rows) rows->get_RecordCount(&n);
      return n;
    };
    PumpUntil([&] { return count() > 0; }, 20000);
    for (LONG row = 0; row < count(); ++row) {
      unsigned char* data = nullptr;
      LONG width = 0;
      if (rows->GetData(row, 0, &data, &width) == S_OK && data)
        shown.emplace_back(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
    }
    if (QWidget* widget = loop.window ? loop.window->GetWidget() : nullptr) {
      widget->show();
      QCoreApplication::processEvents();
      const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
      widget->grab().toImage().save(QString::fromStdString(
          (folder / (std::string("detail2160_") + GetParam().name + ".png")).string()));
    }
    if (rows) rows->Release();
    if (executions) executions->Release();
    screen->Release();
    return IDCANCEL;
  };
  EXPECT_EQ(Press("OnDlgSettleTarget", "btnDetail"), 1);
  ASSERT_EQ(screens, 1);
  EXPECT_EQ(asked, number) << "the selected position's execution";
  ASSERT_TRUE(book.count(number));
  EXPECT_EQ(shown, std::vector<std::string>{book.at(number).opening})
      << "an open position: the execution that opened it, under its own number";
}

// The summaries over a book whose symbols' sides take several pages.
struct SummaryForm {
  const char* file;
  const char* query;  // the position query's code
  const char* rows;  // its record set
  size_t nameAt;  // the market name in the summary record
  const char* method;
};

class BrokerSummary : public BrokerPositions {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "0,1500,2"}; }
  SummaryForm Form() const {
    return GetParam().names ? SummaryForm{"scr\\FXVMT02F2180.zsx", "8802", "rs_8802", 681, "2"}
                            : SummaryForm{"scr\\FXOTCF2180.zsx", "8604", "rs_8604", 496, "1"};
  }
};

TEST_P(BrokerSummary, TheSelectedLineSettlesEveryPositionOfItsSymbolAndSide) {
  const ReplacedScreen settlement(GetParam().settlement,
      "<dialog frame-size=\"0\" name=\"settle\" width=\"300\" height=\"80\">"
         "<cell name=\"cllMethod\"/><cell name=\"cllBS\"/><cell name=\"cllCode\"/><cell name=\"idCnt\"/>"
         "<cell name=\"cllQty\"/><cell name=\"idList\"/>"
         "<data key=\"METHOD\" control=\"cllMethod\" style=\"EXP_INPUT\"/><data key=\"BS\" control=\"cllBS\" style=\"EXP_INPUT\"/>"
         "<data key=\"CODE\" control=\"cllCode\" style=\"EXP_INPUT\"/><data key=\"CNT\" control=\"idCnt\" style=\"EXP_INPUT\"/>"
         "<data key=\"QTY\" control=\"cllQty\" style=\"EXP_INPUT\"/><data key=\"ID\" control=\"idList\" style=\"EXP_INPUT\"/>"
         "</dialog>");
  const SummaryForm form = Form();
  OpenDialog(form.file);
  const auto book = Positions();
  std::map<std::string, int> symbols;
  for (const auto& [number, p] : book) ++symbols[p.pair];
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == static_cast<LONG>(symbols.size()); }, 20000))
      << Count("grid01") << " rows for " << symbols.size() << " symbols";
  for (LONG row = 0; row < Count("grid01"); ++row) {
    EXPECT_EQ(Field(row, form.nameAt, 5), "OTC") << "the market's name";
    if (GetParam().names) {
      EXPECT_EQ(Field(row, 691, 7), Field(row, 10, 7)) << "the symbol's name";
    }
  }
  Picture((std::string("summary2180_") + GetParam().name + ".png").c_str());

  // The second line (sell) of the first row, chosen as a user does.
  QWidget* widget = Shown();
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + 150, 64 + 24 + 33));
  QCoreApplication::processEvents();
  const std::string symbol = Field(0, 10, 7);
  std::string ids;
  long long quantity = 0;
  long count = 0;
  for (const auto& [number, p] : book)
    if (p.pair == symbol && p.side == "2") ids += number + ",", quantity += p.qty, ++count;
  ASSERT_GT(count, 50) << "more than a page";
  std::map<std::string, std::string> handed;
  int screens = 0;
  CaptureSettlement(handed, screens);
  EXPECT_EQ(Press(GetParam().names ? "OnClickSettleBtn_VMOTC" : "OnClickSettleBtn_OTC", "btnSettle"), 1);
  ASSERT_TRUE(PumpUntil([&] { return screens > 0; }, 20000)) << Count(form.rows) << " positions collected";
  EXPECT_EQ(handed["cllMethod"], form.method);
  EXPECT_EQ(handed["cllBS"], "1") << "a sell line settles by buying";
  EXPECT_EQ(handed["cllCode"], symbol);
  EXPECT_EQ(handed["idCnt"], std::to_string(count));
  EXPECT_EQ(handed["cllQty"], std::to_string(quantity));
  // The ids in the server's order, which is the book's numbering.
  EXPECT_EQ(handed["idList"], ids);
  int pages = 0;
  for (std::string line = peer_->NextLine(); !line.empty() && pages < (count + 49) / 50; line = peer_->NextLine())
    pages += line.rfind(std::string("RECV ") + form.query + " ", 0) == 0;
  EXPECT_EQ(pages, (count + 49) / 50) << "one request a page";
  EXPECT_EQ(screens, 1);
  EXPECT_EQ(Positions().size(), book.size()) << "nothing settled by the summary itself";
}

// Each broker's summary follows the account's orders: an order accepted
// anywhere in the client (a settlement, the VMOTC settle-all, a new order)
// asks the summary again, and the rows show the server's totals once more;
// a notice of another kind (the fonts resized) asks nothing.
TEST_P(BrokerSummary, TheSummaryIsAskedAgainWhenAnOrderIsAccepted) {
  OpenDialog(Form().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") > 0; }, 20000));
  const std::string total = Field(0, 40, 20);
  ASSERT_FALSE(total.empty()) << "the first row's buy total";
  // The first row as the user no longer sees it: its buy total gone.
  Blank(0, 40, 20);
  ordersession::NotifyScreens(101, 0);
  ordersession::NotifyScreens(ux::kSysNotifyOrders, 8077);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") > 0 && Field(0, 40, 20) == total; }, 20000))
      << "the summary asked again";
  // Its requests: the one of its opening and the one of the order's notice
  // (the peer's lines up to the dump that follows them).
  EXPECT_EQ(Asked(GetParam().names ? "RECV 8803 " : "RECV 8384 "), 2);
}

// The settlement screen as each broker ships it: filled from the ticked
// position (its quantity in order units, the symbol fixed, the side the
// positions close on), and its single market settlement (OTC tab 0,
// VMOTC tab 1) confirmed and executed once.
class BrokerSettlement : public BrokerPositions {};

TEST_P(BrokerSettlement, ATickedPositionIsSettledOnceThroughTheSettlementScreen) {
  const bool vmotc = GetParam().names;
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  const auto book = Positions();
  const std::string number = Field(0, 1, 20);
  Tick(0);
  std::map<std::string, std::string> shown;
  bool fixed = false;
  int screens = 0, boxes = 0;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen || !In(screen, "SinSettle")) {
      if (screen) screen->Release();
      ++boxes;
      return IDOK;  // the confirmation and the completion
    }
    ++screens;
    for (const char* name : {"edtQty", "idList", "idCnt", "cllSide", "ctlCde"}) shown[name] = ValueOf(In(screen, name));
    IUXControl* single = In(screen, "SinSettle");
    shown["odrSide"] = TextOf(In(single, "odrSide"), &IUXControl::get_ExtraData);
    shown["cellBS"] = ValueOf(In(single, "cellBS"));
    fixed = In(screen, "ctlCde")->IsState(NST_DISABLE) == S_OK;
    QWidget* widget = loop.window ? loop.window->GetWidget() : nullptr;
    const auto picture = [&](const std::string& suffix) {
      if (!widget || screens != 1) return;
      widget->show();
      QCoreApplication::processEvents();
      const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
      widget->grab().toImage().save(QString::fromStdString(
          (folder / (std::string("settle2120_") + GetParam().name + suffix + ".png")).string()));
    };
    IUXCtlTab* tab = nullptr;
    In(screen, "tabMain")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab));
    if (tab) {
      LONG selected = -1;
      tab->get_Selected(&selected);
      shown["tab"] = std::to_string(selected);
      // The VMOTC screen opens on its streaming tab; its single settlement
      // is the next one.
      if (vmotc) {
        picture("_stream");
        tab->put_Selected(1);
      }
      tab->Release();
    }
    picture("");
    reinterpret_cast<int (*)(IUXControl*)>(
        platform::FindExport(market_, vmotc ? "OnOrder2120_VMOTC" : "OnOrder2120_OTC"))(In(single, "btnOrder"));
    screen->Release();
    return std::nullopt;  // the screen's own loop, until the settlement's reply ends it
  };
  ASSERT_EQ(Press(GetParam().handler, "btnSettle"), 1);
  ASSERT_TRUE(PumpUntil([&] { return screens == 1 && boxes >= 2; }, 20000)) << screens << " screens, " << boxes;
  // The list is asked again once the settlement went through: the settled
  // row goes without the user asking. Only then is row 0 of the list there
  // again to be ticked for the inquiry that closes the count of its pages.
  EXPECT_TRUE(PumpUntil([&] { return static_cast<size_t>(Count("grid01")) == book.size() - 1 && !Listed(number); },
                        20000))
      << Count("grid01") << " rows";
  EXPECT_EQ(PageRequestsSince(InquiryCode()), 1) << "the settlement asks the list's page once";
  const std::string side = book.at(number).side == "1" ? "2" : "1";
  EXPECT_EQ(shown["tab"], "0") << "the button's method 1";
  EXPECT_EQ(shown["idList"], number + ",");
  EXPECT_EQ(shown["idCnt"], "1");
  EXPECT_EQ(shown["edtQty"], std::to_string(book.at(number).qty / 10000)) << "order units";
  EXPECT_EQ(shown["cllSide"], side);
  EXPECT_EQ(shown["odrSide"], side) << "the single settlement's side";
  EXPECT_EQ(shown["cellBS"], side);
  EXPECT_EQ(shown["ctlCde"], book.at(number).pair);
  EXPECT_TRUE(fixed) << "the symbol cannot be changed";
  const auto after = Positions();
  EXPECT_EQ(after.size(), book.size() - 1);
  EXPECT_FALSE(after.count(number)) << "settled";
  Picture((std::string("positions2170_settled_") + GetParam().name + ".png").c_str());
  int settlements = 0;
  for (const std::string& line : Orders()) settlements += line.find(" " + number + ",") != std::string::npos;
  EXPECT_EQ(settlements, 1) << "once";
}

// The VMOTC settlement screen's streaming tab as the position list opens
// it: with the user's tick that streaming orders go without a confirmation
// screen, a click on the settlement side's rate sends the settlement once
// and only its completion is shown; without the tick the error box comes
// and nothing is sent.
class VMOTCStreamingSettlement : public BrokerPositions {};

TEST_P(VMOTCStreamingSettlement, TheTickedConfirmationSendsOnceWithoutAConfirmationScreen) {
  struct Case {
    bool ticked;
    std::vector<std::string> captions;  // every modal box or screen, in order
    bool settled;
  } cases[] = {
      {true, {"建玉指定決済注文完了"}, true},
      {false, {"エラー"}, false},
  };
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticked ? "ticked" : "not ticked");
    const auto book = Positions();
    const std::string number = Field(0, 1, 20);
    Tick(0);
    std::vector<std::string> shown;
    int screens = 0;
    bool pressed = false;
    onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordersession::ScreenOfLoop(loop);
      if (!screen || !In(screen, "StreamSettle")) {
        // A box (its caption) or another screen (the settlement's
        // confirmation has its table).
        std::string what = screen && In(screen, "tbl_settle") ? "confirmation screen" : "";
        if (what.empty() && screen) what = platform::SjisToUtf8(TextOf(In(screen, "capTitle"), &IUXControl::get_Text));
        shown.push_back(what);
        if (screen) screen->Release();
        return IDOK;
      }
      ++screens;
      IUXControl* panel = In(screen, "StreamSettle");
      IUXCtlCheck* box = nullptr;
      In(panel, "chkConfirm")->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&box));
      if (box) box->put_Checked(c.ticked ? VARIANT_TRUE : VARIANT_FALSE), box->Release();
      // The settlement side's button at the rate it shows.
      const std::string side = ValueOf(In(screen, "cllSide"));
      IUXControl* button = In(panel, side == "1" ? "btn_Buy" : "btn_Sell");
      const Rate rate = Rates().at(book.at(number).pair);
      BSTR text = SysAllocStringSjis(Fixed(side == "1" ? rate.ask : rate.bid, rate.decimals));
      button->put_Text(text);
      SysFreeString(text);
      button->EnableControl(VARIANT_TRUE);
      const int sent = reinterpret_cast<int (*)(IUXControl*)>(
          platform::FindExport(market_, "OnStreamOrder2120_VMOTC"))(button);
      pressed = true;
      screen->Release();
      // Sent: the screen's own loop, until the settlement's reply ends it.
      return sent ? std::nullopt : std::optional<INT_PTR>(IDCANCEL);
    };
    ASSERT_EQ(Press(GetParam().handler, "btnSettle"), 1);
    ASSERT_TRUE(PumpUntil([&] { return pressed && shown.size() >= c.captions.size(); }, 20000)) << shown.size();
    if (c.settled) {
      EXPECT_TRUE(PumpUntil([&] { return !Positions().count(number); }, 20000)) << "settled";
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(shown, c.captions);
    EXPECT_EQ(screens, 1);
    int settlements = 0;
    for (const std::string& line : Orders()) settlements += line.find(" " + number + ",") != std::string::npos;
    EXPECT_EQ(settlements, c.settled ? 1 : 0) << "sent once or not at all";
    EXPECT_EQ(Positions().size(), book.size() - (c.settled ? 1 : 0));
    onModal_ = nullptr;
    // The list is asked again after a settlement; untick what stays.
    ASSERT_TRUE(PumpUntil([&] { return static_cast<size_t>(Count("grid01")) == Positions().size(); }, 20000));
    if (!c.settled) {
      unsigned char* data = nullptr;
      LONG width = 0;
      ASSERT_EQ(Set("grid01")->GetData(0, GetParam().tickColumn, &data, &width), S_OK);
      data[0] = '0';
    }
  }
}

// The clearing screen as the OTC list opens it for one ticked position:
// the quantity typed for a counter position goes out in one clearing
// record, confirmed, and the book clears it once.
class OTCSettlement : public BrokerPositions {
 protected:
  long ReplyCopiesLeft() {
    return reinterpret_cast<long (*)()>(platform::FindExport(module_, "ReplyCopiesHeld"))();
  }
};

TEST_P(OTCSettlement, ATickedPositionIsClearedOnceThroughTheClearingScreen) {
  OpenDialog(GetParam().file);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  const auto book = Positions();
  std::string target;
  for (const auto& [a, pa] : book)
    for (const auto& [b, pb] : book)
      if (target.empty() && pa.pair == pb.pair && pa.side != pb.side) target = a;
  ASSERT_FALSE(target.empty()) << "a symbol held on both sides";
  std::string targetQty;
  for (LONG row = 0; row < Count("grid01"); ++row)
    if (Field(row, 1, 20) == target) {
      Tick(row);
      targetQty = Field(row, 87, 10);
    }
  std::string counter;
  long qty = 0;
  int screens = 0, boxes = 0;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen || !In(screen, "grid02") || !In(screen, "edtClr")) {
      if (screen) screen->Release();
      ++boxes;
      return IDOK;  // the confirmation and the completion
    }
    ++screens;
    IUXCtlGrid* grid = nullptr;
    In(screen, "grid02")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
    IUXDataRecordset* rows = nullptr;
    grid->GetRecordsetPtr(&rows);
    unsigned char* first = nullptr;
    LONG length = 0;
    if (rows->GetRecord(0, &first, &length) == S_OK && first) {
      counter = std::string(reinterpret_cast<const char*>(first), strnlen(reinterpret_cast<const char*>(first), 10));
      qty = std::min(book.at(target).qty, book.at(counter).qty);
      IUXControl* edit = In(screen, "edtClr");
      BSTR value = SysAllocStringSjis(std::to_string(qty));
      edit->put_Value(value);
      SysFreeString(value);
      reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnUpdateGridEdit"))(edit);
    }
    rows->Release();
    grid->Release();
    reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnOrder2510"))(In(screen, "btnOrder"));
    screen->Release();
    return std::nullopt;  // the screen's own loop, until the clearing's reply ends it
  };
  ASSERT_EQ(reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnClearODRClickIn2170"))(
                In(root_, "btnClear")),
            1);
  ASSERT_TRUE(PumpUntil([&] { return screens == 1 && boxes == 2; }, 20000)) << screens << " " << boxes;
  ASSERT_FALSE(counter.empty());
  // The list is asked again once the clearing went through: the cleared
  // position shows what is left of it, or goes. Only then is row 0 of the
  // list there again to be ticked for the inquiry that closes the count of
  // its pages.
  EXPECT_TRUE(PumpUntil(
      [&] {
        for (LONG row = 0; row < Count("grid01"); ++row)
          if (Field(row, 1, 20) == target) return Field(row, 87, 10) != targetQty;
        return Count("grid01") > 0;
      },
      20000))
      << "quantity " << targetQty;
  EXPECT_EQ(PageRequestsSince(8381), 1) << "the clearing asks the list's page once";
  const auto after = Positions();
  EXPECT_EQ(after.count(target) ? after.at(target).qty : 0, book.at(target).qty - qty);
  EXPECT_EQ(after.count(counter) ? after.at(counter).qty : 0, book.at(counter).qty - qty);
  EXPECT_EQ(ReplyCopiesLeft(), 0) << "the clearing reply's copy given back";
}

INSTANTIATE_TEST_SUITE_P(Editions, OTCSettlement, ::testing::Values(kEditions[0]),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Editions, VMOTCStreamingSettlement, ::testing::Values(kEditions[1]),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Editions, BrokerSettlement, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Editions, BrokerSummary, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Editions, BrokerPositions, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

// A withdrawal on the VMOTC account screen against tradepeer's account
// desk: the account's texts and status colours, the amount check, the
// confirmation dialog, and the transfer booked exactly once (or not at all
// when cancelled) and reported once, even when the server repeats its
// replies.
class AccountScreen : public MarketSession {
 protected:
  void SetUp() override {
    MarketSession::SetUp();
    onModal_ = [this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordersession::ScreenOfLoop(loop);
      if (screen && In(screen, "tbl1")) {
        ++dialogs_;
        IUXCtlTable* table = nullptr;
        In(screen, "tbl1")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table));
        shown_.clear();
        for (LONG row : {0, 2, 3}) {
          IUnknown* object = nullptr;
          IUXControl* cell = nullptr;
          if (table) table->GetCell(row, 2, &object);
          if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell)), object->Release();
          shown_.push_back(cell ? ValueOf(cell) : "<none>");
          if (cell) cell->Release();
        }
        if (table) table->Release();
        screen->Release();
        if (QWidget* widget = loop.window ? loop.window->GetWidget() : nullptr) {
          widget->show();
          QCoreApplication::processEvents();
          const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
          std::filesystem::create_directories(folder);
          widget->grab().toImage().save(QString::fromStdString((folder / "account2511_VMOTC.png").string()));
        }
        return confirm_;
      }
      if (screen) screen->Release();
      ++boxes_;
      return IDOK;
    };
  }
  void BeforeLogIn() override { PeerEdition("set market2 vmotc"); }
  std::string Shown(const char* name) { return ValueOf(In(root_, name)); }
  void Enter(const std::string& amount) {
    BSTR text = SysAllocStringSjis(amount);
    In(root_, "edtInputValue")->put_Value(text);
    SysFreeString(text);
  }
  int Check() {
    return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(market_, "OnClickCheckInValue"))(
        In(root_, "btnConfirm"));
  }
  // tradepeer's account line of the demo user.
  std::string AccountLine() {
    std::string found;
    EXPECT_TRUE(peer_->Command("dump account"));
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK dump account"; line = peer_->NextLine())
      if (line.rfind("ACCOUNT demo0001 ", 0) == 0) found = line;
    return found;
  }
  LONG Slot(LONG key) {
    LONG v = -2;
    In(root_, "ctlAccountStatus")->get_HashData(key, &v);
    return v;
  }

  int dialogs_ = 0, boxes_ = 0;
  INT_PTR confirm_ = IDOK;
  std::vector<std::string> shown_;
};

TEST_F(AccountScreen, ShowsTheAccountAndRefusesAmountsThatAreNotWholeYen) {
  OpenDialog("scr\\FXVMT02F2510.zsx");
  ASSERT_TRUE(PumpUntil([&] { return !Shown("ctlTransferAvailableValue").empty(); }, 20000));
  EXPECT_EQ(Shown("ctlRetentionMargin"), "1000.0 %");
  EXPECT_EQ(Shown("ctlRealLeverage"), "1\x94{\x88\xc8\x89\xba") << "1倍以下";
  EXPECT_EQ(Shown("ctlTransferAvailableValue"), "900000 \x89~");
  EXPECT_EQ(Slot(10), 1) << "the status 通常 has a rule";
  EXPECT_EQ(Slot(100), 200 + 230 * 256 + 255 * 65536);
  EXPECT_EQ(Slot(200), 0);
  Picture("account2510_VMOTC.png");
  struct Case {
    const char* entered;
    int boxes;
  };
  for (const Case& c : {Case{"", 1}, Case{"-5", 1}, Case{"1a2b", 1}, Case{"0", 1}, Case{"0,000", 1}}) {
    boxes_ = 0;
    Enter(c.entered);
    EXPECT_EQ(Check(), 0) << c.entered;
    EXPECT_EQ(boxes_, c.boxes) << c.entered;
    EXPECT_EQ(Shown("ctlTransferValue"), "") << c.entered << ": nothing asked";
  }
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(AccountLine(), "ACCOUNT demo0001 1000000 0");
}

TEST_F(AccountScreen, AConfirmedWithdrawalIsBookedAndReportedOnceThoughTheServerRepeats) {
  Peer("set order_twice 8551");
  OpenDialog("scr\\FXVMT02F2510.zsx");
  ASSERT_TRUE(PumpUntil([&] { return !Shown("ctlTransferAvailableValue").empty(); }, 20000));
  Enter("5,000");
  ASSERT_EQ(Check(), 1);
  EXPECT_EQ(Shown("ctlTransferValue"), "5000") << "the checked number, not the text";
  ASSERT_TRUE(PumpUntil([&] { return boxes_ > 0; }, 20000)) << dialogs_ << " dialogs";
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(dialogs_, 1) << "the repeated confirmation opens nothing";
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0], "BANK");
  EXPECT_EQ(shown_[1].rfind("T", 0), 0u) << shown_[1];
  EXPECT_EQ(shown_[2], "5000 \x89~");
  EXPECT_EQ(boxes_, 1) << "the result";
  EXPECT_EQ(Shown("cell_MSG"), "Withdrawal accepted");
  EXPECT_EQ(AccountLine(), "ACCOUNT demo0001 995000 1");
  EXPECT_EQ(In(root_, "btnConfirm")->IsState(NST_DISABLE), S_FALSE) << "ready for the next";
  Picture("account2510_done.png");
}

TEST_F(AccountScreen, ACancelledConfirmationSendsNothing) {
  confirm_ = IDCANCEL;
  OpenDialog("scr\\FXVMT02F2510.zsx");
  ASSERT_TRUE(PumpUntil([&] { return !Shown("ctlTransferAvailableValue").empty(); }, 20000));
  Enter("7000");
  ASSERT_EQ(Check(), 1);
  ASSERT_TRUE(PumpUntil([&] { return dialogs_ > 0; }, 20000));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(boxes_, 0);
  EXPECT_EQ(AccountLine(), "ACCOUNT demo0001 1000000 0");
  EXPECT_EQ(In(root_, "btnConfirm")->IsState(NST_DISABLE), S_FALSE) << "enabled again";
}

}  // namespace
