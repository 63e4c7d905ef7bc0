// The order object's replies on the broker screens: every check code of
// both variants through the warnings, the soft-limit question and the
// confirmation mode, ending in exactly one execution or none; the buttons
// after each; the completion texts and the dialogs they close; refusals;
// confirmations that cannot be shown; and the amendment tables' rows by
// method and type.
#include <QCoreApplication>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "ModalScreen.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "scrmarket/MarketReplies.h"
#include "scrorder/OrderExports.h"
#include "zb_eng/UXKeywords.h"

namespace {

QNTEST_QT_APPLICATION();

using markettest::FakeOrder;

// Screen() replaces %CELL% with the cell_MSG element or with nothing, so one template serves the
// tests with and without a message cell. ZBFXOrder is the host whose user data carries the order
// object, and btnOrder is the button the replies give back.
constexpr char kScreen[] = R"(<dialog frame-size="0" name="MKTREPLY" left="0" top="0" width="300" height="120">
  <cell name="ctlTRDOption" left="0" top="0" width="0" height="0" oncreate="scrorder::OnCreateCtlTRDOption" ondestroy="scrorder::OnDestroyCtlTRDOption"/>
  <export name="ZBFXOrder" left="0" top="0" width="1" height="1"/>
  <button name="btnOrder" left="10" top="10" width="100" height="24" text="order"/>
  %CELL%
</dialog>)";

