#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "EngineFixture.h"

namespace {

using uxtest::FakeLinker;

// The rate request has a required 6-byte sym and an optional 2-byte kind, so "EURUSDRT" is EURUSD
// plus RT. The later entries each break a rule on purpose: a second response, unknown tags, a
// missing name, a repeated name and a repeated code.
constexpr const char* kSpecs = R"(
<dataspec name="rate" code="7452" real-data="TRUE" real-close="7952" desc="rates">
  <request><item name="sym" type="char" len="6" require="TRUE"/><item name="kind" type="char" len="2"/></request>
  <response><item name="sym" type="char" len="6"/><item name="bid" type="int" len="4"/></response>
</dataspec>
<dataspec name="orders" code="3100">
  <request><item name="acct" type="char" len="4" require="true"/></request>
  <response>
    <item name="count" type="int" len="4"/>
    <recordset name="rows" repeat-count="count"><item name="id" type="int" len="4"/></recordset>
  </response>
  <response><item name="only" type="int" len="4"/></response>
  <trailer/>
</dataspec>
<note/>
<dataspec code="9999"/>
<dataspec name="rate" code="1111"/>
<dataspec name="rate2" code="7452"/>
)";

// The argument is a std::string, so a literal passed here ends at its first zero byte.
std::vector<unsigned char> Text(const std::string& text) { return {text.begin(), text.end()}; }

class MngDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uxtest::Lines().clear();
    ux::BindTraceFunction(&uxtest::CaptureLog);
    folder_.Write("sys/dataspec.xml", kSpecs);
    IUnknown* made = nullptr;
    ASSERT_EQ(CUXMngData::Create(&made), S_OK);
    // The concrete class is needed for LinkerCount() and QueryCount(), which the tests use to look
    // into the query table.
    manager_ = static_cast<CUXMngData*>(static_cast<IUXMngData*>(made));
    manager_->LoadDLL("testdatasvr");
    ux::TempBSTR path((folder_.Root() / "sys/dataspec.xml").string());
    ASSERT_EQ(manager_->Load(path), S_OK);
    ASSERT_EQ(manager_->Connect(), S_OK);
    // The counter is static and would run on from one test to the next. Setting the last key to
    // 1000 makes the first query of each test 1001 and the second 1002.
    CUXMngData::SetLastDataKey(1000);
  }
  void TearDown() override {
    // Released here because folder_ and server_ are destroyed only after TearDown, so the manager
    // goes while both still exist.
    manager_->Release();
    // The captured lines go with the program's statics; later lines are dropped.
    ux::BindTraceFunction(nullptr);
  }
  // A response is wanted on this path. Without duplicate, a new request takes the linker out of
  // the query it held before; with it, the linker holds both.
  HRESULT Request(FakeLinker* linker, const std::string& code, const std::string& data, bool duplicate = false) {
    ux::TempBSTR wide(code);
    std::vector<unsigned char> bytes(data.begin(), data.end());
    return manager_->RequestDataEx(linker, wide, bytes.data(), static_cast<LONG>(bytes.size()), VARIANT_TRUE,
                                   duplicate ? VARIANT_TRUE : VARIANT_FALSE);
  }
  HRESULT Close(FakeLinker* linker, const std::string& data) {
    // 7952 is the real-close code of the rate layout and 7452 the code of the request being
    // closed. The data has to be the same text that was given to Request().
    ux::TempBSTR close("7952"), code("7452");
    std::vector<unsigned char> bytes(data.begin(), data.end());
    return manager_->SendRealClose(linker, close, code, bytes.data(), static_cast<LONG>(bytes.size()));
  }
  // Searches the server's log for a whole line. The manager's own messages arrive there while the
  // library is bound, whereas the layout parser's messages are looked for in uxtest::Lines().
  bool Logged(const std::string& line) {
    for (const auto& l : server_.Log())
      if (l == line) return true;
    return false;
  }

  uxtest::ProgramFolder folder_{"mngdata"};
  uxtest::DataServer server_;
  CUXMngData* manager_ = nullptr;
};

