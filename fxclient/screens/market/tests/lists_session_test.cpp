// The broker order lists 2130 of both editions against tradepeer's OTC
// market behind the real session: the list equals the book's working
// orders; a ticked order is cancelled through the cancel screen 2112
// exactly once, also when the cancel's reply comes twice; the selected
// order is amended through the amend screen 2111 exactly once (its check,
// the user's confirmation and the execution), and an amendment whose
// connection drops before its check changes nothing. And the paged lists
// of every edition show an empty list as its one empty page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "OrderSession.h"
#include "platform/sjis.h"
#include "scrmarket/MarketScreens.h"
#include "scrmarket/OrderLists.h"
#include "scrorder/OrderExports.h"

namespace {

using sessiontest::PumpUntil;

struct BookOrder {
  std::string number, symbol, price, status;
};

// The book's order lines: "ORDER <number> <code> <account> <symbol>
// <side> <qty> <price> <status> ...".
std::vector<BookOrder> Parse(const std::vector<std::string>& lines) {
  std::vector<BookOrder> orders;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string tag, number, code, account, symbol, side, qty, price, status;
    words >> tag >> number >> code >> account >> symbol >> side >> qty >> price >> status;
    orders.push_back({number, symbol, price, status});
  }
  return orders;
}

std::vector<std::string> Working(const std::vector<BookOrder>& orders) {
  std::vector<std::string> numbers;
  for (const BookOrder& o : orders)
    if (o.status == "WORKING") numbers.push_back(o.number);
  return numbers;
}

int Counted(const std::vector<BookOrder>& orders, const std::string& status) {
  int n = 0;
  for (const BookOrder& o : orders) n += o.status == status;
  return n;
}

struct Edition {
  const char *name, *peer, *list, *linker, *rowset;
  LONG tick;  // the check-mark column
};

// Screens of every edition against tradepeer (an empty book unless a
// fixture asks for one), with the edition chosen by the test.
class EditionScreens : public ordersession::Fixture {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    std::error_code ignored;
    if (!fs::exists(root / "libscrmarket.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrmarket.so", root / "libscrmarket.so");
    Fixture::SetUp();
    if (HasFatalFailure()) return;
    market_ = platform::LoadModule("scrmarket.dll");
    ASSERT_NE(market_, nullptr) << platform::LastLoadError();
  }
  // The edition's master and market 2, logged in again.
  void Edition(const std::string& command) {
    PeerEdition(command);
    zb_cim::CManager& m = zb_cim::CManager::Get();
    m.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
    LogIn();
  }
  template <class F>
  F Market(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(market_, name));
  }
  static std::string Value(IUXControl* scope, const char* name) {
    IUXControl* control = ordersession::In(scope, name);
    if (!control) return "<missing>";
    BSTR text = nullptr;
    control->get_Value(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  }
  std::string Value(const char* name) { return Value(root_, name); }
  static void SetValue(IUXControl* scope, const char* name, const char* value) {
    BSTR text = SysAllocStringSjis(value);
    ordersession::In(scope, name)->put_Value(text);
    SysFreeString(text);
  }
  void SetValue(const char* name, const char* value) { SetValue(root_, name, value); }
  // Column 1 of a row of a table of the screen, as shown (UTF-8).
  std::string Cell(IUXControl* scope, const char* table, int row) {
    IUXCtlTable* t = nullptr;
    if (IUXControl* c = ordersession::In(scope, table)) c->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&t));
    if (!t) return "<missing>";
    char text[128] = {};
    Export<decltype(&GetTblCellValue)>("GetTblCellValue")(t, row, 1, text, sizeof text);
    t->Release();
    return platform::SjisToUtf8(text);
  }
  platform::ModuleHandle market_ = nullptr;
  int completions_ = 0;
  void Ask(const char* linker) {
    IUXDataLinker* l = nullptr;
    IUXControl* control = ordersession::In(root_, linker);
    if (control) control->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&l));
    ASSERT_NE(l, nullptr) << linker;
    l->SendRequestData();
    l->Release();
  }
  void Close() {
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
    root_ = nullptr;
  }
};

