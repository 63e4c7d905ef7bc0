#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "../internal.h"
#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "test_resource.h"

namespace {

class OrderDialog : public CDialog {
 public:
  OrderDialog() : CDialog(IDD_ORDER) {}
  CString symbol = "USDJPY";
  int quantity = 10;
  int side = 1;
  int confirm = 1;
  int kind = 1;
  std::vector<std::string> events;

  BOOL OnInitDialog() override {
    auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    kinds->AddString("Market");
    kinds->AddString("Limit");
    kinds->AddString("Stop");
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_SYMBOL, symbol);
    DDV_MaxChars(dx, symbol, 6);
    DDX_Text(dx, IDC_QUANTITY, quantity);
    DDV_MinMaxInt(dx, quantity, 1, 1000);
    DDX_Radio(dx, IDC_SIDE_BUY, side);
    DDX_Check(dx, IDC_CONFIRM, confirm);
    DDX_CBIndex(dx, IDC_KIND, kind);
  }

 protected:
  void OnSymbolChange() { events.push_back("symbol changed"); }
  void OnConfirm() { events.push_back("confirm clicked"); }
  void OnKind() { events.push_back("kind changed"); }
  void OnKindDropDown() { events.push_back("kind dropped down"); }
  void OnKindCloseUp() { events.push_back("kind closed up"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OrderDialog, CDialog)
  ON_EN_CHANGE(IDC_SYMBOL, OnSymbolChange)
  ON_BN_CLICKED(IDC_CONFIRM, OnConfirm)
  ON_CBN_SELCHANGE(IDC_KIND, OnKind)
  ON_CBN_DROPDOWN(IDC_KIND, OnKindDropDown)
  ON_CBN_CLOSEUP(IDC_KIND, OnKindCloseUp)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
    boxes_.clear();
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    platform::mfc::SetModalHook({});
    scope_.reset();
  }
  std::unique_ptr<AfxResourceModule> scope_;
  std::vector<std::string> boxes_;
};

TEST_F(DialogTest, ControlsComeFromTheTemplateInDialogUnits) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  platform::mfc::DialogUnits du = platform::mfc::DialogUnitsOf("MS UI Gothic", 9);
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 220 * du.cx / 4);
  EXPECT_EQ(client.Height(), 130 * du.cy / 8);
  struct Case {
    int id;
    CRect du;
  };
  const Case cases[] = {{IDC_SYMBOL, CRect(50, 7, 130, 19)}, {IDOK, CRect(110, 110, 160, 124)}, {IDCANCEL, CRect(163, 110, 213, 124)}};
  for (const Case& c : cases) {
    CWnd* control = dlg.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr) << c.id;
    CRect r;
    control->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(c.du.left * du.cx / 4, c.du.top * du.cy / 8, c.du.right * du.cx / 4, c.du.bottom * du.cy / 8)) << c.id;
    EXPECT_EQ(control->GetWidget()->geometry().width(), r.Width()) << c.id;
  }
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, platform::Utf8ToSjis("注文"));
  EXPECT_EQ(dlg.GetDlgItem(IDC_SYMBOL)->GetClassName(), "Edit");
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
}

// The parent hears of the list dropping down at once, and of its closing
// up only after the pick the closing belongs to has been taken.
TEST_F(DialogTest, AComboTellsItsParentWhenItsListDropsDownAndClosesUp) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_KIND)->GetWidget());
  ASSERT_NE(combo, nullptr);
  dlg.events.clear();
  combo->hidePopup();
  platform::PumpThreadMessages();
  EXPECT_TRUE(dlg.events.empty()) << "a list that is not shown does not close up";
  combo->showPopup();
  ASSERT_EQ(dlg.events, std::vector<std::string>{"kind dropped down"});
  combo->hidePopup();
  Q_EMIT combo->activated(0);
  EXPECT_EQ(dlg.events.back(), "kind changed");
  platform::PumpThreadMessages();
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"kind dropped down", "kind changed", "kind closed up"}));
  dlg.DestroyWindow();
}

// An owner-drawn combo has its parent draw the items of its list and the
// chosen item in its closed box; each drawing gets the item's number.
class DrawnCombo : public CComboBox {
 public:
  std::vector<UINT> drawn, states;
  BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT*) override {
    if (message != WM_DRAWITEM) return FALSE;
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    drawn.push_back(item->itemID);
    states.push_back(item->itemState);
    CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, item->itemID == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    return TRUE;
  }
};

TEST_F(DialogTest, AnOwnerDrawnComboHasItsItemsDrawnByItsParent) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  DrawnCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(10, 10, 150, 34), &dlg, 500));
  combo.AddString("first");
  combo.AddString("second");
  combo.SetCurSel(1);
  QImage closed = combo.GetWidget()->grab().toImage();
  ASSERT_FALSE(combo.drawn.empty());
  EXPECT_EQ(combo.drawn.back(), 1u) << "the closed box shows the chosen item";
  EXPECT_TRUE(combo.states.back() & ODS_COMBOBOXEDIT) << "drawn as the selection field";
  EXPECT_EQ(closed.pixelColor(closed.width() / 3, closed.height() / 2), QColor(255, 0, 0));
  combo.drawn.clear();
  combo.states.clear();
  auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
  // The list items are as high as the combo is told.
  constexpr UINT kGetItemHeight = 0x0154;
  EXPECT_GT(combo.SendMessage(kGetItemHeight, 0), 0);
  combo.SetItemHeight(0, 23);
  EXPECT_EQ(combo.SendMessage(kGetItemHeight, 0), 23);
  widget->showPopup();
  EXPECT_EQ(widget->view()->visualRect(widget->model()->index(0, 0)).height(), 23);
  widget->view()->grab();
  EXPECT_EQ(std::count(combo.drawn.begin(), combo.drawn.end(), 0u), 1) << "each list item once";
  EXPECT_EQ(std::count(combo.drawn.begin(), combo.drawn.end(), 1u), 1);
  for (UINT state : combo.states) EXPECT_FALSE(state & ODS_COMBOBOXEDIT) << "items of the list";
  widget->hidePopup();
  // A combo that is not owner-drawn draws its own items.
  auto* plain = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_KIND)->GetWidget());
  combo.drawn.clear();
  plain->grab();
  EXPECT_TRUE(combo.drawn.empty());
  combo.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(DialogTest, DataExchangeBothWaysAndValidation) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  CString text;
  dlg.GetDlgItemText(IDC_SYMBOL, text);
  EXPECT_EQ(text, "USDJPY");
  EXPECT_EQ(dlg.GetDlgItemInt(IDC_QUANTITY), 10u);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SIDE_SELL), 1u);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CONFIRM), 1u);
  EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(IDC_KIND))->GetCurSel(), 1);
  dlg.SetDlgItemText(IDC_SYMBOL, "EURJPY");
  dlg.SetDlgItemInt(IDC_QUANTITY, 25);
  dlg.CheckRadioButton(IDC_SIDE_BUY, IDC_SIDE_SELL, IDC_SIDE_BUY);
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.symbol, "EURJPY");
  EXPECT_EQ(dlg.quantity, 25);
  EXPECT_EQ(dlg.side, 0);
  struct Case {
    const char* symbol;
    const char* quantity;
    const char* complaint;
  };
  const Case cases[] = {
      // The screens are Japanese: so is what the box says.
      {"EURJPY", "abc", "整数を入力してください。"},
      {"EURJPY", "", "整数を入力してください。"},
      {"EURJPY", "0", "1 から 1000 までの整数を入力してください。"},
      {"TOOLONGNAME", "5", "6 文字以内で入力してください。"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    dlg.SetDlgItemText(IDC_SYMBOL, c.symbol);
    dlg.SetDlgItemText(IDC_QUANTITY, c.quantity);
    EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.quantity;
    ASSERT_EQ(boxes_.size(), 1u) << c.quantity;
    EXPECT_EQ(platform::SjisToUtf8(boxes_[0]), c.complaint);
  }
}