// Fixture that feeds replies straight to the two broker handlers and watches what follows:
// FakeOrder counts the executions, the modal hook counts and answers every dialog or box, and the
// order button's state tells whether the handler gave it back. A test calls Screen(), then sets
// answers_, then calls Reply().
class Replies : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    // The hook stands in for the user, so no modal waits for input. The former hook is kept
    // because the setting outlives the fixture and TearDown has to put it back.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++asked_;
      // A picture is taken of the first modal that has a window, and clearing picture_ afterwards
      // keeps later modals of the same reply from overwriting the file. An empty picture_ is also
      // how ConfirmationPictures knows that a modal was shown.
      if (!picture_.empty() && loop.window) {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(QN_BIN_DIR).parent_path() / "pictures";
        fs::create_directories(folder);
        QWidget* widget = loop.window->GetWidget();
        widget->show();
        // Pending events are handled before the grab so that the layout and painting caused by
        // show() have taken place.
        QCoreApplication::processEvents();
        widget->grab().toImage().save(QString::fromStdString((folder / picture_).string()));
        picture_.clear();
      }
      // The inspector runs before the answer is returned, while the modal's controls still exist
      // to be read.
      if (inspect_) inspect_(loop);
      // Answers are used up from the front. With none left the modal is cancelled, so a question a
      // test did not expect shows as one more in asked_ and goes no further.
      const INT_PTR answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    MarketScreen::TearDown();
  }
  // A fresh screen with the confirmation mode; the order button disabled
  // as after a send.
  void Screen(const char* cfm, bool messageCell = true, const char* extra = nullptr) {
    // A test may open several screens in turn. The previous dialog is ended and released first,
    // and dialog_ is null on the first call of a test.
    if (dialog_) {
      uxtest::EndScreen(dialog_, IDCANCEL);
      dialog_->Release();
      dialog_ = nullptr;
    }
    // The options are in place before Open, because the screen's ctlTRDOption cell names a create
    // handler that runs while the screen opens.
    ordertest::Options options;
    options.cfm = cfm;
    ordertest::SetOptions(options);
    std::string xml = kScreen;
    // The 6 is the length of "%CELL%". Without the message cell the placeholder is simply removed,
    // and a search for cell_MSG has nothing to find.
    xml.replace(xml.find("%CELL%"), 6,
                messageCell ? R"(<cell name="cell_MSG" left="10" top="40" width="280" height="22"/>)" : "");
    ASSERT_NE(Open("MKTREPLY", xml), nullptr);
    host_ = Find("ZBFXOrder");
    ASSERT_NE(host_, nullptr);
    // User data is an untyped pointer, so the cast to the interface comes first: whoever reads it
    // back as IZBFXOrder must get exactly that base's address.
    host_->put_UsrData(static_cast<IZBFXOrder*>(&fake_));
    // The extra data goes on the order host. The one test that gives it names a confirmation
    // screen file that does not exist.
    if (extra) {
      BSTR wide = SysAllocStringSjis(extra);
      host_->put_ExtraData(wide);
      SysFreeString(wide);
    }
    // Assigning a fresh FakeOrder clears the counts in place, so the pointer already stored in the
    // host stays valid. It has to come before the button is set, which it would otherwise wipe
    // out.
    fake_ = FakeOrder{};
    fake_.button = Find("btnOrder");
    fake_.button->EnableControl(VARIANT_FALSE);
    // Reset last, so modals raised while the screen opened are not counted. answers_ is left as it
    // was, which is why each test sets it after this call.
    asked_ = 0;
  }
  // Screen() disabled the button, so true here means that the reply handler enabled it again.
  bool ButtonBack() { return fake_.button->IsState(NST_DISABLE) != S_OK; }
  // An error of 0 is an accepted reply and any other value a refusal. lParam follows from that:
  // the pending record for a check, a heap block for an execution, the server's text for a
  // refusal. The notice may live on the stack because the handler is done with it when it returns.
  int Reply(bool vmotc, int code, int error, intptr_t lParam) {
    zb_xctl::ReplyNotice notice{code, error};
    auto handler = vmotc ? MKT(OnRecvUserMSG_Order_VMOTC) : MKT(OnRecvUserMSG_Order_OTC);
    return handler(host_, nullptr, 9145, reinterpret_cast<intptr_t>(&notice), lParam);
  }
  // Writes no terminating zero; the fields end properly only because the record starts
  // zero-filled. Writing a shorter text over a longer one leaves the old tail: "9" over "156.100"
  // would read "956.100".
  static void Put(std::vector<char>& r, int at, const char* text) { std::memcpy(r.data() + at, text, std::strlen(text)); }
  // A pending record of the check: the fields the dialogs show, the flag.
  static std::vector<char> Pending(int code, const char* method, char flag) {
    // Each family of checks has its own record layout, so the same values go to different offsets,
    // and the warning flag sits at 138, 150 or 266 depending on the code.
    std::vector<char> r(zb_xctl::kKeepSize, '\0');
    if (code >= 8181 && code <= 8183) {
      r[138] = flag;
      // The two legs have the same layout, 162 bytes apart (186 and 348). Both get the same
      // method, so a test that needs differing legs must write over one of them.
      for (int base : {186, 348}) {
        Put(r, base, method), Put(r, base + 3, "2"), Put(r, base + 5, "USD/JPY"), Put(r, base + 25, "2");
        Put(r, base + 48, "1"), Put(r, base + 50, "1"), Put(r, base + 52, "1"), Put(r, base + 64, "1530");
        Put(r, base + 69, "156.100");
      }
      // 201 is offset 15 of the first leg; the second leg's counterpart at 363 stays empty. 599
      // lies past the end of the second leg, which would be at 510.
      Put(r, 201, "10000");
      Put(r, 599, "155.900");
    } else if (code == 8179) {
      r[138] = flag;
      // These fields sit two bytes after their places in the last branch: the method at 164
      // instead of 162, the symbol at 169 instead of 167.
      Put(r, 164, method), Put(r, 167, "2"), Put(r, 169, "USD/JPY"), Put(r, 179, "10000"), Put(r, 189, "2");
      Put(r, 277, "0930"), Put(r, 410, "155.500");
    } else if (code == 8164 || code == 8180) {
      // The amendment checks of both variants share this layout, ten bytes before the last branch:
      // the method at 152 instead of 162, the amount at 167 instead of 177.
      Put(r, 152, method), Put(r, 155, "2"), Put(r, 157, "USD/JPY"), Put(r, 167, "10000"), Put(r, 177, "2");
      r[150] = flag;
    } else {
      // Every other code gets this layout, including 8162, whose second leg is not filled here;
      // the tests that show that leg add it themselves.
      Put(r, 162, method), Put(r, 165, "2"), Put(r, 167, "USD/JPY"), Put(r, 177, "10000"), Put(r, 187, "2");
      Put(r, 190, "1"), Put(r, 192, "1"), Put(r, 194, "156.100"), Put(r, 214, "1"), Put(r, 297, "1530");
      r[266] = flag;
    }
    return r;
  }
  // The host holds a bare pointer to this member, so it has to live as long as the screen and must
  // not be moved.
  FakeOrder fake_;
  std::string picture_;
  IUXControl* host_ = nullptr;
  std::vector<INT_PTR> answers_;
  std::function<void(platform::mfc::ModalLoop&)> inspect_;  // sees each modal before it is answered
  int asked_ = 0;
  platform::mfc::ModalHook previous_;
};

