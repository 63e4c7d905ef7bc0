// The rates panel board 4110 and its panels: the layout and price texts
// over tables of cases, then the board against tradepeer behind the real
// session: the panels of the shown pairs with their live rates and spread,
// the layout picker's rebuild with reused and hidden panels and the window
// fitted to them (its caption handle kept at the right end), the layout
// kept when the board opens again, the display modes, and the streaming
// order screen a panel opens, which books exactly one order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "CardFrame.h"
#include "OrderSession.h"
#include "Persist.h"
#include "platform/com/oleinplace.h"
#include "platform/window.h"
#include "scrboard/RatePanel.h"
#include "scrorder/OrderExports.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/UXExport.h"
#include "zb_shm/ZBShm.h"

namespace {

using boardtest::TextOf;
using boardtest::ValueOf;
using ordersession::In;
using sessiontest::PumpUntil;

TEST(RatePanel, LayoutTexts) {
  struct Case {
    const char* text;
    const char* separators;
    bool ok;
    int rows, columns;
  } cases[] = {{"3 x 4", " x", true, 3, 4},   {"5 x 5", " x", true, 5, 5}, {"2,3", ",", true, 2, 3},
               {"0 x 4", " x", false, 0, 0},  {"3", " x", false, 0, 0},    {"", " x", false, 0, 0},
               {"-2 x 3", " x", false, 0, 0}, {"x x x", " x", false, 0, 0}, {"4,0", ",", false, 0, 0}};
  for (const Case& c : cases) {
    int rows = 0, columns = 0;
    EXPECT_EQ(scrboard::ParseLayout(c.text, c.separators, &rows, &columns), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(rows * 100 + columns, c.rows * 100 + c.columns) << c.text;
    }
  }
}

TEST(RatePanel, PriceTexts) {
  struct Case {
    const char* integer;
    int decimals;
    bool plus;
    bool ok;
    const char* shown;
  } cases[] = {{"1234567", 3, false, true, "1234.567"},  {"1234567", 4, false, true, "123.4567"},
               {"0", 2, true, true, "0.00"},             {"-150", 2, true, true, "-1.50"},
               {"150", 2, true, true, "+1.50"},          {"110", 0, false, true, "110"},
               {"9223372036854775807", 5, false, true, "92233720368547.75807"},
               {"12a", 2, false, false, ""},             {"", 2, false, false, ""},
               {"1.5", 2, false, false, ""},             {"99999999999999999999", 2, false, false, ""},
               {"-", 2, false, false, ""}};
  for (const Case& c : cases) {
    std::string shown;
    EXPECT_EQ(scrboard::PanelPriceText(c.integer, c.decimals, c.plus, &shown), c.ok) << c.integer;
    if (c.ok) {
      EXPECT_EQ(shown, c.shown) << c.integer << " with " << c.decimals;
    }
  }
}

TEST(Spread, OfTheRawBuyAndSellCells) {
  struct Case {
    const char* buy;
    const char* sell;
    const char* spread;
  } cases[] = {{"11030", "11025", "0.5"}, {"11025", "11030", "-0.5"}, {"0", "11025", ""},  {"11030", "", ""},
               {"", "", ""},              {"00", "5", "-0.5"},         {"11030", "0", ""},  {"abc", "5", ""},
               {"110300", "110250", "5.0"}, {"9223372036854775807", "-1", ""}};
  for (const Case& c : cases) EXPECT_EQ(scrboard::SpreadText(c.buy, c.sell), c.spread) << c.buy << " - " << c.sell;
}

// The spread of two raw scaled prices in pips, with one decimal.
std::string PipsOf(const std::string& buy, const std::string& sell) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::stoll(buy) - std::stoll(sell)) / 10.0);
  return text;
}

