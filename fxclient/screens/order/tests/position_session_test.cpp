// The position list 2170 against tradepeer's book and rates through the
// session: every position's current price, conversion rate, valuation and
// total follow the rules of the valuation from the server's own figures,
// after the snapshot and registrations and again after the rates move.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModalScreen.h"
#include "OrderSession.h"
#include "platform/com/activeobject.h"
#include "platform/com/oleinplace.h"
#include "platform/sjis.h"
#include "zb_eng/IUXContainer.h"
#include "platform/mfc/wnd.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/UXExport.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

using ordersession::In;
using sessiontest::PumpUntil;

using Rate = ordersession::PeerRate;

struct Position {
  std::string pair, price, side;
  long qty = 0, swap = 0;
  std::string opening;  // the number of the execution that opened it
};

using ordersession::Amount;
using ordersession::AsPrice;
using ordersession::Fixed;

class PositionListScreen : public ordersession::Fixture {
 public:
  const char* file_ = "scr\\FXF2170.zsx";

 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "0,12"}; }

  void OpenList() {
    OpenDialog(file_);
  }
  std::map<std::string, Position> Positions() {
    std::map<std::string, Position> book;
    for (const std::string& line : Dump("positions")) {
      std::istringstream words(line);
      std::string tag, account, number, market;
      Position p;
      words >> tag >> account >> p.pair >> p.qty >> p.price >> number >> p.side >> market >> p.swap >> p.opening;
      book[number] = p;
    }
    return book;
  }
  // The grid's values equal the valuation of the book at these rates.
  void ExpectValued(const std::map<std::string, Rate>& rates) {
    const auto book = Positions();
    ASSERT_EQ(Count("grid01"), static_cast<LONG>(book.size()));
    int crosses = 0;
    for (LONG row = 0; row < Count("grid01"); ++row) {
      const std::string number = Field(row, 1, 20);
      ASSERT_TRUE(book.count(number)) << number;
      const Position& p = book.at(number);
      const Rate& own = rates.at(p.pair);
      const bool buy = p.side == "1";
      const long long at = buy ? own.bid : own.ask;
      EXPECT_EQ(Field(row, 147, 20), Fixed(at, own.decimals)) << number << " current price";
      const double open = std::atof(p.price.c_str()), current = AsPrice(at, own.decimals);
      const double difference = buy ? current - open : open - current;
      double value = difference * static_cast<double>(p.qty) * 10000;
      if (p.pair.find("JPY") == std::string::npos) {
        ++crosses;
        const Rate& yen = rates.at(p.pair.substr(4, 3) + "/JPY");
        const long long conversion = difference >= 0 ? yen.bid : yen.ask;
        EXPECT_EQ(Field(row, 167, 20), Fixed(conversion, yen.decimals)) << number << " conversion rate";
        value *= AsPrice(conversion, yen.decimals);
      }
      const std::string shown = Field(row, 202, 15);
      EXPECT_NEAR(Amount(shown), value, 1.0) << number << " " << shown;
      if (std::fabs(value) >= 1000) {
        EXPECT_NE(shown.find(','), std::string::npos) << shown;
      }
      EXPECT_NEAR(Amount(Field(row, 247, 15)), value + static_cast<double>(p.swap), 1.0) << number << " total";
    }
    EXPECT_GT(crosses, 0) << "the book holds cross pairs";
  }
  bool AllValued() {
    for (LONG row = 0; row < Count("grid01"); ++row)
      if (Field(row, 202, 15).empty()) return false;
    return Count("grid01") > 0;
  }
  // The page requests the list sent after the peer received the request
  // `from` of an order placed from the list: a settlement inquiry of row 0
  // sent now, its screen cancelled, closes the count.
  int PageRequestsSince(int from) {
    onModal_ = [](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; };
    unsigned char* tick = nullptr;
    LONG width = 0;
    if (Set("grid01")->GetData(0, 19, &tick, &width) != S_OK || !tick) return -1;
    tick[0] = '1';
    reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnNormalODRClickIn2170"))(
        In(root_, "btnSettle"));
    return RequestsBetween(8365, from, 8376);
  }
  void Picture(const char* name) {
    IOleWindow* ole = nullptr;
    dialog_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    HWND window = nullptr;
    ole->GetWindow(&window);
    ole->Release();
    QWidget* widget = CWnd::FromHandle(window)->GetWidget();
    widget->show();
    QCoreApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(widget->grab().toImage().save(QString::fromStdString((folder / name).string())));
  }
};

TEST_F(PositionListScreen, ValuesFollowTheServersRatesAndMoveWithThem) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000))
      << Count("grid01") << " rows, " << Count("rs_price") << " prices";
  // One price record per pair, the yen pairs of the crosses included once.
  std::map<std::string, int> pairs;
  for (LONG r = 0; r < Count("rs_price"); ++r) {
    unsigned char* data = nullptr;
    LONG width = 0;
    Set("rs_price")->GetData(r, 1, &data, &width);
    ++pairs[std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width))];
  }
  for (const auto& [pair, n] : pairs) EXPECT_EQ(n, 1) << pair;
  EXPECT_TRUE(pairs.count("USD/JPY")) << "the yen pair of the USD crosses";
  ExpectValued(Rates());
  Picture("FXF2170.png");

  // The walk moves: every registered pair's record revalues its positions.
  const std::string before = Field(0, 147, 20);
  ASSERT_TRUE(peer_->Command("push rates"));
  ASSERT_TRUE(peer_->Expect("OK push rates"));
  const auto moved = Rates();
  ASSERT_TRUE(PumpUntil([&] {
    for (LONG row = 0; row < Count("grid01"); ++row) {
      const std::string pair = Field(row, 32, 7);
      const Rate& r = moved.at(pair);
      const bool buy = std::memcmp(Field(row, 42, 3).c_str(), "\x94\x83", 2) == 0;
      if (Field(row, 147, 20) != Fixed(buy ? r.bid : r.ask, r.decimals)) return false;
    }
    return true;
  }, 20000)) << before;
  ExpectValued(moved);
}