constexpr INT_PTR OK = IDOK, NO = IDCANCEL;

// One check reply and its outcome. asked counts every modal alike, whether a warning, a one-line
// question or a confirmation dialog, so it equals the number of answers the reply uses.
struct CheckCase {
  const char* name;
  bool vmotc;
  int code;
  const char* cfm;
  const char* method;
  char flag;
  std::vector<INT_PTR> answers;
  int executions;
  int asked;
};

// Mode "1" confirms by the dialog, "2" by one question, "3" not at all, and "0" falls back to the
// dialog. Method "2" (streaming) skips the confirmation but not the warnings, except in
// amendments, which ask all the same. With flag '3' in mode "1", the price warning, the soft limit
// and the dialog make three modals and one execution. Flag '1' is the soft limit, but for the
// VMOTC amendment it is the price check.
TEST_F(Replies, ChecksEndInOneExecutionOrNone) {
  const CheckCase cases[] = {
      {"OTC single, dialog OK", false, 8161, "1", "1", '0', {OK}, 1, 1},
      {"OTC single, dialog cancelled", false, 8161, "1", "1", '0', {NO}, 0, 1},
      {"OTC single, soft limit then dialog", false, 8161, "1", "1", '1', {OK, OK}, 1, 2},
      {"OTC single, soft limit cancelled", false, 8161, "1", "1", '1', {NO}, 0, 1},
      {"OTC single, one question OK", false, 8161, "2", "1", '0', {OK}, 1, 1},
      {"OTC single, one question cancelled", false, 8161, "2", "1", '0', {NO}, 0, 1},
      {"OTC single, no confirmation", false, 8161, "3", "1", '0', {}, 1, 0},
      {"OTC single, no confirmation after the soft limit", false, 8161, "3", "1", '1', {OK}, 1, 1},
      {"OTC streaming, mode 2 asks nothing", false, 8161, "2", "2", '0', {}, 1, 0},
      {"OTC streaming, mode 1 shows no dialog", false, 8161, "1", "2", '0', {}, 1, 0},
      {"OTC unknown mode confirms by the dialog", false, 8161, "0", "1", '0', {NO}, 0, 1},
      {"OTC two legs, dialog OK", false, 8162, "1", "4", '0', {OK}, 1, 1},
      {"OTC settlement, dialog OK", false, 8163, "1", "1", '0', {OK}, 1, 1},
      {"OTC settlement, dialog cancelled", false, 8163, "1", "1", '0', {NO}, 0, 1},
      {"OTC streaming settlement, mode 1 shows no dialog", false, 8163, "1", "2", '0', {}, 1, 0},
      {"OTC streaming settlement, soft limit still asked", false, 8163, "1", "2", '1', {OK}, 1, 1},
      {"OTC amend, question", false, 8164, "2", "2", '0', {OK}, 1, 1},
      {"OTC amend, dialog cancelled", false, 8164, "1", "1", '0', {NO}, 0, 1},
      {"OTC amend, no confirmation", false, 8164, "3", "1", '0', {}, 1, 0},
      {"OTC clearing is not confirmed here", false, 8168, "3", "1", '0', {}, 0, 0},
      {"OTC check of another variant", false, 8171, "3", "1", '0', {}, 0, 0},
      {"VMOTC single, both warnings, price cancelled", true, 8171, "3", "1", '3', {NO}, 0, 1},
      {"VMOTC single, both warnings, soft limit cancelled", true, 8171, "3", "1", '3', {OK, NO}, 0, 2},
      {"VMOTC single, both warnings and the dialog", true, 8171, "1", "1", '3', {OK, OK, OK}, 1, 3},
      {"VMOTC single, price warning, no confirmation", true, 8171, "3", "1", '2', {OK}, 1, 1},
      {"VMOTC single, unknown warning asks nothing", true, 8171, "3", "1", '9', {}, 1, 0},
      {"VMOTC streaming, mode 2 asks nothing", true, 8171, "2", "2", '0', {}, 1, 0},
      {"VMOTC OCO settlement, soft limit and dialog", true, 8179, "1", "12", '1', {OK, OK}, 1, 2},
      {"VMOTC single settlement, dialog OK", true, 8179, "1", "1", '0', {OK}, 1, 1},
      {"VMOTC single settlement, dialog cancelled", true, 8179, "1", "1", '0', {NO}, 0, 1},
      {"VMOTC streaming settlement, mode 1 shows no dialog", true, 8179, "1", "2", '0', {}, 1, 0},
      {"VMOTC streaming settlement, mode 2 asks nothing", true, 8179, "2", "2", '0', {}, 1, 0},
      {"VMOTC streaming settlement, price warning still asked", true, 8179, "1", "2", '2', {OK}, 1, 1},
      {"VMOTC amend, price check then question", true, 8180, "2", "2", '1', {OK, OK}, 1, 2},
      {"VMOTC amend, price check cancelled", true, 8180, "2", "1", '1', {NO}, 0, 1},
      {"VMOTC amend of a streaming method still asks", true, 8180, "2", "2", '0', {OK}, 1, 1},
      {"VMOTC IFD, dialog OK", true, 8181, "1", "4", '0', {OK}, 1, 1},
      {"VMOTC OCO, single dialog cancelled", true, 8182, "1", "11", '0', {NO}, 0, 1},
      {"VMOTC IFD-OCO, question cancelled", true, 8183, "2", "13", '0', {NO}, 0, 1},
      {"VMOTC IFD-OCO, no confirmation", true, 8183, "3", "13", '0', {}, 1, 0},
      {"VMOTC check of another variant", true, 8161, "3", "1", '0', {}, 0, 0},
  };
  for (const CheckCase& c : cases) {
    Screen(c.cfm);
    answers_ = c.answers;
    std::vector<char> record = Pending(c.code, c.method, c.flag);
    // The handler returns 1 for every check here, even one that was cancelled or belongs to the
    // other variant, so the result does not tell whether an order went out; the execution count
    // does.
    EXPECT_EQ(Reply(c.vmotc, c.code, 0, reinterpret_cast<intptr_t>(record.data())), 1) << c.name;
    EXPECT_EQ(fake_.executions, c.executions) << c.name;
    EXPECT_EQ(asked_, c.asked) << c.name;
    EXPECT_EQ(ButtonBack(), c.executions == 0) << c.name << ": the button comes back only when nothing goes on";
    EXPECT_EQ(Text(Find("cell_MSG"), true), "") << c.name << ": every dialog could be shown";
  }
}

