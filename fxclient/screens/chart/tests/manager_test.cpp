// The multi-chart manager and its handlers on a screen of the real engine:
// the variant by key, the controls by name, commands, queries, refused
// edits shown as a message box, unit messages and the order routes.
#include <optional>
#include <utility>
#include <vector>

#include "ChartScreen.h"
#include "CvtDataHandler.h"
#include "ModalScreen.h"
#include "platform/mfc/app.h"
#include "scrchart/ChartHosts.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_shm/ZBShm.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/UXKeywords.h"
#include "zb_utl/ZBConfig.h"

// The tests call these handlers directly with a sender control, so a result can be checked without
// an event of the engine having to fire first.
extern "C" int OnMngCreate(IUXControl* sender);
extern "C" int OnMngDestroy(IUXControl* sender);
extern "C" int OnCreateCodeData(IUXControl* sender);
extern "C" int OnDataChange(IUXControl* sender);
extern "C" int OnTimeGapChange(IUXControl* sender);
extern "C" int OnRequestData(IUXControl* sender);
extern "C" int OnCtrlDisable(IUXControl* sender);
extern "C" int OnAddIndicator(IUXControl* sender);
extern "C" int OnExchangeChange(IUXControl* sender);
extern "C" int OnCreateExchange(IUXControl* sender);
extern "C" int OnTimeTypeChange(IUXControl* sender);

