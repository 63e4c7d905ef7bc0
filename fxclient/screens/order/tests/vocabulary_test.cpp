// The order vocabulary, the cell and control helpers and the list-screen
// helpers of the order screens' module, loaded as the engine loads it and
// run on screens of the real engine.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Screen2110Fixture.h"
#include "platform/loader.h"
#include "platform/win.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderExports.h"
#include "scrorder/OrderList.h"
#include "zb_utl/ZBConfig.h"

namespace {

// gtest takes ownership of a registered environment, sets environments up in the order they were
// added and tears them down in reverse. Variables of one file initialise from top to bottom, so
// the store is registered before the control folder; keep this order.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

platform::ModuleHandle Module() { return ordertest::OrderModule(); }

// Takes over the string: the text is copied out first, then the BSTR is freed, so a caller must
// not read or free it again.
std::string Utf8(BSTR text) {
  std::string out = platform::SjisToUtf8(SjisFromBSTR(text));
  SysFreeString(text);
  return out;
}

// The text of a code as UTF-8, to compare with the literals of this file. The BSTR that GetOrdText
// hands out is freed on the way, so table rows can call this without cleaning up.
std::string Shown(int kind, const char* code) { return Utf8(SCR(GetOrdText)(kind, code)); }

class OrderVocabulary : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test calls an export of a module
  // that did not load.
  void SetUp() override { ASSERT_NE(Module(), nullptr) << platform::LastLoadError(); }
};

TEST_F(OrderVocabulary, EveryKindShowsItsCodesByItsTable) {
  // A code outside its kind's table comes back as it was given, such as kind 1 with "6" or kind 14
  // with "17". Several codes can share one text: "3" and "11" both show OCO. Kinds 3, 7 and 15
  // group digits instead, and 15 shows "0" as nothing. A null code shows as empty text.
  struct Case {
    int kind;
    const char* code;
    const char* shown;
  } cases[] = {
      {0, "free text", "free text"}, {1, "1", "通常"}, {1, "2", "ストリーミング"}, {1, "3", "OCO"}, {1, "11", "OCO"},
      {1, "4", "IFD"}, {1, "5", "IFD-OCO"}, {1, "13", "IFD-OCO"}, {1, "7", "IFD-STR"}, {1, "8", "IFO-STR"},
      {1, "6", "6"}, {2, "1", "大証"}, {2, "2 ", "OTC"}, {2, "9", "9"}, {4, "0", "指定なし"}, {4, "1", "成行"},
      {4, "21", "指値"}, {4, "4", "ストップリミット"}, {4, "5", "ベストレート"}, {4, "6", "リミテッドマーケット"},
      {4, "7", "指成"}, {4, "8", "FAS"}, {4, "9", "トレール"}, {4, "X", "X"}, {5, "1", "買"}, {5, "2", "売"},
      {5, "3", "3"}, {6, "1", "新規"}, {6, "2", "決済"}, {6, "3", "FIFO"}, {6, "4", "日計りFIFO"}, {8, "1", "DAY"},
      {8, "2", "WEEK"}, {8, "3", "GTC"}, {8, "4", "FAK"}, {8, "A", "FAK"}, {8, "5", "FOK"}, {8, "O", "FOK"},
      {8, "8", "GTD"}, {8, "7", "7"}, {14, "1", "受付済"}, {14, "2", "注文中"}, {14, "3", "注文済"},
      {14, "4", "一部約定"}, {14, "5", "約定済"}, {14, "6", "訂正中"}, {14, "7", "取消中"}, {14, "8", "取消済"},
      {14, "9", "待機中"}, {14, "10", "失効"}, {14, "11", "拒否"}, {14, "12", "約定取消済"}, {14, "13", "不出来"},
      {14, "14", "訂正受付済"}, {14, "15", "取消受付済"}, {14, "16", "指値待機中"}, {14, "17", "17"},
      {3, "1000000", "1,000,000"}, {7, "-1234.5", "-1,234.5"}, {15, "0", ""}, {15, "12345", "12,345"},
      {99, "as is", "as is"}, {3, nullptr, ""}, {1, nullptr, ""}};
  for (const Case& c : cases) EXPECT_EQ(Shown(c.kind, c.code), c.shown) << c.kind << " " << (c.code ? c.code : "null");
  // Compared as a raw pointer, because an empty code of kind 14 must give no string at all, not an
  // empty one.
  EXPECT_EQ(SCR(GetOrdText)(14, ""), nullptr);
}

