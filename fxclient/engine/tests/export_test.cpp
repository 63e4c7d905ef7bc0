// Export messages between gates: values published in the "data" tables
// travel down the gate tree to the input entries, up to the output entries
// of the gates above, and across to the frames of the same message group
// and virtual screen; drops land in the drag-in entries.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "FrameBase.h"
#include "CtlGate.h"
#include "WndFrm.h"
#include "platform/mfc/oledrop.h"
#include "platform/loader.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXExport.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

// The order screen publishes its pair for input and output and its rate
// for input only; its inner gate takes the pair and sends its note up.
constexpr const char* kOrder = R"(<frame name="order" left="0" top="0" width="300" height="200">
  <data key="pair" control="pair" style="EXP_INPUT|EXP_OUTPUT"/>
  <data key="rate" control="rate" style="EXP_INPUT"/>
  <data key="side" control="side" style="EXP_DRAGIN"/>
  <cell name="pair" left="0" top="0" width="80" height="20" value="USD/JPY"/>
  <cell name="rate" left="0" top="20" width="80" height="20" value="151.20"/>
  <cell name="side" left="0" top="40" width="80" height="20" value=""/>
  <export name="inner" left="100" top="0" width="180" height="100">
    <data key="pair" control="ipair" style="EXP_INPUT|EXP_OUTPUT"/>
    <data key="note" control="inote" style="EXP_OUTPUT"/>
    <data key="side" control="iside" style="EXP_DRAGIN"/>
    <cell name="ipair" left="0" top="0" width="80" height="20" value=""/>
    <cell name="inote" left="0" top="20" width="80" height="20" value=""/>
    <cell name="iside" left="0" top="40" width="80" height="20" value=""/>
  </export>
</frame>)";
// The quote screen takes the pair for input; its rate is not an input.
constexpr const char* kQuote = R"(<frame name="quote" left="320" top="0" width="300" height="200"
    onpostexprecv="fxtesthandlers::OnArgs2" ondropresult="fxtesthandlers::OnArgs1">
  <data key="pair" control="pair" style="EXP_INPUT"/>
  <data key="rate" control="rate" style="EXP_OUTPUT"/>
  <data key="side" control="side" style="EXP_DRAGOUT"/>
  <data key="lots" control="lots" style="EXP_DRAGOUT"/>
  <cell name="pair" left="0" top="0" width="80" height="20" value=""/>
  <cell name="rate" left="0" top="20" width="80" height="20" value="0"/>
  <cell name="side" left="0" top="40" width="80" height="20" value="BUY"/>
  <cell name="lots" left="0" top="60" width="80" height="20" value="10"/>
</frame>)";

// A screen whose strip (an inner gate with a window of its own) is a drag
// source: a drag from the strip carries the strip's drag-out values before
// the screen's, a drag from elsewhere only the screen's.
constexpr const char* kStrip = R"(<frame name="strip" left="0" top="220" width="300" height="120">
  <data key="side" control="side" style="EXP_DRAGOUT"/>
  <cell name="side" left="0" top="60" width="80" height="20" value="SELL"/>
  <export name="title" left="0" top="0" width="300" height="30">
    <data key="side" control="tside" style="EXP_DRAGOUT"/>
    <data key="TAKE" control="ttake" style="EXP_DRAGOUT"/>
    <cell name="grip" left="0" top="0" width="200" height="30" value=""/>
    <cell name="tside" left="0" top="0" width="0" height="0" value="BUY"/>
    <cell name="ttake" left="0" top="0" width="0" height="0" value="yes"/>
  </export>
</frame>)";
// A screen whose strip reports the end of its drags.
constexpr const char* kReportingStrip = R"(<frame name="reporting" left="0" top="220" width="300" height="120">
  <export name="title" left="0" top="0" width="300" height="30" ondropresult="fxtesthandlers::OnArgs1">
    <data key="side" control="tside" style="EXP_DRAGOUT"/>
    <cell name="tside" left="0" top="0" width="200" height="30" value="BUY"/>
  </export>
