// The amend screen 2111 opened as the order list and the chart open it: the
// order record turned into its setting, the leg tables filled and the rows
// that do not apply hidden, a triggered order's edits locked; the order
// button's 30 texts reaching the order object by position; the amend check
// reply confirmed by the user's mode and its dialog.
#include <QCoreApplication>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakeOrder.h"
#include "ModalScreen.h"
#include "Screen2110Fixture.h"
#include "platform/mfc/app.h"
#include "zb_ctl/ScreenLookup.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderSubmit.h"
#include "scrorder/Screen2111.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"

namespace {

// Drives the amend screen and the amend confirmation through their modal loops, with a hook that
// answers in place of a user. OpenFor builds the screen from a byte record and runs a callback
// while its loop is up; OpenWithOrder and AmendCheck open the new order screen and hand its order
// host a reply. A FakeOrder placed in the host's user data notes what would be sent, and the real
// object goes back before the screen ends. Callbacks capture test locals by reference, so the
// hook's callback is cleared before those locals die.
QNTEST_QT_APPLICATION();

using Fields = std::vector<std::pair<size_t, const char*>>;
using Values = std::vector<std::pair<const char*, const char*>>;
using Rows = std::vector<std::pair<int, int>>;

// An order inquiry record as the order list hands it over: a working
// USD/JPY buy order O0001 of 10000 unless `fields` say otherwise.
std::vector<unsigned char> OrderRecord(const Fields& fields) {
  // The record is a flat block of 544 bytes with fields at fixed offsets, and a byte that is not
  // set stays zero.
  std::vector<unsigned char> r(544, 0);
  // Each write first zeroes up to 20 bytes from its offset, so a shorter text leaves nothing of
  // the base value behind. The clearing also reaches later fields within those 20 bytes, so nearby
  // fields must be given in rising order: writing 369 after 374 would wipe 374. At offset 524 the
  // clearing ends exactly at the record's end, 544.
  auto put = [&](size_t at, const char* text) {
    std::memset(r.data() + at, 0, std::min<size_t>(20, r.size() - at));
    // No terminator is copied. The ten digits at 148 run right up to the field at 158, so these
    // fields are bounded by width, not by a zero byte. The length is not checked here, so a text
    // must fit behind its offset.
    std::memcpy(r.data() + at, text, std::strlen(text));
  };
  const Fields base = {{138, "3"},   {148, "0000000001"}, {178, "0000010000"}, {208, "1"},
                       {211, "20261231"}, {234, "1"},    {239, "1"},          {259, "O0001"}, {299, "1"}};
  for (const auto& [at, text] : base) put(at, text);
  // The case's fields come after the base so that they win over it.
  for (const auto& [at, text] : fields) put(at, text);
  return r;
}

// Draws a table's rows as a string, one character a row, with both ends of a range included: the
// range 2 to 5 of 8 rows gives "..####..". A failed comparison then shows at a glance which rows
// differ. A range must stay below `count`, as the index is not checked.
std::string Shown(const Rows& ranges, int count) {
  std::string rows(static_cast<size_t>(count), '.');
  for (const auto& [first, last] : ranges)
    for (int row = first; row <= last; ++row) rows[static_cast<size_t>(row)] = '#';
  return rows;
}

// Fixture for modal screens: while a test runs, its hook answers each modal loop, from a callback
// that sees the screen or from a queue of answers.
class AmendScreen : public ordertest::Screen2110 {
 protected:
  void SetUp() override {
    ordertest::Screen2110::SetUp();
    // A fatal failure in the base set-up does not leave this function by itself, so it is asked
    // for before the code table is touched.
    if (HasFatalFailure()) return;
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    // Numbers the first codes "0001" to "0009". The last character is '1' plus the index, which is
    // a digit for nine entries at most, hence the limit. Four characters are copied without a
    // terminator.
    for (size_t i = 0; i < master->size() && i < 9; ++i) {
      const char number[] = {'0', '0', '0', static_cast<char>('1' + i)};
      std::memcpy((*master)[i].szSymbolNum, number, sizeof number);
    }
    // Replaces the modal loop's wait for a user. The callback goes first, then the next queued
    // answer, and with neither the loop gets IDCANCEL, so an unexpected dialog closes and shows up
    // in the count instead of hanging the test.
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++asked_;
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      std::optional<INT_PTR> answer = IDCANCEL;
      if (onScreen_ && screen) answer = onScreen_(screen, loop);
      else if (!answers_.empty()) answer = answers_.front(), answers_.erase(answers_.begin());
      // ScreenOfLoop hands over a reference, which is given back once the callback has finished
      // with the screen.
      if (screen) screen->Release();
      return answer;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is.
    platform::mfc::SetModalHook(previous_);
    ordertest::Screen2110::TearDown();
  }
  // Looks a control up by name and gives the reference back at once. The pointer returned is
  // borrowed: it holds while the screen keeps the control, and the caller must not release it. An
  // unknown name gives null.
  static IUXControl* In(IUXControl* scope, const char* name) {
    IUXControl* found = nullptr;
    GetControl(scope, name, &found);
    if (found) found->Release();
    return found;
  }
  // Borrowed in the same way as the result of In.
  static IUXCtlTable* Table(IUXControl* scope, const char* name) {
    IUXCtlTable* table = nullptr;
    GetControl(scope, name, &table);
    if (table) table->Release();
    return table;
  }
  static std::string RowsOf(IUXCtlTable* table, int count) { return ordertest::RowsOf(table, count); }
  static std::string Cell(IUXCtlTable* table, int row, int column) {
    return ordertest::CellValue(table, row, column);
  }
  // A null control counts as not visible, and in Enabled as not enabled, so a lookup that fails
  // needs no check of its own at the call.
  static bool Visible(IUXControl* control) { return control && control->IsState(NST_VISIBLE) == S_OK; }
  static bool Enabled(IUXControl* control) { return control && control->IsState(NST_DISABLE) != S_OK; }
  // Opens the amend screen for the record through the opener; `look` sees
  // the filled screen inside its modal loop.
  int OpenFor(const std::vector<unsigned char>& bytes, const char* params,
              std::function<std::optional<INT_PTR>(IUXControl*, platform::mfc::ModalLoop&)> look) {
    // The opener takes the record by the address of its pointer, frees it and sets the pointer to
    // null, so it needs a copy of its own from NewReplyCopy and cannot be given the vector's
    // bytes.
    unsigned char* record = SCR(NewReplyCopy)(bytes.data(), bytes.size());
    // Set before the call, because the modal loop starts and ends inside the opener.
    onScreen_ = std::move(look);
    const int result = SCR(OpenDlgOnRecvMsg4CheckAmend)(nullptr, "scr\\FXF2111.zsx", params, &record);
    // The callback refers to locals of the caller and must not outlive this call.
    onScreen_ = nullptr;
    EXPECT_EQ(record, nullptr) << "the opener frees the record";
    return result;
  }
  // The new order screen under the confirmation mode, its order object
  // replaced by `fake` (the real one into `real`); its order host or null.
  IUXControl* OpenWithOrder(const char* cfm, markettest::FakeOrder& fake, void** real) {
    ordertest::Options options;
    options.cfm = cfm;
    // The confirmation mode is put in place before the screen opens.
    ordertest::SetOptions(options);
    if (!OpenShipped()) return nullptr;
    IUXControl* host = Find("ZBFXOrder");
    if (!host) return nullptr;
    // The real order object is saved for the caller, who must put it back before the screen ends,
    // as `fake` is a local of the test.
    host->get_UsrData(real);
    // The user data is an untyped pointer, so the cast to the interface has to come first; the
    // address of the whole FakeOrder need not be that of its IZBFXOrder part.
    host->put_UsrData(static_cast<IZBFXOrder*>(&fake));
    return host;
  }
  // An amend check reply (8165) of the kept record, given as fields at
  // their offsets, reaching the order host.
  static int AmendCheck(IUXControl* host, const Fields& fields) {
    // Starts as zeros and is filled without clearing, so here the order of the fields does not
    // matter, unlike in OrderRecord.
    std::vector<char> record(zb_xctl::kKeepSize, '\0');
    for (const auto& [at, text] : fields) std::memcpy(record.data() + at, text, std::strlen(text));
    zb_xctl::ReplyNotice notice{8165, 0};
    // Calls the handler directly, as if message 9145 had arrived. Notice and record are locals
    // passed by address, so they are good for this call alone; what comes back is the handler's
    // own result.
    return SCR(OnRecvUserMSG_Order)(host, nullptr, 9145, reinterpret_cast<intptr_t>(&notice),
                                    reinterpret_cast<intptr_t>(record.data()));
  }
  platform::mfc::ModalHook previous_;
  std::function<std::optional<INT_PTR>(IUXControl*, platform::mfc::ModalLoop&)> onScreen_;
  // Taken from the front, one for each modal loop that no callback answers.
  std::vector<INT_PTR> answers_;
  // Counts modal loops from the last time a test set it to 0.
  int asked_ = 0;
};

// Each case runs one record through the opener and compares edits, shown rows and locks while the
// screen is up. Offset 158 holds the method and 319 the first leg's type. For a type 3 stop the
// price comes from 349 and not from 279: with 149.000 and 149.500 recorded, the dragged case shows
// neither but the 148.000 handed in. Text at 504 marks the order as triggered.
TEST_F(AmendScreen, TheSettingFillsTheLegTablesByMethodAndType) {
  struct Case {
    const char* what;
    Fields fields;
    // Texts parted by '|': the fourth is the new price, the fifth the number of the order it is
    // meant for, the eighth 1 for the stop of an OCO. In "|||152.000|O0002|||0" the number is the
    // second leg's, so edtPrice2 becomes 152.000 and edtPrice1 keeps 150.000. Null means that
    // nothing was dragged.
    const char* params;
    Values edits;                 // edit values after the fill
    Rows left;                    // tblLeft rows shown
    // Having no value differs from an empty list: it says that the whole table is hidden, and its
    // rows are then not compared.
    std::optional<Rows> right;    // tblRight rows shown; none: hidden
    // Names must be among the four edits that the loop below looks at, or the lock would go
    // unchecked.
    std::vector<const char*> locked;  // edits disabled
  } cases[] = {
      {"limit from the list, commas removed",
       {{158, "1"}, {319, "2"}, {279, "1,150.250"}},
       nullptr,
       {{"edtPrice1", "1150.250"}, {"edtQty", "10000"}, {"ctlNum1", "O0001"}, {"ctlMethod", "1"}},
       {{2, 5}, {18, 25}},
       std::nullopt,
       {}},
      {"stop from the list: its trigger is its price; triggered: locked",
       {{158, "1"}, {319, "3"}, {349, "149.500"}, {504, "103000"}},
       nullptr,
       {{"edtPrice1", "149.500"}},
       {{2, 5}, {18, 25}},
       std::nullopt,
       {"edtPrice1"}},
      {"stop dragged to a new price; no trigger time leaves it usable",
       {{158, "1"}, {319, "3"}, {279, "149.000"}, {349, "149.500"}},
       "a|b|c|148.000|O0001|||0",
       {{"edtPrice1", "148.000"}},
       {{2, 5}, {18, 25}},
       std::nullopt,
       {}},
      {"a new price of 0 falls back to the recorded trigger",
       {{158, "1"}, {319, "3"}, {349, "149.500"}},
       "|||0|O0001|||0",
       {{"edtPrice1", "149.500"}},
       {{2, 5}, {18, 25}},
       std::nullopt,
       {}},
      {"stop limit, triggered: the stop edit locked",
       {{158, "1"}, {319, "4"}, {279, "150.200"}, {349, "150.000"}, {504, "1"}},
       nullptr,
       {{"edtLimit1", "150.200"}, {"edtStop1", "150.000"}, {"edtPrice1", ""}},
       {{2, 3}, {8, 11}, {18, 25}},
       std::nullopt,
       {"edtStop1"}},
      {"trailing stop, triggered: price and width locked",
       {{158, "1"}, {319, "9"}, {279, "150.000"}, {349, "150.100"}, {188, "0.500"}, {504, "1"}},
       nullptr,
       {{"edtPrice1", "150.100"}, {"edtAdjustment1", "0.500"}},
       {{2, 5}, {12, 13}, {18, 25}},
       std::nullopt,
       {"edtPrice1", "edtAdjustment1"}},
      {"OCO with the flag: the new price is the stop's",
       {{158, "3"}, {319, "2"}, {279, "151.000"}, {349, "149.000"}},
       "|||148.500|O0001|||1",
       {{"edtSpecified1", "151.000"}, {"edtReverse1", "148.500"}},
       {{14, 25}},
       std::nullopt,
       {}},
      {"OCO as the new order screen sends it (11): its limit and its stop",
       {{158, "11"}, {319, "2"}, {279, "151.000"}, {349, "149.000"}},
       nullptr,
       {{"edtSpecified1", "151.000"}, {"edtReverse1", "149.000"}},
       {{14, 25}},
       std::nullopt,
       {}},
      {"IFD, second leg dragged: only its price changes",
       {{158, "4"}, {319, "2"}, {279, "150.000"}, {369, "2"}, {374, "2"}, {394, "O0002"}, {414, "151.000"},
        {434, "1"}, {454, "2"}},
       "|||152.000|O0002|||0",
       {{"edtPrice1", "150.000"}, {"edtPrice2", "152.000"}, {"ctlNum2", "O0002"}},
       {{0, 5}, {18, 19}, {22, 25}},
       Rows{{0, 5}, {16, 17}, {20, 22}},
       {}},
      {"IFD whose second leg is cancelled: no right table",
       {{158, "4"}, {319, "2"}, {279, "150.000"}, {394, "O0002"}, {414, "151.000"}, {434, "8"}, {454, "2"}},
       nullptr,
       {{"edtPrice1", "150.000"}},
       {{0, 5}, {18, 19}, {22, 25}},
       std::nullopt,
       {}},
      {"IFD of a stop limit then a limit: the second price in edtPrice2",
       {{158, "4"}, {319, "4"}, {279, "150.200"}, {349, "150.000"}, {394, "O0002"}, {414, "151.000"}, {434, "1"},
        {454, "2"}},
       nullptr,
       {{"edtLimit1", "150.200"}, {"edtStop1", "150.000"}, {"edtPrice2", "151.000"}},
       {{0, 5}, {18, 19}, {22, 25}},
       Rows{{0, 5}, {16, 17}, {20, 22}},
       {}},
  };
  for (const Case& c : cases) {
    // A result of 0 does not prove that the screen opened, as a null record gives 0 as well.
    // Without this flag a callback that did not run would pass unnoticed.
    bool seen = false;
    // Taken before OpenFor makes its copy, so an equal count afterwards means that the copy was
    // freed.
    const long copies = SCR(ReplyCopiesHeld)();
    EXPECT_EQ(OpenFor(OrderRecord(c.fields), c.params,
                      [&](IUXControl* screen, platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
                        seen = true;
                        for (const auto& [name, value] : c.edits) {
                          IUXControl* edit = In(screen, name);
                          // A missing edit is reported as "<missing>", so it cannot be mistaken
                          // for an empty one, which the stop limit case expects of edtPrice1.
                          EXPECT_EQ(edit ? Text(edit, true) : "<missing>", value) << c.what << ": " << name;
                        }
                        IUXCtlTable* left = Table(screen, "tblLeft");
                        IUXCtlTable* right = Table(screen, "tblRight");
                        EXPECT_EQ(RowsOf(left, 27), Shown(c.left, 27)) << c.what;
                        IUXControl* rightControl = In(screen, "tblRight");
                        EXPECT_EQ(Visible(rightControl), c.right.has_value()) << c.what;
                        if (c.right) {
                          EXPECT_EQ(RowsOf(right, 25), Shown(*c.right, 25)) << c.what;
                        }
                        // All four are checked in each case, also those in hidden rows, so a lock
                        // set on the wrong edit is found too.
                        for (const char* name : {"edtPrice1", "edtStop1", "edtAdjustment1", "edtLimit1"}) {
                          bool locked = false;
                          for (const char* l : c.locked) locked = locked || std::strcmp(l, name) == 0;
                          EXPECT_EQ(Enabled(In(screen, name)), !locked) << c.what << ": " << name;
                        }
                        EXPECT_FALSE(Visible(In(screen, "chkMarket"))) << c.what;
                        // The record holds no pair name, just numbers, so the name has to be
                        // looked up.
                        EXPECT_EQ(Text(In(screen, "cellCde"), true), "USD/JPY") << c.what;
                        return IDCANCEL;
                      }),
              0)
        << c.what;
    EXPECT_TRUE(seen) << c.what;
    EXPECT_EQ(SCR(ReplyCopiesHeld)(), copies) << c.what << ": the record given back";
  }
}

// Field 239 is 2 here, where the base record has 1. The left table must then be headed as the
// settling second order and carry both prices of the pair, 151.000 from 279 and 149.000 from 349,
// while the other leg's 152.000 from 414 goes to edtSpecified2. Both method numbers must give the
// same screen.
TEST_F(AmendScreen, ASettlingSecondLegIsShownAsItsOCOAndANullRecordOpensNothing) {
  // IFD-OCO as the method table names it (5) and as the new order screen
  // sends it (13).
  for (const char* method : {"5", "13"}) {
    SCOPED_TRACE(std::string("method ") + method);
    const auto record = OrderRecord({{158, method}, {239, "2"}, {319, "2"}, {279, "151.000"}, {349, "149.000"},
                                     {394, "O0002"}, {414, "152.000"}, {434, "1"}, {454, "2"}});
    EXPECT_EQ(OpenFor(record, nullptr,
                      [&](IUXControl* screen, platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
                        IUXCtlTable* left = Table(screen, "tblLeft");
                        EXPECT_EQ(Cell(left, 0, 0), "2次注文（決済）");
                        EXPECT_EQ(Cell(left, 2, 0), "執行条件");
                        EXPECT_EQ(Cell(left, 2, 1), "OCO");
                        EXPECT_EQ(RowsOf(left, 27), Shown({{0, 3}, {14, 19}, {22, 25}}, 27));
                        EXPECT_EQ(Text(In(screen, "edtSpecified1"), true), "151.000");
                        EXPECT_EQ(Text(In(screen, "edtReverse1"), true), "149.000");
                        EXPECT_EQ(Text(In(screen, "edtSpecified2"), true), "152.000");
                        EXPECT_EQ(Text(In(screen, "cellMT"), true), "IFD-OCO");
                        // Saved while the loop is up, as the window is gone after the callback's
                        // answer.
                        ordertest::SavePictureOf(loop.window->GetWidget(), "FXF2111_ifdoco.png");
                        return IDCANCEL;
                      }),
              0);
  }
  unsigned char* none = nullptr;
  // The two openings above were counted, so the count restarts before checking that neither kind
  // of null opens a dialog.
  asked_ = 0;
  EXPECT_EQ(SCR(OpenDlgOnRecvMsg4CheckAmend)(nullptr, "scr\\FXF2111.zsx", nullptr, &none), 0);
  // Here the address of the record pointer is itself null, so the opener must test it before
  // reading through it.
  EXPECT_EQ(SCR(OpenDlgOnRecvMsg4CheckAmend)(nullptr, "scr\\FXF2111.zsx", nullptr, nullptr), 0);
  EXPECT_EQ(asked_, 0);
}

// The market row names the market, as the order list's market box does;
// its division stays the value that the order button sends.
TEST_F(AmendScreen, TheMarketRowShowsTheMarketsNameAndKeepsItsDivision) {
  EXPECT_EQ(OpenFor(OrderRecord({{158, "1"}, {319, "2"}, {279, "150.000"}}), nullptr,
                    [&](IUXControl* screen, platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
                      EXPECT_EQ(Cell(Table(screen, "tblMain"), 0, 1), "店頭FX");
                      ordertest::SavePictureOf(loop.window->GetWidget(), "FXF2111_market.png");
                      // The same 3 that the base record has at offset 138, and the second text in
                      // the lists of the next test.
                      EXPECT_EQ(Text(In(screen, "ctlMK"), true), "3") << "the market division";
                      return IDCANCEL;
                    }),
            0);
}

// Each leg takes thirteen texts, so the second leg starts at the fourteenth. Within a leg the
// eighth is the order number, the ninth the price and the twelfth the second price: the stop limit
// case sends 149.900 ninth and 150.100 twelfth. A text that is left out is listed as "<null>", so
// a shift by one place shows up.
TEST_F(AmendScreen, TheOrderButtonPassesBothLegsByPosition) {
  struct Case {
    const char* what;
    Fields fields;
    // Typed over the recorded values before the button is pressed. What is not typed comes from
    // the record: "0000010000" is sent as "10000".
    Values typed;
    std::vector<std::string> sent;  // the 26 texts the order object gets
  } cases[] = {
      {"limit: the price, no second leg",
       {{158, "1"}, {319, "2"}, {279, "150.000"}},
       {{"edtPrice1", "149.800"}, {"edtQty", "5000"}},
       {"1", "3", "USD/JPY", "5000", "2", "1", "1", "O0001", "149.800", "<null>", "1", "<null>", "1",
        "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
        "<null>", "<null>"}},
      {"stop limit: the stop as price, the limit as second price",
       {{158, "1"}, {319, "4"}, {279, "150.200"}, {349, "150.000"}},
       {{"edtStop1", "149.900"}, {"edtLimit1", "150.100"}},
       {"1", "3", "USD/JPY", "10000", "4", "1", "1", "O0001", "149.900", "<null>", "1", "150.100", "1",
        "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>",
        "<null>", "<null>"}},
      {"IFD: leg 2 after leg 1's expiry type, its own expiry type last",
       {{158, "4"}, {319, "2"}, {279, "150.000"}, {369, "2"}, {374, "2"}, {394, "O0002"}, {414, "151.000"},
        {434, "1"}, {454, "2"}, {524, "2"}},
       {{"edtPrice2", "151.500"}},
       {"4", "3", "USD/JPY", "10000", "2", "1", "1", "O0001", "150.000", "<null>", "1", "<null>", "1",
        "4", "3", "USD/JPY", "10000", "2", "2", "2", "O0002", "151.500", "<null>", "1", "<null>", "2"}},
  };
  for (const Case& c : cases) {
    markettest::FakeOrder fake;
    OpenFor(OrderRecord(c.fields), nullptr,
            [&](IUXControl* screen, platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
              for (const auto& [name, value] : c.typed) PutText(In(screen, name), value, true);
              IUXControl* host = In(screen, "ZBFXOrder");
              void* real = nullptr;
              host->get_UsrData(&real);
              // The amend screen has an order host of its own, which exists only inside the loop,
              // so the fake is put in here and not before opening.
              host->put_UsrData(static_cast<IZBFXOrder*>(&fake));
              IUXControl* button = In(screen, "btnOrder");
              EXPECT_EQ(SCR(OnOrder2111)(button), 1) << c.what;
              EXPECT_FALSE(Enabled(button)) << c.what << ": waits for the reply";
              EXPECT_EQ(fake.button, button) << c.what;
              // Put back while the host is still there; the fake ends with this pass of the loop.
              host->put_UsrData(real);
              return IDCANCEL;
            });
    // Exactly one call is expected. The assertion ends the test otherwise, since the texts
    // compared next would mean little.
    ASSERT_EQ(fake.calls, std::vector<std::string>{"SendAmdOrder"}) << c.what;
    EXPECT_EQ(fake.args, c.sent) << c.what;
  }
}

// Mode 3 sends without asking; modes 2, 1 and the empty one ask once, and a cancel there sends
// nothing. Each case opens a fresh screen, because the mode is set before opening.
TEST_F(AmendScreen, TheAmendCheckIsConfirmedByTheModeAndExecutedOnceOrNot) {
  struct Case {
    const char* cfm;
    std::vector<INT_PTR> answers;
    int asked, executed;
  } cases[] = {{"3", {}, 0, 1},          {"2", {IDOK}, 1, 1}, {"2", {IDCANCEL}, 1, 0},
               {"1", {1}, 1, 1},         {"1", {IDCANCEL}, 1, 0}, {"", {IDCANCEL}, 1, 0}};
  for (const Case& c : cases) {
    markettest::FakeOrder fake;
    void* real = nullptr;
    IUXControl* host = OpenWithOrder(c.cfm, fake, &real);
    ASSERT_NE(host, nullptr);
    // The count runs on over the passes, so each case starts again from 0 before its reply
    // arrives.
    asked_ = 0;
    answers_ = c.answers;
    // The mode is compared first, so front() is not reached for mode 3, whose list of answers is
    // empty.
    if (std::string(c.cfm) == "1" && c.answers.front() == 1) {
      onScreen_ = [&](IUXControl* dialog, platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        IUXCtlTable* left = Table(dialog, "tblLeft");
        IUXCtlTable* right = Table(dialog, "tblRight");
        // Leg 1 has type 3 at offset 175, so the cell must show the 149.500 from 246 and not the
        // 150.000 from 202. Leg 2 is of type 2 and shows its price from 321.
        EXPECT_EQ(Cell(left, 4, 1), "149.500") << "a stop's trigger shown as its price";
        EXPECT_EQ(Cell(right, 4, 1), "151.000");
        EXPECT_EQ(Cell(left, 18, 1), "買");
        EXPECT_EQ(Cell(right, 16, 1), "売");
        EXPECT_EQ(Text(In(dialog, "cellQty"), true), "10000");
        EXPECT_TRUE(Visible(In(dialog, "tblRight")));
        EXPECT_EQ(Cell(Table(dialog, "tblMain"), 0, 1), "店頭FX") << "the market by its name, as the amend screen";
        ordertest::SavePictureOf(loop.window->GetWidget(), "FXL_OCD_Amend.png");
        return 1;
      };
    }
    // The kept amend record of an IFD order (leg 1 at 150, leg 2 at 269).
    EXPECT_EQ(AmendCheck(host, {{150, "4"}, {153, "3"}, {155, "USD/JPY"}, {165, "10000"}, {175, "3"}, {178, "1"},
                                {180, "1"}, {182, "O0001"}, {202, "150.000"}, {242, "1"}, {246, "149.500"},
                                {266, "1"}, {269, "4"}, {272, "3"}, {274, "USD/JPY"}, {284, "10000"}, {294, "2"},
                                {297, "2"}, {299, "2"}, {301, "O0002"}, {321, "151.000"}, {361, "1"}, {385, "2"}}),
              1);
    onScreen_ = nullptr;
    EXPECT_EQ(asked_, c.asked) << "CFM '" << c.cfm << "'";
    EXPECT_EQ(fake.executions, c.executed) << "CFM '" << c.cfm << "'";
    // The real object goes back before EndScreen, so the screen does not end with a pointer to the
    // fake.
    host->put_UsrData(real);
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    // Cleared so that no released screen stays in the fixture when the next case opens its own or
    // the test ends.
    dialog_ = nullptr;
  }
}

// The amend confirmation of an OCO as the new order screen sends it
// (method 11) shows the pair's limit and stop, as that of method 3 does.
TEST_F(AmendScreen, TheAmendConfirmationOfAnOCOShowsItsLimitAndItsStop) {
  markettest::FakeOrder fake;
  void* real = nullptr;
  IUXControl* host = OpenWithOrder("1", fake, &real);
  ASSERT_NE(host, nullptr);
  // Both methods use the one open screen, so nothing of the first reply may show in the second
  // dialog.
  for (const char* method : {"3", "11"}) {
    SCOPED_TRACE(std::string("method ") + method);
    bool seen = false;
    // Refers to `seen`, which is new in each pass, so the callback is taken away again before the
    // pass ends.
    onScreen_ = [&](IUXControl* dialog, platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      IUXCtlTable* left = Table(dialog, "tblLeft");
      EXPECT_EQ(Cell(left, 14, 1), "151.000") << "the limit";
      EXPECT_EQ(Cell(left, 16, 1), "149.000") << "the stop";
      EXPECT_EQ(Text(In(dialog, "cellMT"), true), "OCO");
      seen = true;
      return IDCANCEL;
    };
    // The kept amend record of an OCO: its limit at 151, its stop at 149.
    EXPECT_EQ(AmendCheck(host, {{150, method}, {153, "3"}, {155, "USD/JPY"}, {165, "10000"}, {175, "2"}, {178, "1"},
                                {180, "1"}, {182, "O0001"}, {202, "151.000"}, {242, "1"}, {246, "149.000"}}),
              1);
    onScreen_ = nullptr;
    EXPECT_TRUE(seen);
  }
  // Both dialogs were cancelled, so neither reply may have led to an execution.
  EXPECT_EQ(fake.executions, 0);
  host->put_UsrData(real);
}

}  // namespace