// The rates of a cross pair's own pair and of its yen pair come in either
// order: a yen rate before the pair's own leaves the row without a price and
// without a value, and the pair's own rate then values it.
TEST_F(PositionListScreen, AYenRateBeforeACrossPairsOwnRateValuesNothingYet) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  const auto rates = Rates();
  LONG cross = -1;
  for (LONG row = 0; row < Count("grid01") && cross < 0; ++row)
    if (Field(row, 32, 7).find("JPY") == std::string::npos) cross = row;
  ASSERT_GE(cross, 0) << "the book holds cross pairs";
  // The row as the position reply leaves it: no price, rate or value yet.
  unsigned char* record = nullptr;
  LONG length = 0;
  ASSERT_EQ(Set("grid01")->GetRecord(cross, &record, &length), S_OK);
  ASSERT_GE(length, 262);
  for (auto [at, width] : {std::pair{147, 20}, {167, 20}, {202, 15}, {247, 15}}) std::memset(record + at, 0, width);
  const std::string pair = Field(cross, 32, 7), yen = pair.substr(4, 3) + "/JPY";
  using Update = int (*)(IUXControl*, IUXDataRecordset*, char, const char*, int64_t, int64_t, char);
  const auto update = reinterpret_cast<Update>(platform::FindExport(module_, "UpdatePositionValue"));
  ASSERT_NE(update, nullptr);
  auto give = [&](const std::string& symbol) {
    const Rate& r = rates.at(symbol);
    return update(root_, Set("rs_price"), '3', symbol.c_str(), r.ask, r.bid, static_cast<char>('0' + r.decimals));
  };
  ASSERT_EQ(give(yen), 1);
  EXPECT_EQ(Field(cross, 147, 20), "") << pair;
  EXPECT_EQ(Field(cross, 202, 15), "") << pair << ": valued without its own price";
  EXPECT_EQ(Field(cross, 247, 15), "") << pair;
  ASSERT_EQ(give(pair), 1);
  ExpectValued(rates);
}

TEST_F(PositionListScreen, ClearingWantsOneTickedPositionAndSettleAllTheUsersYes) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  auto tick = [&](LONG row) {
    unsigned char* data = nullptr;
    LONG width = 0;
    ASSERT_EQ(Set("grid01")->GetData(row, 19, &data, &width), S_OK);
    data[0] = '1';
  };
  auto press = [&](const char* handler, const char* button) {
    return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, handler))(In(root_, button));
  };
  // Nothing ticked, then two ticked: a message each, no inquiry.
  asked_ = 0;
  press("OnClearODRClickIn2170", "btnClear");
  tick(0);
  tick(3);
  press("OnClearODRClickIn2170", "btnClear");
  EXPECT_EQ(asked_, 2);
  // Settle all: "no" sends nothing; "yes" settles every position once.
  answers_ = {IDNO};
  EXPECT_EQ(press("OnClickSettleAll", "btnSettleAll"), 0);
  EXPECT_EQ(Dump("positions").size(), 12u);
  answers_ = {IDYES, IDOK};
  ASSERT_EQ(press("OnClickSettleAll", "btnSettleAll"), 1);
  std::string line;
  for (line = peer_->NextLine(); !line.empty() && line.rfind("SEND 8067", 0) != 0;) line = peer_->NextLine();
  ASSERT_EQ(line.rfind("SEND 8067 0 1/1 ", 0), 0u) << line;
  EXPECT_TRUE(Dump("positions").empty());
  int settled = 0;
  for (const std::string& line : Orders()) settled += line.find(" 8067 ") != std::string::npos;
  EXPECT_EQ(settled, 12);
  ASSERT_TRUE(PumpUntil([&] { return answers_.empty(); }, 20000)) << "the completion is shown";
}

TEST_F(PositionListScreen, TickedPositionIsSettledOnceThroughTheSettlementScreen) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12 && AllValued(); }, 20000));
  const std::string number = Field(0, 1, 20);
  const auto book = Positions();
  ASSERT_TRUE(book.count(number));
  unsigned char* tick = nullptr;
  LONG width = 0;
  ASSERT_EQ(Set("grid01")->GetData(0, 19, &tick, &width), S_OK);
  tick[0] = '1';
  std::string ids, quantity, side;
  int screens = 0, boxes = 0;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen || !In(screen, "SinSettle")) {
      if (screen) screen->Release();
      ++boxes;
      return IDOK;  // the confirmation and the completion
    }
    ++screens;
    auto text = [&](const char* control) {
      BSTR value = nullptr;
      In(screen, control)->get_Value(&value);
      std::string out = SjisFromBSTR(value);
      SysFreeString(value);
      return out;
    };
    ids = text("idList");
    quantity = text("edtQty");
    side = text("cllSide");
    reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnOrder2120"))(
        In(In(screen, "SinSettle"), "btnOrder"));
    screen->Release();
    return std::nullopt;  // the screen's own loop, until the settlement's reply ends it
  };
  ASSERT_EQ(reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnNormalODRClickIn2170"))(
                In(root_, "btnSettle")),
            1);
  ASSERT_TRUE(PumpUntil([&] { return screens == 1 && Count("grid01") == 11; }, 20000));
  EXPECT_EQ(PageRequestsSince(8376), 1) << "the settlement asks the list's page once";
  EXPECT_EQ(ids, number + ",");
  EXPECT_EQ(quantity, std::to_string(book.at(number).qty));
  EXPECT_EQ(side, book.at(number).side == "1" ? "2" : "1");
  EXPECT_EQ(boxes, 2) << "the confirmation, then the completion";
  const auto after = Positions();
  EXPECT_EQ(after.size(), 11u);
  EXPECT_FALSE(after.count(number));
  int settlements = 0;
  for (const std::string& line : Orders()) settlements += line.find(" " + number + ",") != std::string::npos;
  EXPECT_EQ(settlements, 1);
}

