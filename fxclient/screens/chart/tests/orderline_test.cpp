// An order line's inquiry reply on a screen of the real engine: posted to
// the control that the reply handler names with its action key, whose
// user-message event opens the amend, cancel or settlement screen modally
// (answered by the modal hook) with the reply's order or position; the
// reply copy is given back on every path and a Cancel sends nothing more.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChartScreen.h"
#include "ModalScreen.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtls.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"
#include "scrorder/ListHelpers.h"

// These handlers are declared by hand with C linkage, which carries no parameter types. A changed
// signature would still link, so the declarations must be kept equal to the definitions.
extern "C" int OnRecvOepChkData(IUXControl* sender, intptr_t, intptr_t data, intptr_t length);
// The last argument is a reply copy made by NewReplyCopy, passed as an integer. The handler takes
// it over and has to give it back, whether or not it opens a screen.
extern "C" int OnOepMsgHandlerOtc(IUXControl* sender, intptr_t, intptr_t, intptr_t key, intptr_t reply);
extern "C" int OnSetNewOrder(IUXControl* sender);
extern "C" int OnSetOrderPosit(IUXControl* sender);
extern "C" int OnPushDate(IUXControl* sender);

namespace {

namespace fs = std::filesystem;

// The dialog the action opens: it shows what it was sent and notes the
// block it is handed.
constexpr const char* kOrderDialog =
    "<dialog frame-size=\"0\" width=\"300\" height=\"120\" onusermsg=\"fxtesthandlers::OnMouse\">"
    "<data key=\"SETTING\" control=\"setting\" style=\"EXP_INPUT\"/>"
    "<data key=\"METHOD\" control=\"method\" style=\"EXP_INPUT\"/>"
    "<data key=\"PRC\" control=\"prc\" style=\"EXP_INPUT\"/>"
    "<data key=\"BS\" control=\"bs\" style=\"EXP_INPUT\"/>"
    "<data key=\"ID\" control=\"id\" style=\"EXP_INPUT\"/>"
    "<cell name=\"setting\" left=\"0\" top=\"0\" width=\"300\" height=\"20\"/>"
    "<cell name=\"method\" left=\"0\" top=\"20\" width=\"300\" height=\"20\"/>"
    "<cell name=\"prc\" left=\"0\" top=\"40\" width=\"300\" height=\"20\"/>"
    "<cell name=\"bs\" left=\"0\" top=\"60\" width=\"300\" height=\"20\"/>"
    "<cell name=\"id\" left=\"0\" top=\"80\" width=\"300\" height=\"20\"/>"
    "</dialog>";

// The chart screen's parts of an order line's actions: the control that
// takes the posted reply holds the order texts and the screens' names of
// every action key; the reply handlers beside it name it.
std::string ChartLikeScreen(const std::string& dialogPath) {
  // The three patterns in extra-data are filled with the action key in four digits: key 82 leads
  // to "otext0082" for the order text and "oscr0082" for the screen to open. The "chk" cells below
  // name this control and their key, as in "oep|82".
  std::string screen = "<dialog frame-size=\"0\" width=\"400\" height=\"200\">"
                       "<export name=\"oep\" left=\"0\" top=\"0\" width=\"100\" height=\"40\" "
                       "onusermsg=\"scrchart::OnOepMsgHandlerOtc\" extra-data=\"ochk%04d|otext%04d|oscr%04d|\">";
  for (const char* key : {"0082", "0083", "0091"}) {
    screen += std::string("<cell name=\"otext") + key + "\" left=\"0\" top=\"0\" width=\"10\" height=\"10\"/>";
    screen += std::string("<cell name=\"oscr") + key + "\" left=\"0\" top=\"20\" width=\"10\" height=\"10\" extra-data=\"" +
              dialogPath + "\"/>";
  }
  return screen + "</export>"
                  "<cell name=\"chk\" left=\"0\" top=\"50\" width=\"10\" height=\"10\" extra-data=\"oep|82\"/>"
                  "<cell name=\"chkS\" left=\"0\" top=\"60\" width=\"10\" height=\"10\" extra-data=\"oep|83\"/>"
                  "<cell name=\"chkSettle\" left=\"0\" top=\"70\" width=\"10\" height=\"10\" extra-data=\"oep|91\"/>"
                  "<cell name=\"chkNone\" left=\"0\" top=\"80\" width=\"10\" height=\"10\" param=\"RCV_NODATA\" "
                  "extra-data=\"oep\"/>"
                  "<cell name=\"chkQuiet\" left=\"0\" top=\"90\" width=\"10\" height=\"10\" extra-data=\"oep|82\"/>"
                  "</dialog>";
}

// Each modal screen that opens is recorded in dialogs_ and cancelled at once, so a test can check
// afterwards how many opened and what they were sent. The count of reply copies held is compared
// before and after each test.
class OrderLineActions : public charttest::ChartScreen {
 protected:
  void SetUp() override {
    charttest::ChartScreen::SetUp();
    const fs::path root = uxtest::ControlFolder::Folder().Root();
    // The libraries are linked into the control folder before anything is loaded from it. An
    // existing link is kept, as creating it a second time would throw.
    if (!fs::exists(root / "libfxtesthandlers.so"))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", root / "libfxtesthandlers.so");
    for (const char* library : {"libscrorder.so"})
      if (!fs::exists(root / library)) fs::create_symlink(fs::path(QN_BIN_DIR) / library, root / library);
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr);
    Reset();
    // The dialog's file must be in place before a reply names it through the "oscr" cells.
    WriteFile("scr/oepdlg.zsx", kOrderDialog);
    // The dialog's file below the module's folder (the program folder the
    // engine loads the module from), as the screen names it.
    ASSERT_NE(Open("oep", ChartLikeScreen("scr\\oepdlg.zsx")), nullptr);
    // The count is taken as a starting value rather than assumed to be 0, so only copies made by
    // the test matter.
    held_ = ReplyCopiesHeld();
    // The earlier hook is kept for TearDown. Returning IDCANCEL ends each dialog without user
    // input, and without that the modal loop would wait.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      Shown shown;
      // This order fixes the indices the tests use: 0 is SETTING, 1 METHOD, 2 PRC, 3 BS and 4 ID.
      // A control that is not found gives "?", so the indices do not shift.
      for (const char* name : {"setting", "method", "prc", "bs", "id"}) {
        IUXControl* control = nullptr;
        if (screen) GetControl<IUXControl>(screen, name, &control);
        shown.values.push_back(control ? scrchart::ControlText(control, &IUXControl::get_Value) : "?");
        if (control) control->Release();
      }
      // The log is copied while the dialog is still open, so it shows what had reached the dialog
      // before its cancel.
      shown.calls = Calls();
      if (screen) screen->Release();
      dialogs_.push_back(shown);
      return IDCANCEL;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is replaced before the fixture is taken down.
    platform::mfc::SetModalHook(previous_);
    EXPECT_EQ(ReplyCopiesHeld(), held_) << "every reply copy given back";
    charttest::ChartScreen::TearDown();
  }
  std::string Calls() { return reinterpret_cast<const char* (*)()>(platform::FindExport(handlers_, "FxTestHandlerCalls"))(); }
  void Reset() { reinterpret_cast<void (*)()>(platform::FindExport(handlers_, "FxTestHandlerReset"))(); }
  // The texts inside the "oep" export are not found from the screen itself, so the lookup goes on
  // inside that control. GetControl returns a reference of its own while Find does not, hence the
  // AddRef in the other branch to match the one Release.
  void SetText(const char* name, const std::string& value) {
    IUXControl* control = Find(name);
    if (!control) GetControl<IUXControl>(Find("oep"), name, &control);
    else control->AddRef();
    scrchart::PutControlText(control, &IUXControl::put_Value, value);
    if (control) control->Release();
  }
  static void Pump() {
    // Handling one message may post another, so several rounds are run; the fixed number ends the
    // pump in any case.
    for (int i = 0; i < 4; ++i) platform::PumpThreadMessages([](int) {});
  }
  struct Shown {
    std::vector<std::string> values;
    std::string calls;
  };
  platform::ModuleHandle handlers_ = nullptr;
  platform::mfc::ModalHook previous_;
  std::vector<Shown> dialogs_;
  long held_ = 0;
};