// The first child control of a cell (the panel it hosts), borrowed.
IUXControl* PanelIn(IUXControl* cell) {
  IUXContainer* holder = nullptr;
  if (!cell || cell->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&holder)) != S_OK) return nullptr;
  IUXControl* result = nullptr;
  IEnumUnknown* objects = nullptr;
  if (holder->EnumObjects(0, &objects) == S_OK && objects) {
    IUnknown* first = nullptr;
    if (objects->Next(1, &first, nullptr) == S_OK && first) {
      IOleControlSite* site = nullptr;
      if (first->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&site)) == S_OK && site) {
        IDispatch* extended = nullptr;
        if (site->GetExtendedControl(&extended) == S_OK && extended) {
          if (extended->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&result)) == S_OK) result->Release();
          extended->Release();
        }
        site->Release();
      }
      first->Release();
    }
    objects->Release();
  }
  holder->Release();
  return result;
}

class RatePanelScreen : public boardtest::BoardScreen {
 protected:
  void SetUp() override {
    boardtest::BoardScreen::SetUp();
    if (HasFatalFailure()) return;
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    ASSERT_NE(shown, nullptr);
    for (const _ST_FXCODE& s : *shown) pairs_.emplace_back(s.szCode, strnlen(s.szCode, sizeof s.szCode));
    ASSERT_FALSE(pairs_.empty());
  }
  IUXCtlTable* Table(const char* name = "tblPanel") {
    IUXCtlTable* table = nullptr;
    if (IUXControl* control = In(root_, name))
      control->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table));
    if (table) table->Release();
    return table;
  }
  IUXControl* Cell(IUXCtlTable* table, LONG row, LONG column) {
    IUnknown* cell = nullptr;
    if (!table || table->GetCell(row, column, &cell) != S_OK || !cell) return nullptr;
    IUXControl* control = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    cell->Release();
    if (control) control->Release();
    return control;
  }
  IUXControl* Panel(LONG row, LONG column, const char* table = "tblPanel") { return PanelIn(Cell(Table(table), row, column)); }
  bool Visible(IUXControl* control) { return control && control->IsState(NST_VISIBLE) == S_OK; }
  // The panel's rates shown: its buy button carries a price.
  bool Priced(IUXControl* panel) { return TextOf(In(panel, "ctlBuyVal")).find('.') != std::string::npos; }
  // The panel's header shows its pair once: the snapshot's issue code,
  // which is the pair's code again, takes no place beside it.
  void ExpectThePairShownOnce(IUXControl* panel, const std::string& pair) {
    EXPECT_EQ(ValueOf(In(panel, "ctlCde")), pair);
    EXPECT_TRUE(Visible(In(panel, "ctlCde")));
    RECT shown{}, issue{};
    In(panel, "ctlCde")->GetCtrlRect(&shown);
    In(panel, "ctl_issuecode")->GetCtrlRect(&issue);
    EXPECT_GE(shown.right - shown.left, 150) << "the pair's cell spans the header";
    EXPECT_TRUE(issue.right <= issue.left || issue.bottom <= issue.top)
        << "the issue code \"" << ValueOf(In(panel, "ctl_issuecode")) << "\" shows beside the pair at " << issue.left
        << "," << issue.top << "-" << issue.right << "," << issue.bottom;
  }

  std::vector<std::string> pairs_;
};

