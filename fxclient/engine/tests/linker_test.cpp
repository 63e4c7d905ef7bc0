/*
 * Drives data linkers end to end against a test server: a screen is built from XML, a linker packs
 * values into a request, the server's journal shows the bytes, and a pushed reply is unpacked into
 * cells and record sets. The fixture starts the data manager and loads the handler library, and
 * its Open() builds the screen a test asks for. A typical test opens, sends, compares the journal,
 * pushes a reply, drains, then compares the screen. Query keys count up from 1001 in each test, so
 * expected keys depend on the sends before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CtlGate.h"
#include "DataFixture.h"
#include "DataLinker.h"
#include "EngineFixture.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace {

// GoogleTest has to know an environment before the tests run, which this static initializer
// ensures. The framework takes ownership of the object, so it is not deleted here.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);

using uxtest::Bytes;

// The tests count on these byte layouts. A quote request is sym 6, kind 2 and qty 4 bytes; its
// reply has sym at 0, bid at 6, skip at 10, count at 12 and rows of 10 bytes from 16. In "legs"
// the counts are two characters of text instead of an int, and what follows the first list has no
// fixed offset.
constexpr const char* kSpecs = R"(
<dataspec name="quote" code="3200">
  <request>
    <item name="sym" type="char" len="6" require="TRUE" desc="symbol"/>
    <item name="kind" type="char" len="2" default="Q1"/>
    <item name="qty" type="int" len="4"/>
  </request>
  <response>
    <item name="sym" type="char" len="6"/>
    <item name="bid" type="int" len="4" format="%s pips"/>
    <item name="skip" type="char" len="2"/>
    <item name="count" type="int" len="4"/>
    <recordset name="rows" repeat-count="count">
      <item name="rsym" type="char" len="6"/><item name="rbid" type="int" len="4"/>
    </recordset>
  </response>
</dataspec>
<dataspec name="rates" code="7452" real-data="TRUE" real-close="7952">
  <request><item name="sym" type="char" len="6"/></request>
  <response><item name="rsym" type="char" len="6"/><item name="rbid" type="int" len="4"/></response>
</dataspec>
<dataspec name="tail" code="3300">
  <request><item name="note" type="string" len="4"/></request>
  <response><recordset name="rows"><item name="rsym" type="char" len="6"/><item name="rbid" type="int" len="4"/></recordset></response>
</dataspec>
<dataspec name="legs" code="3500">
  <request><item name="sym" type="char" len="6"/></request>
  <response>
    <item name="count" type="char" len="2"/>
    <recordset name="rows" repeat-count="count"><item name="rsym" type="char" len="6"/><item name="rbid" type="int" len="4"/></recordset>
    <item name="note2" type="char" len="3"/><item name="count2" type="char" len="2"/>
    <recordset name="legs" repeat-count="count2"><item name="lsym" type="char" len="6"/><item name="lbid" type="int" len="4"/></recordset>
  </response>
</dataspec>
<dataspec name="huge" code="3400">
  <request><item name="blob" type="char" len="20000"/></request>
</dataspec>
)";

// The board every screen shows replies in, and the controls its linkers use.
constexpr const char* kControls = R"(
<cell name="symbol" value="EURUSD"/><cell name="price"/><cell name="err"/>
<datarecordset name="board" update-field="0">
  <item name="sym" type="char" len="6"/><item name="bid" type="int" len="4"/>
</datarecordset>
<datarecordset name="legboard"><item name="sym" type="char" len="6"/><item name="bid" type="int" len="4"/></datarecordset>
)";

// Holds one screen per test. The gate holds the controls, so pointers from Find() are meant for
// use before TearDown releases it. The captured log, the handler calls and the query keys start
// afresh in each SetUp.
class LinkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uxtest::Lines().clear();
    ux::BindTraceFunction(&uxtest::CaptureLog);
    static const HRESULT registered = DllRegisterServer();
    ASSERT_EQ(registered, S_OK);
    std::error_code ignored;
    std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / "libfxtesthandlers.so",
                                    folder_.Root() / "libfxtesthandlers.so", ignored);
    folder_.Write("sys/dataspec.xml", kSpecs);
    IUXMngData* data = ux::DataManager();
    ASSERT_NE(data, nullptr);
    manager_ = static_cast<CUXMngData*>(data);
    manager_->LoadDLL("testdatasvr");
    ux::TempBSTR path((folder_.Root() / "sys/dataspec.xml").string());
    manager_->Load(path);
    ASSERT_EQ(manager_->Connect(), S_OK);
    // The key counter is static in CUXMngData and shared by the tests. Set to 1000, it makes the
    // first query of a test 1001.
    CUXMngData::SetLastDataKey(1000);
    handlers_ = platform::LoadModule("fxtesthandlers");
    calls_ = reinterpret_cast<const char* (*)()>(platform::FindExport(handlers_, "FxTestHandlerCalls"));
    reinterpret_cast<void (*)()>(platform::FindExport(handlers_, "FxTestHandlerReset"))();
  }
  void TearDown() override {
    // The screen goes first: its linkers have to be gone before the query count is checked, and
    // the manager and the handler module they use are let go only after that.
    if (gate_) {
      gate_->Release();
      gate_ = nullptr;
    }
    EXPECT_EQ(manager_->QueryCount(), 0u) << "a linker leaves its queries when it goes";
    manager_->Release();
    platform::FreeModule(handlers_);
    // The captured lines go with the program's statics; later lines are dropped.
    ux::BindTraceFunction(nullptr);
  }

  // A screen of the shared controls and `linkers`, created.
  void Open(const std::string& linkers) {
    IUnknown* made = nullptr;
    ASSERT_EQ(CUXCtlGate::Create(&made), S_OK);
    made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&gate_));
    made->Release();
    ux::Held<IUXContainer> container(ux::QueryAs<IUXContainer>(gate_, IID_IUXContainer));
    const std::string xml = std::string(kControls) + linkers;
    ASSERT_EQ(doc_.parse(xml.c_str()), 1) << xml;
    ux::Held<IUXMngFrame> frames(ux::FrameManager());
    ASSERT_EQ(frames->LoadLibEx(doc_.getRoot(), container.get(), nullptr, nullptr), S_OK);
    // Creation comes after the whole XML is loaded. Linkers with query-auto send during Open(), so
    // a test that uses one finds the request in the journal at once.
    gate_->OnCreate();
  }
  // Looks a control up by name and gives a borrowed pointer to one of its interfaces. The
  // references from the lookup and the query are dropped again, so the caller must neither release
  // the pointer nor use it after the gate is gone.
  template <class I>
  I* Find(const std::string& name, const IID& iid) {
    IUnknown* control = nullptr;
    IUnknown* sub = nullptr;
    ux::TempBSTR wide(name);
    ux::FindNamed(ux::NodeOf(gate_), wide, &control, &sub);
    EXPECT_NE(control, nullptr) << name;
    I* out = ux::QueryAs<I>(control, iid);
    if (control) control->Release();
    if (sub) sub->Release();
    if (out) out->Release();  // the screen holds it
    return out;
  }
  std::string Value(const std::string& name) {
    BSTR text = nullptr;
    Find<IUXControl>(name, IID_IUXControl)->get_Value(&text);
    std::string value = SjisFromBSTR(text);
    SysFreeString(text);
    return value;
  }
  // Writes a record set as text, one "symbol:number" per record with spaces between, such as
  // "USDJPY:1 GBPUSD:2". It reads six characters at offset 0 and an int at offset 6, so it suits
  // only sets with the two columns of kControls.
  std::string Board(const std::string& name = "board") {
    auto* set = Find<IUXDataRecordset>(name, IID_IUXDataRecordset);
    LONG count = 0;
    set->get_RecordCount(&count);
    std::string rows;
    for (LONG row = 0; row < count; ++row) {
      unsigned char* record = nullptr;
      LONG length = 0;
      set->GetRecord(row, &record, &length);
      rows += (row ? " " : "") + uxtest::FieldText(record, 0, 6) + ":" +
              std::to_string(uxtest::FieldValue<int32_t>(record, 6));
    }
    return rows;
  }
  // Looks in both the server's log and the captured trace lines. The whole line has to match,
  // including the digit at its start.
  bool Logged(const std::string& line) {
    std::vector<std::string> lines = server_.Log();
    lines.insert(lines.end(), uxtest::Lines().begin(), uxtest::Lines().end());
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string Calls() { return calls_(); }

  uxtest::ProgramFolder folder_{"linker"};
  uxtest::DataServer server_;
  CUXMngData* manager_ = nullptr;
  CComXML doc_;
  IUXControl* gate_ = nullptr;
  platform::ModuleHandle handlers_ = nullptr;
  const char* (*calls_)() = nullptr;
};

// The reply part shows the forms of a control reference: a plain name, a record set column in
// brackets, and a list parted by semicolons with blanks around its names. "nowhere" names no
// control, which is logged while the other target is still filled. "kind" has no request item, so
// the layout's default is sent.
constexpr const char* kQuote = R"(
<datalink name="q" data-spec="quote" error-ctrl="err" query-post="after">
  <request><item field="sym" control="symbol"/><item field="qty" value="25"/></request>
  <response>
    <item field="bid" control="price"/>
    <recordset><item field="rsym" control="board[0]"/><item field="rbid" control=" board[1] ; nowhere "/></recordset>
  </response>
</datalink>
<datalink name="after" data-spec="rates"/>
)";

// `rows` goes into the count field and `sent` is the number of records that really follow, so the
// two can disagree to imitate a false count. `sent` must be at most 4, the size of the symbol
// table.
Bytes QuoteReply(int rows, int sent) {
  Bytes b;
  b.Text("EURUSD", 6).Value<int32_t>(150).Text("xx", 2).Value<int32_t>(rows);
  const char* symbols[] = {"USDJPY", "GBPUSD", "AUDUSD", "NZDUSD"};
  for (int i = 0; i < sent; ++i) b.Text(symbols[i], 6).Value<int32_t>(i + 1);
  return b;
}

TEST_F(LinkerTest, ARequestIsBuiltInLayoutOrderAndItsReplyWalkedIntoTheScreen) {
  Open(kQuote);
  auto* q = Find<IUXDataLinker>("q", IID_IUXDataLinker);
  EXPECT_TRUE(server_.Journal().empty()) << "no query-auto: nothing at creation";
  EXPECT_TRUE(Logged("2 not found control for data-linker. (name:nowhere)"));
  // The journal line compared next holds code, key and the bytes in hex: 455552555344 is EURUSD,
  // 5131 is Q1 and 19000000 is 25 as a little-endian int.
  ASSERT_EQ(q->SendRequestData(), S_OK);
  // sym from its control, kind from the transaction layout's default, qty from
  // the item's own value.
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"3200 1001 455552555344513119000000"}));
  Bytes reply = QuoteReply(2, 3);
  server_.Push(3200, 1001, 1, 1, 0, reply.vector());
  ASSERT_TRUE(server_.Drain());
  EXPECT_EQ(Value("price"), "150 pips") << "the field's output format";
  EXPECT_EQ(Board(), "USDJPY:1 GBPUSD:2") << "the count field says two rows";
  EXPECT_EQ(Value("err").substr(0, 9), "<MESSAGE>");
  EXPECT_EQ(server_.Journal().back(), "7452 1002 ") << "the post list ran; no request element: an empty request";
  // The query that remains belongs to the real-time rates, which stay open until the linker is
  // cleared.
  EXPECT_EQ(manager_->QueryCount(), 1u) << "the quote's query ended with its last packet";
  Find<IUXDataLinker>("after", IID_IUXDataLinker)->ClearLinker();
}

TEST_F(LinkerTest, SendEventsCancelOrShortenTheRequest) {
  Open(R"(<datalink name="veto" data-spec="quote" onpresend="fxtesthandlers::OnVetoSend" query-relay="short">
            <request><item field="sym" control="symbol"/></request></datalink>
          <datalink name="short" data-spec="quote" onpresend="fxtesthandlers::OnShortenSend"
                    onpostsend="fxtesthandlers::OnPostSend"><request><item field="sym" control="symbol"/></request>
          </datalink>)");
  auto* veto = Find<IUXDataLinker>("veto", IID_IUXDataLinker);
  // A handler's veto turns the send into S_FALSE, not into an error. `veto` uses up no key, so the
  // request of `short` is the one with 1001. Its handler cuts the 12 bytes of the layout to the 6
  // of the symbol, the length that OnPostSend reports.
  EXPECT_EQ(veto->SendRequestData(), S_FALSE);
  EXPECT_EQ(Calls(), "VetoSend(3200);ShortenSend;PostSend(6);") << "the relay list runs after a veto";
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"3200 1001 455552555344"}))
      << "the data manager gets the shortened request";
  Find<IUXDataLinker>("short", IID_IUXDataLinker)->ClearLinker();
  ASSERT_TRUE(server_.Drain());
}

// `blank` has no value, and sym is required and has no default, so the build stops and no bytes
// reach the server. The unknown spec is already logged before `none` is asked to send, and its
// send gives S_FALSE as well.
TEST_F(LinkerTest, AnEmptyRequiredFieldStopsTheRequest) {
  Open(R"(<cell name="blank"/><datalink name="q" data-spec="quote"><request><item field="sym" control="blank"/>
          </request></datalink><datalink name="none" data-spec="nospec"/>)");
  EXPECT_EQ(Find<IUXDataLinker>("q", IID_IUXDataLinker)->SendRequestData(), S_FALSE);
  EXPECT_TRUE(server_.Journal().empty());
  EXPECT_TRUE(Logged("3 required request item. spec(quote), name(sym) desc(symbol). path()"));
  EXPECT_TRUE(Logged("3 not found data-spec(nospec)"));
  EXPECT_EQ(Find<IUXDataLinker>("none", IID_IUXDataLinker)->SendRequestData(), S_FALSE);
}

TEST_F(LinkerTest, AVetoedReplyReachesNothingButThePostListRuns) {
  Open(R"(<datalink name="q" data-spec="quote" onprerecv="fxtesthandlers::OnVetoRecv" query-post="p">
            <request><item field="sym" control="symbol"/></request>
            <response><item field="bid" control="price"/></response></datalink>
          <datalink name="p" data-spec="quote" onpostrecv="fxtesthandlers::OnRecv">
            <request><item field="sym" value="GBPUSD"/></request></datalink>)");
  Find<IUXDataLinker>("q", IID_IUXDataLinker)->SendRequestData();
  // A count of 0 with no rows makes the reply exactly the 16 bytes of fixed fields, the size the
  // veto handler notes. Bid is 150 in it, yet the price cell stays empty.
  server_.Push(3200, 1001, 1, 1, 0, QuoteReply(0, 0).vector());
  ASSERT_TRUE(server_.Drain());
  EXPECT_EQ(Value("price"), "");
  EXPECT_EQ(server_.Journal().size(), 2u) << "the post list sent p";
  EXPECT_EQ(Calls(), "VetoRecv(16);") << "q had sent nothing before: no clearing";
  // The answer to p comes after the calls are compared, because p has a receive handler that would
  // add to them.
  server_.Push(3200, 1002, 1, 1, 0, {});
  ASSERT_TRUE(server_.Drain());
}

// A real-time query stays open after a packet, so three pushes to key 1001 reach the same linker.
// With update-field="0" the symbol is the row's key, and bids 10, 11 and 12 leave one record with
// 12 rather than three. The notices tell the first arrival (update=1) from the later changes
// (update=2).
TEST_F(LinkerTest, RealTimeRatesUpdateTheirKeyedRowAndCloseOnClear) {
  Open(R"(<datalink name="rt" data-spec="rates" query-auto="true">
            <request><item field="sym" control="symbol"/></request>
            <response><item field="rsym" control="board[0]"/><item field="rbid" control="board[1]"/></response>
          </datalink>)");
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"7452 1001 455552555344"})) << "query-auto at creation";
  uxtest::RecordingConsumer grid;
  ux::Held<IUXDataProvider> provider(
      ux::QueryAs<IUXDataProvider>(Find<IUXDataRecordset>("board", IID_IUXDataRecordset), IID_IUXDataProvider));
  provider->AddConsumer(&grid);
  for (int bid : {10, 11, 12}) {
    Bytes rate;
    rate.Text("EURUSD", 6).Value<int32_t>(bid);
    server_.Push(7452, 1001, 1, 1, 0, rate.vector());
  }
  ASSERT_TRUE(server_.Drain());
  EXPECT_EQ(Board(), "EURUSD:12");
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"set kind=1 changed=1 update=1", "set kind=1 changed=1 update=2",
                                                  "set kind=1 changed=1 update=2"}));
  // The consumer lives on this function's stack and the record set until TearDown, so it has to be
  // taken off before the test returns.
  provider->RemoveConsumer(&grid);
  Find<IUXDataLinker>("rt", IID_IUXDataLinker)->ClearLinker();
  // 7952 is the real-close code of the spec, sent with the same symbol bytes as the request.
  EXPECT_EQ(server_.Journal().back(), "7952 0 455552555344");
  EXPECT_EQ(Board(), "EURUSD:12") << "a real-time clear leaves the records";
}

// A linker that queries at its creation takes a combo's selected value even
// when the combo comes after it in the screen (a list's market combo).
TEST_F(LinkerTest, AQueryAtCreationTakesTheSelectedValueOfALaterCombo) {
  Open(R"(<datalink name="rt" data-spec="rates" query-auto="true">
            <request><item field="sym" control="pairs"/></request>
          </datalink>
          <combobox name="pairs" left="0" top="0" width="90" height="22" select="1">
            <item text="EUR/USD" value="EURUSD"/><item text="GBP/USD" value="GBPUSD"/>
          </combobox>)");
  // select="1" counts from zero and means the second item. Its value GBPUSD is sent, not its text
  // GBP/USD.
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"7452 1001 474250555344"})) << "GBPUSD";
  Find<IUXDataLinker>("rt", IID_IUXDataLinker)->ClearLinker();
}

// a relays to b and b back to a, which is still running, so the second entry is logged and
// skipped; otherwise the two would call each other without end. "missing" names no control and
// "symbol" a cell rather than a linker, and neither adds a request.
TEST_F(LinkerTest, AChainThatLeadsBackIsNotEnteredAgain) {
  Open(R"(<datalink name="a" data-spec="quote" query-relay="b"><request><item field="sym" value="AAAAAA"/></request>
          </datalink>
          <datalink name="b" data-spec="quote" query-relay="a;missing;symbol"><request><item field="sym" value="BBBBBB"/>
          </request></datalink>)");
  EXPECT_EQ(Find<IUXDataLinker>("a", IID_IUXDataLinker)->SendRequestData(), S_OK);
  EXPECT_EQ(server_.Journal().size(), 2u);
  EXPECT_TRUE(Logged("2 linker chain leads back to a running linker. (a)"));
  for (const char* name : {"a", "b"}) Find<IUXDataLinker>(name, IID_IUXDataLinker)->ClearLinker();
  manager_->RemoveLinker(Find<IUXDataLinker>("a", IID_IUXDataLinker));
  manager_->RemoveLinker(Find<IUXDataLinker>("b", IID_IUXDataLinker));
}

TEST_F(LinkerTest, ShortGarbledAndOpenEndedReplies) {
  Open(R"(<datalink name="q" data-spec="quote">
            <request><item field="sym" control="symbol"/></request>
            <response><item field="bid" control="price"/>
              <recordset><item field="rsym" control="board[0]"/><item field="rbid" control="board[1]"/></recordset>
            </response></datalink>
          <datalink name="t" data-spec="tail"><request><item field="note" value="hi"/></request>
            <response><item field="rsym" control="board[0]"/><item field="rbid" control="board[1]"/></response>
          </datalink>)");
  auto* q = Find<IUXDataLinker>("q", IID_IUXDataLinker);
  struct Case {
    const char* what;
    std::vector<unsigned char> reply;
    const char* board;
    const char* price;
  };
  Bytes cut = QuoteReply(2, 2);
  std::vector<unsigned char> shortReply(cut.vector().begin(), cut.vector().end() - 4);
  // One record follows a count of 2147483647, so the walk has to be bounded by the data and not by
  // the count alone.
  Bytes huge = QuoteReply(0x7FFFFFFF, 1);
  // In the last case 40 bytes of 0xFF are 16 bytes of fixed fields and 24 of rows: two full
  // records and four bytes of a third, whose rest is filled with zeros. Rows do not pile up from
  // case to case, as the third one shows: its board is empty although the second left a row.
  const Case cases[] = {
      {"a row cut by the packet's end is zero-filled", shortReply, "USDJPY:1 GBPUSD:0", "150 pips"},
      {"a count larger than the data stops at its end", huge.vector(), "USDJPY:1", "150 pips"},
      {"a count of zero gives no row", QuoteReply(0, 2).vector(), "", "150 pips"},
      {"a packet shorter than the first field", {0x41, 0x42}, "", "0 pips"},
      {"garbled bytes: a negative count repeats to the end", std::vector<unsigned char>(40, 0xFF),
       "\xFF\xFF\xFF\xFF\xFF\xFF:-1 \xFF\xFF\xFF\xFF\xFF\xFF:-1 \xFF\xFF\xFF\xFF:0", "-1 pips"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(q->SendRequestData(), S_OK) << c.what;
    // A send adds one journal line and takes one key, so the line count gives the key of the
    // latest request: the five cases use 1001 to 1005, and `t` below gets 1006.
    const LONG key = static_cast<LONG>(1000 + server_.Journal().size());
    server_.Push(3200, key, 1, 1, 0, c.reply);
    ASSERT_TRUE(server_.Drain()) << c.what;
    EXPECT_EQ(Board(), c.board) << c.what;
    EXPECT_EQ(Value("price"), c.price) << c.what;
  }
  // A block without count field repeats until the data are used up.
  Find<IUXDataRecordset>("board", IID_IUXDataRecordset)->ClearRecord(VARIANT_FALSE);
  auto* t = Find<IUXDataLinker>("t", IID_IUXDataLinker);
  ASSERT_EQ(t->SendRequestData(), S_OK);
  EXPECT_EQ(server_.Journal().back().substr(0, 10), "3300 1006 ") << "a string field takes no room of its own";
  Bytes rows;
  // These are 22 bytes: two records of 10 and a third of which only "EU" arrives, shown as EU:0.
  rows.Text("USDJPY", 6).Value<int32_t>(7).Text("GBPUSD", 6).Value<int32_t>(8).Text("EU", 2);
  server_.Push(3300, 1006, 1, 1, 0, rows.vector());
  ASSERT_TRUE(server_.Drain());
  EXPECT_EQ(Board(), "USDJPY:7 GBPUSD:8 EU:0");
}

// A reply of two lists, each after its own count: the fields after the
// first list and the second list's count are read where the first list's
// records end, however many it has, and the second list fills its own
// record set; a reply cut inside the second list gives what it holds.
TEST_F(LinkerTest, ASecondListFollowsTheFirstListsRecordsByItsCount) {
  Open(R"(<datalink name="d" data-spec="legs">
            <request><item field="sym" control="symbol"/></request>
            <response><recordset><item field="rsym" control="board[0]"/><item field="rbid" control="board[1]"/></recordset>
              <item field="note2" control="price"/>
              <recordset><item field="lsym" control="legboard[0]"/><item field="lbid" control="legboard[1]"/></recordset>
            </response></datalink>)");
  auto* d = Find<IUXDataLinker>("d", IID_IUXDataLinker);
  const char* symbols[] = {"USDJPY", "GBPUSD", "AUDUSD", "NZDUSD"};
  // `first` and `second` records sent of each list, the counts as given.
  auto reply = [&](const char* count, int first, const char* count2, int second) {
    Bytes b;
    b.Text(count, 2);
    for (int i = 0; i < first; ++i) b.Text(symbols[i], 6).Value<int32_t>(i + 1);
    b.Text("mid", 3).Text(count2, 2);
    // The second list runs through the symbols backwards with tens as numbers, so a record that
    // lands in the wrong set is easy to tell.
    for (int i = 0; i < second; ++i) b.Text(symbols[3 - i], 6).Value<int32_t>(10 * (i + 1));
    return b.vector();
  };
  // `drop` must not exceed the size of the reply, or the unsigned subtraction wraps around.
  auto cut = [](std::vector<unsigned char> bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<unsigned char> reply;
    const char *first, *between, *second;
  };
  // Take the cut of 7: the reply has 2 + 20 + 3 + 2 + 30 = 57 bytes and 50 are left. The second
  // list starts at 27, so its 23 bytes hold two records and "GBP". With the cut of 20, 27 of 47
  // bytes remain; the first list gets 25, two records and "AUDUS", and nothing is left for the
  // fields after it.
  const Case cases[] = {
      {"both lists empty", reply("0", 0, "0", 0), "", "mid", ""},
      {"an empty first list, one second", reply("0", 0, "1", 1), "", "mid", "NZDUSD:10"},
      {"one first, an empty second list", reply("1", 1, "0", 0), "USDJPY:1", "mid", ""},
      {"one of each", reply("1", 1, "1", 1), "USDJPY:1", "mid", "NZDUSD:10"},
      {"many of each", reply("3", 3, "4", 4), "USDJPY:1 GBPUSD:2 AUDUSD:3", "mid",
       "NZDUSD:10 AUDUSD:20 GBPUSD:30 USDJPY:40"},
      {"cut inside the second list's last record", cut(reply("2", 2, "3", 3), 7), "USDJPY:1 GBPUSD:2", "mid",
       "NZDUSD:10 AUDUSD:20 GBP:0"},
      {"cut inside the second list's count", cut(reply("2", 2, "3", 0), 1), "USDJPY:1 GBPUSD:2", "mid", ""},
      {"cut inside the first list", cut(reply("3", 3, "1", 1), 20), "USDJPY:1 GBPUSD:2 AUDUS:0", "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(d->SendRequestData(), S_OK) << c.what;
    const LONG key = static_cast<LONG>(1000 + server_.Journal().size());
    server_.Push(3500, key, 1, 1, 0, c.reply);
    ASSERT_TRUE(server_.Drain()) << c.what;
    EXPECT_EQ(Board(), c.first) << c.what;
    EXPECT_EQ(Value("price"), c.between) << c.what;
    EXPECT_EQ(Board("legboard"), c.second) << c.what;
  }
}

// The value is one character, but a char field takes its full width from the layout, 20000 bytes
// here, and that width is what exceeds the buffer.
TEST_F(LinkerTest, ARequestLargerThanItsBufferIsNotSent) {
  Open(R"(<datalink name="big" data-spec="huge"><request><item field="blob" value="x"/></request></datalink>)");
  EXPECT_EQ(Find<IUXDataLinker>("big", IID_IUXDataLinker)->SendRequestData(), S_FALSE);
  EXPECT_TRUE(server_.Journal().empty());
  EXPECT_TRUE(Logged("3 request data exceeds the buffer. spec(huge), name(blob)"));
}

TEST_F(LinkerTest, AChangedRequestFieldSendsTheRequestAgain) {
  // The column is no control: the item's own value is sent.
  Open(R"(<datalink name="q" data-spec="quote">
            <request><item field="sym" control="board[0]" value="GBPUSD"/></request></datalink>)");
  auto* board = Find<IUXDataRecordset>("board", IID_IUXDataRecordset);
  Bytes row;
  row.Text("USDJPY", 6).Value<int32_t>(1);
  board->AddRecord(row.data(), row.size());
  unsigned char* address = nullptr;
  LONG length = 0;
  board->GetData(0, 0, &address, &length);
  ux::TempBSTR name("0]");
  IUnknown* column = nullptr;
  // SubQuery gets the part of "board[0]" after the opening bracket and answers with the column
  // object.
  ASSERT_EQ(Find<IUXControl>("board", IID_IUXControl)->SubQuery(name, &column), S_OK);
  ux::Held<IUXDataRecordField> field(ux::QueryAs<IUXDataRecordField>(column, IID_IUXDataRecordField));
  column->Release();
  EXPECT_TRUE(server_.Journal().empty());
  // Adding the record sent nothing; it is the column's notice to its consumers that sets off the
  // send. qty has neither an item nor a default and goes out as 0.
  field->NotifyConsumers();
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"3200 1001 474250555344513100000000"}));
  Find<IUXDataLinker>("q", IID_IUXDataLinker)->ClearLinker();
  ASSERT_TRUE(server_.Drain());
}

TEST_F(LinkerTest, ARecordSetWhoseOnprerecvObjectsStoresNothing) {
  Open(R"(<datarecordset name="vetoed" onprerecv="fxtesthandlers::OnVetoRecv" onpostrecv="fxtesthandlers::OnRecv">
            <item type="char" len="6"/></datarecordset>)");
  auto* set = Find<IUXDataRecordset>("vetoed", IID_IUXDataRecordset);
  Bytes row;
  row.Text("USDJPY", 6);
  set->AddRecord(row.data(), row.size());
  // Starts at -1 so that the 0 expected below must come from the call.
  LONG count = -1;
  set->get_RecordCount(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Calls(), "VetoRecv(6);RecvEmpty(6);") << "onpostrecv still fires, with no stored record";
}

}  // namespace
