// The section walk and the assembly of a wizard strategy's formula source.
#include "KestrinText.h"
#include "QLGenerator.h"
#include "StrategySections.h"

namespace {

// The size check comes first because the subtraction would wrap round for a text shorter than the
// tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Appends the source of all descendants to `out`, depth first, with this node's condition
// parameters as the word between its children. Starting from " (", an AND group with conditions a
// and b grows to " ((a)", then a line feed and "AND(b)", and is closed with ")". The end of the
// condition text tells whether a group has just been opened, so no separate state is kept. False
// means a signal gave neither condition nor exit code, and the whole walk stops.
bool StrategyNode::CollectSource(SourcePieces& out) const {
  CQLGenerator* generator = CQLGenerator::Instance();
  const std::string& op = conditionParams;
  for (const auto& child : Children()) {
    const StrategyNode& n = *child;
    if (!n.IsOperator()) {
      generator->GenerateSignal(n);
      // The generator keeps only its latest result, so all of it is read before the recursion can
      // generate another signal.
      const std::string c = generator->GetCondition();
      const std::string e = generator->GetExitCode();
      if (c.empty() && e.empty()) {
        out.condition.clear();
        return false;
      }
      const std::string names = generator->GetVarNames();
      // Each entry starts with a comma and a blank; BuildSource cuts these two characters off the
      // first one.
      if (!names.empty()) out.varList += ", " + names + "\n";
      out.varDefs += generator->GetVarDefs();
      if (!c.empty()) {
        // The first condition of a group has nothing before it to be joined to.
        if (!EndsWith(out.condition, "(")) out.condition += "\n" + op;
        out.condition += "(" + c + ")";
      }
      if (!e.empty()) out.exitCode += e + "\n";
    } else {
      out.condition += EndsWith(out.condition, "(") ? std::string(" (") : op + " (";
    }
    if (!n.CollectSource(out)) {
      out.condition.clear();
      return false;
    }
    if (!n.IsOperator()) continue;
    if (EndsWith(out.condition, "(")) {
      // The group received no condition: it vanishes with its operator.
      out.condition.resize(out.condition.size() - 2);
      if (EndsWith(out.condition, "AND")) {
        out.condition.resize(out.condition.size() - 3);
      } else if (EndsWith(out.condition, "OR")) {
        out.condition.resize(out.condition.size() - 2);
      }
    } else {
      out.condition += ")\n";
    }
  }
  return true;
}

namespace {

struct SectionBlock {
  const char* heading;
  const char* order;  // the rule's order line; none for management sections
  // A management section shares its flag with the exit rule of the same side, so either one sets
  // it.
  unsigned flag;
};

// Indexed by section number. A null order makes BuildSource write exit code instead of a
// condition.
constexpr SectionBlock kBlocks[StrategySections::kSectionCount] = {
    {"\n-- buy -------------------------------------------\n", "    Buy Next bar at Market\nend;\n",
     StrategySections::kBuyRule},
    {"\n-- exitLong -------------------------------------\n", "    exitLong Next bar at Market\nend;\n",
     StrategySections::kExitLongRule},
    {"\n-- sell -----------------------------------------\n", "    Sell Next bar at Market\nend;\n",
     StrategySections::kSellRule},
    {"\n-- exitshort ------------------------------------\n", "    exitShort Next bar at Market\nend;\n",
     StrategySections::kExitShortRule},
    {"\n-- exitlong time/money management ---------------\n", nullptr, StrategySections::kExitLongRule},
    {"\n-- exitshort time/money management --------------\n", nullptr, StrategySections::kExitShortRule},
};

}  // namespace

// Joins the six sections into one source, with the variable list first, then the definitions, then
// the blocks that use them. An empty result means a signal could not be generated. Headings are
// written for empty sections too, but a flag is set only where a rule or exit code follows.
std::string StrategySections::BuildSource(std::string* parameterText) {
  flags = 0;
  // Numbering restarts with each build, so it does not depend on earlier builds.
  CQLGenerator::SignalCounter() = 0;
  if (parameterText) parameterText->clear();
  // Shared by all sections: names and definitions pile up over the loop, while condition and exit
  // code are emptied after each section.
  SourcePieces collected;
  std::string blocks;
  for (int i = 0; i < kSectionCount; ++i) {
    if (!roots[i].CollectSource(collected)) return {};
    const SectionBlock& block = kBlocks[i];
    blocks += block.heading;
    if (block.order && !collected.condition.empty()) {
      blocks += "if " + collected.condition + " then\n" + block.order;
      flags |= block.flag;
    } else if (!block.order && !collected.exitCode.empty()) {
      blocks += "\n" + collected.exitCode;
      flags |= block.flag;
    }
    // Otherwise the buy condition would run on into the exitLong rule.
    collected.condition.clear();
    // Exit code of the rule sections is not written; the short management
    // section is the last, so nothing of it is kept either.
    collected.exitCode.clear();
  }
  std::string source = collected.varDefs + blocks;
  if (!collected.varList.empty())
    source = "\n--------------------------------------------------------\nvar " + collected.varList.substr(2) + ";\n" +
             source;
  return source;
}