TEST_F(RatePanelScreen, PanelsShowTheShownPairsWithLiveRatesAndTheirSpread) {
  OpenDialog("scr\\FXF4110.zsx");
  EXPECT_EQ(ValueOf(In(root_, "laysave")), "5 x 5");
  EXPECT_EQ(ValueOf(In(root_, "tblPanel")), "5,5");
  // Row by row, one shown pair per cell; cells past the last pair hide theirs.
  for (LONG k = 0; k < 25; ++k) {
    IUXControl* panel = Panel(k / 5, k % 5);
    ASSERT_NE(panel, nullptr) << "cell " << k;
    if (static_cast<size_t>(k) < pairs_.size()) {
      EXPECT_EQ(ValueOf(In(panel, "ctlCde")), pairs_[static_cast<size_t>(k)]) << k;
      EXPECT_EQ(ValueOf(In(panel, "pnlIdx")), std::to_string(k));
      EXPECT_TRUE(Visible(panel)) << k;
    } else {
      EXPECT_FALSE(Visible(panel)) << k;
    }
  }
  IUXControl* first = Panel(0, 0);
  ASSERT_TRUE(PumpUntil([&] { return Priced(first); }, 20000)) << TextOf(In(first, "ctlBuyVal"));
  const std::string buy = ValueOf(In(first, "ctlBuyVal")), sell = ValueOf(In(first, "ctlSellVal"));
  EXPECT_EQ(ValueOf(In(first, "ctlSpd")), PipsOf(buy, sell));
  std::string shown;
  ASSERT_TRUE(scrboard::PanelPriceText(buy, ValueOf(In(first, "ctlExp"))[0] - '0', false, &shown));
  EXPECT_EQ(TextOf(In(first, "ctlBuyVal")), shown);
  EXPECT_NE(In(first, "ctlBuyVal")->IsState(NST_DISABLE), S_OK);
  EXPECT_EQ(ValueOf(In(first, "ctl_issuecode")), pairs_[0]);
  ExpectThePairShownOnce(first, pairs_[0]);
  // Pushed rates move the panel and its spread.
  ASSERT_TRUE(PumpUntil([&] {
    Peer("push rates");
    return ValueOf(In(first, "ctlSellVal")) != sell;
  }, 20000));
  EXPECT_EQ(ValueOf(In(first, "ctlSpd")), PipsOf(ValueOf(In(first, "ctlBuyVal")), ValueOf(In(first, "ctlSellVal"))));
  for (size_t k = 0; k < std::min<size_t>(pairs_.size(), 25); ++k)
    ASSERT_TRUE(PumpUntil([&] { return Priced(Panel(static_cast<LONG>(k / 5), static_cast<LONG>(k % 5))); }, 20000)) << k;
  Picture("FXF4110_5x5.png");
}

// Each push repaints only the prices and spreads that changed, in the
// panels' own windows; the board then looks exactly as a paint of all of it.
TEST_F(RatePanelScreen, PanelsPaintedAsTheirRatesComeAreTheWholeBoardRepainted) {
  OpenDialog("scr\\FXF4110.zsx");
  for (size_t k = 0; k < std::min<size_t>(pairs_.size(), 25); ++k)
    ASSERT_TRUE(PumpUntil([&] { return Priced(Panel(static_cast<LONG>(k / 5), static_cast<LONG>(k % 5))); }, 20000)) << k;
  const Pictures first = ShownAndWhole();
  ASSERT_FALSE(first.shown.isNull());
  EXPECT_EQ(qntest::FirstDifference(first.shown, first.whole), "") << "the board as first priced";
  IUXControl* panel = Panel(0, 0);
  for (int push = 0; push < 3; ++push) {
    SCOPED_TRACE("push " + std::to_string(push));
    const std::string sell = ValueOf(In(panel, "ctlSellVal"));
    ASSERT_TRUE(PumpUntil([&] {
      Peer("push rates");
      return ValueOf(In(panel, "ctlSellVal")) != sell;
    }, 20000));
    const Pictures p = ShownAndWhole();
    EXPECT_EQ(qntest::FirstDifference(p.shown, p.whole), "");
    EXPECT_NE(p.shown, first.shown) << "the prices moved";
  }
}

