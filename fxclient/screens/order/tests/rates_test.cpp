// Rates on screen 2110: the snapshot copy posted to the screen and the
// real-time records of its symbol refresh the tabs' prices, the streaming
// buttons and the spread; records of other symbols change nothing.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Screen2110Fixture.h"
#include "platform/win.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderRates.h"
#include "scrorder/QuantityInquiry.h"
#include "zb_ctl/SpinHandlers.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXKeywords.h"

namespace {

QNTEST_QT_APPLICATION();

// Opens the shipped screen for each test and builds the two record forms by hand. Both start with
// the division byte and then the symbol, but the snapshot's rates lie 104 bytes further on: ask at
// 136 against 32, bid at 202 against 98. A change to either layout must be followed here.
class OrderRates : public ordertest::Screen2110 {
 protected:
  void SetUp() override {
    Screen2110::SetUp();
    ordertest::SetOptions({});
    ASSERT_NE(OpenShipped(), nullptr);
  }
  // A snapshot copy as the screen's receive handler posts it.
  static intptr_t Snapshot(char division, const char* code, int64_t ask, int64_t bid) {
    // The buffer comes from the screen's own allocator, which keeps count of it, and passes to the
    // handler with the call. Give each Snapshot() to exactly one handler call and don't touch it
    // afterwards.
    unsigned char* copy = SCR(NewReplyCopy)(nullptr, 0);
    copy[0] = static_cast<unsigned char>(division);
    std::memcpy(copy + 1, code, std::strlen(code));
    // Rates travel as whole numbers without a decimal point: 110125 with three decimals is
    // 110.125. They are copied bytewise because the bid's offset 202 is not aligned for a 64-bit
    // value.
    std::memcpy(copy + 136, &ask, sizeof ask);
    std::memcpy(copy + 202, &bid, sizeof bid);
    return reinterpret_cast<intptr_t>(copy);
  }
  // Unlike Snapshot(), the record stays the test's own and is gone when this returns. The buffer
  // is 200 bytes whatever `length` says, so a short length tries the handler's length check
  // without shortening the memory behind it.
  int RealTime(int code, const char* symbol, int64_t ask, int64_t bid, int length = 128) {
    unsigned char request[16] = {};
    std::memcpy(request + 8, &code, sizeof code);
    std::vector<unsigned char> record(200, 0);
    record[0] = '3';
    std::memcpy(record.data() + 1, symbol, std::strlen(symbol));
    std::memcpy(record.data() + 32, &ask, sizeof ask);
    std::memcpy(record.data() + 98, &bid, sizeof bid);
    return SCR(OnRcv7452In2110)(Find("ctlPrice"), reinterpret_cast<intptr_t>(request),
                                reinterpret_cast<intptr_t>(record.data()), length);
  }
  std::string ButtonText(const char* name) { return Text(In("odrStrm", name)); }
  // The screen itself, where its user messages are raised.
  IUXControl* ScreenControl() {
    // The reference that QueryInterface adds is given back at once, so callers get a borrowed
    // pointer that is good only while dialog_ lives and must not be released.
    IUXControl* root = nullptr;
    dialog_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
    if (root) root->Release();
    return root;
  }
};

TEST_F(OrderRates, TheSnapshotFillsEveryTab) {
  IUXControl* screen = ScreenControl();
  ASSERT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2704, Snapshot('3', "USD/JPY", 110125, 110120)), 1);
  // The record is packed: its fields are read into values first, since
  // the checks take them by reference.
  const _ST_PRC_INFO* info = Price();
  const int64_t ask = info->nAsk;
  const int32_t decimals = info->nDecimals;
  EXPECT_EQ(ask, 110125);
  EXPECT_EQ(decimals, 3);
  // The price fields don't open at the rate itself but 0.050 under the ask: 110.125 - 0.050 =
  // 110.075.
  EXPECT_EQ(ValueIn("odrSingle", "edtPrc"), "110.075");
  EXPECT_EQ(ValueIn("odrOCO", "edtPrcLmt"), "110.075");
  EXPECT_EQ(ValueIn("odrIFD", "edtPrc1"), "110.075");
  EXPECT_EQ(ButtonText("btn_Buy"), "110.125");
  EXPECT_EQ(ButtonText("btn_Sell"), "110.120");
  // IsState answers S_OK when the state is set, so "not S_OK" for NST_DISABLE means the button can
  // be pressed.
  EXPECT_NE(In("odrStrm", "btn_Buy")->IsState(NST_DISABLE), S_OK);
  // The spread is shown in pips, not in the last decimal: 110125 - 110120 = 5 points of 0.001,
  // which is 0.5 pip.
  EXPECT_EQ(ValueIn("odrStrm", "ctlSpd"), "0.5");
  // The single tab shows the market too.
  EXPECT_EQ(ValueIn("odrSingle", "cellBid"), "110.120");
  EXPECT_EQ(ValueIn("odrSingle", "cellAsk"), "110.125");
  EXPECT_EQ(ValueIn("odrSingle", "ctlSpd"), "0.5");
  // Other codes and symbols the master lacks change nothing (and the copies are freed).
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 8365, Snapshot('3', "USD/JPY", 1, 1)), 1);
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2904, Snapshot('3', "XAU/JPY", 1, 1)), 1);
  // The no-data code comes with no copy at all, so the handler has to take a zero pointer and
  // still answer 1.
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, kNoDataCode, 0), 1);
  // The ignored copies carried a rate of 1, so had one of them been taken, the ask would no longer
  // be 110125.
  const int64_t kept = Price()->nAsk;
  EXPECT_EQ(kept, 110125);
  EXPECT_EQ(ButtonText("btn_Buy"), "110.125");
}