// The same code "3" is asked for three times with the setting changed in between. The text must
// follow each change, so it cannot be kept from the first call. The last step also leaves the
// setting at the value that shows ストップ.
TEST_F(OrderVocabulary, TheStopTypeFollowsTheSiteCode) {
  EXPECT_EQ(Shown(4, "3"), "ストップ");
  ASSERT_TRUE((SetCfgInt("PRODUCT", "Site-Code", 8), true));
  EXPECT_EQ(Shown(4, "3"), "逆指値");
  ASSERT_TRUE((SetCfgInt("PRODUCT", "Site-Code", 2), true));
  EXPECT_EQ(Shown(4, "3"), "ストップ");
}

TEST_F(OrderVocabulary, TheInstallationHoldsTheTextsTheScreensShowByKey) {
  EXPECT_EQ(platform::SjisToUtf8(static_cast<const char*>(GetString("ERR_1011"))), "数量を正しく入力してください。");
}

TEST_F(OrderVocabulary, ShownTextsTurnBackIntoTheirCodes) {
  // Result 1 with "?" means the kind can be turned back but no text matched; result 0 means a null
  // text or a kind that is not turned back, such as 3 or 8. The way back is not an exact inverse:
  // code "7" shows IFD-STR, which returns as "4".
  struct Case {
    int kind;
    const char* text;
    int result;
    const char* code;  // what `out` holds afterwards ("?" untouched)
  } cases[] = {
      {0, "anything", 1, "anything"}, {1, "通常", 1, "1"}, {1, "ストリーミング", 1, "2"}, {1, "OCO", 1, "3"},
      {1, "IFD", 1, "4"}, {1, "IFD-OCO", 1, "5"}, {1, "IFD-STR", 1, "4"}, {1, "xIFD-OCOx", 1, "5"},
      {1, "?", 1, "?"}, {2, "大証", 1, "1"}, {2, "OTC", 1, "2"}, {4, "指定なし", 1, "0"}, {4, "成行", 1, "1"},
      {4, "指値", 1, "2"}, {4, "ストップ", 1, "3"}, {4, "逆指値", 1, "?"}, {4, "ストップリミット", 1, "4"},
      {4, "新ストップリミット", 1, "4"}, {4, "トレール", 1, "9"}, {5, "買", 1, "1"}, {5, "売", 1, "2"},
      {6, "新規", 1, "1"}, {6, "日計りFIFO", 1, "4"}, {14, "受付済", 1, "1"}, {14, "指値待機中", 1, "16"},
      {14, "失効", 1, "10"}, {14, "unknown", 1, "?"}, {3, "1,000", 0, "?"}, {7, "1", 0, "?"}, {8, "GTD", 0, "?"},
      {15, "1", 0, "?"}, {1, nullptr, 0, "?"}};
  for (const Case& c : cases) {
    // Set afresh for each row, so a code written by the row before cannot pass for one written by
    // this call.
    char out[64] = "?";
    // The converted text needs a name of its own to stay alive during the call. Null is passed on
    // separately below, since an empty string would be a different input.
    const std::string text = c.text ? platform::Utf8ToSjis(c.text) : std::string();
    EXPECT_EQ(SCR(GetOrdCode)(c.kind, c.text ? text.c_str() : nullptr, out), c.result) << c.kind << " " << (c.text ? c.text : "null");
    EXPECT_STREQ(out, c.code) << c.kind << " " << (c.text ? c.text : "null");
  }
}

