/*
 * Covers the strategy document: nodes filled from the catalogue, their one-line text form, their
 * place in a tree control and the text of the whole document. A StrategySections object holds six
 * root nodes, one per section, and each node owns its children. Nodes reach a root either directly
 * through AddChild or through AppendNode and InsertNode, which follow the tree's selection.
 * GetDocumentText writes the sections in fixed order and RestoreDocumentText rebuilds the nodes
 * from that text, looking signals up in the catalogue again, so the index file has to exist before
 * a signal node is made or restored.
 */
#include <gtest/gtest.h>

#include "FakeTree.h"
#include "KestrinFixture.h"
#include "StrategySections.h"

namespace {

using kestrintest::FakeTree;
using kestrintest::KestrinTest;

const char* kIndex =
    "Price~T0~Osc~~RSI,Length`I`1@100,Bad`I~14~~\r\n"
    "Price~C0~Avg~~Avg,Price`I`0@3,Len`I`1~3,5~Avg,Price`I`0@3,Len`I`1~3,20\r\n"
    "Candle~CP~Pattern~~Hammer~~~\r\n";

class DocumentTest : public KestrinTest {
 protected:
  void SetUp() override {
    KestrinTest::SetUp();
    WriteRaw("KestrinIndex.dat", kIndex);
  }
  // Takes the same route as a real signal, through Find and FillFromIndex. The check is an EXPECT
  // because a function that returns a value cannot use ASSERT; after a failed lookup the node is
  // filled from an empty record.
  std::unique_ptr<StrategyNode> Signal(const char* subcategory, const char* name, int section = 0) {
    IndexData record;
    EXPECT_EQ(SignalCatalogue::Instance()->Find(subcategory, name, record), 1) << name;
    auto node = std::make_unique<StrategyNode>();
    node->FillFromIndex(record);
    node->sectionIndex = section;
    return node;
  }
  // An operator has no catalogue record. Its word stands in category, name and parameters alike,
  // which is also how it looks in the text: ~AND~~AND~AND~~.
  static std::unique_ptr<StrategyNode> Operator(const char* op, int section = 0) {
    auto node = std::make_unique<StrategyNode>();
    node->category = node->signalName = node->conditionParams = op;
    node->sectionIndex = section;
    return node;
  }
};

TEST_F(DocumentTest, FillFromIndexParsesDefinitions) {
  auto node = Signal("Osc", "RSI Trend");
  EXPECT_EQ(node->indicator1Head, "RSI");
  // A part with fewer than three sub-fields is no parameter.
  ASSERT_EQ(node->indicator1Defs.size(), 1u);
  // Backticks split a part into name, type and a third piece, and @ splits that piece into a list,
  // so 1@100 becomes {"1", "100"}.
  EXPECT_EQ(node->indicator1Defs[0], (ParamDef{"Length", "I", {"1", "100"}}));
  EXPECT_EQ(node->indicator1Values, (std::vector<std::string>{"14"}));
  EXPECT_TRUE(node->indicator2Head.empty());
  EXPECT_TRUE(node->indicator2Values.empty());
  EXPECT_EQ(node->conditionParams, "1,0,1");
}

// The definitions decide how many values a node has. With no definition the values 1,2 are
// dropped, one definition with an empty text gives a single empty value, and a gap as in 1,,2
// stays an empty entry instead of moving the 2 forward.
TEST_F(DocumentTest, ParseIndicatorTable) {
  struct Case {
    const char* def;
    const char* values;
    const char* head;
    size_t defs;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"", "1,2", "", 0, {}},
      {"OBV", "1,2", "OBV", 0, {}},
      {"A,x`I`-", "", "A", 1, {""}},
      {"A,x`I`-,y`F`0@1", "1,,2", "A", 2, {"1", "", "2"}},
      {"A,x`I`-`extra", "4", "A", 1, {"4"}},
  };
  for (const Case& c : cases) {
    // The outputs start with old content to show that ParseIndicator replaces them and does not
    // append.
    std::string head = "old";
    std::vector<ParamDef> defs{{}};
    std::vector<std::string> out{"old"};
    StrategyNode::ParseIndicator(c.def, c.values, head, defs, out);
    EXPECT_EQ(head, c.head) << c.def;
    EXPECT_EQ(defs.size(), c.defs) << c.def;
    EXPECT_EQ(out, c.out) << c.def;
  }
}