// A clearing check reply is confirmed by the clearing dialog, which shows
// the position, the totals and the counter positions with side texts: a
// cancel books nothing, a confirmation clears once.
TEST_F(PositionListScreen, ClearingIsConfirmedByItsDialogBeforeItIsBooked) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12; }, 20000));
  const auto book = Positions();
  std::string target, counter;
  for (const auto& [a, pa] : book)
    for (const auto& [b, pb] : book)
      if (target.empty() && pa.pair == pb.pair && pa.side == "1" && pb.side == "2") {
        target = a;
        counter = b;
      }
  ASSERT_FALSE(target.empty()) << "a pair held on both sides";
  const long qty = std::min(book.at(target).qty, book.at(counter).qty);
  std::vector<unsigned char> record(692 + 274, 0);
  auto put = [&](size_t at, const std::string& text) { std::memcpy(record.data() + at, text.data(), text.size()); };
  put(138, target);
  put(148, "1");
  put(138 + 229, "3");
  put(467, std::to_string(qty));
  put(686, "1");
  put(692, counter);
  put(692 + 10, "2");
  put(692 + 75, std::to_string(qty));
  void* data = nullptr;
  In(root_, "ZBFXOrder")->get_UsrData(&data);
  auto* order = static_cast<IZBFXOrder*>(data);
  ASSERT_NE(order, nullptr);
  std::vector<std::string> shown;
  INT_PTR answer = IDCANCEL;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* dialog = ordersession::ScreenOfLoop(loop);
    if (!dialog || !In(dialog, "grid02")) {
      if (dialog) dialog->Release();
      return IDOK;  // the completion
    }
    for (const char* name : {"grid01", "grid02"}) {
      IUXCtlGrid* grid = nullptr;
      In(dialog, name)->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
      IUXDataRecordset* rows = nullptr;
      grid->GetRecordsetPtr(&rows);
      LONG n = 0;
      rows->get_RecordCount(&n);
      for (LONG r = 0; r < n; ++r) {
        unsigned char* bytes = nullptr;
        LONG length = 0;
        rows->GetRecord(r, &bytes, &length);
        const char* text = reinterpret_cast<const char*>(bytes);
        shown.push_back(std::string(text, strnlen(text, 10)) + " " + std::string(text + 10, strnlen(text + 10, 5)));
      }
      rows->Release();
      grid->Release();
    }
    QWidget* widget = loop.window->GetWidget();
    widget->show();
    QCoreApplication::processEvents();
    widget->grab().toImage().save(QString::fromStdString(
        (std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures" / "FXL_OCD_Clear.png").string()));
    dialog->Release();
    return answer;
  };
  ASSERT_EQ(order->SendClearOrder(record.data(), static_cast<LONG>(record.size())), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }, 20000));
  EXPECT_EQ(shown, (std::vector<std::string>{target + " 1", counter + " \x94\x84"}));  // 売
  EXPECT_EQ(Positions().at(target).qty, book.at(target).qty) << "cancelled: nothing cleared";
  answer = IDOK;
  shown.clear();
  asked_ = 0;
  ASSERT_EQ(order->SendClearOrder(record.data(), static_cast<LONG>(record.size())), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 2; }, 20000)) << "the dialog, then the completion";
  const auto after = Positions();
  EXPECT_EQ(after.count(target) ? after.at(target).qty : 0, book.at(target).qty - qty);
  EXPECT_EQ(after.count(counter) ? after.at(counter).qty : 0, book.at(counter).qty - qty);
}

