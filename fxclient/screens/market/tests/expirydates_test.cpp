// The expiry date combos of the new order and settlement screens, plain
// and OTC: filled when the screen is created with the weekdays from the
// clock's today on, and the first of them sent with a good-till-date order.
#include <QCoreApplication>

#include <ctime>
#include <string>
#include <vector>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "scrorder/ExpiryDates.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/DateWidgets.h"
#include "zb_eng/IUXCtls.h"

namespace {

// Checks which dates the order and settlement screens offer for good-till-date orders, under a
// clock the tests control. Each test sets g_today, which FixedNow hands to the date code through a
// hook installed in SetUp, and then reads the controls back as text. Three tests open a screen
// after setting the date, so its own creation fills the controls; WeekdaysFromTodayOn instead
// calls the fill handler again on one open screen. The last test follows the chosen date into the
// arguments of a sent order.
QNTEST_QT_APPLICATION();

std::time_t g_today = 0;
// Reads g_today at each call, so a test moves the date by assigning the variable, without
// installing the hook again.
std::time_t FixedNow() { return g_today; }

// Local noon of a date, so that the local date is that day in any zone.
std::time_t LocalNoon(int y, int m, int d) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  t.tm_hour = 12;
  // A negative value lets mktime work out whether summer time applies, so noon stays noon on
  // either side of a clock change.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// "text=value" of every item, and the selected item's value.
std::string Items(IUXCtlCombo* combo) {
  // A missing combo becomes a readable mismatch in the failing expectation instead of a null
  // dereference.
  if (!combo) return "<no combo>";
  LONG count = 0;
  combo->GetItemCount(&count);
  std::string out;
  for (LONG i = 0; i < count; ++i) {
    BSTR text = nullptr, value = nullptr;
    combo->GetItem(i, &text, &value);
    out += (i ? " " : "") + SjisFromBSTR(text) + "=" + SjisFromBSTR(value);
    // GetItem's strings belong to the caller, so both are freed on each pass.
    SysFreeString(text);
    SysFreeString(value);
  }
  return out;
}

class ExpiryDates : public markettest::MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    // A default Wednesday, in force until a test assigns its own date.
    g_today = LocalNoon(2026, 12, 30);
    zb_ctl::SetNowForTests(&FixedNow);
  }
  void TearDown() override {
    zb_ctl::SetNowForTests(nullptr);
    MarketScreen::TearDown();
  }
  IUXCtlCombo* Combo(const char* gate, const char* name) { return In<IUXCtlCombo>(gate, name, IID_IUXCtlCombo); }
};

// Only weekends are skipped: 2027/01/01, a Friday, is expected in the lists although it is New
// Year's Day.
TEST_F(ExpiryDates, WeekdaysFromTodayOn) {
  struct Case {
    const char* what;
    int y, m, d;
    const char* items;
  } cases[] = {
      {"a Wednesday: today first", 2026, 12, 30,
       "2026/12/30=20261230 2026/12/31=20261231 2027/01/01=20270101 2027/01/04=20270104 2027/01/05=20270105"},
      {"a Friday: then the next week", 2027, 1, 8,
       "2027/01/08=20270108 2027/01/11=20270111 2027/01/12=20270112 2027/01/13=20270113 2027/01/14=20270114"},
      {"a Saturday: from Monday", 2027, 1, 9,
       "2027/01/11=20270111 2027/01/12=20270112 2027/01/13=20270113 2027/01/14=20270114 2027/01/15=20270115"},
      {"a Sunday: from Monday", 2027, 1, 10,
       "2027/01/11=20270111 2027/01/12=20270112 2027/01/13=20270113 2027/01/14=20270114 2027/01/15=20270115"},
      {"a year end on a Thursday", 2026, 12, 31,
       "2026/12/31=20261231 2027/01/01=20270101 2027/01/04=20270104 2027/01/05=20270105 2027/01/06=20270106"},
      {"a leap day", 2028, 2, 28,
       "2028/02/28=20280228 2028/02/29=20280229 2028/03/01=20280301 2028/03/02=20280302 2028/03/03=20280303"},
  };
  ASSERT_NE(OpenShipped("scr\\FXF2110.zsx"), nullptr);
  IUXControl* control = In("odrSingle", "cmbExp");
  ASSERT_NE(control, nullptr);
  for (const Case& c : cases) {
    g_today = LocalNoon(c.y, c.m, c.d);
    // The same combo is refilled for each case, so the exact comparison below also shows that the
    // handler replaces the earlier dates rather than adding to them.
    ASSERT_EQ(SCR(OnCreateExpDates)(control), 1) << c.what;
    EXPECT_EQ(Items(Combo("odrSingle", "cmbExp")), c.items) << c.what;
    // The first item's text and its equals sign take 11 characters, so the 8 that follow are its
    // value: "2026/12/30=20261230" gives "20261230".
    EXPECT_EQ(ValueIn("odrSingle", "cmbExp"), std::string(c.items).substr(11, 8)) << c.what << ": the first chosen";
  }
  EXPECT_EQ(SCR(OnCreateExpDates)(nullptr), 0);
  EXPECT_EQ(SCR(OnCreateExpDates)(In("odrSingle", "rbDay")), 0) << "not a combo";
}

