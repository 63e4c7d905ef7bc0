// The template engine: placeholders (longest run), loop blocks with row
// colours, colour fallbacks, the signed setters, the charset line and the
// base tag, malformed templates and the message page.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportTemplate.h"

namespace {

using rpttest::PageHome;
using rpttest::PageTest;
using rpttest::WriteTemplate;

// Each test gets a new fixture and with it a new engine, so values, rows and colours never pass
// from one test to the next. Within a test they do pile up across several expansions.
class Template : public PageTest {
 protected:
  // Expands the text (written as a template file) with the engine.
  bool Expand(const std::string& text, std::string& out) {
    // The engine reads templates by file name, so the text has to be on disk before BuildPage.
    // Every call overwrites the same file.
    WriteTemplate("engine_test.htm", text);
    CString page;
    const bool ok = engine.BuildPage("engine_test.htm", page);
    out = page.str();
    // The base tag is the engine's, tested apart.
    const std::string base = MakeTemplateBaseTag();
    // The tag is cut off only at the very start of the page, where the engine puts it when the
    // template has no title tag. A template with a title would keep the tag inside the text.
    if (out.compare(0, base.size(), base) == 0) out.erase(0, base.size());
    return ok;
  }
  std::string Expanded(const std::string& text) {
    std::string out;
    // EXPECT_TRUE does not stop the test: after a failure the caller still compares whatever text
    // came out, and the template is printed to tell the cases apart.
    EXPECT_TRUE(Expand(text, out)) << text;
    return out;
  }
  CReportTemplate engine;
};

TEST_F(Template, PlaceholdersTakeTheLongestRunOfNameCharacters) {
  engine.SetValue("$VALUE_1", "one");
  engine.SetValue("$VALUE_10", "ten");
  engine.SetValue("$A$B", "ab");
  // A dollar sign is itself a name character, so "$VALUE_1$VALUE_2" is looked up as one name, not
  // found and replaced by nothing, while "$A$B" is found because that whole string was set as a
  // key. "$VALUE_10" gives "ten" and not "one0". A name without an entry becomes empty, a colour
  // without one becomes black, and a dollar sign with no name after it stays as text.
  const struct {
    const char* text;
    const char* page;
  } cases[] = {
      {"<b>$VALUE_1</b>", "<b>one</b>"},
      {"$VALUE_10", "ten"},
      {"$VALUE_1$VALUE_2", ""},  // one name without an entry
      {"$A$B.", "ab."},
      {"cost $ 5", "cost $ 5"},
      {"end $", "end $"},
      {"$$COLOR_9|$VALUE_9|", "black||"},
      {"'$VALUE_1'", "'one'"},
      {"$value_1", ""},  // names are case-sensitive
  };
  for (const auto& c : cases) EXPECT_EQ(Expanded(c.text), c.page) << c.text;
}

TEST_F(Template, LoopRowsTakeTheirOwnTablesAndAlternatingColours) {
  // This value is set for the page only. The row cells that ask for $VALUE_1 come out empty, which
  // shows that a row does not fall back to the page's table.
  engine.SetValue("$VALUE_1", "outside");
  engine.BeginLoop();
  // Rows count from 0, so the first and third rows take the even colour: 246, 237, 238 is F6, ED,
  // EE in hex.
  engine.SetEvenRowColor(FormatHtmlColor(246, 237, 238));
  engine.SetOddRowColor(FormatHtmlColor(255, 255, 255));
  for (double v : {1.5, -2.25, 3.0}) {
    // A row starts from an empty table. A signed setter leaves an existing colour entry alone for
    // a positive value, so without the clearing the red of -2.25 could carry over to 3.0.
    engine.ClearRow();
    engine.SetRowSignedNumber("$VALUE_2", "$$COLOR_2", v, 2);
    engine.EndRow();
  }
  engine.EndLoop();
  const std::string page = Expanded(
      "<table>$$LOOP_START<tr bgcolor=\"$$LOOP_BGCOLOR\"><td>$VALUE_1</td><td><font color=\"$$COLOR_2\">$VALUE_2"
      "</font></td></tr>$$LOOP_END</table>");
  EXPECT_EQ(page,
            "<table>"
            "<tr bgcolor=\"#F6EDEE\"><td></td><td><font color=\"black\">1.50</font></td></tr>"
            "<tr bgcolor=\"#FFFFFF\"><td></td><td><font color=\"red\">-2.25</font></td></tr>"
            "<tr bgcolor=\"#F6EDEE\"><td></td><td><font color=\"black\">3.00</font></td></tr>"
            "</table>");
}

TEST_F(Template, BlocksFillTheLoopsInOrderAndEmptyBlocksLeaveNothing) {
  engine.BeginLoop();
  // A block without rows still takes its place in the order: it uses up the first loop of the
  // template, which leaves "[]", and the next block goes to the second loop.
  engine.EndLoop();  // no rows
  engine.BeginLoop();
  engine.SetEvenRowColor("white");
  engine.ClearRow();
  engine.SetRowValue("$X", "second");
  engine.EndRow();
  engine.EndLoop();
  // The template has two loops, so this third block is left over. Surplus blocks are ignored,
  // whereas a loop without a block makes the expansion fail.
  engine.BeginLoop();
  engine.ClearRow();
  engine.SetRowValue("$X", "surplus");
  engine.EndRow();
  engine.EndLoop();
  EXPECT_EQ(Expanded("[$$LOOP_START<p>$X</p>$$LOOP_END][$$LOOP_START $X/$$LOOP_BGCOLOR $$LOOP_END]"),
            "[][ second/white ]");
  // A name character right after a marker makes one name of both: the end
  // marker then stands alone.
  std::string out;
  // "$$LOOP_START$X" is read as one unknown name, so no loop is opened. Templates need a character
  // that can't be part of a name, such as a space or "<", right after a marker.
  EXPECT_FALSE(Expand("$$LOOP_START$X $$LOOP_END", out));
  // Colours survive Reset and EndLoop; the rows do not.
  engine.Reset();
  EXPECT_TRUE(engine.ClosedBlocks().empty());
  EXPECT_TRUE(engine.Values().empty());
  // No colour is set for this block, so the "white" checked below can only come from the one set
  // before Reset.
  engine.BeginLoop();
  engine.ClearRow();
  engine.EndRow();
  engine.EndLoop();
  EXPECT_EQ(engine.ClosedBlocks()[0].evenRowColor, "white");
}

TEST_F(Template, MalformedTemplatesFailWithoutAMessage) {
  // One closed block with one row is ready, so a single well-formed loop could be filled. The
  // failures below therefore come from the template texts, and the last one from asking for a
  // second block.
  engine.BeginLoop();
  engine.ClearRow();
  engine.EndRow();
  engine.EndLoop();
  const char* bad[] = {
      "a $$LOOP_START never closed",
      "a $$LOOP_END alone",
      "a $$LOOP_BGCOLOR outside",
      "$$LOOP_START x $$LOOP_START y $$LOOP_END",     // nested
      "$$LOOP_START a $$LOOP_END $$LOOP_START b $$LOOP_END",  // more loops than blocks
  };
  for (const char* text : bad) {
    std::string out;
    EXPECT_FALSE(Expand(text, out)) << text;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Template, MissingAndEmptyTemplates) {
  // The old content shows that a failed build empties the caller's string instead of leaving the
  // previous page in it.
  CString page = "stale";
  EXPECT_FALSE(engine.BuildPage("no_such_template.htm", page));
  EXPECT_TRUE(page.IsEmpty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(rpttest::Text("MSRD_REPORTMSG_1219")), std::string::npos) << boxes_[0];
  WriteTemplate("empty_test.htm", "");
  EXPECT_FALSE(engine.BuildPage("empty_test.htm", page));
  // The boxes add up over the test, so a count still at 1 means that the empty file added none to
  // the one for the missing file.
  EXPECT_EQ(boxes_.size(), 1u) << "an empty file gives no message";
}

TEST_F(Template, SignedSettersGroupDigitsAndMarkNegativesRed) {
  // The sign is taken from the value, not from the rounded text: -0.004 stays "-0.00" in red,
  // while -0.000000000001 counts as zero and is black. Percent values are ratios: 12.3456 becomes
  // 1234.56 and, with one decimal, "1,234.6 %".
  const struct {
    int kind;  // 0 integer, 1 number, 2 percent
    double value;
    int decimals;
    const char* text;
    bool red;
  } cases[] = {
      {0, 1234567, 0, "1,234,567", false},
      {0, -42, 0, "-42", true},
      {0, 0, 0, "0", false},
      {1, 1234567.891, 2, "1,234,567.89", false},
      {1, -0.000000000001, 2, "0.00", false},
      {1, -0.004, 2, "-0.00", true},
      {1, -1234.6, 0, "-1,235", true},
      {2, -0.05, 2, "-5.00 %", true},
      {2, 12.3456, 1, "1,234.6 %", false},
  };
  for (const auto& c : cases) {
    // Without the reset, the red of a negative case would stay for the positive ones after it, as
    // the end of this test shows.
    engine.Reset();
    if (c.kind == 0) engine.SetSignedInteger("$V", "$$COLOR_V", static_cast<int32_t>(c.value));
    if (c.kind == 1) engine.SetSignedNumber("$V", "$$COLOR_V", c.value, c.decimals);
    if (c.kind == 2) engine.SetSignedPercent("$V", "$$COLOR_V", c.value, c.decimals);
    // The same value goes through the row setters as well, so page and row formatting are held to
    // one expected text.
    engine.BeginLoop();
    engine.ClearRow();
    if (c.kind == 0) engine.SetRowSignedInteger("$V", "$$COLOR_V", static_cast<int32_t>(c.value));
    if (c.kind == 1) engine.SetRowSignedNumber("$V", "$$COLOR_V", c.value, c.decimals);
    if (c.kind == 2) engine.SetRowSignedPercent("$V", "$$COLOR_V", c.value, c.decimals);
    engine.EndRow();
    engine.EndLoop();
    const std::string colour = c.red ? "red" : "black";
    // The slash and the bar end the names before them, and the spaces keep the loop markers apart
    // from their neighbours. For -42 the page reads "-42/red| -42/red ".
    EXPECT_EQ(Expanded("$V/$$COLOR_V|$$LOOP_START $V/$$COLOR_V $$LOOP_END"),
              std::string(c.text) + "/" + colour + "| " + c.text + "/" + colour + " ")
        << c.value;
  }
  // A colour stays until the key goes.
  engine.Reset();
  // The second call replaces the number but leaves the red entry. Once that entry is removed, the
  // colour falls back to black.
  engine.SetSignedNumber("$V", "$$COLOR_V", -1, 0);
  engine.SetSignedNumber("$V", "$$COLOR_V", 1, 0);
  EXPECT_EQ(Expanded("$V $$COLOR_V"), "1 red");
  engine.RemoveValue("$$COLOR_V");
  EXPECT_EQ(Expanded("$V $$COLOR_V"), "1 black");
}

TEST_F(Template, CharsetLineByLanguageAndItsPlaceAfterTheHeadTag) {
  const struct {
    unsigned language;
    const char* charset;
  } cases[] = {{1033, "Windows-1252"}, {1041, "shift_jis"}, {1042, "ks_c_5601-1987"}, {1036, "_autodetect_all"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MakeCharsetMetaTag(c.language),
              std::string("\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=") + c.charset + "\">");
  }
  const std::string line = GetCharsetMetaTag();
  // The line goes after the ">" that follows the word "head", in either case and with a space
  // before the bracket. In the third file that word stands in the body text, so the line lands
  // after the closing body tag. The fourth file has no such word and is read unchanged.
  const struct {
    const char* text;
    std::string read;
  } files[] = {
      {"<html><head><title>t</title></head></html>", "<html><head>" + line + "<title>t</title></head></html>"},
      {"<HTML><HEAD ><TITLE>t</TITLE></HEAD>", "<HTML><HEAD >" + line + "<TITLE>t</TITLE></HEAD>"},
      {"<html><body>no head</body></html>", "<html><body>no head</body>" + line + "</html>"},
      {"<html><body>plain</body></html>", "<html><body>plain</body></html>"},
  };
  for (const auto& f : files) {
    WriteTemplate("charset_test.htm", f.text);
    CString read;
    // ReadTemplateFile takes the full path, while BuildPage above is given the bare file name.
    ASSERT_TRUE(ReadTemplateFile((PageHome() + "/Data/Template/charset_test.htm").c_str(), read));
    EXPECT_EQ(read.str(), f.read) << f.text;
  }
}

TEST_F(Template, TheBaseTagPointsAtTheTemplateFolder) {
  const std::string base = MakeTemplateBaseTag();
  EXPECT_EQ(base, " <BASE HREF='file://" + PageHome() + "/Data/Template/'> </BASE> ");
  WriteTemplate("base_test.htm", "<head><title>x</title></head>");
  CString page;
  ASSERT_TRUE(engine.BuildPage("base_test.htm", page));
  // The base tag is put right before the title and the charset line right after the head tag, so
  // the charset comes first. Without a title the base tag leads the page, and without a head there
  // is no charset line.
  EXPECT_EQ(page.str(), "<head>" + std::string(GetCharsetMetaTag()) + base + "<title>x</title></head>");
  WriteTemplate("base_test.htm", "<p>no title</p>");
  ASSERT_TRUE(engine.BuildPage("base_test.htm", page));
  EXPECT_EQ(page.str(), base + "<p>no title</p>");
}

TEST_F(Template, MessagePageFillsOnlyItsMessage) {
  WriteTemplate("message_test.htm", "<title>m</title><p>$MESSAGE_1 $REPORT_TITLE $MESSAGE_1</p>");
  CString page;
  ASSERT_TRUE(BuildMessagePage((PageHome() + "/Data/Template/message_test.htm").c_str(), page));
  const std::string text = rpttest::Text("MSRD_REPORTMSG_EMPTY");
  // Both places of $MESSAGE_1 are filled, but $REPORT_TITLE stays as written. The engine's
  // BuildPage would have replaced an unknown name with nothing.
  EXPECT_EQ(page.str(), MakeTemplateBaseTag() + "<title>m</title><p>" + text + " $REPORT_TITLE " + text + "</p>");
  EXPECT_FALSE(BuildMessagePage((PageHome() + "/Data/Template/none.htm").c_str(), page));
}

TEST_F(Template, HtmlColoursAndEscapes) {
  EXPECT_STREQ(FormatHtmlColor(246, 237, 238), "#F6EDEE");
  EXPECT_STREQ(FormatHtmlColor(255, 255, 255), "#FFFFFF");
  EXPECT_STREQ(FormatHtmlColor(0, 8, 15), "#00080F") << "two digits per component";
  // The ampersands of the new entities are not escaped again: "<" gives "&lt;" and not "&amp;lt;".
  EXPECT_EQ(EscapeHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
  EXPECT_EQ(EscapeHtml(nullptr), "");
}

}  // namespace