TEST_F(DialogTest, TypingPastTheLimitIsRefusedKeyByKey) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_SYMBOL));
  struct Case {
    const char* start;
    const char* typed;
    const char* result;
  } cases[] = {{"", "abcdefgh", "abcde"}, {"abc", "xyz", "abcxy"}, {"abcde", "q", "abcde"}};
  for (const Case& c : cases) {
    edit->SetLimitText(5);
    edit->SetWindowText(c.start);
    edit->SetSel(-1, -1);
    static_cast<QLineEdit*>(edit->GetWidget())->end(false);
    QTest::keyClicks(edit->GetWidget(), c.typed);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, c.result) << c.start << " + " << c.typed;
  }
  edit->SetWindowText("longer than five");
  CString set;
  edit->GetWindowText(set);
  EXPECT_EQ(set, "longer than five") << "the program's own texts are not limited";
}

TEST_F(DialogTest, ControlsNotifyTheirParent) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  // The symbol is limited to 6 characters (DDV_MaxChars), so one is typed
  // into a shorter text.
  dlg.SetDlgItemText(IDC_SYMBOL, "USDJP");
  static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_SYMBOL)->GetWidget())->end(false);
  dlg.events.clear();
  QTest::keyClicks(dlg.GetDlgItem(IDC_SYMBOL)->GetWidget(), "X");
  ASSERT_FALSE(dlg.events.empty());
  EXPECT_EQ(dlg.events.back(), "symbol changed");
  CString text;
  dlg.GetDlgItemText(IDC_SYMBOL, text);
  EXPECT_EQ(text, "USDJPX") << "the window text follows the typing";
  QTest::mouseClick(dlg.GetDlgItem(IDC_CONFIRM)->GetWidget(), Qt::LeftButton);
  EXPECT_EQ(dlg.events.back(), "confirm clicked");
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CONFIRM), 0u) << "an auto check box toggles";
  auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(IDC_KIND)->GetWidget());
  ASSERT_NE(combo, nullptr);
  Q_EMIT combo->activated(2);
  EXPECT_EQ(dlg.events.back(), "kind changed");
  // Auto radio buttons of one group exclude each other.
  QTest::mouseClick(dlg.GetDlgItem(IDC_SIDE_BUY)->GetWidget(), Qt::LeftButton);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SIDE_BUY), 1u);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SIDE_SELL), 0u);
  mfctest::Keep(mfctest::Picture(dlg.GetWidget()), "dialog.png");
  // A window DC as a source copies what the dialog shows, controls included.
  CWindowDC source(&dlg);
  CRect r;
  dlg.GetWindowRect(&r);
  CBitmap copy;
  ASSERT_TRUE(copy.CreateCompatibleBitmap(&source, r.Width(), r.Height()));
  CDC memory;
  memory.CreateCompatibleDC(&source);
  memory.SelectObject(&copy);
  memory.BitBlt(0, 0, r.Width(), r.Height(), &source, 0, 0, SRCCOPY);
  QImage shown = mfctest::Picture(dlg.GetWidget());
  CRect ok;
  dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
  dlg.ScreenToClient(&ok);
  EXPECT_EQ(memory.GetPixel(ok.left + 3, ok.CenterPoint().y), RGB(static_cast<BYTE>(shown.pixelColor(ok.left + 3, ok.CenterPoint().y).red()),
                                                                 static_cast<BYTE>(shown.pixelColor(ok.left + 3, ok.CenterPoint().y).green()),
                                                                 static_cast<BYTE>(shown.pixelColor(ok.left + 3, ok.CenterPoint().y).blue())));
}

TEST_F(DialogTest, TabEscapeAndEnter) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_SYMBOL)) << "the first tab stop has the focus";
  auto press = [](CWnd* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(w->GetWidget(), key, mods); };
  press(CWnd::GetFocus(), Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_QUANTITY));
  press(CWnd::GetFocus(), Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_SIDE_SELL)) << "the radio group's checked button";
  press(CWnd::GetFocus(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_QUANTITY));
  // The last tab stop wraps to the first.
  dlg.GetDlgItem(IDCANCEL)->SetFocus();
  press(CWnd::GetFocus(), Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDC_SYMBOL));
  // Enter in an edit presses the default button: OK exchanges and ends.
  dlg.SetDlgItemText(IDC_SYMBOL, "GBPJPY");
  press(dlg.GetDlgItem(IDC_SYMBOL), Qt::Key_Return);
  EXPECT_EQ(dlg.m_nModalResult, IDOK);
  EXPECT_EQ(dlg.symbol, "GBPJPY");
  OrderDialog other;
  ASSERT_TRUE(other.Create(IDD_ORDER));
  other.ShowWindow(SW_SHOW);
  press(other.GetDlgItem(IDC_QUANTITY), Qt::Key_Escape);
  EXPECT_EQ(other.m_nModalResult, IDCANCEL);
}