</frame>)";
// A dialog (its window takes no drops) whose tray, an inner gate, does: a
// drop there goes to the dialog's gate, which hands it to the tray.
constexpr const char* kTray = R"(<dialog name="trayscreen" left="320" top="220" width="300" height="160">
  <export name="tray" left="20" top="20" width="200" height="100">
    <data key="side" control="got" style="EXP_DRAGIN"/>
    <data key="TAKE" control="gotTake" style="EXP_DRAGIN"/>
    <cell name="slot" left="10" top="40" width="60" height="30" value=""/>
    <cell name="got" left="100" top="40" width="60" height="30" value=""/>
    <cell name="gotTake" left="100" top="70" width="60" height="20" value=""/>
  </export>
</dialog>)";

void Pump() {
  for (int i = 0; i < 3; ++i) platform::PumpThreadMessages([](int) {});
}

// An object that holds the mouse and is no windowless control: the
// windows of the screens handle the mouse messages themselves meanwhile.
class MouseHolder : public IUnknown {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

class ExportRoutes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<uxtest::ProgramFolder>("export");
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", folder_->Root() / "libfxtesthandlers.so");
    ASSERT_EQ(DllRegisterServer(), S_OK);
    folder_->Write("scr/order.zsx", kOrder);
    folder_->Write("scr/quote.zsx", kQuote);
    folder_->Write("scr/strip.zsx", kStrip);
    folder_->Write("scr/tray.zsx", kTray);
    folder_->Write("scr/reporting.zsx", kReportingStrip);
  }
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    ux::SetUserDirectory("");
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    frames_->put_MDIFrame(VARIANT_FALSE);
    frames_->put_MsgRouteType(100);
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr);
    order_ = Open("scr\\order.zsx");
    quote_ = Open("scr\\quote.zsx");
    ASSERT_NE(order_, nullptr);
    ASSERT_NE(quote_, nullptr);
    Reset();
  }
  void TearDown() override {
    for (CUXWndFrm* frame : {order_, quote_}) {
      if (!frame) continue;
      if (HWND window = frame->OwnWindow()) DestroyWindow(window);
      frame->Release();
    }
    Pump();
    frames_->put_MDIFrame(VARIANT_TRUE);
    frames_->put_MsgRouteType(0);
    frames_->Release();
  }
  CUXWndFrm* Open(const char* file) {
    IUnknown* object = OpenScreen(file);
    IUXWndFrm* frame = nullptr;
    if (object) object->QueryInterface(IID_IUXWndFrm, reinterpret_cast<void**>(&frame));
    if (object) object->Release();
    return static_cast<CUXWndFrm*>(frame);
  }
  IUnknown* OpenScreen(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    Pump();
    return object;
  }
  template <class F>
  F Handler(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(handlers_, name));
  }
  std::string Calls() { return Handler<const char* (*)()>("FxTestHandlerCalls")(); }
  void Reset() { Handler<void (*)()>("FxTestHandlerReset")(); }

  static IUXControl* Find(IUXControl* scope, const char* name) {
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    scope->GetCtrl(text, &found);
    SysFreeString(text);
    IUXControl* control = nullptr;
    if (found) {
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
      found->Release();
    }
    if (control) control->Release();
    return control;
  }
  static IUXGateWay* Gate(IUXControl* control) {
    IUXGateWay* gate = nullptr;
    if (control) control->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    if (gate) gate->Release();
    return gate;
  }
  static std::string Value(IUXControl* control) {
    BSTR value = nullptr;
    control->get_Value(&value);
    std::string text = value ? SjisFromBSTR(value) : "";
    SysFreeString(value);
    return text;
  }
  static void Set(IUXControl* control, const char* text) {
    BSTR value = SysAllocStringSjis(text);
    control->put_Value(value);
    SysFreeString(value);
  }
  static void Group(CUXWndFrm* frame, const char* name, LONG screen) {
    BSTR text = SysAllocStringSjis(name);
    frame->put_MsgGroup(text);
    SysFreeString(text);
    frame->put_Virtual(screen);
  }
  // The values of the controls the routes reach.
  std::string Look() {
    IUXControl* inner = Find(order_, "inner");
    return "order " + Value(Find(order_, "pair")) + "," + Value(Find(order_, "rate")) + " inner " +
           Value(Find(inner, "ipair")) + "," + Value(Find(inner, "inote")) + " quote " + Value(Find(quote_, "pair")) +
           "," + Value(Find(quote_, "rate"));
  }

  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
  void* handlers_ = nullptr;
  CUXWndFrm* order_ = nullptr;
  CUXWndFrm* quote_ = nullptr;
};