TEST_F(MngDataTest, LayoutsAreFiledByNameAndByCode) {
  struct Case {
    const char* name;   // looked up by name
    const char* code;   // the code it has, "" when not filed
  };
  // Layout names are compared exactly, so "Rate" does not find "rate". The second "rate", with
  // code 1111, does not displace the first.
  const Case cases[] = {{"rate", "7452"}, {"orders", "3100"}, {"rate2", "7452"}, {"Rate", ""}, {"", ""}};
  for (const Case& c : cases) {
    ux::TempBSTR name(c.name);
    ux::Held<IUXDataSpec> spec;
    const HRESULT hr = manager_->GetDataSpec(name, spec.Out());
    if (!*c.code) {
      EXPECT_EQ(hr, S_FALSE) << c.name;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.name;
    EXPECT_EQ(ux::ReadText(spec.get(), &IUXDataSpec::get_Code), c.code) << c.name;
  }
  ux::TempBSTR code("7452");
  ux::Held<IUXDataSpec> byCode;
  // rate and rate2 share code 7452. A lookup by code gives rate, so rate2 can be reached only by
  // its name.
  ASSERT_EQ(manager_->GetTRSpec(code, byCode.Out()), S_OK);
  EXPECT_EQ(ux::ReadText(byCode.get(), &IUXDataSpec::get_Name), "rate") << "the first under a code stays";
  VARIANT_BOOL real = VARIANT_FALSE;
  byCode->get_RealData(&real);
  EXPECT_TRUE(real);
  EXPECT_EQ(ux::ReadText(byCode.get(), &IUXDataSpec::get_RealClose), "7952");

  ux::TempBSTR orders("orders");
  ux::Held<IUXDataSpec> second;
  manager_->GetDataSpec(orders, second.Out());
  ux::Held<IUXDataFormats> response;
  ASSERT_EQ(second->GetResponseFormat(response.Out()), S_OK);
  LONG count = 0;
  response->get_Count(&count);
  // The one item left is "only"; count and rows of the first response are gone.
  EXPECT_EQ(count, 1) << "a second response replaces the first";

  const std::vector<std::string> expected = {
      "2 already exist response format(). reset response format.", "2 unknown tag. (trailer)", "2 unknown tag. (note)",
      "2 not found data-spec name. code(9999)"};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(uxtest::Lines().begin(), uxtest::Lines().end(), line), uxtest::Lines().end()) << line;
  EXPECT_EQ(manager_->RemoveDataSpec(second.get()), S_OK);
  ux::TempBSTR missing((folder_.Root() / "sys/none.xml").string());
  EXPECT_EQ(manager_->Load(missing), S_FALSE);
  EXPECT_TRUE(Logged("3 Load data-manager failed. (path:" + (folder_.Root() / "sys/none.xml").string() + ")"));
}

TEST_F(MngDataTest, EqualRequestsShareOneQueryAndItsPackets) {
  server_.Script("reply 3100 01000000 error=0\nreply 3100 02000000\n");
  FakeLinker a, b;
  EXPECT_EQ(Request(&a, "3100", "ACCT"), S_OK);
  EXPECT_EQ(Request(&b, "3100", "ACCT"), S_FALSE) << "the second shares the outstanding request";
  // The hex body 41434354 is "ACCT". One journal line for two requests shows that b was added to
  // query 1001 and nothing was sent for it.
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"3100 1001 41434354"}));
  EXPECT_EQ(manager_->LinkerCount(1001), 2);
  // Packets before the last keep the query; the last reaches both after
  // the query has left the table.
  std::vector<int> counts;
  a.onPacket = [&] {
    counts.push_back(manager_->LinkerCount(1001));
  };
  ASSERT_TRUE(server_.Drain());
  // The first packet still sees both linkers. At the last one LinkerCount() gives -1, meaning no
  // such query, so a linker must not expect to find its query from inside that callback.
  EXPECT_EQ(counts, (std::vector<int>{2, -1}));
  EXPECT_EQ(b.packets, a.packets);
  EXPECT_EQ(manager_->QueryCount(), 0u);
}

TEST_F(MngDataTest, ARequestThatOnlyBeginsLikeAnotherIsItsOwnQuery) {
  FakeLinker a, b;
  // The required acct field is 4 bytes, so both requests agree on it. Requests are equal only if
  // the whole body and its length match; otherwise b would be given the answer to "ACCT01".
  EXPECT_EQ(Request(&a, "3100", "ACCT01"), S_OK);
  EXPECT_EQ(Request(&b, "3100", "ACCT"), S_OK);
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"3100 1001 414343543031", "3100 1002 41434354"}));
}