// An edit that wants Enter keeps it also where it lies inside another
// child window of the dialog (a chart's in-place text edit): Enter starts
// a new line there and presses no button of the dialog; an edit that does
// not want it still presses the default button.
TEST_F(DialogTest, EnterStaysInAMultiLineEditInsideAChildWindow) {
  struct Case {
    const char* what;
    DWORD style;
    bool newLine;
  } cases[] = {{"a multi-line edit that wants returns", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, true},
               {"a single-line edit", ES_AUTOHSCROLL, false}};
  for (const Case& c : cases) {
    OrderDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_ORDER));
    dlg.ShowWindow(SW_SHOW);
    CWnd holder;
    ASSERT_TRUE(holder.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &dlg, 0));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, CRect(10, 10, 150, 60), &holder, 0));
    edit.SetWindowText("AB");
    edit.SetFocus();
    edit.SetSel(2, 2);
    QTest::keyClick(edit.GetWidget(), Qt::Key_Return);
    QTest::keyClicks(edit.GetWidget(), "CD");
    CString text;
    edit.GetWindowText(text);
    if (c.newLine) {
      EXPECT_EQ(std::string(text.GetString()), "AB\nCD") << c.what;
      EXPECT_NE(dlg.m_nModalResult, IDOK) << c.what << ": no button pressed";
    } else {
      EXPECT_EQ(dlg.m_nModalResult, IDOK) << c.what << ": the default button pressed";
    }
    edit.DestroyWindow();
    holder.DestroyWindow();
    dlg.DestroyWindow();
  }
}

// A radio group is one tab stop: Tab and Shift+Tab into it go to its
// checked button (the first when none is checked), Tab from any of its
// buttons leaves it, and the arrows move within it and check the button.
TEST_F(DialogTest, TabIntoARadioGroupGoesToItsCheckedButton) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(CWnd::GetFocus()->GetWidget(), key, mods);
  };
  CWnd* quantity = dlg.GetDlgItem(IDC_QUANTITY);
  CWnd* buy = dlg.GetDlgItem(IDC_SIDE_BUY);
  CWnd* sell = dlg.GetDlgItem(IDC_SIDE_SELL);
  CWnd* confirm = dlg.GetDlgItem(IDC_CONFIRM);
  struct Case {
    const char* name;
    int checked;  // the button checked before, 0 for none
    CWnd* entered;
  } cases[] = {{"none checked", 0, buy}, {"buy checked", IDC_SIDE_BUY, buy}, {"sell checked", IDC_SIDE_SELL, sell}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.CheckRadioButton(IDC_SIDE_BUY, IDC_SIDE_SELL, c.checked);
    quantity->SetFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), c.entered) << "Tab into the group";
    press(Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus(), confirm) << "Tab out of the group";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), c.entered) << "Shift+Tab back into the group";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(CWnd::GetFocus(), quantity) << "Shift+Tab out of the group";
  }
  // The arrows move within the group and check the button they reach.
  sell->SetFocus();
  press(Qt::Key_Left);
  EXPECT_EQ(CWnd::GetFocus(), buy);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SIDE_BUY), 1u);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SIDE_SELL), 0u);
  press(Qt::Key_Right);
  EXPECT_EQ(CWnd::GetFocus(), sell);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SIDE_SELL), 1u);
  quantity->SetFocus();
  press(Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), sell) << "Tab comes back to the button the arrows checked";
}

// A tab dialog with two pages under its tabs, the first shown; the pages
// stand in the dialog or on its tab control.
class SheetDialog : public CDialog {
 public:
  explicit SheetDialog(bool onTabs) : CDialog(IDD_SHEET), onTabs_(onTabs) {}
  CDialog shown, hidden;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CWnd* parent = onTabs_ ? GetDlgItem(IDC_SHEET_TABS) : this;
    for (CDialog* page : {&shown, &hidden}) {
      page->Create(IDD_PAGE, parent);
      page->MoveWindow(10, 30, 280, 90);
    }
    shown.ShowWindow(SW_SHOW);
    return TRUE;
  }

 private:
  bool onTabs_;
};

// Tab goes through the controls of a modal dialog and of the page it
// shows as through one dialog's, into the page and out again (a page made
// on the tab control right after the tabs); a hidden page's controls are
// passed over. The control reached shows its focus.
TEST_F(DialogTest, TabGoesThroughTheShownPageOfAModalDialog) {
  for (const bool onTabs : {false, true}) {
    SCOPED_TRACE(onTabs ? "pages on the tab control" : "pages in the dialog");
    SheetDialog dlg(onTabs);
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      auto press = [](Qt::KeyboardModifiers mods) { QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab, mods); };
      CWnd* edit = dlg.shown.GetDlgItem(IDC_PAGE_EDIT);
      CWnd* button = dlg.shown.GetDlgItem(IDC_PAGE_BUTTON);
      CWnd *ok = dlg.GetDlgItem(IDOK), *cancel = dlg.GetDlgItem(IDCANCEL), *tabs = dlg.GetDlgItem(IDC_SHEET_TABS);
      dlg.GetWidget()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.GetWidget()));
      tabs->SetFocus();
      const QImage unfocused = mfctest::Picture(button->GetWidget());
      const std::vector<CWnd*> order =
          onTabs ? std::vector<CWnd*>{edit, button, ok, cancel, tabs} : std::vector<CWnd*>{ok, cancel, edit, button, tabs};
      for (CWnd* next : order) {
        press(Qt::NoModifier);
        EXPECT_EQ(CWnd::GetFocus(), next) << "Tab from the control before it, in the dialog's order";
        if (next == button) {
          EXPECT_NE(mfctest::Picture(button->GetWidget()), unfocused) << "the button shows its focus";
        }
      }
      for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        press(Qt::ShiftModifier);
        EXPECT_EQ(CWnd::GetFocus(), *it) << "Shift+Tab goes back the same way";
      }
      press(Qt::ShiftModifier);
      EXPECT_EQ(CWnd::GetFocus(), tabs) << "from the first control round to the last";
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
}

