// The symbol button bar on a screen: the buttons built from a fixture
// master (order, names, places, icons), the list's height, the selection
// of a symbol by click and by InsertCodeCtrl.
#include <algorithm>
#include <cstring>
#include <ostream>

#include "Popup.h"
#include "ZbCtlScreen.h"
#include "qntest/QtApplication.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/UXKeywords.h"
#include "zb_shm/ZBShm.h"

namespace {

// Fills two process-wide symbol lists, the full master and the user's own choice, and then opens
// screens whose creation handlers turn one of them into a column of buttons in a popup list. The
// tests read the buttons back as rows sorted by position and compare names, icon paths and places.
// They also follow a selection into the symbol control, its icon and alignment, and the order
// quantity. The lists must be filled before a screen is opened, because the buttons are built from
// them at that moment.
QNTEST_QT_APPLICATION();

// One row of a fixture list. The stem is the code with an underscore for the slash and goes into
// the record's control key; the trade unit is a zero-padded number of eight digits.
struct Symbol {
  const char* division;
  const char* code;
  const char* name;
  const char* stem;
  const char* tradeUnit;
};

class SymbolBar : public zbtest::ZbCtlScreen {
 protected:
  // The two lists differ in order and length on purpose, so the rows on a screen show which of
  // them it was built from.
  void SetUp() override {
    zbtest::ZbCtlScreen::SetUp();
    Fill(false, {{"2", "USD/JPY", "USD/JPY", "USD_JPY", "00010000"},
                 {"2", "EUR/USD", "EUR/USD", "EUR_USD", "00100000"},
                 {"2", "GBP/JPY", "GBP/JPY", "GBP_JPY", "00001000"},
                 {"2", "AUD/JPY", "AUD/JPY", "AUD_JPY", "00010000"},
                 {"2", "NZD/JPY", "NZD/JPY", "NZD_JPY", "00010000"}});  // no icon file
    // The user's list: three of them, in the user's order.
    Fill(true, {{"2", "EUR/USD", "EUR/USD", "EUR_USD", "00100000"},
                {"2", "USD/JPY", "USD/JPY", "USD_JPY", "00010000"},
                {"2", "GBP/JPY", "GBP/JPY", "GBP_JPY", "00001000"}});
  }
  // Both lists outlive the fixture, so they are emptied to keep these symbols out of later tests.
  void TearDown() override {
    Fill(false, {});
    Fill(true, {});
    zbtest::ZbCtlScreen::TearDown();
  }
  // Replaces one list completely: the user's list when shown is true, otherwise the master. The
  // record starts zeroed and each text copy stops one byte short of its field, so a longer text is
  // cut but still ends in a zero. The division is a single character.
  static void Fill(bool shown, const std::vector<Symbol>& symbols) {
    std::vector<_ST_FXCODE>* list = nullptr;
    shown ? Get_VxCodePtrEx(&list) : Get_VxCodePtr(&list);
    list->clear();
    for (const Symbol& s : symbols) {
      _ST_FXCODE r{};
      std::memcpy(r.szMarketDivision, s.division, 1);
      std::strncpy(r.szCode, s.code, sizeof r.szCode - 1);
      std::strncpy(r.szCtrlKey, s.stem, sizeof r.szCtrlKey - 1);
      std::strncpy(r.szDisplayName, s.name, sizeof r.szDisplayName - 1);
      std::strncpy(r.szTradeUnit, s.tradeUnit, sizeof r.szTradeUnit - 1);
      list->push_back(r);
    }
  }
  // The buttons of the list: name, value, text, icon path and top.
  struct Row {
    std::string name, value, text, icon;
    LONG top;
    bool operator==(const Row&) const = default;
  };
  // Looks up a fixed set of names and skips those the screen does not have, so a symbol outside
  // this set would go unnoticed until its name is added here. Tops are measured from the list's
  // top, which makes the first button 0, and the sort restores the order on screen.
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    RECT list = Rect(Find("codes"));
    for (const char* name : {"all_Issue", "USD/JPY", "EUR/USD", "GBP/JPY", "AUD/JPY", "NZD/JPY"}) {
      IUXControl* button = Find(name);
      if (!button) continue;
      BSTR extra = nullptr;
      button->get_ExtraData(&extra);
      rows.push_back({name, Text(button, true), Text(button), SjisFromBSTR(extra), Rect(button).top - list.top});
      SysFreeString(extra);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.top < b.top; });
    return rows;
  }
  friend void PrintTo(const Row& r, std::ostream* out) {
    *out << "{" << r.name << ", " << r.value << ", " << r.text << ", " << r.icon << ", " << r.top << "}";
  }
  // Asks for a loaded image, not just a path: a button can carry an icon path in its extra data
  // and still have no image.
  static bool HasIcon(IUXControl* control) {
    void* image = nullptr;
    control->get_ImageObject(&image);
    return image && static_cast<st_gdi_image*>(image)->handle != 0;
  }
  // The popup shows its buttons in a window of its own, and that window's height is what grows
  // with the rows.
  HWND ListWindow() { return static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("codes", IID_IUXCtlPopup))->OwnWindow(); }
  static LONG WindowHeight(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r.bottom - r.top;
  }
  // The screen with the list shown under the symbol control.
  void SaveOpenList(const char* name) {
    auto* list = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("codes", IID_IUXCtlPopup));
    RECT under = Rect(Find("symbol"));
    POINT corner{under.left, under.bottom};
    ClientToScreen(uxtest::HostOf(dialog_), &corner);
    RECT anchor{corner.x, corner.y, corner.x, corner.y};
    list->ShowPopup(Find("symbol"), &anchor);
    QCoreApplication::processEvents();
    SavePicture(name, list->OwnWindow());
  }
};