TEST_F(OrderRates, RealTimeRecordsOfTheScreensSymbolOnly) {
  ASSERT_EQ(SCR(OnRecvUserMSGIn2110)(ScreenControl(), nullptr, 9145, 2704, Snapshot('3', "USD/JPY", 110125, 110120)),
            1);
  // `buy` and `spread` are what the screen shows after the record, whether it was taken or not.
  // The 20-byte case ends before the ask at offset 32.
  struct Case {
    int code;
    const char* symbol;
    int length;
    const char* buy;
    const char* spread;
  } cases[] = {{7452, "USD/JPY", 128, "110.135", "0.7"}, {7462, "USD/JPY", 128, "110.145", "0.7"},
               {7452, "EUR/JPY", 128, "110.145", "0.7"}, {7451, "USD/JPY", 128, "110.145", "0.7"},
               {7452, "USD/JPY", 20, "110.145", "0.7"}};
  // The ask rises by 10 with every case, ignored ones included, so no two records carry the same
  // price. The third brings 110155, and the button staying at 110.145 proves that it was passed
  // over.
  int64_t ask = 110135;
  for (const Case& c : cases) {
    EXPECT_EQ(RealTime(c.code, c.symbol, ask, ask - 7, c.length), 0);
    EXPECT_EQ(ButtonText("btn_Buy"), c.buy) << c.code << " " << c.symbol << " " << c.length;
    // Each record has the same spread of 7 points, so this shows the change from the snapshot's
    // 0.5 only in the first case; after that the button's price tells taken from ignored.
    EXPECT_EQ(ValueIn("odrStrm", "ctlSpd"), c.spread) << c.code;
    EXPECT_EQ(ValueIn("odrSingle", "cellAsk"), c.buy) << c.code;
    EXPECT_EQ(ValueIn("odrSingle", "ctlSpd"), c.spread) << c.code;
    ask += 10;
  }
  // A zero rate empties the buttons and the spread.
  EXPECT_EQ(RealTime(7452, "USD/JPY", 0, 0), 0);
  // An emptied button holds one blank, whereas the emptied spread field is an empty string.
  EXPECT_EQ(ButtonText("btn_Buy"), " ");
  EXPECT_EQ(In("odrStrm", "btn_Buy")->IsState(NST_DISABLE), S_OK);
  EXPECT_EQ(ValueIn("odrStrm", "ctlSpd"), "");
}