namespace {

// A chart host whose module folder is the program folder of the test.
class ManagedHost : public CCW4FX {
 public:
  // OpenWith passes the folder with a trailing backslash.
  explicit ManagedHost(const std::string& folder) { m_strModuleDir = folder; }
};

// Builds the screen's markup. param and extra become the Param and ExtraData of the cell "mng";
// both go in unescaped, so a quote or an angle bracket in them would break the markup. more is
// placed before the closing tag, as siblings of the other controls. The edits "code", "period" and
// "fire" stand inside the export "codeData", which is why tests reach them with
// In(Find("codeData"), ...) and not with Find alone.
std::string ManagerScreen(const std::string& param, const std::string& extra, const std::string& more = "") {
  return "<dialog frame-size=\"0\" width=\"600\" height=\"400\">"
         "<export name=\"codeData\" left=\"0\" top=\"0\" width=\"600\" height=\"40\">"
         "<edit name=\"code\" left=\"0\" top=\"0\" width=\"80\" height=\"20\" param=\"7\" value=\"USD/JPY\"/>"
         "<edit name=\"period\" left=\"80\" top=\"0\" width=\"40\" height=\"20\" param=\"2|mng|1|Chart;No tick chart "
         "with compared symbols\" value=\"3\"/>"
         "<edit name=\"fire\" left=\"120\" top=\"0\" width=\"40\" height=\"20\" param=\"999|mng|0\"/>"
         "</export>"
         "<cell name=\"chart\" left=\"0\" top=\"40\" width=\"600\" height=\"300\" param=\"chart/managed.xml\"/>"
         "<edit name=\"otext0082\" left=\"0\" top=\"350\" width=\"100\" height=\"20\"/>"
         "<edit name=\"gap\" left=\"100\" top=\"350\" width=\"40\" height=\"20\" param=\"x|gapOut|1|99\"/>"
         "<edit name=\"gapOut\" left=\"140\" top=\"350\" width=\"40\" height=\"20\"/>"
         "<edit name=\"ind\" left=\"180\" top=\"350\" width=\"40\" height=\"20\" param=\"0|indOut\"/>"
         "<edit name=\"indOut\" left=\"220\" top=\"350\" width=\"40\" height=\"20\"/>"
         "<tab name=\"tabs\" left=\"260\" top=\"350\" width=\"200\" height=\"30\">"
         "<item text=\"a\"/><item text=\"b\"/><item text=\"c\"/><item text=\"d\"/></tab>"
         "<combobox name=\"exch\" left=\"460\" top=\"350\" width=\"60\" height=\"20\" param=\"tabs|x\"/>"
         "<combobox name=\"ptype\" left=\"520\" top=\"350\" width=\"60\" height=\"20\" param=\"tabs\" "
         "extra-data=\"mng|1;2|1|5;6;7;8\"/>"
         "<cell name=\"mng\" left=\"590\" top=\"390\" width=\"5\" height=\"5\" param=\"" + param +
         "\" extra-data=\"" + extra + "\"/>" + more + "</dialog>";
}

// Fixture that owns three things with linked lives: the dialog, the chart host in host_, and the
// manager kept in the UsrData of "mng". They are built in that order and taken down in reverse,
// because the manager's unit state is the host's notify sink and the manager works on controls of
// the dialog.
class Manager : public charttest::ChartScreen {
 protected:
  void SetUp() override {
    charttest::ChartScreen::SetUp();
    // Written before a test opens its screen, since both the chart cell's param and
    // CreateChartHostWnd name this file.
    WriteFile("chart/managed.xml",
              "<ChartEnv module=\"KVC.dll\"><ChartDataHandler request=\"AUTO\"/>"
              "<ChartFormatHandler><ChartFormat name=\"h\"/></ChartFormatHandler></ChartEnv>");
  }
  // The manager goes while the host and the dialog still live, then the host, then the base
  // fixture's part. A test that has already destroyed its manager comes through here as well, so
  // OnMngDestroy also runs on a control without one.
  void TearDown() override {
    if (dialog_) {
      OnMngDestroy(Find("mng"));
      Drop();
    }
    charttest::ChartScreen::TearDown();
  }
  // Opens the screen, gives its chart control a host and creates the manager.
  CMultiChartManager* OpenWith(const std::string& param, const std::string& extra, const std::string& more = "") {
    // Tests that loop over cases call OpenWith repeatedly. The earlier screen is taken down
    // completely first: manager, host, end of the dialog, then the reference, and dialog_ is
    // cleared so that a failed Open leaves nothing for TearDown to touch.
    if (dialog_) {
      OnMngDestroy(Find("mng"));
      Drop();
      uxtest::EndScreen(dialog_, IDCANCEL);
      dialog_->Release();
      dialog_ = nullptr;
    }
    if (!Open("managed", ManagerScreen(param, extra, more))) return nullptr;
    auto host = std::make_unique<ManagedHost>(uxtest::ControlFolder::Folder().Root().string() + "\\");
    host->CreateDataHandler();
    // Until this succeeds the unique_ptr still owns the host, so the early return frees it and
    // host_ stays null.
    if (!CreateChartHostWnd(host.get(), Find("chart"), "chart/managed.xml")) return nullptr;
    host_ = host.release();
    scrchart::LiveHosts().insert(host_);
    // The cast fixes which base the stored address points to. UsrData carries no type, so a reader
    // has to take it back as exactly CChartWrap; storing the derived pointer could give a
    // different address.
    Find("chart")->put_UsrData(static_cast<CChartWrap*>(host_));
    // Comes after the host is in place: the tests expect the unit state to be bound to the chart
    // as soon as the manager exists.
    OnMngCreate(Find("mng"));
    return scrchart::ManagerOf(Find("mng"));
  }
  // The host is taken out of the live set and out of the control's UsrData before it is deleted,
  // so neither can hand out a freed address. Without a host it returns before looking up "chart",
  // which the bare screen does not have.
  void Drop() {
    if (!host_) return;
    scrchart::LiveHosts().erase(host_);
    Find("chart")->put_UsrData(nullptr);
    delete host_;
    host_ = nullptr;
  }
  // Number of requests the chart's data handler has counted. Tests compare it with a value taken
  // earlier, so requests made while opening do not matter. It needs a host, so it may be called
  // only after OpenWith has succeeded.
  int Requests() const { return host_->DataHandler()->Requests(); }
  CChartWrapWnd* host_ = nullptr;
};

// The variant key is one more field at the end of the extra data. The cases show that its case is
// ignored ("like_CFD" and "LIKE_cfd" give the same type) and that no key gives the same type as
// "like_FX".
TEST_F(Manager, TheVariantKeyChoosesTheUnitState) {
  struct Case {
    const char* key;
    // A reference, because type_info cannot be copied; the objects typeid refers to live until the
    // program ends.
    const std::type_info& type;
  } cases[] = {{"", typeid(CFXCodeCtrl)},
               {"|like_CFD", typeid(CCFDCodeCtrl)},
               {"|LIKE_cfd", typeid(CCFDCodeCtrl)},
               {"|like_Belhav", typeid(CBelhavCodeCtrl)},
               {"|like_Vmt(Otc)", typeid(CVmtOtcCodeCtrl)},
               {"|like_FX", typeid(CFXCodeCtrl)}};
  for (const Case& c : cases) {
    CMultiChartManager* manager = OpenWith("a|b|2|0", std::string("1|0x10|c%04d|q%04d|otext%04d|s%04d") + c.key);
    ASSERT_NE(manager, nullptr) << c.key;
    ASSERT_NE(manager->UnitState(), nullptr) << c.key;
    // typeid on the dereferenced pointer gives the dynamic type, which needs the null check above.
    EXPECT_EQ(typeid(*manager->UnitState()), c.type) << c.key;
  }
}

// In "a|b|3|2" the third field is the sub-unit count, 3, and the fourth the message mask, 2. The
// names "a" and "b" match no control of the screen, which leaves the code and tab controls null
// without stopping the set-up.
TEST_F(Manager, InitFindsTheControlsAndBindsTheUnitStateToTheChart) {
  CMultiChartManager* manager = OpenWith("a|b|3|2", "1|0x10|c%04d|q%04d|otext%04d|s%04d");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetSubUnitCount(), 3);
  EXPECT_EQ(manager->UnitMessageMask(), 2);
  EXPECT_EQ(manager->GetHostCtrl(), Find("mng"));
  EXPECT_EQ(manager->GetCodeDataCtrl(), Find("codeData"));
  EXPECT_EQ(manager->GetChartCtrl(), Find("chart"));
  EXPECT_EQ(manager->GetCodeCtrl(), nullptr) << "no code control is tolerated";
  EXPECT_EQ(manager->GetTabCtrl(), nullptr);
  CChartCodeCtrl* unit = manager->UnitState();
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->Current().entries.size(), 3u);
  // The unit state itself receives the chart's notifications, so it must not be destroyed while a
  // living host can still notify it.
  EXPECT_EQ(host_->NotifySink(), unit);
  EXPECT_EQ(manager->IsReady(), 0);
  // Load messages are allowed by the mask, and no first request is made.
  const int before = Requests();
  OnCreateCodeData(Find("mng"));  // its Param names no control: nothing
  EXPECT_EQ(manager->IsReady(), 0);
  // This call makes the manager ready. With this extra data it sends no request, whereas with
  // empty extra data the same call sends one, as DataChangesApplyOrAreRefusedWithAMessage checks.
  ChartManagerCodeDataCreated(Find("mng"));
  EXPECT_EQ(manager->IsReady(), 1);
  EXPECT_EQ(Requests(), before);
  UnitMsg save;
  save.kind = 1;
  // A message of kind 1 is refused under mask 2 (binary 10) and filled in under mask 3 (binary
  // 11), as CommandsOfTheManager shows. The return value is 0 here, so the empty text is what
  // proves the refusal.
  EXPECT_EQ(SendChartManagerCmd(Find("mng"), &save, 14), 0);
  EXPECT_TRUE(save.text.empty()) << "save messages are refused by the mask";
  EXPECT_EQ(manager->DispatchUnitMsg(&save), 0);
  // A second create keeps the manager.
  OnMngCreate(Find("mng"));
  EXPECT_EQ(scrchart::ManagerOf(Find("mng")), manager);
}