// An edit the keyboard enters (the dialog's first focus, Tab, Shift+Tab,
// GotoDlgCtrl) has its whole text selected, so that the value typed
// replaces the old one; a click places the caret and selects nothing.
TEST_F(DialogTest, AnEditEnteredByTheKeyboardSelectsItsTextAClickPlacesTheCaret) {
  OrderDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ORDER));
  dlg.ShowWindow(SW_SHOW);
  CWnd* symbol = dlg.GetDlgItem(IDC_SYMBOL);
  CWnd* quantity = dlg.GetDlgItem(IDC_QUANTITY);
  ASSERT_TRUE(symbol && quantity);
  auto tab = [](Qt::KeyboardModifiers mods) { QTest::keyClick(CWnd::GetFocus()->GetWidget(), Qt::Key_Tab, mods); };
  struct Case {
    const char* name;
    std::function<void()> enter;  // how the edit is entered (none: the dialog's first focus)
    CWnd* edit;
    bool selected;  // the whole text is selected
    const char* typed;
    const char* text;  // the edit's text afterwards
  } cases[] = {
      {"the dialog's first focus", nullptr, symbol, true, "EUR", "EUR"},
      {"Tab", [&] { tab(Qt::NoModifier); }, quantity, true, "25", "25"},
      {"Shift+Tab", [&] { tab(Qt::ShiftModifier); }, symbol, true, "GBP", "GBP"},
      {"GotoDlgCtrl", [&] { dlg.GotoDlgCtrl(quantity); }, quantity, true, "7", "7"},
      {"a click", [&] { QTest::mouseClick(quantity->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5)); },
       quantity, false, "1", "17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.enter) c.enter();
    ASSERT_EQ(CWnd::GetFocus(), c.edit);
    CString before;
    c.edit->GetWindowText(before);
    int start = -1, end = -1;
    static_cast<CEdit*>(c.edit)->GetSel(start, end);
    if (c.selected) {
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, before.GetLength()) << "the whole text of \"" << before.GetString() << "\" is selected";
    } else {
      EXPECT_EQ(start, end) << "nothing is selected";
    }
    QTest::keyClicks(c.edit->GetWidget(), c.typed);
    CString after;
    c.edit->GetWindowText(after);
    EXPECT_STREQ(after.GetString(), c.text);
  }
  dlg.DestroyWindow();
}

// Outside a dialog, Tab moves the focus in the display's order; an edit it
// enters has its text selected after its parent's own handling of the
// entry, which may set the text (a quantity that drops its separators).
// A screen's window that, as a quantity field (id 2) is entered, writes its
// value without separators.
void RegisterTabEntryParent() {
  WNDCLASSA cls{};
  cls.lpszClassName = "TabEntryParent";
  cls.lpfnWndProc = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_COMMAND && HIWORD(w) == EN_SETFOCUS && LOWORD(w) == 2)
      SetWindowTextA(reinterpret_cast<HWND>(l), "10000");
    return DefWindowProcA(h, msg, w, l);
  };
  RegisterClassA(&cls);
}

TEST_F(DialogTest, AnEditTabEntersOutsideADialogSelectsTheTextItsParentSet) {
  RegisterTabEntryParent();
  HWND parent = CreateWindowExA(0, "TabEntryParent", "screen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  HWND price = CreateWindowExA(0, "Edit", "151.25", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 24, parent,
                               reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND lots = CreateWindowExA(0, "Edit", "10,000", WS_CHILD | WS_VISIBLE | WS_BORDER, 120, 10, 100, 24, parent,
                              reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ASSERT_TRUE(price && lots);
  mfctest::Pump();
  SetFocus(price);
  QTest::keyClick(CWnd::FromHandle(price)->GetWidget(), Qt::Key_Tab);
  ASSERT_EQ(GetFocus(), lots);
  QTest::keyClicks(CWnd::FromHandle(lots)->GetWidget(), "5");
  char text[32] = {};
  GetWindowTextA(lots, text, sizeof text);
  EXPECT_STREQ(text, "5") << "the typed quantity replaces the one the entry set";
  DestroyWindow(parent);
}

// An editable combo entered by the keyboard has its whole text selected as
// an edit has, so that a typed symbol replaces the one shown.
TEST_F(DialogTest, AnEditableComboEnteredByTabSelectsItsText) {
  RegisterTabEntryParent();
  HWND parent = CreateWindowExA(0, "TabEntryParent", "screen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  HWND before = CreateWindowExA(0, "Edit", "1", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 10, 10, 80, 24, parent,
                                reinterpret_cast<HMENU>(5), nullptr, nullptr);
  HWND symbol = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, 100, 10, 120,
                                200, parent, reinterpret_cast<HMENU>(6), nullptr, nullptr);
  HWND after = CreateWindowExA(0, "Edit", "2", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 230, 10, 80, 24, parent,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_TRUE(before && symbol && after);
  SendMessage(symbol, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("USD/JPY"));
  mfctest::Pump();
  auto tabFrom = [](HWND from, Qt::KeyboardModifiers mods) {
    SetFocus(from);
    QTest::keyClick(CWnd::FromHandle(from)->GetWidget(), Qt::Key_Tab, mods);
  };
  struct Case {
    const char* name;
    std::function<void()> enter;
    const char* typed;
  } cases[] = {{"Tab", [&] { tabFrom(before, Qt::NoModifier); }, "EUR"},
               {"Shift+Tab", [&] { tabFrom(after, Qt::ShiftModifier); }, "GBP"},
               // as a dialog's Tab, GotoDlgCtrl or a screen's tab stop enter it
               {"a dialog's entry", [&] {
                  SetFocus(symbol);
                  platform::mfc::SelectForTyping(symbol);
                }, "CHF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(symbol, CB_SETCURSEL, 0, 0);
    c.enter();
    ASSERT_TRUE(GetFocus() == symbol || IsChild(symbol, GetFocus())) << "the combo takes the focus";
    auto* combo = qobject_cast<QComboBox*>(CWnd::FromHandle(symbol)->GetWidget());
    ASSERT_TRUE(combo && combo->lineEdit());
    EXPECT_EQ(combo->lineEdit()->selectedText(), QString("USD/JPY"));
    QTest::keyClicks(CWnd::FromHandle(symbol)->GetWidget(), c.typed);
    char text[32] = {};
    GetWindowTextA(symbol, text, sizeof text);
    EXPECT_STREQ(text, c.typed);
  }
  DestroyWindow(parent);
}

TEST_F(DialogTest, ModalLoopsAreAnsweredByTheHook) {
  int asked = 0;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    ++asked;
    EXPECT_EQ(loop.kind, platform::mfc::ModalLoop::Dialog);
    auto* dlg = static_cast<CDialog*>(loop.window);
    EXPECT_TRUE(dlg->IsWindowVisible());
    dlg->SetDlgItemText(IDC_SYMBOL, "AUDJPY");
    QTest::mouseClick(dlg->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
    return std::nullopt;  // the click ended it
  });
  OrderDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dlg.symbol, "AUDJPY");
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone after DoModal";
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return 42; });
  OrderDialog again;
  EXPECT_EQ(again.DoModal(), 42);
  CDialog missing(9999);
  EXPECT_EQ(missing.DoModal(), -1) << "a missing template";
  EXPECT_FALSE(missing.Create(9999u));
  AfxResourceModule elsewhere("no_such_module", 0);
  OrderDialog wrongModule;
  EXPECT_EQ(wrongModule.DoModal(), -1);
}

