// The page store: listing, renames, deletions, refused names, and the
// keys of quote.dat.
#include <algorithm>

#include "QuoteTestHome.h"

namespace {

using quotetest::QuoteHome;

// Tests the functions that keep pages and templates as files in the user folder and small settings
// in quote.dat. QuoteHome supplies that folder and collects the message boxes in boxes; the tests
// put files there with Touch or WriteBytes, call the store, and then look at both the result and
// the disk. The kind picks the extension, .tpl for TEMPLATE and .pag otherwise, so the same name
// can exist once in each kind. A successful save also changes the recent name in quote.dat.
class Store : public QuoteHome {
 protected:
  static std::vector<std::string> List(const char* kind) {
    CStringArray names;
    int n = ListQuotePages(kind, names);
    EXPECT_EQ(n, int(names.GetSize()));
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(names[i].str());
    std::sort(out.begin(), out.end());
    return out;
  }
  void Touch(const std::string& file) { WriteBytes(User(file), "x"); }
};

TEST_F(Store, ListsBaseNamesOfOneKindWithACaseSensitiveExtension) {
  EXPECT_TRUE(List("PAGE").empty());
  // Only a and b count as pages: B.PAG has the wrong case, .pag has no base name, and d.pagx and
  // e.pag.~tmp end in something else. The folder dir.pag is left out too.
  for (const char* f : {"a.pag", "b.pag", "B.PAG", ".pag", "c.tpl", "a.tpl", "d.pagx", "e.pag.~tmp", "f.txt"}) Touch(f);
  std::filesystem::create_directories(User("dir.pag"));
  EXPECT_EQ(List("PAGE"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(List("TEMPLATE"), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(List("ANYTHING"), (std::vector<std::string>{"a", "b"})) << "any kind but TEMPLATE is a page";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Store, RenamesAndDeletes) {
  Touch("a.pag");
  Touch("b.pag");
  Touch("a.tpl");
  EXPECT_EQ(RenameQuotePage("PAGE", "a", "z"), 1);
  EXPECT_TRUE(std::filesystem::exists(User("z.pag")));
  EXPECT_TRUE(std::filesystem::exists(User("a.tpl"))) << "the other kind keeps its file";
  EXPECT_EQ(RenameQuotePage("PAGE", "missing", "y"), 0);
  EXPECT_TRUE(boxes.empty()) << "a name without a file shows nothing";

  EXPECT_EQ(RenameQuotePage("PAGE", "z", "b"), 0) << "a rename onto a saved name fails";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Page rename fail.\r\n", 0), 0u) << boxes[0];
  EXPECT_EQ(ReadBytes(User("b.pag")), "x");
  EXPECT_TRUE(std::filesystem::exists(User("z.pag")));

  EXPECT_EQ(DeleteQuotePage("PAGE", "Z"), 0) << "names compare case-sensitively";
  EXPECT_EQ(DeleteQuotePage("PAGE", "z"), 1);
  EXPECT_FALSE(std::filesystem::exists(User("z.pag")));
  EXPECT_EQ(DeleteQuotePage("PAGE", "z"), 0);
}

TEST_F(Store, ARenameMayChangeOnlyTheLetterCase) {
  // Names that differ only in case count as the same saved name, so Alpha cannot become Beta while
  // beta.tpl exists. Alpha may become ALPHA, since the one file in the way is the file being
  // renamed, but a rename to the very same name fails.
  const struct {
    const char *from, *to;
    int result;
    std::vector<std::string> listed;
  } cases[] = {
      {"Alpha", "ALPHA", 1, {"ALPHA", "beta"}},
      {"Alpha", "alpha", 1, {"alpha", "beta"}},
      {"Alpha", "Beta", 0, {"Alpha", "beta"}},
      {"Alpha", "Alpha", 0, {"Alpha", "beta"}},
      {"beta", "BETA", 1, {"Alpha", "BETA"}},
  };
  for (const auto& c : cases) {
    // A case starts from a fresh folder, because a successful rename changes the names the next
    // case relies on.
    std::filesystem::remove_all(User(""));
    std::filesystem::create_directories(User(""));
    WriteBytes(User("Alpha.tpl"), "alpha");
    WriteBytes(User("beta.tpl"), "beta");
    boxes.clear();
    EXPECT_EQ(RenameQuotePage("TEMPLATE", c.from, c.to), c.result) << c.from << " " << c.to;
    EXPECT_EQ(List("TEMPLATE"), c.listed) << c.from << " " << c.to;
    EXPECT_EQ(boxes.size(), c.result ? 0u : 1u) << c.from << " " << c.to;
    if (c.result) {
      // The contents tell which file was moved: after beta becomes BETA, BETA.tpl must still read
      // beta.
      EXPECT_EQ(ReadBytes(User(std::string(c.to) + ".tpl")), std::string(c.from) == "Alpha" ? "alpha" : "beta");
    }
  }
}

TEST_F(Store, RefusesNamesThatWouldLeaveTheFolder) {
  // The target folder has to exist, or a name like ../outside/x could fail for lack of a folder
  // and not because it was refused.
  std::filesystem::create_directories(home_ / "outside");
  QuotePageInfo page = MakeDefaultPageInfo();
  Touch("a.pag");
  for (const char* name : {"", "..\\outside\\x", "../outside/x", "a/b", "a\\b", "..", "a:b", "a*", "a?", "a\"b", "a<b",
                           "a>b", "a|b"}) {
    EXPECT_FALSE(SaveQuotePage("PAGE", name, page, {})) << name;
    EXPECT_EQ(RenameQuotePage("PAGE", "a", name), 0) << name;
    QuotePageInfo back;
    std::vector<QuoteRowInfo> rows;
    EXPECT_FALSE(LoadQuotePage("PAGE", name, back, rows)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(home_ / "outside"));
  EXPECT_TRUE(std::filesystem::exists(User("a.pag")));
  EXPECT_TRUE(GetQuoteDatValue("RECENT_PAGE").IsEmpty()) << "no refused save is remembered";
  // A double-byte character whose second byte is '\\' or '|' is no separator.
  EXPECT_TRUE(IsStorableQuoteName(CString(quotetest::Sjis("ソ表"))));
  EXPECT_TRUE(SaveQuotePage("PAGE", CString(quotetest::Sjis("ソ表")), page, {}));
}

TEST_F(Store, SavesAndLoadsByName) {
  QuotePageInfo page = MakeDefaultPageInfo();
  page.name = "Stored";
  std::vector<QuoteRowInfo> rows = {MakeDefaultRow("20261227")};
  ASSERT_TRUE(SaveQuotePage("PAGE", "First", page, rows));
  EXPECT_EQ(GetQuoteDatValue("RECENT_PAGE"), CString("First"));
  ASSERT_TRUE(SaveQuotePage("TEMPLATE", "Tpl", page, rows));
  EXPECT_EQ(GetQuoteDatValue("RECENT_PAGE"), CString("Tpl")) << "a template save sets the recent name too";
  QuotePageInfo back;
  std::vector<QuoteRowInfo> backRows;
  ASSERT_TRUE(LoadQuotePage("PAGE", "First", back, backRows));
  EXPECT_EQ(back.name, CString("Stored"));
  ASSERT_EQ(backRows.size(), 1u);
  std::vector<QuoteCellInfo> expected = rows[0].cells;
  for (QuoteCellInfo& c : expected) c.alert.lastValue = 0.0;  // runtime, never stored
  EXPECT_EQ(backRows[0].cells, expected);

  // A save that cannot be written keeps the old file and the recent name.
  std::filesystem::permissions(User(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  bool writable = ::access(User().c_str(), W_OK) == 0;  // root writes anyway
  if (!writable) {
    EXPECT_FALSE(SaveQuotePage("PAGE", "First", MakeDefaultPageInfo(), {}));
    EXPECT_EQ(GetQuoteDatValue("RECENT_PAGE"), CString("Tpl"));
  }
  // The checks above are EXPECTs, which do not return, so this line is reached and the folder is
  // writable again after a failure too.
  std::filesystem::permissions(User(), std::filesystem::perms::owner_all);
  ASSERT_TRUE(LoadQuotePage("PAGE", "First", back, backRows));
  EXPECT_EQ(back.name, CString("Stored"));
}

TEST_F(Store, QuoteDatKeys) {
  EXPECT_TRUE(GetDefaultTemplateName().IsEmpty()) << "no file reads as empty";
  EXPECT_TRUE(SetDefaultTemplateName("Mine"));
  EXPECT_EQ(GetDefaultTemplateName(), CString("Mine"));
  EXPECT_TRUE(SetRecentPageName("Recent"));
  EXPECT_TRUE(SetQuoteDatValue("RECENT_CELLSET", "2"));
  EXPECT_TRUE(SetQuoteDatValue("RECENT_PAGESET", "1"));
  std::string dat = ReadBytes(User("quote.dat"));
  for (const char* line : {"[QUOTE]", "DEFAULT_TEMPLATE=Mine", "RECENT_PAGE=Recent", "RECENT_CELLSET=2",
                           "RECENT_PAGESET=1"})
    EXPECT_NE(dat.find(line), std::string::npos) << line << " in\n" << dat;
  // A buffer of 255 holds 254 characters and the ending null, so 254 of the 300 come back.
  std::string longName(300, 'L');
  EXPECT_TRUE(SetDefaultTemplateName(CString(longName)));
  EXPECT_EQ(GetDefaultTemplateName().str(), longName.substr(0, 254)) << "read with a buffer of 255";
}

TEST_F(Store, TextRecordEntryPoints) {
  QuotePageInfo page = MakeDefaultPageInfo();
  page.name = "Ws";
  std::vector<QuoteRowInfo> rows = {MakeDefaultRow("20261227")};
  CString text = QuotePageToText("Ws", page, rows);
  // The record opens with its version and the $|$ separator, ten characters in all.
  EXPECT_EQ(text.Left(10), CString("VER_1_3$|$"));
  QuotePageInfo back;
  std::vector<QuoteRowInfo> backRows;
  ASSERT_TRUE(QuotePageFromText("Ws", back, backRows, text));
  EXPECT_EQ(back, page);
  ASSERT_EQ(backRows.size(), 1u);
  EXPECT_EQ(backRows[0].cells.size(), 15u);
}

}  // namespace
