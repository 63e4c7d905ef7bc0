// The mouse and the keys of a screen's window as its controls receive
// them: routed through the containers to the topmost child that takes
// them, hover and press with their leave and cancel, UI activation with
// the keys going to the active control, and drawing limited to the part of
// the window being painted.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ControlImpl.h"
#include "platform/loader.h"
#include "EngineHelpers.h"
#include "Input.h"
#include "WndDialog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXEventHandler.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

QNTEST_QT_APPLICATION();

// "under" and "over" overlap; "inner" lies in a gate; "a" and "b" side by side.
constexpr const char* kInput = R"screen(<dialog frame-size="0" width="320" height="140" onkeydown="fxtesthandlers::OnKey">
  <cell name="under" left="10" top="10" width="100" height="40" onlbtndown="fxtesthandlers::OnMouse"/>
  <cell name="over" left="60" top="10" width="100" height="40" onlbtndown="fxtesthandlers::OnMouse"/>
  <export name="gate" left="10" top="60" width="200" height="60" onusermsg="fxtesthandlers::OnMouse">
    <button name="inner" left="5" top="5" width="60" height="30" state="NST_TABSTOP"
            onlbtndown="fxtesthandlers::OnMouse"
            onclick="fxtesthandlers::OnFirst" onkeydown="fxtesthandlers::OnKey"/>
  </export>
  <button name="a" left="220" top="10" width="80" height="30" text="A" state="NST_TABSTOP"
          onclick="fxtesthandlers::OnFirst"
          onlbtnup="fxtesthandlers::OnMouse" onmouseenter="fxtesthandlers::OnMouse"
          onmouseleave="fxtesthandlers::OnMouse" onkeydown="fxtesthandlers::OnKey"/>
  <button name="b" left="220" top="60" width="80" height="30" text="B" onclick="fxtesthandlers::OnSecond"
          onlbtnup="fxtesthandlers::OnMouse" onrbtndown="fxtesthandlers::OnMouse"
          onmousewheel="fxtesthandlers::OnMouse"/>
  <datarecordset name="rates"><item name="Sym" type="char" len="8"/><item name="Bid" type="int" len="4"/>
  </datarecordset>
  <button name="head" left="220" top="100" width="40" height="30" sort-idx=" rates[1] "/>
  <button name="odd" left="260" top="100" width="40" height="30" sort-idx="rates1]"/>
</dialog>)screen";

// One tab stop of each kind drawn on the dialog's surface.
constexpr const char* kFocusKinds = R"screen(<dialog frame-size="0" width="320" height="100">
  <button name="button" left="10" top="10" width="90" height="30" text="OK" state="NST_TABSTOP"/>
  <radio name="radio" left="110" top="10" width="90" height="24" text="R" value="1" state="NST_TABSTOP"/>
  <check name="check" left="210" top="10" width="90" height="24" text="C" state="NST_TABSTOP"/>
  <combobox name="combo" left="10" top="60" width="120" height="24" select="0" state="NST_TABSTOP">
    <item text="X" value="1"/><item text="Y" value="2"/>
  </combobox>
</dialog>)screen";