TEST_F(ExpiryDates, EveryScreensListsAfterCreation) {
  // Set before any screen opens, because the lists are filled during creation and this test never
  // calls the handler itself.
  g_today = LocalNoon(2027, 1, 1);  // a Friday
  const std::string want =
      "2027/01/01=20270101 2027/01/04=20270104 2027/01/05=20270105 2027/01/06=20270106 2027/01/07=20270107";
  struct Case {
    const char* file;
    std::vector<std::pair<const char*, const char*>> combos;
  } cases[] = {
      {"scr\\FXF2110.zsx", {{"odrSingle", "cmbExp"}, {"odrIFD", "cmbExp"}, {"odrIFD", "cmbExp2"}, {"odrOCO", "cmbExp"}}},
      {"scr\\FXF2120.zsx", {{"SinSettle", "cmbExp"}, {"OCOSettle", "cmbExp"}}},
      {"scr\\FXOTCF2110.zsx",
       {{"odrSingle", "cmbExp"}, {"odrIFD", "cmbExp"}, {"odrIFD", "cmbExp2"}, {"odrOCO", "cmbExp"}}},
      {"scr\\FXOTCF2120.zsx", {{"SinSettle", "cmbExp"}, {"OCOSettle", "cmbExp"}}},
  };
  for (const Case& c : cases) {
    ordertest::SetOptions({});
    ASSERT_NE(OpenShipped(c.file), nullptr) << c.file;
    // Tabs 0 to 2 cover every gate in the table.
    for (LONG tab = 0; tab < 3; ++tab) SelectTab(tab);
    for (auto [gate, name] : c.combos) {
      EXPECT_EQ(Items(Combo(gate, name)), want) << c.file << " " << gate << " " << name;
      EXPECT_EQ(ValueIn(gate, name), "20270101") << c.file << " " << gate << " " << name;
    }
    utltest::EndScreen(dialog_);
    dialog_->Release();
    // Cleared after the release so that the fixture's pointer does not keep referring to a dialog
    // given up here.
    dialog_ = nullptr;
  }
}

// The VMOTC screens' good-till-date fields start at the first business day.
TEST_F(ExpiryDates, VmotcDateFieldsStartAtTheFirstBusinessDay) {
  struct Case {
    const char* file;
    std::vector<std::pair<const char*, const char*>> fields;
  } cases[] = {
      {"scr\\FXVMT02F2110.zsx",
       {{"odrStrm", "gtdDate"}, {"odrSingle", "gtdDate"}, {"odrIFD", "gtdDate"}, {"odrIFD", "gtdDate2"},
        {"odrOCO", "gtdDate"}}},
      {"scr\\FXVMT02F2120.zsx", {{"SinSettle", "gtdDate"}, {"OCOSettle", "gtdDate"}}},
  };
  struct Day {
    int y, m, d;
    // Friday the 1st stays as it is, while Saturday the 2nd moves on to Monday the 4th.
    const char* want;
  } days[] = {{2027, 1, 1, "2027/01/01"}, {2027, 1, 2, "2027/01/04"}};
  for (const Day& day : days) {
    g_today = LocalNoon(day.y, day.m, day.d);
    for (const Case& c : cases) {
      ordertest::SetOptions({});
      ASSERT_NE(OpenShipped(c.file), nullptr) << c.file;
      // One tab more than in the test above, since odrOCO is tab 3 on the new order screen here.
      for (LONG tab = 0; tab < 4; ++tab) SelectTab(tab);
      for (auto [gate, name] : c.fields) EXPECT_EQ(ValueIn(gate, name), day.want) << c.file << " " << gate << " " << name;
      // True once in the whole run: on the Saturday pass, for the screen with five fields. The
      // loop above ended on another tab, so odrSingle is selected again for the picture.
      if (day.d == 2 && c.fields.size() > 2) {
        SelectTab(1);
        SavePicture("vmotc2110_expiry_date.png");
      }
      utltest::EndScreen(dialog_);
      dialog_->Release();
      dialog_ = nullptr;
    }
  }
  EXPECT_EQ(SCR(OnCreateExpDate)(nullptr), 0);
}

// A good-till-date limit order of the single tab carries the first date
// offered, not one written into the screen file.
TEST_F(ExpiryDates, GoodTillDateOrderCarriesTheFirstDate) {
  g_today = LocalNoon(2027, 1, 2);  // a Saturday
  ordertest::Options options;
  options.expire = "3";
  ordertest::SetOptions(options);
  ASSERT_NE(OpenShipped("scr\\FXF2110.zsx"), nullptr);
  IUXControl* host = Find("ZBFXOrder");
  ASSERT_NE(host, nullptr);
  void* real = nullptr;
  host->get_UsrData(&real);
  markettest::FakeOrder fake;
  // The cast comes first because the pointer is stored as void*, which keeps no type: the code
  // reading it back must get the address of the interface itself.
  host->put_UsrData(static_cast<IZBFXOrder*>(&fake));
  PutText(Find("edtQty"), "1", true);
  Combo("odrSingle", "cmbOdrTp")->put_Selected(1);
  PutText(In("odrSingle", "edtPrc"), "110.000", true);
  SavePicture("order2110_expiry_dates.png");
  EXPECT_EQ(SCR(OnOrder2110)(In("odrSingle", "btnOrder")), 1);
  // The fake lives on this test's stack, so the real object goes back before the screen is torn
  // down, and before the ASSERT below, which would leave the function early on failure.
  host->put_UsrData(real);
  ASSERT_EQ(fake.calls, std::vector<std::string>{"SendNormalOrder"});
  EXPECT_EQ(fake.args[8], "3") << "good till date";
  // The test never touches the expiry combo, so this is the date selected when the screen was
  // created.
  EXPECT_EQ(fake.args[9], "20270104") << "the Monday after the Saturday";
}

}  // namespace