// A manager is created even when the screen lacks the chart and code-data controls, so callers
// must expect a null UnitState() and the entry points must cope with it.
TEST_F(Manager, WithoutChartOrCodeDataThereIsNoUnitState) {
  ASSERT_NE(Open("bare", "<dialog frame-size=\"0\" width=\"100\" height=\"100\"><cell name=\"mng\" left=\"0\" top=\"0\" width=\"5\" "
                         "height=\"5\" param=\"a|b|1|3\"/></dialog>"),
            nullptr);
  OnMngCreate(Find("mng"));
  CMultiChartManager* manager = scrchart::ManagerOf(Find("mng"));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->UnitState(), nullptr);
  ChartManagerCodeDataCreated(Find("mng"));
  // 7 is a marker: the failed query answers 1 and must leave the caller's variable as it was.
  int out = 7;
  EXPECT_EQ(QueryChartManager(Find("mng"), &out, 13), 1);
  EXPECT_EQ(out, 7);
  EXPECT_EQ(SendChartManagerCmd(Find("mng"), nullptr, 12), 0);
  OnMngDestroy(Find("mng"));
  EXPECT_EQ(scrchart::ManagerOf(Find("mng")), nullptr);
  // A control whose UsrData is no manager.
  int foreign = 0;
  // UsrData can hold any address, so ManagerOf has to recognise its own managers and may not
  // simply cast the pointer. Here it is the address of a local int.
  Find("mng")->put_UsrData(&foreign);
  EXPECT_EQ(scrchart::ManagerOf(Find("mng")), nullptr);
  EXPECT_EQ(ChartManagerDataChange(Find("mng"), nullptr, "2|mng|1", "0"), -1);
  // Cleared before the local goes out of scope, because TearDown passes the same control to
  // OnMngDestroy.
  Find("mng")->put_UsrData(nullptr);
}

TEST_F(Manager, QueriesOfTheUnitRecords) {
  CMultiChartManager* manager = OpenWith("a|b|2|0", "");
  ASSERT_NE(manager, nullptr);
  UnitInfoQuery query;
  // Index -1 stands for the main condition, 0 up to the count minus one for the sub-units. With a
  // count of 2, index 1 is the last one accepted and index 2 is answered with 1.
  query.index = -1;
  ASSERT_EQ(QueryChartManager(Find("mng"), &query, 10), 0);
  EXPECT_EQ(query.info, &manager->UnitState()->Current().main);
  query = UnitInfoQuery();
  query.index = 2;
  EXPECT_EQ(QueryChartManager(Find("mng"), &query, 10), 1) << "index equal to the sub-unit count";
  query = UnitInfoQuery();
  query.index = 1;
  // copy = 1 asks for the edited record in place of the current one. Its entries are resized below
  // so that entries[1] exists when its address is compared.
  query.copy = 1;
  manager->UnitState()->Edited().entries.resize(2);
  ASSERT_EQ(QueryChartManager(Find("mng"), &query, 10), 0);
  EXPECT_EQ(query.info, nullptr) << "an unused sub-unit has no condition";
  EXPECT_EQ(query.entry, &manager->UnitState()->Edited().entries[1]);
  // Starts at 5 so that the expected 0 can come only from the query having written it.
  int inUse = 5;
  EXPECT_EQ(QueryChartManager(Find("mng"), &inUse, 13), 0);
  EXPECT_EQ(inUse, 0);
  manager->UnitState()->Current().entries[0].use = 1;
  EXPECT_EQ(QueryChartManager(Find("mng"), &inUse, 13), 0);
  EXPECT_EQ(inUse, 1);
  UnitSummary summary{};
  EXPECT_EQ(QueryChartManager(Find("mng"), &summary, 3), 0);
  // A number such as 77 is answered with 0 too, so 0 alone does not tell a caller that a query was
  // understood.
  EXPECT_EQ(QueryChartManager(Find("mng"), &summary, 77), 0);
}