class Input : public ::testing::Test {
 protected:
  // The screen goes into the program folder of the whole test program
  // (made by the screens' environment), whose configuration and handler
  // library every screen of the program shares.
  static void SetUpTestSuite() {
    const fs::path screens = fs::path(platform::ModuleFolder()) / "scr";
    fs::create_directories(screens);
    std::ofstream(screens / "input.zsx", std::ios::binary) << platform::Utf8ToSjis(kInput);
    std::ofstream(screens / "focuskinds.zsx", std::ios::binary) << platform::Utf8ToSjis(kFocusKinds);
  }
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr) << platform::LastLoadError();
    dialog_ = Open("input.zsx");
    ASSERT_NE(dialog_, nullptr);
    widget_ = CWnd::FromHandle(dialog_->HostWindow())->GetWidget();
    Reset();
  }
  void TearDown() override {
    for (IUXControl* c : found_) c->Release();
    Close(dialog_);
    if (frames_) frames_->Release();
  }
  // The dialog of a screen file of the program's "scr" folder; null when
  // it does not open.
  CUXWndDialog* Open(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\" + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    if (!object) return nullptr;
    IUXWndDialog* dialog = nullptr;
    object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    object->Release();
    return static_cast<CUXWndDialog*>(dialog);
  }
  static void Close(CUXWndDialog* dialog) {
    if (!dialog) return;
    dialog->EndDialogEx(IDCANCEL);
    dialog->Release();
  }

  void Reset() { reinterpret_cast<void (*)()>(platform::FindExport(handlers_, "FxTestHandlerReset"))(); }
  std::string Calls() {
    return reinterpret_cast<const char* (*)()>(platform::FindExport(handlers_, "FxTestHandlerCalls"))();
  }
  IUXControl* Find(const char* name, IUXControl* scope = nullptr) {
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    (scope ? scope : dialog_)->GetCtrl(text, &found);
    SysFreeString(text);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) found_.push_back(control);
    return control;
  }
  static std::string Id(IUXControl* control) { return std::to_string(reinterpret_cast<intptr_t>(control)); }
  static QPoint Centre(IUXControl* control) {
    RECT r{};
    control->GetCtrlRect(&r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Move(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, widget_->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget_, &move);
  }
  void Leave() {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget_, &leave);
  }
  static bool UIActive(IUXControl* control) { return ux::NodeOf(control)->IsUIActive(); }
  // The widget of the window a control is drawn in (a gate's, or the dialog's).
  static QWidget* WidgetOf(IUXControl* control) {
    return CWnd::FromHandle(ux::NodeOf(control)->HostWindow())->GetWidget();
  }

  IUXMngFrame* frames_ = nullptr;
  platform::ModuleHandle handlers_ = nullptr;
  CUXWndDialog* dialog_ = nullptr;
  QWidget* widget_ = nullptr;
  std::vector<IUXControl*> found_;
};

// A press in the overlap goes to the child made later, unless that one
// does not take it; then the one beneath is offered it.
TEST_F(Input, APressGoesToTheTopmostChildThatTakesIt) {
  IUXControl* under = Find("under");
  IUXControl* over = Find("over");
  ASSERT_TRUE(under && over);
  struct Case {
    const char* name;
    void (*before)(IUXControl* over);
    void (*after)(IUXControl* over);
    IUXControl* expected;
  } cases[] = {
      {"the later child is on top", [](IUXControl*) {}, [](IUXControl*) {}, over},
      {"a hidden child takes nothing", [](IUXControl* c) { c->ShowControl(VARIANT_FALSE); },
       [](IUXControl* c) { c->ShowControl(VARIANT_TRUE); }, under},
      {"a disabled child takes nothing", [](IUXControl* c) { c->EnableControl(VARIANT_FALSE); },
       [](IUXControl* c) { c->EnableControl(VARIANT_TRUE); }, under},
      {"a locked child takes nothing", [](IUXControl* c) { c->LockEvent(VARIANT_TRUE); },
       [](IUXControl* c) { c->LockEvent(VARIANT_FALSE); }, under},
  };
  const QPoint overlap(80, 30);
  for (const Case& c : cases) {
    c.before(over);
    Reset();
    QTest::mousePress(widget_, Qt::LeftButton, Qt::NoModifier, overlap);
    QTest::mouseRelease(widget_, Qt::LeftButton, Qt::NoModifier, overlap);
    const std::string calls = Calls();
    EXPECT_EQ(calls.rfind("OnMouse(" + Id(c.expected) + ",1,0,80,30);", 0), 0u) << c.name << ": " << calls;
    EXPECT_EQ(calls.find(Id(c.expected == over ? under : over)), std::string::npos) << c.name << ": " << calls;
    c.after(over);
  }
}

