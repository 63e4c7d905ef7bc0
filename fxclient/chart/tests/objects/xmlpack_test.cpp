// The markup reader: each construct, each error with its text and place,
// macros, imports and damaged input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "KvcTestFiles.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

// Attributes and value-less keys of an element as one line, for compares.
std::string Describe(CXmlNode* n) {
  // Lets a compare fail with readable text when a lookup returned null.
  if (!n) return "(null)";
  // The node state is printed as a character; a properly closed element shows f.
  std::string out = n->GetTagName() + "[" + std::string(1, static_cast<char>(n->GetNodeState())) + "]";
  // Attributes are printed before value-less keys whatever their order in the text, so an expected
  // line can't show how the two were mixed.
  for (const st_Property& p : n->GetParamArr()) out += " " + p.key + "=" + p.value;
  for (const std::string& k : n->GetKeyArr()) out += " +" + k;
  return out;
}

// The tree in document order: children indented under their parent.
void Walk(CXmlNode* n, int depth, std::string& out) {
  // Siblings are looped over and only children recurse, so stack use grows with nesting and not
  // with width. Keep this helper away from extremely deep trees.
  for (; n; n = n->GetNextNode()) {
    out += std::string(depth * 2, ' ') + Describe(n) + "\n";
    Walk(n->GetChildNode(), depth + 1, out);
  }
}

// The root is just the first top-level element; its siblings are walked too, so a text with
// several top-level elements is shown in full. An empty pack gives an empty string.
std::string Tree(CXmlPack& pack) {
  std::string out;
  Walk(pack.GetRoot(), 0, out);
  return out;
}

struct ParseCase {
  const char* name;
  const char* text;
  const char* tree;
};

TEST(XmlPackParse, BuildsTheTreeOfEachConstruct) {
  // In Shift-JIS the second byte of a character can be 0x5C, the backslash. Taken as an escape
  // after 0x95, it would swallow the closing quote and draw y into the value of x. The reverse
  // matters too: 0xB1 stands alone, and the second 0x81 of a pair must not start a new one, or the
  // real \n after them would stay unread. Value-less keys waiting before an attribute come out
  // last first, hence +b +a.
  const ParseCase cases[] = {
      {"empty element", "<a/>", "a[f]\n"},
      {"space before slash", "<a />", "a[f]\n"},
      {"element with end tag", "<a></a>", "a[f]\n"},
      {"end tag in other case closes", "<Chart></CHART>", "Chart[f]\n"},
      {"children and siblings", "<r><a/><b><c/></b></r><s/>", "r[f]\n  a[f]\n  b[f]\n    c[f]\n" "s[f]\n"},
      {"both quotes", "<a x=\"1\" y='2'/>", "a[f] x=1 y=2\n"},
      {"blanks around equals", "<a x =\t\"1\"/>", "a[f] x=1\n"},
      {"other quote is ordinary", "<a x='say \"hi\"' y=\"it's\"/>", "a[f] x=say \"hi\" y=it's\n"},
      {"markup bytes inside a value", "<a x=\"<b/> = >\"/>", "a[f] x=<b/> = >\n"},
      {"line feed inside a value", "<a x=\"1\n2\"/>", "a[f] x=1\n2\n"},
      {"value-less keys", "<e a b c=\"1\" d/>", "e[f] c=1 +b +a +d\n"},
      {"escaped quote", "<a x=\"q\\\"q\"/>", "a[f] x=q\"q\n"},
      {"escapes n r t and apostrophe", "<a x=\"1\\n2\\r3\\t4\\'\"/>", "a[f] x=1\n2\r3\t4'\n"},
      {"unknown escape stays", "<a x=\"c:\\data\"/>", "a[f] x=c:\\data\n"},
      {"three backslashes and n", "<a x=\"\\\\\\n\"/>", "a[f] x=\\\\n\n"},
      {"escaped dollar", "<a x=\"5\\$\"/>", "a[f] x=5$\n"},
      {"comment with an element", "<!-- <b x=\"1\"/> --><a/>", "a[f]\n"},
      {"comment between attributes", "<a x=\"1\" <!-- y=\"2\" --> z=\"3\"/>", "a[f] x=1 z=3\n"},
      {"dollar without its close", "<a x=\"5$ more\"/>", "a[f] x=5$ more\n"},
      {"dollar at the end", "<a/>$", "a[f]\n"},
      {"word between tags dropped", "<r> words </r>", "r[f]\n"},
      // Shift-JIS: 一目均衡表 ends in 95 5C, ソ is 83 5C, ＝ is 81 81, ｱ is the
      // single byte B1.
      {"shift-jis 0x5C before the quote", "<a x=\"\x88\xea\x96\xda\x8b\xcf\x8d\x74\x95\x5C\" y=\"1\"/>",
       "a[f] x=\x88\xea\x96\xda\x8b\xcf\x8d\x74\x95\x5C y=1\n"},
      {"shift-jis 0x5C before n", "<a x=\"\x83\x5C" "nar\"/>", "a[f] x=\x83\x5C" "nar\n"},
      {"shift-jis 0x5C before the apostrophe", "<a x='\x95\x5C' y=\"2\"/>", "a[f] x=\x95\x5C y=2\n"},
      {"shift-jis 0x5C doubled reads as one", "<a x=\"\x95\x5C\\\" y='\x83\x5C\\\\n'/>",
       "a[f] x=\x95\x5C y=\x83\x5C\\n\n"},
      {"second byte in the lead range", "<a x=\"\x81\x81\\n\"/>", "a[f] x=\x81\x81\n\n"},
      {"half-width kana is one byte", "<a x=\"\xB1\\n\"/>", "a[f] x=\xB1\n\n"},
  };
  for (const ParseCase& c : cases) {
    CXmlPack pack;
    EXPECT_EQ(pack.Parse(c.text), 1) << c.name << ": " << pack.GetErrorReport();
    EXPECT_EQ(Tree(pack), c.tree) << c.name;
  }
}