// The price fields take the pair's format from the master once per pair:
// the pair's next rates leave them as they are (a format put in by hand
// here stays), while another pair or a new master gives them its own.
TEST_F(OrderRates, ThePriceFormatIsGivenOncePerPairAndMaster) {
  // This is the live master that the screen reads, not a copy, so the edit below has to come
  // before the first EUR/USD rate.
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  std::strncpy(master->at(1).szDecPoint, "5", sizeof master->at(1).szDecPoint);
  IUXControl* screen = ScreenControl();
  ASSERT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2704, Snapshot('3', "USD/JPY", 110125, 110120)), 1);
  CUXCtlNumEdit* price = NumEditIn("odrSingle", "edtPrc");
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->GetDecimals(), 3);
  // One decimal is a mark that the master would not give USD/JPY, which has 3. If it is still
  // there after the next rate, the format was not given again.
  zb_ctl::GiveNumberFormat(In("odrSingle", "edtPrc"), 4, 1, 1);
  ASSERT_EQ(price->GetDecimals(), 1);
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2904, Snapshot('3', "USD/JPY", 110135, 110130)), 1);
  EXPECT_EQ(price->GetDecimals(), 1) << "a rate of the same pair gives no format";
  EXPECT_EQ(ButtonText("btn_Buy"), "110.135") << "the rate is shown";
  EXPECT_EQ(ValueIn("odrSingle", "cellBid"), "110.130");
  // The symbol is switched before its record is sent, because the screen takes only rates of the
  // symbol it shows.
  PutText(Find("ctlCde"), "EUR/USD", true);
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2704, Snapshot('3', "EUR/USD", 108525, 108520)), 1);
  EXPECT_EQ(price->GetDecimals(), 5) << "another pair gives its own";
  EXPECT_EQ(ButtonText("btn_Buy"), "1.08525");
  PutText(Find("ctlCde"), "USD/JPY", true);
  // USD/JPY had its format earlier in this test, yet gets it again: what counts is the pair last
  // formatted, not every pair seen so far.
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2904, Snapshot('3', "USD/JPY", 110145, 110140)), 1);
  EXPECT_EQ(price->GetDecimals(), 3) << "back to the first pair";
  // A new master (a login) gives the same pair its format again.
  zb_ctl::GiveNumberFormat(In("odrSingle", "edtPrc"), 4, 1, 1);
  // A copy by value, since the calls below empty and refill the very vector that `master` points
  // to.
  const std::vector<_ST_FXCODE> kept = *master;
  master->clear();
  char record[128];
  // The columns are padded to fixed widths, 109 characters with the line end, which fits the
  // 128-byte buffer. The '2' is the decimals expected below, so 11015 now stands for 110.15.
  std::snprintf(record, sizeof record, "3%-7s%-5s%04d%c%c%c%-8s%-16s%-8s%-16s%-8s%-16s%-8s%-8s\n", "USD/JPY", "FX", 1, '2',
                '0', '1', "1", "99999", "", "", "", "", "", "10000");
  Set_MasterFile(record, static_cast<int>(std::strlen(record)));
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(screen, nullptr, 9145, 2904, Snapshot('3', "USD/JPY", 11015, 11014)), 1);
  EXPECT_EQ(price->GetDecimals(), 2) << "the new master's decimals";
  *master = kept;
}

TEST_F(OrderRates, TheStreamingPanelLiveToPicture) {
  ASSERT_EQ(SCR(OnRecvUserMSGIn2110)(ScreenControl(), nullptr, 9145, 2704, Snapshot('3', "USD/JPY", 110125, 110120)),
            1);
  // Only the handlers' answers are checked here; the saved picture is for looking at and is
  // compared with nothing.
  EXPECT_EQ(RealTime(7452, "USD/JPY", 110131, 110126), 0);
  SelectTab(3);
  SavePicture("order2110_stream_live.png");
}

}  // namespace