TEST_F(ExportRoutes, ValuesTravelByTheirFlagsFiltersGroupsAndRoutes) {
  struct Case {
    const char* name;
    const char* orderGroup;
    LONG orderScreen;
    const char* quoteGroup;
    LONG quoteScreen;
    LONG routeType;
    const char* expected;  // after the order's pair became EUR/JPY
  };
  const Case cases[] = {
      {"same group and screen", "fx", 1, "fx", 1, 100, "order EUR/JPY,151.20 inner EUR/JPY, quote EUR/JPY,0"},
      {"another group", "fx", 1, "cfd", 1, 100, "order EUR/JPY,151.20 inner EUR/JPY, quote ,0"},
      {"another screen", "fx", 1, "fx", 2, 100, "order EUR/JPY,151.20 inner EUR/JPY, quote ,0"},
      {"every screen (101)", "fx", 1, "fx", 2, 101, "order EUR/JPY,151.20 inner EUR/JPY, quote EUR/JPY,0"},
      {"no group", "", 1, "", 1, 100, "order EUR/JPY,151.20 inner EUR/JPY, quote ,0"},
      {"no virtual screen", "fx", 0, "fx", 0, 100, "order EUR/JPY,151.20 inner EUR/JPY, quote ,0"},
  };
  for (const Case& c : cases) {
    Group(order_, c.orderGroup, c.orderScreen);
    Group(quote_, c.quoteGroup, c.quoteScreen);
    frames_->put_MsgRouteType(c.routeType);
    Set(Find(quote_, "pair"), "");
    Set(Find(Find(order_, "inner"), "ipair"), "");
    Set(Find(order_, "pair"), "EUR/JPY");
    EXPECT_EQ(Look(), c.expected) << c.name;
    Set(Find(order_, "pair"), "USD/JPY");
  }
}

TEST_F(ExportRoutes, AnInnerGatesOutputGoesUpAndAModulesMessageStaysDown) {
  Group(order_, "fx", 1);
  Group(quote_, "fx", 1);
  // Up from the inner gate: the order screen takes every pair of it; its
  // own output of the key "note" is none, so nothing leaves the screen.
  IUXControl* inner = Find(order_, "inner");
  Set(Find(inner, "ipair"), "GBP/JPY");
  EXPECT_EQ(Look(), "order GBP/JPY,151.20 inner GBP/JPY, quote GBP/JPY,0") << "ipair is an output: it goes up";
  Set(Find(inner, "inote"), "limit");
  EXPECT_EQ(Value(Find(order_, "pair")), "GBP/JPY");
  // A screen module's message (flags 0) lands in every entry and goes
  // down, never up to the group.
  ExportMsg msg;
  msg.key = "pair";
  msg.value = "AUD/JPY";
  msg.pairs = {{"rate", "98.10"}, {"unknown", "x"}};
  Gate(order_)->SendExportMsg(EXPMSG_MODULE, &msg, nullptr);
  EXPECT_EQ(Look(), "order AUD/JPY,98.10 inner AUD/JPY,limit quote GBP/JPY,0");
  // From above (0x20) only the input entries take values: the quote's
  // rate is an output.
  ExportMsg down;
  down.key = "pair";
  down.value = "NZD/JPY";
  down.pairs = {{"rate", "90.00"}};
  Reset();
  Gate(quote_)->SendExportMsg(EXPMSG_DOWN, &down, nullptr);
  EXPECT_EQ(Value(Find(quote_, "pair")), "NZD/JPY");
  EXPECT_EQ(Value(Find(quote_, "rate")), "0");
  EXPECT_NE(Calls().find("OnArgs2("), std::string::npos) << "onpostexprecv: " << Calls();
}