struct ErrorCase {
  const char* name;
  const char* text;
  int code;
  int line;
  int column;
  const char* report;  // text of the code, then the context
};

TEST(XmlPackParse, ReportsEachErrorWithItsPlace) {
  // Columns on the first line count from 1: in <a k=v/> the v is the sixth byte, so column 6. An
  // unclosed element is reported at its own opening angle, not where the text ends or the wrong
  // end tag stands, and the innermost open element is named: open, not r.
  const ErrorCase cases[] = {
      {"element never closed", "<r>\n  <open x=\"1\">\n", 102, 2, 4, "[ not found end tag ] --> open"},
      {"end tag of another element", "<r>\n<a></b></r>", 102, 2, 2, "[ not found end tag ] --> a"},
      {"end tag with nothing open", "</a>", 102, 1, 4, "[ not found end tag ] --> >"},
      {"unquoted value", "<a k=v/>", 101, 1, 6, "[ not found value ] --> v/>"},
      {"value without key", "<a =\"1\"/>", 100, 1, 7, "[ not found key ] --> \"/>"},
      {"angle inside a start tag", "<a x=\"1\"\n <b/>", 103, 1, 1, "[ syntex error ] --> a"},
      {"text cut after an unquoted value", "<a k=v", 101, 1, 6, "[ not found value ] --> v"},
  };
  for (const ErrorCase& c : cases) {
    CXmlPack pack;
    EXPECT_EQ(pack.Parse(c.text), 0) << c.name;
    EXPECT_EQ(pack.GetError(), c.code) << c.name;
    char head[80];
    // Text given to Parse has no file name, so the report begins with the line feed that would
    // otherwise follow the name.
    std::snprintf(head, sizeof head, "\nLine : %d, Column : %d\n\n", c.line, c.column);
    EXPECT_EQ(pack.GetErrorReport(), std::string(head) + c.report) << c.name;
  }
}