TEST_F(SymbolBar, TheUsersListBecomesButtonsAndTheFirstIsSelected) {
  ASSERT_NE(Open("bar", ScreenFile("symbol_bar.zsx")), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(Rows(), (std::vector<Row>{{"EUR/USD", "EUR/USD", "EUR/USD", "Res\\code\\EUR_USD.ico", 0},
                                      {"USD/JPY", "USD/JPY", "USD/JPY", "Res\\code\\USD_JPY.ico", 20},
                                      {"GBP/JPY", "GBP/JPY", "GBP/JPY", "Res\\code\\GBP_JPY.ico", 40}}));
  for (const char* name : {"EUR/USD", "USD/JPY", "GBP/JPY"}) EXPECT_TRUE(HasIcon(Find(name))) << name;
  // Three rows of 20 and 5 more make 65.
  EXPECT_EQ(WindowHeight(ListWindow()), 3 * 20 + 5);
  IUXControl* symbol = Find("symbol");
  EXPECT_EQ(Text(symbol, true), "EUR/USD") << "the first symbol selected";
  EXPECT_EQ(Text(symbol), "EUR/USD");
  EXPECT_TRUE(HasIcon(symbol)) << "with its icon";
  EXPECT_EQ(symbol->IsStyle(NCS_HCENTER), S_OK) << "the buttons centre their texts, and so does the symbol";
  // The unit "00100000" of EUR/USD loses its leading zeros and gains a separator.
  EXPECT_EQ(Text(Find("ctlQty"), true), "100,000") << "the quantity is the trade unit";
  EXPECT_EQ(Find("mtbl")->IsState(0x1), S_OK) << "the streaming buttons wait for fresh rates";
  IUnknown* buy = nullptr;
  BSTR buyName = SysAllocStringSjis("btn_Buy");
  // GetCtrl and QueryInterface each hand over a reference, so both are released; unlike the
  // pointers from Find, this button is not borrowed.
  Find("odrStrm")->GetCtrl(buyName, &buy);
  SysFreeString(buyName);
  ASSERT_NE(buy, nullptr);
  IUXControl* buyButton = nullptr;
  buy->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&buyButton));
  buy->Release();
  ASSERT_NE(buyButton, nullptr);
  BSTR reason = nullptr;
  buyButton->get_ExtraData(&reason);
  EXPECT_EQ(SjisFromBSTR(reason), "2");
  SysFreeString(reason);
  buyButton->Release();
  SaveOpenList("fx_symbol_bar.png");

  // A click on another symbol selects it; a button with an image that does
  // not centre its text gives the symbol the left alignment.
  PutText(Find("ctlQty"), "7", true);
  // Takes the centring style away from this one button, which still has its image, to reach the
  // case of left alignment.
  Find("GBP/JPY")->Modify_Style(NCS_HCENTER, 0);
  EXPECT_EQ(OnCodeCtrlClick(Find("GBP/JPY")), 1);
  EXPECT_EQ(Text(symbol, true), "GBP/JPY");
  EXPECT_EQ(symbol->IsStyle(NCS_LEFT), S_OK);
  EXPECT_EQ(symbol->IsStyle(NCS_HCENTER), S_FALSE);
  EXPECT_EQ(Text(Find("ctlQty"), true), "1,000");
  BSTR extra = nullptr;
  symbol->get_ExtraData(&extra);
  EXPECT_EQ(SjisFromBSTR(extra), "Res\\code\\GBP_JPY.ico");
  SysFreeString(extra);

  // One more symbol, trimmed, its "/" an "_" in the icon's name only.
  InsertCodeCtrl(symbol, "  AUD/JPY ");
  EXPECT_EQ(Rows().back(), (Row{"AUD/JPY", "AUD/JPY", "AUD/JPY", "Res\\code\\AUD_JPY.ico", 60}));
  EXPECT_EQ(WindowHeight(ListWindow()), 3 * 20 + 5 + 20);
  EXPECT_EQ(Text(symbol, true), "AUD/JPY") << "and selected";
  EXPECT_TRUE(HasIcon(Find("AUD/JPY")));
  // Blanks are trimmed to an empty code, and the second call has no symbol control to work from;
  // neither adds a button.
  InsertCodeCtrl(symbol, "   ");
  InsertCodeCtrl(nullptr, "USD/JPY");
  EXPECT_EQ(Rows().size(), 4u) << "an empty code adds nothing";

  // The icon again after the style sheet was read, for notice 100 only.
  EXPECT_EQ(Symbol_ChgBGImg(symbol, 101), 1);
  EXPECT_EQ(Symbol_ChgBGImg(symbol, 100), 1);
  EXPECT_TRUE(HasIcon(symbol));
  EXPECT_EQ(OnCodeCtrlClick(Find("ctlQty")), 1) << "a control outside a list: nothing";
  EXPECT_EQ(Text(symbol, true), "AUD/JPY");
}

