/*
 * Holds one node of a strategy tree: it loads itself from a catalogue record, owns its children,
 * mirrors itself in a tree view and turns itself into lines of text and back. Catalogue data and
 * saved lines both pass through FillFromIndex and ParseIndicator, so definitions and values are
 * split in one place. A parent owns its children through unique pointers, while the parent link
 * and the pointers handed out are plain ones that end with the node. The tree control must be set
 * before an item is inserted.
 */
#include "StrategyNode.h"

#include <algorithm>

#include "KestrinText.h"

// Children are not copied. The tree item and parent are, so the copy refers to the same place in
// the view as its source.
void StrategyNode::CopyFrom(const StrategyNode& other) {
  parent = other.parent;
  category = other.category;
  subcategory = other.subcategory;
  indicator1 = other.indicator1;
  indicator2 = other.indicator2;
  conditionType = other.conditionType;
  signalName = other.signalName;
  conditionParams = other.conditionParams;
  indicator1Head = other.indicator1Head;
  indicator1Defs = other.indicator1Defs;
  indicator1Values = other.indicator1Values;
  indicator2Head = other.indicator2Head;
  indicator2Defs = other.indicator2Defs;
  indicator2Values = other.indicator2Values;
  treeItem = other.treeItem;
  treeControl = other.treeControl;
  sectionIndex = other.sectionIndex;
}

void StrategyNode::FillFromIndex(const IndexData& record) {
  category = record.category;
  subcategory = record.subcategory;
  conditionType = record.conditionType;
  indicator1 = record.indicator1;
  signalName = record.signalName;
  indicator2 = record.indicator2;
  conditionParams = record.conditionParams;
  ParseIndicator(record.indicator1Def, record.indicator1Values, indicator1Head, indicator1Defs, indicator1Values);
  ParseIndicator(record.indicator2Def, record.indicator2Values, indicator2Head, indicator2Defs, indicator2Values);
}

// Splits at three levels: commas between parameters, backquotes inside one, "@" between its
// choices. The definition "X,Len`N`5@10" with the values "14" gives the head "X", one definition
// {Len, N, {5, 10}} and the value list {14}. The outputs are emptied first, so nothing of a
// previous signal survives an empty definition.
void StrategyNode::ParseIndicator(const std::string& definition, const std::string& values, std::string& head,
                                  std::vector<ParamDef>& defs, std::vector<std::string>& out) {
  defs.clear();
  out.clear();
  head.clear();
  if (definition.empty()) return;
  const KTexts parts = SplitFields(definition, ',');
  head = parts[0];
  // A head without parameters leaves the value list empty, whatever the values text holds.
  if (parts.size() == 1) return;
  for (size_t i = 1; i < parts.size(); ++i) {
    const KTexts sub = SplitFields(parts[i], '`');
    if (sub.size() < 3) continue;
    defs.push_back({sub[0], sub[1], SplitFields(sub[2], '@')});
  }
  // An empty values text still gives a list of one empty text, not an empty list.
  out = SplitFields(values, ',');
}

// Takes ownership of a child that must not be null; the returned pointer stays good until the
// child is removed or its parent goes.
StrategyNode* StrategyNode::AddChild(std::unique_ptr<StrategyNode> child) {
  child->parent = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

// No sibling means the first place; a sibling that is not among the children means the last.
StrategyNode* StrategyNode::InsertChildAfter(std::unique_ptr<StrategyNode> child, const StrategyNode* sibling) {
  child->parent = this;
  auto at = children_.begin();
  if (sibling) {
    at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == sibling; });
    if (at != children_.end()) ++at;
  }
  return children_.insert(at, std::move(child))->get();
}

