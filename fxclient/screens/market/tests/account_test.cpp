// The account screen as shipped, fed by hand: the display texts, the
// colour texts and the status rules, and a transfer's confirmation and
// result each acted on once however often their replies come.
#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "scrmarket/MarketAccount.h"

namespace {

// Feeds hand-built values and replies straight to the account screen's exported handlers and reads
// the result back from its controls. Each test starts with the screen open and a modal hook that
// answers OK and counts. Value handlers go through Update; reply handlers get a Reply's header,
// data and length as integers. The status rules and the painter meet in three hash slots of
// ctlAccountStatus (10 flag, 100 background, 200 text): the rules test reads them after a reply,
// and the painting test fills them itself.
QNTEST_QT_APPLICATION();

class Account : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    // A modal loop gets IDOK at once instead of waiting for a user, and asked_ lets a test tell
    // one dialog from two.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ++asked_;
      return IDOK;
    });
    ASSERT_NE(OpenShipped("scr\\FXVMT02F2510.zsx"), nullptr);
  }
  void TearDown() override {
    // The hook's lambda holds this fixture's address, so it must be gone before the fixture is
    // destroyed. It goes before the base closes the screen, so a box opened while closing is not
    // counted here.
    platform::mfc::SetModalHook(previous_);
    MarketScreen::TearDown();
  }
  // Calls a value handler with `value` as the control's new value.
  template <class F>
  int Update(F handler, const char* control, const char* value) {
    // The handler gets the address of the string, which stays owned here and is freed as soon as
    // the handler returns.
    BSTR text = SysAllocStringSjis(value);
    const int result = handler(Find(control), &text);
    SysFreeString(text);
    return result;
  }
  // A reply of `length` bytes: the header's result code at 20, texts put.
  struct Reply {
    // Both buffers start zeroed, so a field that is not put reads as empty text. In these tests
    // status 0 is a good reply and 101 a refused one.
    std::vector<unsigned char> header = std::vector<unsigned char>(138, 0), data;
    Reply(size_t length, int32_t status) : data(length, 0) { std::memcpy(header.data() + 20, &status, 4); }
    // Copies without a terminator and without a bounds check: at plus the text's length must stay
    // within the reply's length. Returns itself so that puts can be chained.
    Reply& Put(size_t at, const std::string& text) {
      std::memcpy(data.data() + at, text.data(), text.size());
      return *this;
    }
    // The handlers take addresses as integers, so the Reply must outlive the call that uses them.
    intptr_t H() { return reinterpret_cast<intptr_t>(header.data()); }
    intptr_t D() { return reinterpret_cast<intptr_t>(data.data()); }
    intptr_t N() const { return static_cast<intptr_t>(data.size()); }
  };
  LONG Slot(LONG key) {
    // No case expects -2, so a slot that was never written shows up as a mismatch.
    LONG v = -2;
    Find("ctlAccountStatus")->get_HashData(key, &v);
    return v;
  }

  platform::mfc::ModalHook previous_;
  int asked_ = 0;
};

