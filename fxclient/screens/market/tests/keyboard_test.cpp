// The order screens of the three editions filled in with the keyboard
// alone: Tab walks the fields in the order a trader fills them (symbol,
// quantity, side, new/settle, type, prices, expiry, the order button) and
// wraps without leaving the screen, Shift+Tab walks back, and Enter
// presses the order button. The amend and settlement screens close by
// their close button, as a mouse user leaves them, as a cancel.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "GateWay.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/win.h"
#include "zb_eng/IUXCtls.h"

namespace {

QNTEST_QT_APPLICATION();

struct Walk {
  const char* file;
  LONG tab;                        // the tab shown (-1: a screen without tabs)
  const char* gate;                // the tab's gate, where the names after "|" are found
  std::vector<const char*> stops;  // the screen's own stops, then "|", then the tab's
  bool enter = true;               // Enter presses btnOrder (a streaming tab has none)
};

class OrderKeys : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    // The confirmation or the box an order button opens is cancelled: no
    // order leaves.
    previous_ = platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
    // The keys reach the screen as the client's message loop gives them,
    // through the frame manager to the active frame (this screen, which no
    // window manager activates here).
    previousFilter_ = platform::SetThreadMessageFilter([this](MSG* msg) {
      return frames_ && (frames_->TranslateAccelerator(msg) == S_OK || (dialog_ && dialog_->PreTranslateMsg(msg) == S_OK));
    });
  }
  void TearDown() override {
    platform::SetThreadMessageFilter(std::move(previousFilter_));
    platform::mfc::SetModalHook(previous_);
    MarketScreen::TearDown();
  }
  bool OpenScreen(const Walk& w) {
    ordertest::Options options;
    options.market = std::string(w.file).starts_with("scr\\FXF") ? "3" : "2";
    options.side = "1";
    ordertest::SetOptions(options);
    if (!OpenShipped(w.file)) return false;
    if (w.tab >= 0) SelectTab(w.tab);
    Widget()->show();
    QCoreApplication::processEvents();
    return true;
  }
  // The expected stops as controls, in their order.
  std::vector<IUXControl*> Stops(const Walk& w) {
    std::vector<IUXControl*> out;
    bool inTab = false;
    for (const char* name : w.stops) {
      if (std::string(name) == "|") {
        inTab = true;
        continue;
      }
      IUXControl* control = inTab ? In(w.gate, name) : Find(name);
      EXPECT_NE(control, nullptr) << name;
      out.push_back(StopOf(control));
    }
    return out;
  }
  // Where Tab stops for a named field: a quantity or price field with spin
  // buttons is a table whose first cell is its edit.
  static IUXControl* StopOf(IUXControl* control) {
    IUXCtlTable* table = nullptr;
    if (!control || control->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)) != S_OK || !table)
      return control;
    IUnknown* cell = nullptr;
    table->GetCell(0, 0, &cell);
    table->Release();
    IUXControl* edit = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&edit));
    if (cell) cell->Release();
    if (edit) edit->Release();  // the table keeps it
    return edit ? edit : control;
  }
  // The control the screen's gateways record as the focused one.
  IUXControl* Focused() {
    IUXGateWay* gate = nullptr;
    dialog_->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
    if (!gate) return nullptr;
    IUXControl* focused = ux::LinkOf(gate) ? ux::LinkOf(gate)->FocusedControl() : nullptr;
    gate->Release();
    return focused;
  }
  // A key pressed where the keyboard focus is, as the user presses it.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const HWND focus = GetFocus();
    QTest::keyClick(focus ? WidgetOf(focus) : Widget(), key, modifiers);
    QCoreApplication::processEvents();
  }
  static HWND OwnWindowOf(IUXControl* control) {
    ux::ControlNode* node = control ? ux::NodeOf(control) : nullptr;
    return node ? node->OwnWindow() : nullptr;
  }
  // The control's connection point of its events, with a reference.
  static IConnectionPoint* EventsOf(IUXControl* control) {
    IConnectionPointContainer* container = nullptr;
    control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    IConnectionPoint* point = nullptr;
    if (container) container->FindConnectionPoint(DIID__IUXControlEvents, &point);
    if (container) container->Release();
    return point;
  }
  // Counts the clicks a control reports to its event sinks while it lives.
  struct ClickCount : IDispatch {
    explicit ClickCount(IUXControl* control) : events(control ? EventsOf(control) : nullptr) {
      if (events) events->Advise(this, &cookie);
    }
    ~ClickCount() {
      if (!events) return;
      events->Unadvise(cookie);
      events->Release();
    }
    HRESULT QueryInterface(const IID& iid, void** object) override {
      if (iid != DIID__IUXControlEvents && iid != IID_IDispatch && iid != IID_IUnknown) return E_NOINTERFACE;
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetIDsOfNames(const char*, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, WORD, DISPPARAMS*, VARIANT*) override {
      if (id == -600) ++clicks;  // OnClick
      return S_OK;
    }
    IConnectionPoint* events;
    DWORD cookie = 0;
    int clicks = 0;
  };
  std::string NameOf(IUXControl* control, const Walk& w, const std::vector<IUXControl*>& stops) {
    std::vector<const char*> names;
    for (const char* name : w.stops)
      if (std::string(name) != "|") names.push_back(name);
    for (size_t i = 0; i < stops.size(); ++i)
      if (stops[i] == control) return names[i];
    ux::ControlNode* node = control ? ux::NodeOf(control) : nullptr;
    if (ux::ControlNode* up = node ? node->Container() : nullptr)
      for (const auto& child : up->Children())
        if (child.node == node) return "other: " + child.name;
    return control ? "another control" : "none";
  }
  platform::mfc::ModalHook previous_;
  platform::ThreadMessageFilter previousFilter_;
};

