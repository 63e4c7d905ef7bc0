// The save-text writers byte for byte, text round trips through the
// reader, the value conversions and the file helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "KvcTestFiles.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/win.h"

namespace {

// The attribute writers put a tab of their own after the prefix, so two tabs here become three in
// the text.
const std::string kLine = "\r\n\t\t";  // a prefix that puts each attribute on its own line

// Some rows rest on rounding and padding: 2.5 without decimals prints as 2, because an exact tie
// goes to the even digit, and the bitmap number is filled with zeros to three digits, so "7"
// becomes 007. All texts are built when the table is, before the first comparison.
TEST(SaveTextWriters, GiveTheirBytesExactly) {
  struct Case {
    const char* name;
    std::string got;
    std::string want;
  };
  _ST_PENSTYLE pen{2, 3, 0x0000FF};
  // The axis group writes three attributes, from the second to the fourth field (1, 7, 4); the
  // first and the last have none.
  _ST_CFG_AXIS axis{1, 1, 7, 4, 0};
  const Case cases[] = {
      {"start", GetSecStartStr("PROP"), "<PROP\t"},
      {"end of an empty element", GetSecEndStr(), "/>\r\n"},
      {"end tag", GetSecEndStr("DOBJ"), "</DOBJ>\r\n"},
      {"text", GetPropStr("", "name", "RSI"), "\tname\t=\"RSI\"\t"},
      {"text on its own line", GetPropStr(kLine, "name", "RSI"), "\r\n\t\t\tname\t=\"RSI\"\t"},
      {"int", GetPropStr("", "n", -12), "\tn\t=\"-12\"\t"},
      {"unsigned long", GetPropStr("", "n", 7ul), "\tn\t=\"7\"\t"},
      {"double", GetPropStr("", "userMax", 1.005, 2), std::string("\tuserMax\t=\"") +
                                                          [] {
                                                            // The double nearest to 1.005 lies slightly below
                                                            // it, so two decimals give 1.00 and not 1.01.
                                                            // Formatting the expected text the same way avoids
                                                            // writing down a rounding result by hand.
                                                            char b[32];
                                                            std::snprintf(b, sizeof b, "%.2f", 1.005);
                                                            return std::string(b);
                                                          }() +
                                                          "\"\t"},
      {"double no decimals", GetPropStr("", "v", 2.5, 0), "\tv\t=\"2\"\t"},
      {"colour", GetPropClr("", "clr", 0x000000FF), "\tclr\t=\"#000000FF\"\t"},
      {"hex", GetPropHex("", "flags", 0x1F), "\tflags\t=\"0x0000001F\"\t"},
      {"negative hex", GetPropHex("", "flags", -1), "\tflags\t=\"0xFFFFFFFF\"\t"},
      {"pen group", GetPropStr4PS("", "axis", pen),
       "\taxis_style\t=\"2\"\t\taxis_weight\t=\"3\"\t\taxis_clr\t=\"#000000FF\"\t"},
      {"axis group", GetPropStr4AX("", "x", axis), "\tx_show\t=\"1\"\t\tx_fntsize\t=\"7\"\t\tx_pxsize\t=\"4\"\t"},
      {"bitmap file", GetBitmapFile("img/", "7", 2, 1), "img/BF007S2M.bmp"},
      {"small bitmap file", GetBitmapFile("", "12", 0, 0), "BF012S0D.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// What the reader gives back for a text value written by GetPropStr.
std::string ReadBack(const std::string& value) {
  // The value goes through a whole element, so quoting by the writer and unquoting by the reader
  // are tested as a pair.
  const std::string text = GetSecStartStr("E") + GetPropStr(kLine, "v", value) + GetSecEndStr();
  CXmlPack pack;
  // A failed parse comes back as text, which differs from the value and puts the reader's report
  // into the failure message.
  if (!pack.Parse(text.c_str())) return "(parse failed: " + pack.GetErrorReport() + ")";
  return pack.GetRoot()->GetParam("v");
}

TEST(SaveTextWriters, TextsSurviveSaveAndReload) {
  // The rows crowd around the quote, the backslash and the dollar sign, alone, doubled and at the
  // end. A final backslash stands right before the closing quote, where taking the two for an
  // escaped quote would run past the value. In the Shift-JIS rows the byte 5C is half of a
  // character, yet it equals a backslash, so these bytes must come back unchanged too.
  const std::string cases[] = {
      "",
      "plain",
      "say \"hi\"",
      "it's",
      "both \" and '",
      "a$b$c",
      "$",
      "$$",
      "price $5 and $",
      "c:\\data\\file",
      "\\",
      "\\\\",
      "\\\\\\n",
      "ends with \\",
      "ends with \\\\\\",
      "\\\"",
      "\\\\\"quoted\\\"",
      "\\'",
      "\\$",
      "\\\\$x$",
      "tab\there\nline\rcr",
      "<b x=\"1\"/> = >",
      "<!-- not a comment -->",
      // Shift-JIS texts whose trail bytes are 0x5C: "ソ" (83 5C), "表" (95 5C), "能" (94 5C).
      "\x83\x5C\x95\x5C\x94\x5C",
      "\x83\x5C\"",
      "\x83\x5C$",
      "\x83\x5C",
  };
  for (const std::string& value : cases) EXPECT_EQ(ReadBack(value), value) << "value [" << value << "]";
}

TEST(SaveTextWriters, GroupsReadBackThroughTheirReaders) {
  _ST_PENSTYLE pen{1, 4, 0x00336699};
  _ST_CFG_AXIS axis{1, 0, 9, 11, 0};
  // Both groups share one element, and only the name prefixes, border and yl, keep their
  // attributes apart. One group has line breaks between its attributes and the other has none,
  // which must make no difference to the reader.
  const std::string text =
      GetSecStartStr("CFG") + GetPropStr4PS("", "border", pen) + GetPropStr4AX(kLine, "yl", axis) + GetSecEndStr();
  CXmlPack pack;
  ASSERT_EQ(pack.Parse(text.c_str()), 1) << pack.GetErrorReport();
  _ST_PENSTYLE penBack{};
  _ST_CFG_AXIS axisBack{};
  GetXmlParam4PS(pack.GetRoot(), "border", &penBack, nullptr);
  GetXmlParam4AX(pack.GetRoot(), "yl", &axisBack, nullptr);
  EXPECT_EQ(penBack.style, 1);
  EXPECT_EQ(penBack.weight, 4);
  EXPECT_EQ(penBack.clr, 0x00336699u);
  EXPECT_EQ(axisBack.nshow, 0);
  EXPECT_EQ(axisBack.nfntsize, 9);
  EXPECT_EQ(axisBack.npxsize, 11);
  // A null node or a null target must simply return; there is no result to compare.
  GetXmlParam4PS(nullptr, "border", &penBack, nullptr);
  GetXmlParam4AX(pack.GetRoot(), "yl", nullptr, nullptr);
}

TEST(SaveTextReaders, AxisSizesOutsideTheirRangeTakeTheDefaults) {
  struct Case {
    const char* text;
    bool withDefaults;
    int fnt;
    int px;
  };
  // Font sizes 0 and 10 are accepted while -1 and 11 are not; pixel sizes 0 and 11 are accepted
  // while -1 and 12 are not. A refused size takes the value from the defaults record, 5 and 3
  // here, or 7 and 0 when no record is given.
  const Case cases[] = {
      {"<a x_fntsize=\"11\" x_pxsize=\"12\"/>", false, 7, 0},
      {"<a x_fntsize=\"-1\" x_pxsize=\"-1\"/>", true, 5, 3},
      {"<a x_fntsize=\"10\" x_pxsize=\"0\"/>", true, 10, 0},
      {"<a x_fntsize=\"0\" x_pxsize=\"11\"/>", false, 0, 11},
  };
  for (const Case& c : cases) {
    CXmlPack pack;
    ASSERT_EQ(pack.Parse(c.text), 1) << c.text;
    _ST_CFG_AXIS defaults{1, 1, 5, 3, 0};
    _ST_CFG_AXIS out{};
    GetXmlParam4AX(pack.GetRoot(), "x", &out, c.withDefaults ? &defaults : nullptr);
    EXPECT_EQ(out.nfntsize, c.fnt) << c.text;
    EXPECT_EQ(out.npxsize, c.px) << c.text;
  }
}

TEST(SaveTextReaders, IntTextsConvertByTheirRules) {
  struct Case {
    const char* text;
    int want;  // starting from 99
  };
  // true and false are matched without regard to case or outer blanks, but the underscore words
  // are case-sensitive, so "_solid" changes nothing. Plain text converts as far as its digits go:
  // "12abc" gives 12 and "abc" gives 0. A lone underscore is no word and also ends as 0.
  const Case cases[] = {
      {"", 99},          {"12", 12},         {"  TRUE ", 1},      {"false", 0},   {"0x10", 16},
      {"0x1F", 31},      {"-5", -5},         {"_SOLID", 0},       {"_DASH", 1},   {"_NEW_PANEL", 6},
      {"_UNKNOWN", 99},  {"_solid", 99},     {"abc", 0},          {"12abc", 12},  {" 7", 7},
      {"0xFFFFFFFF", -1}, {"_", 0},
  };
  for (const Case& c : cases) {
    // Starting each row from 99 makes an untouched value visible, since no text here converts to
    // 99.
    int v = 99;
    GetTransData(v, c.text);
    EXPECT_EQ(v, c.want) << "[" << c.text << "]";
  }
}

TEST(SaveTextReaders, OtherWidthsConvertByTheirRules) {
  unsigned char byte = 9;
  GetTransData(byte, "300");
  // Only the low eight bits fit: 300 - 256 = 44. The empty text after it keeps that 44.
  EXPECT_EQ(byte, 44);
  GetTransData(byte, "");
  EXPECT_EQ(byte, 44);
  long wide = 3;
  GetTransData(wide, "true");
  EXPECT_EQ(wide, 0) << "no true/false for long";
  GetTransData(wide, "0x20");
  EXPECT_EQ(wide, 32);
  GetTransData(wide, "_LEFT_ADD");
  // The value was 32 just before, so this 3 comes from the word and is not left over from the
  // start.
  EXPECT_EQ(wide, 3);
  double d = 1.5;
  GetTransData(d, "");
  EXPECT_EQ(d, 1.5);
  GetTransData(d, "2.25");
  EXPECT_EQ(d, 2.25);
  GetTransData(d, "junk");
  // Text without a number sets 0, while empty text keeps the old value.
  EXPECT_EQ(d, 0.0);
  DWORD clr = 7;
  GetTransData(clr, "");
  EXPECT_EQ(clr, 7u);
  GetTransData(clr, "#00FF0000");
  EXPECT_EQ(clr, 0x00FF0000u);
}

TEST(SaveTextReaders, ColourAndHexTexts) {
  struct Case {
    const char* text;
    DWORD colour;
    int hex;  // GetHexVal with initial 42
  };
  // GetColorDWORD reads the # form as hex and gives 0 for text it cannot read. GetHexVal does not
  // know the # form and returns the caller's initial value for it, as it does for words and empty
  // text.
  const Case cases[] = {
      {"#000000FF", 255, 42}, {"0xFF", 255, 255}, {"255", 255, 255}, {"red", 0, 42},
      {"#", 0, 42},           {"", 0, 42},        {"#FF000000", 0xFF000000u, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetColorDWORD(c.text), c.colour) << c.text;
    EXPECT_EQ(GetHexVal(c.text, 42), c.hex) << c.text;
  }
  // These two colours, with the top bit set, become 0 here, although GetColorDWORD passes
  // 0xFF000000 through.
  EXPECT_EQ(GetColor(0x80000000u), 0u);
  EXPECT_EQ(GetColor(0xFFFFFFFFu), 0u);
  EXPECT_EQ(GetColor(0x00123456u), 0x00123456u);
}

TEST(SaveTextReaders, DecodeWordsNeedMoreThanTheUnderscore) {
  int v = 5;
  EXPECT_EQ(SF_GetDecodeInfo("_INDICATOR", v), 1);
  EXPECT_EQ(v, 0);
  // The first word decoded to 0, so the value is set again to show that an unknown word returns 0
  // and leaves it alone.
  v = 5;
  EXPECT_EQ(SF_GetDecodeInfo("_NOPE", v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(SF_GetDecodeInfo("17", v), 1);
  EXPECT_EQ(v, 17);
}

bool IsFolder(const std::string& path) {
  // A missing path makes stat fail and counts as no folder, so the same helper serves both the
  // true and the false checks.
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(SaveTextFiles, CreateCRTDirMakesEveryFolderAlongTheWay) {
  kvctest::TempFolder dir;
  // One mkdir creates one level only, so a and a/b have to exist before c can be made.
  CreateCRTDir((dir.Path() + "a/b/c").c_str());
  EXPECT_TRUE(IsFolder(dir.Path() + "a"));
  EXPECT_TRUE(IsFolder(dir.Path() + "a/b"));
  EXPECT_TRUE(IsFolder(dir.Path() + "a/b/c"));
  // Backslashes separate nothing: only the whole path is tried.
  CreateCRTDir((dir.Path() + "x\\y").c_str());
  // On this platform a backslash is an ordinary character in a file name, so the result is a
  // single folder called x\y.
  EXPECT_TRUE(IsFolder(dir.Path() + "x\\y"));
  EXPECT_FALSE(IsFolder(dir.Path() + "x"));
}

TEST(SaveTextFiles, WriteFileCreatesAppendsAndFails) {
  kvctest::TempFolder dir;
  const std::string file = dir.Path() + "out.txt";
  // The last argument chooses between appending (1) and replacing (0).
  EXPECT_EQ(WriteFile(file.c_str(), "one", 1), 1) << "append on a missing file creates it";
  EXPECT_EQ(WriteFile(file.c_str(), "two", 1), 1);
  EXPECT_EQ(kvctest::TempFolder::Read(file), "onetwo");
  EXPECT_EQ(WriteFile(file.c_str(), "new", 0), 1);
  EXPECT_EQ(kvctest::TempFolder::Read(file), "new");
  // WriteFile makes no folders and returns 0 when the path is missing; WriteFileEx takes the
  // folder as its first argument and creates it before writing.
  EXPECT_EQ(WriteFile((dir.Path() + "no/such/out.txt").c_str(), "x", 0), 0);
  const std::string nested = dir.Path() + "made/here/";
  EXPECT_EQ(WriteFileEx(nested.c_str(), (nested + "f.txt").c_str(), "x", 0), 1);
  EXPECT_EQ(kvctest::TempFolder::Read(nested + "f.txt"), "x");
}

TEST(SaveTextFiles, DebugReportingWritesWhereTheUserChose) {
  kvctest::TempFolder dir;
  const std::string chosen = dir.Path() + "reports/chart.cdf";
  ::mkdir((dir.Path() + "reports").c_str(), 0700);
  std::string askedName, askedFilter, shown;
  // The hook stands in for the user. It records what the file dialog was given, sets the path and
  // answers OK; for any other modal loop it returns no answer.
  auto oldModal = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::FileDialog) return std::nullopt;
    askedName = loop.fileDialog->m_strFileName.GetString();
    askedFilter = loop.fileDialog->m_strFilter.GetString();
    loop.fileDialog->SetPathName(chosen.c_str());
    return IDOK;
  });
  auto oldBox = platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    shown = text;
    return IDOK;
  });
  DebugReporting(nullptr, "chart.cdf", "report text");
  // The previous hooks are put back before the test ends, because the lambdas refer to its local
  // variables.
  platform::mfc::SetModalHook(oldModal);
  platform::SetMessageBoxHook(oldBox);
  EXPECT_EQ(askedName, "chart.cdf");
  EXPECT_EQ(askedFilter, "Debug Data File (*.cdf)|*.cdf||");
  EXPECT_EQ(kvctest::TempFolder::Read(chosen), "report text");
  // The message box shows the path that was chosen, not the name first proposed.
  EXPECT_EQ(shown, chosen);
}

TEST(SaveTextFiles, DebugReportingCancelledWritesNothing) {
  bool boxShown = false;
  auto oldModal = platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    return IDCANCEL;
  });
  // A finished save reports its path in a message box, so a box that never appears is the sign
  // that the cancel ended the work.
  auto oldBox = platform::SetMessageBoxHook([&](HWND, const std::string&, const std::string&, UINT) {
    boxShown = true;
    return IDOK;
  });
  DebugReporting(nullptr, "x.cdf", "text");
  platform::mfc::SetModalHook(oldModal);
  platform::SetMessageBoxHook(oldBox);
  EXPECT_FALSE(boxShown);
}

}  // namespace
