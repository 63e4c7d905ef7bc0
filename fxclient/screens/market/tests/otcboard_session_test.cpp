// The OTC rates board 4110 and rates list 4120 against tradepeer's OTC
// market through the session: every shown panel carries its symbol's
// snapshot and then its real-time rates, prices and spread exactly as the
// server's rates give them, in several layouts; the list holds one row per
// symbol of the market whose display columns follow the server's figures
// and move in place with its pushed rates, and its registrations go when
// it closes.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ControlTexts.h"
#include "OrderSession.h"
#include "platform/mfc/wnd.h"
#include "zb_ctl/ChildControls.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_shm/ZBShm.h"

namespace {

using ordersession::Fixed;
using ordersession::In;
using sessiontest::PumpUntil;
using Rate = ordersession::PeerRate;

using markettest::TextOf;
using markettest::ValueOf;
std::string ShownOf(IUXControl* control) { return TextOf(control, &IUXControl::get_Text); }

// (ask - bid) / 10 with one decimal, as the panels show the spread.
std::string Spread(const Rate& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(r.ask - r.bid) / 10.0);
  return text;
}

class OtcBoards : public ordersession::Fixture {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    for (const char* module : {"libscrmarket.so", "libscrboard.so"}) {
      std::error_code ignored;
      if (!fs::exists(root / module, ignored)) fs::create_symlink(fs::path(QN_BIN_DIR) / module, root / module);
    }
    ordersession::Fixture::SetUp();
    market_ = platform::LoadModule("scrmarket.dll");
    ASSERT_NE(market_, nullptr) << platform::LastLoadError();
  }
  void BeforeLogIn() override { PeerEdition("set market2 otc"); }

  // The shown list's symbols, once each, in its order.
  std::vector<std::string> Symbols() {
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    std::vector<std::string> out;
    if (!shown) return out;
    for (const _ST_FXCODE& s : *shown) {
      const std::string code(s.szCode, strnlen(s.szCode, sizeof s.szCode));
      if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    }
    return out;
  }
  IUXControl* Panel(const char* table, LONG row, LONG column) {
    IUXCtlTable* t = nullptr;
    if (IUXControl* control = In(root_, table)) control->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&t));
    if (!t) return nullptr;
    t->Release();
    IUnknown* cell = nullptr;
    if (t->GetCell(row, column, &cell) != S_OK || !cell) return nullptr;
    IUXControl* c = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&c));
    cell->Release();
    if (!c) return nullptr;
    c->Release();
    return GetChildCtrl(c);
  }
  // The panel shows the server's current rate of its symbol.
  bool ShowsRate(IUXControl* panel, const std::map<std::string, Rate>& rates) {
    const std::string code = ValueOf(In(panel, "ctlCde"));
    auto it = rates.find(code);
    if (it == rates.end()) return false;
    const Rate& r = it->second;
    // The compact panel shows its prices apart from the raw ones.
    IUXControl* buy = In(panel, "ctlBuy") ? In(panel, "ctlBuy") : In(panel, "ctlBuyVal");
    IUXControl* sell = In(panel, "ctlSell") ? In(panel, "ctlSell") : In(panel, "ctlSellVal");
    return ValueOf(In(panel, "ctlBuyVal")) == std::to_string(r.ask) &&
           ValueOf(In(panel, "ctlSellVal")) == std::to_string(r.bid) && ShownOf(buy) == Fixed(r.ask, r.decimals) &&
           ShownOf(sell) == Fixed(r.bid, r.decimals) && ValueOf(In(panel, "ctlSpd")) == Spread(r) &&
           ValueOf(In(panel, "ctl_issuecode")) == code;
  }
  bool AllShowRates(const char* table, int rows, int columns, const std::map<std::string, Rate>& rates) {
    const size_t symbols = Symbols().size();
    for (int k = 0; k < rows * columns && static_cast<size_t>(k) < symbols; ++k)
      if (!ShowsRate(Panel(table, k / columns, k % columns), rates)) return false;
    return true;
  }
  void Layout(const char* text, LONG page) {
    BSTR value = SysAllocStringSjis(text);
    In(root_, "laysave")->put_Value(value);
    SysFreeString(value);
    auto change = reinterpret_cast<int (*)(IUXControl*, intptr_t, intptr_t)>(
        platform::FindExport(market_, "OTC4110_LayChange"));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change(In(root_, "tabBoard"), 0, page), 1);
  }
  std::string Cell(LONG row, LONG column) {
    unsigned char* data = nullptr;
    LONG width = 0;
    if (Set("rs_grid")->GetData(row, column, &data, &width) != S_OK || !data) return "<none>";
    return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), width));
  }
  // Every row equals the server's figures of its symbol at these rates.
  bool RowsFollow(const std::map<std::string, Rate>& rates, std::string* why) {
    const LONG count = Count("rs_grid");
    if (count != static_cast<LONG>(rates.size())) {
      *why = std::to_string(count) + " rows";
      return false;
    }
    for (LONG row = 0; row < count; ++row) {
      const std::string code = Cell(row, 1);
      if (!rates.count(code)) {
        *why = "unknown row " + code;
        return false;
      }
      const Rate& r = rates.at(code);
      const std::vector<std::pair<LONG, std::string>> expected = {
          {0, "2"},
          {25, Fixed(r.bid, r.decimals)},
          {26, Fixed(r.ask, r.decimals)},
          {21, "+" + Fixed(25, r.decimals)},
          {22, Fixed(r.bid - 10, r.decimals)},
          {23, Fixed(r.bid + 40, r.decimals)},
          {24, Fixed(r.bid - 60, r.decimals)},
          {31, Fixed(r.bid - 25, r.decimals)},
          {34, code}};
      for (const auto& [column, text] : expected)
        if (Cell(row, column) != text) {
          *why = code + " column " + std::to_string(column) + ": " + Cell(row, column) + " not " + text;
          return false;
        }
      if (Cell(row, 39).empty() || Cell(row, 40).empty() || Cell(row, 40)[0] != '-') {
        *why = code + " swap points " + Cell(row, 39) + " / " + Cell(row, 40);
        return false;
      }
    }
    return true;
  }

  platform::ModuleHandle market_ = nullptr;
};