TEST_F(Account, DisplayTextsOfTheMarginLeverageAndAmount) {
  // The order of the cases matters, since they share one screen: an empty value must leave the
  // text before it, so "" after "150.2" still shows "150.2 %". Leverage up to and including 1
  // shows the fixed text, 1.01 is the first shown as a number, and -2 is shown as a number too.
  struct Case {
    int (*handler)(IUXControl*, BSTR*);
    const char *control, *value, *shown;
  } cases[] = {
      {MKT(OnUpdateCtlRetenionMargin), "ctlRetentionMargin", "150.2", "150.2 %"},
      {MKT(OnUpdateCtlRetenionMargin), "ctlRetentionMargin", "", "150.2 %"},
      {MKT(OnUpdateCtlRealLeverage), "ctlRealLeverage", "0.5", "1倍以下"},
      {MKT(OnUpdateCtlRealLeverage), "ctlRealLeverage", "1", "1倍以下"},
      {MKT(OnUpdateCtlRealLeverage), "ctlRealLeverage", "1.01", "1.01 倍"},
      {MKT(OnUpdateCtlRealLeverage), "ctlRealLeverage", "-2", "-2 倍"},
      {MKT(OnUpdateCtlRealLeverage), "ctlRealLeverage", "", "-2 倍"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update(c.handler, c.control, c.value), 1);
    EXPECT_EQ(Text(Find(c.control)), c.shown) << c.control << " " << c.value;
  }
  // The value arrives for ctlAvailable but is shown in ctlTransferAvailableValue. Only the
  // positive amount gets the unit.
  for (auto [value, shown] : {std::pair{"-5000", "-5000"}, std::pair{"5000", "5000 円"}}) {
    EXPECT_EQ(Update(MKT(OnSetAvailableValue), "ctlAvailable", value), 1);
    EXPECT_EQ(Text(Find("ctlTransferAvailableValue"), true), shown) << value;
  }
}

TEST_F(Account, ColourTextsAndTheStatusRules) {
  // Red is the low byte: RGB(1,2,3) is 1 + 512 + 196608 = 197121. A channel keeps only its low
  // eight bits, so 256 becomes 0 and RGB(256,0,1) is 65536. A wrong prefix, a missing or misplaced
  // bracket and an empty text all give -1.
  for (auto [text, value] : {std::pair{"RGB(255,0,0)", 255L}, std::pair{"RGB(1,2,3)", 1L + 2 * 256 + 3 * 65536},
                             std::pair{"RGB(256,0,1)", 65536L}, std::pair{"(1,2,3)", -1L}, std::pair{"RG(1,2,3)", -1L},
                             std::pair{"RGB(1,2,3", -1L}, std::pair{"RGB)1,2(", -1L}, std::pair{"", -1L}}) {
    EXPECT_EQ(MKT(ParseRGBText)(text), value) << text;
  }
  // Shift-JIS bytes; the plain "s" is the second byte of the character begun by \x95.
  const std::string shortOf = "\x8f\xd8\x8b\x92\x8b\xe0\x95s\x91\xab";  // 証拠金不足
  // A rule reads status:background;text, with "|" between rules, and the first match wins: status
  // A takes RGB(1,2,3), not the later RGB(7,8,9). The margin shortage rule also needs a shortfall
  // other than "0". With no rule applied the flag is 0 and the colours are white and black. A
  // malformed or missing colour is stored as -1 while the flag stays 1.
  struct Case {
    std::string rules, status, shortfall;
    LONG flag, back, text;
  } cases[] = {
      {"A:RGB(1,2,3);RGB(4,5,6)|A:RGB(7,8,9);RGB(0,0,0)", "A", "0", 1, 1 + 2 * 256 + 3 * 65536, 4 + 5 * 256 + 6 * 65536},
      {shortOf + ":RGB(255,0,0);RGB(255,255,255)", shortOf, "-1", 1, 255, 16777215},
      {shortOf + ":RGB(255,0,0);RGB(255,255,255)", shortOf, "0", 0, 16777215, 0},
      {shortOf + ":RGB(255,0,0);RGB(255,255,255)", shortOf, "-1,000", 1, 255, 16777215},
      {"B:RGB(1,1,1);RGB(2,2,2)", "A", "0", 0, 16777215, 0},
      {"A:XY(1,2,3);RGB(0,0,9)", "A", "0", 1, -1, 9 * 65536},
      {"A:RGB(1,2,3)", "A", "0", 1, 1 + 2 * 256 + 3 * 65536, -1},
  };
  IUXControl* linker = Find("O8550");
  ASSERT_NE(linker, nullptr);
  for (const Case& c : cases) {
    BSTR rules = SysAllocStringSjis(c.rules);
    // The handler takes its rules from the linker's Param, so they must be in place before the
    // reply is handed over.
    linker->put_Param(rules);
    SysFreeString(rules);
    Reply r(245, 0);
    r.Put(200, c.status).Put(230, c.shortfall);
    ASSERT_EQ(MKT(OnGetBGColor)(linker, r.H(), r.D(), r.N()), 1) << c.rules;
    EXPECT_EQ(Slot(10), c.flag) << c.rules << " " << c.shortfall;
    EXPECT_EQ(Slot(100), c.back) << c.rules;
    EXPECT_EQ(Slot(200), c.text) << c.rules;
  }
  // A refused reply returns 0 with data or without it, so the result code has to be looked at
  // before the data pointer is used.
  Reply refused(245, 101);
  EXPECT_EQ(MKT(OnGetBGColor)(linker, refused.H(), refused.D(), refused.N()), 0);
  EXPECT_EQ(MKT(OnGetBGColor)(linker, refused.H(), 0, 0), 0);
}

