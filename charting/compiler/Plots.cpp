// Actions of the plot and drawing rules: colour arguments and the kinds and
// bar groups that drawing statements give to plot records.
#include <cstdlib>

#include "QLParserBase.h"

// Looks the number up in a table that counts from 1: 1 gives QNCOLOR_BLACK and 16 gives
// QNCOLOR_LIGHTGRAY. 0, 17 or text that atoi reads as 0 records an error and returns an empty
// string.
std::string CQLParserBase::colourByNumber(antlr::RefToken number) {
  static const char* const kColours[16] = {
      "QNCOLOR_BLACK",     "QNCOLOR_BLUE",     "QNCOLOR_CYAN",      "QNCOLOR_GREEN",
      "QNCOLOR_MAGENTA",   "QNCOLOR_RED",      "QNCOLOR_YELLOW",    "QNCOLOR_WHITE",
      "QNCOLOR_DARKBLUE",  "QNCOLOR_DARKCYAN", "QNCOLOR_DARKGREEN", "QNCOLOR_DARKMAGENTA",
      "QNCOLOR_DARKRED",   "QNCOLOR_DARKBROWN", "QNCOLOR_DARKGRAY", "QNCOLOR_LIGHTGRAY"};
  int value = atoi(number->getText().c_str());
  if (value >= 1 && value <= 16) return kColours[value - 1];
  addError(number->getText(), number, "MCPE_ERRSTR_COLORINDEX");
  m_strExprText = number->getText();
  return "";
}

// The expression kind is set to 2 even when the name is unknown, but the expression type changes
// only for a defined name. The error quotes m_strExprText and the last consumed token, not the
// name passed in.
std::string CQLParserBase::colourVariable(const std::string& name) {
  m_nExprKind = 2;
  if (isDefinedName(name)) {
    m_nExprType = typeOfName(name);
    return getVarRef(name);
  }
  addError(m_strExprText, lastToken(), hasDoubleByteSpace(name) ? "MCPE_ERRSTR_PLSPACE" : "MCPE_ERRSTR_UNDEFINEDVAR");
  return "";
}

// The plot must already be in m_mapPlot, since nothing is created here.
void CQLParserBase::setPlotKind(antlr::RefToken number, int kind) {
  auto it = m_mapPlot.find(atoi(number->getText().c_str()));
  if (it == m_mapPlot.end()) {
    addInvalidNameError(number->getText(), number);
    return;
  }
  _PlotData& plot = it->second;
  plot.nKind = kind;
  // Position -1 marks the plot as being in no bar group.
  plot.nBarPos = -1;
  // Only kind 8 restricts the value and width texts. A bad one records an error, yet the kind
  // stays set.
  if (kind != 8) return;
  if (plot.sValue != "Q2_TREND_ALL" && plot.sValue != "Q2_TREND_SELECTAREA")
    addError(number->getText(), number, "MCPE_ERRSTR_SMARTTREND_PARAM1");
  const std::string& w = plot.sWidth;
  if (w != "Q2_TREND_NONE" && w != "Q2_TREND_ALL" && w != "Q2_TREND_TOP" && w != "Q2_TREND_BOTTOM" &&
      w != "Q2_DEF_WIDTH")
    addError(number->getText(), number, "MCPE_ERRSTR_SMARTTREND_PARAM4");
}

void CQLParserBase::addBarMember(antlr::RefToken number, int& position, std::string& group, bool first) {
  auto it = m_mapPlot.find(atoi(number->getText().c_str()));
  // A later member must still be of kind 1. Joining turns it into kind 4, so naming the same plot
  // twice in one group is refused the second time.
  if (it == m_mapPlot.end() || (!first && it->second.nKind != 1)) {
    addInvalidNameError(number->getText(), number);
    return;
  }
  _PlotData& plot = it->second;
  if (first)
    group = plot.sGroupName;
  else
    plot.sGroupName = group;
  plot.nKind = 4;
  // The position advances only for accepted members: starting at 0, plots 3 and 5 get 0 and 1, and
  // a refused plot between them leaves no gap.
  plot.nBarPos = position++;
}