TEST_F(DialogTest, AModalDialogOfAnOwnerTakesClicksWhileTheOwnerIsDisabled) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  bool ownerDisabled = false;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dlg = static_cast<CDialog*>(loop.window);
    ownerDisabled = !owner.IsWindowEnabled() && !owner.GetWidget()->isEnabled();
    EXPECT_TRUE(dlg->GetWidget()->isEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(IDOK)->GetWidget()->isEnabled());
    QTest::mouseClick(dlg->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
    return std::nullopt;  // the click ended it
  });
  OrderDialog dlg;
  dlg.m_pParentWnd = &owner;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner.IsWindowEnabled()) << "enabled again afterwards";
  owner.DestroyWindow();
}

// A tool window whose caption carries nothing (no system menu, no minimise
// or maximise box: a dock bar's floating frame) is a toolbar to the X
// window manager, which then draws no minimise or maximise button on it;
// the close request the manager still offers closes nothing, with its
// owner or made before any (a floating frame put back at a start). A tool
// window with a system menu, and a window without the tool style, stay
// dialogs.
TEST_F(DialogTest, ABareToolCaptionIsAToolbarToTheWindowManagerAndClosesNothing) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  const struct {
    DWORD style, ex;
    bool owned, toolbar;
  } cases[] = {{WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, true, true},
               {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false, true},
               {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, true, false},
               {WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, true, false},
               {WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, false, false},
               {WS_POPUP | WS_CAPTION, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.style << " " << c.ex << (c.owned ? " owned" : " unowned"));
    CWnd bar;
    ASSERT_TRUE(bar.CreateEx(c.ex, AfxRegisterWndClass(0), "bar", c.style, 0, 0, 120, 80,
                             c.owned ? owner.m_hWnd : nullptr, nullptr));
    bar.ShowWindow(SW_SHOW);
    mfctest::Pump();
    QWindow* window = bar.GetWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("_q_xcb_wm_window_type").isValid(), c.toolbar);
    if (c.toolbar) {
      EXPECT_EQ(window->property("_q_xcb_wm_window_type").toInt(), 0x8) << "the toolbar type";
      EXPECT_EQ(window->flags(), bar.GetWidget()->windowFlags()) << "the window's flags as they were";
      QCloseEvent close;
      QCoreApplication::sendEvent(bar.GetWidget(), &close);
      mfctest::Pump();
      EXPECT_TRUE(::IsWindow(bar.m_hWnd)) << "the manager's close request closed it";
      EXPECT_TRUE(bar.GetWidget()->isVisible());
    }
    bar.DestroyWindow();
  }
  owner.DestroyWindow();
}

// A dialog that draws its own caption (a dialog frame without the
// caption's border, as the engine's dialogs and message boxes are made)
// and belongs to a window offers the X window manager neither minimise
// nor maximise: it asks for the toolbar type, still drawn without the
// manager's frame. Unowned (a main window drawing its own caption) it asks
// nothing, and an owned pop-up with a plain border (a drop-down) stays a
// pop-up the manager leaves alone.
TEST_F(DialogTest, AnOwnedDialogDrawingItsOwnCaptionOffersNoMinimiseOrMaximise) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  const struct {
    DWORD style;
    bool owned, closeAlone, popup;
  } cases[] = {{WS_POPUP | WS_DLGFRAME, true, true, false},
               {WS_POPUP | WS_DLGFRAME, false, false, false},
               {WS_POPUP | WS_BORDER, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.style << (c.owned ? " owned" : " unowned"));
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dialog", c.style, 0, 0, 120, 80,
                                c.owned ? owner.m_hWnd : nullptr, nullptr));
    dialog.ShowWindow(SW_SHOW);
    mfctest::Pump();
    QWidget* widget = dialog.GetWidget();
    QWindow* window = widget->windowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("_q_xcb_wm_window_type").isValid(), c.closeAlone);
    if (c.closeAlone) {
      EXPECT_EQ(window->property("_q_xcb_wm_window_type").toInt(), 0x8) << "the toolbar type";
      EXPECT_EQ(window->flags(), widget->windowFlags()) << "the window's flags as they were";
    }
    if (c.owned) {
      EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint) << "it draws its own caption";
    }
    EXPECT_EQ(bool(widget->windowFlags() & Qt::X11BypassWindowManagerHint), c.popup);
    dialog.DestroyWindow();
  }
  owner.DestroyWindow();
}

// A window that draws its own frame asks the desktop for none, once. Where
// Qt keeps the desktop's frame all the same (a bare tool caption, framed
// as a toolbar) the window is not hidden and shown again as it is placed,
// sized or its frame is asked for anew: a window manager still taking the
// first show takes such a hide for a withdrawal and leaves the window off
// the screen. A plain pop-up loses the desktop's frame.
TEST_F(DialogTest, AWindowDrawingItsOwnFrameIsNotHiddenAsItIsSized) {
  class OwnFrame : public CWnd {
   protected:
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (mfctest::AnswerOwnFrame(msg, w, l, RECT{2, 14, 2, 2})) return 0;
      return CWnd::WindowProc(msg, w, l);
    }
  };
  struct Hides : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) ++count;
      return false;
    }
  };
  const struct {
    DWORD style, ex;
    bool desktopFrame;
  } cases[] = {{WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, true}, {WS_POPUP, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.style << " " << c.ex);
    OwnFrame frame;
    ASSERT_TRUE(frame.CreateEx(c.ex, AfxRegisterWndClass(0), "frame", c.style, 0, 0, 120, 80, nullptr, nullptr));
    // As a dock bar's floating frame is made: its own frame taken while it
    // is hidden, then shown where the bar floats and sized around it.
    frame.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ASSERT_TRUE(platform::HasOwnNonClient(frame.m_hWnd));
    QWidget* widget = frame.GetWidget();
    Hides hides;
    widget->installEventFilter(&hides);
    frame.SetWindowPos(nullptr, 40, 30, 104, 358, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    frame.SetWindowPos(nullptr, 0, 0, 104, 614, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    mfctest::Pump();
    widget->removeEventFilter(&hides);
    EXPECT_EQ(hides.count, 0) << "hidden as it was shown and sized";
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->size(), QSize(104, 614));
    EXPECT_EQ(!(widget->windowFlags() & Qt::FramelessWindowHint), c.desktopFrame);
    frame.DestroyWindow();
  }
}