// A gate has a child window of its own at its place in the dialog; a
// control inside it is reached through the gate's container, and a
// release over the control pressed clicks it.
TEST_F(Input, AControlInAGateIsPressedAndClicked) {
  IUXControl* gate = Find("gate");
  ASSERT_NE(gate, nullptr);
  const HWND gateWindow = ux::NodeOf(gate)->OwnWindow();
  ASSERT_NE(gateWindow, nullptr);
  EXPECT_EQ(GetParent(gateWindow), dialog_->HostWindow());
  RECT placed{}, gateRect{};
  GetWindowRect(gateWindow, &placed);
  POINT origin{0, 0};
  ClientToScreen(dialog_->HostWindow(), &origin);
  gate->GetCtrlRect(&gateRect);
  EXPECT_EQ(placed.left - origin.x, gateRect.left);
  EXPECT_EQ(placed.right - placed.left, gateRect.right - gateRect.left);
  IUXControl* inner = Find("inner", gate);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(ux::NodeOf(inner)->HostWindow(), gateWindow) << "the gate's controls are drawn in its window";
  QWidget* widget = WidgetOf(inner);
  const QPoint p = Centre(inner);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(inner->IsState(NST_MUSDOWN), S_OK);
  EXPECT_EQ(ux::Input().pressed, inner);
  // The dialog with its gate, the gate's button pressed: the picture to look at.
  const QImage picture = widget_->grab().toImage();
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_gate.png");
  const QPoint face = widget->mapTo(widget_, p) + QPoint(-20, -8);
  EXPECT_LT(QColor(picture.pixel(face)).lightness(), 110) << "the pressed face in the gate's window is dark";
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(inner->IsState(NST_MUSDOWN), S_FALSE);
  EXPECT_EQ(ux::Input().pressed, nullptr);
  const std::string expected = "OnMouse(" + Id(inner) + ",1,0," + std::to_string(p.x()) + "," +
                               std::to_string(p.y()) + ");OnFirst(" + Id(inner) + ");";
  EXPECT_EQ(Calls(), expected);
}

// Leaving the window leaves the control under the mouse once; coming
// back enters it again.
TEST_F(Input, LeavingTheWindowLeavesTheHoverControlOnce) {
  IUXControl* a = Find("a");
  ASSERT_NE(a, nullptr);
  const QPoint p = Centre(a);
  const std::string enter = "OnMouse(" + Id(a) + ",0,0," + std::to_string(p.x()) + "," + std::to_string(p.y()) + ");";
  const std::string leave = "OnMouse(" + Id(a) + ",1,0,0,0);";
  Move(p);
  EXPECT_EQ(a->IsState(NST_MUSOVER), S_OK);
  Leave();
  EXPECT_EQ(a->IsState(NST_MUSOVER), S_FALSE);
  EXPECT_EQ(ux::Input().hover, nullptr);
  Leave();
  Move(p);
  EXPECT_EQ(Calls(), enter + leave + enter);
  EXPECT_EQ(ux::Input().hover, a);
}

// The tip the toolkit shows, when it shows.
std::string ShownTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "QnToolTip" && w->isVisible())
      if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  return {};
}

