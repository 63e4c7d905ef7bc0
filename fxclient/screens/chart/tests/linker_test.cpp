// The chart's data linker against a stand-in data manager: the request
// record of every TR family byte for byte, the gathering of answer packets
// and the end of real-time registrations.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CountingDataManager.h"
#include "EngineFixture.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/MultiChartManager.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_shm/ZBShm.h"

namespace {

// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest owns the object from then on, and it must not be deleted here.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);

// A transaction layout of the stand-in: its code, real-time flag and close code.
class Spec : public IUXDataSpec {
 public:
  Spec(std::string code, VARIANT_BOOL real, std::string close) : code_(code), real_(real), close_(close) {}
  HRESULT QueryInterface(const IID&, void** object) override { return *object = nullptr, E_NOINTERFACE; }
  // The counts are constant because a Spec lives inside the manager's map. A Release from the
  // linker must not destroy it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // The remaining getters report success without writing their out parameter. Only the code, the
  // real-time flag and the close code carry values a test can rely on.
  HRESULT get_Name(BSTR*) override { return S_OK; }
  HRESULT put_Name(BSTR) override { return S_OK; }
  HRESULT get_Desc(BSTR*) override { return S_OK; }
  HRESULT put_Desc(BSTR) override { return S_OK; }
  HRESULT get_Size(LONG*) override { return S_OK; }
  HRESULT get_DataOffset(LONG*) override { return S_OK; }
  HRESULT put_DataOffset(LONG) override { return S_OK; }
  HRESULT get_Code(BSTR* out) override { return *out = SysAllocStringSjis(code_), S_OK; }
  HRESULT put_Code(BSTR) override { return S_OK; }
  HRESULT get_RealData(VARIANT_BOOL* out) override { return *out = real_, S_OK; }
  HRESULT put_RealData(VARIANT_BOOL) override { return S_OK; }
  HRESULT get_RealClose(BSTR* out) override { return *out = SysAllocStringSjis(close_), S_OK; }
  HRESULT put_RealClose(BSTR) override { return S_OK; }
  HRESULT GetRequestFormat(IUXDataFormats**) override { return S_FALSE; }
  HRESULT SetRequestFormat(IUXDataFormats*) override { return S_FALSE; }
  HRESULT GetResponseFormat(IUXDataFormats**) override { return S_FALSE; }
  HRESULT SetResponseFormat(IUXDataFormats*) override { return S_FALSE; }

