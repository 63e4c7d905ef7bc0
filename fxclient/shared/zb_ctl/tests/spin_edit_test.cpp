// The numeric edits on a screen of spin tables: what each class lets in,
// its steps at the range ends, the repeat on a driven timer, the number
// format messages, and the engine control's value kept in step.
#include "ZbCtlScreen.h"
#include "platform/mfc/clipboard.h"
#include "platform/sound.h"
#include "platform/win.h"
#include "zb_ctl/SpinEdits.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_shm/ZBShm.h"
#include "platform/mfc/app.h"
#include <cstring>
#include <optional>
#include <utility>
#include "qntest/QtApplication.h"

namespace {

// Drives subclassed numeric edits through window messages on a real screen and compares three
// holders of one value: the edit's window, the engine's edit in the table cell, and the table.
// SpinEdits opens a screen of spin tables and counts beeps through a hook. OrderFields first fills
// the shared symbol master, then opens an order screen whose symbol and price record feed the
// fields. Input goes in by helpers that send characters, texts or a paste, and timer ticks are
// sent by hand, so the steps run in a fixed order. Opening the screen must come first, because the
// edits are looked up by table name.
QNTEST_QT_APPLICATION();

class SpinEdits : public zbtest::ZbCtlScreen {
 protected:
  // The events are processed before the hook goes in, so the count starts only once the screen is
  // up. The hook that was there before is kept for TearDown.
  void SetUp() override {
    zbtest::ZbCtlScreen::SetUp();
    ASSERT_NE(Open("spin", ScreenFile("spin_edits.zsx")), nullptr);
    Widget()->show();
    QCoreApplication::processEvents();
    previousBeep_ = platform::SetBeepHook([this](UINT) { ++beeps_; });
  }
  // The hook's lambda captures this fixture, so it has to be taken out before the fixture is
  // destroyed; otherwise a later beep would write to a dead counter.
  void TearDown() override {
    platform::SetBeepHook(previousBeep_);
    zbtest::ZbCtlScreen::TearDown();
  }
  // The beeps since the last call.
  int Beeps() { return std::exchange(beeps_, 0); }
  // Puts the text on the clipboard with its closing zero, which CF_TEXT requires. After
  // SetClipboardData the block belongs to the clipboard, hence no GlobalFree. The clipboard is
  // closed before WM_PASTE because the edit has to open it itself to read the text.
  static void Paste(CWnd* edit, const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    edit->SendMessage(WM_PASTE);
  }
  // Gives the engine's edit in the first column. Both references are released before returning, so
  // the caller gets a borrowed pointer that lives only as long as the screen holds the control,
  // and must not release it.
  IUXControl* Cell(const char* table) {
    IUXCtlTable* t = Find<IUXCtlTable>(table, IID_IUXCtlTable);
    if (!t) return nullptr;
    IUnknown* cell = nullptr;
    t->GetCell(0, 0, &cell);
    IUXControl* control = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (cell) cell->Release();
    if (control) control->Release();
    return control;
  }
  // Same borrowing rule as for the edit's cell. In these tests column 1 holds the button that
  // steps up and column 2 the one that steps down.
  IUXControl* Button(const char* table, int column) {
    IUXCtlTable* t = Find<IUXCtlTable>(table, IID_IUXCtlTable);
    IUnknown* cell = nullptr;
    if (t) t->GetCell(0, column, &cell);
    IUXControl* control = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (cell) cell->Release();
    if (control) control->Release();
    return control;
  }
  // A null control, or one without IOleWindow, gives a null window, so a lookup that failed
  // earlier ends in a null edit instead of a crash.
  static HWND WindowOf(IUXControl* control) {
    IOleWindow* ole = nullptr;
    HWND hwnd = nullptr;
    if (control && control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
      ole->GetWindow(&hwnd);
      ole->Release();
    }
    return hwnd;
  }
  // FromHandlePermanent finds only a CWnd object really attached to the window, and the cast then
  // checks its class. The result is therefore null both when no handler took the edit over and
  // when a different class did, which is why the tests assert on it first.
  template <class Edit>
  Edit* EditOf(const char* table) {
    return dynamic_cast<Edit*>(CWnd::FromHandlePermanent(WindowOf(Cell(table))));
  }
  // Reads the edit's own window. Text(table, true) reads the table's value instead, and many
  // checks compare the two.
  static std::string TextOf(CWnd* edit) {
    CString text;
    edit->GetWindowText(text);
    return static_cast<const char*>(text);
  }
  // Sends WM_CHAR alone, so keys that act on WM_KEYDOWN, such as the arrows and Delete, have to be
  // sent separately. Backspace is the character \b here. The unsigned cast keeps a byte above 0x7F
  // from being sign-extended into a huge character code.
  static void Type(CWnd* edit, const std::string& keys) {
    for (char c : keys) edit->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  // The caret is set after the text because replacing the text moves it. Equal start and end make
  // an empty selection, so the next key inserts at that place. If the edit refuses the text, the
  // old one stays.
  static void SetText(CWnd* edit, const char* text, int caret) {
    edit->SetWindowText(text);
    edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(caret), caret);
  }
  // Returns the start of the selection, which is the caret only while nothing is selected; a test
  // that expects a selection asks for both ends itself.
  static int Caret(CWnd* edit) {
    DWORD start = 0, end = 0;
    edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
  }