class BrokerLists : public EditionScreens, public ::testing::WithParamInterface<Edition> {
 protected:
  std::vector<std::string> PeerArgs() override { return {"--seed", "11", "--book", "3,0"}; }
  void SetUp() override {
    EditionScreens::SetUp();
    if (HasFatalFailure()) return;
    // The book in market 2 and the edition's master.
    Peer("set book_market 2");
    Edition(GetParam().peer);
  }
  IUXDataRecordset* Rows(IUXControl* scope) {
    IUXControl* grid = ordersession::In(scope, "grid01");
    IUXCtlGrid* g = nullptr;
    if (grid) grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&g));
    if (!g) return nullptr;
    IUXDataRecordset* rows = nullptr;
    g->GetRecordsetPtr(&rows);
    g->Release();
    if (rows) rows->Release();  // the grid holds it
    return rows;
  }
  LONG Count(IUXControl* scope) {
    LONG n = 0;
    if (IUXDataRecordset* rows = Rows(scope)) rows->get_RecordCount(&n);
    return n;
  }
  std::string Column(IUXControl* scope, LONG row, LONG column) {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (!Rows(scope) || Rows(scope)->GetData(row, column, &data, &width) != S_OK || !data) return {};
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> numbers;
    for (LONG r = 0; r < Count(root_); ++r) numbers.push_back(Column(root_, r, 2));
    return numbers;
  }
  void OpenList() {
    OpenDialog(GetParam().list);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PumpUntil([&] { return Count(root_) == 3; }, 15000)) << Count(root_) << " rows";
  }
  // What the double click on the list's first row (the order `number`)
  // leaves for the detail request, which opens the detail.
  void AskDetailOfFirstRow(const std::string& number) {
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"SelectedRow", "1"}, {"selectedCol", "2"},
                                      {"GrdOrdId", number}}) {
      BSTR text = SysAllocStringSjis(value);
      ordersession::In(root_, name)->put_Value(text);
      SysFreeString(text);
    }
  }
  void Select(LONG row) {
    IUXCtlGrid* g = nullptr;
    ordersession::In(root_, "grid01")->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&g));
    ASSERT_NE(g, nullptr);
    g->SetSelectPos(row + 1);
    g->Release();
  }
  static void Save(platform::mfc::ModalLoop& loop, const std::string& name) {
    QWidget* widget = loop.window->GetWidget();
    widget->show();
    QCoreApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    widget->grab().toImage().save(QString::fromStdString((folder / name).string()));
  }
  // Whether the loop is a completion box ("...完了"); counted in
  // completions_.
  bool Completion(const platform::mfc::ModalLoop& loop) {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return false;
    IUXControl* caption = ordersession::In(screen, "capTitle");
    const std::string text = caption ? platform::SjisToUtf8(zb_ctl::ControlText(caption, &IUXControl::get_Text)) : "";
    screen->Release();
    const bool done = text.find("完了") != std::string::npos;
    completions_ += done ? 1 : 0;
    return done;
  }
  // Answers the cancel screen: its rows' order numbers into `rows`, a
  // picture, then its order button; every later loop (the completion
  // box) with OK.
  std::optional<INT_PTR> AnswerCancel(platform::mfc::ModalLoop& loop, std::vector<std::string>& rows) {
    if (!rows.empty() || loop.kind != platform::mfc::ModalLoop::Dialog) {
      Completion(loop);
      return IDOK;
    }
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDCANCEL;
    for (LONG r = 0; r < Count(screen); ++r) rows.push_back(Column(screen, r, 8));
    const bool vmotc = std::string(GetParam().name) == "VMOTC";
    Save(loop, std::string("scrmarket_") + (vmotc ? "FXVMT02F2112" : "FXOTCF2112") + "_session.png");
    IUXControl* button = ordersession::In(screen, "btnOrder");
    if (vmotc)
      Market<decltype(&OnOrder2112_VMOTC)>("OnOrder2112_VMOTC")(button);
    else
      Export<int (*)(IUXControl*)>("OnOrder2112")(button);
    screen->Release();
    // The cancel's reply shows its completion and ends the dialog (its
    // result then wins); a test that went wrong ends it here rather than
    // wait for ever.
    PumpUntil([&] { return completions_ > 0; }, 15000);
    return IDCANCEL;
  }
};

