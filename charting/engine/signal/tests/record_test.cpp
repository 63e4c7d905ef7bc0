// The 1308-byte order-signal record, field by field.
#include <cstring>
#include <ctime>

#include "OrderSignalRecord.h"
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
  std::string line = OrderSignalForwarder::LogLine(f.BuildRecord(o), 9, 5, 7);
  EXPECT_EQ(line.rfind("9:5:7, 2USD/JPY, , LE, At Market - MSBU_LE #3, 2, ", 0), 0u) << line;
  EXPECT_NE(line.find(", S, MSBU_LE, , , ALL"), std::string::npos) << line;
  EXPECT_EQ(OrderSignalForwarder::LogFolderOf("/opt/app/bin"), "/opt/app/log/");
  EXPECT_EQ(OrderSignalForwarder::LogFolderOf("bin"), "bin/log/");
}

}  // namespace
}  // namespace signal_test