 private:
  std::string code_;
  VARIANT_BOOL real_;
  std::string close_;
};

// The counting manager with specifications and real-time closes.
class ChartDataManager : public xtest::CountingDataManager {
 public:
  // An unknown name gives S_FALSE, which is still a success code to SUCCEEDED(), so a caller has
  // to look at the pointer or compare with S_OK. A found spec stays owned by the map, whose nodes
  // do not move.
  HRESULT GetDataSpec(BSTR name, IUXDataSpec** out) override {
    const auto found = specs.find(SjisFromBSTR(name));
    if (found == specs.end()) return *out = nullptr, S_FALSE;
    *out = &found->second;
    return S_OK;
  }
  // Joins both codes into one string, such as "7453/7452", and copies the bytes, so the record can
  // still be compared after the linker that sent it is gone.
  HRESULT SendRealClose(IUXDataLinker* l, BSTR close, BSTR code, unsigned char* data, LONG length) override {
    closes.push_back({SjisFromBSTR(close) + "/" + SjisFromBSTR(code), std::vector<unsigned char>(data, data + length), l});
    return S_OK;
  }
  // Only "realtime" has the flag set and a close code. The other entries are plain inquiries to
  // the linker, and the quick-order test uses four of them to tell accepted from refused codes.
  std::map<std::string, Spec> specs{{"history", Spec("6060", VARIANT_FALSE, "")},
                                    {"realtime", Spec("7452", VARIANT_TRUE, "7453")},
                                    {"inquiry", Spec("8311", VARIANT_FALSE, "")},
                                    {"check", Spec("8165", VARIANT_FALSE, "")},
                                    {"execution", Spec("8065", VARIANT_FALSE, "")},
                                    {"single", Spec("8066", VARIANT_FALSE, "")}};
  std::vector<Sent> closes;
};

// The first call builds the manager, then its class factory, and registers the factory once. The
// manager is constructed first and so outlives the factory, whose lambda hands out this one
// instance each time. That is how requests made through COM creation end up in the object the
// tests inspect.
ChartDataManager& Manager() {
  static ChartDataManager manager;
  static COleObjectFactory factory(CLSID_UXMngData, "UXE.UXMngData.1", "UXMngData Class", "scrchart_linker_tests",
                                   []() -> IUnknown* { return static_cast<IUXMngData*>(&manager); });
  static const bool registered = factory.UpdateRegistry(TRUE);
  (void)registered;
  return manager;
}

// A chart host that takes every complete response.
class RecordingHost : public CChartWrap {
 public:
  // Copies the data while the linker is still calling, because a real-time linker replaces its
  // data with the next packet.
  int OnLinkerResponse(int key, CZBCrtDataLinker* linker, int) override {
    std::vector<unsigned char> data;
    linker->GetResponseData(&data);
    responses.push_back({key, data});
    return 1;
  }
  struct Response {
    int key;
    std::vector<unsigned char> data;
  };
  std::vector<Response> responses;
};

// Builds the 76-byte packet header with the TR code at byte 8, the packet number at 16, the packet
// count at 18 and the result at 20. Header(6060, 1, 3) is the first of three packets.
std::vector<unsigned char> Header(int code, short packet, short count, int result = 0) {
  std::vector<unsigned char> h(76, 0);
  std::memcpy(h.data() + 8, &code, 4);
  std::memcpy(h.data() + 16, &packet, 2);
  std::memcpy(h.data() + 18, &count, 2);
  std::memcpy(h.data() + 20, &result, 4);
  return h;
}

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The records are packed, with integers at odd offsets such as 21, so the value is copied out
// rather than read through an int pointer. The caller must make sure that at + 4 lies within the
// record.
int IntAt(const std::vector<unsigned char>& r, size_t at) {
  int v = 0;
  std::memcpy(&v, r.data() + at, 4);
  return v;
}

// Cuts the field at its first zero byte, or returns the full width if there is none. Bytes after
// the zero are not seen, so a test that cares about the padding has to check it separately.
std::string TextAt(const std::vector<unsigned char>& r, size_t at, size_t width) {
  std::string t(reinterpret_cast<const char*>(r.data()) + at, width);
  return t.substr(0, t.find('\0'));
}

// The baseline that tests vary field by field. The three price types are 4, 2 and 7, all
// different, so a record shows which one was picked. The symbol code has the seven characters that
// key records demand.
_ST_CRT_CF FxCondition() {
  _ST_CRT_CF c;
  c.exchange = 1;
  c.market = 4;
  c.priceType1st = 4;
  c.priceType2nd = 2;
  c.priceTypeUse = 7;
  c.symbolCode = "USD/JPY";
  c.timeType = 1;
  c.timeGap[1] = 5;
  c.startDate = 20261201;
  c.workingEndDate = 20261230;
  c.barCount = 300;
  return c;
}

class Linker : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = &Manager();
    manager_->Reset();
    // The closes belong to this derived manager, so they are cleared beside Reset. The manager is
    // shared by all tests, and leftovers would upset the size checks.
    manager_->closes.clear();
    _ST_LOGININFO login{};
    std::memcpy(login.szAccountId, "ACC123456789", 12);
    Set_LoginInfo(&login);
    // The linker is reference counted and starts with one reference, which TearDown gives back
    // with Release instead of delete.
    linker_ = new CZBCrtDataLinker;
  }
  void TearDown() override {
    // A test that releases the linker itself sets the pointer to null, so the reference is not
    // dropped twice.
    if (linker_) linker_->Release();
  }
  // The linker's record after building for the TR code.
  std::vector<unsigned char> Built(const _ST_CRT_CF& c, int tr) {
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    // After a failed build the caller still gets whatever Record holds.
    EXPECT_EQ(linker_->BuildRequest(&c, tr, 1), 1) << tr;
    return linker_->Record();
  }
  ChartDataManager* manager_ = nullptr;
  CZBCrtDataLinker* linker_ = nullptr;
};

