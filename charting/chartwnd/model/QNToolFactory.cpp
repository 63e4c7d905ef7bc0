// The one place that maps a tool type id to its class: the window's mouse
// modes, copies and settings texts, the control interface and the chart's
// automatic line all create their tools here.
#include <new>

#include "QNMainProp.h"
#include "QNToolAutoLine.h"
#include "QNToolBase.h"
#include "QNToolFan.h"
#include "QNToolFibo.h"
#include "QNToolGann.h"
#include "QNToolIchimoku.h"
#include "QNToolLine.h"
#include "QNToolMarks.h"
#include "QNToolRegression.h"
#include "QNToolShape.h"
#include "QNToolText.h"
#include "QNToolThreeClick.h"

namespace {

// Turns a numeric tool type into a heap-allocated drawing tool and then applies the caller's extra
// value. NewTool picks the class and hands the type id to its constructor, so one object can later
// tell which id made it. CQNMainProp::CreateTool calls it, stops on null, and sets the figure type
// or the point-data switch for the few types that take one. Both functions keep no state, and the
// caller ends up owning the tool.
CQNToolBase* NewTool(int type) {
  switch (type) {
    case 101: return new (std::nothrow) CQNToolHorzLine(type);
    case 102: return new (std::nothrow) CQNToolVertLine2(type);
    case 103: return new (std::nothrow) CQNToolCrossLine(type);
    case 104: return new (std::nothrow) CQNToolLine(type);
    case 105: return new (std::nothrow) CQNToolRectangle(type);
    case 106: return new (std::nothrow) CQNToolText(type);
    case 107: return new (std::nothrow) CQNToolFans(type);
    case 108: return new (std::nothrow) CQNToolArc(type);
    case 109: return new (std::nothrow) CQNToolFiboFans(type);
    case 110: return new (std::nothrow) CQNToolFiboArc(type);
    case 111: return new (std::nothrow) CQNToolFiboRetrace(type);
    case 112: return new (std::nothrow) CQNToolFiboTimeZone(type);
    case 113: return new (std::nothrow) CQNToolGannLine(type);
    case 114: return new (std::nothrow) CQNToolGannFans(type);
    case 115: return new (std::nothrow) CQNToolIchimokuTimeZone(type);
    case 116: return new (std::nothrow) CQNToolCircle(type);
    case 118: return new (std::nothrow) CQNToolVertLine(type);
    case 119: return new (std::nothrow) CQNToolLineExtension(type);
    case 120: return new (std::nothrow) CQNToolPriceLabel(type);
    case 121: return new (std::nothrow) CQNToolGapLine(type);
    case 122: return new (std::nothrow) CQNToolFiboTarget(type);
    case 123: return new (std::nothrow) CQNToolFreehandLine(type);
    case 124: return new (std::nothrow) CQNToolTriangle(type);
    case 125: return new (std::nothrow) CQNToolTriSection(type);
    case 127: return new (std::nothrow) CQNToolFiboFans2(type);
    case 130: return new (std::nothrow) CQNToolAndrewsPitchfork(type);
    case 131: return new (std::nothrow) CQNToolLinearRegression(type);
    case 132: return new (std::nothrow) CQNToolRaffChannel(type);
    case 133: return new (std::nothrow) CQNToolStdDevChannel(type);
    case 134: return new (std::nothrow) CQNToolStdErrChannel(type);
    case 135: return new (std::nothrow) CQNToolTironeLevels(type);
    case 136: return new (std::nothrow) CQNToolQuadrantLines(type);
    case 137: return new (std::nothrow) CQNToolTimeCycle(type);
    case 140: return new (std::nothrow) CQNToolAutoLine(type);
    case 141: return new (std::nothrow) CQNToolElliottAutoLine(type);
    case 142: return new (std::nothrow) CQNToolFigure(type);
    case 143: return new (std::nothrow) CQNToolFigure2(type);
    case 301: return new (std::nothrow) CQNToolTargetPrice(type);
    case 302: return new (std::nothrow) CQNToolIchimokuBaseLine(type);
    case 305: return new (std::nothrow) CQNToolNumberedPoints(type);
    // Ids in the gaps of the numbering, such as 117 or 126, end here. Because the allocations use
    // nothrow, running out of memory also gives null, so a caller cannot tell the two cases apart.
    default: return nullptr;
  }
}

}  // namespace

CQNToolBase* CQNMainProp::CreateTool(int nToolType, int nExtra) {
  CQNToolBase* tool = NewTool(nToolType);
  if (!tool) return nullptr;
  switch (nToolType) {
    // The extra value is stored as it comes, without a range check.
    case 118: case 142: case 143: tool->m_nFigureType = nExtra; break;
    // This assigns in both directions: -5 gives TRUE, and 0 or another value gives FALSE,
    // replacing whatever the constructor had set.
    case 115: case 137: case 301: tool->m_bIsShowPointData = nExtra == -5; break;
    // These types show their point data from the start, whatever nExtra holds.
    case 101: case 103: case 135: case 136: tool->m_bIsShowPointData = TRUE; break;
    default: break;
  }
  return tool;
}