TEST_F(Account, AConfirmationAndItsResultAreActedOnOnce) {
  IUXControl* asked = Find("ctlTransferValue");
  BSTR amount = SysAllocStringSjis("5000");
  // Events are locked while the amount is put in, so that setting it does not start the screen's
  // own handling.
  asked->LockEvent(VARIANT_TRUE);
  asked->put_Value(amount);
  asked->LockEvent(VARIANT_FALSE);
  SysFreeString(amount);
  Reply confirmation(238, 0);
  confirmation.Put(138, "T0000001").Put(188, "BANK").Put(218, "5000");
  IUXControl* confirmLinker = Find("O8551");
  IUXControl* resultLinker = Find("O8552");
  ASSERT_NE(confirmLinker, nullptr);
  ASSERT_NE(resultLinker, nullptr);
  // The confirmed amount would send the transfer: held back here.
  Find("ctlConfirmedTransferValue")->LockEvent(VARIANT_TRUE);
  EXPECT_EQ(MKT(OnConfirmWithdrawalInValue)(confirmLinker, confirmation.H(), confirmation.D(), confirmation.N()), 1);
  EXPECT_EQ(asked_, 1) << "the dialog";
  EXPECT_EQ(Text(Find("ctlConfirmedTransferValue"), true), "5000");
  EXPECT_EQ(Text(asked, true), "");
  // The same bytes again: the first pass has already emptied the asked amount, and the repeat must
  // return 0.
  EXPECT_EQ(MKT(OnConfirmWithdrawalInValue)(confirmLinker, confirmation.H(), confirmation.D(), confirmation.N()), 0);
  EXPECT_EQ(asked_, 1) << "the repeated reply opens nothing";

  Reply result(173, 0);
  EXPECT_EQ(MKT(OnShowResultMsg)(resultLinker, result.H(), result.D(), result.N()), 1);
  EXPECT_EQ(asked_, 2) << "the result's box";
  EXPECT_EQ(MKT(OnShowResultMsg)(resultLinker, result.H(), result.D(), result.N()), 0);
  EXPECT_EQ(asked_, 2) << "shown once";
  EXPECT_EQ(Find("btnConfirm")->IsState(NST_DISABLE), S_FALSE);

  // A failed reply gives the button back and opens nothing.
  Find("btnConfirm")->EnableControl(VARIANT_FALSE);
  Reply failed(238, 101);
  EXPECT_EQ(MKT(OnConfirmWithdrawalInValue)(confirmLinker, failed.H(), failed.D(), failed.N()), 0);
  EXPECT_EQ(Find("btnConfirm")->IsState(NST_DISABLE), S_FALSE);
  EXPECT_EQ(asked_, 2);
}

