/*
 * Keeps the strategy as six root nodes, one per section, places new nodes in both the document and
 * its tree view, and saves or reloads everything as text. The roots are fixed: clearing and
 * loading drop only their children. A node's position in the document and in the view is chosen
 * together, since the document order decides the saved text and the generated source.
 */
#include "StrategySections.h"

#include "KestrinText.h"
#include "QNLog.h"
#include "platform/win.h"

namespace {
constexpr const char* kVersion = "VER_4_0";
// Indexed by section number, as is kBlocks in the source assembly; the two orders must stay in
// step.
constexpr const char* kCodes[] = {"LE", "LX", "SE", "SX", "LXEXT", "SXEXT"};
}  // namespace

const char* StrategySections::SectionCode(int section) {
  return section >= 0 && section < kSectionCount ? kCodes[section] : "";
}

StrategySections::StrategySections() {
  for (int i = 0; i < kSectionCount; ++i) {
    roots[i].category = "QL";
    roots[i].subcategory = "Strategy";
    roots[i].signalName = kCodes[i];
    roots[i].sectionIndex = i;
  }
}

void StrategySections::AppendNode(std::unique_ptr<StrategyNode> node, int section, SectionTreeView* tree) {
  AddNode(std::move(node), section, tree, true);
}

void StrategySections::InsertNode(std::unique_ptr<StrategyNode> node, int section, SectionTreeView* tree) {
  AddNode(std::move(node), section, tree, false);
}

// Takes the node over in every case, so a refused node is destroyed on return. Appending puts it
// last in the group, inserting puts it right after the selected signal or first in the selected
// operator.
void StrategySections::AddNode(std::unique_ptr<StrategyNode> node, int section, SectionTreeView* tree,
                               bool append) {
  if (!tree || section < 0 || section >= kSectionCount) return;
  StrategyNode& root = roots[section];
  node->treeControl = tree;
  TreeItem selected = tree->GetSelectedItem();
  if (!selected) {
    // With nothing selected only an operator is accepted, at the top level; a signal is dropped.
    if (node->IsOperator()) {
      StrategyNode* added = root.AddChild(std::move(node));
      tree->SelectItem(added->InsertTreeItem(SectionTreeView::kRoot, SectionTreeView::kLast));
    }
    tree->RedrawAndFocus();
    return;
  }
  StrategyNode* at = root.FindByItem(selected);
  // The selected item belongs to no node of this section, so there is no place to add to.
  if (!at || at == &root) {
    FShowStrMsg(FGetIdMsg("MWZT_CAPTION"), MB_OK | MB_ICONINFORMATION, FGetIdMsg("MWZM_APPLYAGAIN"), "");
    tree->RedrawAndFocus();
    return;
  }
  StrategyNode* added = nullptr;
  TreeItem parentItem = nullptr;
  if (at->IsOperator()) {
    parentItem = at->treeItem;
    // The null sibling means the first place, matching kFirst in the view below.
    added = append ? at->AddChild(std::move(node)) : at->InsertChildAfter(std::move(node), nullptr);
    added->InsertTreeItem(parentItem, append ? SectionTreeView::kLast : SectionTreeView::kFirst);
  } else {
    StrategyNode* group = at->parent;
    // Top-level nodes hang from the view's root position, not from an item of the section's root
    // node.
    parentItem = group == &root ? SectionTreeView::kRoot : group->treeItem;
    // With A, B, C and B selected, appending gives A, B, C, N and inserting gives A, B, N, C.
    added = append ? group->AddChild(std::move(node)) : group->InsertChildAfter(std::move(node), at);
    added->InsertTreeItem(parentItem, append ? SectionTreeView::kLast : at->treeItem);
  }
  if (parentItem) tree->Expand(parentItem);
  tree->SelectItem(added->treeItem);
  tree->RedrawAndFocus();
}

void StrategySections::ClearAll() {
  for (StrategyNode& root : roots)
    if (root.treeControl) root.treeControl->DeleteAllItems();
  for (StrategyNode& root : roots) root.DeleteChildren();
}

std::string StrategySections::GetDocumentText() const {
  std::string text = std::string(kVersion) + "\n";
  for (const StrategyNode& root : roots) text += root.ToText("");
  return text;
}

// Returns 1 when the text was taken and 0 when its first line is not the expected version. That
// check comes before anything is deleted, so a refused text leaves the document unchanged.
int StrategySections::RestoreDocumentText(const std::string& text) {
  KTexts lines;
  SplitTokens(text, "\n", lines);
  if (lines.empty() || lines[0] != kVersion) {
    FShowStrMsg("", MB_OK, "Old Version Brevik Strategy!", "");
    return 0;
  }
  for (StrategyNode& root : roots) root.DeleteChildren();
  int section = 0;
  size_t previousDepth = 0;
  StrategyNode* current = nullptr;
  StrategyNode* last = nullptr;
  std::vector<StrategyNode*> stack;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) break;
    // The level is the number of bytes before the first "~", one tab for each.
    const size_t depth = NextToken(line, "~").size();
    if (depth == 0) {
      // Lines after the sixth section are not part of the document.
      if (section == kSectionCount) break;
      // Sections are told apart by their order in the text, not by the code on the line.
      current = &roots[section];
      current->FromText(line);
      stack.clear();
      last = nullptr;
      ++section;
      previousDepth = 0;
      continue;
    }
    // Going deeper makes the last added node the parent and stacks the old one. For levels 1, 2, 1
    // the root is stacked at 2 and taken back at the second 1. Level 1 needs no push, because the
    // section line has already made the root current.
    if (depth != 1 && depth > previousDepth) {
      stack.push_back(current);
      current = last;
      previousDepth = depth;
    } else if (depth < previousDepth) {
      // A jump over several levels stacked only one parent, so the stack can run out before the
      // count does.
      for (size_t n = previousDepth - depth; n > 0 && !stack.empty(); --n) {
        current = stack.back();
        stack.pop_back();
      }
      previousDepth = depth;
    }
    // Nodes before the first section line, or below a level that has no
    // node, have no parent to go to.
    if (!current) {
      last = nullptr;
      continue;
    }
    auto node = std::make_unique<StrategyNode>();
    node->FromText(line);
    // The counter already points at the next section.
    node->sectionIndex = section - 1;
    last = current->AddChild(std::move(node));
  }
  return 1;
}