TEST_F(RatePanelScreen, ThePickerRebuildsReusesHidesAndFitsTheWindow) {
  OpenDialog("scr\\FXF4110.zsx");
  IUXControl* picker = In(root_, "tabLayPop");
  ASSERT_NE(picker, nullptr);
  IUXCtlTable* pickerTable = nullptr;
  picker->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&pickerTable));
  ASSERT_NE(pickerTable, nullptr);
  pickerTable->Release();
  // The layout button opens the picker, highlighted at the current size.
  QWidget* board = CWnd::FromHandle(Window())->GetWidget();
  board->show();
  QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(196 + 48, 30 + 12));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(pickerTable, 4, 4)->IsState(NST_CHECKED), S_OK);
  EXPECT_EQ(TextOf(Cell(pickerTable, 5, 0)), "5 x 5");
  // Pointing at (1, 2) highlights the cells up to it and names the size.
  EXPECT_EQ(Board<decltype(&SCR4110_LayOver)>("SCR4110_LayOver")(Cell(pickerTable, 1, 2)), 1);
  for (LONG i = 0; i < 5; ++i)
    for (LONG j = 0; j < 5; ++j)
      EXPECT_EQ(Cell(pickerTable, i, j)->IsState(NST_CHECKED) == S_OK, i <= 1 && j <= 2) << i << "," << j;
  EXPECT_EQ(TextOf(Cell(pickerTable, 5, 0)), "2 x 3");
  {
    IOleWindow* ole = nullptr;
    HWND popup = nullptr;
    In(root_, "popLay")->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    ASSERT_NE(ole, nullptr);
    ole->GetWindow(&popup);
    ole->Release();
    ASSERT_NE(popup, nullptr);
    QWidget* shown = CWnd::FromHandle(popup)->GetWidget();
    ASSERT_TRUE(shown && shown->isVisible()) << "the picker pops up";
    QCoreApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
    shown->grab().toImage().save(QString::fromStdString((folder / "FXF4110_picker.png").string()));
  }
  // The popup's own highlight is the label's size.
  EXPECT_EQ(Board<decltype(&OnLayPopupShow)>("OnLayPopupShow")(picker), 1);
  EXPECT_EQ(Cell(pickerTable, 4, 4)->IsState(NST_CHECKED), S_OK);
  EXPECT_EQ(TextOf(Cell(pickerTable, 5, 0)), "5 x 5");

  IUXControl* reusedBefore = Panel(0, 0);
  // The caption's My Menu handle keeps its distance to the window's right
  // edge whatever the layout's width.
  const auto handleGap = [&] {
    RECT handle{}, window{};
    In(root_, "gateMyMenuDrag")->GetCtrlRect(&handle);
    GetWindowRect(Window(), &window);
    return (window.right - window.left) - handle.right;
  };
  const LONG designedGap = handleGap();
  EXPECT_GE(designedGap, 0);
  struct Case {
    LONG row, column;  // the picker cell clicked
    const char* label;
  } cases[] = {{2, 2, "3 x 3"}, {4, 4, "5 x 5"}, {0, 0, "1 x 1"}, {1, 3, "2 x 4"}};
  for (const Case& c : cases) {
    for (LONG k = 0; k < 25; ++k) In(Panel(k / 5, k % 5), "pnlReload")->put_Value(nullptr);
    EXPECT_EQ(Board<decltype(&SCR4110_LayClick)>("SCR4110_LayClick")(Cell(pickerTable, c.row, c.column)), 1);
    EXPECT_EQ(ValueOf(In(root_, "laysave")), c.label);
    const LONG rows = c.row + 1, columns = c.column + 1;
    EXPECT_EQ(ValueOf(In(root_, "tblPanel")), std::to_string(rows) + "," + std::to_string(columns));
    EXPECT_EQ(Panel(0, 0), reusedBefore) << c.label << ": panels are made once per cell";
    for (LONG i = 0; i < 5; ++i)
      for (LONG j = 0; j < 5; ++j) {
        const bool inside = i < rows && j < columns;
        const size_t k = static_cast<size_t>(i * columns + j);
        EXPECT_EQ(Visible(Cell(Table(), i, j)), inside) << c.label << " cell " << i << "," << j;
        if (inside && k < pairs_.size()) {
          EXPECT_EQ(ValueOf(In(Panel(i, j), "ctlCde")), pairs_[k]) << c.label << " " << i << "," << j;
          EXPECT_EQ(ValueOf(In(Panel(i, j), "pnlReload")), "TRUE") << c.label << ": a reused panel is told";
        }
      }
    // The window is exactly its panels: the table's left margin on both
    // sides and below it; but never narrower than the tool row, which
    // stays whole.
    RECT topLeft{}, bottomRight{}, window{};
    Cell(Table(), 0, 0)->GetCtrlRect(&topLeft);
    Cell(Table(), rows - 1, columns - 1)->GetCtrlRect(&bottomRight);
    const RECT table{topLeft.left, topLeft.top, bottomRight.right, bottomRight.bottom};
    GetWindowRect(Window(), &window);
    POINT corner{table.left, table.top};
    ClientToScreen(Window(), &corner);
    const LONG left = corner.x - window.left, top = corner.y - window.top;
    EXPECT_EQ(table.right - table.left, 180 * columns) << c.label;
    EXPECT_EQ(table.bottom - table.top, 100 * rows) << c.label;
    RECT tools{};
    In(root_, "laysave")->GetCtrlRect(&tools);
    EXPECT_EQ(window.right - window.left, std::max<LONG>(2 * left + 180 * columns, tools.right + left)) << c.label;
    EXPECT_EQ(window.bottom - window.top, left + top + 100 * rows) << c.label;
    EXPECT_EQ(handleGap(), designedGap) << c.label << ": the caption's My Menu handle";
    // The display modes' tab is framed around the panels and shows its
    // whole frame: no panel covers a line of it, nor the window's edge.
    RECT tab{};
    In(root_, "tabBoard")->GetCtrlRect(&tab);
    EXPECT_EQ(tab.left, table.left - 1) << c.label;
    EXPECT_EQ(tab.top, table.top - 1) << c.label;
    EXPECT_EQ(tab.right, table.right + 2) << c.label;
    EXPECT_EQ(tab.bottom, table.bottom + 2) << c.label;
    QCoreApplication::processEvents();
    EXPECT_EQ(ordertest::CardFramePixelsPaintedOver(board->grab().toImage(), tab), 0) << c.label;
    if (std::string(c.label) == "3 x 3") {
      ASSERT_TRUE(PumpUntil([&] { return Priced(Panel(2, 2)) || pairs_.size() < 9; }, 20000));
      Picture("FXF4110_3x3.png");
    }
  }
}