TEST_F(MngDataTest, ALinkerRepeatingItsRequestSendsNothing) {
  FakeLinker a;
  EXPECT_EQ(Request(&a, "3100", "AAAA"), S_OK);
  EXPECT_EQ(Request(&a, "3100", "AAAA"), S_FALSE);
  // Query 1002 is sent for "BBBB", and because duplicate is off the linker leaves 1001, which then
  // has no linker and is dropped.
  EXPECT_EQ(Request(&a, "3100", "BBBB"), S_OK);
  EXPECT_EQ(manager_->LinkerCount(1001), -1) << "the first query went with its only linker";
  EXPECT_EQ(manager_->LinkerCount(1002), 1);
  // With duplicate on, 1002 stays and 1003 is added, which makes three sends in all because the
  // repeated "AAAA" was not sent.
  EXPECT_EQ(Request(&a, "7452", "EURUSD", true), S_OK);
  EXPECT_EQ(manager_->QueryCount(), 2u) << "a duplicate linker holds several queries";
  EXPECT_EQ(server_.Journal().size(), 3u);
  manager_->RemoveLinker(&a);
  EXPECT_EQ(manager_->QueryCount(), 0u);
}

TEST_F(MngDataTest, DataKeysWrapTo1000) {
  FakeLinker a, b, c;
  // The first key is 2147483646. The next step would reach 2147483647, the largest LONG, and gives
  // 1000 instead, so the third key is 1001.
  CUXMngData::SetLastDataKey(2147483645);
  Request(&a, "3100", "A");
  Request(&b, "3100", "B");
  Request(&c, "3100", "C");
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{"3100 2147483646 41", "3100 1000 42", "3100 1001 43"}));
}

TEST_F(MngDataTest, RealTimeRegistrationsCloseWithTheirLastLinker) {
  FakeLinker a, b;
  Request(&a, "7452", "EURUSDRT");
  Request(&b, "7452", "EURUSDRT");
  // The same flags would end a 3100 query. The rate layout is marked real-data, so its query stays
  // in the table after each of the three packets.
  for (int i = 0; i < 3; ++i) server_.Push(7452, 1001, 1, 1, 0, Text("EURUSD\x01\x02\x03\x04"));
  ASSERT_TRUE(server_.Drain());
  EXPECT_EQ(a.packets.size(), 3u) << "real-time replies go on after the last-packet flag";
  EXPECT_EQ(b.packets.size(), 3u);
  // S_FALSE says that no close was sent, not that the linker was kept: a has left and b still
  // holds the registration.
  EXPECT_EQ(Close(&a, "EURUSDRT"), S_FALSE);
  EXPECT_EQ(server_.Journal().size(), 1u) << "no close while b holds the registration";
  EXPECT_EQ(Close(&b, "EURUSDRT"), S_OK);
  // The close goes out with key 0 and repeats the request body, 4555525553445254 being "EURUSDRT".
  EXPECT_EQ(server_.Journal().back(), "7952 0 4555525553445254");
  EXPECT_EQ(manager_->QueryCount(), 0u);
  EXPECT_EQ(Close(&b, "EURUSDRT"), S_FALSE);
}

// A screen that registers a pair another screen streams already sends
// nothing and is shown the registration's latest record at once, not
// only from the next one; a linker already in the registration, and one
// joining a registration that brought nothing yet, get nothing more.
TEST_F(MngDataTest, ALinkerJoiningARealTimeRegistrationGetsItsLatestRecord) {
  FakeLinker a, b, c, d;
  Request(&a, "7452", "EURUSDRT");
  // EURUSDRT becomes query 1001 and USDJPYRT 1002. The pushes below go to 1001 only, so b, which
  // joins 1002, stays without a record.
  Request(&d, "7452", "USDJPYRT");
  EXPECT_EQ(Request(&b, "7452", "USDJPYRT"), S_FALSE);
  EXPECT_TRUE(b.packets.empty()) << "nothing has come for that registration yet";
  server_.Push(7452, 1001, 1, 1, 0, Text("EURUSD\x01\x02"));
  server_.Push(7452, 1001, 1, 1, 0, Text("EURUSD\x03\x04"));
  ASSERT_TRUE(server_.Drain());
  ASSERT_EQ(a.packets.size(), 2u);
  EXPECT_EQ(Request(&c, "7452", "EURUSDRT"), S_FALSE);
  EXPECT_EQ(server_.Journal().size(), 2u) << "the joining linker sends nothing";
  // There is no Drain() between c's request and this check, so the stored record is delivered from
  // within the request call itself.
  EXPECT_EQ(c.packets, std::vector<std::string>{a.packets.back()}) << "the latest record, as its answer";
  // duplicate is on so that a does not count as leaving and joining again.
  EXPECT_EQ(Request(&a, "7452", "EURUSDRT", true), S_FALSE);
  EXPECT_EQ(a.packets.size(), 2u) << "a linker of the registration is not answered again";
  server_.Push(7452, 1001, 1, 1, 0, Text("EURUSD\x05\x06"));
  ASSERT_TRUE(server_.Drain());
  EXPECT_EQ(c.packets.size(), 2u);
  EXPECT_EQ(c.packets.back(), a.packets.back());
}

