// The order list 2130 against tradepeer's book through the session: pages
// of the working orders equal the book, ticks survive a new request of the
// page, and a cancel of the ticked orders goes through the cancel screen
// 2112 as one cancel; the list asked again shows the book after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "ModalScreen.h"
#include "OrderSession.h"
#include "platform/com/activeobject.h"
#include "platform/com/enumunknown.h"
#include "platform/mfc/wnd.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderList.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/UXExport.h"
#include "platform/sjis.h"

namespace {

using ordersession::In;
using sessiontest::PumpUntil;

// The working orders of the book, in its order: their numbers.
std::vector<std::string> WorkingNumbers(const std::vector<std::string>& lines) {
  std::vector<std::string> numbers;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string tag, number, code, account, symbol, side, qty, price, status;
    words >> tag >> number >> code >> account >> symbol >> side >> qty >> price >> status;
    if (status == "WORKING") numbers.push_back(number);
  }
  return numbers;
}

class OrderListScreen : public ordersession::Fixture {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "63,0"}; }

  void OpenList() {
    OpenDialog("scr\\FXF2130.zsx");
    if (HasFatalFailure()) return;
    ASSERT_NE(Rows(), nullptr);
    IUXDataLinker* linker = nullptr;
    In(root_, "O8361")->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker));
    ASSERT_NE(linker, nullptr);
    IUXDataSpec* spec = nullptr;
    linker->get_DataSpecPtr(&spec);
    linker->Release();
    ASSERT_NE(spec, nullptr) << "the list's transaction layout";
    spec->Release();
    // The list asks its first page as it opens. A press while that inquiry
    // is outstanding asks nothing more, and the answer's line would stand
    // for the press's: both are waited out before a case asks a page.
    ASSERT_TRUE(peer_->Expect("SEND 8361 0 1/1")) << "the open's inquiry";
    ASSERT_TRUE(PumpUntil([&] { return Count() == 50; }, 20000)) << "the first page: " << Count() << " rows";
  }
  IUXDataRecordset* Rows() {
    IUXControl* grid = In(root_, "grid01");
    IUXCtlGrid* g = nullptr;
    if (grid) grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&g));
    if (!g) return nullptr;
    IUXDataRecordset* rows = nullptr;
    g->GetRecordsetPtr(&rows);
    g->Release();
    if (rows) rows->Release();  // the grid holds it
    return rows;
  }
  LONG Count() {
    LONG n = 0;
    Rows()->get_RecordCount(&n);
    return n;
  }
  std::string Column(LONG row, LONG column) {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (Rows()->GetData(row, column, &data, &width) != S_OK || !data) return {};
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  }
  void Tick(LONG row) {
    unsigned char* data = nullptr;
    LONG width = 0;
    ASSERT_EQ(Rows()->GetData(row, 22, &data, &width), S_OK);
    data[0] = '1';
  }
  // What the tick boxes of the first `n` rows show: "1" ticked, "0" not,
  // "?" for a row without a box.
  std::string Boxes(LONG n) {
    IUXCtlGrid* grid = nullptr;
    In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
    std::string shown;
    for (LONG r = 0; grid && r < n; ++r) {
      IUXCtlTable* row = nullptr;
      IUnknown* cell = nullptr;
      IUXCtlCheck* box = nullptr;
      if (grid->GetRowCtlPtr(r + 1, &row) == S_OK && row) row->GetCell(0, 0, &cell);
      if (cell && cell->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&box)) != S_OK) {
        // A box placed inside the row's first cell.
        IUXControl* control = nullptr;
        cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
        if (IUXControl* inner = In(control, "chkTick")) inner->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&box));
        if (control) control->Release();
      }
      VARIANT_BOOL ticked = VARIANT_FALSE;
      shown += !box ? '?' : box->get_Checked(&ticked) == S_OK && ticked ? '1' : '0';
      if (box) box->Release();
      if (cell) cell->Release();
      if (row) row->Release();
    }
    if (grid) grid->Release();
    return shown;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> numbers;
    for (LONG r = 0; r < Count(); ++r) numbers.push_back(Column(r, 2));
    return numbers;
  }
  // Asks a page (again, when it is the page shown) and waits until its
  // first row is `first` and it holds `rows` rows.
  // The page count, which each answer writes, is cleared first: the rows
  // are read once an answer came, not while the ones shown before stand.
  void Page(const std::string& page, const std::string& first, LONG rows) {
    IUXControl* control = In(root_, "ctl_Page");
    const std::string before = Value("ctl_Page");
    zb_ctl::SetControlText(In(root_, "ctl_LastPage"), &IUXControl::put_Value, "");
    zb_ctl::SetControlText(control, &IUXControl::put_Value, page);
    if (before == page) Export<decltype(&RequeryTRForPage)>("RequeryTRForPage")(control);
    ASSERT_TRUE(peer_->Expect("SEND 8361 0 1/1"));
    ASSERT_TRUE(PumpUntil([&] {
      return !Value("ctl_LastPage").empty() && Count() == rows && (rows == 0 || Column(0, 2) == first);
    }, 15000)) << page << ": " << Count() << " rows from " << (Count() ? Column(0, 2) : "");
  }
  // The row the user chose in the list (from 1), as a click on it chooses it.
  void ChooseRow(LONG row) {
    IUXCtlGrid* grid = nullptr;
    In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
    ASSERT_NE(grid, nullptr);
    grid->SetSelectPos(row);
    grid->Release();
  }
  std::string Value(const char* name) { return zb_ctl::ControlText(In(root_, name), &IUXControl::get_Value); }
  // The detail screen 2140 as the list's double click opens it for the
  // order `number`, its request taken by the server; `*rows` the records
  // of its first list.
  void OpenDetail(const std::string& number, IUXDataRecordset** rows) {
    OpenDialog("scr\\FXF2140.zsx");
    if (HasFatalFailure()) return;
    IUXGateWay* gate = nullptr;
    dialog_->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    ASSERT_NE(gate, nullptr);
    ExportMsg message;
    message.key = "ordID";
    message.value = number;
    message.pairs = {{"mkCode", "3"}, {"CANORD", "1"}, {"AMDORD", "1"}};
    gate->SendExportMsg(0, &message, nullptr);
    gate->Release();
    ASSERT_TRUE(peer_->Expect("SEND 8362 0 1/1"));
    IUXCtlGrid* grid = nullptr;
    In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
    ASSERT_NE(grid, nullptr);
    grid->GetRecordsetPtr(rows);
    grid->Release();
    ASSERT_NE(*rows, nullptr);
    (*rows)->Release();  // the grid holds it
  }
  // Answers the cancel screen: its rows' order numbers into `rows`, a
  // picture, then its order button; the completion box with OK.
  std::optional<INT_PTR> AnswerCancelScreen(platform::mfc::ModalLoop& loop, std::vector<std::string>& dialogRows) {
    if (!dialogRows.empty() || loop.kind != platform::mfc::ModalLoop::Dialog) return IDOK;  // the completion box
    IUXControl* cancelScreen = ordersession::ScreenOfLoop(loop);
    if (!cancelScreen) return IDCANCEL;
    IUXControl* grid = In(cancelScreen, "grid01");
    IUXCtlGrid* g = nullptr;
    grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&g));
    IUXDataRecordset* rows = nullptr;
    g->GetRecordsetPtr(&rows);
    LONG n = 0;
    rows->get_RecordCount(&n);
    for (LONG r = 0; r < n; ++r) {
      unsigned char* data = nullptr;
      LONG width = 0;
      rows->GetData(r, 8, &data, &width);
      dialogRows.emplace_back(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
    }
    rows->Release();
    g->Release();
    QWidget* widget = loop.window->GetWidget();
    widget->show();
    QCoreApplication::processEvents();
    widget->grab().toImage().save(
        QString::fromStdString((std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures" / "FXF2112.png").string()));
    Export<decltype(&OnOrder2112)>("OnOrder2112")(In(cancelScreen, "btnOrder"));
    cancelScreen->Release();
    return std::nullopt;  // the dialog's own loop, until the cancel reply ends it
  }
};

TEST_F(OrderListScreen, PagesEqualTheBookAndTickedOrdersAreCancelledOnce) {
  OpenList();
  const std::vector<std::string> working = WorkingNumbers(Orders());
  ASSERT_EQ(working.size(), 63u);
  Page("1", working[0], 50);
  EXPECT_EQ(std::atoi(Value("ctl_LastPage").c_str()), 2);
  EXPECT_EQ(Shown(), std::vector<std::string>(working.begin(), working.begin() + 50));
  Page("2", working[50], 13);
  EXPECT_EQ(Shown(), std::vector<std::string>(working.begin() + 50, working.end()));

  // Ticks on page 2 survive a new request of it.
  Tick(1);
  Tick(4);
  const std::string first = Column(1, 2), second = Column(4, 2);
  Page("2", working[50], 13);
  ASSERT_TRUE(PumpUntil([&] { return Column(1, 22) == "1"; }));
  EXPECT_EQ(Column(4, 22), "1");
  EXPECT_EQ(Column(0, 22), "0");
  Picture("FXF2130.png");

  // The cancel: the inquiry's reply opens 2112 with the two orders; its
  // order button sends one cancel of both; the completion closes it with 1.
  std::vector<std::string> dialogRows;
  onModal_ = [&](platform::mfc::ModalLoop& loop) { return AnswerCancelScreen(loop, dialogRows); };
  ASSERT_EQ(Export<decltype(&OnCancelBtnClickIn2130)>("OnCancelBtnClickIn2130")(In(root_, "btnCancel")), 1);
  ASSERT_TRUE(PumpUntil([&] { return !dialogRows.empty() && Count() == 11; }));
  EXPECT_EQ(dialogRows, (std::vector<std::string>{first, second}));
  const std::vector<std::string> lines = Orders();
  int cancelled = 0;
  for (const std::string& line : lines) cancelled += line.find(" CANCELLED ") != std::string::npos;
  EXPECT_EQ(cancelled, 2);
  const std::vector<std::string> left = WorkingNumbers(lines);
  ASSERT_EQ(left.size(), 61u);
  EXPECT_EQ(Shown(), std::vector<std::string>(left.begin() + 50, left.end()))
      << "the list asked again after the dialog ended with 1";
}

// A ticked order that filled after the list was shown: the cancel check
// finds nothing to cancel; the list says so in a box, opens no cancel
// screen and is asked again without the filled order.
TEST_F(OrderListScreen, AnOrderFilledSinceTheListWasShownIsRefusedInABoxAndLeavesTheList) {
  OpenList();
  const std::vector<std::string> working = WorkingNumbers(Orders());
  Page("1", working[0], 50);
  Tick(1);
  const std::string filled = Column(1, 2);
  ASSERT_TRUE(peer_->Command("push fill " + filled));
  ASSERT_TRUE(peer_->Expect("FILLED " + filled));
  std::vector<std::string> boxes;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    IUXControl* text = screen ? In(screen, "Message") : nullptr;
    boxes.push_back(text ? platform::SjisToUtf8(zb_ctl::ControlText(text, &IUXControl::get_Text)) : "<not a box>");
    if (screen) screen->Release();
    return IDOK;
  };
  ASSERT_EQ(Export<decltype(&OnCancelBtnClickIn2130)>("OnCancelBtnClickIn2130")(In(root_, "btnCancel")), 1);
  EXPECT_TRUE(PumpUntil([&] { return Count() == 50 && Column(1, 2) != filled; }, 20000)) << "the list asked again";
  ASSERT_EQ(boxes.size(), 1u) << "one box, no cancel screen";
  EXPECT_NE(boxes[0].find("Nothing left to cancel"), std::string::npos) << "the text of ERR_1080: " << boxes[0];
  for (const std::string& line : Orders()) EXPECT_EQ(line.find(" CANCELLED "), std::string::npos) << line;
}

// The list follows the account's orders: an order accepted anywhere in the
// client (its notice, as the order object sends it) asks the shown page
// again with the user's ticks kept; a notice of another kind asks nothing.
// A cancel placed from the list itself asks the page once: its notice
// asks it, so the list's own request after the dialog is left out.
TEST_F(OrderListScreen, AnOrderAcceptedAnywhereAsksTheShownPageOnceWithItsTicksKept) {
  OpenList();
  const std::vector<std::string> working = WorkingNumbers(Orders());
  Page("1", working[0], 50);
  Tick(3);
  const std::string ticked = Column(3, 2);
  // Row 0 as the user no longer sees it: its number gone.
  unsigned char* data = nullptr;
  LONG width = 0;
  ASSERT_EQ(Rows()->GetData(0, 2, &data, &width), S_OK);
  std::memset(data, 0, width);
  ordersession::NotifyScreens(101, 0);
  ordersession::NotifyScreens(ux::kSysNotifyOrders, 8061);
  ASSERT_TRUE(PumpUntil([&] { return Count() == 50 && Column(0, 2) == working[0] && Column(3, 22) == "1"; }, 20000))
      << "the page asked again, the tick kept";
  EXPECT_EQ(Column(3, 2), ticked);

  std::vector<std::string> dialogRows;
  onModal_ = [&](platform::mfc::ModalLoop& loop) { return AnswerCancelScreen(loop, dialogRows); };
  ASSERT_EQ(Export<decltype(&OnCancelBtnClickIn2130)>("OnCancelBtnClickIn2130")(In(root_, "btnCancel")), 1);
  ASSERT_TRUE(PumpUntil([&] { return !dialogRows.empty() && Count() == 50 && Column(3, 2) != ticked; }, 20000));
  EXPECT_EQ(dialogRows, std::vector<std::string>{ticked});
  // The amend inquiry of row 0, its screen cancelled, closes the count.
  int amendScreens = 0;
  onModal_ = [&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++amendScreens;
    return IDCANCEL;
  };
  ASSERT_NO_FATAL_FAILURE(ChooseRow(1));
  ASSERT_EQ(Export<decltype(&OnClickAmdBtnIn2130)>("OnClickAmdBtnIn2130")(In(root_, "btnAmend")), 1);
  EXPECT_EQ(RequestsBetween(8361, 8066, 8461), 1) << "the cancel asks the list's page once";
  EXPECT_TRUE(PumpUntil([&] { return amendScreens > 0; }, 20000)) << "the amend screen, cancelled";
}

// The amend button with no order chosen says so in a box and asks
// nothing; with one chosen it opens that order's amend screen.
TEST_F(OrderListScreen, AmendWithNoOrderChosenSaysSoAndAsksNothing) {
  OpenList();
  const std::vector<std::string> working = WorkingNumbers(Orders());
  ASSERT_FALSE(working.empty());
  Page("1", working[0], 50);
  // The box and the amend screen, each answered by closing it.
  int shown = 0;
  onModal_ = [&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++shown;
    return IDCANCEL;
  };
  ASSERT_EQ(Export<decltype(&OnClickAmdBtnIn2130)>("OnClickAmdBtnIn2130")(In(root_, "btnAmend")), 1);
  EXPECT_EQ(shown, 1) << "the box asking for an order, shown at the click";
  ASSERT_NO_FATAL_FAILURE(ChooseRow(1));
  ASSERT_EQ(Export<decltype(&OnClickAmdBtnIn2130)>("OnClickAmdBtnIn2130")(In(root_, "btnAmend")), 1);
  EXPECT_TRUE(PumpUntil([&] { return shown > 1; }, 20000)) << "the chosen order's amend screen";
  EXPECT_EQ(shown, 2);
}

// Each row's tick box shows the tick that the record of its order holds:
// the ticks kept across a new request of the page, the tick-all and
// clear-all buttons, and the list asked again without its ticks (as the
// completion of an amendment or a cancel asks it), which clears them.
TEST_F(OrderListScreen, EachRowsTickBoxShowsTheTickOfItsOrder) {
  OpenList();
  const std::vector<std::string> working = WorkingNumbers(Orders());
  Page("1", working[0], 50);
  EXPECT_EQ(Boxes(4), "0000") << "a new list";
  Tick(1);
  Tick(3);
  Page("1", working[0], 50);
  ASSERT_TRUE(PumpUntil([&] { return Column(3, 22) == "1"; }));
  EXPECT_EQ(Boxes(4), "0101") << "the ticks kept across the page's request";
  using TickAll = decltype(&OnCheckGridIn2130);
  ASSERT_EQ(Export<TickAll>("OnCheckGridIn2130")(In(root_, "btnTickNone")), 1);
  EXPECT_EQ(Boxes(4), "0000") << "clear all";
  ASSERT_EQ(Export<TickAll>("OnCheckGridIn2130")(In(root_, "btnTickAll")), 1);
  EXPECT_EQ(Boxes(4), "1111") << "tick all";
  Picture("FXF2130_ticked.png");
  IUXDataLinker* list = nullptr;
  In(root_, "O8361")->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&list));
  ASSERT_NE(list, nullptr);
  list->SendRequestData();
  list->Release();
  ASSERT_TRUE(peer_->Expect("SEND 8361 0 1/1"));
  ASSERT_TRUE(PumpUntil([&] { return Column(0, 22) == "0"; }));
  EXPECT_EQ(Boxes(4), "0000") << "the list asked again without its ticks";
}