// The fields are written at fixed offsets without an ending zero, which the zero-filled buffer
// supplies. The price at 279 is 110.000, deliberately unlike the 110.500 of the order text, so a
// test can tell which of the two was used.
std::vector<unsigned char> AmendReply() {
  std::vector<unsigned char> r(544, 0);
  auto put = [&](size_t at, const char* text) { std::memcpy(r.data() + at, text, std::strlen(text)); };
  put(138, "3");
  put(158, "1");
  put(178, "10000");
  put(234, "1");
  put(239, "1");
  put(259, "A1");
  put(279, "110.000");
  put(299, "1");
  put(319, "2");
  return r;
}

TEST_F(OrderLineActions, ARepliedAmendOpensTheAmendScreenWithTheChosenPrice) {
  SetText("otext0082", "USD/JPY|2|1|110.500|A1|10000|1|0|");
  const std::vector<unsigned char> reply = AmendReply();
  // The receive handler only posts its copy of the reply; nothing opens until the messages are
  // pumped.
  OnRecvOepChkData(Find("chk"), 0, reinterpret_cast<intptr_t>(reply.data()), static_cast<intptr_t>(reply.size()));
  Pump();
  // An ASSERT, because the checks after it index the recorded dialogs.
  ASSERT_EQ(dialogs_.size(), 1u) << "the posted reply opened one screen";
  EXPECT_EQ(dialogs_[0].values[0], "3,1,2,1,1,,,") << "SETTING";
  EXPECT_EQ(dialogs_[0].values[1], "1") << "METHOD";
  EXPECT_EQ(dialogs_[0].values[2], "110.500") << "the price the line was dragged to";
  EXPECT_EQ(dialogs_[0].values[4], "A1");
}