// FromText uses subcategory and name to look up the catalogue, which supplies the definitions, and
// takes parameters and values from the line. An empty value field keeps the catalogue's value, so
// the second row still has 14. For AND and OR only the category field counts: x, y and z in the
// fifth row are overwritten with OR.
TEST_F(DocumentTest, NodeLineRoundTrips) {
  struct Case {
    const char* line;
    const char* category;
    const char* name;
    const char* params;
    std::vector<std::string> values1, values2;
  };
  const Case cases[] = {
      {"\t~Price~Osc~RSI Trend~1,0,3~21~", "Price", "RSI Trend", "1,0,3", {"21"}, {}},
      {"\t~Price~Osc~RSI Trend~2,1,1~~", "Price", "RSI Trend", "2,1,1", {"14"}, {}},
      {"\t\t~Price~Avg~Avg 1 / Avg 2 Cross~0,1,4~1,9~2,50", "Price", "Avg 1 / Avg 2 Cross", "0,1,4", {"1", "9"},
       {"2", "50"}},
      {"\t~AND~~AND~AND~~", "AND", "AND", "AND", {}, {}},
      {"\t~OR~x~y~z~~", "OR", "OR", "OR", {}, {}},
      // No parameter definitions: no values, whatever the line holds.
      {"\t~Candle~Pattern~Hammer~1,3~5~", "Candle", "Hammer", "1,3", {}, {}},
      // Unknown signal: empty texts, the line's parameters and values.
      {"\t~Price~Osc~Gone~1,1~4~", "", "", "1,1", {}, {}},
  };
  for (const Case& c : cases) {
    StrategyNode node;
    node.FromText(c.line);
    EXPECT_EQ(node.category, c.category) << c.line;
    EXPECT_EQ(node.signalName, c.name) << c.line;
    EXPECT_EQ(node.conditionParams, c.params) << c.line;
    EXPECT_EQ(node.indicator1Values, c.values1) << c.line;
    EXPECT_EQ(node.indicator2Values, c.values2) << c.line;
  }
  StrategyNode node;
  node.FromText("\t~Price~Avg~Avg 1 / Avg 2 Cross~0,1,4~1,9~2,50");
  // A node does not remember its depth: it was read with one tab and is written with the two tabs
  // the caller passes.
  EXPECT_EQ(node.ToText("\t\t"), "\t\t~Price~Avg~Avg 1 / Avg 2 Cross~0,1,4~1,9~2,50\n");
}

// A node line splits at ~ into exactly seven fields, counting the leading tabs as the first. The
// last two lines here have eight and six, so they are ignored and the node stays untouched.
TEST_F(DocumentTest, LinesOfOtherFieldCountsRestoreNothing) {
  for (const char* line : {"", "~a~b", "\t~Price~Osc~RSI Trend~1,0,1~14~~", "\t~Price~Osc~RSI Trend~1,0,1~14"}) {
    StrategyNode node;
    node.signalName = "kept";
    node.FromText(line);
    EXPECT_EQ(node.signalName, "kept") << line;
  }
}

TEST_F(DocumentTest, NodeWithoutValuesEndsInTwoEmptyFields) {
  auto op = Operator("AND");
  EXPECT_EQ(op->ToText("\t"), "\t~AND~~AND~AND~~\n");
}

// The order of the children goes from a, b to first, a, b and then first, a, middle, b. A null
// sibling means insert at the front. RemoveChild returns the sibling before the removed node, or
// null when there was none.
TEST_F(DocumentTest, ChildOperations) {
  StrategyNode root;
  StrategyNode* a = root.AddChild(Operator("AND"));
  StrategyNode* b = root.AddChild(Operator("OR"));
  StrategyNode* first = root.InsertChildAfter(Operator("AND"), nullptr);
  StrategyNode* middle = root.InsertChildAfter(Operator("OR"), a);
  ASSERT_EQ(root.Children().size(), 4u);
  EXPECT_EQ(root.Children()[0].get(), first);
  EXPECT_EQ(root.Children()[2].get(), middle);
  EXPECT_EQ(middle->parent, &root);
  EXPECT_EQ(root.RemoveChild(first), nullptr);
  EXPECT_EQ(root.RemoveChild(b), middle);
  EXPECT_EQ(root.Children().size(), 2u);

  StrategySections other;
  FakeTree tree;
  StrategySections doc;
  doc.roots[0].treeControl = &tree;
  doc.AppendNode(Operator("AND"), 0, &tree);
  // An operator can be added with nothing selected; it lands under the root and its new item
  // becomes the selection. Items are searched per root, so the other document does not find it.
  EXPECT_EQ(doc.roots[0].FindByItem(tree.selected), doc.roots[0].Children()[0].get());
  EXPECT_EQ(other.roots[0].FindByItem(tree.selected), nullptr);
}