// The clearing screen as the position list opens it for one ticked
// position: the quantity typed for a counter position goes out in one
// clearing record, confirmed by its dialog, and the book clears it once.
TEST_F(PositionListScreen, TickedPositionIsClearedThroughTheClearingScreen) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12; }, 20000));
  const auto book = Positions();
  std::string target;
  for (const auto& [a, pa] : book)
    for (const auto& [b, pb] : book)
      if (target.empty() && pa.pair == pb.pair && pa.side != pb.side) target = a;
  ASSERT_FALSE(target.empty()) << "a pair held on both sides";
  for (LONG row = 0; row < Count("grid01"); ++row) {
    if (Field(row, 1, 20) != target) continue;
    unsigned char* tick = nullptr;
    LONG width = 0;
    ASSERT_EQ(Set("grid01")->GetData(row, 19, &tick, &width), S_OK);
    tick[0] = '1';
  }
  std::string counter;
  long qty = 0;
  int screens = 0, boxes = 0;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen || !In(screen, "cell_MSG") || !In(screen, "grid02")) {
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
      // Typed into the first row's quantity edit: a text longer than the
      // field empties the edit, a fitting one lands in the record.
      IUXControl* edit = In(screen, "edtClr");
      auto typed = [&](const std::string& text) {
        BSTR value = SysAllocStringSjis(text);
        edit->put_Value(value);
        SysFreeString(value);
        return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnUpdateGridEdit"))(edit);
      };
      EXPECT_EQ(typed("123456789012345"), 0);
      BSTR left = nullptr;
      edit->get_Value(&left);
      EXPECT_EQ(SjisFromBSTR(left), "");
      SysFreeString(left);
      EXPECT_EQ(typed(std::to_string(qty)), 1);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 75)), std::to_string(qty));
      // The totals close the list, and only the rows of counter positions
      // offer a quantity box.
      LONG records = 0;
      rows->get_RecordCount(&records);
      unsigned char* last = nullptr;
      if (rows->GetRecord(records - 1, &last, &length) == S_OK && last) {
        EXPECT_STREQ(reinterpret_cast<const char*>(last), "\x8D\x87\x8C\x76") << "合計";
      }
      LONG tables = 0;
      grid->GetTableCount(&tables);
      EXPECT_GT(tables, records + 1) << "rows without a record";
      for (LONG t = 1; t < tables; ++t) {
        IUXCtlTable* table = nullptr;
        IUnknown* cell = nullptr;
        IUXControl* box = nullptr;
        if (grid->GetTablePtr(t, &table) == S_OK && table && table->GetCell(0, 6, &cell) == S_OK && cell)
          cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&box));
        // The cell's own edit: the first child of its container.
        IUXContainer* children = nullptr;
        IEnumUnknown* list = nullptr;
        IUnknown* first = nullptr;
        IOleControlSite* site = nullptr;
        IDispatch* extended = nullptr;
        IUXControl* boxEdit = nullptr;
        if (box && box->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&children)) == S_OK &&
            children->EnumObjects(0, &list) == S_OK && list->Next(1, &first, nullptr) == S_OK &&
            first->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&site)) == S_OK &&
            site->GetExtendedControl(&extended) == S_OK)
          extended->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&boxEdit));
        EXPECT_NE(boxEdit, nullptr) << "row " << t;
        if (boxEdit) {
          EXPECT_EQ(boxEdit->IsState(NST_VISIBLE) == S_OK, t < records) << "row " << t;
          boxEdit->Release();
        }
        for (IUnknown* held : std::initializer_list<IUnknown*>{extended, site, first, list, children})
          if (held) held->Release();
        if (box) box->Release();
        if (cell) cell->Release();
        if (table) table->Release();
      }
    }
    rows->Release();
    grid->Release();
    QWidget* widget = loop.window->GetWidget();
    widget->show();
    QCoreApplication::processEvents();
    widget->grab().toImage().save(QString::fromStdString(
        (std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures" / "FXF2510.png").string()));
    reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnOrder2510"))(In(screen, "btnOrder"));
    screen->Release();
    return std::nullopt;  // the screen's own loop, until the clearing's reply ends it
  };
  ASSERT_EQ(reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnClearODRClickIn2170"))(
                In(root_, "btnClear")),
            1);
  ASSERT_TRUE(PumpUntil([&] { return screens == 1 && boxes == 2; }, 20000)) << screens << " " << boxes;
  ASSERT_FALSE(counter.empty());
  EXPECT_EQ(PageRequestsSince(8381), 1) << "the clearing asks the list's page once";
  const auto after = Positions();
  EXPECT_EQ(after.count(target) ? after.at(target).qty : 0, book.at(target).qty - qty);
  EXPECT_EQ(after.count(counter) ? after.at(counter).qty : 0, book.at(counter).qty - qty);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == static_cast<LONG>(after.size()); }, 20000))
      << "the list asked again after the screen ended with 1";
}

// The execution screen 2160 from the position list's button: the selected
// position's number as "execId" brings the execution that opened it, as
// the book has it (with none chosen it says so); opened on its own it
// lists every execution.
TEST_F(PositionListScreen, TheExecutionScreenShowsTheSelectedPositionsExecution) {
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12; }, 20000));
  const std::string number = Field(3, 1, 20);
  const auto book = Positions();
  ASSERT_TRUE(book.count(number)) << number;
  const auto press = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnClickNewExBtn"));
  // No position chosen yet: the button asks for one in a box, nothing more.
  int boxes = 0;
  onModal_ = [&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++boxes;
    return IDOK;
  };
  ASSERT_EQ(press(In(root_, "btnExec")), 1);
  EXPECT_EQ(boxes, 1) << "the box asking for a position";
  IUXCtlGrid* grid = nullptr;
  In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
  ASSERT_NE(grid, nullptr);
  grid->SetSelectPos(4);
  grid->Release();
  std::vector<std::string> shown;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDOK;
    IUXCtlGrid* executions = nullptr;
    In(screen, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&executions));
    IUXDataRecordset* rows = nullptr;
    if (executions) executions->GetRecordsetPtr(&rows);
    auto count = [&] {
      LONG n = 0;
      if (rows) rows->get_RecordCount(&n);
      return n;
    };
    PumpUntil([&] { return count() == 1; }, 20000);
    for (LONG r = 0; r < count(); ++r) {
      unsigned char* data = nullptr;
      LONG width = 0;
      for (LONG c : {0, 2, 6, 7}) {
        rows->GetData(r, c, &data, &width);
        shown.emplace_back(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
      }
    }
    ordertest::SavePictureOf(loop.window->GetWidget(), "FXF2160.png");
    if (rows) rows->Release();
    if (executions) executions->Release();
    screen->Release();
    return IDCANCEL;
  };
  ASSERT_EQ(press(In(root_, "btnExec")), 1);
  const Position& p = book.at(number);
  // The execution that opened it, under its own number.
  EXPECT_EQ(shown, (std::vector<std::string>{p.opening, p.pair, std::to_string(p.qty), p.price}));
  EXPECT_NE(p.opening, number);
}

TEST_F(PositionListScreen, TheExecutionListHoldsEveryExecution) {
  file_ = "scr\\FXF2160.zsx";
  OpenList();
  ASSERT_EQ(Export<int (*)(IUXControl*)>("RequeryTRForPage")(In(root_, "btnQuery")), 1);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 12; }, 20000)) << Count("grid01");
  std::vector<std::string> numbers;
  for (LONG r = 0; r < Count("grid01"); ++r) numbers.push_back(Field(r, 0, 20));
  std::vector<std::string> book;
  for (const auto& [number, p] : Positions()) book.push_back(p.opening);
  std::sort(book.begin(), book.end());
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, book);
}