// A control's tip shows once the mouse has rested on it, and goes when the
// mouse leaves the control or presses it; a control without a tip shows
// none, and a tip is at most 99 bytes of whole characters.
TEST_F(Input, AControlsTipShowsWhileTheMouseRestsOnIt) {
  const UINT delay = platform::mfc::SetToolTipDelay(60000);  // only FireToolTipTimer runs it out
  IUXControl* a = Find("a");
  IUXControl* b = Find("b");
  IUXControl* under = Find("under");
  ASSERT_TRUE(a && b && under);
  const std::string japanese = platform::Utf8ToSjis("全角の文字だけの長い名前、全角の文字だけの長い名前、全角の文字だけの長い名前、全角の文字だけの長い名前");
  ASSERT_GT(japanese.size(), 99u);
  auto tip = [](IUXControl* c, const std::string& text) {
    BSTR wide = SysAllocStringSjis(text);
    c->put_Tooltip(wide);
    SysFreeString(wide);
  };
  tip(a, platform::Utf8ToSjis("買い注文"));
  tip(under, japanese);
  Move(Centre(a));
  EXPECT_EQ(ShownTip(), "") << "not before the mouse rested";
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  EXPECT_EQ(ShownTip(), "買い注文");
  Move(Centre(b));
  EXPECT_EQ(ShownTip(), "") << "gone with the mouse";
  EXPECT_FALSE(platform::mfc::FireToolTipTimer()) << "no tip of its own";
  Move(Centre(a));
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  QTest::mousePress(widget_, Qt::LeftButton, Qt::NoModifier, Centre(a));
  EXPECT_EQ(ShownTip(), "") << "gone with the press";
  QTest::mouseRelease(widget_, Qt::LeftButton, Qt::NoModifier, Centre(a));
  Move(QPoint(20, 20));
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  const std::string shown = platform::Utf8ToSjis(ShownTip());
  EXPECT_EQ(shown, japanese.substr(0, 98)) << "49 whole characters";
  Leave();
  EXPECT_EQ(ShownTip(), "") << "gone when the mouse leaves the window";
  platform::mfc::SetToolTipDelay(delay);
}