 private:
  int beeps_ = 0;
  platform::BeepHook previousBeep_;
};

TEST_F(SpinEdits, EachFieldGetsItsClassAndSettingsFromItsTable) {
  auto* qty = EditOf<CUXCtlSpinEdit>("qty");
  ASSERT_NE(qty, nullptr) << "the creation handler took the edit over";
  EXPECT_NE(qty->GetPreviousProc(), nullptr) << "the engine's edit stays behind it";
  // The parent is the table and not the cell, so what the edit writes upward lands in the table's
  // value.
  EXPECT_EQ(qty->GetParentCtrl(), static_cast<IUXControl*>(Find("qty")));
  EXPECT_EQ(qty->GetDecimals(), 0);
  EXPECT_TRUE(qty->GetRangeCheck());
  EXPECT_EQ(qty->GetMinimum(), 1);
  EXPECT_EQ(qty->GetMaximum(), 100);
  EXPECT_EQ(TextOf(qty), "1") << "reset to the minimum";
  auto* amount = EditOf<CUXCtlSpinEdit>("amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->GetStep(), 5);
  EXPECT_EQ(TextOf(amount), "0.00");
  auto* box = EditOf<CUXCtlSpinEditBoxEx>("box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(box), "0.000");
  EXPECT_EQ(box->GetIntegerLimit(), 25);
  ASSERT_NE(EditOf<CUXCtlEditPrice>("price"), nullptr);
  auto* limit = EditOf<CUXCtlSpinEditNew>("limit");
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->GetMaxValue(), 1000.0);
  EXPECT_EQ(limit->GetScale(), 10.0f);
  // FromHandlePermanent is used without a class cast here, since the point is which class is
  // attached: a runtime class other than CEdit would show that a handler had taken the window
  // over.
  EXPECT_EQ(CWnd::FromHandlePermanent(WindowOf(Find("plain")))->IsKindOf(RUNTIME_CLASS(CEdit)), FALSE)
      << "an edit without the handler is left alone";

  // Settings texts, including the step rules of each class.
  struct Case {
    // The fields are separated by semicolons: decimals, step, comma, range check, minimum,
    // maximum, repeat; what follows a bar is ignored. In the first row the boxed edit turns step 0
    // into 1. In the second, "TRUE" does not switch the comma on, as only the lower-case word
    // counts.
    const char* settings;
    int decimals, step, minimum, maximum;
    bool comma, range, repeat;
  } cases[] = {
      {"2;0;true;1;5;50;0|rest", 2, 1, 5, 50, true, true, false},
      {"1;7;TRUE;0;2;9", 1, 7, 2, 9, false, false, false},
      {"", 1, 7, 2, 9, false, false, false},
  };
  // The rows run on one edit and depend on their order: the empty text of the last row changes
  // nothing, so it expects the values left by the row before it.
  for (const Case& c : cases) {
    box->ApplySettings(c.settings);
    EXPECT_EQ(box->GetDecimals(), c.decimals) << c.settings;
    EXPECT_EQ(box->GetStep(), c.step) << c.settings;
    EXPECT_EQ(box->GetMinimum(), c.minimum) << c.settings;
    EXPECT_EQ(box->GetMaximum(), c.maximum) << c.settings;
    EXPECT_EQ(box->GetComma(), c.comma) << c.settings;
    EXPECT_EQ(box->GetRangeCheck(), c.range) << c.settings;
    EXPECT_EQ(box->GetAutoRepeat(), c.repeat) << c.settings;
  }
  // Here step 0 stays 0, while the boxed edit above made it 1.
  qty->ApplySettings("0;0;true;1;1;100");
  EXPECT_EQ(qty->GetStep(), 0) << "the spin edit takes its step as it is";
}

TEST_F(SpinEdits, TheSpinEditStepsWithinItsRangeAndFormsWhatIsTyped) {
  auto* qty = EditOf<CUXCtlSpinEdit>("qty");
  ASSERT_NE(qty, nullptr);
  IUXControl* table = Find("qty");
  qty->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(TextOf(qty), "2");
  EXPECT_EQ(Text(table, true), "2") << "the table's value follows";
  EXPECT_EQ(Text(Cell("qty"), true), "2") << "the engine's edit heard of the change";
  SetText(qty, "100", 3);
  // The wheel's distance sits in the high word of wParam, and 120 is one notch. For the way down,
  // -120 has to be cut to a WORD first, or its sign bits would not fit the packing.
  qty->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(TextOf(qty), "100") << "stepping up from the maximum stays";
  qty->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(TextOf(qty), "99");
  // Throws away the beeps counted so far, so that the check below sees only the one from the
  // refused text.
  Beeps();
  SetText(qty, "150", 3);
  EXPECT_EQ(TextOf(qty), "99") << "a text above the range is refused whole, never clamped";
  EXPECT_EQ(Text(table, true), "99");
  EXPECT_EQ(Beeps(), 1);
  qty->SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(TextOf(qty), "99");

  // Keys: digits in; a point, a letter, a sign or a digit past the maximum
  // refused as typed, with a beep each, the text as it was; an emptied
  // field stays empty (never put back to the minimum, here or on leaving).
  struct Case {
    // Each refused key costs one beep and the keys after it still count: ".5" behind "1" loses the
    // point and gives "15". "50" and "0" would make 500, over the maximum of 100, while "10" and
    // "0" make exactly 100 and pass. A lone "0" is taken although the minimum is 1, so the lower
    // end is not enforced while typing.
    const char* start;
    int caret;
    const char* typed;
    const char* want;
    int beeps;
  } cases[] = {
      {"1", 1, "2", "12", 0},     {"12", 2, "a-+,", "12", 4}, {"12", 2, "\b", "1", 0},  {"1", 1, "\b", "", 0},
      {"1", 1, ".5", "15", 1},    {"", 0, "x1.5", "15", 2},   {"5", 1, "0", "50", 0},   {"50", 2, "0", "50", 1},
      {"10", 2, "0", "100", 0},   {"", 0, "0", "0", 0},
  };
  for (const Case& c : cases) {
    SetText(qty, c.start, c.caret);
    // Setting the start text may beep by itself; that count must not be charged to the typed keys.
    Beeps();
    Type(qty, c.typed);
    EXPECT_EQ(TextOf(qty), c.want) << c.start << " + " << c.typed;
    EXPECT_EQ(Text(table, true), c.want) << c.start << " + " << c.typed;
    EXPECT_EQ(Beeps(), c.beeps) << c.start << " + " << c.typed;
  }
  SetText(qty, "", 0);
  qty->SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(TextOf(qty), "") << "leaving an empty field leaves it empty";
  EXPECT_EQ(Text(table, true), "");

  // A paste is taken whole or refused whole (one beep), never filtered to
  // its digits; so is a text set from outside.
  struct Pasted {
    // The text is judged as it would stand after the paste: "9" with "99" makes 999 and is
    // refused, "1" with "2" makes 12 and is taken. Even a trailing line break refuses the whole
    // paste. The literal with the two-byte character is split in two because a hex escape would
    // otherwise swallow the digit "2" that follows it.
    const char* start;
    const char* pasted;
    const char* want;
    int beeps;
  } pastes[] = {
      {"1", "2", "12", 0},
      {"", "100", "100", 0},
      {"3", "1.5", "3", 1},
      {"3", "x15", "3", 1},
      {"3", "a1\x82\x4F" "2-", "3", 1},  // a letter, "1", a full-width "0", "2", a sign
      {"3", "15\r\n", "3", 1},
      {"", "1.5", "", 1},
      {"9", "99", "9", 1},  // 999 is past the maximum
  };
  for (const Pasted& p : pastes) {
    // The caret goes to the end of the start text, so the pasted text is appended.
    SetText(qty, p.start, static_cast<int>(std::strlen(p.start)));
    Beeps();
    Paste(qty, p.pasted);
    EXPECT_EQ(TextOf(qty), p.want) << p.start << " + paste " << p.pasted;
    EXPECT_EQ(Text(table, true), p.want) << p.start << " + paste " << p.pasted;
    EXPECT_EQ(Beeps(), p.beeps) << p.start << " + paste " << p.pasted;
  }
  // The "7" is the last accepted text, and all four refused ones must leave it standing in the
  // window, the table and the engine's edit alike.
  SetText(qty, "7", 1);
  for (const char* set : {"1.5", "x1", "1,5a", "-3"}) {
    SetText(qty, set, 0);
    EXPECT_EQ(TextOf(qty), "7") << "set " << set;
    EXPECT_EQ(Text(table, true), "7") << "set " << set;
    EXPECT_EQ(Text(Cell("qty"), true), "7") << "the engine's edit keeps it too: " << set;
  }

  // Decimals with separators.
  auto* amount = EditOf<CUXCtlSpinEdit>("amount");
  ASSERT_NE(amount, nullptr);
  // A text with a point keeps its short decimal part until the focus leaves. The "1234" set
  // further down has no point and gets its separator and both decimals at once.
  SetText(amount, "1,234.5", 7);
  EXPECT_EQ(TextOf(amount), "1,234.5") << "a shorter decimal part is kept while typing";
  amount->SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(TextOf(amount), "1,234.50") << "leaving the field pads the decimals";
  SetText(amount, "1234", 4);
  EXPECT_EQ(TextOf(amount), "1,234.00");
  Beeps();
  SetText(amount, "2.345", 5);
  EXPECT_EQ(TextOf(amount), "1,234.00") << "more decimals than the field keeps: refused, not cut";
  EXPECT_EQ(Beeps(), 1);
  // The step counts in units of the last decimal: with two decimals a step of 5 is 0.05, so 2.34
  // becomes 2.39.
  SetText(amount, "2.34", 4);
  amount->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(TextOf(amount), "2.39") << "a step of five in the last decimal";
  // Caret 3 stands between the "3" and the "9", so the typed 7 replaces the 9 and the caret moves
  // on to 4, the end. The "1" typed there has no decimal left to replace and is refused.
  SetText(amount, "2.39", 3);
  Type(amount, "7");
  EXPECT_EQ(TextOf(amount), "2.37") << "a digit in the decimals takes the place of the one after the caret";
  EXPECT_EQ(Caret(amount), 4);
  Type(amount, "1");
  EXPECT_EQ(TextOf(amount), "2.37") << "no third decimal";
  // Covers everything since the last count: the two accepted texts, the step and the 7 were
  // silent, and only the refused third decimal beeped.
  EXPECT_EQ(Beeps(), 1);
  SetText(amount, "", 0);
  EXPECT_EQ(TextOf(amount), "") << "an emptied field stays empty";
  SetText(amount, "1.25", 1);
  Type(amount, ".");
  EXPECT_EQ(Caret(amount), 2) << "a point moves the caret behind the point";
  // Emptying the field, setting "1.25" and moving over the point all pass without a beep.
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(SpinEdits, HoldingASpinButtonRepeatsFromTheSixthTick) {
  auto* qty = EditOf<CUXCtlSpinEdit>("qty");
  ASSERT_NE(qty, nullptr);
  // The timer's number tells the direction: 1 while the up button is held, 2 for the down button.
  EXPECT_EQ(OnSpinBtnDown(Button("qty", 1)), 1);
  EXPECT_EQ(TextOf(qty), "2") << "one step at once";
  EXPECT_EQ(qty->GetRepeatTimer(), 1u);
  // The ticks are sent directly, so the test waits for no real timer. Five pass without effect,
  // then the sixth and seventh step once each, from 2 to 4.
  for (int tick = 1; tick <= 5; ++tick) qty->SendMessage(WM_TIMER, 1);
  EXPECT_EQ(TextOf(qty), "2") << "nothing for five ticks";
  qty->SendMessage(WM_TIMER, 1);
  qty->SendMessage(WM_TIMER, 1);
  EXPECT_EQ(TextOf(qty), "4") << "a step a tick from the sixth";
  // Letting go has to clear the tick count along with the timer; with an old count left over, the
  // next press would start repeating too early.
  EXPECT_EQ(OnSpinBtnUp(Button("qty", 1)), 1);
  EXPECT_EQ(qty->GetRepeatTimer(), 0u);
  EXPECT_EQ(qty->GetRepeatTicks(), 0);
  EXPECT_EQ(OnSpinBtnDown(Button("qty", 2)), 1);
  EXPECT_EQ(TextOf(qty), "3") << "a button whose Param is not exactly \"INC\" steps down";
  EXPECT_EQ(qty->GetRepeatTimer(), 2u);
  OnSpinBtnUp(Button("qty", 2));
  OnSpinBtnDblClick(Button("qty", 1));
  EXPECT_EQ(TextOf(qty), "4");
  EXPECT_EQ(qty->GetRepeatTimer(), 0u) << "a double click does not repeat";

  // 3028 in the spin edit's form: decimals and step; 3029: the maximum.
  qty->SendMessage(CUXCtlNumEdit::kSetFormat, 1, 2);
  EXPECT_EQ(qty->GetDecimals(), 1);
  EXPECT_EQ(qty->GetStep(), 2);
  // The minimum of 1 also counts in units of the last decimal, which is 0.1 with one decimal.
  EXPECT_EQ(TextOf(qty), "0.1") << "reset: the minimum with one decimal";
  IUXControl* table = Find("qty");
  // The new maximum is put into both the table's text and its extra data before the handler is
  // called.
  PutText(table, "7", false);
  BSTR extra = SysAllocStringSjis("7");
  table->put_ExtraData(extra);
  SysFreeString(extra);
  OnChangeSpinEditMaxValue(table);
  EXPECT_EQ(qty->GetMaximum(), 7);
}

TEST_F(SpinEdits, TheBoxedEditKeepsItsFormAndTypesOverDigits) {
  auto* box = EditOf<CUXCtlSpinEditBoxEx>("box");
  ASSERT_NE(box, nullptr);
  IUXControl* table = Find("box");
  struct Case {
    // Carets count characters, separators included: "4" typed at 3 in "123.000" gives "1,234.000"
    // with the caret at 5, one place for the digit and one for the comma. The decimals have a
    // fixed width, so keys there overwrite and Backspace writes a zero, while keys in the integer
    // part insert and remove.
    const char* start;
    int caret;
    const char* typed;
    const char* want;
    int caretAfter;
  } cases[] = {
      {"0.000", 4, "5", "0.005", 5},       // last decimal: 5 is a multiple of the step
      {"0.000", 4, "3", "0.000", 4},       // 3 is not
      {"0.000", 1, "7", "7.000", 1},       // a lone "0" is replaced
      {"7.000", 1, "8", "78.000", 2},      // before the point: inserted
      {"123.000", 3, "4", "1,234.000", 5},  // a separator appears
      {"1.000", 2, "9", "1.900", 3},       // a decimal typed over
      {"1.000", 1, ".", "1.000", 2},       // the point moves the caret past it
      {"1.250", 4, "\b", "1.200", 3},      // backspace in the decimals: a "0"
      {"12.000", 2, "\b", "1.000", 1},     // in the integer part: removed
      {"1.000", 2, "\b", "1.000", 2},      // just after the point: nothing
      {"1.000", 1, "x", "1.000", 1},
  };
  for (const Case& c : cases) {
    SetText(box, c.start, c.caret);
    Type(box, c.typed);
    EXPECT_EQ(TextOf(box), c.want) << c.start << " at " << c.caret << " + " << c.typed;
    EXPECT_EQ(Caret(box), c.caretAfter) << c.start << " at " << c.caret << " + " << c.typed;
    EXPECT_EQ(Text(table, true), c.want) << c.start << " + " << c.typed;
  }
  // At the integer-digit limit a digit before the point replaces the first decimal.
  const int32_t format[3] = {1, 3, 5};
  box->SendMessage(CUXCtlNumEdit::kSetFormat, reinterpret_cast<WPARAM>(format));
  EXPECT_EQ(box->GetIntegerLimit(), 2);
  SetText(box, "12.000", 2);
  Type(box, "9");
  EXPECT_EQ(TextOf(box), "12.900");
  // A text set from outside is brought into form.
  SetText(box, "1234.5", 0);
  EXPECT_EQ(TextOf(box), "1,234.500");
  // Arrow keys step and select the decimals; delete in the decimals writes "0".
  box->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(TextOf(box), "1,234.505");
  DWORD start = 0, end = 0;
  box->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // "1,234." is six characters long, so the selection from 6 to 9 covers exactly the three
  // decimals.
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 9u);
  // Caret 6 stands right behind the point. Delete turns the 5 after it into a 0 and the later
  // decimals keep their places.
  SetText(box, "1,234.505", 6);
  box->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(TextOf(box), "1,234.005");

  // Integers: with the range off digits are taken (the field is usable);
  // with the range on, never past the maximum.
  auto* count = EditOf<CUXCtlSpinEditBoxEx>("count");
  ASSERT_NE(count, nullptr);
  SetText(count, "12", 2);
  Type(count, "3");
  EXPECT_EQ(TextOf(count), "123");
  // Until this message 123 is accepted without a limit. Afterwards a digit is checked by the
  // number it would make: 1234 is over 500 and refused, 124 is under it and taken.
  count->SendMessage(CUXCtlNumEdit::kSetMaximum, 500);
  Type(count, "4");
  EXPECT_EQ(TextOf(count), "123") << "1234 is over the maximum";
  SetText(count, "12", 2);
  Type(count, "4");
  EXPECT_EQ(TextOf(count), "124");
}

TEST_F(SpinEdits, PriceEditsTakeOnePointAndStopAtTheirMaximum) {
  auto* price = EditOf<CUXCtlEditPrice>("price");
  ASSERT_NE(price, nullptr);
  IUXControl* table = Find("price");
  const int32_t format[3] = {2, 3, 1};
  price->SendMessage(CUXCtlNumEdit::kSetFormat, reinterpret_cast<WPARAM>(format));
  // Format 2, 3, 1 means three integer digits and three decimals in steps of 0.001. The maximum is
  // one step below 1000, and the scale of 1000 is ten to the power of the decimals.
  EXPECT_DOUBLE_EQ(price->GetMaxValue(), 999.999);
  EXPECT_EQ(price->GetScale(), 1000.0f);
  // What the keys, a paste and a set text leave in the field: a second
  // point, a letter, a decimal past the pair's and a 20th character are
  // refused with a beep; an emptied field stays empty (never "0").
  struct Case {
    // A lone "0" is replaced by the first digit. In "1..5" only the second point is refused and
    // the 5 still goes in. The text of nineteen digits lies far above 999.999 and is accepted, so
    // typing is held by form and length, not by the maximum.
    const char* start;
    const char* typed;
    const char* want;
    int beeps;
  } cases[] = {
      {"0", "1", "1", 0},        {"1", ".5", "1.5", 0},      {"1.5", ".", "1.5", 1},  {"12", "a-", "12", 2},
      {"1", "\b", "", 0},        {"", "155.1234", "155.123", 1}, {"", "155.5x", "155.5", 1}, {"", "1..5", "1.5", 1},
      {"1234567890123456789", "1", "1234567890123456789", 1},
  };
  for (const Case& c : cases) {
    SetText(price, c.start, static_cast<int>(std::strlen(c.start)));
    Beeps();
    Type(price, c.typed);
    EXPECT_EQ(TextOf(price), c.want) << c.start << " + " << c.typed;
    EXPECT_EQ(Text(table, true), c.want) << c.start << " + " << c.typed;
    EXPECT_EQ(Beeps(), c.beeps) << c.start << " + " << c.typed;
  }
  struct Whole {
    // A paste is joined to the start text and judged as a whole, so "1.5" with "15a" is refused
    // and stays "1.5". A text set from outside replaces the start text, and an empty one is
    // accepted.
    const char* start;
    const char* text;
    bool pasted;  // else set from outside
    const char* want;
  } wholes[] = {
      {"", "156.049", true, "156.049"}, {"", "156.0491", true, ""},     {"1.5", "15a", true, "1.5"},
      {"", "1.2.3", true, ""},             {"1.5", "156.049", false, "156.049"}, {"1.5", "156.0491", false, "1.5"},
      {"1.5", "x", false, "1.5"},          {"1.5", "", false, ""},
  };
  for (const Whole& w : wholes) {
    SetText(price, w.start, static_cast<int>(std::strlen(w.start)));
    Beeps();
    if (w.pasted)
      Paste(price, w.text);
    else
      SetText(price, w.text, 0);
    EXPECT_EQ(TextOf(price), w.want) << w.start << (w.pasted ? " + paste " : " set ") << w.text;
    EXPECT_EQ(Text(table, true), w.want) << w.start << (w.pasted ? " + paste " : " set ") << w.text;
    // The wanted beeps follow from the row: if the field ends up holding exactly the offered text
    // it was accepted silently, otherwise it was refused with one beep. A new row must fit this
    // rule, so an accepted paste needs an empty start text.
    EXPECT_EQ(Beeps(), std::string(w.want) == w.text ? 0 : 1) << w.text;
  }
  // After a refused 20th character the next change is handled.
  SetText(price, "42", 2);
  EXPECT_EQ(Text(table, true), "42");

  auto* limit = EditOf<CUXCtlSpinEditNew>("limit");
  ASSERT_NE(limit, nullptr);
  limit->SendMessage(CUXCtlNumEdit::kSetFormat, reinterpret_cast<WPARAM>(format));
  SetText(limit, "999.999", 7);
  limit->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(TextOf(limit), "999.999") << "stepping up at the maximum stays";
  DWORD start = 0, end = 0;
  limit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end - start, 7u) << "and selects it";
  limit->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(TextOf(limit), "999.998");
  // The field accepts 1500.5 although the maximum is 999.999; only the steps look at the limit.
  // Both directions refuse with a beep, even the one leading back towards the range.
  SetText(limit, "1500.5", 6);
  Beeps();
  limit->SendMessage(WM_KEYDOWN, VK_UP, 1);
  limit->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(TextOf(limit), "1500.5") << "a price above the maximum is never stepped to another";
  EXPECT_EQ(Beeps(), 2);
  SetText(limit, "1.5", 3);
  // The low word of lParam is the repeat count, here 0. The text is first filled up to 1.500 and
  // then stepped by 0.001.
  limit->SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(TextOf(limit), "1.501") << "a key without a repeat count is one press: completed, then stepped";
  limit->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  limit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(TextOf(limit), "1.501");
  EXPECT_EQ(Text(Find("limit"), true), "1.501");
  OnSpinBtnDown(Button("limit", 1));
  EXPECT_EQ(TextOf(limit), "1.502");
  EXPECT_EQ(limit->GetRepeatTimer(), 1u);
  // Five ticks pass without effect and the sixth steps once, from 1.502 to 1.503.
  for (int tick = 0; tick < 6; ++tick) limit->SendMessage(WM_TIMER, 1);
  EXPECT_EQ(TextOf(limit), "1.503");
  OnSpinBtnUp(Button("limit", 1));
  EXPECT_EQ(limit->GetRepeatTimer(), 0u);
  SetText(price, "12.5", 4);
  SavePicture("fx_spin_edits.png");
}

TEST_F(SpinEdits, SetEditValueWritesTheWindowOnlyWhenAskedAndTheParentAsEachClassDoes) {
  auto* price = EditOf<CUXCtlEditPrice>("price");
  auto* box = EditOf<CUXCtlSpinEditBoxEx>("box");
  auto* qty = EditOf<CUXCtlSpinEdit>("qty");
  ASSERT_TRUE(price && box && qty);
  SetText(price, "1", 1);
  // The second argument decides whether the price edit writes its own window. With 0 only the
  // table gets the value, so window and table differ until the next write.
  price->SetEditValue("23", 0);
  EXPECT_EQ(TextOf(price), "1") << "the window keeps its text without the flag";
  EXPECT_EQ(Text(Find("price"), true), "23");
  EXPECT_EQ(Text(Cell("price"), true), "1") << "the engine's edit reads the window";
  price->SetEditValue("45", 1);
  EXPECT_EQ(TextOf(price), "45");
  EXPECT_EQ(Text(Find("price"), true), "45");
  // The table is emptied first, so the value found below can only come from the call that follows.
  PutText(Find("box"), "", true);
  box->SetEditValue("7", 0);
  EXPECT_EQ(TextOf(box), "7.000") << "the boxed edit always writes its window; from outside, the change is formed";
  EXPECT_EQ(Text(Find("box"), true), "7.000");
  box->SetEditValue("8.000", 1);
  EXPECT_EQ(Text(Find("box"), true), "8.000");
  // The call reports success with the flag set, yet the window does not take the text, unlike in
  // the price edit. Code that calls this on a spin edit cannot count on the window changing.
  EXPECT_EQ(qty->SetEditValue("9", 1), 1);
  EXPECT_NE(TextOf(qty), "9") << "the spin edit writes its window itself";

  // A text too long once formatted is refused, never cut.
  auto* amount = EditOf<CUXCtlSpinEdit>("amount");
  ASSERT_NE(amount, nullptr);
  SetText(amount, "12.00", 5);
  const std::string before = Text(Find("amount"), true);
  // Ninety digits would need 29 separators and ".00", 122 characters in all. The test compares
  // with the value read beforehand, so it shows that no shortened form of the number gets through
  // to the table or the cell.
  SetText(amount, std::string(90, '9').c_str(), 90);
  EXPECT_EQ(Text(Find("amount"), true), before) << "the table keeps its value";
  EXPECT_EQ(Text(Cell("amount"), true), before) << "and so does the engine's edit";
}

TEST_F(SpinEdits, TheTableIsWrittenWithItsEventsLocked) {
  auto* watched = EditOf<CUXCtlSpinEdit>("watched");
  ASSERT_NE(watched, nullptr);
  // Opening the screen may already have run handlers, so the record of calls is cleared first. The
  // step then leaves "2", and the typed 7 lands behind it.
  ResetCalls();
  watched->SendMessage(WM_KEYDOWN, VK_UP, 1);
  Type(watched, "7");
  EXPECT_EQ(Text(Find("watched"), true), "27");
  EXPECT_EQ(Calls(), "") << "the table's value handler does not run for the edit's writes";
  // The counter-check: a write from elsewhere does reach the handler, so the empty record above
  // was not due to a handler that never runs.
  PutText(Find("watched"), "3", true);
  EXPECT_NE(Calls(), "") << "it runs for other writes";
}

TEST_F(SpinEdits, TheTableValueReachesTheEditWithItsEventsLocked) {
  IUXControl* table = Find("qty");
  auto* qty = EditOf<CUXCtlSpinEdit>("qty");
  ASSERT_NE(qty, nullptr);
  PutText(table, "42", true);
  EXPECT_EQ(Text(Cell("qty"), true), "42") << "onupdatevalue of the table copied it";
  // The handlers return 1 for a null control too, so an event without a source is passed over.
  EXPECT_EQ(OnUpdateSpinValue(nullptr), 1);
  EXPECT_EQ(OnChgSpinEdit(nullptr), 1);
  EXPECT_EQ(OnSubClassSpinEditVer0(nullptr), 1);
  EXPECT_EQ(OnSpinBtnDown(nullptr), 1);
  EXPECT_EQ(OnChangeDecPoint(nullptr), 1);
}

class OrderFields : public zbtest::ZbCtlScreen {
 protected:
  // The master list is shared by the process and not owned by the fixture. It is cleared and
  // filled before the screen opens, so the symbol is already there when handlers look for it. The
  // record starts zeroed, and whatever the copies do not reach stays zero.
  void SetUp() override {
    zbtest::ZbCtlScreen::SetUp();
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    master->clear();
    _ST_FXCODE usdjpy{};
    std::memcpy(usdjpy.szMarketDivision, "2", 1);
    std::memcpy(usdjpy.szCode, "USD/JPY", 7);
    std::memcpy(usdjpy.szDecPoint, "3", 1);
    std::memcpy(usdjpy.szPrcUnit, "00000005", 8);
    std::memcpy(usdjpy.szDigits, "123.456", 7);
    master->push_back(usdjpy);
    ASSERT_NE(Open("order", ScreenFile("order_fields.zsx")), nullptr);
    Widget()->show();
    QCoreApplication::processEvents();
  }
  // The modal hook of a test refers to a local list of that test, so it must be gone before
  // another box can open. The master is emptied so that the next test does not inherit the symbol.
  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    master->clear();
    zbtest::ZbCtlScreen::TearDown();
  }
  // Returns the plain window object, null if none is attached; the tests cast it to the class they
  // expect, since the fields of this screen differ in class.
  CWnd* EditOf(const char* table) {
    IUXCtlTable* t = Find<IUXCtlTable>(table, IID_IUXCtlTable);
    IUnknown* cell = nullptr;
    if (t) t->GetCell(0, 0, &cell);
    IOleWindow* ole = nullptr;
    HWND hwnd = nullptr;
    if (cell && cell->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK) {
      ole->GetWindow(&hwnd);
      ole->Release();
    }
    if (cell) cell->Release();
    return CWnd::FromHandlePermanent(hwnd);
  }
  // The only button asked for on this screen is in column 1. The pointer is borrowed and must not
  // be released.
  IUXControl* Button(const char* table) {
    IUXCtlTable* t = Find<IUXCtlTable>(table, IID_IUXCtlTable);
    IUnknown* cell = nullptr;
    if (t) t->GetCell(0, 1, &cell);
    IUXControl* control = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (cell) cell->Release();
    if (control) control->Release();
    return control;
  }
  static void PutExtra(IUXControl* control, const char* text) {
    BSTR wide = SysAllocStringSjis(text);
    control->put_ExtraData(wide);
    SysFreeString(wide);
  }
  // The price record of the screen: first rate, ask, bid and decimals at
  // their places.
  struct PriceRecord {
    // The fields lie at uneven offsets such as 27 and 45, so values are copied bytewise instead of
    // through a typed pointer. An eight-byte value fits only up to offset 56.
    unsigned char bytes[64] = {};
    void Put(size_t at, int64_t value) { std::memcpy(bytes + at, &value, sizeof value); }
  };
};