TEST_P(BrokerLists, ListEqualsTheBookAndATickedOrderIsCancelledOnce) {
  OpenList();
  const std::vector<std::string> working = Working(Parse(Orders()));
  ASSERT_EQ(working.size(), 3u);
  EXPECT_EQ(Shown(), working);
  Picture((std::string("scrmarket_") + GetParam().name + "2130_session.png").c_str());

  // The cancel's reply comes twice: the order is cancelled once.
  Peer(std::string("set order_twice ") + (std::string(GetParam().name) == "VMOTC" ? "8076" : "8066"));
  unsigned char* mark = nullptr;
  LONG width = 0;
  ASSERT_EQ(Rows(root_)->GetData(1, GetParam().tick, &mark, &width), S_OK);
  mark[0] = '1';
  std::vector<std::string> dialogRows;
  onModal_ = [&](platform::mfc::ModalLoop& loop) { return AnswerCancel(loop, dialogRows); };
  const char* cancel =
      std::string(GetParam().name) == "VMOTC" ? "OnCancelBtnClickIn2130_VMOTC" : "OnCancelBtnClickIn2130_OTC";
  ASSERT_EQ(Market<int (*)(IUXControl*)>(cancel)(ordersession::In(root_, "btnCancel")), 1);
  ASSERT_TRUE(PumpUntil([&] { return !dialogRows.empty() && Counted(Parse(Orders()), "CANCELLED") > 0; }, 20000));
  EXPECT_EQ(dialogRows, std::vector<std::string>{working[1]});
  const std::vector<BookOrder> after = Parse(Orders());
  EXPECT_EQ(Counted(after, "CANCELLED"), 1);
  EXPECT_EQ(Working(after), (std::vector<std::string>{working[0], working[2]}));
  // The list is asked again once the cancel went through: the cancelled
  // order leaves it.
  EXPECT_TRUE(PumpUntil([&] { return Shown() == Working(after); }, 20000)) << Shown().size() << " rows";
}

// Each broker's list follows the account's orders: an order accepted
// anywhere in the client (its notice, as the order object sends it) asks
// the shown page again; a notice of another kind asks nothing.
TEST_P(BrokerLists, AnOrderAcceptedAnywhereAsksTheShownPageAgain) {
  OpenList();
  const std::vector<std::string> working = Working(Parse(Orders()));
  ASSERT_EQ(Shown(), working);
  // Row 0 as the user no longer sees it: its number gone.
  unsigned char* number = nullptr;
  LONG width = 0;
  ASSERT_EQ(Rows(root_)->GetData(0, 2, &number, &width), S_OK);
  std::memset(number, 0, width);
  ordersession::NotifyScreens(101, 0);
  ordersession::NotifyScreens(ux::kSysNotifyOrders, 8071);
  EXPECT_TRUE(PumpUntil([&] { return Shown() == working; }, 20000)) << "the page asked again";
}

// A ticked order that filled after the list was shown: the cancel check
// finds nothing to cancel, and the list says so in a box, opens no cancel
// screen and is asked again without the filled order.
TEST_P(BrokerLists, AnOrderFilledSinceTheListWasShownIsRefusedInABoxAndLeavesTheList) {
  OpenList();
  const std::vector<std::string> working = Working(Parse(Orders()));
  ASSERT_EQ(Shown(), working);
  unsigned char* mark = nullptr;
  LONG width = 0;
  ASSERT_EQ(Rows(root_)->GetData(1, GetParam().tick, &mark, &width), S_OK);
  mark[0] = '1';
  ASSERT_TRUE(peer_->Command("push fill " + working[1]));
  ASSERT_TRUE(peer_->Expect("FILLED " + working[1]));
  std::vector<std::string> boxes;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    IUXControl* text = screen ? ordersession::In(screen, "Message") : nullptr;
    boxes.push_back(text ? platform::SjisToUtf8(zb_ctl::ControlText(text, &IUXControl::get_Text)) : "<not a box>");
    if (screen) screen->Release();
    return IDOK;
  };
  const char* cancel =
      std::string(GetParam().name) == "VMOTC" ? "OnCancelBtnClickIn2130_VMOTC" : "OnCancelBtnClickIn2130_OTC";
  ASSERT_EQ(Market<int (*)(IUXControl*)>(cancel)(ordersession::In(root_, "btnCancel")), 1);
  EXPECT_TRUE(PumpUntil([&] { return Shown() == std::vector<std::string>{working[0], working[2]}; }, 20000))
      << "the list asked again: " << Shown().size() << " rows";
  ASSERT_EQ(boxes.size(), 1u) << "one box, no cancel screen";
  EXPECT_NE(boxes[0].find("Nothing left to cancel"), std::string::npos) << "the text of ERR_1080: " << boxes[0];
  EXPECT_EQ(Counted(Parse(Orders()), "CANCELLED"), 0);
}