// Mode "3" lets both replies run through without a modal, so the records can be compared
// afterwards: the handler completes the caller's own record in place before executing.
TEST_F(Replies, EmptyExpiryTimesAreFilledForTheExecution) {
  Screen("3");
  std::vector<char> single = Pending(8171, "1", '0');
  Reply(true, 8171, 0, reinterpret_cast<intptr_t>(single.data()));
  // Pending left the hour at 220 and the minute at 223 empty and wrote "1530" at 297; after the
  // reply they read "15" and "30". The zero at 222 ends the hour.
  EXPECT_STREQ(single.data() + 220, "15");
  EXPECT_STREQ(single.data() + 223, "30");
  std::vector<char> legs = Pending(8181, "4", '0');
  // Only the first leg's hour is given. It stays "09" while the minute beside it is still filled,
  // so the two fields are completed independently, and so are the two legs.
  Put(legs, 186 + 132, "09");
  Reply(true, 8181, 0, reinterpret_cast<intptr_t>(legs.data()));
  EXPECT_STREQ(legs.data() + 186 + 132, "09") << "a given hour stays";
  EXPECT_STREQ(legs.data() + 186 + 135, "30");
  EXPECT_STREQ(legs.data() + 348 + 132, "15");
  // Both replies went to the same screen without a reset between them, hence two.
  EXPECT_EQ(fake_.executions, 2);
}