// Pressing on one control and releasing over another cancels the press:
// the second reports the release but nothing is clicked.
TEST_F(Input, DraggingOutOfAPressCancelsTheClick) {
  IUXControl* a = Find("a");
  IUXControl* b = Find("b");
  ASSERT_TRUE(a && b);
  QTest::mousePress(widget_, Qt::LeftButton, Qt::NoModifier, Centre(a));
  EXPECT_EQ(a->IsState(NST_MUSDOWN), S_OK);
  Move(Centre(b));
  EXPECT_EQ(a->IsState(NST_MUSDOWN), S_FALSE) << "the press ends when the mouse reaches another control";
  Reset();
  QTest::mouseRelease(widget_, Qt::LeftButton, Qt::NoModifier, Centre(b));
  const std::string calls = Calls();
  EXPECT_EQ(calls.rfind("OnMouse(" + Id(b) + ",1,0,", 0), 0u) << calls;
  EXPECT_EQ(calls.find("OnFirst"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("OnSecond"), std::string::npos) << calls;
}

// The right button reports button 2; the wheel its steps at the point in
// the window.
TEST_F(Input, RightButtonAndWheelReachTheControlUnderTheMouse) {
  IUXControl* b = Find("b");
  ASSERT_NE(b, nullptr);
  const QPoint p = Centre(b);
  const std::string at = std::to_string(p.x()) + "," + std::to_string(p.y());
  QTest::mousePress(widget_, Qt::RightButton, Qt::NoModifier, p);
  QTest::mouseRelease(widget_, Qt::RightButton, Qt::NoModifier, p);
  EXPECT_EQ(Calls(), "OnMouse(" + Id(b) + ",2,0," + at + ");");
  Reset();
  // The wheel reports the point on the screen, as the window layer places the window.
  POINT screen{p.x(), p.y()};
  ClientToScreen(dialog_->HostWindow(), &screen);
  QWheelEvent wheel(p, QPoint(screen.x, screen.y), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget_, &wheel);
  EXPECT_EQ(Calls(), "OnMouse(" + Id(b) + ",-2,0," + at + ");");
}

// A pressed control becomes the UI-active one and takes the keys, down
// through the gate it lies in; the next press moves the activation on,
// and the window losing the focus ends it.
TEST_F(Input, ThePressedControlTakesTheKeys) {
  IUXControl* gate = Find("gate");
  ASSERT_NE(gate, nullptr);
  IUXControl* inner = Find("inner", gate);
  IUXControl* a = Find("a");
  ASSERT_TRUE(inner && a);
  QTest::mouseClick(WidgetOf(inner), Qt::LeftButton, Qt::NoModifier, Centre(inner));
  EXPECT_TRUE(UIActive(inner));
  EXPECT_TRUE(UIActive(gate)) << "the gate holds the active control";
  EXPECT_EQ(GetFocus(), ux::NodeOf(gate)->OwnWindow()) << "the keys go to the gate's window";
  Reset();
  QTest::keyClick(WidgetOf(inner), Qt::Key_A);
  EXPECT_EQ(Calls(), "OnKey(" + Id(inner) + ",65,0);");

  QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, Centre(a));
  EXPECT_FALSE(UIActive(inner));
  EXPECT_FALSE(UIActive(gate));
  EXPECT_TRUE(UIActive(a));
  Reset();
  QTest::keyClick(widget_, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(Calls(), "OnKey(" + Id(a) + ",16,1);OnKey(" + Id(a) + ",65,1);") << "Shift, then A with Shift held";

  SendMessage(dialog_->HostWindow(), WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(UIActive(a));
  Reset();
  QTest::keyClick(widget_, Qt::Key_A);
  EXPECT_EQ(Calls(), "OnKey(" + Id(dialog_) + ",65,0);") << "with no active control the dialog has the keys";
}

// The engine's user message to a gate's window is the screen's.
TEST_F(Input, AGatesWindowRaisesTheUserMessage) {
  IUXControl* gate = Find("gate");
  ASSERT_NE(gate, nullptr);
  const HWND window = ux::NodeOf(gate)->OwnWindow();
  ASSERT_NE(window, nullptr);
  SendMessage(window, 9145, 3, 4);
  EXPECT_EQ(Calls(), "OnMouse(" + Id(gate) + "," + std::to_string(reinterpret_cast<intptr_t>(window)) + ",9145,3,4);");
}

// Keys to the gate's window are the dialog's first: Esc ends it.
TEST_F(Input, EscInAGateEndsTheDialog) {
  IUXControl* inner = Find("inner", Find("gate"));
  ASSERT_NE(inner, nullptr);
  QTest::mouseClick(WidgetOf(inner), Qt::LeftButton, Qt::NoModifier, Centre(inner));
  ASSERT_TRUE(IsWindowVisible(dialog_->HostWindow()));
  QTest::keyClick(WidgetOf(inner), Qt::Key_Escape);
  EXPECT_FALSE(IsWindowVisible(dialog_->HostWindow()));
}

// Clicks on a sort header sort the record set it names by its column:
// ascending, descending, then in arrival order again; a header whose
// text names no column steps its look but sorts nothing.
TEST_F(Input, ASortHeaderCyclesTheOrderOfItsRecordSet) {
  IUXControl* head = Find("head");
  IUXControl* odd = Find("odd");
  IUXControl* rates = Find("rates");
  ASSERT_TRUE(head && odd && rates);
  IUXDataRecordset* set = nullptr;
  ASSERT_EQ(rates->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&set)), S_OK);
  for (auto [symbol, bid] : {std::pair{"EURUSD", 5}, {"USDJPY", 10}, {"GBPUSD", 1}}) {
    unsigned char record[12] = {};
    std::memcpy(record, symbol, std::strlen(symbol));
    std::memcpy(record + 8, &bid, sizeof bid);
    set->AddRecord(record, sizeof record);
  }
  auto rows = [&] {
    std::string text;
    LONG count = 0;
    set->get_RecordCount(&count);
    for (LONG row = 0; row < count; ++row) {
      unsigned char* record = nullptr;
      LONG length = 0;
      set->GetRecord(row, &record, &length);
      text += (row ? " " : "") + std::string(reinterpret_cast<const char*>(record), 6);
    }
    return text;
  };
  struct Step {
    IUXControl* header;
    LONG state;
    const char* rows;
  } steps[] = {{head, NST_SORTASC, "GBPUSD EURUSD USDJPY"},
               {head, NST_SORTDESC, "USDJPY EURUSD GBPUSD"},
               {head, 0, "EURUSD USDJPY GBPUSD"},
               {odd, NST_SORTASC, "EURUSD USDJPY GBPUSD"}};
  int click = 0;
  for (const Step& step : steps) {
    ++click;
    QTest::mouseClick(widget_, Qt::LeftButton, Qt::NoModifier, Centre(step.header));
    const LONG state = (step.header->IsState(NST_SORTASC) == S_OK ? NST_SORTASC : 0) |
                       (step.header->IsState(NST_SORTDESC) == S_OK ? NST_SORTDESC : 0);
    EXPECT_EQ(state, step.state) << "click " << click;
    EXPECT_EQ(rows(), step.rows) << "click " << click;
  }
  set->Release();
}