TEST_F(ExportRoutes, DragDataAndDropsUseTheDragEntries) {
  // The drag message holds the drag-out values; an inner value already in
  // it is not replaced.
  ExportMsg drag;
  drag.pairs = {{"SIDE", "SELL"}};
  Gate(quote_)->MakeDragData(&drag);
  ASSERT_EQ(drag.pairs.size(), 2u);
  EXPECT_EQ(drag.pairs[0].second, "SELL");
  EXPECT_EQ(drag.pairs[1], (std::pair<std::string, std::string>{"lots", "10"}));
  // A drop reaches every gate of the target tree; only drag-in entries take it.
  ExportMsg drop;
  drop.pairs = {{"side", "BUY"}, {"pair", "CHF/JPY"}};
  Gate(order_)->SendDropMsg(&drop, Gate(quote_), nullptr, nullptr);
  IUXControl* inner = Find(order_, "inner");
  EXPECT_EQ(Value(Find(order_, "side")), "BUY");
  EXPECT_EQ(Value(Find(inner, "iside")), "BUY");
  EXPECT_EQ(Value(Find(order_, "pair")), "USD/JPY") << "pair is no drag-in entry";
}

TEST(DragText, PairsBecomeLinesAndLinesPairs) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string text;
  };
  const Case cases[] = {
      {"two pairs", {{"side", "BUY"}, {"lots", "10"}}, "side\tBUY\nlots\t10"},
      {"an empty value", {{"note", ""}}, "note\t"},
      {"a tab in a value is left out", {{"side", "B\tUY"}, {"lots", "10"}}, "lots\t10"},
      {"a line feed in a name is left out", {{"si\nde", "BUY"}}, ""},
  };
  for (const Case& c : cases) {
    ExportMsg msg;
    msg.pairs = c.pairs;
    EXPECT_EQ(ux::DragText(msg), c.text) << c.name;
  }
  const ExportMsg back = ux::DropMessage("side\tBUY\n\nlots\t10\textra\nalone");
  ASSERT_EQ(back.pairs.size(), 3u) << "empty lines are skipped";
  EXPECT_EQ(back.pairs[1], (std::pair<std::string, std::string>{"lots", "10"})) << "text after a second tab goes";
  EXPECT_EQ(back.pairs[2], (std::pair<std::string, std::string>{"alone", ""}));
  EXPECT_TRUE(back.key.empty());
}

TEST_F(ExportRoutes, ADragCarriesTheDragOutValuesIntoTheDropTargetsDragInEntries) {
  const HWND from = quote_->OwnWindow(), to = order_->OwnWindow();
  ShowWindow(from, SW_SHOW);
  ShowWindow(to, SW_SHOW);
  QWidget* widget = CWnd::FromHandle(from)->GetWidget();
  ASSERT_NE(widget, nullptr);
  // The user drags from the quote's "side" cell over the order screen and
  // lets go there.
  DROPEFFECT over = DROPEFFECT_NONE, dropped = DROPEFFECT_NONE;
  platform::mfc::DragHook previous = platform::mfc::SetDragHook([&] {
    over = platform::mfc::DragMoveTo(to, CPoint(40, 30));
    dropped = platform::mfc::DragDropHere();
  });
  Reset();
  const QPoint press(4 + 20, 40 + 10);  // the border, then the cell's client place
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, press);
  QTest::mouseMove(widget, press + QPoint(10, 0));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, press + QPoint(10, 0));
  platform::mfc::SetDragHook(previous);
  EXPECT_EQ(over, DROPEFFECT_COPY) << "the order screen takes drops";
  EXPECT_EQ(dropped, DROPEFFECT_COPY);
  IUXControl* inner = Find(order_, "inner");
  EXPECT_EQ(Value(Find(order_, "side")), "BUY");
  EXPECT_EQ(Value(Find(inner, "iside")), "BUY") << "every gate of the target tree";
  EXPECT_EQ(Value(Find(order_, "pair")), "USD/JPY");
  EXPECT_NE(Calls().find("OnArgs1(1);"), std::string::npos) << "ondropresult reports the drop: " << Calls();
}

