/*
 * Implements SectionTreeView in memory, so code that drives a tree can run without a window and
 * its result can be read back as text. An item's address is the handle given to callers. Sibling
 * lists, with top_ for items without a parent, hold plain pointers and define the order, while
 * items_ alone owns the items.
 */
#pragma once
// A bare tree control for the model: items with text, parent and order,
// a selection, and counts of the calls the model makes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StrategyNode.h"

namespace kestrintest {

class FakeTree : public SectionTreeView {
 public:
  struct Item {
    std::string text;
    Item* parent = nullptr;
    std::vector<Item*> children;
    bool expanded = false;
  };

  bool IsWindow() const override { return true; }
  TreeItem GetSelectedItem() const override { return selected; }
  TreeItem InsertItem(const std::string& text, int, int, TreeItem parent, TreeItem after) override {
    items_.push_back(std::make_unique<Item>());
    Item* item = items_.back().get();
    item->text = text;
    item->parent = static_cast<Item*>(parent);
    std::vector<Item*>& list = item->parent ? item->parent->children : top_;
    if (after == kFirst) {
      list.insert(list.begin(), item);
    } else if (after == kLast) {
      list.push_back(item);
    } else {
      // With siblings A, B, C and `after` B, the new item lands at index 2, between B and C. A
      // handle not found among the siblings appends the item instead.
      auto at = std::find(list.begin(), list.end(), static_cast<Item*>(after));
      list.insert(at == list.end() ? at : at + 1, item);
    }
    return item;
  }
  // Only unlinks the item from its siblings: its subtree leaves Dump with it, yet the memory stays
  // in items_, so old handles still point to live objects. One call counts once, however many
  // descendants go.
  void DeleteItem(TreeItem handle) override {
    Item* item = static_cast<Item*>(handle);
    std::vector<Item*>& list = item->parent ? item->parent->children : top_;
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    ++deletes;
  }
  void DeleteAllItems() override {
    top_.clear();
    selected = nullptr;
    ++clears;
  }
  void Expand(TreeItem item) override { static_cast<Item*>(item)->expanded = true; }
  void SelectItem(TreeItem item) override { selected = item; }
  void RedrawAndFocus() override { ++redraws; }

  // The tree as text: one line per item, indented by two blanks per level.
  std::string Dump() const {
    std::string out;
    DumpList(top_, 0, out);
    return out;
  }

  TreeItem selected = nullptr;
  int redraws = 0, deletes = 0, clears = 0;

 private:
  static void DumpList(const std::vector<Item*>& list, int depth, std::string& out) {
    for (const Item* item : list) {
      out += std::string(static_cast<size_t>(depth) * 2, ' ') + item->text + "\n";
      DumpList(item->children, depth + 1, out);
    }
  }
  std::vector<std::unique_ptr<Item>> items_;
  std::vector<Item*> top_;
};

}  // namespace kestrintest