// asked tells whether a completion box appears and result is what the handler returns; the two are
// independent, as VMOTC 8073 shows with no box and a result of 1. VMOTC given the OTC code 8061
// shows nothing and returns 0, yet gives the button back.
TEST_F(Replies, ExecutionsShowTheirTextAndCloseTheirDialogs) {
  struct Case {
    bool vmotc;
    int code;
    int asked;
    int result;
  } cases[] = {
      {false, 8061, 1, 0}, {false, 8062, 1, 0}, {false, 8063, 1, 1}, {false, 8064, 1, 1}, {false, 8066, 1, 1},
      {false, 8067, 1, 1}, {false, 8068, 1, 1}, {false, 8065, 0, 0}, {false, 8100, 0, 0}, {true, 8071, 1, 0},
      {true, 8081, 1, 0},  {true, 8083, 1, 0},  {true, 8078, 1, 0},  {true, 8079, 1, 1},  {true, 8080, 1, 1},
      {true, 8076, 1, 1},  {true, 8077, 1, 1},  {true, 8073, 0, 1},  {true, 8074, 0, 1},  {true, 8061, 0, 0},
  };
  for (const Case& c : cases) {
    Screen("1");
    answers_ = {OK};
    // The handler takes over this block and frees it, so the test must not delete it and needs a
    // new one for each reply. The parentheses zero it, which makes its text empty.
    auto* block = new char[zb_xctl::kAcceptTextSize]();
    EXPECT_EQ(Reply(c.vmotc, c.code, 0, reinterpret_cast<intptr_t>(block)), c.result) << c.code;
    EXPECT_EQ(asked_, c.asked) << c.code;
    EXPECT_EQ(fake_.executions, 0) << c.code;
    // Nothing is claimed about the button after 8100.
    if (c.code != 8100) {
      EXPECT_TRUE(ButtonBack()) << c.code;
    }
  }
}

// The nonzero error decides, not the code: OTC is given 8171 here and VMOTC 8161, checks of the
// other variant, and both still show the refusal. With a message cell the text appears there and
// in a box; without one, in a single box.
TEST_F(Replies, RefusalsGoToTheMessageCellAndABox) {
  for (bool vmotc : {false, true}) {
    Screen("1");
    answers_ = {OK};
    // Unlike an execution block, a refusal's text stays the caller's. It is an array on the stack
    // and is passed twice in each pass, so the handler must neither free nor change it.
    char text[] = "refused by the server";
    EXPECT_EQ(Reply(vmotc, 8161, 100, reinterpret_cast<intptr_t>(text)), 0);
    EXPECT_EQ(Text(Find("cell_MSG"), true), "refused by the server");
    EXPECT_EQ(asked_, 1) << "and a box tells it";
    EXPECT_TRUE(ButtonBack());
    Screen("1", false);
    answers_ = {OK};
    EXPECT_EQ(Reply(vmotc, 8171, 2001, reinterpret_cast<intptr_t>(text)), 0);
    EXPECT_EQ(asked_, 1) << "without a message cell the refusal is shown in a box";
    EXPECT_TRUE(ButtonBack());
    Screen("1", false);
    answers_ = {OK};
    auto* block = new char[zb_xctl::kAcceptTextSize]();
    Reply(vmotc, vmotc ? 8071 : 8061, 0, reinterpret_cast<intptr_t>(block));
    EXPECT_TRUE(ButtonBack()) << "an execution without a message cell brings the button back";
  }
}