// Two ways an edit reaches the chart: with flag 1 in the item's parameter the change is handled at
// once, with flag 0 it waits for item 999. The request count shows whether anything was applied,
// since 0 is returned in both cases.
TEST_F(Manager, DataChangesApplyOrAreRefusedWithAMessage) {
  CMultiChartManager* manager = OpenWith("a|b|1|0", "");
  ASSERT_NE(manager, nullptr);
  const int before = Requests();
  ChartManagerCodeDataCreated(Find("mng"));
  EXPECT_EQ(Requests(), before + 1) << "the first request at code-data creation";
  EXPECT_EQ(manager->UnitState()->Current().main.symbolCode, "USD/JPY");
  IUXControl* period = In(Find("codeData"), "period");
  IUXControl* fire = In(Find("codeData"), "fire");
  // A sub-unit in use: a tick chart is refused, the old period comes back
  // and the message box is shown.
  manager->UnitState()->Current().entries[0].use = 1;
  // The message box screen of the installation (an earlier setting of the
  // program may have hidden the section it stands in).
  SetCfgValue("FILE", "MsgBox", "scr\\lib\\MsgBox.zsx");
  int boxes = 0;
  // The hook answers the modal loop in the user's place; without it the message box would wait for
  // a click. It holds boxes by reference and is therefore removed right after the call.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++boxes;
    return IDOK;
  });
  PutText(period, "0", true);
  EXPECT_EQ(ChartManagerDataChange(Find("mng"), period, "2|mng|1|Chart;No tick chart", "0"), 1);
  platform::mfc::SetModalHook(nullptr);
  // The refused "0" was already in the control, so it has to be overwritten with the period still
  // in force, 3. The chart gets no new request.
  EXPECT_EQ(Text(period, true), "3");
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(Requests(), before + 1);
  // Flag 0: only item 999 with "Fire" applies the pending edits.
  manager->UnitState()->Current().entries[0].use = 0;
  // Changing the control alone sends nothing. The new symbol stays pending through the three calls
  // that follow, which fail on the word's case, the item number and a missing flag field, and
  // takes effect at the fourth.
  PutText(In(Find("codeData"), "code"), "EUR/USD", true);
  EXPECT_EQ(ChartManagerDataChange(Find("mng"), fire, "999|mng|0", "fire"), 0) << "nothing applied";
  EXPECT_EQ(Requests(), before + 1);
  EXPECT_EQ(ChartManagerDataChange(Find("mng"), fire, "5|mng|0", "Fire"), 0);
  EXPECT_EQ(ChartManagerDataChange(Find("mng"), fire, "999|mng", "Fire"), 1) << "a field missing";
  EXPECT_EQ(ChartManagerDataChange(Find("mng"), fire, "999|mng|0", "Fire"), 0);
  EXPECT_EQ(Requests(), before + 2);
  EXPECT_EQ(manager->UnitState()->Current().main.symbolCode, "EUR/USD");
}

TEST_F(Manager, CommandsOfTheManager) {
  CMultiChartManager* manager = OpenWith("a|b|1|3", "");
  ASSERT_NE(manager, nullptr);
  // The number after the pointer decides how the payload is read: text for commands 1 and 2, a
  // UnitMsg for 14. The compiler cannot catch a mismatch. The cast is needed because the payload
  // parameter is not const.
  EXPECT_EQ(SendChartManagerCmd(Find("mng"), const_cast<char*>("scode|USD/JPY|0"), 1), 0);
  EXPECT_TRUE(manager->PendingExport().empty()) << "not ready: nothing";
  ChartManagerCodeDataCreated(Find("mng"));
  SendChartManagerCmd(Find("mng"), const_cast<char*>(" |x|0"), 1);
  EXPECT_TRUE(manager->PendingExport().empty()) << "an empty key is not kept";
  SendChartManagerCmd(Find("mng"), const_cast<char*>("scode|USD/JPY|0"), 1);
  EXPECT_EQ(manager->PendingExport(), "scode|USD/JPY|0");
  // Ready commands are held in PendingExport until the chart reports that it is done; this call
  // plays the chart's part.
  manager->OnChartCommandDone(0, 0);
  EXPECT_TRUE(manager->PendingExport().empty()) << "sent when the chart is done";
  // Shapes: only listed chart functions, the number kept as the shape.
  SendChartManagerCmd(Find("mng"), const_cast<char*>("SEF_ProcCType|4"), 2);
  EXPECT_EQ(manager->UnitState()->Current().main.chartShape, 4);
  // The answer 0 says the function was not run, yet the shape has already changed from 4 to 9.
  // Callers must not take 0 to mean that nothing happened.
  EXPECT_EQ(ChartManagerChangeShape(Find("mng"), "SEF_ClearData|9"), 0);
  EXPECT_EQ(manager->UnitState()->Current().main.chartShape, 9) << "the number is kept, the function not called";
  // Unit messages both ways under mask 3.
  UnitMsg save;
  save.kind = 1;
  // The save key ends up in the section name: "0" gives "save0" in the text.
  save.saveKey = "0";
  SendChartManagerCmd(Find("mng"), &save, 14);
  EXPECT_NE(save.text.find("save0"), std::string::npos);
  UnitSummary summary{};
  summary.callType = 1;
  EXPECT_EQ(manager->SendCallTypeExport(&summary), 1);
  EXPECT_EQ(manager->SendCallTypeExport(nullptr), 0);
}

// Messages carry a record's number and not its address, because a record can be gone by the time a
// message arrives. Looking the number up then gives null, where an address would dangle.
TEST_F(Manager, ReloadMessagesCarryTheNumberOfALiveRecord) {
  CMultiChartManager* manager = OpenWith("a|b|1|0", "");
  ASSERT_NE(manager, nullptr);
  _ST_CRT_UNIT* current = &manager->UnitState()->Current();
  const long number = scrchart::NumberOfUnitRecord(current);
  EXPECT_GT(number, 0);
  EXPECT_EQ(scrchart::LiveUnitRecord(number), current);
  EXPECT_EQ(scrchart::LiveUnitRecord(number + 1000), nullptr);
  EXPECT_EQ(scrchart::LiveUnitRecord(reinterpret_cast<intptr_t>(current)), nullptr) << "an address names nothing";
  // The record is changed behind the controls' back; ReloadControls then brings the code control
  // into line, sends one request and leaves the manager ready, although
  // ChartManagerCodeDataCreated was not called in this test.
  current->main.symbolCode = "GBP/JPY";
  const int before = Requests();
  EXPECT_EQ(manager->ReloadControls(current), 1);
  EXPECT_EQ(Text(In(Find("codeData"), "code"), true), "GBP/JPY");
  EXPECT_EQ(Requests(), before + 1);
  EXPECT_EQ(manager->IsReady(), 1);
  EXPECT_EQ(manager->ReloadControls(nullptr), 0);
  OnMngDestroy(Find("mng"));
  // current points to freed memory from here on, so only the number may still be used.
  EXPECT_EQ(scrchart::LiveUnitRecord(number), nullptr) << "the record went with its unit state";
}