TEST(XmlPackParse, DiagnosticStartsWithTheFileName) {
  kvctest::TempFolder dir;
  const std::string file = dir.Write("bad.crt", "<a>");
  CXmlPack pack;
  EXPECT_EQ(pack.LoadXML(file), 0);
  EXPECT_EQ(pack.GetErrorReport(), file + "\nLine : 1, Column : 1\n\n[ not found end tag ] --> a");
  // A failed load doesn't empty the pack, so callers must go by the return value and not by
  // whether a root exists.
  EXPECT_NE(pack.GetRoot(), nullptr) << "elements linked before the error stay";
  EXPECT_EQ(pack.GetRoot()->GetFileName(), file);
}

TEST(XmlPackParse, MissingOrEmptyFilesLoadNothing) {
  kvctest::TempFolder dir;
  // One pack takes all three failing loads, so none of them may leave a root behind for the next.
  CXmlPack pack;
  EXPECT_EQ(pack.LoadXML(dir.Path() + "missing.crt"), 0);
  EXPECT_EQ(pack.LoadXML(dir.Write("empty.crt", "")), 0);
  EXPECT_EQ(pack.LoadXML(dir.Path()), 0) << "a folder";
  EXPECT_EQ(pack.GetRoot(), nullptr);
}

TEST(XmlPackParse, KeepsTheLineAndColumnOfEachElement) {
  CXmlPack pack;
  ASSERT_EQ(pack.Parse("<r>\n\t<a/>\n  <!-- \n -->  <b/>\n</r>"), 1);
  CXmlNode* a = pack.GetRoot()->GetChildNode();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetLine(), 2);
  // The first byte of a line counts as column 2: a line feed sets 1 and
  // every handled byte adds one.
  EXPECT_EQ(a->GetColumn(), 3);
  CXmlNode* b = a->GetNextNode();
  ASSERT_NE(b, nullptr);
  // The comment's line feed is not counted.
  EXPECT_EQ(b->GetLine(), 3);
}

TEST(XmlPackMacro, ScopesDefinitionsToTheirBlock) {
  CXmlPack pack;
  // Macro names ignore case, so $w$ finds W. After the block ends, the same reference expands to
  // nothing and is no error, and the macro element itself leaves no node.
  ASSERT_EQ(pack.Parse("<macro><define Key=\"W\" Value=\"5\"/><a w=\"$W$\" x=\"[$w$]\"/></macro><b w=\"$W$\"/>"), 1)
      << pack.GetErrorReport();
  EXPECT_EQ(Tree(pack), "a[f] w=5 x=[5]\nb[f] w=\n");
}

// Each reference is expanded where it stands, whether its value is shorter
// or longer than the reference, and however many follow one another.
TEST(XmlPackMacro, ManyReferencesInARowEachExpandInPlace) {
  // A reference is three bytes long; the values are shorter, much longer, empty, and two bytes
  // with a separator, so the text both shrinks and grows while it is read.
  const struct {
    const char* value;
    const char* between;
  } cases[] = {{"5", ""}, {"#FF0000FF", ""}, {"", ""}, {"ab", "-"}};
  for (const auto& c : cases) {
    std::string refs, expanded;
    // With the nine-byte value, 9000 bytes of references become 27000. References in a row must
    // not count as nesting, or this many would run into the depth limit.
    for (int i = 0; i < 3000; ++i) {
      refs += std::string("$W$") + c.between;
      expanded += std::string(c.value) + c.between;
    }
    CXmlPack pack;
    ASSERT_EQ(pack.Parse(("<macro><define Key=\"W\" Value=\"" + std::string(c.value) + "\"/><a w=\"" + refs +
                          "\"/><b/></macro>")
                             .c_str()),
              1)
        << c.value << ": " << pack.GetErrorReport();
    ASSERT_NE(pack.GetRoot(), nullptr) << c.value;
    CXmlPack expected;
    // The same markup with the values written out by hand. The element b after it shows that the
    // text behind the last reference is still read correctly.
    ASSERT_EQ(expected.Parse(("<a w=\"" + expanded + "\"/><b/>").c_str()), 1) << c.value;
    EXPECT_EQ(Tree(pack), Tree(expected)) << c.value;
  }
}

