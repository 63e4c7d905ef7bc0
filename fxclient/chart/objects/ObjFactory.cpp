/*
 * Creates chart objects from a kind and a code and sets up those made here through Finish.
 * EC_CreateDrawObj is the general entry and passes plots to EC_CreatePlot and line studies to
 * EC_CreateLineStudy. The caller receives a plain pointer to a new object.
 */
#include "ObjFactory.h"

#include "LineStudy.h"
#include "Markers.h"
#include "NewsPattern.h"
#include "NonTime.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "PriceBar.h"

namespace {

// The type word, the draw style and the property object (and comment).
CDrawObj* Finish(CDrawObj* obj, int kind, int code, int withComment) {
  // obj must not be null. It is returned so that a case can create and set up an object in one
  // expression.
  obj->SetType(kind, code);
  obj->SetDrawStyle(code);
  obj->InitDrawObj(withComment);
  return obj;
}

}  // namespace

CDrawObj* EC_CreatePlot(int code) {
  CDrawObj* obj = nullptr;
  switch (code) {
    case PLOT_LINE: obj = new CDOPlotLine; break;
    case PLOT_SIMPLEBAR: obj = new CDOSimpleBar; break;
    case PLOT_CANDLEBAR: obj = new CDOCandleBar; break;
    case PLOT_KAGI: obj = new CDOKagi; break;
    case PLOT_PNF: obj = new CDOPnF; break;
    case PLOT_TLB: obj = new CDOTLB; break;
    case PLOT_REVC: obj = new CDORevC; break;
    case PLOT_ACCUMVOL: obj = new CDOAccumVol; break;
    case PLOT_BASELINE: obj = new CDOPlotBaseLine; break;
    case PLOT_NEWS: obj = new CDONews; break;
    case PLOT_ORDER: obj = new CDOOrder; break;
    case PLOT_POSITUNIT: obj = new CDOPositUnit; break;
    // Leaves before Finish, which would use the null pointer.
    default: return nullptr;
  }
  return Finish(obj, KIND_PLOT, code, 1);
}

CDrawObj* EC_CreateDrawObj(int kind, int code) {
  switch (kind) {
    case KIND_PRICE: return Finish(new CDOPriceBar, kind, code, 1);
    case KIND_PLOT: return EC_CreatePlot(code);
    case KIND_LS: return EC_CreateLineStudy(code);
    case KIND_ORDER: return Finish(new CDOOrder, kind, code, 1);
    case KIND_POSIT: return Finish(new CDOPosit, kind, code, 1);
    // Only this kind is initialised with withComment 0.
    case KIND_COMMENT: return Finish(new CDOComment, kind, code, 0);
    default: return nullptr;
  }
}