// The close button of a screen, clicked as a user clicks it.
void ClickClose(IUXControl* screen) {
  IUXControl* button = In(screen, "btnClose");
  ASSERT_NE(button, nullptr);
  RECT r{};
  button->GetCtrlRect(&r);
  const HWND window = utltest::ScreenWindow(screen);
  ASSERT_NE(window, nullptr);
  QWidget* widget = CWnd::FromHandle(window)->GetWidget();
  widget->show();
  QCoreApplication::processEvents();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// One file, both ways. Opened as the menu opens it, the execution screen
// is a screen of its own (a frame, no dialog) that asks for every
// execution as it opens and again by its inquiry button, and its close
// button closes it. Run by the position list's button, the same file is a
// modal dialog that lists the selected position's execution, and the same
// close button ends the dialog's loop.
TEST_F(PositionListScreen, TheExecutionFileOpensAsAScreenAndAsTheModalDialog) {
  {
    std::error_code ignored;
    const auto folder = utltest::LoadedEngine::Folder();
    if (!std::filesystem::exists(folder / "libscrsystem.so", ignored))
      std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libscrsystem.so", folder / "libscrsystem.so");
  }
  const LONG all = static_cast<LONG>(Positions().size());
  zb_ctl::Held<IUXControl> frame;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\FXF2160.zsx";
  ASSERT_EQ(OpenScreen(path.c_str(), &frame, nullptr), 1);
  zb_ctl::Held<IUXWndFrm> asFrame;
  zb_ctl::Held<IUXWndDialog> asDialog;
  EXPECT_EQ(frame->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&asFrame)), S_OK) << "a screen of its own";
  EXPECT_NE(frame->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&asDialog)), S_OK) << "no dialog";
  auto rows = [](IUXControl* screen) {
    IUXCtlGrid* grid = nullptr;
    IUXDataRecordset* set = nullptr;
    LONG n = -1;
    if (In(screen, "grid01")) In(screen, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
    if (grid) grid->GetRecordsetPtr(&set);
    if (set) set->get_RecordCount(&n);
    if (set) set->Release();
    if (grid) grid->Release();
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return rows(frame.p) == all; }, 20000)) << rows(frame.p);
  ASSERT_EQ(Export<int (*)(IUXControl*)>("RequeryTRForPage")(In(frame.p, "btnQuery")), 1);
  ASSERT_TRUE(PumpUntil([&] { return rows(frame.p) == all; }, 20000)) << rows(frame.p);
  const HWND frameWindow = utltest::ScreenWindow(frame.p);
  ClickClose(frame.p);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frameWindow); }, 20000)) << "the close button closes the screen";

  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == all; }, 20000));
  const std::string number = Field(3, 1, 20);
  IUXCtlGrid* grid = nullptr;
  In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
  ASSERT_NE(grid, nullptr);
  grid->SetSelectPos(4);
  grid->Release();
  LONG modal = 0;
  std::string shown;
  bool ended = false;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDOK;
    zb_ctl::Held<IUXWndDialog> dialog;
    if (screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK) dialog->IsModal(&modal);
    if (PumpUntil([&] { return rows(screen) == 1; }, 20000)) {
      IUXCtlGrid* executions = nullptr;
      IUXDataRecordset* set = nullptr;
      In(screen, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&executions));
      executions->GetRecordsetPtr(&set);
      unsigned char* data = nullptr;
      LONG width = 0;
      set->GetData(0, 0, &data, &width);
      shown.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
      set->Release();
      executions->Release();
    }
    ClickClose(screen);
    // Ended, the dialog is hidden and its loop stops; an answer to a loop
    // that ended already changes nothing.
    ended = PumpUntil([&] { return !IsWindowVisible(loop.window->m_hWnd); }, 20000);
    screen->Release();
    return IDOK;
  };
  ASSERT_EQ(reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnClickNewExBtn"))(In(root_, "btnExec")), 1);
  EXPECT_EQ(asked_, 1) << "one modal loop";
  EXPECT_EQ(modal, 1) << "run as a modal dialog";
  EXPECT_EQ(shown, Positions().at(number).opening) << "the selected position's execution";
  EXPECT_TRUE(ended) << "the close button ends the dialog";
}