// Tab UI-activates the next tab stop, so the keys go to it: first the
// dialog's own, then the one in the gate, in the gate's window.
TEST_F(Input, TabGivesTheKeysToTheNextTabStop) {
  IUXControl* a = Find("a");
  IUXControl* gate = Find("gate");
  ASSERT_TRUE(a && gate);
  IUXControl* inner = Find("inner", gate);
  ASSERT_NE(inner, nullptr);
  QTest::keyClick(widget_, Qt::Key_Tab);
  EXPECT_TRUE(UIActive(a));
  Reset();
  QTest::keyClick(widget_, Qt::Key_A);
  EXPECT_EQ(Calls(), "OnKey(" + Id(a) + ",65,0);");
  QTest::keyClick(widget_, Qt::Key_Tab);
  EXPECT_FALSE(UIActive(a));
  EXPECT_TRUE(UIActive(inner));
  EXPECT_EQ(GetFocus(), ux::NodeOf(gate)->OwnWindow());
  Reset();
  QTest::keyClick(WidgetOf(inner), Qt::Key_A);
  EXPECT_EQ(Calls(), "OnKey(" + Id(inner) + ",65,0);");
  QTest::keyClick(WidgetOf(inner), Qt::Key_Tab);
  EXPECT_TRUE(UIActive(a)) << "Tab in the gate's window is the dialog's: around to the first";
  EXPECT_EQ(GetFocus(), dialog_->HostWindow());
}

// The pixels of a control's rectangle that differ between two pictures.
int CueDifference(const QImage& with, const QImage& without, const RECT& r) {
  int differ = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) ++differ;
  return differ;
}

// Whichever kind of control Tab reaches shows the dotted rectangle inside
// it while it has the keys, and only then: the one Tab left and the one
// whose window lost the focus show their plain face again.
TEST_F(Input, TheControlWithTheKeysShowsAFocusRectangle) {
  CUXWndDialog* dialog = Open("focuskinds.zsx");
  ASSERT_NE(dialog, nullptr);
  QWidget* widget = CWnd::FromHandle(dialog->HostWindow())->GetWidget();
  widget->show();
  const char* kinds[] = {"button", "radio", "check", "combo"};
  std::vector<IUXControl*> controls;
  std::vector<RECT> rects;
  for (const char* kind : kinds) {
    BSTR name = SysAllocStringSjis(kind);
    IUnknown* found = nullptr;
    dialog->GetCtrl(name, &found);
    SysFreeString(name);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (!control) break;
    controls.push_back(control);
    RECT r{};
    control->GetCtrlRect(&r);
    rects.push_back(r);
  }
  ASSERT_EQ(controls.size(), std::size(kinds));
  const QImage plain = widget->grab().toImage();
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(kinds[i]);
    QTest::keyClick(widget, Qt::Key_Tab);
    ASSERT_TRUE(UIActive(controls[i]));
    const QImage shown = widget->grab().toImage();
    QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
    shown.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_focus_" + kinds[i] + ".png");
    // The dotted rectangle's top and bottom lines at least.
    EXPECT_GT(CueDifference(shown, plain, rects[i]), (rects[i].right - rects[i].left) / 2)
        << "the dotted rectangle inside the focused control";
    for (size_t j = 0; j < controls.size(); ++j)
      if (j != i) {
        EXPECT_EQ(CueDifference(shown, plain, rects[j]), 0) << kinds[j] << " shows no focus";
      }
  }
  SendMessage(dialog->HostWindow(), WM_KILLFOCUS, 0, 0);
  const QImage left = widget->grab().toImage();
  EXPECT_EQ(CueDifference(left, plain, rects.back()), 0) << "no focus is shown once the window lost it";
  for (IUXControl* control : controls) control->Release();
  Close(dialog);
}