// Mode "1" is needed, since mode "3" would never try to open the missing file. The waiting OK
// makes the test strict: if any modal came up it would be accepted, and the order would show up as
// an execution.
TEST_F(Replies, AConfirmationThatCannotBeShownSendsNothing) {
  for (bool vmotc : {false, true}) {
    Screen("1", true, "scr\\lib\\NOSUCHDIALOG.zsx");
    answers_ = {OK};
    std::vector<char> record = Pending(vmotc ? 8171 : 8161, "1", '0');
    Reply(vmotc, vmotc ? 8171 : 8161, 0, reinterpret_cast<intptr_t>(record.data()));
    EXPECT_EQ(fake_.executions, 0);
    EXPECT_TRUE(ButtonBack());
    EXPECT_NE(Text(Find("cell_MSG"), true), "") << "the screen says why";
  }
}

// Mode "3" and flag '0' would execute at once, so the 0 returned here comes from the missing order
// object alone; with one, the same check returns 1.
TEST_F(Replies, MissingOrderObjectOrNullSender) {
  Screen("3");
  host_->put_UsrData(nullptr);
  std::vector<char> record = Pending(8161, "1", '0');
  EXPECT_EQ(Reply(false, 8161, 0, reinterpret_cast<intptr_t>(record.data())), 0);
  zb_xctl::ReplyNotice notice{8161, 0};
  EXPECT_EQ(MKT(OnRecvUserMSG_Order_VMOTC)(nullptr, nullptr, 9145, reinterpret_cast<intptr_t>(&notice), 0), 0);
  // An execution block is freed all the same (the sanitizers see a leak).
  zb_xctl::ReplyNotice done{8061, 0};
  EXPECT_EQ(MKT(OnRecvUserMSG_Order_OTC)(nullptr, nullptr, 9145, reinterpret_cast<intptr_t>(&done),
                                         reinterpret_cast<intptr_t>(new char[zb_xctl::kAcceptTextSize]())),
            0);
}

// Calls the warning step by itself: 1 means go on, 0 means stop. '3' asks twice but ends at the
// first cancel, so {NO} counts one modal and {OK, NO} two. An unknown flag such as '4' or a zero
// byte asks nothing and goes on.
TEST_F(Replies, OrderWarnings) {
  Screen("1");
  auto ask = MKT(AskOrderWarnings);
  struct Case {
    char warning;
    std::vector<INT_PTR> answers;
    int result, asked;
  } cases[] = {
      {'1', {OK}, 1, 1}, {'1', {NO}, 0, 1}, {'2', {OK}, 1, 1},      {'2', {NO}, 0, 1},  {'3', {OK, OK}, 1, 2},
      {'3', {NO}, 0, 1}, {'3', {OK, NO}, 0, 2}, {'0', {}, 1, 0}, {'4', {}, 1, 0}, {'\0', {}, 1, 0},
  };
  for (const Case& c : cases) {
    answers_ = c.answers;
    asked_ = 0;
    // The flag is printed as a number because a zero byte would not be readable in the message;
    // '3' appears as 51.
    EXPECT_EQ(ask(c.warning, host_), c.result) << "warning " << int(c.warning);
    EXPECT_EQ(asked_, c.asked) << "warning " << int(c.warning);
  }
}

