// The multi-chart dialog of the shipped chart page: rows bound to the
// sub-units of a copy of the chart's set-up, OK applying the copy and
// Cancel dropping it, and a tick chart without a compared pair refused with
// the screen file's message.
#include <optional>

#include "HandlerScreen.h"
#include "qntest/LayoutFaults.h"
#include "platform/mfc/app.h"
#include "zb_utl/ZBConfig.h"

namespace {

class CompareDialog : public charttest::HandlerScreen {
 protected:
  void SetUp() override {
    charttest::HandlerScreen::SetUp();
    ListSymbols({"USD/JPY", "EUR/USD", "GBP/JPY"});
    ASSERT_NE(OpenFile("scr\\FXMultiChart.zsx"), nullptr);
    page_ = Page(Find("kvc_tabctrl"), 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    charttest::HandlerScreen::TearDown();
  }
  // The rows' state as the dialog shows it: use box and pair of each row.
  struct Row {
    bool used;
    std::string pair;
    LONG priceType;  // the price-type combo's selected item, -1 for none
  };
  static std::vector<Row> RowsOf(IUXControl* dialog) {
    std::vector<Row> rows;
    for (int i = 0; i < 3; ++i) {
      IUXControl* row = In(dialog, ("mcRow" + std::to_string(i)).c_str());
      IUXCtlCheck* check = nullptr;
      IUXControl* use = row ? In(row, "use") : nullptr;
      VARIANT_BOOL checked = VARIANT_FALSE;
      if (use && use->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)) == S_OK) {
        check->get_Checked(&checked);
        check->Release();
      }
      LONG selected = -1;
      IUXCtlCombo* combo = nullptr;
      IUXControl* type = row ? In(row, "ptype") : nullptr;
      if (type && type->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)) == S_OK) {
        combo->get_Selected(&selected);
        combo->Release();
      }
      rows.push_back(Row{checked != VARIANT_FALSE, row ? Text(In(row, "sym"), true) : "(no row)", selected});
    }
    return rows;
  }
  // Opens the dialog with `edit` run inside it; the rows it showed.
  std::vector<Row> RunDialog(INT_PTR answer, const std::function<void(IUXControl*)>& edit, int* dialogs) {
    std::vector<Row> shown;
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return IDOK;
      ++*dialogs;
      shown = RowsOf(screen);
      if (loop.window) {
        EXPECT_TRUE(qntest::LayoutFaults(*loop.window).empty());
        ordertest::SavePictureOf(loop.window->GetWidget(), "scrchart_compare_dialog.png");
      }
      if (edit) edit(screen);
      screen->Release();
      return answer;
    });
    EXPECT_EQ(Run("OnOpenMultiCtrl", In(page_, "btnCompare")), 1);
    platform::mfc::SetModalHook(nullptr);
    return shown;
  }
  // The saved set-up of the first chart, as the screen's save writes it.
  std::string SavedSetUp() {
    Run("RedirectValue", Find("btnSaveTabs"));
    return ReadNative(UserFolder() + "mchart\\FXMultiChart.sav");
  }
  // The saved element of sub-unit `index`, empty when there is none.
  static std::string SavedPair(const std::string& saved, int index) {
    const size_t call = saved.find("save-key\t=\"" + std::to_string(index) + "\"");
    return call == std::string::npos ? std::string() : saved.substr(call, saved.find("/>", call) - call);
  }
  // Ticks the use box of the dialog's row as the user does.
  void Use(IUXControl* row) {
    IUXCtlCheck* check = nullptr;
    ASSERT_EQ(In(row, "use")->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check)), S_OK);
    check->put_Checked(VARIANT_TRUE);
    check->Release();
    Run("OnMCUseCheck", In(row, "use"));
  }
  IUXControl* page_ = nullptr;
};