TEST_F(OrderLineActions, ACancelReplyHandsTheBlockToTheCancelScreenAndASettleOpensItsScreen) {
  SetText("otext0083", "USD/JPY|0|0|0|A1|0|1|-1|");
  // The cancel check counts its orders in four digits, the records from 142.
  std::vector<unsigned char> cancel(142 + 318, 0);
  // One record of 318 bytes follows the 142 bytes of the head, which agrees with the count of 1.
  std::memcpy(cancel.data() + 138, "0001", 4);
  OnRecvOepChkData(Find("chkS"), 0, reinterpret_cast<intptr_t>(cancel.data()), static_cast<intptr_t>(cancel.size()));
  Pump();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_NE(dialogs_[0].calls.find(",9145,8761,"), std::string::npos) << dialogs_[0].calls;

  SetText("otext0091", "EUR/JPY|0|0|0|P7|0|1|0|");
  // The settlement check counts in five digits, so its records start at 143, one byte later than
  // those of the cancel check. The position's number stands at the start of the record and its
  // side 40 bytes in, at 183.
  std::vector<unsigned char> settle(143 + 260, 0);
  std::memcpy(settle.data() + 138, "00001", 5);
  std::memcpy(settle.data() + 143, "P7", 2);
  std::memcpy(settle.data() + 183, "1", 1);
  OnRecvOepChkData(Find("chkSettle"), 0, reinterpret_cast<intptr_t>(settle.data()),
                   static_cast<intptr_t>(settle.size()));
  Pump();
  // The list keeps the cancel screen from above, so the settlement screen is the second entry.
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(dialogs_[1].values[1], "1") << "METHOD";
  // The reply's side is 1, and settling takes the other one, 2.
  EXPECT_EQ(dialogs_[1].values[3], "2") << "the opposite side";
  EXPECT_EQ(dialogs_[1].values[4], "P7,");
}