// The 46 bytes are a 20-byte key, the date flag, two dates, the price type and four integers: 20 +
// 1 + 8 + 1 + 16. Call types 1 and 2 set flag '1' and send a bar count of 0. The price type is the
// first one (4) for market 4 on exchange 1, the second (2) on exchange 3, and priceTypeUse (7) for
// market 0.
TEST_F(Linker, HistoryRecordsByDateModePeriodAndMarket) {
  struct Case {
    const char* what;
    int callType, timeType, market, exchange, gap;
    char dateFlag;
    int priceType, interval, bars;
  } cases[] = {
      {"by bar count", 0, 1, 4, 1, 5, '0', 4, 5, 300},
      {"from the start date", 1, 1, 4, 1, 5, '1', 4, 5, 0},
      {"start date on", 2, 0, 4, 1, 0, '1', 4, 1, 0},
      {"daily: no interval", 0, 3, 4, 1, 5, '0', 4, 0, 300},
      {"other exchange", 0, 2, 4, 3, 2, '0', 2, 2, 300},
      {"other market", 0, 1, 0, 1, 5, '0', 7, 5, 300},
  };
  for (const Case& k : cases) {
    _ST_CRT_CF c = FxCondition();
    c.callType = k.callType;
    c.timeType = k.timeType;
    c.market = k.market;
    c.exchange = k.exchange;
    // The gap goes into the slot of the tested time type, so the interval has to come from that
    // slot: type 2 with gap 2 gives 2. Type 0 gives 1 although its gap is 0, and type 3 gives 0
    // although its gap is 5.
    c.timeGap[k.timeType] = k.gap;
    const std::vector<unsigned char> r = Built(c, 6070);
    ASSERT_EQ(r.size(), 46u) << k.what;
    EXPECT_EQ(TextAt(r, 0, 20), std::to_string(k.exchange) + "USD/JPY") << k.what;
    // "1USD/JPY" fills bytes 0 to 7. TextAt stops at the zero after it, so the rest of the 20-byte
    // key is checked here byte by byte.
    for (size_t i = 8; i < 20; ++i) EXPECT_EQ(r[i], 0) << k.what << " key byte " << i;
    EXPECT_EQ(r[20], k.dateFlag) << k.what;
    // Both dates are in the record in every mode, also when the request goes by bar count.
    EXPECT_EQ(IntAt(r, 21), 20261201) << k.what;
    EXPECT_EQ(IntAt(r, 25), 20261230) << k.what;
    // The price type is a binary byte holding the number itself, unlike the date flag, which is a
    // digit character.
    EXPECT_EQ(r[29], k.priceType) << k.what;
    EXPECT_EQ(IntAt(r, 30), k.interval) << k.what;
    EXPECT_EQ(IntAt(r, 34), 0) << k.what;
    EXPECT_EQ(IntAt(r, 38), k.bars) << k.what;
    EXPECT_EQ(IntAt(r, 42), 0) << k.what;
    EXPECT_EQ(linker_->CodeText(), "6070");
  }
}

// For 7452 the whole record is the 20-byte key: the exchange number, the symbol code and zeros. A
// code of six, eight or no characters makes the build return 0.
TEST_F(Linker, KeyRecordsAndCodesThatAreNotSevenCharacters) {
  _ST_CRT_CF c = FxCondition();
  const std::vector<unsigned char> key = Built(c, 7452);
  std::vector<unsigned char> expected(20, 0);
  std::memcpy(expected.data(), "1USD/JPY", 8);
  EXPECT_EQ(key, expected);
  for (const char* code : {"USDJPY", "USD/JPY1", ""}) {
    c.symbolCode = code;
    for (int tr : {6060, 7400, 7465, 6129}) {
      EXPECT_EQ(linker_->BuildRequest(&c, tr, 1), 0) << code << " " << tr;
      // The 7452 record was built successfully before, yet nothing goes out. A refused build must
      // not leave an older record ready to be sent.
      EXPECT_EQ(linker_->SendRequest(0), 0) << "a refused record sends nothing";
    }
  }
  EXPECT_EQ(linker_->BuildRequest(nullptr, 6060, 1), 0);
  EXPECT_EQ(linker_->BuildRequest(&c, 0, 1), 0);
  EXPECT_TRUE(manager_->sent.empty());
}