TEST_P(BrokerLists, NothingTickedSendsNoCancel) {
  OpenList();
  answers_ = {IDOK};
  const char* cancel =
      std::string(GetParam().name) == "VMOTC" ? "OnCancelBtnClickIn2130_VMOTC" : "OnCancelBtnClickIn2130_OTC";
  ASSERT_EQ(Market<int (*)(IUXControl*)>(cancel)(ordersession::In(root_, "btnCancel")), 1);
  EXPECT_EQ(asked_, 1) << "the ERR_1013 box";
  EXPECT_EQ(Counted(Parse(Orders()), "CANCELLED"), 0);
}

TEST_P(BrokerLists, SelectedOrderIsAmendedOnce) {
  OpenList();
  const std::vector<BookOrder> before = Parse(Orders());
  ASSERT_EQ(before.size(), 3u);
  const bool vmotc = std::string(GetParam().name) == "VMOTC";
  Select(0);
  bool amended = false;
  std::string shownCode, shownPrice;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    IUXControl* price = screen ? ordersession::In(screen, "edtPrice1") : nullptr;
    if (!price || amended) {
      if (screen) screen->Release();
      Completion(loop);
      return IDOK;  // the confirmation and the completion box
    }
    amended = true;
    auto text = [](IUXControl* c) {
      BSTR value = nullptr;
      c->get_Value(&value);
      std::string out = SjisFromBSTR(value);
      SysFreeString(value);
      return out;
    };
    shownCode = text(ordersession::In(screen, "ctlCde"));
    shownPrice = text(price);
    BSTR typed = SysAllocStringSjis("150.250");
    price->put_Value(typed);
    SysFreeString(typed);
    Save(loop, std::string("scrmarket_") + (vmotc ? "FXVMT02F2111" : "FXOTCF2111") + "_session.png");
    IUXControl* button = ordersession::In(screen, "btnOrder");
    if (vmotc)
      Market<decltype(&OnOrder2111_VMOTC)>("OnOrder2111_VMOTC")(button);
    else
      Market<decltype(&OnOrder2111_OTC)>("OnOrder2111_OTC")(button);
    screen->Release();
    // The amendment's reply shows its completion and ends the dialog (its
    // result then wins); a test that went wrong ends it here rather than
    // wait for ever.
    PumpUntil([&] { return completions_ > 0; }, 15000);
    return IDCANCEL;
  };
  const char* amend = vmotc ? "OnClickAmdBtnIn2130_VMOTC" : "OnClickAmdBtnIn2130_OTC";
  ASSERT_EQ(Market<int (*)(IUXControl*)>(amend)(ordersession::In(root_, "btnAmend")), 1);
  ASSERT_TRUE(PumpUntil([&] { return amended && Counted(Parse(Orders()), "AMEND") > 0; }, 20000));
  EXPECT_EQ(completions_, 1);
  EXPECT_EQ(shownCode, before[0].symbol);
  EXPECT_EQ(shownPrice, before[0].price);
  const std::vector<BookOrder> after = Parse(Orders());
  EXPECT_EQ(Counted(after, "AMEND"), 1);
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[0].price, "150.250");
  EXPECT_EQ(after[1].price, before[1].price);
  EXPECT_EQ(Working(after), Working(before));
  // The list is asked again once the amendment went through: the order's
  // row shows its new price.
  const auto rowShows = [&](const std::string& number, const std::string& text) {
    for (LONG r = 0; r < Count(root_); ++r)
      if (Column(root_, r, 2) == number)
        for (LONG c = 0; c < 40; ++c)
          if (Column(root_, r, c) == text) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil([&] { return rowShows(before[0].number, "150.250"); }, 20000));
}