TEST_F(DialogTest, AModalDialogStaysUsableWhileItsOwnerIsDisabled) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dlg = static_cast<CDialog*>(loop.window);
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_FALSE(owner.GetWidget()->isEnabled());
    EXPECT_TRUE(dlg->GetWidget()->isEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(IDOK)->GetWidget()->isEnabled());
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);  // reaches the dialog
    return std::nullopt;
  });
  OrderDialog dlg;
  dlg.m_pParentWnd = &owner;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(owner.GetWidget()->isEnabled()) << "enabled again afterwards";
  // A window disabled on its own stays disabled through its owner's changes.
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner.m_hWnd, nullptr));
  popup.EnableWindow(FALSE);
  owner.EnableWindow(FALSE);
  owner.EnableWindow(TRUE);
  EXPECT_FALSE(popup.GetWidget()->isEnabled());
  popup.DestroyWindow();
  owner.DestroyWindow();
}

// A modal dialog that shows itself in its initialisation (as a screen's
// dialog does) is shown once, already modal and framed as a dialog: Qt
// takes a new modality only on a hidden window, and a hide and show again
// while a window manager still takes the first show can leave the dialog
// withdrawn, off the screen, with its owner disabled.
TEST_F(DialogTest, AModalDialogShownByItsInitialisationIsNotHiddenAgain) {
  class ShowsItself : public OrderDialog {
   public:
    BOOL OnInitDialog() override {
      const BOOL focus = OrderDialog::OnInitDialog();
      modalWhenShown = GetWidget()->windowModality();
      ShowWindow(SW_SHOW);
      GetWidget()->installEventFilter(&hides);
      return focus;
    }
    struct Hides : QObject {
      int count = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) ++count;
        return false;
      }
    } hides;
    Qt::WindowModality modalWhenShown = Qt::NonModal;
  };
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ShowsItself dlg;
  dlg.m_pParentWnd = &owner;
  int hidesWhileRunning = -1;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* running = static_cast<ShowsItself*>(loop.window);
    hidesWhileRunning = running->hides.count;
    EXPECT_TRUE(running->GetWidget()->isVisible());
    EXPECT_NE(running->GetWidget()->windowModality(), Qt::NonModal);
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_NE(dlg.modalWhenShown, Qt::NonModal) << "modal before its initialisation showed it";
  EXPECT_EQ(hidesWhileRunning, 0) << "hidden and shown again as it was made modal";
  owner.DestroyWindow();
}

// The control OnInitDialog gave the focus keeps it while the dialog runs,
// though its owner is disabled under it (Qt takes the focus away from a
// disabled widget's windows).
TEST_F(DialogTest, AModalDialogKeepsTheFocusItsInitialisationGave) {
  struct FocusingDialog : OrderDialog {
    BOOL OnInitDialog() override {
      OrderDialog::OnInitDialog();
      GetDlgItem(IDC_QUANTITY)->SetFocus();
      return FALSE;
    }
  };
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  mfctest::Pump();
  QWidget* focused = nullptr;
  QWidget* quantity = nullptr;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dlg = static_cast<CDialog*>(loop.window);
    mfctest::Pump();
    focused = dlg->GetWidget()->focusWidget();
    quantity = dlg->GetDlgItem(IDC_QUANTITY)->GetWidget();
    return IDCANCEL;
  });
  FocusingDialog dlg;
  dlg.m_pParentWnd = &owner;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_NE(quantity, nullptr);
  EXPECT_TRUE(focused == quantity || (focused && quantity->isAncestorOf(focused)))
      << (focused ? focused->metaObject()->className() : "no focus");
  owner.DestroyWindow();
}

TEST_F(DialogTest, UnknownControlClassesAreSkipped) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  CDialog child(IDD_EMPTY, &host);
  ASSERT_TRUE(child.Create(IDD_EMPTY, &host));
  EXPECT_EQ(child.GetDlgItem(1099), nullptr);
  EXPECT_NE(child.GetDlgItem(IDC_NOTE), nullptr) << "the controls after it are made";
  EXPECT_EQ(child.GetParent(), &host);
}

// A picture static of a template shows the bitmap resource its text names.
constexpr unsigned char kPictureScript[] =
    "9 DIALOGEX 0, 0, 100, 60\nSTYLE WS_CHILD\nBEGIN\n"
    "  CONTROL \"#7\", 11, \"Static\", SS_BITMAP, 0, 0, 20, 20\n"
    "  CONTROL \"#8\", 12, \"Static\", SS_BITMAP, 20, 0, 20, 20\n"
    "  CONTROL \"seven\", 13, \"Static\", SS_BITMAP, 40, 0, 20, 20\n"
    "  CONTROL \"#7\", 14, \"Static\", SS_LEFT, 60, 0, 20, 20\n"
    "END\n";
QN_REGISTER_RESOURCE("mfc_picture_tests", "RC", 1, kPictureScript, sizeof(kPictureScript) - 1);

TEST_F(DialogTest, PictureStaticsShowTheBitmapTheirTextNames) {
  QImage picture(6, 4, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  picture.setPixel(1, 2, qRgb(250, 0, 0));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "BMP"));
  platform::RegisterResource("mfc_picture_tests", "BITMAP", 7, bmp.constData(), size_t(bmp.size()));
  AfxResourceModule module("mfc_picture_tests", 0);
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  CDialog child(9, &host);
  ASSERT_TRUE(child.Create(9, &host));
  const struct {
    int id;
    bool shown;
  } cases[] = {{11, true}, {12, false}, {13, false}, {14, false}};
  for (const auto& c : cases) {
    auto* label = qobject_cast<QLabel*>(child.GetDlgItem(c.id)->GetWidget());
    ASSERT_NE(label, nullptr) << c.id;
    const QPixmap shown = label->pixmap();
    EXPECT_EQ(!shown.isNull(), c.shown) << c.id;
    if (c.shown) {
      EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32), picture) << c.id;
    }
  }
  EXPECT_EQ(qobject_cast<QLabel*>(child.GetDlgItem(14)->GetWidget())->text(), QString("#7")) << "a text static shows its text";
  child.DestroyWindow();
  host.DestroyWindow();
  platform::UnregisterResource("mfc_picture_tests", "BITMAP", 7);
}