// Both families share the bytes up to the account at 138. The first then carries two dates, which
// pushes the symbol code to 196, while the second has it at 152. The larger sizes, 286 and 234,
// are each 60 bytes more than the smaller ones, with the page and the "50" at the same offsets.
TEST_F(Linker, OrderAndPositionListRecords) {
  _ST_CRT_CF c = FxCondition();
  c.page = 3;
  for (int tr : {8361, 8603, 8805}) {
    const std::vector<unsigned char> r = Built(c, tr);
    EXPECT_EQ(r.size(), tr == 8361 ? 226u : 286u);
    EXPECT_EQ(TextAt(r, 41, 10), "1");
    // The twelve characters fill bytes 138 to 149 completely, and the next field starts at 150
    // with no zero between them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()) + 138, 12), "ACC123456789");
    EXPECT_EQ(TextAt(r, 150, 11), "1970/08/01");
    EXPECT_EQ(TextAt(r, 161, 11), scrchart::FormatDateSlash(0));
    EXPECT_EQ(TextAt(r, 194, 2), "1");
    EXPECT_EQ(TextAt(r, 196, 10), "USD/JPY");
    // These fields hold one space, which is not the same as an empty field of zeros.
    EXPECT_EQ(TextAt(r, 206, 2), " ");
    EXPECT_EQ(TextAt(r, 208, 2), " ");
    EXPECT_EQ(TextAt(r, 210, 2), "1");
    EXPECT_EQ(TextAt(r, 213, 2), " ");
    EXPECT_EQ(TextAt(r, 216, 5), "3");
    EXPECT_EQ(TextAt(r, 221, 5), "50");
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[60], 0);
  }
  for (int tr : {8365, 8385, 8604, 8802}) {
    const std::vector<unsigned char> r = Built(c, tr);
    EXPECT_EQ(r.size(), tr == 8365 || tr == 8385 ? 174u : 234u);
    EXPECT_EQ(TextAt(r, 41, 10), "1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()) + 138, 12), "ACC123456789");
    EXPECT_EQ(TextAt(r, 150, 2), "1");
    EXPECT_EQ(TextAt(r, 152, 10), "USD/JPY");
    EXPECT_EQ(TextAt(r, 162, 2), " ");
    EXPECT_EQ(TextAt(r, 164, 5), "3");
    EXPECT_EQ(TextAt(r, 169, 5), "50");
  }
}

// List records, unlike key records, accept a symbol code of any of the lengths tried here. Text
// too long for its field is cut one short of the width to leave a zero: ten bytes keep "ABCDEFGHI"
// and five keep "-214".
TEST_F(Linker, LaterFieldsOverwriteEarlierOnesAndNoFieldLeavesItsRoom) {
  _ST_CRT_CF c = FxCondition();
  c.exchange = 123;                      // its text runs into the symbol code's place
  c.symbolCode = "ABCDEFGHIJKLMNOPQRS";  // longer than its field
  c.page = -2147483647;                  // longer than its field
  std::vector<unsigned char> r = Built(c, 8361);
  ASSERT_EQ(r.size(), 226u);
  // "123" is written from byte 194, then the symbol code from 196 replaces the '3'. The fields
  // must therefore be filled in ascending order, or the exchange would damage the symbol code.
  EXPECT_EQ(r[194], '1');
  EXPECT_EQ(r[195], '2');
  EXPECT_EQ(TextAt(r, 196, 10), "ABCDEFGHI");
  EXPECT_EQ(TextAt(r, 206, 2), " ");
  EXPECT_EQ(TextAt(r, 216, 5), "-214");
  EXPECT_EQ(TextAt(r, 221, 5), "50");
  r = Built(c, 8365);
  ASSERT_EQ(r.size(), 174u);
  EXPECT_EQ(r[150], '1');
  EXPECT_EQ(r[151], '2');
  EXPECT_EQ(TextAt(r, 152, 10), "ABCDEFGHI");
  EXPECT_EQ(TextAt(r, 162, 2), " ");
  EXPECT_EQ(TextAt(r, 169, 5), "50");
}