// The posting rules and the replies that open nothing.
TEST_F(OrderLineActions, ShortRepliesBadPatternsAndOtherKeysOpenNothing) {
  struct Case {
    const char* name;
    const char* sender;
    size_t length;
    // Null leaves the zero bytes in place.
    const char* count;  // at 138 when the reply is long enough
  };
  const std::vector<Case> cases = {
      {"5 bytes, no RCV_NODATA: nothing posted", "chkQuiet", 5, nullptr},
      {"5 bytes with RCV_NODATA: the no-data message only", "chkNone", 5, nullptr},
      {"a cancel counting more orders than it holds", "chkS", 142 + 318, "0002"},
      {"a cancel of no orders", "chkS", 142 + 318, "0000"},
      {"a settle of a record cut short", "chkSettle", 150, "00001"},
  };
  SetText("otext0083", "USD/JPY|0|0|0|A1|0|1|-1|");
  SetText("otext0091", "USD/JPY|0|0|0|P1|0|1|0|");
  for (const Case& c : cases) {
    std::vector<unsigned char> reply(c.length, 0);
    // The longest count ends at 138 + 5 = 143, so a reply of at least that length has room for it.
    if (c.count && c.length >= 143) std::memcpy(reply.data() + 138, c.count, std::strlen(c.count));
    OnRecvOepChkData(Find(c.sender), 0, reinterpret_cast<intptr_t>(reply.data()), static_cast<intptr_t>(reply.size()));
    Pump();
    // The list is not cleared between cases, so a screen opened by any of them would fail this
    // check.
    EXPECT_TRUE(dialogs_.empty()) << c.name;
    EXPECT_EQ(ReplyCopiesHeld(), held_) << c.name;
  }
  // The message handler itself: patterns without "%04d", keys it does not
  // know, a block of no data: the block is given back, nothing opens.
  IUXControl* oep = Find("oep");
  for (const char* extra : {"ochk|otext%04d|oscr%04d|", "ochk%04d|otext|oscr%04d|", "ochk%04d"}) {
    scrchart::PutControlText(oep, &IUXControl::put_ExtraData, extra);
    const std::vector<unsigned char> reply = AmendReply();
    // The handler is called directly, without the post. 'R' is 82, the amend key, and the reply is
    // a valid one, so the pattern alone keeps the screen from opening.
    OnOepMsgHandlerOtc(oep, 0, 9145, 'R', reinterpret_cast<intptr_t>(NewReplyCopy(reply.data(), reply.size())));
  }
  // The valid patterns are put back, so that in the next loop only the key can be the reason for
  // opening nothing.
  scrchart::PutControlText(oep, &IUXControl::put_ExtraData, "ochk%04d|otext%04d|oscr%04d|");
  // 'Q' and 'T' are 81 and 84, the direct neighbours of the known keys 82 and 83.
  for (intptr_t key : {intptr_t{'Q'}, intptr_t{'T'}, intptr_t{-9999}, intptr_t{0}}) {
    const std::vector<unsigned char> reply = AmendReply();
    OnOepMsgHandlerOtc(oep, 0, 9145, key, reinterpret_cast<intptr_t>(NewReplyCopy(reply.data(), reply.size())));
  }
  OnOepMsgHandlerOtc(oep, 0, 9145, 'R', 0);
  EXPECT_TRUE(dialogs_.empty());
}

