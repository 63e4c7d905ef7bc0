// The menu configuration: its parser, its lookups and the shipped text.
#include <gtest/gtest.h>

#include "QNMenuConfig.h"
#include "QNOutBarCtrl.h"
#include "QNResource.h"
#include "platform/mfc/menu.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// The parser is a process-wide object; each case parses into a fresh one.
class Config : public CQNMenuConfig {
 public:
  Config() = default;
};

// Turns a UTF-8 literal of this source into the bytes of the Japanese code page, since the parsed
// fields hold those bytes and EXPECT_STREQ compares byte by byte.
CString Sjis(const char* utf8) { return CString(platform::Utf8ToSjis(utf8).c_str()); }

// One text with several cases in it: group A has two rows with a row of B between them, code 3100
// has two records, 120 and 130 stop after the label, and both share one group row. A changed row
// shifts the counts in both tests that parse it.
const char* const kSmall =
    "# comment before the sections\r\n"
    "[GROUPMENUSTART]\r\n"
    "A| one|0|3100|x\r\n"
    "# a comment line of the group section\r\n"
    "B|two|1|9210|x\r\n"
    "A|three|2|120,130|x\r\n"
    "B|four|3|9200|x\r\n"
    "[GROUPMENUEND]\r\n"
    "[TOPMENUSTART]\r\n"
    "1000|0|Main|||||||||\r\n"
    "[TOPMENUEND]\r\n"
    "[SUBMENUSTART]\r\n"
    "3100|3000|Chart|Chart| V |OVPATH_CHART|QCCHART.DLL||M|||\r\n"
    "3100|3000|Chart2|Chart2|V|OVPATH_CHART|QCCHART.DLL||M|||\r\n"
    "120|100|Twelve|\r\n"
    "130|100|Thirteen||\r\n"
    "9200|9000|Kestrin|Kestrin|S|OVPATH_COMMON|Kestrin.dll||S|||\r\n"
    "[SUBMENUEND]\r\n";

}  // namespace

TEST(ShellMenuConfigParser, SectionsRecordsAndGroups) {
  Config config;
  ASSERT_TRUE(config.Parse(kSmall));
  EXPECT_STREQ(config.GetRecordField(3100, CQNMenuConfig::kLabel), "Chart2") << "a later record replaces";
  EXPECT_STREQ(config.GetRecordField(3100, CQNMenuConfig::kType), "V") << "record fields are trimmed";
  EXPECT_STREQ(config.GetRecordField(120, CQNMenuConfig::kLabel), "Twelve");
  // Both records stop after field 2, with one and two closing separators. Fields 3 to 11 must
  // still read as empty strings, so a caller need not check how long a record is.
  for (int field = 3; field < 12; ++field) {
    EXPECT_STREQ(config.GetRecordField(120, field), "") << field;
    EXPECT_STREQ(config.GetRecordField(130, field), "") << field;
  }
  EXPECT_STREQ(config.GetRecordField(1000, CQNMenuConfig::kType), "");
  EXPECT_STREQ(config.GetRecordField(4242, 0), "") << "no record";
  // Four rows make two groups: rows are gathered by group name, in the order in which each name
  // first appears, so the later A row joins the first group instead of opening a third.
  ASSERT_EQ(config.Groups().size(), 2u);
  EXPECT_STREQ(config.Groups()[0].name, "A");
  ASSERT_EQ(config.Groups()[0].items.size(), 2u);
  EXPECT_STREQ(config.Groups()[0].items[0][1], " one") << "group fields stay untrimmed";
  EXPECT_STREQ(config.Groups()[0].items[1][1], "three");
  EXPECT_STREQ(config.Groups()[1].name, "B");
  CString label;
  EXPECT_TRUE(config.GetGroupItemField(120, 1, label));
  EXPECT_STREQ(label, "three") << "a multi-code field reads its first code";
  EXPECT_FALSE(config.GetGroupItemField(777, 1, label));
  // The module name is matched without regard to case, since the record holds QCCHART.DLL. Field 0
  // of the record found is its code.
  EXPECT_STREQ(config.FindRecordFieldByModule("qcchart.dll", 0), "3100");
  EXPECT_STREQ(config.FindRecordFieldByModule("none.dll", 0), "");
}