// Inner gates start drags from their own windows and take drops there,
// also inside a screen whose own window takes none: the drop goes to the
// outermost gate, which hands it down the tree into the drag-in entries. A
// drag from the strip carries the strip's values first (its "side" wins
// over the screen's). The drag's release makes no click.
TEST_F(ExportRoutes, InnerGatesStartDragsFromTheirWindowsAndTakeDropsInThem) {
  IUnknown* strip = OpenScreen("scr\\strip.zsx");
  IUnknown* tray = OpenScreen("scr\\tray.zsx");
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(tray, nullptr);
  IUXControl* stripControl = nullptr;
  IUXControl* trayControl = nullptr;
  strip->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&stripControl));
  tray->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&trayControl));
  ASSERT_NE(stripControl, nullptr);
  ASSERT_NE(trayControl, nullptr);
  auto gateWindow = [](IUXControl* control) {
    IUXCtlGate* gate = nullptr;
    if (control) control->QueryInterface(IID_IUXCtlGate, reinterpret_cast<void**>(&gate));
    if (!gate) return HWND{};
    gate->Release();
    return static_cast<CUXCtlGate*>(gate)->OwnWindow();
  };
  IUXControl* title = Find(stripControl, "title");
  IUXControl* trayGate = Find(trayControl, "tray");
  const HWND titleWindow = gateWindow(title), trayWindow = gateWindow(trayGate);
  ASSERT_NE(titleWindow, nullptr) << "the strip has a window of its own";
  ASSERT_NE(trayWindow, nullptr) << "the tray has a window of its own";
  HWND stripWindow = nullptr, trayScreenWindow = nullptr;
  for (auto [unknown, out] : {std::pair{strip, &stripWindow}, std::pair{tray, &trayScreenWindow}}) {
    IOleWindow* ole = nullptr;
    unknown->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    ASSERT_NE(ole, nullptr);
    ole->GetWindow(out);
    ole->Release();
    ShowWindow(*out, SW_SHOW);
  }
  EXPECT_EQ(COleDropTarget::FromWindow(trayScreenWindow), nullptr) << "the dialog's own window takes no drops";
  EXPECT_NE(COleDropTarget::FromWindow(trayWindow), nullptr);

  IUXControl* got = Find(trayGate, "got");
  IUXControl* gotTake = Find(trayGate, "gotTake");
  struct Case {
    const char* name;
    HWND window;  // pressed in, at `press`
    QPoint press;
    HWND over;    // dropped on, at `at`
    CPoint at;
    const char* side;  // what the tray's entries hold afterwards
    const char* take;
  };
  const Case cases[] = {
      {"from the strip onto the tray", titleWindow, QPoint(20, 10), trayWindow, CPoint(20, 50), "BUY", "yes"},
      {"from the screen below the strip: only its own values", stripWindow, QPoint(20, 70), trayWindow,
       CPoint(20, 50), "SELL", ""},
      {"onto the dialog outside its tray: nothing", titleWindow, QPoint(20, 10), trayScreenWindow, CPoint(5, 140), "",
       ""},
  };
  for (const Case& c : cases) {
    Set(got, "");
    Set(gotTake, "");
    DROPEFFECT dropped = DROPEFFECT_NONE;
    platform::mfc::DragHook previous = platform::mfc::SetDragHook([&] {
      platform::mfc::DragMoveTo(c.over, c.at);
      dropped = platform::mfc::DragDropHere();
    });
    QWidget* widget = CWnd::FromHandle(c.window)->GetWidget();
    ASSERT_NE(widget, nullptr) << c.name;
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, c.press);
    QTest::mouseMove(widget, c.press + QPoint(10, 0));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, c.press + QPoint(10, 0));
    platform::mfc::SetDragHook(previous);
    EXPECT_EQ(Value(got), c.side) << c.name;
    EXPECT_EQ(Value(gotTake), c.take) << c.name;
    EXPECT_EQ(dropped, *c.side ? DROPEFFECT_COPY : DROPEFFECT_NONE) << c.name;
    EXPECT_EQ(ux::Input().pressed, nullptr) << c.name << ": the drag ended the press";
  }
  for (IUnknown* screen : {strip, tray}) {
    IOleWindow* ole = nullptr;
    screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    HWND window = nullptr;
    if (ole) ole->GetWindow(&window), ole->Release();
    if (window) DestroyWindow(window);
  }
  stripControl->Release();
  trayControl->Release();
  strip->Release();
  tray->Release();
  Pump();
}