TEST_P(BrokerLists, AmendmentDroppedBeforeItsCheckChangesNothing) {
  OpenList();
  const std::vector<BookOrder> before = Parse(Orders());
  const bool vmotc = std::string(GetParam().name) == "VMOTC";
  Peer(std::string("set order_drop_before ") + (vmotc ? "8180" : "8164"));
  Select(0);
  bool sent = false;
  zb_cim::CManager& m = zb_cim::CManager::Get();
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    IUXControl* price = screen ? ordersession::In(screen, "edtPrice1") : nullptr;
    if (!price || sent) {
      if (screen) screen->Release();
      return IDOK;  // the lost connection's box
    }
    sent = true;
    BSTR typed = SysAllocStringSjis("150.250");
    price->put_Value(typed);
    SysFreeString(typed);
    IUXControl* button = ordersession::In(screen, "btnOrder");
    Market<int (*)(IUXControl*)>(vmotc ? "OnOrder2111_VMOTC" : "OnOrder2111_OTC")(button);
    screen->Release();
    PumpUntil([&] { return !m.HasSocket(); }, 15000);
    return IDCANCEL;
  };
  const char* amend = vmotc ? "OnClickAmdBtnIn2130_VMOTC" : "OnClickAmdBtnIn2130_OTC";
  ASSERT_EQ(Market<int (*)(IUXControl*)>(amend)(ordersession::In(root_, "btnAmend")), 1);
  ASSERT_TRUE(PumpUntil([&] { return sent && !m.HasSocket(); }, 20000));
  const std::vector<BookOrder> after = Parse(Orders());
  EXPECT_EQ(Counted(after, "AMEND"), 0);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].price, before[i].price) << i;
}

TEST_P(BrokerLists, AmendmentDroppedAfterItsExecutionIsBookedOnceAndReported) {
  OpenList();
  const std::vector<BookOrder> before = Parse(Orders());
  const bool vmotc = std::string(GetParam().name) == "VMOTC";
  Peer(std::string("set order_drop_after ") + (vmotc ? "8080" : "8064"));
  Select(0);
  bool sent = false;
  int boxesAfterSend = 0;
  zb_cim::CManager& m = zb_cim::CManager::Get();
  // The session tells of the lost connection in its own box.
  m.SetBoxHook([&](const zb_cim::BoxRequest&) { boxesAfterSend += sent; });
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    IUXControl* price = screen ? ordersession::In(screen, "edtPrice1") : nullptr;
    if (!price || sent) {
      if (!screen && sent) ++boxesAfterSend;
      if (screen) screen->Release();
      return IDOK;  // the confirmation, the boxes
    }
    sent = true;
    BSTR typed = SysAllocStringSjis("150.250");
    price->put_Value(typed);
    SysFreeString(typed);
    Market<int (*)(IUXControl*)>(vmotc ? "OnOrder2111_VMOTC" : "OnOrder2111_OTC")(ordersession::In(screen, "btnOrder"));
    screen->Release();
    PumpUntil([&] { return !m.HasSocket() && boxesAfterSend > 0; }, 15000);
    return IDCANCEL;
  };
  const char* amend = vmotc ? "OnClickAmdBtnIn2130_VMOTC" : "OnClickAmdBtnIn2130_OTC";
  ASSERT_EQ(Market<int (*)(IUXControl*)>(amend)(ordersession::In(root_, "btnAmend")), 1);
  ASSERT_TRUE(PumpUntil([&] { return sent && !m.HasSocket(); }, 20000));
  const std::vector<BookOrder> after = Parse(Orders());
  EXPECT_EQ(Counted(after, "AMEND"), 1) << "booked once, before the connection dropped";
  EXPECT_EQ(after[0].price, "150.250");
  EXPECT_GT(boxesAfterSend, 0) << "the user is told";
  m.SetBoxHook([](const zb_cim::BoxRequest&) {});
}

