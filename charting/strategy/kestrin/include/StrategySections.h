#pragma once
// The wizard's strategy document: six section trees, in the order entry
// long, exit long, entry short, exit short, long and short time and money
// management. Written as one text (the stored form) and turned into the
// strategy's formula source.
#include <memory>
#include <string>

#include "StrategyNode.h"

class StrategySections {
 public:
  enum Section { kLE, kLX, kSE, kSX, kLXEXT, kSXEXT, kSectionCount };
  // Flags of the rules written by the last BuildSource.
  enum : unsigned { kBuyRule = 0x20, kExitLongRule = 0x40, kSellRule = 0x80, kExitShortRule = 0x100 };

  StrategySections();

  StrategyNode roots[kSectionCount];
  unsigned flags = 0;

  void AppendNode(std::unique_ptr<StrategyNode> node, int section, SectionTreeView* tree);
  void InsertNode(std::unique_ptr<StrategyNode> node, int section, SectionTreeView* tree);
  void ClearAll();
  std::string GetDocumentText() const;
  // 1 when rebuilt, 0 for a text of an older kind (the trees stay as they are).
  int RestoreDocumentText(const std::string& text);
  // The strategy source, or empty when a signal yields nothing; the
  // parameter text kept with the formula (always empty: no inputs).
  std::string BuildSource(std::string* parameterText = nullptr);

  static const char* SectionCode(int section);

 private:
  void AddNode(std::unique_ptr<StrategyNode> node, int section, SectionTreeView* tree, bool append);
};