// The drag's loop serves the program's messages, so the screen a drag
// started from may close before the drag ends: its gate goes with it and
// the drag's end is reported to nobody, and the move that started the drag
// touches nothing of the gate afterwards, whether a control of the gate or
// the gate itself took the move or the gate's window handles it.
TEST_F(ExportRoutes, AStripClosedWhileItsDragRunsHearsNoDropResult) {
  struct Case {
    const char* name;
    QPoint press;
    bool heldElsewhere;  // the mouse held by another object: the strip's window handles the move
  };
  const Case cases[] = {
      {"pressed on the strip's cell", QPoint(20, 10), false},
      {"pressed on the strip beside its cell", QPoint(250, 10), false},
      {"the mouse held elsewhere as it moves", QPoint(20, 10), true},
  };
  MouseHolder holder;
  for (const Case& c : cases) {
    IUnknown* screen = OpenScreen("scr\\reporting.zsx");
    ASSERT_NE(screen, nullptr) << c.name;
    IUXControl* control = nullptr;
    screen->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    ASSERT_NE(control, nullptr) << c.name;
    IUXCtlGate* title = nullptr;
    Find(control, "title")->QueryInterface(IID_IUXCtlGate, reinterpret_cast<void**>(&title));
    ASSERT_NE(title, nullptr) << c.name;
    const HWND titleWindow = static_cast<CUXCtlGate*>(title)->OwnWindow();
    title->Release();
    HWND window = nullptr;
    IOleWindow* ole = nullptr;
    screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    ASSERT_NE(ole, nullptr) << c.name;
    ole->GetWindow(&window);
    ole->Release();
    ShowWindow(window, SW_SHOW);
    QWidget* widget = CWnd::FromHandle(titleWindow)->GetWidget();
    ASSERT_NE(widget, nullptr) << c.name;
    Reset();
    bool dragged = false;
    platform::mfc::DragHook previous = platform::mfc::SetDragHook([&] {
      dragged = true;
      ux::Input().capture = nullptr;
      platform::mfc::DragMoveTo(order_->OwnWindow(), CPoint(40, 30));
      DestroyWindow(window);
      control->Release();
      screen->Release();
      Pump();
      platform::mfc::DragDropHere();
    });
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, c.press);
    if (c.heldElsewhere) ux::Input().capture = &holder;
    QTest::mouseMove(widget, c.press + QPoint(10, 0));
    ux::Input().capture = nullptr;
    platform::mfc::SetDragHook(previous);
    ASSERT_TRUE(dragged) << c.name << ": the move started no drag";
    EXPECT_EQ(Calls().find("OnArgs1("), std::string::npos) << c.name << ": " << Calls();
    EXPECT_EQ(ux::Input().pressed, nullptr) << c.name << ": the drag ended the press";
  }
}

}  // namespace