TEST_F(Linker, MultiSymbolRecords) {
  _ST_MULTI_SOURCE source;
  source.condition = FxCondition();
  // The second entry starts with 0 and is left out. The others close up, so "2AUD/JPY" takes the
  // second slot and the count is 2.
  source.entries = {{1, 1, 'A', "EUR/USD"}, {0, 1, 'B', "GBP/USD"}, {1, 2, 'C', "AUD/JPY"}};
  ASSERT_EQ(linker_->BuildMultiCondition(6100, &source, 1), 1);
  std::vector<unsigned char> r = linker_->Record();
  // After 38 bytes come five slots of 21 bytes, each a 20-byte key and its character, ending at
  // 143. The bar count sits at 147 and a last integer at 151, which makes 155 bytes whatever the
  // number of symbols.
  ASSERT_EQ(r.size(), 155u);
  EXPECT_EQ(TextAt(r, 0, 20), "1USD/JPY");
  EXPECT_EQ(r[20], '0');
  EXPECT_EQ(IntAt(r, 30), 5);
  EXPECT_EQ(IntAt(r, 34), 2);
  EXPECT_EQ(TextAt(r, 38, 20), "1EUR/USD");
  EXPECT_EQ(r[58], 'A');
  EXPECT_EQ(TextAt(r, 59, 20), "2AUD/JPY");
  EXPECT_EQ(r[79], 'C');
  // Byte 80 is the start of the third slot, which stays zero.
  EXPECT_EQ(r[80], 0);
  EXPECT_EQ(IntAt(r, 147), 300);
  EXPECT_EQ(IntAt(r, 151), 0);
  EXPECT_EQ(linker_->CodeText(), "6100");
  // Week and month bars by dates start at their week or month.
  source.condition.callType = 1;
  source.condition.timeType = 4;
  source.condition.startDate = 20261230;
  source.condition.workingEndDate = 20270102;
  ASSERT_EQ(linker_->BuildMultiCondition(6100, &source, 1), 1);
  r = linker_->Record();
  // Both dates fall in the week that starts on Monday 20261228, so start and end become the same
  // day.
  EXPECT_EQ(IntAt(r, 21), 20261228);
  EXPECT_EQ(IntAt(r, 25), 20261228);
  EXPECT_EQ(IntAt(r, 30), 0);
  EXPECT_EQ(IntAt(r, 147), 0);
  // The source is reused without setting its dates again. An end of 20270101 shows that the week
  // build left 20270102 in place: had it written 20261228 back, the month would come out as
  // 20261201.
  source.condition.timeType = 5;
  ASSERT_EQ(linker_->BuildMultiCondition(6100, &source, 1), 1);
  r = linker_->Record();
  EXPECT_EQ(IntAt(r, 21), 20261201);
  EXPECT_EQ(IntAt(r, 25), 20270101);
  // More usable symbols than slots: the first five, the bar count untouched.
  source.condition = FxCondition();
  source.entries.clear();
  // Seven valid symbols meet five slots. The fifth, "SYM/004", starts at 38 + 4 * 21 = 122 and its
  // character is at 142. "BAD" has three characters and could not be used anyway.
  for (int i = 0; i < 7; ++i) source.entries.push_back({1, 1, static_cast<char>('a' + i), "SYM/00" + std::to_string(i)});
  source.entries.push_back({1, 1, 'x', "BAD"});
  ASSERT_EQ(linker_->BuildMultiCondition(6100, &source, 1), 1);
  r = linker_->Record();
  EXPECT_EQ(IntAt(r, 34), 5);
  EXPECT_EQ(TextAt(r, 38 + 4 * 21, 20), "1SYM/004");
  EXPECT_EQ(r[38 + 4 * 21 + 20], 'e');
  // A sixth slot would cover bytes 143 to 163 and run over this integer and the end of the record.
  EXPECT_EQ(IntAt(r, 147), 300);
  // The condition's own key must be made.
  source.condition.symbolCode = "USD";
  // Usable entries do not make up for a bad main symbol: "USD" gives no key, so the whole build is
  // refused.
  EXPECT_EQ(linker_->BuildMultiCondition(6100, &source, 1), 0);
  EXPECT_EQ(linker_->BuildMultiCondition(6100, nullptr, 1), 0);
}

