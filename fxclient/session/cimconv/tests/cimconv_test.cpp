#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Controls.h"
#include "DataObjects.h"
#include "zb_cimconv/CimConv.h"

namespace {

using ux::Held;

IUXDataFormat* Format(tagDATATYPE type, LONG length, const std::string& output = "") {
  IUXDataFormat* fmt = ux::NewDataFormat();
  fmt->put_DataType(type);
  fmt->put_DataLen(length);
  if (!output.empty()) {
    ux::TempBSTR text(output);
    fmt->put_OutputFormat(text);
  }
  return fmt;
}

template <class T>
std::vector<unsigned char> Raw(T value) {
  std::vector<unsigned char> raw(sizeof value);
  std::memcpy(raw.data(), &value, sizeof value);
  return raw;
}

std::vector<unsigned char> Raw(const char* text, size_t width) {
  std::vector<unsigned char> raw(width, 0);
  std::memcpy(raw.data(), text, std::min(width, std::strlen(text)));
  return raw;
}

TEST(CimConv, BytesToTextByTypeAndWidth) {
  struct Case {
    const char* what;
    tagDATATYPE type;
    std::vector<unsigned char> bytes;
    const char* format;  // the argument; nullptr for none
    const char* property;
    const char* text;
  };
  const Case cases[] = {
      {"char to the first zero", DT_CHAR, Raw("USD\0JPY", 7), nullptr, "", "USD"},
      {"char without a zero", DT_CHAR, Raw("EURUSD", 6), nullptr, "", "EURUSD"},
      {"sign", DT_SIGN, Raw("2", 1), nullptr, "", "2"},
      {"int 2", DT_INT, Raw<int16_t>(-1234), nullptr, "", "-1234"},
      {"int 4", DT_INT, Raw<int32_t>(2000000000), nullptr, "", "2000000000"},
      {"int 8", DT_INT, Raw<int64_t>(-9000000000LL), nullptr, "", "-9000000000"},
      {"int 3 is empty", DT_INT, {1, 2, 3}, nullptr, "", ""},
      {"float 4", DT_FLOAT, Raw(1.5f), nullptr, "", "1.500000"},
      {"float 8", DT_FLOAT, Raw(-0.25), nullptr, "", "-0.250000"},
      {"float 2 is empty", DT_FLOAT, {1, 2}, nullptr, "", ""},
      {"string", DT_STRING, Raw("abc\0def", 7), nullptr, "", "abc"},
      {"date", DT_DATE, Raw<int32_t>(20261229), nullptr, "", "2026/12/29"},
      {"time", DT_TIME, Raw<int32_t>(91505), nullptr, "", "09:15:05"},
      {"date ignores formats", DT_DATE, Raw<int32_t>(20260102), "[%s]", "<%s>", "2026/01/02"},
      {"unknown type", DT_UNKNOWN, Raw("x", 1), nullptr, "", ""},
      {"user1", DT_USER1, Raw("1", 1), nullptr, "", ""},
      {"type 0", static_cast<tagDATATYPE>(0), Raw("x", 1), nullptr, "", ""},
      {"property format", DT_INT, Raw<int32_t>(7), nullptr, "%5s pips", "    7 pips"},
      {"argument over property", DT_INT, Raw<int32_t>(7), "(%s)", "%5s pips", "(7)"},
      {"empty argument uses property", DT_INT, Raw<int32_t>(7), "", "<%s>", "<7>"},
      {"percent and stray conversions stay", DT_CHAR, Raw("A", 1), "%d%% %s %s", "", "%d% A %s"},
  };
  for (const Case& c : cases) {
    Held<IUXDataFormat> fmt(Format(c.type, static_cast<LONG>(c.bytes.size()), c.property));
    char out[cimconv::kMaxText + 1];
    std::memset(out, 'X', sizeof out);
    ASSERT_EQ(cimconv::ConvertByte2Str(fmt.get(), c.bytes.data(), static_cast<LONG>(c.bytes.size()), c.format, out),
              1)
        << c.what;
    EXPECT_EQ(std::string(out), c.text) << c.what;
  }
  char out[8];
  EXPECT_EQ(cimconv::ConvertByte2Str(nullptr, nullptr, 0, nullptr, out), 0);
}

TEST(CimConv, LongTextsAreCutToTheLimit) {
  std::vector<unsigned char> text(3000, 'a');
  Held<IUXDataFormat> fmt(Format(DT_CHAR, 3000));
  std::vector<char> out(cimconv::kMaxText + 1);
  cimconv::ConvertByte2Str(fmt.get(), text.data(), 3000, nullptr, out.data());
  EXPECT_EQ(std::strlen(out.data()), static_cast<size_t>(cimconv::kMaxText));
}

TEST(CimConv, TextToBytesByTypeAndWidth) {
  struct Case {
    const char* what;
    tagDATATYPE type;
    LONG length;
    const char* text;
    std::vector<unsigned char> bytes;
    LONG count;
  };
  const Case cases[] = {
      {"char padded", DT_CHAR, 6, "USD", Raw("USD", 6), 6},
      {"char cut", DT_CHAR, 3, "EURUSD", Raw("EUR", 3), 3},
      {"sign", DT_SIGN, 1, "4", Raw("4", 1), 1},
      {"int 2 low bytes", DT_INT, 2, "70000", Raw<int16_t>(static_cast<int16_t>(70000)), 2},
      {"int 4", DT_INT, 4, "-42", Raw<int32_t>(-42), 4},
      {"int 8", DT_INT, 8, "123456789012", Raw<int64_t>(123456789012LL), 8},
      {"int not a number", DT_INT, 4, "abc", Raw<int32_t>(0), 4},
      {"float 4", DT_FLOAT, 4, "1.25", Raw(1.25f), 4},
      {"float 8", DT_FLOAT, 8, "-3.5", Raw(-3.5), 8},
      {"float 2 stays zero", DT_FLOAT, 2, "1", {0, 0}, 2},
      {"string with its zero", DT_STRING, 4, "ab", {'a', 'b', 0, 0}, 0},
      {"date is left as zeros", DT_DATE, 4, "20260101", {0, 0, 0, 0}, 4},
      {"null text clears", DT_CHAR, 3, nullptr, {0, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    Held<IUXDataFormat> fmt(Format(c.type, c.length));
    std::vector<unsigned char> out(c.length, 0xEE);
    LONG count = -1;
    ASSERT_EQ(cimconv::ConvertStr2Byte(fmt.get(), c.text, out.data(), &count), 1) << c.what;
    EXPECT_EQ(out, c.bytes) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
  unsigned char out[4];
  EXPECT_EQ(cimconv::ConvertStr2Byte(nullptr, "1", out, nullptr), 0);
  Held<IUXDataFormat> fmt(Format(DT_INT, 4));
  EXPECT_EQ(cimconv::ConvertStr2Byte(fmt.get(), "1", nullptr, nullptr), 0);
}

// A cell made by the engine, as a field's bound control.
IUXControl* Cell() {
  IUnknown* made = nullptr;
  CUXCtlCell::Create(&made);
  IUXControl* ctl = nullptr;
  made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&ctl));
  made->Release();
  return ctl;
}

std::string ValueOf(IUXControl* ctl) {
  BSTR text = nullptr;
  ctl->get_Value(&text);
  std::string value = text ? SjisFromBSTR(text) : "<null>";
  SysFreeString(text);
  return value;
}

TEST(CimConv, FieldsIntoControls) {
  Held<IUXControl> cell(Cell());
  Held<IUXDataFormat> price(Format(DT_INT, 4));
  const auto bid = Raw<int32_t>(15025);
  EXPECT_EQ(cimconv::ConvertData(price.get(), bid.data(), 4, "%s yen", cell.get()), 1);
  EXPECT_EQ(ValueOf(cell.get()), "15025 yen");
  cimconv::ConvertData(price.get(), nullptr, 0, nullptr, cell.get());
  EXPECT_EQ(ValueOf(cell.get()), "") << "no bytes: empty value";

  struct SignCase {
    const char* sign;
    LONG bit;
  };
  const SignCase signs[] = {{"1", 64}, {"2", 128}, {"3", 256}, {"4", 512}, {"5", 1024}, {"x", 256}};
  for (const SignCase& c : signs) {
    Held<IUXControl> ctl(Cell());
    Held<IUXDataFormat> sign(Format(DT_SIGN, 1));
    EXPECT_EQ(cimconv::ConvertData(sign.get(), reinterpret_cast<const unsigned char*>(c.sign), 1, nullptr, ctl.get()),
              1);
    EXPECT_EQ(ctl->IsState(c.bit), S_OK) << c.sign;
    EXPECT_EQ(ctl->IsState(0x7C0 & ~c.bit), S_FALSE) << c.sign << ": one sign at a time";
  }

  Held<IUXDataFormat> enable(Format(DT_USER1, 1));
  cimconv::ConvertData(enable.get(), reinterpret_cast<const unsigned char*>("0"), 1, nullptr, cell.get());
  EXPECT_EQ(cell->IsState(NST_DISABLE), S_OK);
  cimconv::ConvertData(enable.get(), reinterpret_cast<const unsigned char*>("1"), 1, nullptr, cell.get());
  EXPECT_EQ(cell->IsState(NST_DISABLE), S_FALSE);

  Held<IUXDataFormat> check(Format(DT_USER2, 1));
  EXPECT_EQ(cimconv::ConvertData(check.get(), reinterpret_cast<const unsigned char*>("1"), 1, nullptr, cell.get()), 1)
      << "a control that is no check box is left alone";
  EXPECT_EQ(cimconv::ConvertData(nullptr, nullptr, 0, nullptr, cell.get()), 0);
}

}  // namespace