// The layout the user picked is the board's when it opens again: the
// size is saved with the screen as it closes.
TEST_F(RatePanelScreen, TheBoardOpensAgainInThePickedLayout) {
  // The logged-in user's folder, where screens keep their state.
  struct StateFolder {
    StateFolder() {
      std::filesystem::create_directories(folder);
      ux::SetUserDirectory(folder.string());
    }
    ~StateFolder() {
      ux::SetUserDirectory("");
      std::filesystem::remove_all(folder);
    }
    const std::filesystem::path folder = utltest::LoadedEngine::Folder() / "usr" / "board";
  } state;
  OpenDialog("scr\\FXF4110.zsx");
  IUXCtlTable* picker = nullptr;
  In(root_, "tabLayPop")->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&picker));
  ASSERT_NE(picker, nullptr);
  picker->Release();
  ASSERT_EQ(Board<decltype(&SCR4110_LayClick)>("SCR4110_LayClick")(Cell(picker, 1, 2)), 1);
  ASSERT_EQ(ValueOf(In(root_, "laysave")), "2 x 3");
  RECT picked{};
  GetWindowRect(Window(), &picked);
  utltest::EndScreen(dialog_);
  dialog_->Release();
  dialog_ = nullptr;
  QCoreApplication::processEvents();
  OpenDialog("scr\\FXF4110.zsx");
  EXPECT_EQ(ValueOf(In(root_, "laysave")), "2 x 3");
  EXPECT_EQ(ValueOf(In(root_, "tblPanel")), "2,3");
  for (LONG k = 0; k < 25; ++k) EXPECT_EQ(Visible(Cell(Table(), k / 5, k % 5)), k / 5 < 2 && k % 5 < 3) << k;
  RECT reopened{};
  GetWindowRect(Window(), &reopened);
  EXPECT_EQ(reopened.right - reopened.left, picked.right - picked.left);
  EXPECT_EQ(reopened.bottom - reopened.top, picked.bottom - picked.top);
}