TEST(XmlPackMacro, ExpandsOutsideQuotesAsMarkup) {
  CXmlPack pack;
  // Outside quotes the value is read as markup, so c becomes a child of r. The value uses single
  // quotes inside because the define's own value is in double quotes.
  ASSERT_EQ(pack.Parse("<macro><define Key=\"E\" Value=\"<c k='1'/>\"/><r>$E$</r></macro>"), 1)
      << pack.GetErrorReport();
  EXPECT_EQ(Tree(pack), "r[f]\n  c[f] k=1\n");
}

TEST(XmlPackMacro, ReplaceOverridesTheImportedDefault) {
  kvctest::TempFolder dir;
  // The imported file defines K as blue itself. The definition in the surrounding Replace has to
  // win over it, though the file's own define is read later.
  dir.Write("lib/colors.crt", "<macro><define Key=\"K\" Value=\"blue\"/><pen clr=\"$K$\"/></macro>");
  platform::SetModuleFolder(dir.Path());
  CXmlPack pack;
  const int ok = pack.Parse(
      "<Replace><define Key=\"K\" Value=\"red\"/><import path=\"lib/colors.crt\" name=\"Pens\"/></Replace>");
  // Cleared before the ASSERT, because a failing ASSERT leaves the function at once and the folder
  // would stay set for other tests.
  platform::SetModuleFolder({});
  ASSERT_EQ(ok, 1) << pack.GetErrorReport();
  // The pen has no name of its own, so the import adds one under the key Name.
  EXPECT_EQ(Tree(pack), "pen[f] clr=red Name=Pens\n");
}

TEST(XmlPackMacro, ImportGivesItsNameToTheNextElement) {
  kvctest::TempFolder dir;
  dir.Write("part.crt", "<x name=\"old\"/>");
  platform::SetModuleFolder(dir.Path());
  CXmlPack pack;
  const int ok = pack.Parse("<r><import path=\"part.crt\" name=\"New\"/><y/></r>");
  platform::SetModuleFolder({});
  ASSERT_EQ(ok, 1) << pack.GetErrorReport();
  // Here x already has a lower-case name: its value is replaced and its key spelling kept, with no
  // second attribute added. The name goes to the first imported element only, so y stays without
  // one.
  EXPECT_EQ(Tree(pack), "r[f]\n  x[f] name=New\n  y[f]\n");
}

TEST(XmlPackMacro, ImportsNothingFromOutsideTheProgramFolder) {
  kvctest::TempFolder dir;
  const std::string outside = dir.Write("outside.crt", "<secret/>");
  dir.Write("bin/inside.crt", "<ok/>");
  platform::SetModuleFolder(dir.Path() + "bin");
  // An absolute path, steps upward with either slash, and a detour through a subfolder that ends
  // above bin. Each is skipped like a missing file: the parse still succeeds and r stays empty.
  const std::string paths[] = {outside, "../outside.crt", "sub/../../outside.crt", "..\\outside.crt",
                               "missing.crt"};
  for (const std::string& path : paths) {
    CXmlPack pack;
    EXPECT_EQ(pack.Parse(("<r><import path=\"" + path + "\"/></r>").c_str()), 1) << path;
    EXPECT_EQ(Tree(pack), "r[f]\n") << path;
  }
  // The counter-check: a file inside the folder is imported, so the empty results above don't come
  // from imports failing altogether.
  CXmlPack pack;
  EXPECT_EQ(pack.Parse("<r><import path=\"inside.crt\"/></r>"), 1);
  EXPECT_EQ(Tree(pack), "r[f]\n  ok[f]\n");
  platform::SetModuleFolder({});
}