TEST_F(MngDataTest, AReplyWithoutKeyFindsItsQueryByCodeAndRequisiteFields) {
  FakeLinker a, b;
  Request(&a, "7452", "USDJPYRT");
  Request(&b, "7452", "EURUSDRT");
  // Key 0 makes the manager compare the reply's fields with those the request requires. sym is
  // EURUSD, so this goes to b and passes over a's USDJPY; kind is not required and plays no part.
  server_.Push(7452, 0, 1, 1, 0, Text("EURUSD\x10\x00\x00\x00"));
  server_.Push(7452, 0, 1, 1, 0, Text("GBPUSD\x10\x00\x00\x00"));
  // Three bytes cannot fill the 6-byte sym, so this matches no query.
  server_.Push(7452, 0, 1, 1, 0, Text("EUR"));
  // A key other than 0 has to be found as it is; there is no falling back to the fields.
  server_.Push(3100, 55555, 1, 1, 0, Text("x"));
  ASSERT_TRUE(server_.Drain());
  EXPECT_TRUE(a.packets.empty());
  EXPECT_EQ(b.packets.size(), 1u);
  EXPECT_TRUE(Logged("2 not found condition. code(7452), key(0)"));
  EXPECT_TRUE(Logged("2 not found condition. code(3100), key(55555)"));
}

// A linker that asks again before its first answer came (a chart switched
// to another pair) leaves the first query; that query's late reply, which
// carries its own key, must not be taken for the new query's.
TEST_F(MngDataTest, AKeyedReplyOfAQueryThatWentReachesNoOtherQuery) {
  FakeLinker a;
  EXPECT_EQ(Request(&a, "3100", "AAAA"), S_OK);
  EXPECT_EQ(Request(&a, "3100", "BBBB"), S_OK);
  EXPECT_EQ(manager_->LinkerCount(1001), -1);
  // Both replies begin with the second request's field, as replies whose
  // layout does not echo the request do.
  server_.Push(3100, 1001, 1, 1, 0, Text("BBBBold"));
  server_.Push(3100, 1002, 1, 1, 0, Text("BBBBnew"));
  ASSERT_TRUE(server_.Drain());
  ASSERT_EQ(a.packets.size(), 1u) << "only the second query's reply";
  // A packet's text starts with its body in hex, and 424242426E6577 is "BBBBnew". If the reply
  // with key 1001 were matched by its fields, "BBBBold" would have come first and ended query
  // 1002.
  EXPECT_EQ(a.packets[0].rfind("424242426E6577 ", 0), 0u) << a.packets[0];
  EXPECT_TRUE(Logged("2 not found condition. code(3100), key(1001)"));
  EXPECT_EQ(manager_->QueryCount(), 0u);
}

TEST_F(MngDataTest, ErrorNumbersGiveTheirTexts) {
  FakeLinker a;
  Request(&a, "7452", "EURUSDRT");
  server_.Push(7452, 1001, 1, 1, 6, Text("dropped"));
  // The body is not passed on: the packet has length 0 and carries a general message with the
  // error number in brackets.
  server_.Push(7452, 1001, 1, 1, 150, Text("body"));
  // Here the message is taken from the body after its first nine bytes, which leaves "margin
  // short".
  server_.Push(7452, 1001, 1, 1, 2500, Text("123456789margin short"));
  server_.Push(7452, 1001, 1, 1, 0, Text("ok"));
  ASSERT_TRUE(server_.Drain());
  ASSERT_EQ(a.packets.size(), 3u) << "error 6 is not passed on";
  // The literal is broken after \x81 because a hex escape takes every hex digit that follows, and
  // the B of "B(150)" would be read as part of it.
  EXPECT_EQ(a.packets[0],
            " len=0 err=150 text=<ERRORS><MESSAGE>\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5"
            "\x82\xBD\x81"
            "B(150)</MESSAGE></ERRORS>");
  EXPECT_EQ(a.packets[1].substr(a.packets[1].find(" text=")), " text=margin short");
  EXPECT_NE(a.packets[2].find("text=<MESSAGE>"), std::string::npos);
}