const Walk kWalks[] = {
    {"scr\\FXF2110.zsx", 0, "odrSingle", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "rbNew", "rbSettle", "rbFIFO", "rbDFIFO", "cmbOdrTp", "edtPrc", "rbDay", "rbGtd", "btnOrder"}},
    {"scr\\FXF2110.zsx", 1, "odrIFD", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "OdrTp1", "edtPrc1", "rbDay", "rbGTD", "OdrTp2", "chkOCO", "edtPrc2", "rbDay2", "rbGTD2", "rbBuy2", "rbSell2", "btnOrder"}},
    {"scr\\FXF2110.zsx", 2, "odrOCO", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "rbNew", "rbSettle", "rbFIFO", "rbDFIFO", "edtPrcLmt", "edtPrcStp", "rbDay", "rbGtd", "btnOrder"}},
    {"scr\\FXF2110.zsx", 3, "odrStrm", {"ctlCde", "edtQty", "|", "rbNew", "rbSettle", "rbFIFO", "rbDFIFO", "btn_Sell", "btn_Buy"}, false},
    {"scr\\FXOTCF2110.zsx", 0, "odrSingle", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "rbNew", "rbSettle", "rbFIFO", "rbDFIFO", "cmbOdrTp", "edtPrc", "rbDay", "rbGtd", "btnOrder"}},
    {"scr\\FXOTCF2110.zsx", 1, "odrIFD", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "OdrTp1", "edtPrc1", "rbDay", "rbGTD", "OdrTp2", "chkOCO", "edtPrc2", "rbDay2", "rbGTD2", "rbBuy2", "rbSell2", "btnOrder"}},
    {"scr\\FXOTCF2110.zsx", 2, "odrOCO", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "rbNew", "rbSettle", "rbFIFO", "rbDFIFO", "edtPrcLmt", "edtPrcStp", "rbDay", "rbGtd", "btnOrder"}},
    {"scr\\FXOTCF2110.zsx", 3, "odrStrm", {"ctlCde", "edtQty", "|", "rbNew", "rbSettle", "rbFIFO", "rbDFIFO", "btn_Sell", "btn_Buy"}, false},
    {"scr\\FXVMT02F2110.zsx", 0, "odrStrm", {"ctlCde", "edtQty", "|", "rbNew", "rbSettle", "rbFIFO", "btn_Sell", "btn_Buy", "edtSlippage", "chkConfirm", "chkIFD"}, false},
    {"scr\\FXVMT02F2110.zsx", 1, "odrSingle", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "rbNew", "rbSettle", "rbFIFO", "cmbOdrTp", "edtPrc", "rbDay", "rbGTC", "rbGtd", "gtdDate", "btnOrder"}},
    {"scr\\FXVMT02F2110.zsx", 2, "odrIFD", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "OdrTp1", "edtPrc1", "rbDay", "rbGTC", "rbGtd", "gtdDate", "OdrTp2", "chkOCO", "edtPrc2", "rbDay2", "rbGTC2", "rbGtd2", "gtdDate2", "rbBuy2", "rbSell2", "btnOrder"}},
    {"scr\\FXVMT02F2110.zsx", 3, "odrOCO", {"ctlCde", "edtQty", "|", "rbBuy", "rbSell", "rbNew", "rbSettle", "rbFIFO", "edtPrcLmt", "edtPrcStp", "rbDay", "rbGTC", "rbGtd", "gtdDate", "btnOrder"}},
    {"scr\\FXF2111.zsx", -1, nullptr, {"edtQty", "edtPrice1", "chkMarket", "edtStop1", "edtLimit1", "edtAdjustment1", "edtSpecified1", "edtReverse1", "edtPrice2", "edtStop2", "edtLimit2", "edtAdjustment2", "edtSpecified2", "edtReverse2", "btnOrder", "btnCancel"}},
    {"scr\\FXOTCF2111.zsx", -1, nullptr, {"edtQty", "edtPrice1", "edtStop1", "edtLimit1", "edtAdjustment1", "edtSpecified1", "edtReverse1", "edtPrice2", "edtStop2", "edtLimit2", "edtAdjustment2", "edtSpecified2", "edtReverse2", "chkMarket", "btnOrder", "btnCancel"}},
    {"scr\\FXVMT02F2111.zsx", -1, nullptr, {"edtQty", "edtPrice1", "edtStop1", "edtLimit1", "edtAdjustment1", "edtSpecified1", "edtReverse1", "rbDay", "rbGTC", "rbGTD", "edtPrice2", "edtStop2", "edtLimit2", "edtAdjustment2", "edtSpecified2", "edtReverse2", "rbDay2", "rbGTC2", "rbGTD2", "chkMarket", "btnOrder", "btnCancel"}},
    {"scr\\FXF2112.zsx", -1, nullptr, {"btnOrder", "btnClose"}},
    {"scr\\FXOTCF2112.zsx", -1, nullptr, {"btnOrder", "btnClose"}},
    {"scr\\FXVMT02F2112.zsx", -1, nullptr, {"btnOrder", "btnClose"}},
    {"scr\\FXF2120.zsx", 0, "SinSettle", {"ctlCde", "edtQty", "|", "cmbOdrTp", "btnOrder"}},
    {"scr\\FXF2120.zsx", 1, "OCOSettle", {"ctlCde", "edtQty", "|", "edtPrcLmt", "edtPrcStp", "rbDay", "rbGtd", "btnOrder"}},
    {"scr\\FXF2120.zsx", 2, "StreamSettle", {"ctlCde", "edtQty", "|", "btn_Sell", "btn_Buy"}, false},
    {"scr\\FXOTCF2120.zsx", 0, "SinSettle", {"ctlCde", "edtQty", "|", "cmbOdrTp", "btnOrder"}},
    {"scr\\FXOTCF2120.zsx", 1, "OCOSettle", {"ctlCde", "edtQty", "|", "edtPrcLmt", "edtPrcStp", "rbDay", "rbGtd", "btnOrder"}},
    {"scr\\FXOTCF2120.zsx", 2, "StreamSettle", {"ctlCde", "edtQty", "|", "btn_Sell", "btn_Buy"}, false},
    {"scr\\FXVMT02F2120.zsx", 0, "StreamSettle", {"ctlCde", "edtQty", "|", "btn_Sell", "btn_Buy", "edtSlippage", "chkConfirm"}, false},
    {"scr\\FXVMT02F2120.zsx", 1, "SinSettle", {"ctlCde", "edtQty", "|", "cmbOdrTp", "btnOrder"}},
    {"scr\\FXVMT02F2120.zsx", 2, "OCOSettle", {"ctlCde", "edtQty", "|", "edtPrcLmt", "edtPrcStp", "rbDay", "rbGTC", "rbGtd", "btnOrder"}},
    // The confirmations the order buttons open: Enter there presses the
    // order button, Tab goes between it and the cancel button.
    {"scr\\lib\\FXL_OCD.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXL_OCD_Amend.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXL_OCD_Clear.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXL_OCD_Settle.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXOTCL_OCD.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXOTCL_OCD_Amend.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXOTCL_OCD_Settle.zsx", -1, nullptr, {"btnOrder", "btnCancel"}},
    {"scr\\lib\\FXVMT02L_OCD_Amend.zsx", -1, nullptr, {"btnOrder", "btnCancel"}}
};