TEST_F(OrderVocabulary, KindsTradesAndPips) {
  // The second and third pattern characters are compared with the first characters of method and
  // type: "13" and "2x" pass "112". The first one does not decide these rows, as market "1" passes
  // "212". A type given where the pattern ends early, as with "12", fails, while a null type
  // passes there.
  struct Kind {
    const char* market;
    const char* method;
    const char* type;
    const char* pattern;
    int result;
  } kinds[] = {{"2", "1", "2", "112", 1}, {"1", "1", "2", "212", 1}, {"1", "1", "3", "112", 0},
               {"1", "2", nullptr, "12", 1}, {"1", "2", "1", "12", 0}, {"1", nullptr, nullptr, "1", 1},
               {"1", "13", "2x", "112", 1}, {"1", "1", "2", nullptr, 0}};
  for (const Kind& k : kinds)
    EXPECT_EQ(SCR(VerifyOrdType)(k.market, k.method, k.type, k.pattern), k.result) << (k.pattern ? k.pattern : "null");
  // The relation has a direction: 2704 accepts 2904 as its partner, but 2904 does not accept 2704.
  // Swapping the arguments at a call therefore changes the answer.
  struct Pair {
    int first, second, same;
  } pairs[] = {{2704, 2704, 1}, {2704, 2904, 1}, {2709, 2909, 1}, {7451, 7461, 1}, {7452, 7462, 1},
               {7462, 7452, 0}, {2904, 2704, 0}, {2704, 2909, 0}, {7451, 7462, 0}};
  for (const Pair& p : pairs) EXPECT_EQ(SCR(IsSameTR)(p.first, p.second), p.same) << p.first << "/" << p.second;
  // Only '2' among these three scales the number, by ten: 5 becomes 50. With '1' and '3' it comes
  // back unchanged, sign included.
  EXPECT_EQ(SCR(GetPipp)('2', 5), 50);
  EXPECT_EQ(SCR(GetPipp)('1', 5), 5);
  EXPECT_EQ(SCR(GetPipp)('3', -4), -4);
}

TEST_F(OrderVocabulary, NumberTexts) {
  // Digits are gathered and all else is skipped, the decimal point too, so "1,234.5" becomes 12345
  // and not 1234. The size limits how much is read: 3 turns "123456" into 123. The overlong run of
  // nines stops at a value that still fits int64_t.
  struct Case {
    const char* text;
    size_t size;
    int64_t value;
  } cases[] = {{"1,234.5", 100, 12345}, {"", 100, 0}, {nullptr, 100, 0}, {"a1b2", 100, 12},
               {"123456", 3, 123}, {"99999999999999999999999", 100, 999999999999999999}};
  for (const Case& c : cases) EXPECT_EQ(SCR(CastingInteger)(c.text, c.size), c.value) << (c.text ? c.text : "null");
  // An array and not a pointer to a literal, because the digits are gathered in place: R, the dash
  // and x drop out and "74529" remains.
  char gathered[] = "R7452-x9";
  SCR(_gatherNumber)(gathered);
  EXPECT_STREQ(gathered, "74529");
  // One buffer serves all the calls below. Zero must leave it alone in each of the three
  // functions, so "kept" survives them; then 123456 with three decimals overwrites it with
  // "123.456".
  char out[32] = "kept";
  SCR(Int2QtyZEROISNULL)(0, out, sizeof out);
  SCR(Int642QtyZEROISNULL)(0, out, sizeof out);
  SCR(SetDotPointZEROISNULL)(out, 0, 3);
  EXPECT_STREQ(out, "kept");
  SCR(SetDotPointZEROISNULL)(out, 123456, 3);
  EXPECT_STREQ(out, "123.456");
  SCR(Int2QtyZEROISNULL)(1500, out, sizeof out);
  // Checks only that a nonzero quantity was written over the earlier text, not how it is
  // formatted.
  EXPECT_STRNE(out, "123.456");
}