// Events raised on a control's behalf: the sender alone for the click,
// button 1 and position 0, 0 for the mouse; nothing while locked.
TEST_F(Input, TheEventHandlerRaisesTheControlsEvents) {
  IUXControl* a = Find("a");
  ASSERT_NE(a, nullptr);
  IUXEventHandler* events = nullptr;
  ASSERT_EQ(a->QueryInterface(IID_IUXEventHandler, reinterpret_cast<void**>(&events)), S_OK);
  EXPECT_EQ(events->OnClick(), S_OK);
  EXPECT_EQ(events->OnMouseEnter(7, 8, 9), S_OK);
  EXPECT_EQ(events->OnChildNotify(a, 1, 2), S_FALSE);
  EXPECT_EQ(Calls(), "OnFirst(" + Id(a) + ");OnMouse(" + Id(a) + ",1,0,0,0);");
  a->LockEvent(VARIANT_TRUE);
  Reset();
  EXPECT_EQ(events->OnClick(), S_OK);
  EXPECT_EQ(Calls(), "");
  a->LockEvent(VARIANT_FALSE);
  events->Release();
}

// Painting a part of the window draws the controls in that part and
// leaves every pixel outside it as it was.
TEST_F(Input, DrawingStaysInsideThePartBeingPainted) {
  IUXControl* a = Find("a");
  IUXControl* b = Find("b");
  ASSERT_TRUE(a && b);
  RECT ra{}, rb{};
  a->GetCtrlRect(&ra);
  b->GetCtrlRect(&rb);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 320, 140));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 320, 140, RGB(255, 0, 255));
  dc.IntersectClipRect(&ra);
  dialog_->DrawTree(dc.GetSafeHdc());
  const QImage picture = dc.SourceImage();
  const QColor marker(255, 0, 255);
  EXPECT_NE(QColor(picture.pixel(ra.left + 4, ra.top + 4)), marker) << "the painted part is drawn";
  EXPECT_EQ(QColor(picture.pixel(rb.left + 4, rb.top + 4)), marker) << "another control is not drawn";
  EXPECT_EQ(QColor(picture.pixel(ra.left - 2, ra.top + 4)), marker) << "nothing outside the part is drawn";
}

// Two controls invalidated far apart are painted each in its own part, as
// a paint of the whole window draws them; what lies between them is left
// as it was.
TEST_F(Input, ControlsInvalidatedApartArePaintedWithoutWhatLiesBetween) {
  IUXControl* under = Find("under");
  IUXControl* b = Find("b");
  ASSERT_TRUE(under && b);
  RECT ru{}, rb{};
  under->GetCtrlRect(&ru);
  b->GetCtrlRect(&rb);
  const HWND host = dialog_->HostWindow();
  CWnd* window = CWnd::FromHandle(host);
  const auto picture = [&] {
    CClientDC dc(window);
    return dc.SourceImage();
  };
  InvalidateRect(host, nullptr, FALSE);
  UpdateWindow(host);
  const QImage whole = picture();
  const QRgb marker = qRgb(255, 0, 255);
  {
    CClientDC dc(window);
    dc.FillSolidRect(0, 0, 320, 140, RGB(255, 0, 255));
  }
  InvalidateRect(host, &ru, FALSE);
  InvalidateRect(host, &rb, FALSE);
  UpdateWindow(host);
  const QImage parts = picture();
  ASSERT_FALSE(parts.isNull());
  for (const RECT& r : {ru, rb})
    for (int y = r.top; y < r.bottom; y += 3)
      for (int x = r.left; x < r.right; x += 3)
        ASSERT_EQ(parts.pixel(x, y), whole.pixel(x, y)) << "drawn as in a whole paint at " << x << "," << y;
  // Inside the box around both, in neither: the space between them.
  EXPECT_EQ(parts.pixel(190, 30), marker) << "the space between them is not painted";
  EXPECT_EQ(parts.pixel(rb.right + 5, rb.top + 5), marker) << "nor anything beside them";
}