TEST_F(OrderListScreen, ACancelReplyShorterThanItsCountShowsOnlyTheOrdersItHolds) {
  OpenList();
  const std::vector<std::string> working = WorkingNumbers(Orders());
  Page("1", working[0], 50);
  Tick(0);
  Tick(1);
  // The reply says two orders but holds one: header, count and one record.
  Peer("set order_short 8561 " + std::to_string(138 + 4 + 318 + 100));
  std::vector<std::string> dialogRows;
  onModal_ = [&](platform::mfc::ModalLoop& loop) { return AnswerCancelScreen(loop, dialogRows); };
  ASSERT_EQ(Export<decltype(&OnCancelBtnClickIn2130)>("OnCancelBtnClickIn2130")(In(root_, "btnCancel")), 1);
  ASSERT_TRUE(PumpUntil([&] { return !dialogRows.empty() && Count() == 50 && Column(0, 2) != working[0]; }, 20000));
  EXPECT_EQ(dialogRows, std::vector<std::string>{working[0]});
  int cancelled = 0;
  for (const std::string& line : Orders()) cancelled += line.find(" CANCELLED ") != std::string::npos;
  EXPECT_EQ(cancelled, 1) << "only the order the screen showed";
}

// The order list's amend: the inquiry's reply opens 2111 with the selected
// order; its order button sends one amendment that the user confirms in
// the amend dialog. Whatever tradepeer does with the execution - answers
// once, answers twice, drops the connection before or after booking it -
// the book holds the amendment once or not at all, a lost one is said on
// the screen, and only a completed one ends the screen with 1 and asks the
// list again.
class AmendFromTheList : public OrderListScreen {
 protected:
  struct Limit {
    LONG row = -1;
    std::string number, price, qty;
  };
  // The first limit order of the book's first page.
  Limit FirstLimit() {
    Limit l;
    LONG row = 0;
    for (const std::string& line : Orders()) {
      std::istringstream words(line);
      std::string tag, number, code, account, symbol, side, qty, price, status, type;
      words >> tag >> number >> code >> account >> symbol >> side >> qty >> price >> status >> type;
      if (status != "WORKING") continue;
      if (type == "2" && std::atol(qty.c_str()) > 1) return {row, number, price, qty};
      ++row;
    }
    return l;
  }
  // The book's line of an order: its price and quantity, and how many
  // amendments name it.
  std::tuple<std::string, std::string, int> Booked(const std::string& number) {
    std::string price, qty;
    int amendments = 0;
    for (const std::string& line : Orders()) {
      std::istringstream words(line);
      std::string tag, n, code, account, symbol, side, q, p, status, type, trigger, ids;
      words >> tag >> n >> code >> account >> symbol >> side >> q >> p >> status >> type >> trigger >> ids;
      if (n == number) price = p, qty = q;
      amendments += status == "AMEND" && ids == number + ",";
    }
    return {price, qty, amendments};
  }
  struct Seen {
    int screens = 0, dialogs = 0, boxes = 0;
    std::string message;  // the amend screen's message cell when it was left
    bool ended = false;   // the amend screen ended by the completion
  };
  // Answers the amend screen (the new price and quantity typed, its order
  // button pressed, then waits until the completion ended it or the button
  // came back), the amend dialog with 1 and the boxes with OK.
  void AnswerAmend(Seen& seen, const std::string& price, const std::string& qty) {
    onModal_ = [this, &seen, price, qty](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordersession::ScreenOfLoop(loop);
      if (!screen) return IDOK;
      const bool amendScreen = In(screen, "ZBFXOrder") && In(screen, "edtQty");
      const bool dialog = In(screen, "cellQty") != nullptr;
      if (!amendScreen) {
        ++(dialog ? seen.dialogs : seen.boxes);
        if (dialog && seen.dialogs == 1) ordertest::SavePictureOf(loop.window->GetWidget(), "FXL_OCD_Amend_session.png");
        screen->Release();
        return dialog ? 1 : IDOK;
      }
      ++seen.screens;
      auto put = [&](const char* name, const std::string& text) {
        BSTR value = SysAllocStringSjis(text);
        In(screen, name)->put_Value(value);
        SysFreeString(value);
      };
      put("edtPrice1", price);
      put("edtQty", qty);
      if (seen.screens == 1) ordertest::SavePictureOf(loop.window->GetWidget(), "FXF2111.png");
      IUXControl* button = In(screen, "btnOrder");
      const int boxes = seen.boxes;
      Export<int (*)(IUXControl*)>("OnOrder2111")(button);
      PumpUntil([&] { return seen.boxes > boxes || button->IsState(NST_DISABLE) != S_OK; }, 20000);
      BSTR text = nullptr;
      In(screen, "cell_MSG")->get_Value(&text);
      seen.message = SjisFromBSTR(text);
      SysFreeString(text);
      // The box that came is the completion's, or the refusal's, which the
      // message cell shows as well.
      seen.ended = seen.boxes > boxes && seen.message.find("Connection lost") == std::string::npos;
      screen->Release();
      return IDCANCEL;  // a screen the completion ended keeps its 1
    };
  }
  void Amend(const Limit& l) {
    _TRADE_OPT options{};
    std::memcpy(options.szMarket, "3", 1);
    std::memcpy(options.szCFM, "1", 1);
    Set_TradeOption(&options);
    IUXCtlGrid* grid = nullptr;
    In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
    ASSERT_NE(grid, nullptr);
    grid->SetSelectPos(l.row + 1);
    grid->Release();
    ASSERT_EQ(Export<decltype(&OnClickAmdBtnIn2130)>("OnClickAmdBtnIn2130")(In(root_, "btnAmend")), 1);
  }
  // The price with its last digit moved on.
  static std::string Moved(std::string price) {
    char& last = price.back();
    last = static_cast<char>('0' + (last - '0' + 1) % 10);
    return price;
  }
};