TEST(ShellMenuConfigParser, BrokenTexts) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    size_t groups;
  };
  // Parse needs the start marker of both the group and the top section, in either order; the end
  // markers may be missing. A failed parse leaves no groups, even where the text holds a good
  // group row. The word GROUPMENUEND ends the groups even in a comment line, while the ordinary
  // comment in kSmall does not.
  const Case cases[] = {
      {"no top section", "[GROUPMENUSTART]\r\nA|a|0|3100|\r\n[GROUPMENUEND]\r\n", false, 0},
      {"no group section", "[TOPMENUSTART]\r\n1000|0|Main\r\n[TOPMENUEND]\r\n", false, 0},
      {"empty", "", false, 0},
      {"comment ends the groups", "[GROUPMENUSTART]\r\n#GROUPMENUEND\r\nA|a|0|1|\r\n[GROUPMENUEND]\r\n[TOPMENUSTART]\r\n", true, 0},
      {"unterminated sections", "[TOPMENUSTART]\r\n1|0|x\r\n[GROUPMENUSTART]\r\nA|a\r\n", true, 1},
  };
  for (const Case& c : cases) {
    Config config;
    EXPECT_EQ(config.Parse(c.text) != FALSE, c.ok) << c.name;
    EXPECT_EQ(config.Groups().size(), c.groups) << c.name;
  }
}

TEST(ShellMenuConfigParser, SeparatorsInsideDoubleByteCharacters) {
  // "ポ" is 0x83 0x7C in the Japanese code page: its second byte is "|".
  Config config;
  const CString text = Sjis("[GROUPMENUSTART]\r\nグループ|ポイント|0|3100|x\r\n[GROUPMENUEND]\r\n"
                            "[TOPMENUSTART]\r\n3100|3000|ポイント|x|V\r\n[TOPMENUEND]\r\n");
  ASSERT_TRUE(config.Parse(text));
  EXPECT_STREQ(config.GetRecordField(3100, CQNMenuConfig::kLabel), Sjis("ポイント"));
  // A split at each 0x7C byte would cut the label after its first byte and shift the later fields
  // by one, so that field 4 would read "x" here.
  EXPECT_STREQ(config.GetRecordField(3100, CQNMenuConfig::kType), "V");
  ASSERT_EQ(config.Groups().size(), 1u);
  EXPECT_STREQ(config.Groups()[0].items[0][1], Sjis("ポイント"));
  EXPECT_STREQ(config.Groups()[0].items[0][3], "3100");
}

TEST(ShellMenuConfigCodes, CommandIdentifiers) {
  // The identifiers do not follow the order of the codes, 3400 for instance being 33015, so the
  // pairs are listed one by one and checked in both directions.
  const std::pair<int, UINT> table[] = {{3100, 33001}, {3200, 33002}, {3300, 33003}, {2100, 33004},
                                        {5020, 33005}, {3400, 33015}, {9100, 33007}, {9900, 33006},
                                        {9200, 33009}, {9910, 33013}, {9210, 33014}, {9211, 33016}};
  for (auto [code, id] : table) {
    UINT got = 0;
    EXPECT_TRUE(CQNMenuConfig::CodeToCommandId(code, got)) << code;
    EXPECT_EQ(got, id) << code;
    int back = 0;
    EXPECT_TRUE(CQNMenuConfig::CommandIdToCode(id, back)) << id;
    EXPECT_EQ(back, code) << id;
  }
  // The two lookups fail differently: an unknown code leaves the caller's identifier as it was,
  // here 7, while an unknown identifier sets the code to -1.
  UINT unchanged = 7;
  EXPECT_FALSE(CQNMenuConfig::CodeToCommandId(1234, unchanged));
  EXPECT_EQ(unchanged, 7u);
  int code = 0;
  EXPECT_FALSE(CQNMenuConfig::CommandIdToCode(33999, code));
  EXPECT_EQ(code, -1);
}