// Cells, named controls and list helpers on one screen of the engine.
class OrderHelpers : public uxtest::ControlScreen {
 protected:
  // Hides the base fixture's SetUp, so that one must be called by hand. It comes after the module
  // check, which returns early on failure and so opens nothing for a test that cannot run.
  void SetUp() override {
    ASSERT_NE(Module(), nullptr) << platform::LastLoadError();
    uxtest::ControlScreen::SetUp();
  }
  IUXCtlTable* Table() { return Find<IUXCtlTable>("tbl", IID_IUXCtlTable); }
  std::string CellValue(int row, int column) {
    IUnknown* cell = nullptr;
    Table()->GetCell(row, column, &cell);
    IUXControl* control = nullptr;
    if (cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    // GetCell and QueryInterface each hand out a reference of their own, so the cell can go here
    // while the control stays valid until its text is read.
    if (cell) cell->Release();
    std::string text = control ? Text(control, true) : "<none>";
    if (control) control->Release();
    return text;
  }
};

// The table has three rows and columns, so indexes from 3 up lie outside it. The param of "amount"
// names the field that receives its formatted text.
constexpr char kHelperScreen[] = R"(<dialog frame-size="0" width="300" height="200">
  <table name="tbl" left="0" top="0" width="200" height="60" row="3" col="3"/>
  <edit name="amount" left="0" top="80" width="80" height="20" param="shown"/>
  <edit name="shown" left="100" top="80" width="120" height="20"/>
  <edit name="division" left="0" top="110" width="80" height="20"/>
  <edit name="state" left="100" top="110" width="80" height="20"/>
  <edit name="code" left="0" top="140" width="80" height="20"/>
</dialog>)";

TEST_F(OrderHelpers, CellsTakeCodesAsTextsAndGiveThemBackWithinTheBuffer) {
  ASSERT_NE(Open("cells", kHelperScreen), nullptr);
  IUXCtlTable* table = Table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(SCR(PutTblCellValue)(5, table, 0, 0, "1"), 1);
  EXPECT_EQ(CellValue(0, 0), "買");
  // A null text means different things by kind: kind 9 leaves the cell as it was, while kind 0
  // just below empties it.
  EXPECT_EQ(SCR(PutTblCellValue)(9, table, 0, 0, nullptr), 1);
  EXPECT_EQ(CellValue(0, 0), "買");
  EXPECT_EQ(SCR(PutTblCellValue)(0, table, 0, 0, nullptr), 1);
  EXPECT_EQ(CellValue(0, 0), "");
  EXPECT_EQ(SCR(PutTblCellValue)(3, table, 1, 1, "1234567"), 1);
  EXPECT_EQ(CellValue(1, 1), "1,234,567");
  EXPECT_EQ(SCR(PutTblCellValue)(0, table, 9, 9, "x"), 0);
  EXPECT_EQ(SCR(PutTblCellValue)(0, nullptr, 0, 0, "x"), 0);
  EXPECT_EQ(SCR(PutTblCellValueData)(table, 2, 2, "raw 1"), 1);
  EXPECT_EQ(CellValue(2, 2), "raw 1");

  // Four bytes hold three characters and the terminator, so "1,234,567" is cut to "1,2".
  char small[4] = "old";
  EXPECT_EQ(SCR(GetTblCellValue)(table, 1, 1, small, sizeof small), 1);
  EXPECT_STREQ(small, "1,2");  // cut to the buffer, terminated
  // Relies on cell (0, 0) having been emptied above by the null text of kind 0.
  char kept[8] = "kept";
  EXPECT_EQ(SCR(GetTblCellValue)(table, 0, 0, kept, sizeof kept), 1);  // empty value: buffer as it was
  EXPECT_STREQ(kept, "kept");
  EXPECT_EQ(SCR(GetTblCellValue)(nullptr, 0, 0, kept, sizeof kept), 0);
  EXPECT_EQ(SCR(GetTblCellValue)(table, 7, 0, kept, sizeof kept), 0);

  EXPECT_EQ(SCR(PutTblCellExtraData)(0, table, 2, 0, "12345678901"), 1);
  char extra[6] = "xxxxx";
  EXPECT_EQ(SCR(GetTblCellExtraData)(table, 2, 0, extra, sizeof extra), 1);
  EXPECT_STREQ(extra, "12345");
  EXPECT_EQ(SCR(PutTblCellExtraData)(0, table, 2, 0, nullptr), 1);  // null leaves it
  EXPECT_EQ(SCR(GetTblCellExtraData)(table, 2, 0, extra, sizeof extra), 1);
  EXPECT_STREQ(extra, "12345");
  EXPECT_EQ(SCR(GetTblCellExtraData)(table, 2, 1, extra, sizeof extra), 1);  // an empty one is copied
  EXPECT_STREQ(extra, "");

  EXPECT_EQ(SCR(SetTBLCELLEnable)(nullptr, 0, 0, 0), 0);
  // A cell outside the table still counts as done here; only the null table gives 0. The value
  // functions above answer 0 in both cases.
  EXPECT_EQ(SCR(SetTBLCELLEnable)(table, 8, 8, 0), 1);
  EXPECT_EQ(SCR(SetTBLCELLEnable)(table, 0, 1, 0), 1);
}