// The margin screen 2190: the inquiry of the tab shown, its amounts with
// separators and the yen sign, an empty shortfall shown as 0; the lots are
// the book's open lots of that market.
TEST_F(PositionListScreen, TheMarginScreenAsksTheMarketOfItsTab) {
  file_ = "scr\\FXF2190.zsx";
  OpenList();
  auto value = [&](const char* gate, const char* name) {
    BSTR text = nullptr;
    In(In(root_, gate), name)->get_Value(&text);
    std::string v = platform::SjisToUtf8(SjisFromBSTR(text));
    SysFreeString(text);
    return v;
  };
  // The shown page asks as the screen opens; a press while that inquiry is
  // still outstanding asks nothing more, so the press waits for its answer
  // (and its line, which would stand for the press's).
  ASSERT_TRUE(peer_->Expect("SEND 8371 0 1/1")) << "the open's inquiry";
  ASSERT_TRUE(PumpUntil([&] { return !value("MarginOTC", "cell_f1").empty(); }, 20000)) << "the open's inquiry";
  long bought = 0, sold = 0;
  for (const auto& [number, p] : Positions()) (p.side == "1" ? bought : sold) += p.qty;
  struct Case {
    LONG tab;
    const char* gate;
    const char* sent;
    std::string bought, sold, required;
  } cases[] = {{0, "MarginOTC", "SEND 8371 0 1/1", std::to_string(bought), std::to_string(sold), ""},
               {1, "MarginOSE", "SEND 8372 0 1/1", "0", "0", "0 円"}};
  for (const Case& c : cases) {
    IUXCtlTab* tabs = nullptr;
    In(root_, "tabMain")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tabs));
    ASSERT_NE(tabs, nullptr);
    tabs->put_Selected(c.tab);
    tabs->Release();
    // The answer writes the first figure: cleared, it tells the press's
    // answer came.
    zb_ctl::SetControlText(In(In(root_, c.gate), "cell_f1"), &IUXControl::put_Value, "");
    ASSERT_EQ(reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnSendTrClickIn2190"))(
                  In(root_, "btnQuery")),
              1);
    ASSERT_TRUE(peer_->Expect(c.sent)) << c.gate;
    ASSERT_TRUE(PumpUntil([&] { return !value(c.gate, "cell_f1").empty(); }, 20000)) << c.gate;
    EXPECT_EQ(value(c.gate, "cell_f1"), "10,000,000 円") << c.gate;
    EXPECT_EQ(value(c.gate, "cell_f7"), c.bought) << c.gate;
    EXPECT_EQ(value(c.gate, "cell_f8"), c.sold) << c.gate;
    EXPECT_EQ(value(c.gate, "cell_f29"), "0 円") << c.gate << ": no shortfall";
    if (!c.required.empty()) {
      EXPECT_EQ(value(c.gate, "cell_f4"), c.required) << c.gate;
    }
    Picture(c.tab == 0 ? "FXF2190.png" : "FXF2190_ose.png");
  }
}

// Screen 2120 as the position screens open it: one position handed over in
// the export message, closed by a market settlement after the user's
// confirmation - exactly once in tradepeer's book; a declined confirmation,
// or a quantity above the position's, books nothing.
// A book of the over-the-counter market "2" only (positions counted in
// currency, as automatic trading opens them): the list asks for its own
// market, the combo's "3", from its first page on, so none of those
// positions is read as a count of trading units and valued ten thousand
// times over.
class PositionListOfAnotherMarket : public PositionListScreen {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "0,6,2"}; }
};

TEST_F(PositionListOfAnotherMarket, ListsNoPositionOfTheOverTheCounterMarket) {
  ASSERT_EQ(Positions().size(), 6u);
  OpenList();
  // The page arrives: the navigator's last page is written again.
  auto put = [&](const char* text) {
    BSTR value = SysAllocStringSjis(text);
    In(root_, "ctl_LastPage")->put_Value(value);
    SysFreeString(value);
  };
  put("");
  ASSERT_TRUE(PumpUntil([&] {
    BSTR value = nullptr;
    In(root_, "ctl_LastPage")->get_Value(&value);
    const std::string text = SjisFromBSTR(value);
    SysFreeString(value);
    return !text.empty();
  }, 20000));
  EXPECT_EQ(Count("grid01"), 0) << Field(0, 32, 7) << " " << Field(0, 87, 10);
  EXPECT_EQ(Count("rs_price"), 0);
}

class SettlementScreen : public PositionListScreen {
 protected:
  std::string Text(IUXControl* scope, const char* name) {
    IUXControl* control = In(scope, name);
    if (!control) return "<missing " + std::string(name) + ">";
    return zb_ctl::ControlText(control, &IUXControl::get_Value);
  }
  // A button's text.
  static std::string Caption(IUXControl* button) { return zb_ctl::ControlText(button, &IUXControl::get_Text); }
  void Put(IUXControl* scope, const char* name, const std::string& text) {
    zb_ctl::SetControlText(In(scope, name), &IUXControl::put_Value, text);
  }
  // Opens 2120 for the book's first position; its number and position.
  std::pair<std::string, Position> OpenFor() {
    file_ = "scr\\FXF2120.zsx";
    OpenList();
    const auto book = Positions();
    EXPECT_FALSE(book.empty());
    const auto& [number, p] = *book.begin();
    ExportMsg message;
    message.key = "METHOD";
    message.value = "1";
    message.pairs = {{"MK", "3"},
                     {"CODE", p.pair},
                     {"BS", p.side == "1" ? "2" : "1"},
                     {"TYPE", "1"},
                     {"CNT", "1"},
                     {"QTY", std::to_string(p.qty)},
                     {"ID", number + ","}};
    IUXGateWay* gate = nullptr;
    dialog_->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    EXPECT_NE(gate, nullptr);
    if (gate) {
      gate->SendExportMsg(0, &message, nullptr);
      gate->Release();
    }
    return {number, p};
  }
  int Press() {
    IUXControl* button = In(In(root_, "SinSettle"), "btnOrder");
    EXPECT_NE(button, nullptr);
    return reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, "OnOrder2120"))(button);
  }
  long Settled(const std::string& number) {
    long n = 0;
    for (const std::string& line : Orders())
      n += line.find(" " + number + ",") != std::string::npos || line.find(" " + number + " ") != std::string::npos;
    return n;
  }
};