// What the child window of the focus test was forwarded and sent.
std::vector<std::string>& Forwarded() {
  static std::vector<std::string> seen;
  return seen;
}

// Takes forwarded keys other than Esc; records what reaches it.
LRESULT FocusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_FORWARDMSG) {
    const MSG* forwarded = reinterpret_cast<const MSG*>(lParam);
    if (forwarded->message != WM_KEYDOWN) return 0;
    Forwarded().push_back("forwarded " + std::to_string(forwarded->wParam));
    return forwarded->wParam == VK_ESCAPE ? 0 : 1;
  }
  if (msg == WM_KEYDOWN) Forwarded().push_back("keydown " + std::to_string(wParam));
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A modal dialog's loop ends at a close of the main frame, which waits
// for the loop outside; the close of another window is that window's.
TEST_F(Input, AModalLoopEndsWhenTheMainFrameIsClosed) {
  BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\input.zsx");
  IUnknown* other = nullptr;
  frames_->CreateFrame(nullptr, path, &other);
  SysFreeString(path);
  ASSERT_NE(other, nullptr);
  const HWND otherWindow = ux::NodeOf(other)->HostWindow();
  struct Case {
    const char* name;
    bool otherIsMain;
    LONG result;
    bool stillQueued;
  } cases[] = {{"the main frame's close ends the loop", true, -1, true},
               {"another window's close is its own", false, IDCANCEL, false}};
  for (const Case& c : cases) {
    frames_->SetMainFrame(c.otherIsMain ? otherWindow : nullptr, nullptr);
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      PostMessage(otherWindow, WM_CLOSE, 7, 0);
      PostMessage(dialog_->HostWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
      return std::nullopt;
    });
    LONG result = 0;
    EXPECT_EQ(dialog_->DoModal(&result), S_OK) << c.name;
    platform::mfc::SetModalHook(nullptr);
    EXPECT_EQ(result, c.result) << c.name;
    MSG queued{};
    EXPECT_EQ(PeekMessage(&queued, otherWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE, c.stillQueued) << c.name;
    EXPECT_EQ(queued.wParam, c.stillQueued ? 7u : 0u) << c.name;
    EXPECT_TRUE(IsWindowEnabled(otherWindow)) << c.name << ": the other frame takes input again";
    while (PeekMessage(&queued, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  frames_->SetMainFrame(nullptr, nullptr);
  if (IUXWndDialog* closing = nullptr; other->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&closing)) == S_OK) {
    closing->EndDialogEx(IDCANCEL);
    closing->Release();
  }
  other->Release();
}

// In the modal loop the window with the focus is offered key input first:
// what it takes goes no further, what it declines reaches its window.
TEST_F(Input, AModalLoopForwardsInputToTheFocusWindow) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = &FocusProc;
  cls.lpszClassName = "zb_eng_input_focus";
  RegisterClassA(&cls);
  const HWND child = CreateWindowExA(0, "zb_eng_input_focus", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                     dialog_->HostWindow(), nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  Forwarded().clear();
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    SetFocus(child);
    PostMessage(child, WM_KEYDOWN, 'A', 0);
    PostMessage(child, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(dialog_->HostWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    return std::nullopt;
  });
  LONG result = 0;
  EXPECT_EQ(dialog_->DoModal(&result), S_OK);
  platform::mfc::SetModalHook(nullptr);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Forwarded(), (std::vector<std::string>{"forwarded 65", "forwarded 27", "keydown 27", "forwarded 27"}));
  DestroyWindow(child);
}

}  // namespace
