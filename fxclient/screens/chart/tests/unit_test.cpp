// The chart's unit state on a screen of the real engine: the input items,
// the change decision, the save texts and the round trip through the
// unit's own file.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ChartScreen.h"
#include "CvtDataHandler.h"
#include "platform/path.h"
#include "scrchart/ChartHosts.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"


// Writes the manager's screen pointers and its number of sub-units straight into the fields, so
// that a unit state can be made on the test screen without running the manager's own set-up.
class ManagerProbe {
 public:
  static void Bind(CMultiChartManager* m, IUXControl* codeData, IUXControl* chart, int subUnits) {
    m->m_pCodeData = codeData;
    m->m_pChart = chart;
    m->m_nSubUnits = subUnits;
  }
};

namespace {

// A chart host whose module folder is the program folder of the test.
class TestHost : public CCW4FX {
 public:
  explicit TestHost(const std::string& folder) { m_strModuleDir = folder; }
};

class TestUnit : public CChartCodeCtrl {
 public:
  using CChartCodeCtrl::CChartCodeCtrl;
  // Chart commands are answered with 0 and have no effect, so the tests see just what the unit
  // state does itself.
  int OnChartCommand(void*, intptr_t, intptr_t) override { return 0; }
};

// Each edit is called "i" plus its item number, and its param starts with the same number. Item()
// relies on the name and the unit state on the param, so the two must be kept in step.
constexpr const char* kUnitScreen =
    "<dialog frame-size=\"0\" width=\"600\" height=\"400\">"
    "<export name=\"codeData\" left=\"0\" top=\"0\" width=\"600\" height=\"60\">"
    "<edit name=\"i0\" left=\"0\" top=\"0\" width=\"30\" height=\"20\" param=\"0|exchange\"/>"
    "<edit name=\"i1\" left=\"30\" top=\"0\" width=\"30\" height=\"20\" param=\"1\"/>"
    "<edit name=\"i2\" left=\"60\" top=\"0\" width=\"30\" height=\"20\" param=\"2\"/>"
    "<edit name=\"i4\" left=\"90\" top=\"0\" width=\"30\" height=\"20\" param=\"4\"/>"
    "<edit name=\"i6\" left=\"120\" top=\"0\" width=\"30\" height=\"20\" param=\"6\"/>"
    "<edit name=\"i7\" left=\"150\" top=\"0\" width=\"30\" height=\"20\" param=\"7\"/>"
    "<edit name=\"i9\" left=\"180\" top=\"0\" width=\"30\" height=\"20\" param=\"9\"/>"
    "<edit name=\"i10\" left=\"210\" top=\"0\" width=\"30\" height=\"20\" param=\"10\"/>"
    "<edit name=\"i14\" left=\"240\" top=\"0\" width=\"30\" height=\"20\" param=\"14\"/>"
    "<edit name=\"i16\" left=\"270\" top=\"0\" width=\"30\" height=\"20\" param=\"16\"/>"
    "<edit name=\"i17\" left=\"300\" top=\"0\" width=\"30\" height=\"20\" param=\"17\"/>"
    "<edit name=\"i32\" left=\"330\" top=\"0\" width=\"30\" height=\"20\" param=\"32\"/>"
    "<edit name=\"i99\" left=\"360\" top=\"0\" width=\"30\" height=\"20\" param=\"99\"/>"
    "</export>"
    "<cell name=\"chart\" left=\"0\" top=\"60\" width=\"600\" height=\"340\" param=\"chart/unit.xml\"/>"
    "</dialog>";

// The record is zeroed first because memcpy brings no terminator along: the zeros behind the text
// end it. The text must be shorter than its field.
_ST_FXCODE Listed(const char* division, const char* code) {
  _ST_FXCODE record{};
  std::memcpy(record.szMarketDivision, division, std::strlen(division));
  std::memcpy(record.szCode, code, std::strlen(code));
  return record;
}

class UnitState : public charttest::ChartScreen {
 protected:
  void SetUp() override {
    charttest::ChartScreen::SetUp();
    _ST_LOGININFO login{};
    std::memcpy(login.szAccountId, "ACC123456789", 12);
    Set_LoginInfo(&login);
    // The list is reached through a pointer and is not owned here, so it is cleared before use and
    // again in TearDown. The order matters: USD/JPY comes first, and loading falls back to the
    // first code.
    Get_VxCodePtrEx(&symbols_);
    symbols_->clear();
    symbols_->push_back(Listed("1", "USD/JPY"));
    symbols_->push_back(Listed("1", "EUR/USD"));
    WriteFile("chart/unit.xml",
              "<ChartEnv module=\"KVC.dll\"><ChartDataHandler request=\"MANUAL\"/>"
              "<ChartFormatHandler><ChartFormat name=\"h\"/></ChartFormatHandler>"
              "<ChartConfig style-path=\"Chart/CSF/chart.csf\"/></ChartEnv>");
    ASSERT_NE(Open("unit", kUnitScreen), nullptr);
    codeData_ = Find("codeData");
    // A unique_ptr holds the host until its window exists, because a failed assertion returns from
    // SetUp at once. After release() the raw host_ owns it and TearDown deletes it.
    auto host = std::make_unique<TestHost>(uxtest::ControlFolder::Folder().Root().string() + "\\");
    host->CreateDataHandler();
    ASSERT_TRUE(CreateChartHostWnd(host.get(), Find("chart"), "chart/unit.xml"));
    host_ = host.release();
    scrchart::LiveHosts().insert(host_);
    Find("chart")->put_UsrData(static_cast<CChartWrap*>(host_));
    // The manager is bound before the unit state is made and attached, since Attach takes the
    // container, the chart with its host, and the three sub-units from it.
    ManagerProbe::Bind(&manager_, codeData_, Find("chart"), 3);
    unit_ = std::make_unique<TestUnit>(&manager_);
    unit_->Attach();
  }
  void TearDown() override {
    // The folder is asked for first, because UserFolder goes through unit_ and has nothing to ask
    // once that is gone.
    const std::string folder = UserFolder();
    unit_.reset();
    // A test may have deleted the host itself and set host_ to null. Otherwise the host leaves the
    // live list and the chart's user data before it is deleted, so neither keeps a pointer to
    // freed memory. Without a dialog there is no chart control to clear.
    if (host_) {
      scrchart::LiveHosts().erase(host_);
      if (dialog_) Find("chart")->put_UsrData(nullptr);
      delete host_;
    }
    symbols_->clear();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    const _ST_LOGININFO nobody{};
    Set_LoginInfo(&nobody);
    charttest::ChartScreen::TearDown();
  }
  // GetControl hands out a reference, which is given back at once. The pointer returned is
  // therefore borrowed and good for as long as the screen is open; callers must not release it. An
  // unknown number gives null.
  IUXControl* Item(int n) {
    IUXControl* found = nullptr;
    GetControl<IUXControl>(codeData_, ("i" + std::to_string(n)).c_str(), &found);
    if (found) found->Release();
    return found;
  }
  std::string UserFolder() const {
    const std::string folder = unit_ ? unit_->GetUserFolder() : "";
    return platform::NativePath(folder);
  }
  // The edited record as the manager makes it before an edit.
  void BeginEdit() { scrchart::CopyUnitRecord(&unit_->Edited(), &unit_->Current()); }