TEST_F(Linker, RequestsGoThroughTheDataManagerAndOtherCodesSendNothing) {
  _ST_CRT_CF c = FxCondition();
  // An unfamiliar code such as 1234 still builds with 1. It is SendRequest that holds it back, so
  // a successful build does not promise that something can be sent.
  ASSERT_EQ(linker_->BuildRequest(&c, 1234, 1), 1);
  EXPECT_EQ(linker_->SendRequest(0), 0);
  EXPECT_TRUE(manager_->sent.empty());
  ASSERT_EQ(linker_->BuildRequest(&c, 7452, 1), 1);
  EXPECT_EQ(linker_->SendRequest(0), 1);
  ASSERT_EQ(manager_->sent.size(), 1u);
  EXPECT_EQ(manager_->sent[0].code, "7452");
  EXPECT_EQ(manager_->sent[0].bytes, linker_->Record());
  EXPECT_EQ(manager_->sent[0].linker, linker_);
  EXPECT_EQ(linker_->SendRequest(1), 1) << "a history linker has nothing to close";
  EXPECT_TRUE(manager_->closes.empty());
  // The bare request has its own code, "900", and an empty body. It does not send the record built
  // before.
  EXPECT_EQ(linker_->SendBareRequest(), 1);
  ASSERT_EQ(manager_->sent.size(), 2u);
  EXPECT_EQ(manager_->sent[1].code, "900");
  EXPECT_TRUE(manager_->sent[1].bytes.empty());
  // Without a data manager nothing is sent, and that is said.
  COleObjectFactory* factory = COleObjectFactory::Find(CLSID_UXMngData);
  // Unregistering the factory makes the data manager impossible to create. The linker sent through
  // it a moment ago and now fails, so it does not go on using the earlier one.
  ASSERT_TRUE(factory->UpdateRegistry(FALSE));
  EXPECT_EQ(linker_->SendRequest(0), 0);
  // The registration has to be restored here. Manager() registers only once per process, so later
  // tests would otherwise find no data manager.
  ASSERT_TRUE(factory->UpdateRegistry(TRUE));
  EXPECT_EQ(manager_->sent.size(), 2u);
}

// The first packet is kept whole and each later one loses its first ten bytes, the length of
// "HEADER-1..". The owner is called when the last packet of the count arrives, and it gets
// everything gathered so far.
TEST_F(Linker, PacketsAreGatheredWithoutTheirHeadersAfterTheFirst) {
  RecordingHost host;
  linker_->SetSpecName("history");
  ASSERT_EQ(linker_->LoadDataSpec(6060), 1);
  EXPECT_EQ(linker_->RealData(), 0);
  EXPECT_EQ(linker_->CodeText(), "6060");
  linker_->SetHeaderLength(10);
  linker_->SetOwner(&host);
  std::vector<unsigned char> one = Bytes("HEADER-1..first"), two = Bytes("HEADER-2..second"),
                             three = Bytes("HEADER-3..third");
  std::vector<unsigned char> h = Header(6060, 1, 3);
  linker_->OnResponseData(h.data(), one.data(), static_cast<LONG>(one.size()), 0, nullptr);
  // Ignored: an error result, a foreign code, an empty packet.
  h = Header(6060, 2, 3, 100);
  linker_->OnResponseData(h.data(), two.data(), static_cast<LONG>(two.size()), 0, nullptr);
  h = Header(6061, 2, 3);
  linker_->OnResponseData(h.data(), two.data(), static_cast<LONG>(two.size()), 0, nullptr);
  // Result 99 is still accepted, while 100 above was refused: "second" appears once in the
  // gathered data, and it comes from this call.
  h = Header(6060, 2, 3, 99);
  linker_->OnResponseData(h.data(), two.data(), static_cast<LONG>(two.size()), 0, nullptr);
  // A null pointer is skipped even though the length claims 5 bytes.
  linker_->OnResponseData(h.data(), nullptr, 5, 0, nullptr);
  EXPECT_TRUE(host.responses.empty());
  h = Header(6060, 3, 3);
  linker_->OnResponseData(h.data(), three.data(), static_cast<LONG>(three.size()), 0, nullptr);
  ASSERT_EQ(host.responses.size(), 1u);
  EXPECT_EQ(host.responses[0].key, 6060);
  EXPECT_EQ(host.responses[0].data, Bytes("HEADER-1..firstsecondthird"));
  int length = 0;
  ASSERT_NE(linker_->GetLastFirstBlock(&length), nullptr);
  // This is the first packet with its header: ten bytes plus the five of "first".
  EXPECT_EQ(length, 15);
  // A second response is gathered after the first, without its header.
  h = Header(6060, 1, 1);
  std::vector<unsigned char> again = Bytes("HEADER-4..again");
  linker_->OnResponseData(h.data(), again.data(), static_cast<LONG>(again.size()), 0, nullptr);
  ASSERT_EQ(host.responses.size(), 2u);
  EXPECT_EQ(host.responses[1].data, Bytes("HEADER-1..firstsecondthirdagain"));
  EXPECT_EQ(linker_->CompletedResponses(), 2);
  // The next request forgets them.
  _ST_CRT_CF c = FxCondition();
  linker_->BuildRequest(&c, 6060, 1);
  std::vector<unsigned char> none;
  EXPECT_EQ(linker_->GetResponseData(&none), 0);
  // The host is a local object and goes away before TearDown releases the linker, so the linker
  // must let go of it first.
  linker_->SetOwner(nullptr);
}