TEST_P(BrokerLists, VMOTCDetailOpensOnePanePerLeg) {
  if (std::string(GetParam().name) != "VMOTC") GTEST_SKIP() << "the OTC detail is a screen of its own";
  OpenList();
  const std::vector<BookOrder> before = Parse(Orders());
  std::string pane1, message, shown;
  bool second = true;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDCANCEL;
    IUXControl* pane = ordersession::In(screen, "imporder1");
    second = ordersession::In(screen, "imporder2") != nullptr;
    if (pane) {
      PumpUntil([&] { return Count(pane) == 1 && !Column(pane, 0, 0).empty(); }, 15000);
      pane1 = Column(pane, 0, 0) + " " + Column(pane, 0, 26);
      BSTR text = nullptr;
      ordersession::In(pane, "cell_MSG")->get_Value(&text);
      message = platform::SjisToUtf8(SjisFromBSTR(text));
      SysFreeString(text);
      shown = platform::SjisToUtf8(zb_ctl::ControlText(ordersession::In(pane, "cell_MSG"), &IUXControl::get_Text));
      Save(loop, "scrmarket_FXVMT02F2140_1_session.png");
    }
    screen->Release();
    return IDCANCEL;
  };
  AskDetailOfFirstRow(before[0].number);
  ASSERT_TRUE(PumpUntil([&] { return !pane1.empty(); }, 20000)) << "the detail screen with its pane";
  EXPECT_EQ(pane1, before[0].number + " " + before[0].symbol);
  // The paging text as the server words it, shown inside its tags.
  EXPECT_EQ(message, " 1件中　1-1件表示 ");
  EXPECT_EQ(shown, message);
  EXPECT_FALSE(second) << "an order without further legs has one pane";
}

// A cancel placed from a VMOTC detail pane: once it went through, the
// pane asks for its leg again and shows that none is left working, where
// it went on showing the cancelled order.
TEST_P(BrokerLists, AVMOTCDetailPaneShowsItsLegAgainAfterACancel) {
  if (std::string(GetParam().name) != "VMOTC") GTEST_SKIP() << "the OTC detail is a screen of its own";
  OpenList();
  const std::vector<BookOrder> before = Parse(Orders());
  std::vector<std::string> cancelled;
  std::string shown;
  LONG left = -1;
  bool detailOpen = false;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (detailOpen) return AnswerCancel(loop, cancelled);  // the cancel screen, then its completion
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDCANCEL;
    detailOpen = true;
    IUXControl* pane = ordersession::In(screen, "imporder1");
    if (pane && PumpUntil([&] { return Count(pane) == 1; }, 15000)) {
      Market<int (*)(IUXControl*)>("OnCancelBtnClickIn2140_OTC")(ordersession::In(pane, "btn_Cancel"));
      const std::string none = "該当データが存在しません";
      auto text = [&] {
        return platform::SjisToUtf8(zb_ctl::ControlText(ordersession::In(pane, "cell_MSG"), &IUXControl::get_Text));
      };
      PumpUntil([&] { return !cancelled.empty() && Count(pane) == 0 && text() == none; }, 20000);
      left = Count(pane);
      shown = text();
    }
    screen->Release();
    return IDCANCEL;
  };
  AskDetailOfFirstRow(before[0].number);
  ASSERT_TRUE(PumpUntil([&] { return detailOpen && left >= 0; }, 30000)) << "the detail, its cancel and its pane again";
  EXPECT_EQ(cancelled, std::vector<std::string>{before[0].number});
  EXPECT_EQ(left, 0) << "the cancelled order left the pane";
  EXPECT_EQ(shown, "該当データが存在しません");
  EXPECT_EQ(Counted(Parse(Orders()), "CANCELLED"), 1);
}

// The paged lists of every edition against an empty book: the server
// counts no pages, and the page navigator shows the list's one empty page.
class EmptyLists : public EditionScreens {};