  std::vector<_ST_FXCODE>* symbols_ = nullptr;
  IUXControl* codeData_ = nullptr;
  CChartWrapWnd* host_ = nullptr;
  CMultiChartManager manager_;
  std::unique_ptr<TestUnit> unit_;
};

TEST_F(UnitState, AttachingBindsTheRecordsToTheScreenAndTheHost) {
  EXPECT_EQ(unit_->Current().container, codeData_);
  ASSERT_EQ(unit_->Current().entries.size(), 3u);
  for (const _ST_CRTCTRL_PACK& e : unit_->Current().entries) {
    EXPECT_EQ(e.container, codeData_);
    // -1 means that the sub-unit is not being removed; CollectEdits numbers removed ones from 1.
    EXPECT_EQ(e.removalOrder, -1);
  }
  EXPECT_EQ(unit_->Host(), host_);
  EXPECT_EQ(host_->NotifySink(), unit_.get());
  EXPECT_EQ(unit_->DefaultFullKey(), "new_tab");
  const std::string folder = unit_->GetUserFolder();
  ASSERT_FALSE(folder.empty());
  // The closing separator is part of the folder, so callers append a name directly, as the tests
  // do with UserFolder() + "cef/...".
  EXPECT_EQ(folder.back(), '\\');
}

TEST_F(UnitState, EitherOfUnitStateAndHostMayGoFirst) {
  // Unit state and host point at each other, so whichever goes first has to clear the other's
  // pointer. This half frees the unit state and attaches a new one to the same host; the second
  // half deletes the host.
  unit_.reset();
  EXPECT_EQ(host_->NotifySink(), nullptr) << "the host reports to no freed unit state";
  unit_ = std::make_unique<TestUnit>(&manager_);
  unit_->Attach();
  EXPECT_EQ(host_->NotifySink(), unit_.get());
  scrchart::LiveHosts().erase(host_);
  Find("chart")->put_UsrData(nullptr);
  delete host_;
  // Null tells TearDown that the host is already gone. The unit state, still alive, then reports
  // no host, and requesting or saving returns 0.
  host_ = nullptr;
  EXPECT_EQ(unit_->Host(), nullptr);
  EXPECT_EQ(unit_->Request(nullptr, 0), 0);
  EXPECT_EQ(unit_->SaveToFile("gone"), 0);
}

TEST_F(UnitState, InputItemsAreWrittenByTheItemTable) {
  _ST_CRT_CF& c = unit_->Current().main;
  c.exchange = 2;
  c.market = 4;
  c.timeType = 1;
  c.barCount = 250;
  c.fullKey = "shown";
  c.symbolCode = "USD/JPY";
  c.startDate = 20261201;
  c.endDate = 20261230;
  c.priceType1st = 20;
  c.symbolExtra = "ask";
  c.timeGap[0] = 3;
  c.timeGap[1] = 15;
  c.modifiedPrice = 1;
  // Old text goes into item 99, which has no field in the record, to show that writing clears such
  // an item instead of leaving it alone. Item 6 also comes out empty although fullKey is set
  // above.
  PutText(Item(99), "old", true);
  ASSERT_EQ(unit_->WriteUnitControls(&unit_->Current()), 1);
  struct Case {
    int item;
    const char* value;
  } cases[] = {{0, "2"},         {1, "4"},        {2, "1"},       {4, "250"}, {6, ""},   {7, "USD/JPY"}, {9, "20261201"},
               {10, "20261230"}, {14, "20|ask"}, {16, "3"},      {17, "15"}, {32, ""}, {99, ""}};
  for (const Case& k : cases) EXPECT_EQ(Text(Item(k.item), true), k.value) << k.item;
  EXPECT_EQ(unit_->WriteUnitControls(nullptr), 0);
}

TEST_F(UnitState, InputItemsAreReadByTheItemTable) {
  struct Case {
    int item;
    const char* value;
  } cases[] = {{0, "0x10"}, {1, " 4 "}, {2, "2"},  {4, "0"},   {6, "  key  "}, {7, "EUR/USD"}, {9, ""},
               {10, "20270105"}, {14, " 20 | bid "}, {16, "-3"}, {17, "5"}, {32, ""}};
  for (const Case& k : cases) PutText(Item(k.item), k.value, true);
  _ST_CRT_CF& c = unit_->Current().main;
  // Both fields start with values that differ from the expected 0, so the checks prove that
  // reading reset them.
  c.modifiedPrice = 7;
  c.startDate = 20261201;
  ASSERT_EQ(unit_->ReadUnitControls(&unit_->Current()), 1);
  // Numbers may be written in hexadecimal: "0x10" is 16. Blanks around numbers and texts are
  // dropped, also on both sides of the bar in item 14, which holds the price type and the extra
  // text.
  EXPECT_EQ(c.exchange, 16);
  EXPECT_EQ(c.market, 4);
  EXPECT_EQ(c.timeType, 2);
  EXPECT_EQ(c.barCount, 1) << "a bar count below 1 is 1";
  EXPECT_EQ(c.fullKey, "key");
  EXPECT_EQ(c.symbolCode, "EUR/USD");
  EXPECT_EQ(c.startDate, 0) << "an empty start date is 0";
  EXPECT_EQ(c.endDate, 20270105);
  // The working end date has no item of its own and follows the end date.
  EXPECT_EQ(c.workingEndDate, 20270105);
  EXPECT_EQ(c.priceType1st, 20);
  EXPECT_EQ(c.symbolExtra, "bid");
  EXPECT_EQ(c.timeGap[0], 1) << "an interval below 1 is 1";
  EXPECT_EQ(c.timeGap[1], 5);
  EXPECT_EQ(c.modifiedPrice, 0);
  // An empty number keeps the field.
  PutText(Item(0), "", true);
  ASSERT_EQ(unit_->ReadUnitControls(&unit_->Current()), 1);
  EXPECT_EQ(c.exchange, 16);
}

TEST_F(UnitState, PeriodChecksBeforeAnEditIsApplied) {
  // The check does more than answer yes or no. Item 2 is the period, and accepting a minute period
  // sets callType in the current record back to 0, so calling it has an effect even before the
  // edit is applied.
  unit_->Current().main.callType = 1;
  EXPECT_EQ(unit_->CheckItemChange(2, "3"), 1);
  EXPECT_EQ(unit_->Current().main.callType, 1) << "a daily chart keeps its date mode";
  EXPECT_EQ(unit_->CheckItemChange(2, "1"), 1);
  EXPECT_EQ(unit_->Current().main.callType, 0) << "minute and hour charts go by bar count";
  unit_->Current().entries[1].use = 1;
  EXPECT_EQ(unit_->CheckItemChange(2, "0"), 0) << "a tick chart shows no sub-units";
  unit_->Current().entries[1].use = 0;
  EXPECT_EQ(unit_->CheckItemChange(2, "0"), 1);
  EXPECT_EQ(unit_->CheckItemChange(4, "20"), 1);
}

TEST_F(UnitState, AnEditChangesTheChartOnlyWhenItChangesTheSetUp) {
  _ST_CRT_CF& c = unit_->Current().main;
  c.symbolCode = "USD/JPY";
  c.timeType = 3;
  // Puts the record's values into the input items first, so that the first ApplyEdit finds items
  // and record in agreement and has nothing to apply.
  unit_->WriteUnitControls(&unit_->Current());
  const int before = host_->DataHandler()->Requests();
  BeginEdit();
  EXPECT_EQ(unit_->ApplyEdit(Find("codeData")), 0) << "nothing changed";
  PutText(Item(7), "EUR/USD", true);
  // ApplyEdit compares the edited record with the current one, so the edited record is copied
  // afresh before each edit. The input items are read by ApplyEdit itself, which is why the new
  // text may be put in before the copy.
  BeginEdit();
  EXPECT_EQ(unit_->ApplyEdit(Find("codeData")), 1);
  EXPECT_EQ(c.symbolCode, "EUR/USD");
  // The full key falls back to the default key once the set-up has changed.
  EXPECT_EQ(c.fullKey, "new_tab");
  EXPECT_EQ(host_->DataHandler()->Requests(), before + 1);
  // A request without comparing goes to the chart whatever changed.
  EXPECT_EQ(unit_->Request(Find("codeData"), 0), 1);
  EXPECT_EQ(host_->DataHandler()->Requests(), before + 2);
  EXPECT_EQ(c.differs, 1);
}

TEST_F(UnitState, TickChartsTakeTheTickShapeAndNoSubUnits) {
  // Item 2 set to 0 selects ticks, and item 16 is the tick interval. With interval 1 the shape 4
  // is turned into 1; with interval 2 it stays 4, which is why the shape is set to 4 again in
  // between. The items left empty keep their fields.
  unit_->Current().main.chartShape = 4;
  PutText(Item(2), "0", true);
  PutText(Item(16), "1", true);
  BeginEdit();
  EXPECT_EQ(unit_->CollectEdits(&unit_->Current()), 1);
  EXPECT_EQ(unit_->Current().main.chartShape, 1);
  PutText(Item(16), "2", true);
  unit_->Current().main.chartShape = 4;
  BeginEdit();
  EXPECT_EQ(unit_->CollectEdits(&unit_->Current()), 1);
  EXPECT_EQ(unit_->Current().main.chartShape, 4);
  // With a sub-unit in use nothing changes.
  unit_->Current().entries[0].use = 1;
  PutText(Item(16), "5", true);
  BeginEdit();
  // The refusal leaves the record whole: the new interval 5 is not taken over, and the 2 of the
  // step before stays.
  EXPECT_EQ(unit_->CollectEdits(&unit_->Current()), 0);
  EXPECT_EQ(unit_->Current().main.timeGap[0], 2);
}

TEST_F(UnitState, SwitchedOffSubUnitsAreNumberedInOrder) {
  for (_ST_CRTCTRL_PACK& e : unit_->Current().entries) e.use = 1;
  // The copy is made while all three are on, and then two are switched off in the edited record.
  // Without that order the current and edited records would agree and nothing would count as
  // removed.
  BeginEdit();
  unit_->Edited().entries[0].use = 0;
  unit_->Edited().entries[2].use = 0;
  EXPECT_EQ(unit_->CollectEdits(&unit_->Current()), 1);
  const std::vector<_ST_CRTCTRL_PACK>& e = unit_->Current().entries;
  EXPECT_EQ(e[0].removed, 1);
  // Removed sub-units are numbered by their place in the list, counting just the removed ones:
  // entries 0 and 2 get 1 and 2, and entry 1 keeps -1.
  EXPECT_EQ(e[0].removalOrder, 1);
  EXPECT_EQ(e[1].removed, 0);
  EXPECT_EQ(e[1].removalOrder, -1);
  EXPECT_EQ(e[2].removalOrder, 2);
  EXPECT_EQ(e[0].use, 0);
  // One sub-unit is still on, and the main chart counts as the second unit.
  EXPECT_EQ(scrchart::CountUnitsInUse(&unit_->Current()), 2);
}

TEST(Conditions, CompareByTheFieldsThatMatter) {
  struct Case {
    const char* what;
    void (*edit)(_ST_CRT_CF&);
    // With full at 0 a changed period does not count, while symbol and price type in effect still
    // do. The records start with period type 3 and go by bar count, so an interval counts at index
    // 3 but not at index 1, and dates are left out.
    int full, differs;
  } cases[] = {
      {"same", [](_ST_CRT_CF&) {}, 1, 0},
      {"symbol", [](_ST_CRT_CF& c) { c.symbolCode = "X"; }, 0, 1},
      {"price type in effect", [](_ST_CRT_CF& c) { c.priceTypeUse = 9; }, 0, 1},
      {"unused price type", [](_ST_CRT_CF& c) { c.priceType2nd = 9; }, 1, 0},
      {"period, not full", [](_ST_CRT_CF& c) { c.timeType = 1; }, 0, 0},
      {"period", [](_ST_CRT_CF& c) { c.timeType = 1; }, 1, 1},
      {"bar count by bars", [](_ST_CRT_CF& c) { c.barCount = 9; }, 1, 1},
      {"dates by bars", [](_ST_CRT_CF& c) { c.startDate = 1; }, 1, 0},
      {"reserved word", [](_ST_CRT_CF& c) { c.reserved25[2] = 1; }, 1, 1},
      {"other interval", [](_ST_CRT_CF& c) { c.timeGap[1] = 9; }, 1, 0},
      {"own interval", [](_ST_CRT_CF& c) { c.timeGap[3] = 9; }, 1, 1},
      {"period 7: bar count", [](_ST_CRT_CF& c) { c.timeType = 7; }, 1, 1},
  };
  for (const Case& k : cases) {
    _ST_CRT_CF a, b;
    k.edit(a);
    // The answer is given twice, as the return value and in the first record's differs field,
    // where later code can read it.
    EXPECT_EQ(scrchart::CompareCondition(&a, &b, k.full), k.differs) << k.what;
    EXPECT_EQ(a.differs, k.differs) << k.what;
  }
  // Period type 7 on both: only the early fields count.
  _ST_CRT_CF a, b;
  a.timeType = b.timeType = 7;
  a.barCount = 99;
  EXPECT_EQ(scrchart::CompareCondition(&a, &b, 1), 0);
  // Dates count in date modes 1 and 2.
  a = b = _ST_CRT_CF();
  // In this date mode the roles change: the end date now counts and the bar count does not. The
  // date is made equal again before the bar count is changed, so each check has a single
  // difference.
  a.callType = b.callType = 2;
  a.endDate = 20270101;
  EXPECT_EQ(scrchart::CompareCondition(&a, &b, 1), 1);
  a.endDate = b.endDate;
  a.barCount = 5;
  EXPECT_EQ(scrchart::CompareCondition(&a, &b, 1), 0);
  EXPECT_EQ(scrchart::CompareCondition(&a, nullptr, 1), 0);
}

TEST_F(UnitState, SaveTextsAreLaidOutAttributeByAttribute) {
  _ST_CRT_CF& c = unit_->Current().main;
  c.market = 4;
  c.exchange = 1;
  c.priceType1st = 20;
  c.symbolCode = "USD/JPY";
  c.symbolExtra = "a\"b\\c";
  c.startDate = 20261201;
  c.endDate = 20261230;
  c.timeGap[2] = 4;
  const std::string lead = "\r\n\t\t\t";
  // Builds one attribute as it stands in the saved text, on a line of its own with tabs around it.
  // The whole text is compared, so order, tabs and line ends are all part of the check.
  auto attr = [&](const char* name, const std::string& value) { return lead + "\t" + name + "\t=\"" + value + "\"\t"; };
  std::string expected = "\t\t<CALL\t" + attr("save-key", "base") + attr("data-idx", "0") + attr("exchange", "1") +
                         attr("market", "4") + attr("time-type", "3") + attr("bar-count", "1") +
                         attr("symbol-code", "USD/JPY") + attr("symbol-extra", "a\\\"b\\\\c") +
                         attr("time-1st", "20261201") + attr("time-2nd", "20261230") + attr("call-type", "0") +
                         attr("price-type-use", "20") + attr("price-type-1st", "20") + attr("price-type-2nd", "1") +
                         attr("chart-shape", "0") + attr("gap00", "1") + attr("gap01", "1") + attr("gap02", "4") +
                         attr("gap03", "1") + attr("gap04", "1") + attr("gap05", "1") + attr("gap06", "1") +
                         attr("modified-price", "0") + "/>\r\n";
  // The price type in effect is written as 20 although just priceType1st was set, so it is worked
  // out for saving. In the extra text a backslash goes before each quote and each backslash.
  EXPECT_EQ(unit_->BuildMainCall(2, unit_->Current()), expected);
  _ST_CRTCTRL_PACK entry;
  // The entry is switched on but has no symbol, and the saved use is 0, so a sub-unit without a
  // symbol is not switched on again when loaded.
  entry.use = 1;
  const std::string sub = "\t\t<CALL\t" + attr("save-key", "1") + attr("use", "0") + attr("price-type-use", "4") +
                          attr("price-type-1st", "4") + attr("price-type-2nd", "1") + attr("symbol-code", "") +
                          "/>\r\n";
  EXPECT_EQ(unit_->BuildSubUnitCall(2, 1, entry), sub) << "a sub-unit without symbol is saved unused";
}

TEST_F(UnitState, TheOwnFileRoundTripsTheSetUp) {
  std::vector<const _ST_CRT_CF*> series{&unit_->Current().main};
  host_->AddScreenHandlers(&series);
  _ST_CRT_CF& c = unit_->Current().main;
  c.market = 4;
  c.priceType1st = 20;
  c.symbolCode = "EUR/USD";
  // Quotes, a backslash and markup characters together: the text must come through both the
  // escaping with backslashes and the XML around it.
  c.symbolExtra = "a\"b\\c<&>";
  c.timeType = 2;
  c.timeGap[2] = 4;
  c.callType = 1;
  c.startDate = 20261201;
  c.endDate = 20261230;
  c.modifiedPrice = 1;
  unit_->Current().entries[0].use = 1;
  unit_->Current().entries[0].condition.symbolCode = "USD/JPY";
  unit_->Current().entries[0].condition.priceType2nd = 6;
  ASSERT_EQ(unit_->SaveToFile("mine"), 1);
  // Saving takes a bare name and adds the cef folder and the .psf ending. Loading expects the name
  // with its ending.
  const std::string file = UserFolder() + "cef/mine.psf";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const _ST_CRT_UNIT saved = unit_->Current();
  // Both records are set back to their defaults, so the values found afterwards can come from
  // nowhere but the file. The assignment keeps main at its address, which the series list given to
  // the host points to.
  unit_->Current().main = _ST_CRT_CF();
  unit_->Current().entries[0] = _ST_CRTCTRL_PACK();
  ASSERT_EQ(unit_->LoadFromFile("mine.psf"), 1);
  const _ST_CRT_CF& back = unit_->Current().main;
  EXPECT_EQ(back.symbolCode, "EUR/USD");
  EXPECT_EQ(back.symbolExtra, "a\"b\\c<&>");
  EXPECT_EQ(back.priceTypeUse, 20) << "the price type in effect is saved";
  EXPECT_EQ(back.priceType1st, 20);
  EXPECT_EQ(back.timeType, 2);
  EXPECT_EQ(back.timeGap[2], 4);
  EXPECT_EQ(back.callType, 1);
  EXPECT_EQ(back.startDate, 20261201);
  EXPECT_EQ(back.endDate, 20261230);
  // The file holds no working end date; loading sets it from the saved end date.
  EXPECT_EQ(back.workingEndDate, 20261230);
  EXPECT_EQ(back.modifiedPrice, 1);
  EXPECT_EQ(unit_->Current().entries[0].use, 1);
  EXPECT_EQ(unit_->Current().entries[0].condition.symbolCode, "USD/JPY");
  EXPECT_EQ(unit_->Current().entries[0].condition.priceType2nd, 6);
  // The file stores no period for a sub-unit, so the 2 comes from the main condition.
  EXPECT_EQ(unit_->Current().entries[0].condition.timeType, 2) << "the main condition's period is shared";
  EXPECT_EQ(unit_->LoadFromFile("missing.psf"), 0);
  EXPECT_EQ(unit_->LoadFromFile(""), 0);
}

TEST_F(UnitState, LoadingChecksSymbolsAndVersions) {
  std::vector<const _ST_CRT_CF*> series{&unit_->Current().main};
  host_->AddScreenHandlers(&series);
  // Writes a minimal file with the attributes of the case and nothing else, so that an attribute
  // left out is really missing. Each call replaces the file before it.
  auto write = [&](const std::string& version, const std::string& base, const std::string& subs) {
    const std::string folder = UserFolder() + "cef";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/t.psf", std::ios::binary)
        << "<SAVE key=\"direct\"><CTRLINFO version=\"" + version + "\"><CALL save-key=\"base\" " + base + "/>" +
               subs + "</CTRLINFO></SAVE>";
  };
  // These values show what a missing attribute does: the bar count of 77 stays, while the modified
  // price goes to 0. GBP/JPY is not in the list of the fixture and gives way to USD/JPY, the first
  // entry. A sub-unit saved as unused still gets its symbol.
  unit_->Current().main.barCount = 77;
  unit_->Current().main.modifiedPrice = 1;
  unit_->Current().entries[1].use = 1;
  write("0", "exchange=\"1\" symbol-code=\"GBP/JPY\"", "<CALL save-key=\"1\" use=\"0\" symbol-code=\"EUR/USD\"/>");
  ASSERT_EQ(unit_->LoadFromFile("t.psf"), 1);
  EXPECT_EQ(unit_->Current().main.symbolCode, "USD/JPY") << "an unlisted code becomes the first listed";
  EXPECT_EQ(unit_->Current().main.barCount, 77) << "a missing bar count keeps the current one";
  EXPECT_EQ(unit_->Current().main.modifiedPrice, 0) << "a missing modified price is 0";
  EXPECT_EQ(unit_->Current().entries[1].use, 0);
  EXPECT_EQ(unit_->Current().entries[1].condition.symbolCode, "EUR/USD");
  unit_->Current().entries[2].use = 1;
  // Version 1 with no sub-unit parts: loading switches every sub-unit off and empties its symbol,
  // also the EUR/USD that the first file left in entry 1.
  write("1", "symbol-code=\"EUR/USD\"", "");
  ASSERT_EQ(unit_->LoadFromFile("t.psf"), 1);
  for (const _ST_CRTCTRL_PACK& e : unit_->Current().entries) {
    EXPECT_EQ(e.use, 0);
    EXPECT_TRUE(e.condition.symbolCode.empty());
  }
  // Garbled and incomplete files load nothing.
  for (const char* body : {"<SAVE key=\"direct\"><CTRLINFO", "<SAVE key=\"other\"><CTRLINFO><CALL save-key=\"base\"/>"
                           "</CTRLINFO></SAVE>",
                           "<SAVE key=\"direct\"><CTRLINFO><CALL save-key=\"0\"/></CTRLINFO></SAVE>"}) {
    std::ofstream(UserFolder() + "cef/t.psf", std::ios::binary) << body;
    // The record is marked before each load, so any part taken over from a bad file would show.
    // The three bodies are a text that breaks off, a part under another key, and a part without
    // its base entry.
    unit_->Current().main.symbolCode = "KEPT";
    unit_->LoadFromFile("t.psf");
    EXPECT_EQ(unit_->Current().main.symbolCode, "KEPT") << body;
  }
}

TEST_F(UnitState, MultiChartTextsAndFilesOfOneUnit) {
  unit_->Current().main.symbolCode = "USD/JPY";
  UnitMsg message;
  // The key is written with "save" before it, so 2 becomes "save2", and LoadUnit is later given
  // the bare 2 again. While toFile is not set, the text is returned in the message and no file is
  // needed.
  message.saveKey = "2";
  ASSERT_EQ(unit_->SaveUnit(&message), 1);
  EXPECT_NE(message.text.find("<SAVE\t\tkey\t=\"save2\""), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("\t\t<CTRLINFO\t\tversion\t=\"0\"\t>\n"), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("save-key\t=\"0\""), std::string::npos) << "version 0 carries the sub-units";
  message.toFile = 1;
  // The test does not create this folder, so the save has to do it from the folder field; the path
  // alone is not enough, as the failing case at the end shows.
  message.folder = UserFolder() + "multi";
  message.path = message.folder + "/charts.xml";
  ASSERT_EQ(unit_->SaveUnit(&message), 1);
  // Opened as binary so that the carriage returns are compared as they were written.
  std::ifstream in(message.path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(file.rfind("<SAVEROOT\t>\n\t<SELECTINFO\t/>\r\n", 0), 0u) << file;
  EXPECT_NE(file.find("</SAVEROOT>\r\n"), std::string::npos);
  // And the unit reads its part back by its save key.
  std::vector<const _ST_CRT_CF*> series{&unit_->Current().main};
  host_->AddScreenHandlers(&series);
  // Changed after saving, so that USD/JPY can come back just from the file.
  unit_->Current().main.symbolCode = "EUR/USD";
  UnitMsg load;
  load.kind = 2;
  load.path = message.path;
  load.saveKey = "3";
  EXPECT_EQ(unit_->LoadUnit(&load), 0) << "no part under that key";
  load.saveKey = "2";
  ASSERT_EQ(unit_->LoadUnit(&load), 1);
  EXPECT_EQ(unit_->Current().main.symbolCode, "USD/JPY");
  // A file that cannot be written is said to have failed.
  message.path = UserFolder() + "nowhere/x/charts.xml";
  message.folder = "";
  EXPECT_EQ(unit_->SaveUnit(&message), 0);
  EXPECT_EQ(unit_->SaveUnit(nullptr), 0);
}

}  // namespace
