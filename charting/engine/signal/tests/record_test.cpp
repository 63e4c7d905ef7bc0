// The 1308-byte order-signal record, field by field.
#include <cstring>
#include <ctime>

#include "OrderSignalRecord.h"
#include "OrderTexts.h"
#include "SignalFixture.h"

namespace signal_test {
namespace {

using namespace QN2;

std::string TextAt(const OrderSignalRecord& r, std::size_t offset) {
  const char* bytes = reinterpret_cast<const char*>(&r) + offset;
  return std::string(bytes, strnlen(bytes, 100));
}

int32_t IntAt(const OrderSignalRecord& r, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(&r) + offset, sizeof v);
  return v;
}

class RecordTest : public SignalTest {};

TEST_F(RecordTest, FieldsByOffset) {
  OrderSignalForwarder f;
  f.SetSymbolCode("USDJPY");
  f.SetSymbolType("F");
  f.SetWorkspaceName("ws1");
  f.SetPeriod(4, 5);
  f.SetPriceDecimals(2);
  Q2_Order o;
  o.type = Q2_ORDER_EXITLONG;
  o.execKind = Q2_EXEC_OR_HIGHER;
  o.price = 1.13;
  o.shares = 2;
  o.signalName = "MyStrat";
  std::tm bar{};
  bar.tm_year = 115, bar.tm_mon = 0, bar.tm_mday = 14, bar.tm_hour = 9, bar.tm_min = 5, bar.tm_isdst = -1;
  o.barTime = static_cast<int32_t>(std::mktime(&bar));
  OrderSignalRecord r = f.BuildRecord(o);
  EXPECT_EQ(TextAt(r, 0), "2USD/JPY");
  EXPECT_EQ(TextAt(r, 100), "F");
  EXPECT_EQ(TextAt(r, 200), "LX");
  EXPECT_EQ(TextAt(r, 300), "At Limit - MSBU_LX #2");
  EXPECT_EQ(IntAt(r, 400), 113);
  EXPECT_EQ(TextAt(r, 404), "2015-01-14 09:05");
  EXPECT_EQ(TextAt(r, 504).size(), 16u);
  EXPECT_EQ(TextAt(r, 604), "MyStrat");
  EXPECT_EQ(TextAt(r, 704), "MSBU_LX");
  EXPECT_EQ(TextAt(r, 804), "ws1");
  EXPECT_EQ(TextAt(r, 904), "5 Min");
  EXPECT_EQ(TextAt(r, 1004), "ALL");
  EXPECT_EQ(TextAt(r, 1104), "");
  EXPECT_EQ(TextAt(r, 1204), "");
  EXPECT_EQ(IntAt(r, 1304), 1);
}

TEST_F(RecordTest, DescriptionsCodesAndPrices) {
  struct Case {
    int type, execKind;
    double price;
    int decimals;
    const char* code;
    const char* description;
    int32_t intPrice;
  };
  const Case cases[] = {
      {Q2_ORDER_BUYLONG, Q2_EXEC_OR_HIGHER, 101.235, 0, "LE", "At Stop - MSBU_LE #1", 101},
      {Q2_ORDER_SELLSHORT, Q2_EXEC_OR_HIGHER, 1.5, 1, "SE", "At Limit - MSBU_SE #1", 15},
      {Q2_ORDER_SELLSHORT, Q2_EXEC_OR_LOWER, 1.5, 1, "SE", "At Stop - MSBU_SE #1", 15},
      {Q2_ORDER_EXITSHORT, Q2_EXEC_OR_LOWER, 1.5, 1, "SX", "At Limit - MSBU_SX #1", 15},
      {Q2_ORDER_EXITSHORT, Q2_EXEC_AT_MARKET, 1.5, 1, "SX", "At Market - MSBU_SX #1", 15},
      {Q2_ORDER_BUILTIN, Q2_EXEC_AT_MARKET, 1.5, 1, "", "At Market - MSBU_BUILTINSTOP #1", 15},
  };
  OrderSignalForwarder f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Q2_Order o;
    o.type = c.type;
    o.execKind = c.execKind;
    o.price = c.price;
    o.shares = 1;
    f.SetPriceDecimals(c.decimals);
    OrderSignalRecord r = f.BuildRecord(o);
    EXPECT_EQ(TextAt(r, 200), c.code);
    EXPECT_EQ(TextAt(r, 300), c.description);
    EXPECT_EQ(IntAt(r, 400), c.intPrice);
  }
}

TEST_F(RecordTest, FxSymbolsAndPeriods) {
  struct Sym {
    const char* code;
    const char* fx;
  };
  for (const Sym& s : {Sym{"BEURUSD", "2EUR*USD"}, Sym{"MUSDJPY", "2usd_jpy"}, Sym{"GBPJPY", "2GBP/JPY"},
                       Sym{"GBP", "2GBP/"}, Sym{"GB", "2GB"}, Sym{"", "2"}}) {
    EXPECT_EQ(OrderSignalForwarder::FxSymbol(s.code), s.fx) << s.code;
  }
  struct Period {
    int type, interval;
    const char* text;
  };
  OrderSignalForwarder f;
  Q2_Order o;
  for (const Period& p : {Period{0, 1, "Year"}, Period{1, 1, "Mon"}, Period{2, 1, "Week"}, Period{3, 1, "Day"},
                          Period{5, 10, "10 Tick"}, Period{6, 30, "30 Sec"}, Period{9, 2, "2 (unknown type = 9)"}}) {
    f.SetPeriod(p.type, p.interval);
    EXPECT_EQ(TextAt(f.BuildRecord(o), 904), p.text);
  }
}