TEST_F(EmptyLists, AnEmptyListShowsItsOnePage) {
  struct Case {
    const char *edition, *screen, *linker, *picture;
  } cases[] = {
      {"set market2 off", "scr\\FXF2130.zsx", "O8361", nullptr},
      {"set market2 off", "scr\\FXF2170.zsx", "O8365", "scrmarket_FXF2170_empty.png"},
      {"set market2 off", "scr\\FXF2160.zsx", "O8363", nullptr},
      {"set market2 otc", "scr\\FXOTCF2130.zsx", "O8603", "scrmarket_FXOTCF2130_empty.png"},
      {"set market2 otc", "scr\\FXOTCF2170.zsx", "O8604", nullptr},
      {"set market2 otc", "scr\\FXOTCD2160.zsx", "O8363", nullptr},
      {"set market2 vmotc", "scr\\FXVMT02F2130.zsx", "O8805", nullptr},
      {"set market2 vmotc", "scr\\FXVMT02F2170.zsx", "O8802", "scrmarket_FXVMT02F2170_empty.png"},
      {"set market2 vmotc", "scr\\FXVMT02F2150.zsx", "O8601", nullptr},
      {"set market2 vmotc", "scr\\FXVMT02F2160.zsx", "O8364", nullptr},
  };
  std::string edition;
  for (const Case& c : cases) {
    if (edition != c.edition) {
      Edition(c.edition);
      if (HasFatalFailure()) return;
      edition = c.edition;
    }
    OpenDialog(c.screen);
    if (HasFatalFailure()) return;
    // Twice, as its inquiry button asks: a mark the page count cannot come
    // back as, then the list asked for its page; a reply that comes after
    // the mark overwrites it (the one the screen asked for when it opened,
    // or this one).
    for (const char* round : {"first", "again"}) {
      SetValue("ctl_LastPage", "-");
      Ask(c.linker);
      ASSERT_TRUE(PumpUntil([&] { return Value("ctl_LastPage") != "-"; }, 15000)) << c.screen << " " << round;
      EXPECT_EQ(Value("ctl_Page") + " / " + Value("ctl_LastPage"), "1 / 1") << c.screen << " " << round;
    }
    if (c.picture) Picture(c.picture);
    Close();
  }
}

// A good-till-cancelled limit order placed through the OTC new order
// screen: the amend screen opened on it from the order list shows its
// expiry and keeps it for the amendment, whose confirmation shows it too,
// with the market named from the market table.
class OtcAmend : public EditionScreens {
 protected:
  // The OTC market's options with GTC as the user's default expiry.
  static void SetOptions(const char* cfm) { SetTradeOptions(cfm, "2", "1", "3"); }
  // A limit buy at 150.000 through the single tab, its check sent without
  // a confirmation; the completion box answered OK.
  void PlaceGtcLimitOrder() {
    SetOptions("3");
    OpenDialog("scr\\FXOTCF2110.zsx");
    if (HasFatalFailure()) return;
    IUXControl* single = ordersession::In(root_, "odrSingle");
    ASSERT_NE(single, nullptr);
    BSTR tif = nullptr;
    ordersession::In(single, "expTp")->get_ExtraData(&tif);
    ASSERT_EQ(SjisFromBSTR(tif), "3") << "the 期限 radio, preset from the options";
    SysFreeString(tif);
    IUXCtlCombo* type = nullptr;
    ordersession::In(single, "cmbOdrTp")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&type));
    ASSERT_NE(type, nullptr);
    type->put_Selected(1);
    type->Release();
    SetValue(single, "edtPrc", "150.000");
    answers_ = {IDOK};
    ASSERT_EQ(Market<decltype(&OnOrder2110_OTC)>("OnOrder2110_OTC")(ordersession::In(single, "btnOrder")), 1);
    ASSERT_TRUE(PumpUntil([&] { return Orders().size() == 1 && asked_ > 0; }, 15000));
    Close();
  }
};

