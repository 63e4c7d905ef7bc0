// The new order screens of the three editions change their pair in the
// screen: a click on the symbol field drops the list of pairs, a pair
// clicked there becomes the screen's pair, and a click outside closes the
// list and keeps the pair.
#include <QCoreApplication>
#include <QTest>

#include <string>

#include "MarketFixture.h"
#include "platform/win.h"
#include "zb_eng/IUXCtls.h"

namespace {

QNTEST_QT_APPLICATION();

class SymbolPick : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    // The mouse reaches the screen as the client's message loop gives it,
    // through the frame manager to the active frame.
    previousFilter_ =
        platform::SetThreadMessageFilter([this](MSG* msg) { return frames_ && frames_->TranslateAccelerator(msg) == S_OK; });
  }
  void TearDown() override {
    platform::SetThreadMessageFilter(std::move(previousFilter_));
    MarketScreen::TearDown();
  }
  bool OpenScreen(const char* file) {
    ordertest::Options options;
    options.market = std::string(file).starts_with("scr\\FXF") ? "3" : "2";
    ordertest::SetOptions(options);
    if (!OpenShipped(file)) return false;
    Widget()->show();
    QCoreApplication::processEvents();
    return true;
  }
  static HWND OwnWindowOf(IUXControl* control) {
    ux::ControlNode* node = control ? ux::NodeOf(control) : nullptr;
    return node ? node->OwnWindow() : nullptr;
  }
  // A left click at the middle of a windowless control, in its host window.
  static void ClickOn(IUXControl* control) {
    RECT r{};
    control->GetCtrlRect(&r);
    QTest::mouseClick(WidgetOf(ux::NodeOf(control)->HostWindow()), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Pump();
  }
  // The posted messages handled, those they post too.
  static void Pump() {
    for (int i = 0; i < 5; ++i) platform::PumpThreadMessages([](int) {});
    QCoreApplication::processEvents();
  }
  bool Shown(IUXControl* list) {
    const HWND window = OwnWindowOf(list);
    return window && IsWindowVisible(window);
  }
  platform::ThreadMessageFilter previousFilter_;
};

// Every edition's new order screen.
const char* const kNewOrderScreens[] = {"scr\\FXF2110.zsx", "scr\\FXOTCF2110.zsx", "scr\\FXVMT02F2110.zsx"};

TEST_F(SymbolPick, AClickOnTheSymbolDropsThePairsWhereAClickChoosesAndOutsideKeeps) {
  for (const char* file : kNewOrderScreens) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(OpenScreen(file));
    IUXControl* symbol = Find("ctlCde");
    IUXControl* list = Find("codes");
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Value("ctlCde"), "USD/JPY");
    ASSERT_FALSE(Shown(list));

    ClickOn(symbol);
    ASSERT_TRUE(Shown(list)) << "a click on the symbol drops the list of pairs";
    RECT field{}, placed{};
    symbol->GetCtrlRect(&field);
    GetWindowRect(OwnWindowOf(list), &placed);
    POINT below{field.left, field.bottom};
    ClientToScreen(ux::NodeOf(symbol)->HostWindow(), &below);
    EXPECT_EQ(placed.top, below.y) << "the list drops below the field";
    std::vector<_ST_FXCODE>* pairs = nullptr;
    Get_VxCodePtrEx(&pairs);
    ASSERT_GE(pairs->size(), 2u);
    EXPECT_EQ(placed.bottom - placed.top, static_cast<LONG>(pairs->size()) * 20 + 5) << "a row for each pair";
    SavePicture((std::string("pairs_") + std::string(file).substr(4, std::string(file).size() - 8) + ".png").c_str());

    // A click outside the list: the screen becomes active again.
    SetActiveWindow(GetAncestor(ux::NodeOf(symbol)->HostWindow(), GA_ROOT));
    Pump();
    EXPECT_FALSE(Shown(list)) << "a click outside closes the list";
    EXPECT_EQ(Value("ctlCde"), "USD/JPY") << "and keeps the pair";

    ClickOn(symbol);
    ASSERT_TRUE(Shown(list)) << "the list drops again";
    IUXControl* pair = In("codes", "EUR/JPY");
    ASSERT_NE(pair, nullptr);
    ClickOn(pair);
    EXPECT_FALSE(Shown(list)) << "a chosen pair closes the list";
    EXPECT_EQ(Value("ctlCde"), "EUR/JPY") << "the chosen pair is the screen's pair";
    EXPECT_EQ(Text(symbol, false), "EUR/JPY") << "and the field shows it";

    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

}  // namespace