TEST_F(AmendFromTheList, AnAmendmentIsBookedOnceAndTheListShowsIt) {
  struct Case {
    const char* what;
    const char* sw;  // tradepeer's switch on the execution 8065, if any
    int booked;      // amendments in the book afterwards
    bool completed;  // the screen ended with 1, the list asked again
  } cases[] = {{"answered once", nullptr, 1, true},
               {"answered twice", "order_twice", 1, true},
               {"dropped before booking", "order_drop_before", 0, false},
               {"dropped after booking", "order_drop_after", 1, false}};
  OpenList();
  for (const Case& c : cases) {
    const std::vector<std::string> working = WorkingNumbers(Orders());
    Page("1", working[0], 50);
    const Limit l = FirstLimit();
    ASSERT_GE(l.row, 0) << c.what;
    ASSERT_EQ(Column(l.row, 2), l.number) << c.what;
    const std::string price = Moved(l.price);
    const std::string qty = std::to_string(std::atol(l.qty.c_str()) - 1);
    if (c.sw) Peer(std::string("set ") + c.sw + " 8065");
    Seen seen;
    AnswerAmend(seen, price, qty);
    Amend(l);
    ASSERT_TRUE(PumpUntil([&] { return seen.screens == 1 && (seen.ended || !seen.message.empty()); }, 30000))
        << c.what;
    EXPECT_EQ(seen.dialogs, 1) << c.what << ": the amend dialog confirms it";
    EXPECT_EQ(seen.ended, c.completed) << c.what;
    EXPECT_EQ(seen.boxes, 1) << c.what << ": one box, the completion's or the refusal's";
    if (!c.completed) {
      EXPECT_NE(seen.message.find("Connection lost"), std::string::npos) << c.what << ": " << seen.message;
      zb_cim::CManager& m = zb_cim::CManager::Get();
      ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); })) << c.what;
      LogIn();
    }
    const auto [bookedPrice, bookedQty, amendments] = Booked(l.number);
    EXPECT_EQ(amendments, c.booked) << c.what;
    EXPECT_EQ(bookedPrice, c.booked ? price : l.price) << c.what;
    EXPECT_EQ(bookedQty, c.booked ? qty : l.qty) << c.what;
    if (c.completed) {
      ASSERT_TRUE(PumpUntil([&] { return Column(l.row, 10) == price; }, 20000))
          << c.what << ": the list asked again shows " << Column(l.row, 10);
      EXPECT_EQ(Column(l.row, 9), qty) << c.what;
    }
    onModal_ = nullptr;
    if (c.sw && std::string(c.sw) == "order_twice") Peer("set order_twice 0");
    // The next case amends the next limit order.
    if (c.booked) {
      ASSERT_TRUE(peer_->Command("push fill " + l.number));
      ASSERT_TRUE(peer_->Expect("FILLED " + l.number)) << c.what;
    }
  }
}