TEST_F(SettlementScreen, TakesThePositionsFromTheExportMessage) {
  const auto [number, p] = OpenFor();
  EXPECT_EQ(Text(root_, "idList"), number + ",");
  EXPECT_EQ(Text(root_, "idCnt"), "1");
  const std::string side = p.side == "1" ? "2" : "1";
  EXPECT_EQ(Text(root_, "cllSide"), side);
  EXPECT_EQ(Text(root_, "edtQty"), std::to_string(p.qty));
  EXPECT_EQ(Text(root_, "ctlCde"), p.pair);
  IUXControl* panel = In(root_, "SinSettle");
  EXPECT_EQ(Text(panel, "cellBS"), side);
  BSTR extra = nullptr;
  In(panel, "odrSide")->get_ExtraData(&extra);
  EXPECT_EQ(SjisFromBSTR(extra), side);
  SysFreeString(extra);
  In(panel, "opnClose")->get_ExtraData(&extra);
  EXPECT_EQ(SjisFromBSTR(extra), "2");
  SysFreeString(extra);
  // The side the positions are not closed on is hidden.
  EXPECT_NE(In(panel, side == "1" ? "ctlSell_" : "ctlBuy_")->IsState(NST_VISIBLE), S_OK);
  EXPECT_EQ(In(panel, side == "1" ? "ctlBuy_" : "ctlSell_")->IsState(NST_VISIBLE), S_OK);
  // The pair's rate: the streaming price of the settlement side, the other
  // side never usable; the prices of the panels by their price pattern.
  IUXControl* oco = In(root_, "OCOSettle");
  for (IUXControl* scope : {panel, oco}) {
    IUXCtlRadio* a = nullptr;
    In(scope, "rbA")->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&a));
    a->put_Checked(VARIANT_TRUE);
    a->Release();
  }
  IUXControl* stream = In(root_, "StreamSettle");
  IUXControl* own = In(stream, side == "1" ? "btn_Buy" : "btn_Sell");
  IUXControl* other = In(stream, side == "1" ? "btn_Sell" : "btn_Buy");
  auto text = [](IUXControl* button) { return Caption(button); };
  ASSERT_TRUE(PumpUntil([&] { return text(own).find('.') != std::string::npos; }, 20000)) << text(own);
  EXPECT_NE(own->IsState(NST_DISABLE), S_OK);
  EXPECT_EQ(other->IsState(NST_DISABLE), S_OK);
  BSTR marker = nullptr;
  other->get_ExtraData(&marker);
  EXPECT_EQ(SjisFromBSTR(marker), "1");
  SysFreeString(marker);
  EXPECT_FALSE(Text(panel, "edtLmtPrc").empty());
  EXPECT_FALSE(Text(oco, "edtPrcLmt").empty());
  EXPECT_FALSE(Text(oco, "edtPrcStp").empty());
  Picture("FXF2120.png");
}

TEST_F(SettlementScreen, SettlesOnceAfterTheConfirmationAndNeverWithout) {
  const auto [number, p] = OpenFor();
  const size_t before = Orders().size();
  // Above the positions' quantity: the field refuses it whole and keeps
  // the positions' quantity.
  Put(root_, "edtQty", std::to_string(p.qty + 1));
  EXPECT_EQ(Text(root_, "edtQty"), std::to_string(p.qty));
  // A quantity above it that reached the screen all the same (the field's
  // table written past its edit): a message, nothing sent.
  IUXControl* quantity = In(root_, "edtQty");
  quantity->LockEvent(VARIANT_TRUE);
  Put(root_, "edtQty", std::to_string(p.qty + 1));
  quantity->LockEvent(VARIANT_FALSE);
  asked_ = 0;
  EXPECT_EQ(Press(), 0);
  EXPECT_EQ(asked_, 1);
  Put(root_, "edtQty", std::to_string(p.qty));
  // The confirmation declined: nothing booked, the button usable again.
  answers_ = {IDCANCEL};
  asked_ = 0;
  ASSERT_EQ(Press(), 1);
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 1; }, 20000));
  IUXControl* button = In(In(root_, "SinSettle"), "btnOrder");
  ASSERT_TRUE(PumpUntil([&] { return button->IsState(NST_DISABLE) != S_OK; }, 20000));
  EXPECT_EQ(Orders().size(), before);
  EXPECT_TRUE(Positions().count(number));
  // Confirmed: the completion shown and the screen ended with 1.
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (asked_ == 1 && loop.window) {
      QWidget* widget = loop.window->GetWidget();
      widget->show();
      QCoreApplication::processEvents();
      widget->grab().toImage().save(QString::fromStdString(
          (std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures" / "FXL_OCD_Settle.png").string()));
    }
    return IDOK;
  };
  asked_ = 0;
  ASSERT_EQ(Press(), 1);
  ASSERT_TRUE(PumpUntil([&] { return asked_ >= 2; }, 20000)) << "confirmation and completion";
  EXPECT_EQ(asked_, 2);
  ASSERT_TRUE(PumpUntil([&] { return !Positions().count(number); }, 20000));
  EXPECT_EQ(Orders().size(), before + 1);
  EXPECT_EQ(Settled(number), 1);
}

// The streaming panel follows the server's rates after the snapshot: the
// real-time registrations of the pair update its own side's button, the
// other side's stays unusable.
TEST_F(SettlementScreen, TheStreamingPriceFollowsTheServersRates) {
  const auto [number, p] = OpenFor();
  const bool sellsBack = p.side == "1";  // a buy position is closed by selling
  IUXControl* stream = In(root_, "StreamSettle");
  IUXControl* own = In(stream, sellsBack ? "btn_Sell" : "btn_Buy");
  IUXControl* other = In(stream, sellsBack ? "btn_Buy" : "btn_Sell");
  auto text = [](IUXControl* button) { return Caption(button); };
  auto wanted = [&] {
    const ordersession::PeerRate r = Rates().at(p.pair);
    return Fixed(sellsBack ? r.bid : r.ask, r.decimals);
  };
  std::string price = wanted();
  ASSERT_TRUE(PumpUntil([&] { return text(own) == price; }, 20000)) << text(own) << " / " << price;
  for (int i = 0; i < 3; ++i) {
    Peer("push rates");
    price = wanted();
    ASSERT_TRUE(PumpUntil([&] { return text(own) == price; }, 20000)) << i << ": " << text(own) << " / " << price;
    EXPECT_NE(own->IsState(NST_DISABLE), S_OK) << i;
    EXPECT_EQ(other->IsState(NST_DISABLE), S_OK) << i << ": the side not traded stays unusable";
  }
  IUXCtlTab* tabs = nullptr;
  In(root_, "tabMain")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tabs));
  ASSERT_NE(tabs, nullptr);
  tabs->put_Selected(2);
  tabs->Release();
  Picture("FXF2120_stream.png");
}