// The command's character picks the controls through the patterns in the extra data: 'R' is 82, so
// "otext%04d" becomes "otext0082", the edit on this screen. The patterns are found by position, so
// an empty field must keep its separator.
TEST_F(Manager, OrderCommandsFollowThePatterns) {
  const std::string order = "USD/JPY|1|0|150.123|x|1|2|3|";
  struct Case {
    const char* extra;
    // The result is 0 in each case listed, so textSet carries the real difference: whether the
    // order text was written before the command ended.
    int quick, result;
    bool textSet;
  } cases[] = {
      {"||c%04d|q%04d|otext%04d|s%04d", 0, 0, true},   // no order screen: nothing opens
      {"|||q%04d|otext%04d|s%04d", 0, 0, false},       // no check pattern
      {"||c%04d|q%04d|otext|s%04d", 0, 0, false},      // no placeholder
      {"||c%04d||otext%04d|s%04d", 1, 0, true},        // quick order without its pattern
      {"||c%04d|q%04d|otext%04d|s%04d", 1, 0, true},   // no quick-order control: the screen
  };
  for (const Case& c : cases) {
    // A new screen for each case, so that a text left by the case before cannot pass for this
    // one's.
    CMultiChartManager* manager = OpenWith("a|b|1|0", c.extra);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->RunOrderCommand('R', order.c_str(), c.quick), c.result) << c.extra;
    EXPECT_EQ(Text(Find("otext0082"), true), c.textSet ? order : "") << c.extra;
  }
  EXPECT_EQ(scrchart::SendQuickOrder(nullptr, order.c_str(), 'R'), 0);
}

TEST_F(Manager, HandlersOfTheScreensControls) {
  ASSERT_NE(OpenWith("a|b|1|0", ""), nullptr);
  struct Case {
    const char* value;
    // The limits come from the parameter "x|gapOut|1|99": 150 becomes 99, 0 becomes 1, and 42
    // passes unchanged.
    const char* out;
  } cases[] = {{"150", "99"}, {"0", "1"}, {"42", "42"}};
  for (const Case& c : cases) {
    PutText(Find("gap"), c.value, true);
    OnTimeGapChange(Find("gap"));
    EXPECT_EQ(Text(Find("gapOut"), true), c.out) << c.value;
  }
  PutText(Find("ind"), "0|1|Average", true);
  OnAddIndicator(Find("ind"));
  EXPECT_EQ(Text(Find("indOut"), true), "0|1|Average") << "mode 0 copies the value";
  // Sender and target are the same control here: the handler replaces the copied text with "1",
  // and the next one disables the control.
  OnRequestData(Find("indOut"));
  EXPECT_EQ(Text(Find("indOut"), true), "1");
  OnCtrlDisable(Find("indOut"));
  EXPECT_EQ(Find("indOut")->IsState(0x1), S_OK);
}

// A combo box's items (text and value) and its selection.
void Fill(IUXControl* control, const std::vector<std::pair<std::string, std::string>>& items, long selected) {
  IUXCtlCombo* combo = nullptr;
  // A fatal assertion leaves only this helper, not the test that called it, and it requires the
  // function to return void.
  ASSERT_EQ(control->QueryInterface(IID_IUXCtlCombo, reinterpret_cast<void**>(&combo)), S_OK);
  for (const auto& [text, value] : items) {
    BSTR t = SysAllocStringSjis(text), v = SysAllocStringSjis(value);
    // The strings stay the caller's and are freed after each item.
    combo->AddItem(t, v);
    SysFreeString(t);
    SysFreeString(v);
  }
  // The index counts from 0. With an empty list nothing is added and just the selection moves
  // among the items already there, which the tests use to pick another item.
  combo->put_Selected(selected);
  combo->Release();
}

long Selected(IUXControl* control, const IID& iid) {
  // -1 remains when the control does not offer the interface, so a missing combo or tab differs
  // from item 0.
  LONG selected = -1;
  if (iid == IID_IUXCtlCombo) {
    IUXCtlCombo* combo = nullptr;
    control->QueryInterface(iid, reinterpret_cast<void**>(&combo));
    if (combo) combo->get_Selected(&selected), combo->Release();
  } else {
    IUXCtlTab* tab = scrchart::QueryCtlTab(control);
    if (tab) tab->get_Selected(&selected), tab->Release();
  }
  return selected;
}

TEST_F(Manager, ComboBoxesSwitchTabPages) {
  ASSERT_NE(OpenWith("a|b|1|0", ""), nullptr);
  Fill(Find("exch"), {{"one", "1"}, {"three", "3"}}, 1);
  OnExchangeChange(Find("exch"));
  // The page comes from the selected item's value, not its index: item 1 has the value "3", so
  // page 3 is shown.
  EXPECT_EQ(Selected(Find("tabs"), IID_IUXCtlTab), 3);
  Fill(Find("exch"), {}, 0);
  OnExchangeChange(Find("exch"));
  EXPECT_EQ(Selected(Find("tabs"), IID_IUXCtlTab), 1) << "the first item's value";
}