// The detail screen 2140 as the order list's double click opens it: the
// order number in "ordID" brings 8362; grid01 holds the order as the book
// has it, the page messages say what is shown, the buttons the order
// allows are shown, and its amend button opens 2111 for that order.
TEST_F(OrderListScreen, TheDetailShowsTheBooksOrderAndAmendsItThroughTheAmendScreen) {
  const std::vector<std::string> working = WorkingNumbers(Orders());
  ASSERT_FALSE(working.empty());
  const std::string number = working[3];
  IUXDataRecordset* rows = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenDetail(number, &rows));
  auto column = [&](LONG c) {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (rows->GetData(0, c, &data, &width) != S_OK || !data) return std::string();
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  };
  auto count = [&] {
    LONG n = 0;
    rows->get_RecordCount(&n);
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return count() == 1; }, 20000));
  EXPECT_EQ(column(0), number);
  std::string qty, price, pair;
  for (const std::string& line : Orders()) {
    std::istringstream words(line);
    std::string tag, n, code, account, symbol, side, q, p;
    words >> tag >> n >> code >> account >> symbol >> side >> q >> p;
    if (n == number) qty = q, price = p, pair = symbol;
  }
  EXPECT_EQ(column(3), pair);
  EXPECT_EQ(column(7), qty);
  EXPECT_EQ(column(8), price);
  auto value = [&](const char* name) {
    return platform::SjisToUtf8(zb_ctl::ControlText(In(root_, name), &IUXControl::get_Value));
  };
  // The message cells show the texts of their "<MESSAGE>" parts.
  EXPECT_EQ(value("cell_MSG"), " 1件中　1-1件表示 ");
  EXPECT_EQ(value("cell_MSG2"), "該当データが存在しません") << "no second leg";
  EXPECT_EQ(In(root_, "btn_Amn")->IsState(NST_VISIBLE), S_OK);
  EXPECT_EQ(In(root_, "btn_Cancel")->IsState(NST_VISIBLE), S_OK);
  EXPECT_NE(In(root_, "btn_Amn2")->IsState(NST_VISIBLE), S_OK);
  EXPECT_NE(In(root_, "btn_Cancel2")->IsState(NST_VISIBLE), S_OK);
  Picture("FXF2140.png");
  std::string amended;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (IUXControl* screen = ordersession::ScreenOfLoop(loop)) {
      BSTR text = nullptr;
      if (IUXControl* id = In(screen, "ctlNum1")) id->get_Value(&text);
      amended = SjisFromBSTR(text);
      SysFreeString(text);
      screen->Release();
    }
    return IDCANCEL;
  };
  ASSERT_EQ(Export<int (*)(IUXControl*)>("OnAmdBtnClickIn2140")(In(root_, "btn_Amn")), 1);
  ASSERT_TRUE(PumpUntil([&] { return !amended.empty(); }, 20000));
  EXPECT_EQ(amended, number);
  EXPECT_EQ(Export<int (*)(IUXControl*)>("OnAmdBtnClickIn2140")(In(root_, "btn_Amn2")), 0) << "no second order number";
}