// Rows of a picture that hold ink (pixels darker than the background), as
// runs: first row and count.
std::vector<std::pair<int, int>> InkRuns(const QImage& image) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
    if (!ink) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == y)
      ++runs.back().second;
    else
      runs.emplace_back(y, 1);
  }
  return runs;
}

// A text static holds as many lines as its height holds heights of its
// font, however tall the face that draws its Japanese glyphs: each line's
// ink lies whole inside its own step, at the side the style asks.
TEST_F(DialogTest, TextStaticsPutTheirLinesOneFontHeightApart) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
  CFont font;
  font.CreatePointFont(90, "MS UI Gothic");
  const int step = QFontMetrics(font.Font()).height();
  const struct Case {
    const char* name;
    DWORD style;
    const char* text;  // UTF-8
    int lines;
    bool narrow;  // room for two glyphs a line
  } cases[] = {
      {"three paragraphs, left", SS_LEFT, "\xE5\x86\x85\n\xE5\x86\x85\n\xE5\x86\x85", 3, false},
      {"one paragraph wrapped into three lines, right", SS_RIGHT,
       "\xE5\x86\x85\xE5\x86\x85\xE5\x86\x85\xE5\x86\x85\xE5\x86\x85\xE5\x86\x85", 3, true},
      {"a line break of two bytes, centred", SS_CENTER, "\xE5\x86\x85\r\n\xE5\x86\x85", 2, false},
  };
  const int glyph = QFontMetrics(font.Font()).horizontalAdvance(QString::fromUtf8("\xE5\x86\x85"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = c.narrow ? 3 * glyph - 1 : 200;
    CStatic text;
    ASSERT_TRUE(text.Create(platform::Utf8ToSjis(c.text).c_str(), WS_CHILD | WS_VISIBLE | c.style,
                            CRect(10, 10, 10 + width, 10 + c.lines * step), &host));
    text.SetFont(&font, FALSE);
    mfctest::Pump();
    const QImage picture = mfctest::Picture(text.GetWidget());
    const std::vector<std::pair<int, int>> runs = InkRuns(picture);
    ASSERT_EQ(runs.size(), static_cast<size_t>(c.lines));
    for (int line = 0; line < c.lines; ++line) {
      SCOPED_TRACE(line);
      EXPECT_GE(runs[static_cast<size_t>(line)].first, line * step);
      EXPECT_LE(runs[static_cast<size_t>(line)].first + runs[static_cast<size_t>(line)].second, (line + 1) * step);
      EXPECT_EQ(runs[static_cast<size_t>(line)].second, runs[0].second) << "a whole glyph";
    }
    // The ink's side follows the style.
    int left = picture.width(), right = -1;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qGray(picture.pixel(x, y)) < 128) left = std::min(left, x), right = std::max(right, x);
    if (c.style == SS_LEFT) {
      EXPECT_LT(left, 4);
    } else if (c.style == SS_CENTER) {
      EXPECT_LE(std::abs(left - (picture.width() - 1 - right)), 2);
    } else {
      EXPECT_GT(right, picture.width() - 5);
    }
    text.DestroyWindow();
  }
  host.DestroyWindow();
}

}  // namespace

namespace {

// A template in memory as a resource-less dialog writes one: no items, a
// Shift-JIS title and face converted to UTF-16.
std::vector<unsigned char> MemoryTemplate(DWORD style, const char* title, WORD points, const char* face) {
  std::vector<unsigned char> out;
  auto put = [&out](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + n);
  };
  auto text = [&](const char* s) {
    std::vector<WCHAR> wide(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0)));
    MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), static_cast<int>(wide.size()));
    put(wide.data(), wide.size() * sizeof(WCHAR));
  };
  const DWORD exStyle = WS_EX_DLGMODALFRAME;
  const WORD words[7] = {0, 0, 0, 0, 0, 0, 0};  // items, x, y, cx, cy, menu, class
  put(&style, 4);
  put(&exStyle, 4);
  put(words, sizeof words);
  text(title);
  if (style & DS_SETFONT) {
    put(&points, 2);
    text(face);
  }
  return out;
}

// Makes its one button itself while it is created, as such dialogs do.
class SelfMadeDialog : public CDialog {
 public:
  CButton button;
  int created = 0;

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    if (CDialog::OnCreate(cs) == -1) return -1;
    ++created;
    MoveWindow(10, 10, 200, 120);
    button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 34), this, IDOK);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfMadeDialog, CDialog)
  ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

TEST_F(DialogTest, ADialogFromATemplateInMemoryMakesItsOwnControls) {
  const std::string title = platform::Utf8ToSjis("注文 Order");
  const auto tmpl = MemoryTemplate(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, title.c_str(), 12, "MS Sans Serif");
  std::string seenTitle;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dlg = static_cast<CDialog*>(loop.window);
    CString text;
    dlg->GetWindowText(text);
    seenTitle = text.GetString();
    QTest::mouseClick(dlg->GetDlgItem(IDOK)->GetWidget(), Qt::LeftButton);
    return std::nullopt;
  });
  SelfMadeDialog modal;
  ASSERT_TRUE(modal.InitModalIndirect(tmpl.data()));
  EXPECT_EQ(modal.DoModal(), IDOK) << "its own button ends it";
  EXPECT_EQ(modal.created, 1);
  EXPECT_EQ(seenTitle, title) << "the title comes back in the ANSI code page";

  SelfMadeDialog modeless;
  ASSERT_TRUE(modeless.CreateIndirect(tmpl.data()));
  EXPECT_TRUE(modeless.IsWindowVisible()) << "WS_VISIBLE shows a modeless one";
  EXPECT_NE(modeless.GetDlgItem(IDOK), nullptr);
  modeless.DestroyWindow();

  CDialog none;
  EXPECT_FALSE(none.InitModalIndirect(nullptr));
  EXPECT_FALSE(none.CreateIndirect(nullptr));
}