namespace {

// Opens no screen in its set-up, so a test can call handlers without one or open a small dialog of
// its own.
class QuantityAndNotices : public ordertest::Screen2110 {};

TEST_F(QuantityAndNotices, InquiryCodesAndTheNoticeCounter) {
  // `dropped` is the handler's answer: 1 when a symbol code is too short, such as "USD/JP" or
  // "abc". The key's case and blanks around the value don't matter, and one bad code among the
  // pairs is enough even if another is sound. A message without a symbol code gives 0.
  struct Code {
    const char* key;
    const char* value;
    std::vector<std::pair<std::string, std::string>> pairs;
    int dropped;
  } codes[] = {{"scode", "USD/JP", {}, 1},
               {"SCODE", " USD/JPY ", {}, 0},
               {"scode", "  abc   ", {}, 1},
               {"other", "x", {{"scode", "EUR/USD"}, {"Scode", "EUR"}}, 1},
               {"other", "x", {{"scode", "EUR/USD"}}, 0},
               {"other", "x", {}, 0}};
  for (const Code& c : codes) {
    ExportMsg msg{c.key, c.value, c.pairs};
    EXPECT_EQ(SCR(onInQuantityCode)(nullptr, 0, reinterpret_cast<intptr_t>(&msg)), c.dropped) << c.key << c.value;
  }
  EXPECT_EQ(SCR(onInQuantityCode)(nullptr, 0, 0), 0);

  ASSERT_NE(Open("notices", R"(<dialog frame-size="0" width="200" height="80">
    <cell name="notic_count" left="0" top="0" width="50" height="20"/>
    <cell name="reload_notic" left="60" top="0" width="50" height="20"/>
  </dialog>)"),
            nullptr);
  IUXControl* counter = Find("notic_count");
  IUXControl* reload = Find("reload_notic");
  // A new notice adds one, with an empty counter taken as 0. A reply takes one off but never goes
  // below 0, and a reply of length 0 changes nothing. The reload cell gets "1" only while notices
  // remain: 2 becomes 1 and asks for a reload, 1 becomes 0 and doesn't.
  struct Step {
    const char* before;
    bool arrive;  // a reply (CheckNoticCount) or a new notice (SetNoticCount)
    int length;
    const char* after;
    const char* reloaded;
  } steps[] = {{"", false, 0, "1", ""}, {"1", false, 0, "2", ""}, {"2", true, 10, "1", "1"},
               {"1", true, 0, "1", ""}, {"1", true, 10, "0", ""},  {"0", true, 10, "0", ""}};
  for (const Step& s : steps) {
    // Both cells are set afresh, so no step depends on what the one before it left.
    PutText(counter, s.before, true);
    PutText(reload, "", true);
    if (s.arrive)
      SCR(CheckNoticCount)(counter, 0, 0, s.length);
    else
      SCR(SetNoticCount)(counter);
    EXPECT_EQ(Text(counter, true), s.after) << s.before;
    EXPECT_EQ(Text(reload, true), s.reloaded) << s.before;
  }
  EXPECT_EQ(SCR(OnCheckQty)(counter), 0) << "no symbol bar";
}

TEST_F(OrderRates, EveryPostedCopyIsGivenBackWhateverBecomesOfIt) {
  // Later counts are compared with this one rather than with 0, so copies already held at the
  // start don't matter.
  const long before = SCR(ReplyCopiesHeld)();
  IUXControl* screen = ScreenControl();
  struct Case {
    const char* what;
    IUXControl* control;
    intptr_t code;
    const char* symbol;
  } cases[] = {{"the screen's symbol", screen, 2704, "USD/JPY"},
               {"the real-time form", screen, 2904, "EUR/USD"},
               {"a symbol the master lacks", screen, 2904, "XAU/JPY"},
               {"another code", screen, 8365, "USD/JPY"},
               {"no control", nullptr, 2704, "USD/JPY"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(c.control, nullptr, 9145, c.code, Snapshot('3', c.symbol, 5, 4)), 1) << c.what;
    // Checked after every case, so that a copy kept back is reported under the case that kept it.
    EXPECT_EQ(SCR(ReplyCopiesHeld)(), before) << c.what;
  }
  // Replies posted through the screen's window reach its handler, which gives them back.
  unsigned char request[16] = {};
  const int32_t code = 2704;
  std::memcpy(request + 8, &code, sizeof code);
  std::vector<unsigned char> record(240, 0);
  record[0] = '3';
  std::memcpy(record.data() + 1, "USD/JPY", 7);
  const int64_t ask = 110200;
  std::memcpy(record.data() + 136, &ask, sizeof ask);
  // The length is passed apart from the record, so 5 can be claimed while the buffer stays at 240
  // bytes.
  const auto post = [&](IUXControl* to, intptr_t length) {
    return SCR(OnReceiveTRToScreen)(to, reinterpret_cast<intptr_t>(request), reinterpret_cast<intptr_t>(record.data()),
                                    length);
  };
  EXPECT_EQ(post(screen, 240), 0);
  EXPECT_EQ(post(screen, 5), 0) << "too short for a record: nothing posted";
  EXPECT_EQ(post(nullptr, 240), 0);
  // Posted replies wait in the thread's queue until this runs. Without it the copy would still be
  // held and the price below would be the old one.
  platform::PumpThreadMessages();
  EXPECT_EQ(SCR(ReplyCopiesHeld)(), before);
  const int64_t shown = Price()->nAsk;
  EXPECT_EQ(shown, 110200) << "the posted snapshot was taken";
  // A screen without a price record takes no rate but gives the copy back too.
  uxtest::EndScreen(dialog_, IDCANCEL);
  // `screen` was borrowed from this dialog and must not be used from here on.
  dialog_->Release();
  dialog_ = nullptr;
  ASSERT_NE(Open("noprice", R"(<dialog frame-size="0" width="100" height="60"><cell name="c" left="0" top="0" width="50" height="20"/></dialog>)"),
            nullptr);
  EXPECT_EQ(SCR(OnRecvUserMSGIn2110)(Find("c"), nullptr, 9145, 2704, Snapshot('3', "USD/JPY", 5, 4)), 1);
  EXPECT_EQ(SCR(ReplyCopiesHeld)(), before);
}

}  // namespace