TEST_F(Manager, PeriodTypesSwitchPagesOrGoBackWhileSubUnitsShow) {
  CMultiChartManager* manager = OpenWith("a|b|1|0", "");
  ASSERT_NE(manager, nullptr);
  Fill(Find("ptype"), {{"tick", "0|0|1|t"}, {"minute", "1|2|1|m"}, {"day", "3|1|1|d"}}, 1);
  _ST_CRT_CF& main = manager->UnitState()->Current().main;
  main.callType = 0;
  OnTimeTypeChange(Find("ptype"));
  // The second field of the item's value is the page: "1|2|1|m" gives page 2.
  EXPECT_EQ(Selected(Find("tabs"), IID_IUXCtlTab), 2);
  EXPECT_EQ(main.callType, 1) << "a listed kind takes the date mode";
  // A tick item while a compared symbol shows: the combo goes back to the
  // position of the current period type, the page stays.
  manager->UnitState()->Current().entries[0].use = 1;
  main.timeType = 3;
  Fill(Find("ptype"), {}, 0);
  OnTimeTypeChange(Find("ptype"));
  // The positions are the last field of the extra data, "5;6;7;8", indexed by the period type:
  // type 3 takes the fourth, 8. The combo keeps this number although it was filled with three
  // items.
  EXPECT_EQ(Selected(Find("ptype"), IID_IUXCtlCombo), 8);
  EXPECT_EQ(Selected(Find("tabs"), IID_IUXCtlTab), 2);
}

}  // namespace

extern "C" int OnALPTType(IUXControl* sender);
extern "C" int OnALPPType1(IUXControl* sender);
extern "C" int OnALPPType2(IUXControl* sender);
extern "C" int OnALPChartType(IUXControl* sender);
extern "C" int OnALPSymbolCode(IUXControl* sender);
extern "C" int OnALPGap(IUXControl* sender);
extern "C" int OnOpenPCData(IUXControl* sender);
extern "C" int OnChangeBarCount(IUXControl* sender);
extern "C" int OnChangeCType(IUXControl* sender);
extern "C" int OnLoadData(IUXControl* sender);
extern "C" int OnSLCommand(IUXControl* sender);

