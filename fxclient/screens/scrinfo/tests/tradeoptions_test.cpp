// Screen 6110 in its three variants: the options loaded into the screen
// and saved back by each variant's codes, commas removed, the skip warning
// before the saved message, the reset that saves nothing, and the Ose
// quantity check that leaves the live record as it was.
#include <cstring>
#include <functional>
#include <optional>

#include "ControlScreens.h"
#include "ModalScreen.h"
#include "platform/mfc/app.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

// The program folder, the registry store and the Qt application are the
// test program's, set up by the user-message tests' file.

namespace fs = std::filesystem;

// The whole field is zeroed before the copy, so a shorter text put over a longer one leaves no old
// bytes behind. At most N - 1 bytes of the text are taken, which keeps the last byte as the
// terminator; longer text is cut off.
template <size_t N>
void Put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N - 1));
}
// Reads up to the first zero byte or the end of the array, whichever comes first, so a field
// filled to its last byte without a terminator is still read within its bounds.
template <size_t N>
std::string Get(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The file pointer also serves as the variant's identity: SaveOf, CreateOf, ResetOf and the tests
// compare it by address, not by text. Copies of the three constants below keep that pointer; a
// Variant built from another literal with the same path need not match.
struct Variant {
  const char* name;
  const char* file;
};
constexpr Variant kStandard{"standard", "scr\\FXF6110.zsx"}, kQwt{"QWT", "scr\\FXQWTF6110.zsx"},
    kOse{"Ose", "scr\\FXOSEF6110.zsx"};

class TradeOptions : public uxtest::ControlScreen {
 protected:
  // The order matters: the library link has to stand in the control folder before the module is
  // loaded, and the login and code lists are in place before a test opens a screen.
  void SetUp() override {
    uxtest::ControlScreen::SetUp();
    const fs::path root = uxtest::ControlFolder::Folder().Root();
    if (!fs::exists(root / "libscrinfo.so")) fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrinfo.so", root / "libscrinfo.so");
    links_.Add({"libzb_ctl.so", "libscrsystem.so"});
    module_ = platform::LoadModule("scrinfo.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    // The record starts zeroed and the copies carry no terminator of their own, so the zero bytes
    // after them end both texts. The user id comes back in the saving test as the front of the
    // settings section, opt00001_TradeCFG.
    _ST_LOGININFO login{};
    std::memcpy(login.szUserId, "opt00001", 8);
    std::memcpy(login.szAccountId, "OP-0001", 7);
    Set_LoginInfo(&login);
    std::vector<_ST_FXCODE>*master = nullptr, *shown = nullptr;
    Get_VxCodePtr(&master);
    Get_VxCodePtrEx(&shown);
    // Both lists belong to the shared store and may hold entries from before, so they are emptied
    // first and each ends up with exactly the three codes below.
    master->clear();
    shown->clear();
    for (const char* code : {"USD/JPY", "EUR/USD", "EUR/JPY"}) {
      _ST_FXCODE r{};
      r.szMarketDivision[0] = '3';
      // The copy stops one byte short of the field, and as r is zeroed that last byte remains the
      // terminator.
      std::strncpy(r.szCode, code, sizeof r.szCode - 1);
      std::strncpy(r.szDisplayName, code, sizeof r.szDisplayName - 1);
      master->push_back(r);
      shown->push_back(r);
    }
    boxes_ = std::make_unique<ordertest::BoxAnswerer>();
  }
  // Undoes SetUp from the end: the box answerer goes first, then the login, and the base fixture
  // ends what it set up last.
  void TearDown() override {
    boxes_.reset();
    Set_LoginInfo(nullptr);
    uxtest::ControlScreen::TearDown();
  }
  // The live record as the session store holds it.
  static _TRADE_OPT& Live() {
    _TRADE_OPT* live = nullptr;
    Get_TradeOption(&live);
    return *live;
  }
  // Builds a full record from fixed values, lets the caller change some of them and then stores
  // it, so no test depends on what an earlier one saved. The six limit and stop values all differ,
  // so a mixed-up pair shows: edB2, for instance, must read 22, the value put into szMStop.
  static void SetLive(const std::function<void(_TRADE_OPT&)>& change) {
    _TRADE_OPT r{};
    Put(r.szSymbol, "EUR/USD");
    Put(r.szAmount, "3");
    Put(r.szSlippage, "2");
    Put(r.szSide, "1");
    Put(r.szOpenClose, "1");
    Put(r.szExpire, "1");
    Put(r.szPattern, "0");
    Put(r.szSLimit, "11");
    Put(r.szSStop, "12");
    Put(r.szMLimit, "21");
    Put(r.szMStop, "22");
    Put(r.szLLimit, "31");
    Put(r.szLStop, "32");
    Put(r.szCFM, "1");
    Put(r.szTIME, "2026/12/01 09:00:00");
    change(r);
    Set_TradeOption(&r);
  }
  // Opens the shipped variant.
  bool OpenVariant(const Variant& v) {
    // Ending the previous screen first lets one test open several variants in a loop.
    EndOpenScreen();
    return OpenFile(v.file) != nullptr;
  }
  // Ends the open screen, which the fixture ends at the test's end only if
  // it is still the one it keeps: one opened over it would leave it open
  // for the tests after.
  void EndOpenScreen() {
    if (!dialog_) return;
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    // The cleared pointer makes a second call return at once, so the reference is not released
    // twice.
    dialog_ = nullptr;
  }
  // Runs a screen handler directly by its exported name, without a click. The cast fixes the
  // signature to one control argument and an int result. A missing export fails the test and gives
  // -1, which differs from the 0 and 1 the tests expect of the handlers.
  int Call(const char* name, IUXControl* control) {
    auto f = reinterpret_cast<int (*)(IUXControl*)>(platform::FindExport(module_, name));
    EXPECT_NE(f, nullptr) << name;
    return f ? f(control) : -1;
  }
  // A radio that is not found reads as unchecked, so only a true result also shows that the
  // control exists.
  bool On(const char* radio) {
    IUXCtlRadio* r = Find<IUXCtlRadio>(radio, IID_IUXCtlRadio);
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (r) r->get_Checked(&checked);
    return checked != VARIANT_FALSE;
  }
  // Sets the check state only; a test that wants the click handler's effect calls the handler
  // itself afterwards. The assertion leaves just this helper, so after a missing radio the test
  // fails but runs on.
  void Choose(const char* radio) {
    IUXCtlRadio* r = Find<IUXCtlRadio>(radio, IID_IUXCtlRadio);
    ASSERT_NE(r, nullptr) << radio;
    r->put_Checked(VARIANT_TRUE);
  }
  bool Visible(const char* name) { return Find(name) && Find(name)->IsState(NST_VISIBLE) == S_OK; }
  // A control that is not found counts as neither visible nor enabled. Enabled asks for the
  // disabled state and takes anything but S_OK as enabled.
  bool Enabled(const char* name) { return Find(name) && Find(name)->IsState(NST_DISABLE) != S_OK; }
  static const char* SaveOf(const Variant& v) {
    return v.file == kQwt.file ? "OnClickTradeOptQWT" : v.file == kOse.file ? "OnClickTradeOptOse" : "OnClickTradeOpt";
  }
  static const char* CreateOf(const Variant& v) {
    return v.file == kQwt.file ? "OnCreate6110QWT" : v.file == kOse.file ? "OnCreate6110Ose" : "OnCreate6110";
  }
  static const char* ResetOf(const Variant& v) {
    return v.file == kQwt.file ? "OnClickDefaultQWT" : v.file == kOse.file ? "OnClickDefaultOse" : "OnClickDefault";
  }

  platform::ModuleHandle module_ = nullptr;
  uxtest::ModuleLinks links_;
  std::unique_ptr<ordertest::BoxAnswerer> boxes_;
};

// The same stored code can mean different radios: expire 3 is rbGtd on the standard and Ose
// screens but rbGtc on QWT, where 4 is rbGtd. Likewise position 4 selects rbDFIFO on the first two
// and rbFIFO on QWT.
TEST_F(TradeOptions, EachVariantLoadsTheStoredCodesIntoItsRadios) {
  // The first row of pointers holds the codes put into the record, the second the radios that must
  // then be on, in the same order.
  struct Case {
    Variant v;
    const char *openClose, *expire, *pattern, *cfm;
    const char *position, *time, *patternRadio, *confirm;
    bool gtdShown, useChecked;
  } cases[] = {
      {kStandard, "4", "3", "1", "2", "rbDFIFO", "rbGtd", "rbA", "rbWarn", true, true},
      {kOse, "4", "3", "2", "3", "rbDFIFO", "rbGtd", "rbB", "rbSkip", true, false},
      {kQwt, "4", "3", "3", "1", "rbFIFO", "rbGtc", "rbC", "rbConfirm", false, true},
      {kQwt, "2", "4", "0", "1", "rbSettle", "rbGtd", "rbNot", "rbConfirm", true, false},
      {kStandard, "3", "1", "0", "1", "rbFIFO", "rbDay", "rbNot", "rbConfirm", false, false},
  };
  for (const Case& c : cases) {
    SetLive([&](_TRADE_OPT& r) {
      Put(r.szOpenClose, c.openClose);
      Put(r.szExpire, c.expire);
      Put(r.szExpDay, "7");
      Put(r.szPattern, c.pattern);
      Put(r.szCFM, c.cfm);
    });
    ASSERT_TRUE(OpenVariant(c.v)) << c.v.name;
    // Names the failing row by its variant and four codes; the first row gives "standard 4312".
    const std::string where = std::string(c.v.name) + " " + c.openClose + c.expire + c.pattern + c.cfm;
    EXPECT_EQ(Text(Find("ctlCde"), true), "EUR/USD") << where;
    EXPECT_EQ(Text(Find("edtQty"), true), "3") << where;
    EXPECT_EQ(Text(Find("cell_time"), true), "2026/12/01 09:00:00") << where;
    EXPECT_TRUE(On("rbBuy")) << where;
    EXPECT_TRUE(On(c.position)) << where;
    EXPECT_TRUE(On(c.time)) << where;
    EXPECT_TRUE(On(c.patternRadio)) << where;
    EXPECT_TRUE(On(c.confirm)) << where;
    // Where rbGtc is expected the visibility of the day list is not checked, so gtdShown then only
    // keeps the day's text from being compared.
    if (c.time != std::string("rbGtc")) {
      EXPECT_EQ(Visible("cb_Gtd"), c.gtdShown) << where;
    }
    if (c.gtdShown) {
      EXPECT_EQ(Text(Find("cb_Gtd"), true), "7") << where;
    }
    // The rbUse switch is looked up on the standard and QWT screens only; the useChecked value in
    // an Ose row is not read. Pattern code 0 means the switch is off, 1 to 3 that it is on.
    if (c.v.file != kOse.file) {
      EXPECT_EQ(On("rbUse"), c.useChecked) << where;
      EXPECT_EQ(Enabled("edA1"), c.useChecked) << where << ": the pattern fields follow the switch";
    }
    EXPECT_EQ(Text(Find("edB2"), true), "22") << where;
    EXPECT_EQ(Visible("ctlText"), c.confirm == std::string("rbSkip")) << where;
    if (c.v.file == kQwt.file) {
      EXPECT_EQ(Text(Find("edtSlippage"), true), "2") << where;
    }
  }
}

// Goes the other way from the loading test: radios are chosen, the variant's save handler is
// called and the stored codes are read back. rbGtd must be saved as 3 by the standard and Ose
// screens and as 4 by QWT, whose 3 stands for rbGtc.
TEST_F(TradeOptions, SavingWritesEachVariantsCodesAndClosesTheScreen) {
  struct Case {
    Variant v;
    const char *position, *time, *pattern, *confirm;
    const char *openClose, *expire, *patternCode, *cfm;
  } cases[] = {
      {kStandard, "rbDFIFO", "rbGtd", "rbB", "rbWarn", "4", "3", "2", "2"},
      {kOse, "rbSettle", "rbGtd", "rbNot", "rbConfirm", "2", "3", "0", "1"},
      {kQwt, "rbFIFO", "rbGtd", "rbC", "rbConfirm", "3", "4", "3", "1"},
      {kQwt, "rbNew", "rbGtc", "rbA", "rbWarn", "1", "3", "1", "2"},
      {kStandard, "rbNew", "rbDay", "rbNot", "rbConfirm", "1", "1", "0", "1"},
  };
  for (const Case& c : cases) {
    // The base record has side 1, so the 2 expected after choosing rbSell can only come from the
    // save.
    SetLive([](_TRADE_OPT&) {});
    ASSERT_TRUE(OpenVariant(c.v)) << c.v.name;
    const std::string where = std::string(c.v.name) + " " + c.position + " " + c.time;
    Choose("rbSell");
    Choose(c.position);
    Choose(c.time);
    if (c.time == std::string("rbGtd")) {
      IUXCtlCombo* combo = Find<IUXCtlCombo>("cb_Gtd", IID_IUXCtlCombo);
      ASSERT_NE(combo, nullptr);
      CB_SelectByValue(combo, "14");
    }
    // Outside Ose the pattern goes through the switch first: rbUse is chosen before rbA, rbB or
    // rbC. On Ose the pattern radio is chosen alone.
    if (c.v.file != kOse.file) Choose(c.pattern == std::string("rbNot") ? "rbNot" : "rbUse");
    Choose(c.pattern);
    Choose(c.confirm);
    // The commas must be dropped, not read as a decimal sign: 10,000 is saved as 10000, 1,5 as 15
    // and 1,2 as 12.
    PutText(Find("edtQty"), "10,000", true);
    PutText(Find("edA1"), "1,5", true);
    if (c.v.file == kQwt.file) PutText(Find("edtSlippage"), "1,2", true);
    // Emptied just before the save, so that the count below covers this save alone.
    boxes_->shown.clear();
    EXPECT_EQ(Call(SaveOf(c.v), Find("btnSave")), 1) << where;
    const _TRADE_OPT& r = Live();
    EXPECT_EQ(Get(r.szSide), "2") << where;
    EXPECT_EQ(Get(r.szOpenClose), c.openClose) << where;
    EXPECT_EQ(Get(r.szExpire), c.expire) << where;
    if (c.time == std::string("rbGtd")) {
      EXPECT_EQ(Get(r.szExpDay), "14") << where;
    }
    EXPECT_EQ(Get(r.szPattern), c.patternCode) << where;
    EXPECT_EQ(Get(r.szCFM), c.cfm) << where;
    EXPECT_EQ(Get(r.szAmount), "10000") << where;
    EXPECT_EQ(Get(r.szSLimit), "15") << where;
    EXPECT_EQ(Get(r.szSymbol), "EUR/USD") << where;
    if (c.v.file == kQwt.file) {
      EXPECT_EQ(Get(r.szSlippage), "12") << where;
    }
    // The save puts in a time of its own; the test only asks that it is no longer the loaded one.
    EXPECT_NE(Get(r.szTIME), "2026/12/01 09:00:00") << where;
    EXPECT_EQ(GetCfgValue("opt00001_TradeCFG", "Amount", "").str(), "10000") << where << ": saved to the user's section";
    // No row chooses rbSkip, so the saved message is the only box.
    ASSERT_EQ(boxes_->shown.size(), 1u) << where;
    EXPECT_NE(boxes_->shown[0].text.find("設定を保存しました。"), std::string::npos) << boxes_->shown[0].text;
  }
}

TEST_F(TradeOptions, SkippingTheConfirmationWarnsBeforeTheSavedMessage) {
  for (const Variant& v : {kStandard, kQwt, kOse}) {
    SetLive([](_TRADE_OPT&) {});
    ASSERT_TRUE(OpenVariant(v));
    Choose("rbSkip");
    // The handler is called by hand because it is what shows the warning and changes the table's
    // height: 125 with the warning, 60 without it.
    EXPECT_EQ(Call("OnClickConfirm", Find("rbSkip")), 1);
    EXPECT_TRUE(Visible("ctlText")) << v.name;
    RECT table = Rect(Find("tbl_warn"));
    EXPECT_EQ(table.bottom - table.top, 125) << v.name;
    boxes_->shown.clear();
    EXPECT_EQ(Call(SaveOf(v), Find("btnSave")), 1);
    // The order of the two boxes is part of the check: the warning is first, the saved message
    // second.
    ASSERT_EQ(boxes_->shown.size(), 2u) << v.name;
    EXPECT_NE(boxes_->shown[0].text.find("注文確認画面の省略が設定されました。"), std::string::npos) << boxes_->shown[0].text;
    EXPECT_NE(boxes_->shown[1].text.find("設定を保存しました。"), std::string::npos) << boxes_->shown[1].text;
    EXPECT_EQ(Get(Live().szCFM), "3");
  }
  // Choosing the confirmation again hides the warning.
  ASSERT_TRUE(OpenVariant(kStandard));
  Choose("rbConfirm");
  Call("OnClickConfirm", Find("rbConfirm"));
  EXPECT_FALSE(Visible("ctlText"));
  RECT table = Rect(Find("tbl_warn"));
  EXPECT_EQ(table.bottom - table.top, 60);
}

TEST_F(TradeOptions, ResetShowsTheDefaultsAndSavesNothing) {
  struct Case {
    Variant v;
    const char *side, *time;
  } cases[] = {{kStandard, "rbSell", "rbDay"}, {kQwt, "rbBuy", "rbGtc"}, {kOse, "rbSell", "rbDay"}};
  for (const Case& c : cases) {
    // Pattern 2 and confirmation 3 differ from the defaults of all three variants, so rbNot and
    // rbConfirm after the reset show that the screen really changed.
    SetLive([](_TRADE_OPT& r) {
      Put(r.szSide, "1");
      Put(r.szExpire, "3");
      Put(r.szPattern, "2");
      Put(r.szCFM, "3");
    });
    // A copy by value; a reference would compare the live record with itself at the end.
    const _TRADE_OPT before = Live();
    ASSERT_TRUE(OpenVariant(c.v));
    // One answer is queued, for the first question only: the first reset is cancelled and returns
    // 0, the second is accepted and returns 1.
    boxes_->answers = {IDCANCEL};
    EXPECT_EQ(Call(ResetOf(c.v), Find("btnDefault")), 0) << c.v.name;
    EXPECT_TRUE(On("rbB")) << c.v.name << ": a cancelled reset changes nothing";
    EXPECT_EQ(Call(ResetOf(c.v), Find("btnDefault")), 1) << c.v.name;
    ASSERT_FALSE(boxes_->shown.empty());
    EXPECT_NE(boxes_->shown.back().text.find("初期設定に戻します。よろしいですか？"), std::string::npos);
    EXPECT_TRUE(On(c.side)) << c.v.name;
    EXPECT_TRUE(On(c.time)) << c.v.name;
    EXPECT_TRUE(On("rbNot")) << c.v.name;
    EXPECT_TRUE(On("rbConfirm")) << c.v.name;
    EXPECT_EQ(Text(Find("edtQty"), true), "1") << c.v.name;
    EXPECT_EQ(Text(Find("edC2"), true), "100") << c.v.name;
    EXPECT_EQ(Text(Find("ctlCde"), true), "USD/JPY") << c.v.name;
    // The time shown stays the loaded one, as a reset is not a save.
    EXPECT_EQ(Text(Find("cell_time"), true), "2026/12/01 09:00:00") << c.v.name;
    if (c.v.file == kQwt.file) {
      EXPECT_EQ(Text(Find("edtSlippage"), true), "0");
    }
    // Comparing all the bytes also catches a change in a field that has no check of its own here.
    EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0) << c.v.name << ": the live record is untouched";
  }
}

TEST_F(TradeOptions, OseRefusesAQuantityNotAboveZeroWithTheRecordUnchanged) {
  // Covers zero, an empty field, a negative number and text that is no number; each must be
  // refused in the same way.
  for (const char* quantity : {"0", "", "-5", "abc"}) {
    SetLive([](_TRADE_OPT&) {});
    const _TRADE_OPT before = Live();
    ASSERT_TRUE(OpenVariant(kOse));
    // These choices differ from the stored side 1, position 1 and expire 1, so a handler that
    // wrote the radios before checking the quantity would be caught by the comparison below.
    Choose("rbSell");
    Choose("rbDFIFO");
    Choose("rbGtd");
    PutText(Find("edtQty"), quantity, true);
    boxes_->shown.clear();
    EXPECT_EQ(Call("OnClickTradeOptOse", Find("btnSave")), 0) << quantity;
    ASSERT_EQ(boxes_->shown.size(), 1u) << quantity;
    // The message table's text is Shift-JIS and is converted to UTF-8 before it is searched for in
    // the box's text. With only one box shown, the saved message cannot have followed.
    EXPECT_NE(boxes_->shown[0].text.find(platform::SjisToUtf8(GetString("ERR_1024").str())), std::string::npos) << boxes_->shown[0].text;
    EXPECT_EQ(std::memcmp(&before, &Live(), sizeof before), 0) << quantity << ": nothing reached the live record";
  }
}

TEST_F(TradeOptions, TheDayAndPeriodRadiosAndThePatternSwitch) {
  SetLive([](_TRADE_OPT&) {});
  ASSERT_TRUE(OpenVariant(kStandard));
  EXPECT_EQ(Call("OnClickGTD", Find("rbGtd")), 1);
  EXPECT_TRUE(Visible("cb_Gtd"));
  EXPECT_EQ(Call("OnClickDay", Find("rbDay")), 1);
  EXPECT_FALSE(Visible("cb_Gtd"));
  // The record was stored with pattern 0, so no pattern is chosen yet when the switch is turned
  // on; that is why rbA is expected below.
  Choose("rbUse");
  EXPECT_EQ(Call("OnClickPatternUse", Find("rbUse")), 1);
  for (const char* name : {"rbA", "rbB", "rbC", "edA1", "edC2"}) EXPECT_TRUE(Enabled(name)) << name;
  EXPECT_TRUE(On("rbA")) << "the first pattern is chosen when none was";
  Choose("rbNot");
  Call("OnClickPatternUse", Find("rbNot"));
  for (const char* name : {"rbA", "rbB", "rbC", "edA1", "edC2"}) EXPECT_FALSE(Enabled(name)) << name;
  // Without the controls the handlers say so.
  EndOpenScreen();
  // A dialog with a single cell: the handlers find none of the controls they work on and must
  // return 0.
  ASSERT_NE(Open("bare", "<dialog frame-size=\"0\" width=\"100\" height=\"40\"><cell name=\"c\" left=\"0\" top=\"0\" "
                         "width=\"10\" height=\"10\"/></dialog>"),
            nullptr);
  EXPECT_EQ(Call("OnClickDay", Find("c")), 0);
  EXPECT_EQ(Call("OnClickGTD", Find("c")), 0);
  EXPECT_EQ(Call("OnClickTradeOpt", Find("c")), 0);
}

// The fourth position radio names the same-day FIFO settlement as the
// order screens name it, whole within its row.
TEST_F(TradeOptions, TheSameDayFIFORadioIsNamedAsOnTheOrderScreens) {
  for (const Variant& v : {kStandard, kOse}) {
    ASSERT_TRUE(OpenVariant(v)) << v.name;
    IUXControl* radio = Find("rbDFIFO");
    ASSERT_NE(radio, nullptr) << v.name;
    EXPECT_EQ(Text(radio), "日計りFIFO") << v.name;
    // Only the right edges are compared: the radio may end at the row's edge but not beyond it.
    const RECT r = Rect(radio), row = Rect(Find("grpPos"));
    EXPECT_LE(r.right, row.right) << v.name;
  }
}

// The three screens, each with the warning hidden and shown, for a look.
TEST_F(TradeOptions, ThePictures) {
  for (const Variant& v : {kStandard, kQwt, kOse}) {
    for (const char* cfm : {"1", "3"}) {
      SetLive([&](_TRADE_OPT& r) {
        Put(r.szCFM, cfm);
        Put(r.szPattern, "2");
        Put(r.szExpire, "3");
        Put(r.szExpDay, "7");
      });
      ASSERT_TRUE(OpenVariant(v));
      // Gives six names, such as trade_options_QWT.png and trade_options_QWT_warning.png;
      // confirmation code 3 is the one that shows the warning.
      const std::string name = std::string("trade_options_") + v.name + (cfm[0] == '3' ? "_warning" : "") + ".png";
      ordertest::SavePictureOf(Widget(), name.c_str());
    }
  }
}

}  // namespace