TEST_F(MngDataTest, ARefusedRequestLeavesEveryQuery) {
  FakeLinker a;
  Request(&a, "7452", "EURUSDRT", true);
  server_.Refuse(true);
  EXPECT_EQ(Request(&a, "3100", "ACCT", true), S_FALSE);
  // The refused send takes the linker out of all its queries, including the 7452 query that had
  // been accepted before.
  EXPECT_EQ(manager_->QueryCount(), 0u);
  EXPECT_TRUE(Logged("2 send request-data error. tr(3100)"));
  ux::TempBSTR code("3100");
  unsigned char data[] = "X";
  // A refusal is reported even when no response is wanted. The length 1 leaves out the terminating
  // zero of data.
  EXPECT_EQ(manager_->RequestDataEx(&a, code, data, 1, VARIANT_FALSE, VARIANT_FALSE), S_FALSE);
  server_.Refuse(false);
  EXPECT_EQ(manager_->RequestDataEx(&a, code, data, 1, VARIANT_FALSE, VARIANT_FALSE), S_OK);
  EXPECT_EQ(server_.Journal().back(), "3100 0 58") << "no response wanted: key 0, no query";
  EXPECT_EQ(manager_->QueryCount(), 0u);
  ux::TempBSTR local("501");
  // Code 501 returns S_OK without reaching the server, so the last journal line is still the one
  // from the 3100 request.
  EXPECT_EQ(manager_->RequestDataEx(&a, local, data, 1, VARIANT_FALSE, VARIANT_FALSE), S_OK);
  EXPECT_EQ(server_.Journal().back(), "3100 0 58") << "local codes are answered, not sent";
  // A wanted response needs a linker to go to, so a null one is turned down.
  EXPECT_EQ(manager_->RequestDataEx(nullptr, code, data, 1, VARIANT_TRUE, VARIANT_FALSE), S_FALSE);
}

TEST_F(MngDataTest, TheFunctionTableIsReadByPosition) {
  LONG* table = nullptr;
  ASSERT_EQ(manager_->ImportFuncTbl(&table), S_OK);
  void** entries = reinterpret_cast<void**>(table);
  // The order of these names is the contract. Users of the table index it by position, so a new
  // entry in the middle would make them call the wrong function.
  const char* names[] = {"Connect_DataSvr", "Disconnect_DataSvr", "Request_DataSvr", "ConvertByte2Str",
                         "ConvertStr2Byte", "ConvertData",        "GetUserDir",      "TraceLog"};
  // The library is loaded again only to look its exports up by name. FreeModule() gives back this
  // load, and Disconnect() afterwards still works through the manager's own.
  platform::ModuleHandle module = platform::LoadModule("testdatasvr");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(entries[i], platform::FindExport(module, names[i])) << names[i];
  platform::FreeModule(module);
  EXPECT_EQ(manager_->Disconnect(), S_OK);
}

// A plain TEST, because the fixture's SetUp needs a library that connects. Binding the trace
// function and releasing the manager are therefore done by hand here.
TEST(MngDataBinding, AMissingLibraryLeavesEveryEntryUnbound) {
  uxtest::Lines().clear();
  ux::BindTraceFunction(&uxtest::CaptureLog);
  IUnknown* made = nullptr;
  ASSERT_EQ(CUXMngData::Create(&made), S_OK);
  auto* manager = static_cast<CUXMngData*>(static_cast<IUXMngData*>(made));
  manager->LoadDLL("nosuchdatasvr");
  // With nothing bound, each call from here on has to return S_FALSE and log its own line instead
  // of calling through an empty entry.
  EXPECT_EQ(manager->Connect(), S_FALSE);
  EXPECT_EQ(manager->Disconnect(), S_FALSE);
  unsigned char dir[64];
  EXPECT_EQ(manager->GetUserDir(dir, sizeof dir), S_FALSE);
  ux::Held<IUXDataFormat> fmt(ux::NewDataFormat());
  BSTR text = nullptr;
  EXPECT_EQ(manager->ConvertByte2Str(fmt.get(), dir, 1, nullptr, &text), S_FALSE);
  // One line for each of the five calls, starting with LoadDLL(). They are looked for in
  // uxtest::Lines(), since there is no library to pass them to.
  const std::vector<std::string> expected = {"3 not found dll. (nosuchdatasvr)", "2 not connect data server.",
                                             "3 disconnection failed.", "0 not found user directory.",
                                             "3 data converting faile."};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(uxtest::Lines().begin(), uxtest::Lines().end(), line), uxtest::Lines().end()) << line;
  manager->Release();
  ux::BindTraceFunction(nullptr);
}

}  // namespace