TEST_F(RatePanelScreen, DisplayModesAndAnEarlyTabChange) {
  OpenDialog("scr\\FXF4110.zsx");
  IUXCtlTab* tab = nullptr;
  In(root_, "tabBoard")->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab));
  ASSERT_NE(tab, nullptr);
  tab->Release();
  IUXControl* radio = In(root_, "brd1");
  const auto change = Board<decltype(&SCR4110_ChangeDisp)>("SCR4110_ChangeDisp");
  struct Case {
    const char* extra;
    LONG page;
  } cases[] = {{"tabBoard|7", 1}, {"tabBoard|-3", 0}, {"tabBoard|1", 1}, {"tabBoard|0", 0}, {"tabBoard|", 0}};
  for (const Case& c : cases) {
    BSTR extra = SysAllocStringSjis(c.extra);
    radio->put_ExtraData(extra);
    SysFreeString(extra);
    EXPECT_EQ(change(radio), 1) << c.extra;
    LONG page = -1;
    tab->get_Selected(&page);
    EXPECT_EQ(page, c.page) << c.extra;
  }
  // The layout button shows the layout label's text.
  EXPECT_EQ(Board<decltype(&SCR4110_DispLayer)>("SCR4110_DispLayer")(In(root_, "btnLay")), 1);
  EXPECT_EQ(TextOf(In(root_, "btnLay")), "5 x 5");
  BSTR missing = SysAllocStringSjis("noSuchTab|1");
  radio->put_ExtraData(missing);
  SysFreeString(missing);
  EXPECT_EQ(change(radio), 0);
  // The compact page's panels, in the label's size once its radio is chosen.
  BSTR compact = SysAllocStringSjis("tabBoard|1");
  radio->put_ExtraData(compact);
  SysFreeString(compact);
  tab->put_Selected(0);
  IUXCtlRadio* choice = nullptr;
  radio->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&choice));
  ASSERT_NE(choice, nullptr);
  choice->put_Checked(VARIANT_TRUE);
  choice->Release();
  EXPECT_EQ(change(radio), 1);
  EXPECT_EQ(ValueOf(In(root_, "tblPanelS")), "5,5");
  ASSERT_TRUE(PumpUntil([&] { return TextOf(In(Panel(0, 0, "tblPanelS"), "ctlBid")).find('.') != std::string::npos; }, 20000));
  for (LONG k = 0; k < 25; ++k)
    EXPECT_EQ(Visible(Panel(k / 5, k % 5, "tblPanelS")), static_cast<size_t>(k) < pairs_.size()) << k << " of " << pairs_.size();
  ASSERT_TRUE(PumpUntil([&] { return ValueOf(In(Panel(0, 0, "tblPanelS"), "ctl_issuecode")) == pairs_[0]; }, 20000));
  ExpectThePairShownOnce(Panel(0, 0, "tblPanelS"), pairs_[0]);
  Picture("FXF4110_compact.png");
  // Before the tab control is created a tab change builds nothing.
  IUXControl* tabControl = In(root_, "tabBoard");
  BSTR size = SysAllocStringSjis("1,1");
  In(root_, "tblPanelS")->put_Value(size);
  SysFreeString(size);
  tabControl->Modify_State(NST_CREATED, 0);
  EXPECT_EQ(Board<decltype(&SCR4110_LayChange)>("SCR4110_LayChange")(tabControl, 0, 1), 1);
  tabControl->Modify_State(0, NST_CREATED);
  EXPECT_EQ(ValueOf(In(root_, "tblPanelS")), "1,1");
  EXPECT_EQ(Board<decltype(&SCR4110_LayChange)>("SCR4110_LayChange")(tabControl, 0, 1), 1);
  EXPECT_EQ(ValueOf(In(root_, "tblPanelS")), "5,5");
}