TEST_F(RecordTest, OrderTypeTextsCodesAndExecutionKinds) {
  struct Type {
    int type;
    const char* code;
    const char* text;
  };
  for (const Type& t : {Type{0, "LE", "MSBU_LE"}, Type{1, "LX", "MSBU_LX"}, Type{2, "SE", "MSBU_SE"},
                        Type{3, "SX", "MSBU_SX"}, Type{207, "", "MSBU_BUILTINSTOP"}, Type{5, "", ""},
                        Type{-1, "", ""}}) {
    EXPECT_STREQ(GetOrderTypeCode(t.type), t.code) << t.type;
    EXPECT_STREQ(GetOrderTypeText(t.type), t.text) << t.type;
  }
  struct Kind {
    int exeTime, stopLimit, kind;
  };
  for (const Kind& k : {Kind{0, 1, Q2_EXEC_ON_CLOSE}, Kind{0, -1, Q2_EXEC_ON_CLOSE}, Kind{1, 1, Q2_EXEC_AT_MARKET},
                        Kind{1, -1, Q2_EXEC_AT_MARKET}, Kind{2, 1, Q2_EXEC_OR_HIGHER}, Kind{2, -1, Q2_EXEC_OR_LOWER},
                        Kind{7, -1, Q2_EXEC_OR_LOWER}, Kind{2, 0, Q2_EXEC_NONE}}) {
    EXPECT_EQ(ToExecutionKind(k.exeTime, k.stopLimit), k.kind) << k.exeTime << "," << k.stopLimit;
  }
  struct Exec {
    int kind;
    const char* text;
  };
  for (const Exec& e : {Exec{Q2_EXEC_ON_CLOSE, "MSBU_ON_CLOSE"}, Exec{Q2_EXEC_AT_MARKET, "MSBU_AT_MARKET"},
                        Exec{Q2_EXEC_OR_HIGHER, "MSBU_OR_HIGHER"}, Exec{Q2_EXEC_OR_LOWER, "MSBU_OR_LOWER"},
                        Exec{Q2_EXEC_NONE, ""}}) {
    Q2_Order o;
    o.execKind = e.kind;
    EXPECT_EQ(GetExecutionText(o), e.text) << e.kind;
  }
}

TEST_F(RecordTest, WithoutTheFirstOrderTypeTextEveryCallLooksUpAgain) {
  int lookups = 0;
  SetMessageLookup([&lookups](const std::string& key) {
    ++lookups;
    return key == "MSBU_LE" ? std::string() : key + " as a text longer than a short string";
  });
  const char* exitLong = GetOrderTypeText(Q2_ORDER_EXITLONG);
  EXPECT_EQ(lookups, 5);
  const char* sellShort = GetOrderTypeText(Q2_ORDER_SELLSHORT);
  EXPECT_EQ(lookups, 10);
  // Both texts are still readable together, as an alert reads them.
  EXPECT_STREQ(exitLong, "MSBU_LX as a text longer than a short string");
  EXPECT_STREQ(sellShort, "MSBU_SE as a text longer than a short string");
  EXPECT_EQ(exitLong, GetOrderTypeText(Q2_ORDER_EXITLONG));
  EXPECT_STREQ(GetOrderTypeText(Q2_ORDER_BUYLONG), "");
  SetMessageLookup([](const std::string& key) { return key; });
  EXPECT_STREQ(GetOrderTypeText(Q2_ORDER_BUYLONG), "MSBU_LE");
  lookups = 0;
  GetOrderTypeText(Q2_ORDER_EXITLONG);
  EXPECT_EQ(lookups, 0);
}

TEST_F(RecordTest, LongTextsAreCutTo99Bytes) {
  OrderSignalForwarder f;
  std::string longName(150, 'w');
  f.SetWorkspaceName(longName.c_str());
  f.SetWorkspaceName(nullptr);
  Q2_Order o;
  o.signalName = std::string(120, 's');
  OrderSignalRecord r = f.BuildRecord(o);
  EXPECT_EQ(TextAt(r, 804), std::string(99, 'w'));
  EXPECT_EQ(TextAt(r, 604), std::string(99, 's'));
}

TEST_F(RecordTest, LogLineAndFolder) {
  OrderSignalForwarder f;
  f.SetSymbolCode("USDJPY");
  Q2_Order o;
  o.type = Q2_ORDER_BUYLONG;
  o.execKind = Q2_EXEC_AT_MARKET;
  o.price = 2;
  o.shares = 3;
  o.signalName = "S";
  o.barTime = -1;
  f.SetSymbolType("F");
  f.SetWorkspaceName("ws");
  f.SetPeriod(3, 1);
  f.SetPriceDecimals(1);
  OrderSignalRecord r = f.BuildRecord(o);
  std::string line = OrderSignalForwarder::LogLine(r, 9, 5, 7);
  EXPECT_EQ(line, "9:5:7, 2USD/JPY, F, LE, At Market - MSBU_LE #3, 20, " + TextAt(r, 404) + ", " + TextAt(r, 504) +
                      ", S, MSBU_LE, ws, Day, ALL");
  EXPECT_EQ(OrderSignalForwarder::LogFolderOf("/opt/app/bin"), "/opt/app/log/");
  EXPECT_EQ(OrderSignalForwarder::LogFolderOf("bin"), "bin/log/");
}

}  // namespace
}  // namespace signal_test