TEST(XmlPackMacro, SelfReferenceStopsAtTheDepthLimit) {
  // The escaped dollars keep the reference from expanding within the define, so W's value is the
  // text $W$ and each expansion yields another reference. The second case also grows by an x each
  // time, and the third recurses through markup instead of a quoted value.
  const char* cases[] = {
      "<macro><define Key=\"W\" Value=\"\\$W\\$\"/><a v=\"$W$\"/></macro>",
      "<macro><define Key=\"W\" Value=\"x\\$W\\$\"/><a v=\"$W$\"/></macro>",
      "<macro><define Key=\"W\" Value=\"\\$W\\$\"/><a>$W$</a></macro>",
  };
  for (const char* text : cases) {
    CXmlPack pack;
    EXPECT_EQ(pack.Parse(text), 0) << text;
    EXPECT_EQ(pack.GetError(), CXmlPack::ErrSyntax) << text;
  }
}

TEST(XmlPackMacro, SelfImportStopsAtTheDepthLimit) {
  kvctest::TempFolder dir;
  // The file imports itself, so only the limit on nesting ends the parse; it is reported as a
  // syntax error, as with macros.
  dir.Write("loop.crt", "<import path=\"loop.crt\"/>");
  platform::SetModuleFolder(dir.Path());
  CXmlPack pack;
  EXPECT_EQ(pack.Parse("<import path=\"loop.crt\"/>"), 0);
  EXPECT_EQ(pack.GetError(), CXmlPack::ErrSyntax);
  platform::SetModuleFolder({});
}

TEST(XmlPackMacro, NestingBelowTheLimitExpands) {
  // A chain of 60 macros, each referring to the next.
  std::string text = "<macro>";
  // M0 refers to M1 before M1 is defined. This works because the escaped reference is stored as
  // text and looked up only when $M0$ is used after the last define.
  for (int i = 0; i < 60; ++i)
    text += "<define Key=\"M" + std::to_string(i) + "\" Value=\"\\$M" + std::to_string(i + 1) + "\\$\"/>";
  text += "<define Key=\"M60\" Value=\"end\"/><a v=\"$M0$\"/></macro>";
  CXmlPack pack;
  ASSERT_EQ(pack.Parse(text.c_str()), 1) << pack.GetErrorReport();
  EXPECT_EQ(Tree(pack), "a[f] v=end\n");
}

TEST(XmlNodeSearch, FindsLaterSiblingsBeforeChildren) {
  CXmlPack pack;
  ASSERT_EQ(pack.Parse("<r><k id=\"inner\"/></r><k id=\"sibling\"/><K id=\"case\"/>"), 1);
  // The inner k comes first in the text, yet the sibling is returned, because the later siblings
  // are tried before the children of r.
  CXmlNode* found = pack.SearchNode("k");
  ASSERT_NE(found, nullptr);
  // Attribute names ignore case, so ID finds id. Values and the tag names in searches don't: Inner
  // isn't inner, and K finds the third element, although end tags close in either case.
  EXPECT_EQ(found->GetParam("ID"), "sibling");
  EXPECT_EQ(pack.GetRoot()->FindKeyNode("k", {"id", "inner"})->GetParam("id"), "inner");
  EXPECT_EQ(pack.GetRoot()->FindKeyNode("k", {"id", "Inner"}), nullptr);
  EXPECT_EQ(pack.SearchNode("K")->GetParam("id"), "case");
}