TEST_F(OtcAmend, AGoodTillCancelledOrderKeepsItsExpiryThroughTheAmendment) {
  Edition("set market2 otc");
  if (HasFatalFailure()) return;
  PlaceGtcLimitOrder();
  if (HasFatalFailure()) return;
  SetOptions("1");
  OpenDialog("scr\\FXOTCF2130.zsx");
  if (HasFatalFailure()) return;
  IUXControl* grid = ordersession::In(root_, "grid01");
  IUXCtlGrid* g = nullptr;
  if (grid) grid->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&g));
  ASSERT_NE(g, nullptr);
  auto rows = [&] {
    IUXDataRecordset* records = nullptr;
    LONG n = 0;
    if (g->GetRecordsetPtr(&records) == S_OK && records) records->get_RecordCount(&n), records->Release();
    return n;
  };
  ASSERT_TRUE(PumpUntil([&] { return rows() == 1; }, 15000));
  g->SetSelectPos(1);
  g->Release();

  std::string amendExpiry, amendCode, confirmExpiry, confirmMarket;
  bool amended = false;
  onModal_ = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordersession::ScreenOfLoop(loop);
    if (!screen) return IDOK;  // the completion box
    if (ordersession::In(screen, "cellMK")) {
      // The amend confirmation.
      confirmExpiry = Cell(screen, "tblLeft", 24);
      confirmMarket = Value(screen, "cellMK");
      screen->Release();
      return IDOK;
    }
    if (!ordersession::In(screen, "edtPrice1") || amended) {
      screen->Release();
      return IDOK;
    }
    amended = true;
    amendExpiry = Cell(screen, "tblLeft", 24);
    amendCode = Value(screen, "ctlEType");
    SetValue(screen, "edtPrice1", "149.500");
    Market<decltype(&OnOrder2111_OTC)>("OnOrder2111_OTC")(ordersession::In(screen, "btnOrder"));
    screen->Release();
    // The amendment's reply ends the dialog (its result then wins); a test
    // that went wrong ends it here rather than wait for ever.
    PumpUntil([&] { return Orders().size() > 1; }, 15000);
    return IDCANCEL;
  };
  ASSERT_EQ(Market<int (*)(IUXControl*)>("OnClickAmdBtnIn2130_OTC")(ordersession::In(root_, "btnAmend")), 1);
  ASSERT_TRUE(PumpUntil([&] { return amended && Orders().size() > 1; }, 20000));
  EXPECT_EQ(amendExpiry, "GTC") << "the amend screen's expiry row";
  EXPECT_EQ(amendCode, "3") << "the expiry kind the amendment sends";
  EXPECT_EQ(confirmExpiry, "GTC") << "the confirmation's expiry row";
  EXPECT_EQ(confirmMarket, "OTC") << "the market table's name of division 2, not the code";
}

// A limit order's expiry as the plain and OTC editions' single tabs give
// it: the radio the user checks is what the confirmation shows and what
// tradepeer books. Their orders travel in the standard order records, which
// carry no expiry date, so the tabs offer day and good-till-cancelled and
// show no date to choose; tradepeer books none.
class StandardExpiry : public EditionScreens {};

TEST_F(StandardExpiry, TheCheckedExpiryIsTheOneConfirmedAndBooked) {
  struct Case {
    const char *edition, *screen, *press, *radio, *text, *confirmed, *tif;
  } cases[] = {
      {"", "scr\\FXF2110.zsx", "OnOrder2110", "rbDay", "当日", "DAY", "1"},
      {"", "scr\\FXF2110.zsx", "OnOrder2110", "rbGtd", "無期限", "GTC", "3"},
      {"set market2 otc", "scr\\FXOTCF2110.zsx", "OnOrder2110_OTC", "rbDay", "当日", "DAY", "1"},
      {"set market2 otc", "scr\\FXOTCF2110.zsx", "OnOrder2110_OTC", "rbGtd", "無期限", "GTC", "3"},
  };
  std::string edition;
  for (const Case& c : cases) {
    const std::string what = std::string(c.screen) + " " + c.radio;
    if (c.edition != edition) {
      Edition(c.edition);
      if (HasFatalFailure()) return;
      edition = c.edition;
    }
    // A default expiry other than the day's: the tab opens with its
    // expiry shown as the user sees it then.
    SetTradeOptions("1", *c.edition ? "2" : "3", *c.edition ? "1" : "10000", "3");
    OpenDialog(c.screen);
    if (HasFatalFailure()) return;
    auto press = *c.edition ? Market<int (*)(IUXControl*)>(c.press) : Export<int (*)(IUXControl*)>(c.press);
    ASSERT_NE(press, nullptr) << c.press;
    const ExpiryPath path = PlaceLimitWithExpiry(ordersession::In(root_, "odrSingle"), c.radio, press);
    EXPECT_EQ(path.radio, c.text) << what;
    EXPECT_EQ(path.dateShown, "none") << what << ": no date that the order would not carry";
    EXPECT_EQ(path.confirmed, c.confirmed) << what;
    EXPECT_EQ(path.bookedTif, c.tif) << what;
    EXPECT_EQ(path.bookedDate, "-") << what;
    Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, BrokerLists,
                         ::testing::Values(Edition{"OTC", "set market2 otc", "scr\\FXOTCF2130.zsx", "O8603", "rs_8603", 15},
                                           Edition{"VMOTC", "set market2 vmotc", "scr\\FXVMT02F2130.zsx", "O8805",
                                                   "rs_8805", 25}),
                         [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

}  // namespace