// A dialog's caption offers what its style has, modal or left open beside
// its owner: without a minimise or maximise box it asks the X window
// manager for a toolbar's frame, which has close alone (openbox draws a
// dialog's minimise and maximise whatever its Motif hints say); with one
// of them it stays a dialog, and a dialog drawing its own caption asks
// nothing. A modeless dialog has asked before it first shows.
TEST_F(DialogTest, ADialogWithoutMinimiseOrMaximiseAsksForAFrameWithCloseAlone) {
  const struct {
    DWORD style;
    bool closeAlone;
  } cases[] = {{WS_CAPTION | WS_SYSMENU, true},
               {WS_CAPTION, true},
               {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, false},
               {WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, false},
               {WS_POPUP | WS_DLGFRAME, false}};
  for (const auto& c : cases) {
    for (const bool modal : {true, false}) {
      SCOPED_TRACE(::testing::Message() << std::hex << c.style << (modal ? " modal" : " modeless"));
      const auto tmpl = MemoryTemplate(WS_VISIBLE | DS_SETFONT | c.style, "Asked", 12, "MS Sans Serif");
      QVariant type;
      bool sameFlags = false;
      const auto read = [&](CDialog& dialog) {
        QWidget* widget = dialog.GetWidget();
        QWindow* window = widget ? widget->windowHandle() : nullptr;
        if (window) type = window->property("_q_xcb_wm_window_type");
        sameFlags = window && window->flags() == widget->windowFlags();
      };
      SelfMadeDialog dialog;
      if (modal) {
        platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
          read(*static_cast<CDialog*>(loop.window));
          return IDCANCEL;
        });
        ASSERT_TRUE(dialog.InitModalIndirect(tmpl.data()));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        platform::mfc::SetModalHook({});
      } else {
        ASSERT_TRUE(dialog.CreateIndirect(tmpl.data(), nullptr));
        EXPECT_TRUE(dialog.IsWindowVisible());
        read(dialog);
        dialog.DestroyWindow();
      }
      EXPECT_EQ(type.isValid(), c.closeAlone);
      if (c.closeAlone) {
        EXPECT_EQ(type.toInt(), 0x8) << "the toolbar type";
      }
      EXPECT_TRUE(sameFlags) << "the window's flags as they were";
    }
  }
}

// Asking the window manager for the modal dialog's frame touches the
// dialog's own native window alone: its owner's child windows stay drawn
// in the owner's window (made native, they no longer repaint under an X
// window manager: old menu images stay on a toolbar, a tab strip keeps its
// old highlight), and so do the dialog's own controls.
TEST_F(DialogTest, AModalDialogLeavesItsOwnersChildWindowsInTheOwnersWindow) {
  CWnd owner, bar, tabs, tab;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24, owner.m_hWnd, nullptr));
  ASSERT_TRUE(tabs.CreateEx(0, AfxRegisterWndClass(0), "tabs", WS_CHILD | WS_VISIBLE, 0, 24, 300, 176, owner.m_hWnd, nullptr));
  ASSERT_TRUE(tab.CreateEx(0, AfxRegisterWndClass(0), "tab", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, tabs.m_hWnd, nullptr));
  mfctest::Pump();
  auto natives = [](QWidget* window) {
    std::vector<std::string> found;
    for (QWidget* w : window->findChildren<QWidget*>())
      if (!w->isWindow() && (w->testAttribute(Qt::WA_NativeWindow) || w->internalWinId()))
        found.push_back(w->metaObject()->className() + (" " + w->objectName().toStdString()));
    return found;
  };
  ASSERT_NE(owner.GetWidget()->windowHandle(), nullptr);
  ASSERT_EQ(natives(owner.GetWidget()), std::vector<std::string>{});
  const auto tmpl = MemoryTemplate(WS_VISIBLE | DS_SETFONT | WS_CAPTION | WS_SYSMENU, "Print", 12, "MS Sans Serif");
  std::vector<std::string> whileRunning, dialogsOwn;
  QVariant type;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    QWidget* widget = static_cast<CDialog*>(loop.window)->GetWidget();
    if (widget && widget->windowHandle()) type = widget->windowHandle()->property("_q_xcb_wm_window_type");
    whileRunning = natives(owner.GetWidget());
    if (widget) dialogsOwn = natives(widget);
    return IDCANCEL;
  });
  SelfMadeDialog modal;
  ASSERT_TRUE(modal.InitModalIndirect(tmpl.data(), &owner));
  EXPECT_EQ(modal.DoModal(), IDCANCEL);
  platform::mfc::SetModalHook({});
  EXPECT_EQ(type.toInt(), 0x8) << "the dialog still asks for a toolbar's frame";
  EXPECT_EQ(whileRunning, std::vector<std::string>{}) << "while the dialog runs";
  EXPECT_EQ(dialogsOwn, std::vector<std::string>{}) << "the dialog's controls";
  EXPECT_EQ(natives(owner.GetWidget()), std::vector<std::string>{}) << "after it was cancelled";
  owner.DestroyWindow();
}

// A dialog run from inside a box that Qt runs modally (a message box shown
// over the program, a file dialog) is the one the user answers: a click on
// its button ends it, as it would on top of a box on the desktop, instead
// of the older box holding every later window's input.
TEST_F(DialogTest, ADialogRunFromInsideAModalBoxTakesTheClicks) {
  const auto tmpl = MemoryTemplate(WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "Nested", 12, "MS Sans Serif");
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return std::nullopt; });
  QDialog box;
  box.resize(200, 80);
  INT_PTR answer = -2;
  QTimer::singleShot(0, &box, [&] {
    SelfMadeDialog nested;
    ASSERT_TRUE(nested.InitModalIndirect(tmpl.data()));
    QTimer::singleShot(0, [&] {
      QWidget* button = nested.GetDlgItem(IDOK) ? nested.GetDlgItem(IDOK)->GetWidget() : nullptr;
      QWidget* window = nested.GetWidget();
      const bool shown = button && window && window->windowHandle();
      EXPECT_TRUE(shown) << "the nested dialog and its button are on the screen";
      // As the display delivers a click: through the window, not to the
      // widget directly.
      if (shown)
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
      // A click the older box swallowed leaves the dialog running.
      if (::IsWindow(nested.m_hWnd) && nested.IsWindowVisible()) nested.EndDialog(IDCANCEL);
    });
    answer = nested.DoModal();
    box.accept();
  });
  box.exec();
  platform::mfc::SetModalHook({});
  EXPECT_EQ(answer, IDOK) << "the click on the nested dialog's button ended it";
}