// The selection decides the place. On a group, AppendNode adds at its end and InsertNode at its
// front; on a signal, AppendNode adds at the end of the signal's group and InsertNode right behind
// the signal. Each step sets the selection first, because adding a node moves it.
TEST_F(DocumentTest, PlacementOnTheTree) {
  FakeTree tree;
  StrategySections doc;
  doc.roots[0].treeControl = &tree;
  // A signal with nothing selected is not added.
  doc.AppendNode(Signal("Osc", "RSI Trend"), 0, &tree);
  EXPECT_TRUE(doc.roots[0].Children().empty());
  // A refused node still costs one redraw, and no message is shown for it.
  EXPECT_EQ(tree.redraws, 1);
  doc.AppendNode(Operator("AND"), 0, &tree);
  TreeItem group = tree.selected;
  doc.AppendNode(Signal("Osc", "RSI Trend"), 0, &tree);  // into the group
  TreeItem rsi = tree.selected;
  tree.selected = group;
  doc.InsertNode(Signal("Pattern", "Hammer"), 0, &tree);  // first in the group
  tree.selected = rsi;
  doc.InsertNode(Signal("Avg", "Avg 1 / Avg 2 Cross"), 0, &tree);  // right after RSI
  tree.selected = rsi;
  doc.AppendNode(Operator("OR"), 0, &tree);  // last of RSI's group
  EXPECT_EQ(tree.Dump(), "AND\n  Hammer\n  RSI Trend\n  Avg 1 / Avg 2 Cross\n  OR\n");
  // All six section lines are written even when a section is empty. A node directly below a
  // section gets one tab and each further level one more.
  EXPECT_EQ(doc.GetDocumentText(),
            "VER_4_0\n~QL~Strategy~LE~~~\n\t~AND~~AND~AND~~\n\t\t~Candle~Pattern~Hammer~0,1~~\n"
            "\t\t~Price~Osc~RSI Trend~1,0,1~14~\n\t\t~Price~Avg~Avg 1 / Avg 2 Cross~0,0,1~3,5~3,20\n"
            "\t\t~OR~~OR~OR~~\n~QL~Strategy~LX~~~\n~QL~Strategy~SE~~~\n~QL~Strategy~SX~~~\n"
            "~QL~Strategy~LXEXT~~~\n~QL~Strategy~SXEXT~~~\n");
  EXPECT_TRUE(boxes_.empty());

  // An item this section does not know.
  FakeTree elsewhere;
  // The item exists only in the other tree, so no node of this document matches it; the user gets
  // a message and the node is not added.
  TreeItem stranger = elsewhere.InsertItem("x", 0, 1, nullptr, SectionTreeView::kLast);
  tree.selected = stranger;
  doc.AppendNode(Signal("Osc", "RSI Trend"), 0, &tree);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Select an item of this tree");
  EXPECT_EQ(boxes_[0].caption, "Wizard");
  EXPECT_EQ(boxes_[0].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(doc.roots[0].Children()[0]->Children().size(), 4u);

  // Removing a node deletes its item.
  StrategyNode* and1 = doc.roots[0].Children()[0].get();
  // This is Hammer, the first child, and its line disappears from the tree as well.
  and1->RemoveChild(and1->Children()[0].get());
  EXPECT_EQ(tree.Dump(), "AND\n  RSI Trend\n  Avg 1 / Avg 2 Cross\n  OR\n");

  doc.ClearAll();
  EXPECT_EQ(tree.Dump(), "");
  EXPECT_TRUE(doc.roots[0].Children().empty());
}

// The tree of a document as text: name, section index and depth of each node.
std::string Shape(const StrategySections& doc) {
  std::string out;
  // A local function cannot be defined in C++, but a static member of a local struct can, and it
  // can call itself.
  struct Walk {
    static void Node(const StrategyNode& n, int depth, std::string& out) {
      for (const auto& child : n.Children()) {
        out += std::string(static_cast<size_t>(depth), '.') + child->signalName + "#" +
               std::to_string(child->sectionIndex) + "\n";
        Node(*child, depth + 1, out);
      }
    }
  };
  for (int i = 0; i < StrategySections::kSectionCount; ++i) {
    out += std::string(StrategySections::SectionCode(i)) + "\n";
    Walk::Node(doc.roots[i], 1, out);
  }
  return out;
}

// The node lines carry no section number, so comparing shapes also proves that sectionIndex is
// derived again from the position in the text. Sections 1, 2 and 5 stay empty to show that empty
// ones are still counted.
TEST_F(DocumentTest, DocumentRoundTrip) {
  StrategySections doc;
  StrategyNode* group = doc.roots[0].AddChild(Operator("AND", 0));
  group->AddChild(Signal("Osc", "RSI Trend", 0));
  StrategyNode* inner = group->AddChild(Operator("OR", 0));
  inner->AddChild(Signal("Pattern", "Hammer", 0));
  StrategyNode* deeper = inner->AddChild(Operator("AND", 0));
  deeper->AddChild(Signal("Osc", "RSI Trend", 0));
  group->AddChild(Signal("Avg", "Avg 1 / Avg 2 Cross", 0));  // depth 3 back to 2
  doc.roots[0].AddChild(Operator("OR", 0));                    // depth 4 back to 1
  doc.roots[3].AddChild(Operator("AND", 3))->AddChild(Signal("Osc", "RSI Trend", 3));
  doc.roots[4].AddChild(Operator("AND", 4));
  const std::string text = doc.GetDocumentText();

  StrategySections back;
  EXPECT_EQ(back.RestoreDocumentText(text), 1);
  EXPECT_EQ(Shape(back), Shape(doc));
  // Restoring again rebuilds; nothing doubles.
  EXPECT_EQ(back.RestoreDocumentText(text), 1);
  EXPECT_EQ(Shape(back), Shape(doc));
}

// A first line other than VER_4_0 gives 0 and leaves the document alone, so the node named kept
// survives. With the right version the old nodes are gone, even if the text holds nothing else.
TEST_F(DocumentTest, RestoreTable) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::string shape;
  };
  const std::string empty = "LE\nLX\nSE\nSX\nLXEXT\nSXEXT\n";
  // Sections are counted by their order and not by their code, which is why bare ~~~~~~ lines
  // work: AND follows the sixth and gets index 5, while OR after the seventh is dropped. A node
  // before the first section is dropped too, and so is a two-tab line with no one-tab node above
  // it in its section.
  const Case cases[] = {
      {"older version", "VER_3_0\n~QL~Strategy~LE~~~\n\t~AND~~AND~AND~~\n", 0, "LE\n.kept#0\nLX\nSE\nSX\nLXEXT\nSXEXT\n"},
      {"empty text", "", 0, "LE\n.kept#0\nLX\nSE\nSX\nLXEXT\nSXEXT\n"},
      {"empty line ends it", "VER_4_0\n~QL~Strategy~LE~~~\n\t~AND~~AND~AND~~\n\n\t~OR~~OR~OR~~\n", 1,
       "LE\n.AND#0\nLX\nSE\nSX\nLXEXT\nSXEXT\n"},
      {"node before the first section", "VER_4_0\n\t~AND~~AND~AND~~\n~QL~Strategy~LE~~~\n\t~OR~~OR~OR~~\n", 1,
       "LE\n.OR#0\nLX\nSE\nSX\nLXEXT\nSXEXT\n"},
      {"deeper line right after a section", "VER_4_0\n~QL~Strategy~LE~~~\n\t~AND~~AND~AND~~\n~~~LX~~~\n\t\t~OR~~OR~OR~~\n",
       1, "LE\n.AND#0\nLX\nSE\nSX\nLXEXT\nSXEXT\n"},
      {"seventh section ignored",
       "VER_4_0\n~~~~~~\n~~~~~~\n~~~~~~\n~~~~~~\n~~~~~~\n~~~~~~\n\t~AND~~AND~AND~~\n~~~~~~\n\t~OR~~OR~OR~~\n", 1,
       "LE\nLX\nSE\nSX\nLXEXT\nSXEXT\n.AND#5\n"},
      {"version only", "VER_4_0\n", 1, empty},
  };
  for (const Case& c : cases) {
    StrategySections doc;
    // Only the name is changed; it marks the content that was there before the restore.
    doc.roots[0].AddChild(Operator("AND"))->signalName = "kept";
    boxes_.clear();
    EXPECT_EQ(doc.RestoreDocumentText(c.text), c.result) << c.name;
    EXPECT_EQ(Shape(doc), c.shape) << c.name;
    if (c.result == 0) {
      ASSERT_EQ(boxes_.size(), 1u) << c.name;
      EXPECT_EQ(boxes_[0].text, "Old Version Brevik Strategy!");
    }
  }
}

// Only indicator values are saved, so the changed 3,1,2 is not in the file. Restoring resets both
// the values and the condition parameters and removes the entry.
TEST_F(DocumentTest, InitialValuesThroughTheNode) {
  auto node = Signal("Osc", "RSI Trend");
  node->indicator1Values = {"30"};
  node->conditionParams = "3,1,2";
  node->SaveAsInitialValues();
  EXPECT_EQ(ReadRaw("KestrinSave.dat"), "Osc~RSI Trend~30~\r\n");
  node->RestoreInstallValues();
  EXPECT_EQ(node->indicator1Values, (std::vector<std::string>{"14"}));
  EXPECT_EQ(node->conditionParams, "1,0,1");
  EXPECT_EQ(ReadRaw("KestrinSave.dat"), "");
}

}  // namespace