TEST_F(OrderHelpers, NamedControlsAndAmountsInYen) {
  ASSERT_NE(Open("named", kHelperScreen), nullptr);
  IUXControl* amount = Find("amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(SCR(PutMessage)(amount, "division", "2"), 1);
  EXPECT_EQ(SCR(PutMessage)(amount, "missing", "2"), 0);
  char record[64];
  // Filling the record first makes stray writes visible: the division "2" must land at offset 41
  // with a zero at 42, and offset 40 must keep its 'x'.
  std::memset(record, 'x', sizeof record);
  EXPECT_EQ(SCR(PutMarketDivision)(amount, "division", record), 1);
  EXPECT_EQ(record[41], '2');
  EXPECT_EQ(record[42], '\0');
  EXPECT_EQ(record[40], 'x');
  BSTR value = nullptr;
  EXPECT_EQ(SCR(GetCtrlValue)(amount, "division", &value), 1);
  // The caller owns the returned string, and Utf8 frees it. The failed lookup that follows is
  // judged by its result alone, so the old pointer is not read again.
  EXPECT_EQ(Utf8(value), "2");
  EXPECT_EQ(SCR(GetCtrlValue)(amount, "none", &value), 0);

  // A plus sign is dropped, a minus kept, and commas already present are not doubled. An empty
  // amount returns 0 and leaves the target field alone.
  struct Case {
    const char* value;
    int result;
    const char* shown;
  } cases[] = {{"+1234567", 1, "1,234,567 円"}, {"1,234", 1, "1,234 円"}, {"-500", 1, "-500 円"}, {"", 0, "unchanged"}};
  for (const Case& c : cases) {
    PutText(Find("shown"), "unchanged", true);
    PutText(amount, c.value, true);
    EXPECT_EQ(SCR(OnApplyComma)(amount), c.result) << c.value;
    EXPECT_EQ(Text(Find("shown"), true), c.shown) << c.value;
  }

  IUXControl* state = Find("state");
  // "0" and an empty text disable the control, but "1" does not enable it: the last row starts
  // disabled and stays so.
  struct Enable {
    const char* value;
    bool before, after;
  } enables[] = {{"0", true, false}, {"", true, false}, {"1", true, true}, {"1", false, false}};
  for (const Enable& e : enables) {
    state->EnableControl(e.before ? VARIANT_TRUE : VARIANT_FALSE);
    PutText(state, e.value, true);
    EXPECT_EQ(SCR(OnSetEnableStat)(state), 1);
    EXPECT_EQ(state->IsState(NST_DISABLE) != S_OK, e.after) << e.value;
  }

  PutText(Find("code"), "USD", true);
  EXPECT_EQ(SCR(OnUpdateCodeValue)(Find("code")), 0);
  PutText(Find("code"), "USD/JPY", true);
  EXPECT_EQ(SCR(OnUpdateCodeValue)(Find("code")), 1);  // no symbol bar: nothing else
}

// A list screen's date filter: ticked, both named date fields are enabled
// and take the date of their own "cell_Date"; the first changes without
// telling its handlers, the second tells them. Not ticked, both are
// disabled and emptied. A name that names nothing is passed over.
TEST_F(OrderHelpers, TheDateFilterBoxEnablesItsFieldsWithTheirDates) {
  constexpr char kScreen[] = R"(<dialog frame-size="0" width="400" height="200">
  <check name="chkDate" left="0" top="0" width="80" height="20" param="dateFrom;dateTo"/>
  <check name="chkHalf" left="0" top="30" width="80" height="20" param="noSuchField;dateTo"/>
  <cell name="dateFrom" left="100" top="0" width="120" height="24" onupdatevalue="fxtesthandlers::OnFirst">
    <cell name="cell_Date" left="0" top="0" width="120" height="24" value="2026/12/01"/></cell>
  <cell name="dateTo" left="240" top="0" width="120" height="24" onupdatevalue="fxtesthandlers::OnSecond">
    <cell name="cell_Date" left="0" top="0" width="120" height="24" value="2026/12/31"/></cell>
</dialog>)";
  ASSERT_NE(Open("datefilter", kScreen), nullptr);
  auto check = SCR(OnChkDate);
  ASSERT_NE(check, nullptr);
  IUXControl* from = Find("dateFrom");
  IUXControl* to = Find("dateTo");
  ASSERT_TRUE(from && to);
  const std::string fromId = std::to_string(reinterpret_cast<intptr_t>(from));
  const std::string toId = std::to_string(reinterpret_cast<intptr_t>(to));
  // The rows run in order on one screen. The third depends on the second having emptied and
  // disabled dateFrom, which is what shows that chkHalf does not touch it.
  struct Case {
    const char* box;
    bool ticked;
    const char *from, *to;
    bool fromEnabled;
  } cases[] = {
      {"chkDate", true, "2026/12/01", "2026/12/31", true},
      {"chkDate", false, "", "", false},
      {"chkHalf", true, "", "2026/12/31", false},  // dateFrom is not its field: left as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + (c.ticked ? " ticked" : " cleared"));
    IUXCtlCheck* box = Find<IUXCtlCheck>(c.box, IID_IUXCtlCheck);
    ASSERT_NE(box, nullptr);
    box->put_Checked(c.ticked ? VARIANT_TRUE : VARIANT_FALSE);
    // Cleared after the tick is set, so only calls made by the handler under test are counted.
    ResetCalls();
    EXPECT_EQ(check(Find(c.box)), 1);
    EXPECT_EQ(Text(from, true), c.from);
    EXPECT_EQ(Text(to, true), c.to);
    EXPECT_EQ(from->IsState(NST_DISABLE) != S_OK, c.fromEnabled);
    EXPECT_EQ(to->IsState(NST_DISABLE) != S_OK, c.ticked);
    EXPECT_EQ(Calls().find(fromId), std::string::npos) << "the first field's handlers are not told: " << Calls();
    EXPECT_NE(Calls().find("OnSecond(" + toId + ")"), std::string::npos) << Calls();
    EXPECT_EQ(from->IsState(NST_LOCKEVENT), S_FALSE) << "the first field's events are on again";
  }
  EXPECT_EQ(check(nullptr), 1);
}