TEST_F(RatePanelScreen, PanelHandlersFormatWithTheirDecimalsAndEventsLocked) {
  OpenDialog("scr\\FXF4110.zsx");
  IUXControl* panel = Panel(0, 0);
  ASSERT_TRUE(PumpUntil([&] { return Priced(panel); }, 20000));
  IUXControl* exp = In(panel, "ctlExp");
  IUXControl* price = In(panel, "ctlSpd");  // a plain cell of the panel
  BSTR three = SysAllocStringSjis("3");
  exp->put_Value(three);
  SysFreeString(three);
  struct Case {
    const char* handler;
    const char* param;
    const char* event;
    const char* shown;
    bool enabled;
  } cases[] = {{"SCR4110_SetDotPoint", "", "1234567", "1234.567", true},
               {"SCR4110_SetDotPoint", "MMPrice", "1234567", "123.4567", true},
               {"SCR4110_SetDotPoint", "mmprice", "1234567", "1234.567", true},
               {"SetDotPoint_PlusMark", "", "1234567", "+1234.567", true},
               {"SetDotPoint_PlusMark", "MMPrice", "-1234567", "-123.4567", true},
               {"SetDotPoint_PlusMark", "", "0", "0.000", true},
               {"SCR4110_SetDotPointPrice", "MMPrice", "1234567", "1234.567", true},
               {"SCR4110_SetDotPointPrice", "", "0", " ", false},
               {"SCR4110_SetDotPointPrice", "", "5", "0.005", true},
               {"SCR4110_SetDotPoint", "", "12x", "kept", true},
               {"SCR4110_SetDotPoint", "", "", "kept", true}};
  for (const Case& c : cases) {
    BSTR kept = SysAllocStringSjis("kept");
    price->put_Text(kept);
    SysFreeString(kept);
    BSTR param = SysAllocStringSjis(c.param);
    price->put_Param(param);
    SysFreeString(param);
    BSTR event = SysAllocStringSjis(c.event);
    EXPECT_EQ(Board<int (*)(IUXControl*, BSTR*)>(c.handler)(price, &event), 1) << c.handler;
    SysFreeString(event);
    EXPECT_EQ(TextOf(price), c.shown) << c.handler << " " << c.param << " " << c.event;
    EXPECT_EQ(price->IsState(NST_DISABLE) != S_OK, c.enabled) << c.handler << " " << c.event;
  }
  // A decimals character that is no digit shows nothing new.
  BSTR letter = SysAllocStringSjis("x");
  exp->put_Value(letter);
  SysFreeString(letter);
  BSTR event = SysAllocStringSjis("1234");
  Board<int (*)(IUXControl*, BSTR*)>("SCR4110_SetDotPoint")(price, &event);
  SysFreeString(event);
  EXPECT_EQ(TextOf(price), "kept");
  // The issue code only from a snapshot reply, cut at its 16 bytes.
  const auto issue = Board<decltype(&OnRecv2704In4110)>("OnRecv2704In4110");
  std::string header(16, '\0'), data(40, '\0');
  data.replace(1, 20, "ABCDEFGHIJKLMNOPQRST");
  for (int32_t code : {2704, 2904, 7452}) {
    std::memcpy(&header[8], &code, 4);
    In(panel, "ctl_issuecode")->put_Value(nullptr);
    EXPECT_EQ(issue(panel, reinterpret_cast<intptr_t>(header.data()), reinterpret_cast<intptr_t>(data.data()), 40), 1);
    EXPECT_EQ(ValueOf(In(panel, "ctl_issuecode")), code == 7452 ? "" : "ABCDEFGHIJKLMNOP") << code;
  }
  EXPECT_EQ(issue(panel, 0, reinterpret_cast<intptr_t>(data.data()), 40), 1);
  EXPECT_EQ(issue(panel, reinterpret_cast<intptr_t>(header.data()), reinterpret_cast<intptr_t>(data.data()), 0), 1);
  const int32_t snapshot = 2704;
  std::memcpy(&header[8], &snapshot, 4);
  EXPECT_EQ(issue(panel, reinterpret_cast<intptr_t>(header.data()), reinterpret_cast<intptr_t>(data.data()), 4), 1);
  EXPECT_EQ(ValueOf(In(panel, "ctl_issuecode")), std::string("ABC"));
}