TEST_F(Linker, WithoutAnOwnerPacketsWaitAndNothingCompletes) {
  linker_->SetSpecName("history");
  ASSERT_EQ(linker_->LoadDataSpec(6060), 1);
  std::vector<unsigned char> one = Bytes("alone");
  std::vector<unsigned char> h = Header(6060, 1, 1);
  linker_->OnResponseData(h.data(), one.data(), 5, 0, nullptr);
  // The packet was the only one of its response, yet without an owner it does not count as
  // completed.
  EXPECT_EQ(linker_->CompletedResponses(), 0);
  linker_->SetSpecName("nothing");
  EXPECT_EQ(linker_->LoadDataSpec(1), 0);
  // A failed load leaves the linker on its earlier TR code instead of half changed.
  EXPECT_EQ(linker_->TrCode(), 6060);
}

// With the real-time flag set, each packet reaches the owner alone: the second response is "tock",
// not "ticktock", and the completed count stays 0. The last Release then sends the close code with
// the record that was requested and takes the linker out of the data manager.
TEST_F(Linker, RealTimeLinkersKeepNothingAndCloseTheirRegistration) {
  RecordingHost host;
  linker_->SetSpecName("realtime");
  ASSERT_EQ(linker_->LoadDataSpec(7452), 1);
  EXPECT_NE(linker_->RealData(), 0);
  EXPECT_EQ(linker_->CloseCodeText(), "7453");
  linker_->SetOwner(&host);
  _ST_CRT_CF c = FxCondition();
  ASSERT_EQ(linker_->BuildRequest(&c, 7452, 1), 1);
  ASSERT_EQ(linker_->SendRequest(0), 1);
  std::vector<unsigned char> tick = Bytes("tick"), tock = Bytes("tock");
  std::vector<unsigned char> h = Header(7452, 1, 1);
  linker_->OnResponseData(h.data(), tick.data(), 4, 0, nullptr);
  linker_->OnResponseData(h.data(), tock.data(), 4, 0, nullptr);
  ASSERT_EQ(host.responses.size(), 2u);
  EXPECT_EQ(host.responses[0].data, tick);
  EXPECT_EQ(host.responses[1].data, tock);
  EXPECT_EQ(linker_->CompletedResponses(), 0);
  // Copied before the Release, which destroys the linker and its record with it.
  const std::vector<unsigned char> record = linker_->Record();
  linker_->Release();
  linker_ = nullptr;
  ASSERT_EQ(manager_->closes.size(), 1u);
  EXPECT_EQ(manager_->closes[0].code, "7453/7452");
  EXPECT_EQ(manager_->closes[0].bytes, record);
  ASSERT_EQ(manager_->removed.size(), 1u);
}

