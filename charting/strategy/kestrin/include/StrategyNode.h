#pragma once
// A node of the wizard's strategy document: a section root, an "AND"/"OR"
// operator node or a signal node copied from the catalogue. A node owns its
// children; their order is the order of the tree items and of the
// generated conditions. One text line stands for one node in the document.
#include <memory>
#include <string>
#include <vector>

#include "SignalCatalogue.h"

// The tree control that shows one section. The model speaks to it through
// this interface only, so it needs no window; the signal selection page
// puts a tree control behind it.
using TreeItem = void*;
class SectionTreeView {
 public:
  // Insertion places besides an item handle.
  static inline TreeItem const kRoot = nullptr;
  static inline TreeItem const kFirst = reinterpret_cast<TreeItem>(-0x10001);
  static inline TreeItem const kLast = reinterpret_cast<TreeItem>(-0x10002);

  virtual ~SectionTreeView() = default;
  virtual bool IsWindow() const = 0;
  virtual TreeItem GetSelectedItem() const = 0;
  // (text, image, selected image, parent item or kRoot, item after or kFirst/kLast)
  virtual TreeItem InsertItem(const std::string& text, int image, int selectedImage, TreeItem parent,
                              TreeItem after) = 0;
  virtual void DeleteItem(TreeItem item) = 0;
  virtual void DeleteAllItems() = 0;
  virtual void Expand(TreeItem item) = 0;
  virtual void SelectItem(TreeItem item) = 0;
  // Erase and invalidate at once, then take the focus.
  virtual void RedrawAndFocus() = 0;
};

struct ParamDef {
  std::string label;
  std::string type;
  std::vector<std::string> range;

  bool operator==(const ParamDef&) const = default;
};

// The pieces collected while the sections of a strategy are walked.
struct SourcePieces {
  std::string varList, varDefs, condition, exitCode;
};

class StrategyNode {
 public:
  StrategyNode() = default;
  virtual ~StrategyNode() = default;
  StrategyNode(const StrategyNode&) = delete;
  StrategyNode& operator=(const StrategyNode&) = delete;

  StrategyNode* parent = nullptr;
  std::string category;
  std::string subcategory;
  std::string indicator1;
  std::string indicator2;
  std::string conditionType;
  std::string signalName;
  std::string conditionParams;
  std::string indicator1Head;
  std::vector<ParamDef> indicator1Defs;
  std::vector<std::string> indicator1Values;
  std::string indicator2Head;
  std::vector<ParamDef> indicator2Defs;
  std::vector<std::string> indicator2Values;
  TreeItem treeItem = nullptr;
  SectionTreeView* treeControl = nullptr;
  int sectionIndex = 0;

  const std::vector<std::unique_ptr<StrategyNode>>& Children() const { return children_; }
  bool IsOperator() const { return category == "AND" || category == "OR"; }

  void CopyFrom(const StrategyNode& other);
  void FillFromIndex(const IndexData& record);
  static void ParseIndicator(const std::string& definition, const std::string& values, std::string& head,
                             std::vector<ParamDef>& defs, std::vector<std::string>& out);
  StrategyNode* AddChild(std::unique_ptr<StrategyNode> child);
  StrategyNode* InsertChildAfter(std::unique_ptr<StrategyNode> child, const StrategyNode* sibling);
  // Deletes the child's item and the child; the child before it, or none.
  StrategyNode* RemoveChild(StrategyNode* child);
  void DeleteChildren();
  void DeleteItem();
  StrategyNode* FindByItem(TreeItem item);
  void FillTree(SectionTreeView* tree, TreeItem parentItem);
  TreeItem InsertTreeItem(TreeItem parentItem, TreeItem after);
  std::string ToText(const std::string& depthMarker) const;
  void FromText(const std::string& line);
  void SaveAsInitialValues() const;
  void RestoreInstallValues();
  // Walks the children into `out` (this node's operator text joins their
  // conditions); false when a signal yields neither condition nor exit code.
  bool CollectSource(SourcePieces& out) const;

 private:
  std::vector<std::unique_ptr<StrategyNode>> children_;
};