// A click on a panel's rate opens the new order screen for the panel's
// pair; its streaming buy books exactly one order.
TEST_F(RatePanelScreen, APanelOpensTheStreamingOrderScreenForItsPair) {
  // The user's trade options: orders without a confirmation.
  SetTradeOptions("3");
  OpenDialog("scr\\FXF4110.zsx");
  const size_t which = pairs_.size() > 1 ? 1 : 0;
  IUXControl* panel = Panel(0, static_cast<LONG>(which));
  ASSERT_TRUE(PumpUntil([&] { return Priced(panel); }, 20000));
  Picture("FXF4110_panel.png");
  IUXMngFrame* frames = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                             reinterpret_cast<void**>(&frames)),
            S_OK);
  auto screens = [&] {
    std::vector<IUXControl*> found;
    IEnumUnknown* bases = nullptr;
    frames->GetFrameBaseEnum(&bases);
    IUnknown* base = nullptr;
    while (bases && bases->Next(1, &base, nullptr) == S_OK) {
      IUXControl* screen = nullptr;
      if (base->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen)) == S_OK && screen) {
        if (In(screen, "odrStrm")) found.push_back(screen);
        screen->Release();
      }
      base->Release();
    }
    if (bases) bases->Release();
    return found;
  };
  ASSERT_TRUE(screens().empty());
  // A click on the panel's buy rate, as the user clicks it: the board's
  // window takes the mouse; the panel lays its controls out in a window of
  // its own, which the point is carried into.
  RECT rate{};
  In(panel, "ctlBuyVal")->GetCtrlRect(&rate);
  IOleWindow* panelOle = nullptr;
  HWND panelWindow = nullptr;
  panel->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&panelOle));
  if (panelOle) panelOle->GetWindow(&panelWindow), panelOle->Release();
  ASSERT_NE(panelWindow, nullptr);
  POINT centre{(rate.left + rate.right) / 2, (rate.top + rate.bottom) / 2};
  MapWindowPoints(panelWindow, Window(), &centre, 1);
  QWidget* board = CWnd::FromHandle(Window())->GetWidget();
  board->show();
  QTest::mouseMove(board, QPoint(centre.x, centre.y));
  QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(centre.x, centre.y));
  QCoreApplication::processEvents();
  const std::vector<IUXControl*> opened = screens();
  ASSERT_EQ(opened.size(), 1u);
  IUXControl* order = opened[0];
  EXPECT_EQ(ValueOf(In(order, "ctlCde")), pairs_[which]);
  // Buying from the streaming tab once its rate is there.
  IUXControl* stream = In(order, "odrStrm");
  IUXControl* buy = In(stream, "btn_Buy");
  ASSERT_TRUE(PumpUntil([&] { return buy->IsState(NST_DISABLE) != S_OK && TextOf(buy).find('.') != std::string::npos; },
                        20000));
  // The order transactions tradepeer was sent since the last look.
  auto sent = [&] {
    std::vector<std::string> codes;
    peer_->Command("set pages 1");
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK set pages 1"; line = peer_->NextLine())
      if (line.rfind("RECV 8", 0) == 0) codes.push_back(line.substr(5, 4));
    return codes;
  };
  sent();
  const size_t before = Orders().size();
  onModal_ = [](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDOK; };
  const auto press = Export<int (*)(IUXControl*)>("OnStreamOdr");
  EXPECT_EQ(press(buy), 0) << "the order is on its way";
  EXPECT_EQ(buy->IsState(NST_DISABLE), S_OK) << "until its reply";
  ASSERT_TRUE(PumpUntil([&] { return buy->IsState(NST_DISABLE) != S_OK; }, 20000));
  const std::vector<std::string> codes = sent();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(Orders().size(), before + 1);
  EXPECT_NE(Orders().back().find(pairs_[which]), std::string::npos) << Orders().back();
  // The server refusing the order: none booked, and the screen says why.
  Peer("set error " + codes.front() + " 2001 Order refused");
  EXPECT_EQ(press(buy), 0);
  ASSERT_TRUE(PumpUntil([&] { return ValueOf(In(order, "cell_MSG")).find("Order refused") != std::string::npos; }, 20000))
      << ValueOf(In(order, "cell_MSG"));
  ASSERT_TRUE(PumpUntil([&] { return buy->IsState(NST_DISABLE) != S_OK; }, 20000));
  EXPECT_EQ(Orders().size(), before + 1);
  IOleWindow* ole = nullptr;
  order->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  HWND window = nullptr;
  if (ole) ole->GetWindow(&window);
  if (ole) ole->Release();
  if (window) DestroyWindow(window);
  frames->Release();
  // Without its pair's controls the button opens nothing.
  IUXControl* stray = In(root_, "btnLay");
  BSTR param = SysAllocStringSjis("scr\\FXF2110.zsx");
  stray->put_Param(param);
  SysFreeString(param);
  EXPECT_EQ(Board<decltype(&PopupStmOdr)>("PopupStmOdr")(stray), 1);
}

}  // namespace