TEST(ShellMenuConfigLists, OutlookBarMenusAndNewWindowList) {
  Config config;
  ASSERT_TRUE(config.Parse(kSmall));
  CQNOutBarCtrl bar;
  EXPECT_EQ(config.FillOutlookBar(&bar), 1);
  ASSERT_EQ(bar.GetFolderCount(), 2);
  bar.SetSelFolder(0);
  EXPECT_EQ(bar.GetItemCount(0), 2);
  EXPECT_EQ(bar.GetItemText(0), " one");
  EXPECT_EQ(bar.GetItemCount(1), 1) << "9210 is never shown in the outlook bar";
  // One entry for each group row, two of A and two of B; the row with "120,130" counts once.
  EXPECT_EQ(bar.Codes().GetSize(), 4) << "its code entry stays";
  CMenu menu;
  menu.CreatePopupMenu();
  // Of the four rows 3100 alone qualifies: 120 has no command id, and 9210 and 9200 belong to the
  // tools.
  config.AppendItemsToMenu(&menu, 0);
  ASSERT_EQ(menu.GetMenuItemCount(), 1u) << "screens with a command id, no tools";
  EXPECT_EQ(menu.GetMenuItemID(0), 33001u);
  CMenu tools;
  tools.CreatePopupMenu();
  // 9210 comes first because its row stands before that of 9200, and it is listed although kSmall
  // has no record for it.
  config.AppendItemsToMenu(&tools, 1);
  ASSERT_EQ(tools.GetMenuItemCount(), 2u) << "the tools drop-down shows 9210";
  EXPECT_EQ(tools.GetMenuItemID(0), 33014u);
  EXPECT_EQ(tools.GetMenuItemID(1), 33009u);

  struct List : CQNNewWindowList {
    std::vector<std::pair<int, CString>> rows;
    int InsertRow(int row, const CString& label, int) override {
      rows.insert(rows.begin() + row, {0, label});
      return row;
    }
    // The row data is an index into m_codes, not the code itself; the last check of this test
    // follows it from the row to "9200".
    void SetRowData(int row, DWORD_PTR data) override { rows[static_cast<size_t>(row)].first = static_cast<int>(data); }
    void SetRowText(int, int, const CString&) override {}
  } list;
  config.FillNewWindowList(&list);
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_STREQ(list.rows[0].second, " one") << "groups in their text order";
  EXPECT_STREQ(list.rows[1].second, "three");
  EXPECT_STREQ(list.rows[2].second, "four");
  EXPECT_STREQ(list.m_codes[list.rows[2].first], "9200");
}

TEST(ShellMenuConfigShipped, TheResourceLibrarysText) {
  Config config;
  CString text;
  ASSERT_TRUE(QNResourceManager()->GetMenuData(text));
  ASSERT_TRUE(config.Parse(text));
  ASSERT_EQ(config.Groups().size(), 2u);
  EXPECT_STREQ(config.Groups()[0].name, Sjis("ツール"));
  ASSERT_EQ(config.Groups()[0].items.size(), 4u);
  EXPECT_STREQ(config.Groups()[0].items[1][1], Sjis("一目チャート"));
  EXPECT_STREQ(config.Groups()[1].items[0][3], "9200");
  EXPECT_STREQ(config.GetRecordField(3200, CQNMenuConfig::kInitData), "ILMOK");
  EXPECT_STREQ(config.GetRecordField(9100, CQNMenuConfig::kModule), "Lumaset.EXE");
  EXPECT_STREQ(config.GetRecordField(2200, CQNMenuConfig::kType), "S");
  EXPECT_STREQ(config.FindRecordFieldByModule("qcchart.dll", 0), "3100");
  EXPECT_STREQ(config.GetRecordField(1000, CQNMenuConfig::kLabel), "Main");
  EXPECT_GT(config.RecordCount(), 80u);
}