TEST_F(OrderLineActions, OrderTextsFillTheOrderScreensControls) {
  Open("fill",
       "<dialog frame-size=\"0\" width=\"300\" height=\"200\">"
       "<combobox name=\"side\" left=\"0\" top=\"0\" width=\"60\" height=\"20\"><item text=\"a\" value=\"0\"/>"
       "<item text=\"b\" value=\"1\"/><item text=\"c\" value=\"2\"/></combobox>"
       "<radio name=\"r0\" left=\"0\" top=\"20\" width=\"20\" height=\"20\"/>"
       "<radio name=\"r1\" left=\"20\" top=\"20\" width=\"20\" height=\"20\"/>"
       "<cell name=\"price\" left=\"0\" top=\"40\" width=\"60\" height=\"20\"/>"
       "<cell name=\"qty\" left=\"0\" top=\"60\" width=\"60\" height=\"20\"/>"
       "<cell name=\"target\" left=\"0\" top=\"80\" width=\"60\" height=\"20\"/>"
       "<cell name=\"date\" left=\"0\" top=\"100\" width=\"60\" height=\"20\"/>"
       "<cell name=\"newOrder\" left=\"0\" top=\"170\" width=\"10\" height=\"10\" "
       "param=\"1;side;2;0|2;x;r0;r1|3;price|9;nothing\"/>"
       "<cell name=\"posit\" left=\"20\" top=\"170\" width=\"10\" height=\"10\" "
       "param=\"1;side;1;2|2;x;r0;r1;target;sellStyle;buyStyle;0|3;price|5;qty\"/>"
       "<cell name=\"push\" left=\"40\" top=\"170\" width=\"10\" height=\"10\" param=\"date|x\"/>"
       "</dialog>");
  // The start value of -1 is no item's index, so a failed read cannot pass for a selection.
  auto selected = [&] {
    LONG item = -1;
    Find<IUXCtlCombo>("side", IID_IUXCtlCombo)->get_Selected(&item);
    return item;
  };
  auto checked = [&](const char* name) {
    VARIANT_BOOL on = VARIANT_FALSE;
    Find<IUXCtlRadio>(name, IID_IUXCtlRadio)->get_Checked(&on);
    return on != VARIANT_FALSE;
  };
  auto value = [&](const char* name) { return scrchart::ControlText(Find(name), &IUXControl::get_Value); };
  // V1 code, V2 price, V3 radio, V4 combo choice.
  SetText("newOrder", "USD/JPY|150.25|1|1");
  // With the param "1;side;2;0", a V4 of 1 selects item 2. With "2;x;r0;r1", a V3 of 1 checks the
  // second radio. The entry of kind 9 sets nothing, and the call still returns 1.
  EXPECT_EQ(OnSetNewOrder(Find("newOrder")), 1);
  EXPECT_EQ(selected(), 2) << "V4 is 1: the first number";
  EXPECT_TRUE(checked("r1"));
  EXPECT_EQ(value("price"), "150.25");
  // W2 1: the first choice, no price (kind 3), the quantity (kind 5).
  SetText("price", "");
  // Combo and radio stand on other choices from the first half, 2 and r1, so the 1 and r0 expected
  // here must come from this call.
  SetText("posit", "USD/JPY|1|0|25000|x|y");
  EXPECT_EQ(OnSetOrderPosit(Find("posit")), 1);
  EXPECT_EQ(selected(), 1);
  EXPECT_TRUE(checked("r0"));
  EXPECT_EQ(scrchart::ControlText(Find("target"), &IUXControl::get_GDI), "sellStyle");
  EXPECT_EQ(value("price"), "") << "kind 3 sets nothing while W2 is 1";
  EXPECT_EQ(value("qty"), "25000");
  // Dates: slashes dropped and put back; up to 19700800 today's date.
  struct DateCase {
    const char* given;
    std::string shown;
  };
  // The three inputs are a date with slashes, one without, and 0, which stands for today; the
  // expected text of the last comes from the same formatting function.
  for (const DateCase& d : {DateCase{"2010/01/05", "2010/01/05"}, DateCase{"20261231", "2026/12/31"},
                            DateCase{"0", scrchart::FormatDateSlash(0)}}) {
    SetText("push", d.given);
    EXPECT_EQ(OnPushDate(Find("push")), 1);
    EXPECT_EQ(value("date"), d.shown) << d.given;
    IUXControl* parent = nullptr;
    // The parent is returned with a reference, which is released at the end of each round.
    Find("date")->GetParentCtrl(&parent);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(scrchart::ControlText(parent, &IUXControl::get_Value), d.shown) << d.given << ": its parent too";
    parent->Release();
  }
}

}  // namespace