// The single confirmation of an OTC order shows the prices the order
// carries: a limit its price, an OCO in one record (method "11") its limit
// and its stop, under the method's name.
TEST_F(Replies, TheSingleConfirmationShowsTheOrdersPrices) {
  struct Case {
    const char *name, *method, *type, *price, *trigger;
    int priceRow;
    const char *limit, *stop, *shownMethod;
  } cases[] = {
      {"limit", "1", "2", "150.000", "", 2, "150.000", "", "通常"},
      {"OCO in one record", "11", "2", "150.000", "158.000", 10, "150.000", "158.000", "OCO"},
  };
  for (const Case& c : cases) {
    Screen("1");
    answers_ = {NO};
    std::vector<char> r = Pending(8161, c.method, '0');
    // Clears the price field, 194 up to the next field at 214, because Put would leave the end of
    // "156.100" behind a shorter price. An empty trigger copies no bytes, so 246 then stays zero.
    std::memset(r.data() + 194, 0, 20);
    Put(r, 187, c.type), Put(r, 194, c.price), Put(r, 246, c.trigger);
    std::string at, stop, method;
    bool seen = false;
    // The lambda refers to locals of this loop pass, so inspect_ has to be emptied after the
    // reply, before they go out of scope. A modal without a screen is passed over and leaves seen
    // false.
    inspect_ = [&](platform::mfc::ModalLoop& loop) {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return;
      auto cell = [&](const char* table, int row, int column) {
        BSTR wide = SysAllocStringSjis(table);
        IUnknown* found = nullptr;
        screen->GetCtrl(wide, &found);
        SysFreeString(wide);
        IUXCtlTable* t = nullptr;
        // QueryInterface gives t a reference of its own, so found is released at once. A table
        // that is not there reads as an empty text.
        if (found) found->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&t)), found->Release();
        char text[128] = {};
        if (t) SCR(GetTblCellValue)(t, row, column, text, sizeof text), t->Release();
        // Cell texts are Shift-JIS, while the expected method names in this source are compared as
        // UTF-8.
        return platform::SjisToUtf8(text);
      };
      seen = true;
      at = cell("tbl_single", c.priceRow, 1);
      stop = cell("tbl_single", 12, 1);
      method = cell("tbl_top", 0, 1);
      screen->Release();
    };
    Reply(false, 8161, 0, reinterpret_cast<intptr_t>(r.data()));
    inspect_ = nullptr;
    ASSERT_TRUE(seen) << c.name << ": no confirmation";
    EXPECT_EQ(at, c.limit) << c.name;
    EXPECT_EQ(stop, c.stop) << c.name << ": the stop price";
    EXPECT_EQ(method, c.shownMethod) << c.name;
    EXPECT_EQ(fake_.executions, 0) << c.name;
  }
}