TEST(XmlNodeParams, SetAndAddFollowTheirRules) {
  CXmlNode node;
  node.AddParam({"", "ignored"});
  node.AddParam({"Key", "1"});
  EXPECT_EQ(node.SetParam("KEY", "2"), 1);
  // SetParam only changes what exists. It returns 0 for an unknown key and adds nothing, which the
  // count of one below confirms.
  EXPECT_EQ(node.SetParam("other", "3"), 0);
  EXPECT_EQ(node.GetParam("key"), "2");
  EXPECT_EQ(node.GetParamArr().size(), 1u);
  node.AddKey("Flag");
  EXPECT_EQ(node.IsExistKey("flag"), 1);
  EXPECT_EQ(node.IsExistKey("none"), 0);
}

TEST(XmlPackRestore, MergesItemsAndSavesByName) {
  CXmlPack pack;
  ASSERT_EQ(pack.Parse("<screen><btn Name=\"ok\" text=\"OK\"/><gate Name=\"g\"><edit Name=\"e\"/></gate></screen>"), 1);
  CXmlPack saved;
  // Items are matched to names without regard to case, so both OK and ok reach the button: the
  // first replaces its text, the second adds a color. The outer item for e has no effect because e
  // lies inside the gate g; only the item within the save block for g reaches it.
  ASSERT_EQ(saved.Parse("<saved><item control=\"OK\" text=\"Yes\"/><item control=\"ok\" color=\"red\"/>"
                        "<item control=\"e\" text=\"hidden\"/><save Control=\"g\"><item control=\"e\" text=\"seen\"/>"
                        "</save></saved>"),
            1);
  pack.Restore(saved.GetRoot(), nullptr);
  EXPECT_EQ(Tree(pack), "screen[f]\n  btn[f] Name=ok text=Yes color=red\n  gate[f] Name=g\n    edit[f] Name=e text=seen\n");
}

TEST(XmlPackDamage, CutTextsNeverCrash) {
  const std::string full =
      "<r a=\"1\" b='x\\\"y'><!-- c --><macro><define Key=\"M\" Value=\"v\"/><c m=\"$M$\"/></macro></r>";
  // The first closing angle ends the root's start tag. From that length on the root is open and
  // its end tag is incomplete, so each cut must fail. Shorter cuts need only return, as their
  // result isn't fixed here.
  const size_t rootOpen = full.find('>') + 1;
  for (size_t n = 0; n < full.size(); ++n) {
    CXmlPack pack;
    const int result = pack.Parse(full.substr(0, n).c_str());
    if (n >= rootOpen) {
      EXPECT_EQ(result, 0) << "cut at " << n << " leaves the root open";
    }
  }
  CXmlPack pack;
  EXPECT_EQ(pack.Parse(full.c_str()), 1) << pack.GetErrorReport();
}

TEST(XmlPackDamage, BinaryAndHugeTextsParseOrFail) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(87);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(2000, '\0');
    // Yields 1 to 255. A zero byte is left out because the text is passed as a C string and would
    // end there.
    for (char& b : bytes) b = static_cast<char>(1 + random() % 255);
    CXmlPack pack;
    pack.Parse(bytes.c_str());
  }
  // One text is 100000 levels deep, the other has 100000 siblings. Parsing, searching and freeing
  // must therefore not use a stack frame per level or per sibling.
  std::string deep, wide = "<r>";
  for (int i = 0; i < 100000; ++i) deep += "<n>";
  for (int i = 0; i < 100000; ++i) deep += "</n>";
  for (int i = 0; i < 100000; ++i) wide += "<s/>";
  wide += "</r>";
  CXmlPack pack;
  EXPECT_EQ(pack.Parse(deep.c_str()), 1);
  // A name that doesn't occur makes the search visit the whole tree.
  EXPECT_EQ(pack.SearchNode("none"), nullptr);
  // Frees the deep tree explicitly and shows that the pack can be used again; the wide tree is
  // freed by the destructor.
  pack.RemoveAll();
  EXPECT_EQ(pack.Parse(wide.c_str()), 1);
  EXPECT_EQ(pack.SearchNode("none"), nullptr);
}

}  // namespace
