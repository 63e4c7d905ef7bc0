#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "zb_utl/ComXML.h"

namespace {

// The tree in one line: tag[key=value,...](bare keys) {children}, siblings
// separated by spaces.
std::string Describe(CComNode* node) {
  std::string out;
  for (; node; node = node->getNextNode()) {
    if (!out.empty()) out += ' ';
    out += node->getTagName()();
    const auto* params = node->getParamArr();
    if (params->getSize()) {
      out += '[';
      for (int i = 0; i < params->getSize(); ++i) {
        if (i) out += ',';
        out += std::string((*params)[i].key()) + "=" + (*params)[i].val();
      }
      out += ']';
    }
    const auto* keys = node->getKeyArr();
    if (keys->getSize()) {
      out += '(';
      for (int i = 0; i < keys->getSize(); ++i) {
        if (i) out += ',';
        out += (*keys)[i]();
      }
      out += ')';
    }
    if (node->getChildNode()) out += " {" + Describe(node->getChildNode()) + "}";
  }
  return out;
}

TEST(ComXML, ReadsTheDialect) {
  struct Case {
    const char* name;
    const char* text;
    int error;         // 0: parses
    const char* tree;  // the tree when it parses
  } cases[] = {
      {"attribute then slash", R"(<a x="1"/>)", 0, "a[x=1]"},
      {"attribute, space, slash", R"(<a x="1" />)", 0, "a[x=1]"},
      {"name then slash", "<name/>", 0, "name"},
      {"spaces around =", R"(<a x = "1" y='2'/>)", 0, "a[x=1,y=2]"},
      {"child, end tag, later sibling", R"(<r id="7"><c/></r><n/>)", 0, "r[id=7] {c} n"},
      {"nested with end tags", "<a><b><c/></b><d/></a>", 0, "a {b {c} d}"},
      {"end tag any case", "<Screen></SCREEN>", 0, "Screen"},
      {"text between tags dropped", "<a> some text here <b/> more </a>", 0, "a {b}"},
      {"bare words reversed", "<x disabled hidden/>", 0, "x(hidden,disabled)"},
      {"space after = makes bare words", "<a k= v/>", 0, "a(v,k)"},
      {"words before an attribute", R"(<a w k="1"/>)", 0, "a[k=1](w)"},
      {"duplicates kept", R"(<a k="1" k="2"/>)", 0, "a[k=1,k=2]"},
      {"comment skipped", R"(<!-- <x a="1"> --><a/>)", 0, "a"},
      {"shortest comment", "<!--><a/>", 0, "a"},
      {"comment between children", "<a><!-- b --><c/></a>", 0, "a {c}"},
      {"only an end tag", "</a>", 0, "a"},
      {"ends in a comment, nothing open", "<a/><!-- open", 0, "a"},
      {"ends in a quote, nothing open", R"(<a/> "open)", 0, "a"},
      {"ends inside a tag, nothing open", R"(<a/><b v="open)", 0, "a"},
      {"ampersand stays", R"(<a v="&amp;"/>)", 0, "a[v=&amp;]"},
      {"other quote is plain", R"(<a v="it's"/>)", 0, "a[v=it's]"},
      {"unquoted value", "<a k=1/>", CComXML::kNotFoundValue, nullptr},
      {"text word = digit", "<a> k=1 </a>", CComXML::kNotFoundValue, nullptr},
      {"quoted text alone", R"(<a> "x" </a>)", CComXML::kNotFoundKey, nullptr},
      {"end tag with nothing open", "<a/></a>", CComXML::kNotFoundEndTag, nullptr},
      {"end tag of another", "<a></b>", CComXML::kNotFoundEndTag, nullptr},
      {"unclosed element", "<a><b/>", CComXML::kNotFoundEndTag, nullptr},
      {"xml declaration", R"(<?xml version="1.0"?><a/>)", CComXML::kNotFoundEndTag, nullptr},
      {"ends in a comment, open", "<a><!-- open", CComXML::kNotFoundEndTag, nullptr},
      {"ends in a quote, open", R"(<a><b v="open)", CComXML::kNotFoundEndTag, nullptr},
      {"< inside a tag", "<a <b/>", CComXML::kSyntaxError, nullptr},
  };
  for (const auto& c : cases) {
    CComXML xml;
    int ok = xml.parse(c.text);
    EXPECT_EQ(ok, c.error == 0) << c.name;
    EXPECT_EQ(xml.getErrorCode(), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(Describe(xml.getRoot()), c.tree) << c.name;
    }
  }
}

TEST(ComXML, EscapesInsideQuotes) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {R"(<a v="x\ty"/>)", "x\ty"},     {R"(<a v="x\\y"/>)", "x\\y"},   {R"(<a v="x\qy"/>)", "x\\qy"},
      {R"(<a v="\"q\""/>)", "\"q\""},   {R"(<a v='\'q\''/>)", "'q'"},   {R"(<a v="l\nr\r"/>)", "l\nr\r"},
      {"<a v=\"two\nlines\"/>", "two\nlines"},
      // Shift-JIS "表" ends in 0x5C: the trail byte is no escape, and the
      // quote after it closes the value.
      {"<a v=\"\x95\x5C\"/>", "\x95\x5C"},
      {"<a v=\"\x95\x5C\\t\"/>", "\x95\x5C\t"},
      // Escaped backslashes in a row and before a quote.
      {R"(<a v="\\\\"/>)", "\\\\"},
      {R"(<a v="\\\"x"/>)", "\\\"x"},
  };
  for (const auto& c : cases) {
    CComXML xml;
    ASSERT_EQ(xml.parse(c.text), 1) << c.text;
    EXPECT_STREQ(xml.getRoot()->getParam("v")(), c.value) << c.text;
  }
}