// A two-leg order whose closing leg is an OCO pair (OTC method "5", VMOTC's
// IFD-OCO "13") is confirmed with the OCO mark shown and ticked, as the
// order is; a plain IFD shows no mark.
TEST_F(Replies, AClosingOCOPairIsConfirmedWithTheOCOMarkTicked) {
  struct Case {
    const char* name;
    bool vmotc;
    int code;
    const char* method;
    bool shown;
  } cases[] = {
      {"OTC IFD-OCO", false, 8162, "5", true},
      {"VMOTC IFD-OCO", true, 8183, "13", true},
      {"VMOTC IFD", true, 8181, "4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen("1");
    answers_ = {NO};
    std::vector<char> r = Pending(c.code, c.method, '0');
    if (c.code == 8162) {
      // The second leg of 8162 starts at 292, 130 bytes after the first: its price is at 324 (194
      // + 130) and its stop at 376 (246 + 130). The symbol at 297 covers the "1530" that Pending
      // wrote there, and being longer it leaves nothing of it.
      Put(r, 292, c.method), Put(r, 295, "2"), Put(r, 297, "USD/JPY"), Put(r, 317, "2"), Put(r, 320, "2");
      Put(r, 322, "2"), Put(r, 324, "156.500"), Put(r, 344, "1"), Put(r, 376, "155.500");
    }
    bool seen = false, visible = false;
    VARIANT_BOOL ticked = VARIANT_FALSE;
    inspect_ = [&](platform::mfc::ModalLoop& loop) {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return;
      seen = true;
      IUXControl* oco = nullptr;
      GetControl(screen, "chkOCO", &oco);
      if (oco) {
        // A screen without the mark leaves visible false, so for a plain IFD an absent mark and a
        // hidden one count the same.
        visible = oco->IsState(NST_VISIBLE) == S_OK;
        IUXCtlCheck* check = nullptr;
        oco->QueryInterface(IID_IUXCtlCheck, reinterpret_cast<void**>(&check));
        if (check) check->get_Checked(&ticked), check->Release();
        oco->Release();
      }
      screen->Release();
    };
    Reply(c.vmotc, c.code, 0, reinterpret_cast<intptr_t>(r.data()));
    inspect_ = nullptr;
    ASSERT_TRUE(seen) << "no confirmation";
    EXPECT_EQ(visible, c.shown) << "the OCO mark";
    if (c.shown) {
      EXPECT_EQ(ticked, VARIANT_TRUE) << "the OCO mark ticked";
    }
    EXPECT_EQ(fake_.executions, 0) << "cancelled";
  }
}

TEST_F(Replies, ConfirmationPictures) {
  struct Case {
    bool vmotc;
    int code;
    const char *method, *picture;
  } cases[] = {
      {false, 8161, "1", "scrmarket_ocd_single_otc.png"}, {false, 8162, "4", "scrmarket_ocd_multi_otc.png"},
      {false, 8163, "1", "scrmarket_ocd_settle_otc.png"}, {false, 8164, "4", "scrmarket_ocd_amend_otc.png"},
      {true, 8171, "1", "scrmarket_ocd_single_vmotc.png"}, {true, 8183, "13", "scrmarket_ocd_multi_vmotc.png"},
      {true, 8179, "1", "scrmarket_ocd_settle_vmotc.png"}, {true, 8180, "10", "scrmarket_ocd_amend_vmotc.png"},
  };
  for (const Case& c : cases) {
    Screen("1");
    answers_ = {OK};
    std::vector<char> r = Pending(c.code, c.method, '0');
    if (c.code == 8162) {
      Put(r, 292, "4"), Put(r, 295, "2"), Put(r, 297, "USD/JPY"), Put(r, 317, "2"), Put(r, 320, "2");
      Put(r, 322, "2"), Put(r, 324, "156.500"), Put(r, 344, "1");
    }
    if (c.code == 8164 || c.code == 8180) {
      // The second part of an amendment record has the same inner offsets in both variants but
      // starts 14 bytes later in VMOTC, so the price at second + 96 lands at 377 for 8164 and at
      // 391 for 8180.
      const int second = c.code == 8164 ? 281 : 295;
      Put(r, 180, "1"), Put(r, 182, "1"), Put(r, 204, "156.100"), Put(r, 244, "1"), Put(r, 268, "8");
      Put(r, 281, "20261231"), Put(r, 290, "1530");
      Put(r, second + 25, "3"), Put(r, second + 28, "2"), Put(r, second + 30, "2"), Put(r, second + 96, "155.800");
      Put(r, second + 92, "1"), Put(r, second + 116, "1");
    }
    // Pending leaves these settlement fields empty. They follow the same two-byte shift as the
    // rest of that record, so the price goes to 196 where the single order has 194.
    if (c.code == 8179) Put(r, 192, "2"), Put(r, 194, "2"), Put(r, 196, "156.200"), Put(r, 216, "1");
    picture_ = c.picture;
    Reply(c.vmotc, c.code, 0, reinterpret_cast<intptr_t>(r.data()));
    EXPECT_EQ(fake_.executions, 1) << c.picture;

    // The hook empties the name once it has handled a modal with a window; a name still set means
    // that no such modal came up.
    EXPECT_TRUE(picture_.empty()) << c.picture << " was not shown";
  }
}

}  // namespace