// A cancel placed from the detail: once it went through, the detail asks
// for its order again and shows that none is left working, where it went
// on showing the cancelled order.
TEST_F(OrderListScreen, ACancelFromTheDetailShowsTheDetailAgain) {
  const std::vector<std::string> working = WorkingNumbers(Orders());
  ASSERT_FALSE(working.empty());
  const std::string number = working[3];
  IUXDataRecordset* rows = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenDetail(number, &rows));
  auto count = [&] {
    LONG n = 0;
    rows->get_RecordCount(&n);
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return count() == 1; }, 20000));
  std::vector<std::string> dialogRows;
  onModal_ = [&](platform::mfc::ModalLoop& loop) { return AnswerCancelScreen(loop, dialogRows); };
  ASSERT_EQ(Export<int (*)(IUXControl*)>("OnCancelBtnClickIn2140")(In(root_, "btn_Cancel")), 1);
  ASSERT_TRUE(PumpUntil([&] { return !dialogRows.empty(); }, 20000)) << "the cancel screen";
  EXPECT_EQ(dialogRows, std::vector<std::string>{number});
  ASSERT_TRUE(peer_->Expect("SEND 8362 0 1/1")) << "the detail asked again";
  // The records go as the request goes out; the page's text comes with
  // the answer.
  const std::string none = platform::Utf8ToSjis("該当データが存在しません");
  EXPECT_TRUE(PumpUntil([&] { return count() == 0 && Value("cell_MSG") == none; }, 20000))
      << "the cancelled order left the detail: " << count() << " rows, " << platform::SjisToUtf8(Value("cell_MSG"));
}

}  // namespace