namespace {

// The tool bar's controls beside the manager: a sender per handler, the
// combos, radios and the interval field they show the chart's set-up in.
constexpr const char* kToolBar =
    "<combobox name=\"cmbT\" left=\"0\" top=\"0\" width=\"60\" height=\"20\"><item text=\"t\" value=\"0\"/>"
    "<item text=\"m\" value=\"1\"/><item text=\"h\" value=\"2\"/><item text=\"d\" value=\"3\"/></combobox>"
    "<combobox name=\"cmbP\" left=\"0\" top=\"0\" width=\"60\" height=\"20\"><item text=\"bid\" value=\"4\"/>"
    "<item text=\"ask\" value=\"20\"/></combobox>"
    "<radio name=\"rdo1\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/>"
    "<radio name=\"rdo2\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/>"
    "<cell name=\"gapOut3\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/>"
    "<cell name=\"s\" left=\"0\" top=\"0\" width=\"5\" height=\"5\"/>"
    "<cell name=\"loadTarget\" left=\"0\" top=\"0\" width=\"20\" height=\"20\"/>";

// One sender, "s", is given a new parameter for each case, naming the manager and the control to
// show the value in. Each handler reads the main condition set here: type 2 selects item 2, price
// type 20 is at index 1 of "4;20", shape 2 turns "rdo%d" into "rdo2", and timeGap[3] gives 15.
TEST_F(Manager, TheToolBarShowsTheChartsMainCondition) {
  CMultiChartManager* manager = OpenWith("a|b|2|0", "", kToolBar);
  ASSERT_NE(manager, nullptr);
  _ST_CRT_CF& main = manager->UnitState()->Current().main;
  main.timeType = 2;
  main.priceType1st = 20;
  main.priceType2nd = 7;
  main.chartShape = 2;
  main.timeGap[3] = 15;
  IUXControl* s = Find("s");
  auto selected = [&](const char* name) {
    LONG item = -1;
    Find<IUXCtlCombo>(name, IID_IUXCtlCombo)->get_Selected(&item);
    return item;
  };
  // Events are held while the value is put, so that the handler runs once, by the test's own call.
  // The parameter is set first because the handler reads it.
  auto set = [&](const char* param, const char* value) {
    scrchart::PutControlText(s, &IUXControl::put_Param, param);
    s->LockEvent(VARIANT_TRUE);
    scrchart::PutControlText(s, &IUXControl::put_Value, value);
    s->LockEvent(VARIANT_FALSE);
  };
  struct Case {
    const char* name;
    int (*handler)(IUXControl*);
    const char* param;
    const char* value;
    int result;
  };
  // Each case: the handler's answer; what it showed is checked below.
  const std::vector<Case> cases = {
      {"period type", OnALPTType, "mng|cmbT", "x", 1},
      {"first price type 20 of 4;20: item 1", OnALPPType1, "mng|cmbP|4;20", "x", 1},
      {"second price type 7 is not listed: nothing selected", OnALPPType2, "mng|cmbP|4;20", "x", 1},
      {"chart shape 2: rdo2", OnALPChartType, "mng|rdo%d|x", "x", 1},
      {"interval of period type 3", OnALPGap, "mng|gapOut3|3", "x", 1},
      {"period type 7 is out of range", OnALPGap, "mng|gapOut3|7", "x", 0},
      {"period type -1 is out of range", OnALPGap, "mng|gapOut3|-1", "x", 0},
      {"an empty value does nothing", OnALPTType, "mng|cmbT", "", 0},
      {"no manager control", OnALPTType, "nomng|cmbT", "x", 0},
      {"no combo", OnALPTType, "mng|none", "x", 0},
      {"no symbol button: nothing, 1", OnALPSymbolCode, "mng|a|b", "x", 1},
      {"a missing field", OnALPChartType, "mng|rdo%d", "x", 0},
  };
  // The cases share their controls, so the order counts: the second price type runs after the
  // first on the same combo, and the refused intervals after the accepted one. The checks after
  // the loop would show any overwriting.
  for (const Case& c : cases) {
    set(c.param, c.value);
    EXPECT_EQ(c.handler(s), c.result) << c.name;
  }
  EXPECT_EQ(selected("cmbT"), 2);
  EXPECT_EQ(selected("cmbP"), 1) << "the second price type changed nothing";
  VARIANT_BOOL on = VARIANT_FALSE;
  Find<IUXCtlRadio>("rdo2", IID_IUXCtlRadio)->get_Checked(&on);
  EXPECT_TRUE(on);
  EXPECT_EQ(scrchart::ControlText(Find("gapOut3"), &IUXControl::get_Value), "15") << "out-of-range cases left it";
  // A value handed on with the target's events held; a command that only
  // looks its control up.
  set("loadTarget", "20261231");
  EXPECT_EQ(OnLoadData(s), 1);
  EXPECT_EQ(scrchart::ControlText(Find("loadTarget"), &IUXControl::get_Value), "20261231");
  scrchart::PutControlText(s, &IUXControl::put_ExtraData, "loadTarget");
  EXPECT_EQ(OnSLCommand(s), 1);
}

// The period dialog: opened on a copy of the chart's summary, edited by its
// controls' handlers, sent as "ctype" on OK; an inverted range is put back
// and, with dates, refused with the button's message.
constexpr const char* kPeriodDialog =
    "<dialog frame-size=\"0\" width=\"300\" height=\"160\" param=\"sdate|edate|bcnt|rdo|holder|x|0|1|0\" "
    "onupdatevalue=\"scrchart::OnPCDataInit\">"
    "<export name=\"sdate\" left=\"0\" top=\"0\" width=\"100\" height=\"20\">"
    "<edit name=\"sdateIn\" left=\"0\" top=\"0\" width=\"100\" height=\"20\" param=\"x|holder\" "
    "onupdatevalue=\"scrchart::OnSDateChange\"/></export>"
    "<export name=\"edate\" left=\"0\" top=\"20\" width=\"100\" height=\"20\">"
    "<edit name=\"edateIn\" left=\"0\" top=\"0\" width=\"100\" height=\"20\" param=\"x|holder\" "
    "onupdatevalue=\"scrchart::OnEDateChange\"/></export>"
    "<edit name=\"bcnt\" left=\"0\" top=\"40\" width=\"100\" height=\"20\" param=\"x|holder|1|3000\" "
    "onupdatevalue=\"scrchart::OnChangeBarCount\"/>"
    "<radio name=\"rdo0\" left=\"0\" top=\"60\" width=\"20\" height=\"20\" value=\"0\" "
    "param=\"holder|sdate|edate|bcnt|rdo|x|0|1|0\" onclick=\"scrchart::OnChangeCType\"/>"
    "<radio name=\"rdo1\" left=\"20\" top=\"60\" width=\"20\" height=\"20\" value=\"1\" "
    "param=\"holder|sdate|edate|bcnt|rdo|x|0|1|0\" onclick=\"scrchart::OnChangeCType\"/>"
    "<radio name=\"rdo2\" left=\"40\" top=\"60\" width=\"20\" height=\"20\" value=\"2\" "
    "param=\"holder|sdate|edate|bcnt|rdo|x|0|1|0\" onclick=\"scrchart::OnChangeCType\"/>"
    "<cell name=\"holder\" left=\"0\" top=\"0\" width=\"1\" height=\"1\"/>"
    "</dialog>";

// The data entries route each export key to a control of its own, from which the test reads what
// the dialog sent. The button's parameter names the manager and the dialog's file, and its extra
// data holds the title and text of the refusal.
constexpr const char* kPeriodButton =
    "<data key=\"ctype\" control=\"ctypeOut\" style=\"EXP_INPUT\"/>"
    "<data key=\"sdate\" control=\"sdateOut\" style=\"EXP_INPUT\"/>"
    "<data key=\"edate\" control=\"edateOut\" style=\"EXP_INPUT\"/>"
    "<data key=\"bcnt\" control=\"bcntOut\" style=\"EXP_INPUT\"/>"
    "<button name=\"period\" left=\"0\" top=\"380\" width=\"40\" height=\"20\" "
    "param=\"mng|scr\\period.zsx|x|Init\" extra-data=\"Chart;The start date is after the end date.\"/>";

TEST_F(Manager, ThePeriodDialogEditsACopyAndSendsItOnOk) {
  WriteFile("scr/period.zsx", kPeriodDialog);
  CMultiChartManager* manager = OpenWith("a|b|2|0", "", kPeriodButton);
  ASSERT_NE(manager, nullptr);
  // Set directly, without the code-data step: a manager that is not ready drops its commands, as
  // CommandsOfTheManager shows.
  manager->SetReady(1);
  IUXControl* button = Find("period");
  struct Step {
    const char* input;
    const char* value;
  };
  struct Case {
    const char* name;
    int timeType;
    std::vector<Step> steps;
    // What the dialog ends with: 1 is IDOK. sent lists mode, start date, end date and bar count,
    // joined by "|".
    INT_PTR answer;
    // Afterwards: the summary sent ("" when nothing), the message shown.
    std::string sent;
    bool message;
  };
  // Traces of the rules: 5000 is cut to 3000 and 0 raised to 1 by the field's "1|3000";
  // "2026/02/01" is sent as 20260201. A start of 20261201 after an end of 20260131 blocks the
  // sending in mode 1, but in mode 0 the old dates are put back and sent with the 200 bars.
  const std::vector<Case> cases = {
      {"a bar count clamped to the input's limit", 3, {{"bcnt", "5000"}}, 1, "0|20260101|20261231|3000", false},
      {"a bar count below the least", 3, {{"bcnt", "0"}}, 1, "0|20260101|20261231|1", false},
      {"a range, dates with slashes", 3, {{"rdo1", ""}, {"sdateIn", "2026/02/01"}, {"edateIn", "2026/03/31"}}, 1,
       "1|20260201|20260331|200", false},
      {"an inverted range with dates: put back, refused, said", 3,
       {{"rdo1", ""}, {"sdateIn", "2026/12/01"}, {"edateIn", "2026/01/31"}}, 1, "", true},
      {"an inverted range by bar count: the dates put back and sent", 3,
       {{"sdateIn", "2026/12/01"}, {"edateIn", "2026/01/31"}}, 1, "0|20260101|20261231|200", false},
      {"minute charts may not take dates (f1): mode 0 stays", 1, {{"rdo2", ""}, {"bcnt", "300"}}, 1,
       "0|20260101|20261231|300", false},
      {"Cancel sends nothing", 3, {{"bcnt", "100"}}, IDCANCEL, "", false},
  };
  for (const Case& c : cases) {
    _ST_CRT_CF& main = manager->UnitState()->Current().main;
    main.timeType = c.timeType;
    main.callType = 0;
    main.startDate = 20260101;
    main.endDate = 20261231;
    main.barCount = 200;
    // Emptied for each case, since a value left by the case before would look like one just sent.
    for (const char* out : {"ctypeOut", "sdateOut", "edateOut", "bcntOut"})
      scrchart::PutControlText(Find(out), &IUXControl::put_Value, "");
    int boxes = 0, dialogs = 0;
    bool forbidden = false;
    // The same hook serves the period dialog and the message box that may follow it, and tells
    // them apart by the control "bcnt". Without a screen it cancels, so the loop cannot hang.
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      IUXControl* screen = ordertest::ScreenOfLoop(loop);
      if (!screen) return IDCANCEL;
      IUXControl* bcnt = In(screen, "bcnt");
      if (!bcnt) {  // the message box
        ++boxes;
        // ScreenOfLoop hands over a reference, so each path that got a screen releases it.
        screen->Release();
        return IDOK;
      }
      ++dialogs;
      for (const Step& step : c.steps) {
        IUXControl* input = In(screen, step.input);
        // The date inputs stand inside an export whose name is the first five letters of theirs:
        // "sdateIn" is looked up in "sdate", "edateIn" in "edate".
        if (!input) input = In(In(screen, std::string(step.input).substr(0, 5).c_str()), step.input);
        EXPECT_NE(input, nullptr) << c.name << ": " << step.input;
        if (!input) continue;
        if (std::string(step.input).rfind("rdo", 0) == 0) {
          // The radio button chosen: its change handler with its value.
          forbidden = input->IsState(NST_DISABLE) == S_OK;
          // Called even when the radio button is disabled, so the handler itself has to refuse the
          // mode; the minute case then still sends mode 0.
          OnChangeCType(input);
        } else {
          // Events are not held here: putting the value is what runs the handlers named in the
          // dialog's markup.
          scrchart::PutControlText(input, &IUXControl::put_Value, step.value);
        }
      }
      // Checked inside the hook because the dialog's controls are gone once it returns. steps[0]
      // requires every case to have at least one step.
      if (std::string(c.steps[0].input) == "bcnt" && std::string(c.steps[0].value) == "5000") {
        EXPECT_EQ(scrchart::ControlText(bcnt, &IUXControl::get_Value), "3000") << "the input shows the bound";
      }
      screen->Release();
      return c.answer;
    });
    // The answer is 1 for sent, refused and cancelled dialogs alike, so the outcome is read from
    // the output controls and the number of boxes.
    EXPECT_EQ(OnOpenPCData(button), 1) << c.name;
    platform::mfc::SetModalHook(nullptr);
    EXPECT_EQ(dialogs, 1) << c.name;
    EXPECT_EQ(boxes, c.message ? 1 : 0) << c.name;
    if (c.timeType == 1) {
      EXPECT_TRUE(forbidden) << c.name << ": the date modes are off";
    }
    const std::string sent = scrchart::ControlText(Find("ctypeOut"), &IUXControl::get_Value) + "|" +
                             scrchart::ControlText(Find("sdateOut"), &IUXControl::get_Value) + "|" +
                             scrchart::ControlText(Find("edateOut"), &IUXControl::get_Value) + "|" +
                             scrchart::ControlText(Find("bcntOut"), &IUXControl::get_Value);
    // With nothing sent the four emptied controls leave just the three separators.
    EXPECT_EQ(sent, c.sent.empty() ? "|||" : c.sent) << c.name;
    EXPECT_EQ(main.barCount, 200) << c.name << ": the chart's own set-up is not edited";
  }
}

}  // namespace