// Each successful QueryInterface adds a reference. One from creation and two from here make three,
// so the releases return 2 and 1, and TearDown drops the last.
TEST_F(Linker, InterfacesOfTheLinker) {
  IUnknown* unknown = nullptr;
  ASSERT_EQ(linker_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  IUXDataLinker* asked = nullptr;
  ASSERT_EQ(linker_->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&asked)), S_OK);
  EXPECT_EQ(asked, static_cast<IUXDataLinker*>(linker_));
  // Starts out non-null, so the later check proves that the refused call wrote null itself.
  void* other = &other;
  EXPECT_EQ(linker_->QueryInterface(IID_IUXDataSpec, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(unknown->Release(), 2u);
  EXPECT_EQ(asked->Release(), 1u);
}

TEST_F(Linker, AHostsOwnLinkerLeavesTheDataManagerWithTheHost) {
  auto* host = new CChartWrapWnd;
  CZBCrtDataLinker* own = host->Linker();
  ASSERT_NE(own, nullptr);
  delete host;
  ASSERT_EQ(manager_->removed.size(), 1u);
  // The linker went with its host, so the pointer is only compared here and must not be followed.
  EXPECT_EQ(manager_->removed[0], own);
}

// A quick-order linker control: a linker that names its data spec.
class QuickLinker : public CZBCrtDataLinker {
 public:
  // Keeps the pointer without copying the text, so the name must outlive the linker. The tests
  // pass string literals.
  explicit QuickLinker(const char* spec) : spec_(spec) {}
  HRESULT get_DataSpec(BSTR* out) override { return *out = SysAllocStringSjis(spec_), S_OK; }

 private:
  // A private destructor forces creation with new and destruction through Release.
  ~QuickLinker() override = default;
  const char* spec_;
};

TEST_F(Linker, QuickOrdersSendInquiryRecordsOnly) {
  // Counting from 0, field 4 is "ORD0001" and field 6 is "B". These two are what the inquiry
  // records take from the order text.
  const char* order = "USD/JPY|1|0|150.123|ORD0001|1|B|3|";
  struct Case {
    int command;
    size_t sent;
    // Offset 0 in oneAt means that the record has no '1' byte, as for 'R'. Field 4 takes the last
    // 20 bytes of each record: 138 + 20 = 158, 143 + 20 = 163 and 155 + 20 = 175.
    size_t oneAt, fieldAt;
  } cases[] = {{'R', 158, 0, 138}, {'S', 163, 138, 143}, {'[', 175, 150, 155}};
  auto* quick = new QuickLinker("inquiry");
  for (const Case& c : cases) {
    manager_->Reset();
    ASSERT_EQ(scrchart::SendQuickOrder(static_cast<IUXDataLinker*>(quick), order, c.command), 1) << c.command;
    ASSERT_EQ(manager_->sent.size(), 1u);
    const std::vector<unsigned char>& r = manager_->sent[0].bytes;
    EXPECT_EQ(manager_->sent[0].code, "8311");
    ASSERT_EQ(r.size(), c.sent) << c.command;
    // The expected record starts as zeros and is compared whole, so a price, quantity or any other
    // order field that leaked into it would fail the test.
    std::vector<unsigned char> expected(c.sent, 0);
    expected[41] = 'B';
    if (c.oneAt) expected[c.oneAt] = '1';
    std::memcpy(expected.data() + c.fieldAt, "ORD0001", 7);
    EXPECT_EQ(r, expected) << c.command;
  }
  manager_->Reset();
  EXPECT_EQ(scrchart::SendQuickOrder(static_cast<IUXDataLinker*>(quick), order, 'Q'), 0) << "Q sends nothing";
  const std::string longField = "A|B|C|D|" + std::string(21, '9') + "|F|G|";
  EXPECT_EQ(scrchart::SendQuickOrder(static_cast<IUXDataLinker*>(quick), longField.c_str(), 'R'), 0)
      << "a field 4 longer than 20 bytes is refused, not cut";
  // Twenty bytes fill the field to its end with no terminating zero, and that is still accepted.
  const std::string fits = "A|B|C|D|" + std::string(20, '9') + "|F|G|";
  EXPECT_EQ(scrchart::SendQuickOrder(static_cast<IUXDataLinker*>(quick), fits.c_str(), 'R'), 1);
  quick->Release();
  // Codes of the order road are refused whatever the record.
  for (const char* spec : {"check", "execution", "single"}) {
    auto* order_road = new QuickLinker(spec);
    manager_->Reset();
    EXPECT_EQ(scrchart::SendQuickOrder(static_cast<IUXDataLinker*>(order_road), order, 'R'), 0) << spec;
    EXPECT_TRUE(manager_->sent.empty()) << spec;
    order_road->Release();
  }
  // The manager has no spec of this name, so no TR code can be found and the call returns 0.
  auto* unknown = new QuickLinker("nothing");
  EXPECT_EQ(scrchart::SendQuickOrder(static_cast<IUXDataLinker*>(unknown), order, 'R'), 0);
  unknown->Release();
}

}  // namespace