// Returns the sibling before the removed child, or null when the child was the first or was not
// found; the two cases look alike to the caller.
StrategyNode* StrategyNode::RemoveChild(StrategyNode* child) {
  auto at = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (at == children_.end()) return nullptr;
  // Taken before the erase, which invalidates the iterator but not the neighbouring node.
  StrategyNode* before = at == children_.begin() ? nullptr : std::prev(at)->get();
  (*at)->DeleteItem();
  children_.erase(at);
  return before;
}

void StrategyNode::DeleteChildren() { children_.clear(); }

void StrategyNode::DeleteItem() {
  // The view may already be destroyed when the node goes, hence the window check before the item
  // is touched.
  if (treeControl && treeControl->IsWindow() && treeItem) treeControl->DeleteItem(treeItem);
  DeleteChildren();
}

StrategyNode* StrategyNode::FindByItem(TreeItem item) {
  if (treeItem == item) return this;
  for (auto& child : children_)
    if (StrategyNode* found = child->FindByItem(item)) return found;
  return nullptr;
}

TreeItem StrategyNode::InsertTreeItem(TreeItem parentItem, TreeItem after) {
  if (!treeControl) return nullptr;
  treeItem = treeControl->InsertItem(signalName, 0, 1, parentItem, after);
  return treeItem;
}

void StrategyNode::FillTree(SectionTreeView* tree, TreeItem parentItem) {
  for (auto& child : children_) {
    child->treeControl = tree;
    TreeItem item = child->InsertTreeItem(parentItem, SectionTreeView::kLast);
    child->FillTree(tree, item);
    // Expanded only after the recursion, when the item has its sub-items.
    tree->Expand(item);
  }
}

// Writes seven fields joined by "~", this node first and then its children. The marker is the
// first field and grows by one tab a level: empty for a root, one tab for its children, two for
// theirs. RestoreDocumentText reads the level back from its length.
std::string StrategyNode::ToText(const std::string& depthMarker) const {
  std::string text = JoinTexts({depthMarker, category, subcategory, signalName, conditionParams,
                                JoinTexts(indicator1Values, ","), JoinTexts(indicator2Values, ",")},
                               "~") +
                     "\n";
  for (const auto& child : children_) text += child->ToText(depthMarker + "\t");
  return text;
}

void StrategyNode::FromText(const std::string& line) {
  const KTexts fields = SplitFields(line, '~');
  // Trailing empty fields count, so a node without values still has seven. Any other count leaves
  // the node as it was.
  if (fields.size() != 7) return;
  category = fields[1];
  subcategory = fields[2];
  signalName = fields[3];
  if (IsOperator()) {
    // An operator carries its word in the condition parameters, where CollectSource reads it to
    // join the children.
    signalName = conditionParams = category;
    return;
  }
  IndexData record;
  SignalCatalogue::Instance()->Find(fields[2], fields[3], record);
  // Replaces the fields read so far with the record's and brings in the definitions and initial
  // values. The line's own parameters must therefore follow, or they would be overwritten.
  FillFromIndex(record);
  conditionParams = fields[4];
  // An indicator without parameter definitions takes no values from the line.
  if (!fields[5].empty() && !indicator1Defs.empty()) indicator1Values = SplitFields(fields[5], ',');
  // An empty field keeps the values the catalogue record supplied.
  if (!fields[6].empty() && !indicator2Defs.empty()) indicator2Values = SplitFields(fields[6], ',');
}

void StrategyNode::SaveAsInitialValues() const {
  SignalCatalogue::Instance()->SaveInitialValues(subcategory, signalName, JoinTexts(indicator1Values, ","),
                                                 JoinTexts(indicator2Values, ","));
}

void StrategyNode::RestoreInstallValues() {
  SignalCatalogue* catalogue = SignalCatalogue::Instance();
  // The catalogue is reset before the lookup, so the record read back holds the installed values.
  // Filling from it also replaces the node's condition parameters.
  catalogue->RestoreInstallValues(subcategory, signalName);
  IndexData record;
  catalogue->Find(subcategory, signalName, record);
  FillFromIndex(record);
}