TEST_F(OtcBoards, ThePanelsShowTheServersRatesInEveryLayout) {
  // A master that lists its pairs for the OTC market and again for the
  // exchange (as the VMOTC edition's does, for its chart): each pair has
  // one panel, in the list's order, and the panels past the last pair stay
  // empty.
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  ASSERT_TRUE(master && !master->empty());
  const std::vector<_ST_FXCODE> otc = *master;
  for (_ST_FXCODE code : otc) {
    code.szMarketDivision[0] = '1';
    master->push_back(code);
  }
  Set_VxCodePtrEx();
  OpenDialog("scr\\FXOTCF4110.zsx");
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtrEx(&shown);
  const std::vector<std::string> symbols = Symbols();
  ASSERT_FALSE(symbols.empty());
  ASSERT_TRUE(shown && shown->size() > symbols.size()) << "the list holds a pair more than once";
  for (size_t k = 0; k < 25; ++k) {
    IUXControl* panel = Panel("tabPrcBdr", static_cast<LONG>(k / 5), static_cast<LONG>(k % 5));
    ASSERT_NE(panel, nullptr) << k;
    EXPECT_EQ(panel->IsState(NST_VISIBLE) == S_OK, k < symbols.size()) << "panel " << k;
    if (k < symbols.size()) {
      EXPECT_EQ(ValueOf(In(panel, "ctlCde")), symbols[k]) << "panel " << k;
    }
  }
  auto rates = Rates();
  ASSERT_TRUE(PumpUntil([&] { return AllShowRates("tabPrcBdr", 5, 5, rates); }, 20000));
  {
    // Each panel's header shows its pair once: the issue code, a copy of
    // the pair's code, takes no place beside it.
    RECT issue{};
    In(Panel("tabPrcBdr", 0, 0), "ctl_issuecode")->GetCtrlRect(&issue);
    EXPECT_TRUE(issue.right <= issue.left || issue.bottom <= issue.top)
        << "the issue code shows beside the pair at " << issue.left << "," << issue.top << "-" << issue.right << ","
        << issue.bottom;
  }
  Picture("otc4110_board_5x5.png");
  // The pushed rates move every panel, in each layout.
  Peer("push rates");
  rates = Rates();
  ASSERT_TRUE(PumpUntil([&] { return AllShowRates("tabPrcBdr", 5, 5, rates); }, 20000));
  Layout("2 x 3", 0);
  Peer("push rates");
  rates = Rates();
  ASSERT_TRUE(PumpUntil([&] { return AllShowRates("tabPrcBdr", 2, 3, rates); }, 20000));
  Picture("otc4110_board_2x3.png");
  Layout("3 x 2", 1);
  Peer("push rates");
  rates = Rates();
  ASSERT_TRUE(PumpUntil([&] { return AllShowRates("tabPrcBdrS", 3, 2, rates); }, 20000));
  Picture("otc4110_board_compact_3x2.png");
}

TEST_F(OtcBoards, TheListFollowsTheServersRatesInPlace) {
  OpenDialog("scr\\FXOTCF4120.zsx");
  auto rates = Rates();
  std::string why;
  ASSERT_TRUE(PumpUntil([&] { return RowsFollow(rates, &why); }, 20000)) << why;
  Picture("otc4120_list.png");
  for (int step = 0; step < 2; ++step) {
    Peer("push rates");
    rates = Rates();
    ASSERT_TRUE(PumpUntil([&] { return RowsFollow(rates, &why); }, 20000)) << "push " << step << ": " << why;
  }
  Picture("otc4120_list_pushed.png");
  // Closing the list releases each row's three registrations.
  const LONG rows = Count("rs_grid");
  utltest::EndScreen(dialog_);
  dialog_->Release();
  dialog_ = nullptr;
  root_ = nullptr;
  std::map<std::string, int> released;
  int total = 0;
  ASSERT_TRUE(PumpUntil([&] {
    peer_->Command("set slow_ms 0");
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK set slow_ms 0"; line = peer_->NextLine())
      for (const char* code : {"RECV 7932 ", "RECV 7934 ", "RECV 7936 "})
        if (line.rfind(code, 0) == 0) ++released[code], ++total;
    return total >= 3 * rows;
  }, 15000)) << total;
  EXPECT_EQ(released["RECV 7932 "], rows);
  EXPECT_EQ(released["RECV 7934 "], rows);
  EXPECT_EQ(released["RECV 7936 "], rows);
}

}  // namespace