// Tab from the first stop visits every stop of the screen and of its shown
// tab in order and comes back to the first; Shift+Tab goes the same way
// back. Enter in a field presses the order button (the screen's default
// button), wherever its cells put it.
TEST_F(OrderKeys, TabWalksTheFieldsInOrderAndEnterPressesTheOrderButton) {
  for (const Walk& w : kWalks) {
    SCOPED_TRACE(std::string(w.file) + " tab " + std::to_string(w.tab));
    ASSERT_TRUE(OpenScreen(w));
    std::string file = std::string(w.file).substr(4);
    std::replace(file.begin(), file.end(), '\\', '_');
    SavePicture(("keys_" + file.substr(0, file.size() - 4) + "_" + std::to_string(w.tab) + ".png").c_str());
    const std::vector<IUXControl*> stops = Stops(w);
    const size_t n = stops.size();
    Press(Qt::Key_Tab);
    const size_t at = std::find(stops.begin(), stops.end(), Focused()) - stops.begin();
    EXPECT_LT(at, n) << "Tab reaches a stop, not " << NameOf(Focused(), w, stops);
    for (size_t k = 1; at < n && k <= n; ++k) {
      Press(Qt::Key_Tab);
      EXPECT_EQ(NameOf(Focused(), w, stops), NameOf(stops[(at + k) % n], w, stops)) << "Tab " << k;
    }
    for (size_t k = 1; at < n && k <= n; ++k) {
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_EQ(NameOf(Focused(), w, stops), NameOf(stops[(at + 2 * n - k) % n], w, stops)) << "Shift+Tab " << k;
    }
    if (w.enter) {
      // Into the first field that is a window of its own (an edit), then Enter.
      for (size_t k = 0; k < n && !OwnWindowOf(Focused()); ++k) Press(Qt::Key_Tab);
      IUXControl* button = w.gate ? In(w.gate, "btnOrder") : Find("btnOrder");
      ASSERT_NE(button, nullptr);
      ClickCount count(button);
      ASSERT_NE(count.events, nullptr);
      Press(Qt::Key_Return);
      EXPECT_EQ(count.clicks, 1) << "Enter in " << NameOf(Focused(), w, stops) << " presses the order button";
    }
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// A field clicked into is where Tab goes on from: from the quantity
// clicked, Tab reaches the side, Shift+Tab comes back to the quantity, on
// every edition's new order screen.
TEST_F(OrderKeys, TabGoesOnFromTheFieldClickedInto) {
  for (const Walk& w : kWalks) {
    if (std::string(w.file).find("F2110") == std::string::npos || w.tab != 0) continue;
    SCOPED_TRACE(w.file);
    ASSERT_TRUE(OpenScreen(w));
    const std::vector<IUXControl*> stops = Stops(w);
    const auto quantity = std::find(stops.begin(), stops.end(), StopOf(Find("edtQty")));
    ASSERT_NE(quantity, stops.end());
    const HWND field = OwnWindowOf(*quantity);
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(WidgetOf(field), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCoreApplication::processEvents();
    ASSERT_EQ(GetFocus(), field);
    Press(Qt::Key_Tab);
    EXPECT_EQ(NameOf(Focused(), w, stops), NameOf(*(quantity + 1), w, stops));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(NameOf(Focused(), w, stops), "edtQty");
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

// The order type combos, each of the tab it lays out.
struct TypeCombo {
  const char* file;
  LONG tab;
  const char* gate;
  const char* combo;
};

const TypeCombo kTypeCombos[] = {
    {"scr\\FXF2110.zsx", 0, "odrSingle", "cmbOdrTp"},    {"scr\\FXF2110.zsx", 1, "odrIFD", "OdrTp1"},
    {"scr\\FXOTCF2110.zsx", 0, "odrSingle", "cmbOdrTp"}, {"scr\\FXVMT02F2110.zsx", 1, "odrSingle", "cmbOdrTp"},
    {"scr\\FXF2120.zsx", 0, "SinSettle", "cmbOdrTp"},    {"scr\\FXOTCF2120.zsx", 0, "SinSettle", "cmbOdrTp"},
};

// The type combo focused by Tab from the keyboard: Down chooses the next
// type and the screen lays out that type's rows exactly as a mouse choice
// of it does; Up brings the first layout back; Alt+Down drops the list,
// where Down and Enter take the type after.
TEST_F(OrderKeys, TheTypeComboChangesByTheArrowsAndLaysOutTheRowsAsAMouseChoice) {
  for (const TypeCombo& t : kTypeCombos) {
    SCOPED_TRACE(std::string(t.file) + " " + t.combo);
    auto open = [&]() -> IUXCtlCombo* {
      if (!OpenScreen(Walk{t.file, t.tab, t.gate, {}})) return nullptr;
      IUXCtlCombo* combo = In<IUXCtlCombo>(t.gate, t.combo, IID_IUXCtlCombo);
      for (int k = 0; combo && k < 40 && Focused() != combo; ++k) Press(Qt::Key_Tab);
      EXPECT_EQ(Focused(), combo) << "Tab reaches the type combo";
      return combo;
    };
    auto close = [&] {
      utltest::EndScreen(dialog_);
      dialog_->Release();
      dialog_ = nullptr;
    };
    auto selected = [](IUXCtlCombo* combo) {
      LONG index = -9;
      combo->get_Selected(&index);
      return index;
    };
    auto shot = [&] {
      QCoreApplication::processEvents();
      return Widget()->grab().toImage();
    };
    IUXCtlCombo* combo = open();
    ASSERT_NE(combo, nullptr);
    LONG count = 0;
    combo->GetItemCount(&count);
    ASSERT_GE(count, 3);
    Press(Qt::Key_Home);
    const LONG first = 0;
    ASSERT_EQ(selected(combo), first) << "Home chooses the first type";
    const QImage before = shot();
    Press(Qt::Key_Down);
    EXPECT_EQ(selected(combo), first + 1) << "Down chooses the next type";
    const QImage keyed = shot();
    EXPECT_NE(keyed, before) << "the rows of the new type are laid out";
    Press(Qt::Key_Up);
    EXPECT_EQ(selected(combo), first);
    EXPECT_EQ(shot(), before) << "Up lays out the first type's rows again";
    close();

    // The same type chosen by the mouse: its button, then its row.
    combo = open();
    ASSERT_NE(combo, nullptr);
    Press(Qt::Key_Home);
    RECT r{};
    combo->GetCtrlRect(&r);
    QTest::mouseClick(WidgetOf(ux::NodeOf(combo)->HostWindow()), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.right - 6, (r.top + r.bottom) / 2));
    const HWND list = GetFocus();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), count) << "the button dropped the list";
    auto* view = qobject_cast<QAbstractScrollArea*>(WidgetOf(list));
    ASSERT_NE(view, nullptr);
    RECT row{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(first + 1), reinterpret_cast<LPARAM>(&row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
    EXPECT_EQ(selected(combo), first + 1);
    EXPECT_EQ(shot(), keyed) << "the keys lay out the rows as the mouse does";

    // The list dropped by the keys. Enter goes down in the list, which
    // takes the type and goes; the key's release then comes to the screen,
    // where it presses no order button.
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(SendMessage(GetFocus(), LB_GETCOUNT, 0, 0), count) << "Alt+Down drops the list";
    Press(Qt::Key_Down);
    EXPECT_EQ(selected(combo), first + 1) << "moving in the list chooses nothing yet";
    IUXControl* button = In(t.gate, "btnOrder");
    ASSERT_NE(button, nullptr);
    std::optional<ClickCount> watch(std::in_place, button);
    ASSERT_NE(watch->events, nullptr);
    const ClickCount& clicks = *watch;
    QTest::keyPress(WidgetOf(GetFocus()), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(selected(combo), first + 2) << "Enter takes the highlighted type";
    const HWND after = GetFocus();
    QTest::keyRelease(after ? WidgetOf(after) : Widget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.clicks, 0) << "the release of the list's Enter presses no order button";
    Press(Qt::Key_Return);
    EXPECT_EQ(clicks.clicks, 1) << "an Enter pressed in the screen presses it";
    watch.reset();
    close();
  }
}

// The amend and settlement screens of each edition, run modally as their
// openers run them: a click on the close button ends the screen as a
// cancel (not 1, which the openers take as done and ask their list again
// for). A screen that the click does not end is answered 99 here.
TEST_F(OrderKeys, TheAmendAndSettlementScreensCloseByTheirCloseButtonAsACancel) {
  constexpr INT_PTR kNotClosed = 99;
  const struct {
    const char* file;
    const char* button;
  } screens[] = {{"scr\\FXF2111.zsx", "btnCancel"},    {"scr\\FXOTCF2111.zsx", "btnCancel"},
                 {"scr\\FXVMT02F2111.zsx", "btnCancel"}, {"scr\\FXF2120.zsx", "btnClose"},
                 {"scr\\FXOTCF2120.zsx", "btnClose"},   {"scr\\FXVMT02F2120.zsx", "btnClose"}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.file);
    ASSERT_TRUE(OpenScreen(Walk{s.file, -1, nullptr, {}}));
    IUXControl* button = Find(s.button);
    ASSERT_NE(button, nullptr) << "the close button";
    EXPECT_EQ(Text(button), "閉じる");
    IUXWndDialog* dialog = nullptr;
    dialog_->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    ASSERT_NE(dialog, nullptr);
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(button));
      QCoreApplication::processEvents();
      return kNotClosed;
    });
    LONG result = 0;
    dialog->DoModal(&result);
    platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
    EXPECT_EQ(result, IDCANCEL);
    dialog->Release();
    utltest::EndScreen(dialog_);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

}  // namespace