class SummaryScreen : public PositionListScreen {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "0,1500"}; }
};

TEST_F(SummaryScreen, CollectsEveryPageOfAPairAndSide) {
  file_ = "scr\\FXF2180.zsx";
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 6; }, 20000)) << Count("grid01") << " pairs";
  size_t wanted = 0;
  for (const auto& [number, p] : Positions()) wanted += p.pair == "USD/JPY" && p.side == "1";
  ASSERT_GT(wanted, 100u) << "three pages of 50";
  const std::string key = "ACdemo0001,3,USD/JPY,1,";
  BSTR value = SysAllocStringSjis(key);
  In(root_, "cell_Input")->put_Value(value);
  SysFreeString(value);
  IUXDataLinker* linker = nullptr;
  In(root_, "O8365")->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker));
  ASSERT_NE(linker, nullptr);
  auto send = reinterpret_cast<int (*)(IUXDataLinker*, const char*, const char*, const char*, const char*, int, int)>(
      platform::FindExport(module_, "SendTr8365"));
  ASSERT_EQ(send(linker, "ACdemo0001", "3", "USD/JPY", "1", 1, 50), 1);
  linker->Release();
  ASSERT_TRUE(PumpUntil([&] { return static_cast<size_t>(Count("rs_8365")) == wanted; }, 20000)) << Count("rs_8365");
  int requests = 0;
  for (std::string line = peer_->NextLine(); !line.empty() && requests < 3; line = peer_->NextLine())
    requests += line.rfind("RECV 8365 ", 0) == 0;
  EXPECT_EQ(requests, 3) << "pages 1, 2 and 3, one after another";
  Picture("FXF2180.png");
}

// The summary follows the account's orders: an order accepted anywhere in
// the client asks its totals again; a notice of another kind asks nothing.
TEST_F(SummaryScreen, AnOrderAcceptedAnywhereAsksTheSummaryAgain) {
  file_ = "scr\\FXF2180.zsx";
  OpenList();
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 6; }, 20000)) << Count("grid01") << " pairs";
  const std::string total = Field(0, 40, 20);
  ASSERT_FALSE(total.empty()) << "the first row's buy total";
  // The first row as the user no longer sees it: its buy total gone.
  unsigned char* record = nullptr;
  LONG length = 0;
  ASSERT_EQ(Set("grid01")->GetRecord(0, &record, &length), S_OK);
  std::memset(record + 40, 0, 20);
  ordersession::NotifyScreens(101, 0);
  ordersession::NotifyScreens(ux::kSysNotifyOrders, 8063);
  ASSERT_TRUE(PumpUntil([&] { return Count("grid01") == 6 && Field(0, 40, 20) == total; }, 20000))
      << "the summary asked again";
}

}  // namespace

// The OCO panel opens with the prices of the user's price pattern, from
// the pair's rate on the settlement side, as the single panel does: the
// limit beyond the rate by the pattern's limit offset, the stop short of
// it by its stop offset. Without a pattern ("0", the trade options'
// default) both panels leave their prices to the user and hide the
// pattern choice.
class SettlementPrices : public SettlementScreen {
 protected:
  void ExpectOpenedWith(const char* pattern) {
    const bool priced = std::strcmp(pattern, "0") != 0;
    _TRADE_OPT options{};
    auto put = [](char* field, const char* text) { std::memcpy(field, text, std::strlen(text)); };
    put(options.szMarket, "3");
    put(options.szSymbol, "USD/JPY");
    put(options.szAmount, "10000");
    put(options.szSide, "1");
    put(options.szOpenClose, "1");
    put(options.szExpire, "1");
    put(options.szPattern, pattern);
    put(options.szSLimit, "50");
    put(options.szSStop, "25");
    put(options.szCFM, "1");
    Set_TradeOption(&options);
    const auto [number, p] = OpenFor();
    const bool sellsBack = p.side == "1";
    IUXControl* own = In(In(root_, "StreamSettle"), sellsBack ? "btn_Sell" : "btn_Buy");
    ASSERT_TRUE(PumpUntil([&] { return Caption(own).find('.') != std::string::npos; }, 20000)) << Caption(own);
    const ordersession::PeerRate r = Rates().at(p.pair);
    const long long rate = sellsBack ? r.bid : r.ask;
    // Selling back, the limit lies above the rate and the stop below.
    const int away = sellsBack ? 1 : -1;
    IUXControl* oco = In(root_, "OCOSettle");
    EXPECT_EQ(Text(oco, "edtPrcLmt"), priced ? Fixed(rate + away * 50, r.decimals) : "");
    EXPECT_EQ(Text(oco, "edtPrcStp"), priced ? Fixed(rate - away * 25, r.decimals) : "");
    EXPECT_EQ(Text(In(root_, "SinSettle"), "edtLmtPrc"), priced ? Fixed(rate + away * 50, r.decimals) : "");
    EXPECT_EQ(In(oco, "prcPtn")->IsState(NST_VISIBLE) == S_OK, priced) << "the pattern choice";
    IUXCtlTab* tabs = nullptr;
    In(root_, "tabMain")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tabs));
    ASSERT_NE(tabs, nullptr);
    tabs->put_Selected(1);
    tabs->Release();
    Picture(priced ? "FXF2120_oco.png" : "FXF2120_oco_no_pattern.png");
  }
};

TEST_F(SettlementPrices, OfPatternA) { ExpectOpenedWith("1"); }
TEST_F(SettlementPrices, WithoutAPattern) { ExpectOpenedWith("0"); }