TEST_F(OrderHelpers, SameScreenIsTheSameTopGate) {
  ASSERT_NE(Open("same", kHelperScreen), nullptr);
  EXPECT_EQ(SCR(IsSameScreen)(Find("amount"), Find("shown")), 1);
  EXPECT_EQ(SCR(IsSameScreen)(Find("amount"), nullptr), 0);
  IUXFrameBase* first = dialog_;
  // The extra reference keeps this control usable while a second screen opens. Clearing dialog_
  // then lets the fixture take up the new screen, which leaves the first one to be ended and
  // released by hand at the end of this test.
  IUXControl* amount = Find("amount");
  amount->AddRef();
  dialog_ = nullptr;
  ASSERT_NE(Open("other", kHelperScreen), nullptr);
  EXPECT_EQ(SCR(IsSameScreen)(amount, Find("amount")), 0);
  amount->Release();
  uxtest::EndScreen(first);
  first->Release();
}

TEST_F(OrderHelpers, TickListsLiveWithTheirControl) {
  ASSERT_NE(Open("ticks", kHelperScreen), nullptr);
  IUXControl* holder = Find("state");
  EXPECT_EQ(SCR(OnCreateChkRecord)(holder), 1);
  void* list = nullptr;
  holder->get_UsrData(&list);
  ASSERT_NE(list, nullptr);
  // The user data is a bare pointer, so this type must match the one the module allocates; nothing
  // checks it. The entry makes the destroy call below work on a list that is not empty.
  static_cast<std::vector<TickEntry>*>(list)->push_back(TickEntry{"0001"});
  EXPECT_EQ(SCR(OnDestroyChkRecord)(holder), 1);
  holder->get_UsrData(&list);
  EXPECT_EQ(list, nullptr);
  // With the user data already null, a second destroy has nothing to free and still answers 1.
  EXPECT_EQ(SCR(OnDestroyChkRecord)(holder), 1);
}

}  // namespace