TEST_F(OrderFields, ASymbolGivesItsNumberFormatToTheNamedTables) {
  auto* bid = dynamic_cast<CUXCtlSpinEditNew*>(EditOf("bid"));
  auto* ask = dynamic_cast<CUXCtlSpinEditBoxEx*>(EditOf("ask"));
  ASSERT_NE(bid, nullptr);
  ASSERT_NE(ask, nullptr);
  PutText(Find("symbol"), "USD/JPY", true);
  EXPECT_EQ(bid->GetDecimals(), 3) << "both tables named in the Param, the unknown one skipped";
  EXPECT_EQ(bid->GetStep(), 5);
  // The maximum is one step of 0.005 below 100000, which matches the limit of five integer digits
  // given to the other edit.
  EXPECT_DOUBLE_EQ(bid->GetMaxValue(), 99999.995) << "four integer digits";
  EXPECT_EQ(ask->GetDecimals(), 3);
  EXPECT_EQ(ask->GetIntegerLimit(), 5);
  EXPECT_EQ(ask->GetStep(), 5);

  // Without a market division: the box, and the formats stay as they were.
  std::vector<std::string> boxes;
  // The hook answers the box with IDOK at once, so the test does not wait for a user, and each box
  // leaves one entry to count.
  platform::mfc::SetModalHook([&boxes](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    boxes.push_back("shown");
    return IDOK;
  });
  PutText(Find("ctlMK"), "", true);
  PutText(Find("symbol"), "EUR/USD", true);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(bid->GetDecimals(), 3);
  EXPECT_EQ(ask->GetIntegerLimit(), 5);
}