TEST(ComXML, RecordsWhereAnErrorIs) {
  CComXML xml;
  EXPECT_EQ(xml.parse("<a>\n  <b>\n</a>"), 0);
  EXPECT_EQ(xml.getErrorCode(), CComXML::kNotFoundEndTag);
  EXPECT_EQ(xml.getErrorLine(), 2);
  EXPECT_EQ(xml.getErrorColumn(), 3);
  EXPECT_NE(xml.reportError().find("[ not found end tag ] --> b"), std::string::npos) << xml.reportError();
  xml.removeAll();
  EXPECT_EQ(xml.getRoot(), nullptr);
  EXPECT_EQ(xml.getErrorCode(), 0);
}

TEST(ComXML, SearchesSiblingsBeforeChildren) {
  CComXML xml;
  ASSERT_EQ(xml.parse(R"(<r><g name="one"><w Name="in"/></g><gate Name="g"><w Name="hidden"/></gate>)"
                      R"(<w NAME="Two" k="2"/></r>)"),
            1);
  CComNode* root = xml.getRoot();
  EXPECT_EQ(xml.searchNode("w")->getParam("name") == "Two", 1);
  EXPECT_EQ(xml.searchNode("W"), nullptr);
  EXPECT_EQ(root->findKeyNode("w", _ST_KEYVAL{"NAME", "in"})->getParam("Name") == "in", 1);
  EXPECT_EQ(root->findKeyNode("w", _ST_KEYVAL{"name", "IN"}), nullptr);
  EXPECT_EQ(CComXML::findNodeByName("two", root)->getParam("k") == "2", 1);
  EXPECT_NE(CComXML::findNodeByName("IN", root), nullptr);
  EXPECT_NE(CComXML::findNodeByName("g", root), nullptr);
  EXPECT_EQ(CComXML::findNodeByName("hidden", root), nullptr) << "a gate ends the scope of names";
}

TEST(ComXML, NodeParametersAndKeys) {
  CComNode node("f.zsx");
  node.addKeyVal(_ST_KEYVAL{"Width", "10"});
  node.addKeyVal(_ST_KEYVAL{"", "ignored"});
  node.addKey("Disabled");
  EXPECT_EQ(node.getParamArr()->getSize(), 1);
  EXPECT_STREQ(node.getParam("WIDTH")(), "10");
  EXPECT_STREQ(node.getParam("height")(), "");
  EXPECT_EQ(node.setParam("width", "20"), 1);
  EXPECT_EQ(node.setParam("height", "5"), 0);
  EXPECT_EQ(node.getParamArr()->getSize(), 1);
  EXPECT_STREQ(node.getParam("Width")(), "20");
  EXPECT_EQ(node.isExistKey("disabled"), 1);
  EXPECT_EQ(node.isExistKey("width"), 0);
  EXPECT_STREQ(node.getFileName()(), "f.zsx");
}

TEST(ComXML, DeepAndLongDocumentsNeitherOverflowNorLeak) {
  std::string deep, wide = "<r>";
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  for (int i = 0; i < 200000; ++i) wide += "<c/>";
  wide += "</r>";
  for (const std::string* text : {&deep, &wide}) {
    CComXML xml;
    ASSERT_EQ(xml.parse(text->c_str()), 1);
    EXPECT_EQ(xml.searchNode("missing"), nullptr);
  }
}

TEST(ComXML, LoadsFilesUpToTheirFirstNul) {
  auto folder = std::filesystem::temp_directory_path() / ("zb_utl_tests_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    const char* file;
    std::string bytes;
    int loaded;
    const char* tree;
  } cases[] = {
      {"Screen.zsx", "<a><b/></a>", 1, "a {b}"},
      {"nul.zsx", std::string("<a/>\0<b", 7), 1, "a"},
      {"empty.zsx", "", 0, ""},
      {"bad.zsx", "<a>", 0, ""},
  };
  testing::internal::CaptureStdout();
  for (const auto& c : cases) {
    std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
    CComXML xml;
    // Windows callers name files in any case, with backslashes.
    std::string path = (folder / c.file).string();
    for (char& ch : path) ch = ch == '/' ? '\\' : ch;
    EXPECT_EQ(xml.loadXML(path.c_str()), c.loaded) << c.file;
    if (c.loaded) {
      EXPECT_EQ(Describe(xml.getRoot()), c.tree) << c.file;
    }
    EXPECT_STREQ(xml.getFileName()(), path.c_str());
  }
  CComXML xml;
  EXPECT_EQ(xml.loadXML((folder / "missing.zsx").c_str()), 0);
  std::string dummy;
  EXPECT_EQ(xml.loadFile((folder / "missing.zsx").c_str(), &dummy), -1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("file open fail"), std::string::npos);
  std::filesystem::remove_all(folder);
}

}  // namespace