// The status cell's painters on a picture: the rule's background and text
// colour when a rule applied (a malformed colour as the default), nothing
// when none did or the text is empty; the dated painter fills only a
// background without a full channel and writes dark on its pale colours.
TEST_F(Account, TheStatusCellIsPaintedInItsRulesColours) {
  CFont font;
  font.CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Noto Sans CJK JP");
  st_gdi_state style;
  style.content = new st_gdi_content;
  style.content->font = &font;
  style.content->color = RGB(0, 0, 255);
  IUXControl* cell = Find("ctlAccountStatus");
  ASSERT_NE(cell, nullptr);
  // Each call paints on a fresh grey picture. Grey 128 is none of the expected fills and not dark,
  // so an untouched pixel can be told from a painted one.
  auto paint = [&](int (*painter)(IUXControl*, HDC, RECT*, st_gdi_state*, BSTR*), const char* text, QImage* out) {
    QImage image(120, 24, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    CDC dc;
    dc.AttachImage(&image);
    RECT box{0, 0, 120, 24};
    BSTR wide = SysAllocStringSjis(text);
    // The HDC is really the address of the CDC, so dc and its image must live through the call.
    const int result = painter(cell, reinterpret_cast<HDC>(&dc), &box, &style, &wide);
    SysFreeString(wide);
    *out = image;
    return result;
  };
  // Counts a dark fill as well as dark text: the grey value of (64, 0, 64) is 32.
  auto dark = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
  };
  QImage image;
  // Slot colours have red in the low byte, qRgb in the high one. A background of -1 is painted
  // white. Flag 0 returns 0, whereas empty text returns 1, yet both leave the picture grey.
  struct Case {
    LONG flag, back, text;
    const char* shown;
    int result;
    QRgb corner;
    bool inked;
  } cases[] = {
      {1, 64 + 0 * 256 + 64 * 65536, 0, "\x92\xca\x8f\xed", 1, qRgb(64, 0, 64), true},
      {1, -1, -1, "AB", 1, qRgb(255, 255, 255), true},
      {0, 255, 0, "AB", 0, qRgb(128, 128, 128), false},
      {1, 255, 0, "", 1, qRgb(128, 128, 128), false},
  };
  for (const Case& c : cases) {
    cell->put_HashData(10, c.flag);
    cell->put_HashData(100, c.back);
    cell->put_HashData(200, c.text);
    EXPECT_EQ(paint(MKT(OnChangeBGColor), c.shown, &image), c.result) << c.flag << " " << c.shown;
    EXPECT_EQ(image.pixel(2, 2), c.corner) << c.flag << " " << c.back;
    EXPECT_EQ(image.pixel(119, 23), qRgb(128, 128, 128)) << "the last column and two rows are left";
    EXPECT_EQ(dark(image) > 0, c.inked) << c.shown;
    if (c.flag == 1 && c.back != -1 && c.shown[0]) {
      const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
      std::filesystem::create_directories(folder);
      image.scaled(360, 72).save(QString::fromStdString((folder / "account_status_cell.png").string()));
    }
  }
  // The dated painter: its colour from the cell's UsrData.
  void* kept = nullptr;
  // UsrData carries the colour itself in place of a pointer, so the former value is kept and put
  // back before the screen closes.
  cell->get_UsrData(&kept);
  // One channel at 255 is enough to stop the fill, as RGB(255,0,0) shows.
  for (auto [back, filled] : {std::pair{RGB(185, 223, 247), true}, std::pair{RGB(255, 255, 255), false},
                              std::pair{RGB(255, 0, 0), false}, std::pair{RGB(40, 40, 40), true}}) {
    cell->put_UsrData(reinterpret_cast<void*>(static_cast<uintptr_t>(back)));
    EXPECT_EQ(paint(MKT(OnChangeBGColor_20111125), "AB", &image), 1);
    EXPECT_EQ(image.pixel(2, 2), filled ? qRgb(GetRValue(back), GetGValue(back), GetBValue(back)) : qRgb(128, 128, 128))
        << back;
  }
  EXPECT_EQ(paint(MKT(OnChangeBGColor_20111125), "", &image), 1);
  cell->put_UsrData(kept);
  // The font is a local of this test, so the style lets go of it before both are destroyed.
  style.content->font = nullptr;
}

}  // namespace