TEST_F(OrderFields, TheFirstPressOfAnEmptyPriceFieldFillsItWithTheRate) {
  auto* bid = dynamic_cast<CUXCtlSpinEditNew*>(EditOf("bid"));
  ASSERT_NE(bid, nullptr);
  IUXControl* table = Find("bid");
  PutText(Find("symbol"), "USD/JPY", true);  // the field takes the pair's decimals
  PriceRecord record;
  record.Put(10, 151234);
  record.Put(27, 151240);
  record.Put(36, 151230);
  const int32_t decimals = 3;
  std::memcpy(record.bytes + 45, &decimals, sizeof decimals);
  // The control keeps the address, not a copy: later changes to the record are seen without
  // putting it again. The record therefore has to outlive its use, and the pointer is taken back
  // near the end of the test.
  Find("ctlPrice")->put_UsrData(record.bytes);
  // The part before the bar names the control whose extra data selects the rate.
  PutExtra(table, "side|x");
  struct Case {
    // Selector 1 takes the rate at offset 27, 2 the one at 36, and 0 the first rate at 10. The
    // rates are whole numbers scaled by the decimals, so 151240 with three decimals reads 151.240.
    // A first rate of 0 gives a plain "0" without decimals.
    const char* selector;
    int64_t firstRate;
    const char* want;
  } cases[] = {{"1", 151234, "151.240"}, {"2", 151234, "151.230"}, {"0", 151234, "151.234"}, {"0", 0, "0"}};
  for (const Case& c : cases) {
    PutExtra(Find("side"), c.selector);
    record.Put(10, c.firstRate);
    // Only an empty field is filled from the record, so each round clears what the round before
    // left.
    PutText(table, "", true);
    OnSpinBtnDown(Button("bid"));
    OnSpinBtnUp(Button("bid"));
    EXPECT_EQ(Text(table, true), c.want) << "selector " << c.selector;
    EXPECT_EQ(bid->GetRepeatTimer(), 0u) << "the press only filled the field";
  }
  // A negative rate leaves the field empty and steps at once.
  PutExtra(Find("side"), "0");
  // The field is still set to selector 0, so this changes exactly the rate that would be filled
  // in. The running timer shows that the press was treated as a normal step.
  record.Put(10, -1);
  PutText(table, "", true);
  OnSpinBtnDown(Button("bid"));
  EXPECT_NE(bid->GetRepeatTimer(), 0u);
  OnSpinBtnUp(Button("bid"));
  // Without a price record in reach, stepping starts at once too.
  Find("ctlPrice")->put_UsrData(nullptr);
  PutText(table, "", true);
  OnSpinBtnDown(Button("bid"));
  EXPECT_NE(bid->GetRepeatTimer(), 0u);
  OnSpinBtnUp(Button("bid"));
}

}  // namespace