TEST_F(SymbolBar, AnAllButtonComesFirstAndIsSelected) {
  ASSERT_NE(Open("bar", ScreenFile("symbol_bar_all.zsx")),
            nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  const std::vector<Row> rows = Rows();
  // Five symbols of the master and the extra button on top. That button takes the first 20, so the
  // symbols start at 20 and the fifth stands at 100.
  ASSERT_EQ(rows.size(), 6u) << "all_Issue and every symbol of the master";
  EXPECT_EQ(rows[0].name, "all_Issue");
  EXPECT_EQ(rows[1], (Row{"USD/JPY", "USD/JPY", "USD/JPY", "Res\\code\\USD_JPY.ico", 20}));
  EXPECT_EQ(rows[4], (Row{"AUD/JPY", "AUD/JPY", "AUD/JPY", "Res\\code\\AUD_JPY.ico", 80}));
  EXPECT_EQ(rows[5], (Row{"NZD/JPY", "NZD/JPY", "NZD/JPY", "Res\\code\\NZD_JPY.ico", 100}));
  // The path was still written to the button, as its row above shows; only the image is absent.
  EXPECT_FALSE(HasIcon(Find("NZD/JPY"))) << "a missing icon leaves the button without one";
  EXPECT_TRUE(HasIcon(Find("AUD/JPY")));
  EXPECT_EQ(Text(Find("symbol")), "ALL") << "all_Issue selected";
  EXPECT_EQ(Find("symbol")->IsStyle(NCS_HCENTER), S_OK) << "a button without an image centres the text";
  const RECT list = Rect(Find("codes"));
  // The expected height is the list's own top plus 125: 20 for the first button, 100 for the five
  // symbols and 5 more.
  EXPECT_EQ(list.bottom - list.top, list.top + 20 + 5 * 20 + 5) << "the whole list is moved to its own height";
}

TEST_F(SymbolBar, ASpaceSymbolStaysEmptyAndARowLimitHoldsTheHeight) {
  ASSERT_NE(Open("bar", ScreenFile("symbol_bar_space.zsx")), nullptr);
  Widget()->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(Text(Find("symbol"), true), "") << "no symbol selected";
  EXPECT_EQ(Text(Find("symbol")), "");
  // No symbol in the fixture has a trade unit of 5, so the quantity was not replaced by one.
  EXPECT_EQ(Text(Find("ctlQty"), true), "5");
  // Three buttons exist but the window is only two rows high, 45 in all: the limit holds the
  // height, not the number of buttons.
  EXPECT_EQ(WindowHeight(ListWindow()), 2 * 20 + 5);
  // An empty user's list: no buttons, no selection.
  Fill(true, {});
  // Building again from an empty list adds no buttons and does not remove the three already there.
  EXPECT_EQ(OnCreateCodeBtn(Find("codes")), 1);
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(OnCreateCodeBtn(nullptr), 1);
  EXPECT_EQ(CreateCodeBtn(nullptr), 1);
}

}  // namespace