TEST_F(CompareDialog, OkAppliesTheRowsAndCancelDropsThem) {
  // Row 1 made to compare GBP/JPY on the second price type of its list.
  auto compareGbpJpy = [&](IUXControl* dialog) {
    IUXControl* row = In(dialog, "mcRow1");
    Use(row);
    PutText(In(row, "sym"), "GBP/JPY", true);
    IUXCtlCombo* combo = nullptr;
    ASSERT_EQ(In(row, "ptype")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)), S_OK);
    combo->put_Selected(1);
    combo->Release();
  };
  int dialogs = 0;
  // Cancel: the chart keeps its set-up.
  std::vector<Row> rows = RunDialog(IDCANCEL, compareGbpJpy, &dialogs);
  ASSERT_EQ(dialogs, 1);
  ASSERT_EQ(rows.size(), 3u);
  for (const Row& r : rows) {
    EXPECT_FALSE(r.used) << "a new chart compares nothing";
    EXPECT_EQ(r.pair, "EUR/USD") << "a row shows the default pair it compares once put to use";
    EXPECT_EQ(r.priceType, 0) << "a pair not compared shows the chart's price type, Bid";
  }
  std::string saved = SavedSetUp();
  EXPECT_EQ(saved.find("\"GBP/JPY\""), std::string::npos) << "Cancel applied nothing";
  // OK: the same choice applied.
  rows = RunDialog(IDOK, compareGbpJpy, &dialogs);
  ASSERT_EQ(dialogs, 2);
  EXPECT_FALSE(rows[1].used) << "the cancelled choice is not shown again";
  saved = SavedSetUp();
  const std::string entry = SavedPair(saved, 1);
  EXPECT_NE(entry.find("use\t=\"-1\""), std::string::npos) << entry;
  EXPECT_NE(entry.find("price-type-2nd\t=\"2\""), std::string::npos) << entry;
  EXPECT_NE(entry.find("symbol-code\t=\"GBP/JPY\""), std::string::npos) << entry;
  EXPECT_NE(SavedPair(saved, 0).find("symbol-code\t=\"EUR/USD\""), std::string::npos)
      << "a row without a pair took the default";
  // Opened again, the dialog shows what the chart now compares.
  rows = RunDialog(IDCANCEL, nullptr, &dialogs);
  EXPECT_TRUE(rows[1].used);
  EXPECT_EQ(rows[1].pair, "GBP/JPY");
  EXPECT_EQ(rows[1].priceType, 1) << "the price type chosen";
}

// A pair put to use compares the side the chart shows unless the user
// picks another: its row shows the chart's price type, and OK keeps it. A
// pair already compared keeps its own when the chart's changes.
TEST_F(CompareDialog, APairPutToUseComparesTheChartsPriceType) {
  const struct {
    const char* chartType;
    int row;
    LONG shown;
    const char* saved;
  } cases[] = {{"4", 0, 0, "4"}, {"2", 1, 1, "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("a chart of price type ") + c.chartType);
    IUXControl* data = In(page_, "codeData");
    PutText(In(data, "side"), c.chartType, true);
    Run("OnDataChange", In(data, "code"));
    const std::string row = "mcRow" + std::to_string(c.row);
    auto use = [&](IUXControl* dialog) { Use(In(dialog, row.c_str())); };
    int dialogs = 0;
    const std::vector<Row> rows = RunDialog(IDOK, use, &dialogs);
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& r : rows) {
      if (r.used) continue;
      EXPECT_EQ(r.priceType, c.shown) << "a row not in use shows the chart's price type";
    }
    const std::string entry = SavedPair(SavedSetUp(), c.row);
    EXPECT_NE(entry.find("use\t=\"-1\""), std::string::npos) << entry;
    EXPECT_NE(entry.find(std::string("price-type-2nd\t=\"") + c.saved + "\""), std::string::npos) << entry;
  }
  // The first pair, compared on the bid, stays on the bid on the ask chart.
  int dialogs = 0;
  const std::vector<Row> rows = RunDialog(IDCANCEL, nullptr, &dialogs);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].used);
  EXPECT_EQ(rows[0].priceType, 0);
  EXPECT_EQ(rows[2].priceType, 1);
}

// The page that compares pairs offers the spread, which is drawn against
// a compared pair; the charts of one pair leave it out (the shipped chart
// screens' lists).
TEST_F(CompareDialog, ThePageOffersTheSpreadAgainstAComparedPair) {
  IUXCtlCombo* list = nullptr;
  ASSERT_EQ(In(In(page_, "tbIndicator"), "indicator")->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&list)),
            S_OK);
  LONG count = 0;
  list->GetItemCount(&count);
  bool spread = false;
  for (LONG i = 0; i < count; ++i) {
    BSTR text = nullptr, value = nullptr;
    list->GetItem(i, &text, &value);
    spread |= SjisFromBSTR(value).rfind("0|65600|", 0) == 0;  // the spread, by its id
    SysFreeString(text);
    SysFreeString(value);
  }
  list->Release();
  EXPECT_GT(count, 50);
  EXPECT_TRUE(spread);
}

TEST_F(CompareDialog, ATickChartComparesOnlyWhatItAlreadyCompares) {
  IUXControl* period = In(In(page_, "codeData"), "period");
  PutText(period, "0", true);
  Run("OnDataChange", period);
  int dialogs = 0, boxes = 0;
  std::string message;
  SetCfgValue("FILE", "MsgBox", "scr\\lib\\MsgBox.zsx");
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (screen && In(screen, "mcRow0")) {
      ++dialogs;
    } else {
      ++boxes;
      if (screen) message = Text(In(screen, "Message"));
    }
    if (screen) screen->Release();
    return IDOK;
  });
  EXPECT_EQ(Run("OnOpenMultiCtrl", In(page_, "btnCompare")), 1);
  platform::mfc::SetModalHook(nullptr);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(message.substr(0, message.find_last_not_of(' ') + 1), "ティックチャートでは比較設定できません。");
}

}  // namespace
