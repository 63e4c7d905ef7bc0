// The host interface of the chart library: creation of chart controls,
// the data-feeding protocol, notifications and the module-wide helpers.
// No exception leaves an export: a failing call gives its empty result
// and leaves the chart as it was.
#include <climits>
#include <map>
#include <string>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "CtrlWnd.h"
#include "DataEng.h"
#include "DataWnd.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "KVCChart.h"
#include "Persist.h"
#include "PriceBar.h"
#include "SCEMan.h"
#include "SFService.h"
#include "SideWnd.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cstring.h"
#include "platform/win.h"

// Turns plain window handles and C arguments into calls on the chart objects behind them. A host
// first creates a control, whose outer window holds the chart window, and then passes the outer
// handle to the other chart calls, where SF_GetGate resolves it again on each call. Bars are fed
// by sizing a price in the buffer and the layout, filling the returned record, and then calling
// SEF_DrawPrice for history or SEF_DrawRT for real-time changes. Scroll bars and sliders made here
// stay in two handle maps until they are cleared.
int kvc::g_liveChartObjects = 0;

namespace {

// Child window id for the next control. It only grows: the first control takes 300, the second
// 301, and an attempt that fails after taking its id does not give it back.
int g_nextControlId = 300;
// Creation step that is to fail next; 0 means that none is armed.
int g_creationFault = 0;
// Scroll bars and sliders made through the library, by handle.
std::map<HWND, CWnd*> g_scrollBars, g_sliders;

// Pointers travel in the control message: another process's are refused.
struct InProcessOnly {
  // WM_CHART_CTRL carries the address of a local variable of SF_GetGate, which has meaning only
  // inside this process.
  InProcessOnly() { platform::MarkMessageInProcessOnly(WM_CHART_CTRL); }
};
// Exists for its constructor alone, which marks the message during static initialisation.
const InProcessOnly g_inProcessOnly;

// One-shot test: a match disarms the fault, so the following creation runs normally.
// SetCreationFault(5) leaves steps 3 and 4 alone, fails step 5 once and is then back at 0.
bool Fault(int step) {
  if (g_creationFault != step) return false;
  g_creationFault = 0;
  return true;
}

// Runs `body` with the chart window of `ctrl`; `empty` when the handle
// does not resolve or the body throws.
template <class Result, class Body>
Result WithGate(HWND ctrl, Result empty, Body body) {
  try {
    // The handle is looked up anew for each call and no pointer is kept between calls, so a
    // control that has been destroyed in the meantime yields `empty`.
    CGateWnd* gate = SF_GetGate(ctrl, nullptr);
    if (!gate) return empty;
    return body(gate);
  } catch (...) {
    return empty;
  }
}

// Fetches the record that the feeding calls hand back to the host. The result is null for a
// missing price or when GetPriceInfo reports failure, so callers can pass on a lookup result
// unchecked.
_ST_DODPRICE* InfoOf(CDrawObj* price) {
  _ST_DODPRICE* info = nullptr;
  if (!price || !price->GetPriceInfo(&info)) return nullptr;
  PriceBars* bars = nullptr;
  price->GetPriceDatas(-1, &bars);
  return info;
}

// Creates the control with an empty rectangle, so it has no visible area until its owner moves it.
// The object is entered in its map only after Create has succeeded; before that it is deleted
// here. From then on the map holds the only pointer kept here, and ClearScroll is what frees it.
HWND MakeScroll(HWND parent, int id, int style, bool slider) {
  CWnd* parentWnd = CWnd::FromHandle(parent);
  if (!parentWnd || !::IsWindow(parent)) return nullptr;
  const CRect none(0, 0, 0, 0);
  const DWORD windowStyle = WS_CHILD | WS_VISIBLE | static_cast<DWORD>(style);
  if (slider) {
    auto* control = new CSliderCtrl;
    if (!control->Create(windowStyle, none, parentWnd, static_cast<UINT>(id))) {
      delete control;
      return nullptr;
    }
    g_sliders[control->m_hWnd] = control;
    return control->m_hWnd;
  }
  auto* control = new CScrollBar;
  if (!control->Create(windowStyle | SBS_HORZ, none, parentWnd, static_cast<UINT>(id))) {
    delete control;
    return nullptr;
  }
  g_scrollBars[control->m_hWnd] = control;
  return control->m_hWnd;
}

// Frees a control made by MakeScroll. An unknown or already cleared handle gives 0 and touches
// nothing, so a second call for the same handle does no harm.
int ClearScroll(std::map<HWND, CWnd*>& map, HWND hwnd) {
  const auto found = map.find(hwnd);
  if (found == map.end()) return 0;
  CWnd* wnd = found->second;
  // The entry goes before the window does, so a call arriving while DestroyWindow runs no longer
  // finds the object and cannot delete it twice.
  map.erase(found);
  // The window may already be gone, for instance with its parent; MFC then has set m_hWnd to null
  // and only the object is left to free.
  if (wnd->m_hWnd) wnd->DestroyWindow();
  delete wnd;
  return 1;
}

}  // namespace

// Arms a failure for a coming SEF_CreateChart. Only steps 3, 5, 6 and 9 ask for it; another number
// matches none of them and stays armed until it is replaced.
void kvc::SetCreationFault(int step) { g_creationFault = step; }
int kvc::LiveChartObjects() { return g_liveChartObjects; }
int SF_PeekControlId() { return g_nextControlId; }

// Asks the window itself for its control object by message. `outer`, when given, receives the
// control and is written only on success, so a caller must not read it after a null result.
CGateWnd* SF_GetGate(HWND control, CWnd** outer) {
  if (!control || !::IsWindow(control)) return nullptr;
  // Stays null when the window does not know the message, as with a foreign window class.
  CWnd* answer = nullptr;
  ::SendMessage(control, WM_CHART_CTRL, 0x10002, reinterpret_cast<LPARAM>(&answer));
  CCtrlWnd* ctrl = CtrlOf(answer);
  // Only a live control of this process answers with itself.
  if (!ctrl || ctrl->m_hWnd != control) return nullptr;
  CGateWnd* gate = ctrl->GetGate();
  // During creation and teardown the control can exist without a chart window, and such a control
  // counts as unresolved.
  if (!gate || !gate->m_hWnd) return nullptr;
  if (outer) *outer = ctrl;
  return gate;
}

int SF_CallErrorMsg2(_ST_MSG_EX* msg) {
  if (!msg) return 0;
  // FromHandlePermanent finds only windows that already have a lasting MFC object and makes no
  // temporary wrapper. An owner without a chart falls through to a plain message box, whose button
  // is stored in msg->answer.
  if (CGateWnd* gate = GateOf(CWnd::FromHandlePermanent(msg->owner))) return gate->ShowErrorMsg(msg);
  msg->answer = MessageBoxA(msg->owner, msg->text.c_str(), msg->caption.c_str(), MB_OK);
  return 1;
}

int SF_ClearSBObj(HWND scrollBar) { return ClearScroll(g_scrollBars, scrollBar); }
int SF_ClearSLObj(HWND slider) { return ClearScroll(g_sliders, slider); }

extern "C" {

// ---- creation

int SEF_CreateChart(_ST_CHART_CREATE c) {
  // Declared outside the try block so that fail() sees whatever had been made when a step failed
  // or threw.
  CGateWnd* gate = nullptr;
  CCtrlWnd* ctrl = nullptr;
  HWND scrollBar = nullptr, slider = nullptr;
  // Undoes a partial creation and gives 0, the result of the export. The order matters: bars
  // first, then the chart window, then the control, because destroying the control first would
  // take its child windows with it while their objects are still in use here.
  auto fail = [&] {
    if (scrollBar) SF_ClearSBObj(scrollBar);
    if (slider) SF_ClearSLObj(slider);
    if (gate) {
      // Automatic deletion is switched off before DestroyWindow, since the object is deleted
      // explicitly two lines further down.
      gate->SetAutoDelete(0);
      if (gate->m_hWnd) gate->DestroyWindow();
      delete gate;
    }
    if (ctrl) {
      // Both bars were cleared above, so the control must not keep handles to them while it is
      // being destroyed.
      ctrl->m_hScrollBar = ctrl->m_hSlider = nullptr;
      ctrl->SetAutoDelete(0);
      if (ctrl->m_hWnd) ctrl->DestroyWindow();
      delete ctrl;
    }
    return 0;
  };
  try {
    // 1.
    if (!c.hHost || !::IsWindow(c.hHost)) return 0;
    // 2.
    const std::string base = c.pszBaseDir ? c.pszBaseDir : "", ini = c.pszIniFile ? c.pszIniFile : "",
                      style = c.pszStyleFile ? c.pszStyleFile : "", user = c.pszUserFile ? c.pszUserFile : "",
                      key = c.pszUserKey ? c.pszUserKey : "";
    // Taken after the host check, so a call with a bad host uses up no id.
    const int id = g_nextControlId++;
    // 3.
    gate = Fault(3) ? nullptr : new CGateWnd;
    if (!gate) return fail();
    // The settings are filled here, and the steps below read them: the font in step 4 and the
    // control's side and size flags in step 5. Null strings were turned into empty ones above;
    // only the user folder may still be null.
    gate->Init(c.nMode, base.c_str(), ini.c_str(), style.c_str(), user.c_str(), key.c_str(),
               c.pUserDir ? static_cast<const char*>(*c.pUserDir) : nullptr);
    CCtrlCfg* cfg = gate->GetCtrlCfg();
    // 4.
    cfg->MakeFont(nullptr);
    // 5.
    ctrl = Fault(5) ? nullptr : new CCtrlWnd;
    if (!ctrl) return fail();
    ctrl->Init(cfg->m_bCtrlLeft, cfg->m_bCtrlMini);
    // 6.
    if (Fault(6) || !ctrl->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), CWnd::FromHandle(c.hHost),
                                  static_cast<UINT>(id)))
      return fail();
    // 7.
    if (ctrl->m_bScroll) {
      // Without m_bScroll both handles stay null and AttachGate receives them so.
      scrollBar = SEF_CreateSBObj(ctrl->m_hWnd, CCtrlWnd::kScrollId, 0);
      slider = SEF_CreateSLObj(ctrl->m_hWnd, CCtrlWnd::kSliderId, 0);
    }
    // 8.
    ctrl->AttachGate(gate, scrollBar, slider);
    // 9.
    if (Fault(9) || !gate->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), ctrl, CCtrlWnd::kGateId))
      return fail();
    // 10.
    gate->m_hCtrlWnd = ctrl->m_hWnd;
    ctrl->SetGateHwnd(gate->m_hWnd);
    // 11.
    gate->SetAutoDelete(1);
    ctrl->SetAutoDelete(1);
    if (c.phCtrl) *c.phCtrl = ctrl->m_hWnd;
    ctrl->FillSidePanel();
    CRect host;
    ::GetClientRect(c.hHost, &host);
    (void)host;
    return 1;
  } catch (...) {
    return fail();
  }
}

int SEF_CreateChartEx(HWND* phCtrl, HWND hHost, int nMode, const char* pszBaseDir, const char* pszIniFile,
                      const char* pszStyleFile, const char* pszUserFile, const char* pszUserKey,
                      const CString* pUserDir) {
  // The fields are filled by position, so this list must keep the member order of
  // _ST_CHART_CREATE.
  return SEF_CreateChart(
      _ST_CHART_CREATE{phCtrl, hHost, nMode, pszBaseDir, pszIniFile, pszStyleFile, pszUserFile, pszUserKey, pUserDir});
}

// ---- data feeding

_ST_DODPRICE* SEF_UpdatePrice(HWND hCtrl, int nPrice, int nBars, int, int, int) {
  // Price number 0 and a bar count of 0 are accepted; negative values are refused. The layout
  // takes the new size only after the buffer has supplied the price, so a refused price leaves the
  // size as it was.
  return WithGate<_ST_DODPRICE*>(hCtrl, nullptr, [&](CGateWnd* gate) -> _ST_DODPRICE* {
    CCtrlBuffer* store = gate->GetBuffer();
    CCtrlLayout* layout = gate->GetNormalLayout();
    if (!store || !layout || nPrice < 0 || nBars < 0) return nullptr;
    CDrawObj* price = store->GetOrAddPrice(nPrice, nBars);
    if (!price) return nullptr;
    layout->SetDataSize(nBars);
    return InfoOf(price);
  });
}

_ST_DODPRICE* SEF_PrepareHData(HWND hCtrl, int nPrice, int nBars, int nMode, int, int) {
  return WithGate<_ST_DODPRICE*>(hCtrl, nullptr, [&](CGateWnd* gate) -> _ST_DODPRICE* {
    // SEF_DrawPrice answers 0 until this flag is set, and clears it again when it has finished.
    gate->m_bHistoryReady = 1;
    // Mode 0 sets the total size: with nBars at 500 the layout holds 500 bars, whatever it held
    // before.
    if (nMode == 0) return SEF_UpdatePrice(hCtrl, nPrice, nBars, 0, 0, 0);
    if (nMode != 4) return nullptr;
    CCtrlBuffer* store = gate->GetBuffer();
    CCtrlLayout* layout = gate->GetNormalLayout();
    // Mode 4 extends a price that must already exist; it never adds one.
    if (!store || !layout || nBars < 0 || !store->GetPrice(nPrice)) return nullptr;
    // Summed in 64 bits, because the int sum could overflow: 2147483600 + 100 is above INT_MAX and
    // is refused. The check stands before ClearPriceData, so a refusal leaves the bars untouched.
    if (static_cast<long long>(layout->GetDataSize()) + nBars > INT_MAX) return nullptr;
    CDrawObj* price = store->ClearPriceData(nPrice, nBars);
    if (!price) return nullptr;
    // The bars are added to the present size: 500 held and 200 more give 700.
    layout->SetDataSize(layout->GetDataSize() + nBars);
    return InfoOf(price);
  });
}

_ST_DODPRICE* SEF_SetReadyRT(HWND hCtrl, int nPrice, int nNewBars, int bOnlyThis) {
  return WithGate<_ST_DODPRICE*>(hCtrl, nullptr, [&](CGateWnd* gate) -> _ST_DODPRICE* {
    CCtrlBuffer* store = gate->GetBuffer();
    CCtrlLayout* layout = gate->GetNormalLayout();
    if (!store || !layout || !store->GetPrice(nPrice) || nNewBars < 0) return nullptr;
    if (!store->ReservePrice(nPrice, nNewBars, bOnlyThis)) return nullptr;
    // Despite its name, nNewBars is used as the whole new size and not as an increment: for one
    // more bar after 500, the host passes 501.
    layout->SetDataSize(nNewBars);
    return InfoOf(store->GetPrice(nPrice));
  });
}

int SEF_DrawPrice(HWND hCtrl) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    // Drawing history needs a preceding SEF_PrepareHData; a second call without new history does
    // nothing and gives 0.
    if (!gate->m_bHistoryReady) return 0;
    CCtrlLayout* layout = gate->GetNormalLayout();
    CCtrlBuffer* store = gate->GetBuffer();
    if (!layout || !store) return 0;
    layout->ResetSel(0);
    gate->m_nState = 0;
    // The buffer's own count replaces the size set while feeding, before anything below computes a
    // range from it.
    layout->SetDataSize(store->SyncDataSize());
    // A saved layout waits in the settings until the first history.
    CCtrlCfg* cfg = gate->GetCtrlCfg();
    // The saved layout is applied at most once: m_bLoaded blocks a layout that is already loaded,
    // and the pointer is reset further down.
    if (cfg && !layout->m_bLoaded && cfg->GetLoadXNPos()) {
      int axisXKind = 0;
      layout->Load(cfg->GetLoadXNPos(), &axisXKind);
      layout->SetAxisXKind(0, axisXKind);
      // The settings' chart type names the time chart now shown, so that a
      // chart command compares with what is on the screen.
      if (gate->GetLayout() == layout) cfg->m_nChartType = layout->m_nAxisXKind;
    }
    if (cfg && cfg->GetFixSeries()) gate->LoadFixSeries();
    else gate->LoadUserSeries();
    // Comes after both the saved layout and the series have been loaded, so that it covers the
    // series from either source.
    gate->AttachAllSeries();
    if (cfg) cfg->SetLoadXNPos(nullptr);
    layout->DropPending();
    layout->PurgeAll();
    // The layout on screen may be another one than the normal time layout handled above, and the
    // ranges and scale are computed for the one shown.
    CCtrlLayout* current = gate->GetLayout();
    // The order is a chain: data range, scroll range, visible range, then the panel layout if it
    // changed, and the scale last, since it depends on what is visible.
    current->CalcDataRange();
    current->CalcScrollRange();
    gate->UpdateRange(0, 1);
    if (current->m_bChanged) current->RecalcLayout();
    current->RecalcScale();
    gate->RequestRedraw(0);
    gate->m_bDrawn = 1;
    // Cleared last, so that an exception in an earlier step leaves the flag set and the host can
    // call again.
    gate->m_bHistoryReady = 0;
    return 1;
  });
}

int SEF_DrawRT(HWND hCtrl, int bNewBar) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    // Unlike SEF_DrawPrice, this does not ask for prepared history and works on whichever layout
    // is shown.
    CCtrlLayout* current = gate->GetLayout();
    if (!current) return 0;
    // One real-time update for every panel series, then the range.
    if (gate->m_pDataEng) {
      int first = 0, size = 0, count = 0;
      gate->GetDataRange(first, size, count);
      gate->m_pDataEng->Broadcast(1, 0, first, size, count, 0);
    }
    current->CalcDataRange();
    current->CalcScrollRange();
    // The leading 1 marks a real-time update, where the history paths pass 0; bNewBar tells
    // whether a bar was added or the last one only changed.
    gate->UpdateRange(1, bNewBar);
    current->RecalcScale();
    gate->RequestRedraw(0);
    return 1;
  });
}

int SEF_ClearData(HWND hCtrl) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    CCtrlLayout* layout = gate->GetNormalLayout();
    CCtrlBuffer* store = gate->GetBuffer();
    // The selection is dropped before the data it may refer to.
    if (layout) layout->ResetSel(0);
    gate->m_mapOrders.clear();
    gate->m_mapPositions.clear();
    if (store) store->ResetPriceData();
    if (layout) layout->SetDataSize(0);
    // Sends the series an empty range with a leading 0, where SEF_DrawRT sends the current range
    // with a leading 1.
    if (gate->m_pDataEng) gate->m_pDataEng->Broadcast(0, 0, 0, 0, 0, 0);
    if (CCtrlLayout* current = gate->GetLayout()) {
      // The shown layout can differ from the normal one, which was emptied above, so it needs its
      // own size of 0 before the ranges are computed.
      current->SetDataSize(0);
      current->CalcDataRange();
      current->CalcScrollRange();
      gate->UpdateRange(0, 1);
      if (current->m_bChanged) current->RecalcLayout();
      current->RecalcScale();
    }
    gate->RequestRedraw(0);
    return 1;
  });
}

int SEF_ExActPrice(HWND hCtrl, int nPrice, int bRemove) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    if (CCtrlLayout* layout = gate->GetLayout()) layout->ResetSel(0);
    CCtrlBuffer* store = gate->GetBuffer();
    // Price 0 can be neither added nor removed through this call.
    if (!store || nPrice <= 0) return 0;
    if (bRemove) {
      CDrawObj* price = store->GetPrice(nPrice);
      if (!price) return 0;
      if (CCtrlLayout* layout = gate->GetNormalLayout()) {
        // The layout lets go of the object before the buffer removes the price, so that it is not
        // left pointing at a removed one.
        layout->RemoveObj(price);
        layout->PurgeAll();
      }
      store->RemovePrice(nPrice);
      return 1;
    }
    // Success is judged by the count: going from 2 to 3 prices gives 1, while an insertion that
    // leaves the count at 2 gives 0.
    const int before = store->GetPriceCount();
    store->InsertPrice(nPrice, 0);
    return store->GetPriceCount() > before ? 1 : 0;
  });
}

// ---- series and drawing tools (the series and line studies come with
// the engine and line-study code)

void SEF_AddSeries(HWND hCtrl, int nType, int nExtraId, const char* pName) {
  WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) { return kvc::AddSeriesTo(hCtrl, gate, nType, nExtraId, pName, -1); });
}

int SEF_AddSeriesEx(HWND hCtrl, int nType, int nExtraId, const char* pName, int nSlot) {
  // The empty result is -1 here, because 0 already means success for a negative slot.
  return WithGate<int>(hCtrl, -1, [&](CGateWnd* gate) {
    if (nSlot < 0) {
      // With a negative slot the result of AddSeriesTo is dropped; only a slot of 0 or above
      // passes it back.
      kvc::AddSeriesTo(hCtrl, gate, nType, nExtraId, pName, -1);
      return 0;
    }
    return kvc::AddSeriesTo(hCtrl, gate, nType, nExtraId, pName, nSlot);
  });
}

void* SEF_SActForce(HWND hCtrl, const CString* pFile, int, int) {
  return WithGate<void*>(hCtrl, nullptr, [&](CGateWnd* gate) -> void* {
    return pFile ? kvc::AddForcedSeries(gate, static_cast<const char*>(*pFile)) : nullptr;
  });
}

int SEF_ExCallLSEx(HWND hCtrl, int nTool, const CString* pText) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    CCtrlLayout* layout = gate->GetLayout();
    // A layout kind other than 0 has no time axis. Drawing tools are refused there, and a tool in
    // progress is ended.
    const bool nonTime = layout && layout->m_nKind != 0;
    if (pText) {
      // Text goes only with tool 8; with another tool number the call gives 0 and leaves the
      // current tool running.
      if (nTool != 8) return 0;
      if (nonTime) {
        gate->EndTool();
        return 0;
      }
      gate->StartSymbolTool(static_cast<const char*>(*pText));
      return 1;
    }
    if (nonTime) {
      gate->EndTool();
      return 0;
    }
    gate->SelectTool(nTool);
    return 1;
  });
}

int SEF_GetSeriesList(void* pList, int nKind) {
  if (!pList) return 0;
  try {
    // pList must really point to a CArray of _ST_VALUE_INFO, since the cast cannot check it.
    return SF_GetSeriesListOf(nKind, static_cast<CArray<_ST_VALUE_INFO>*>(pList));
  } catch (...) {
    return 0;
  }
}

int SEF_FSAction(HWND, int, int, int, int, int, int, int, int, int) { return 0; }

// ---- chart type and display (chart types come with the chart-type code)

int SEF_ProcCType(HWND hCtrl, int nCommand, int) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) { return gate->ProcChartType(nCommand); });
}
int SEF_ProcDType(HWND hCtrl, int nCommand, int nValue) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    CCtrlCfg* cfg = gate->GetCtrlCfg();
    CCtrlLayout* layout = gate->GetLayout();
    const bool nonTime = layout && layout->m_nKind != 0;
    // The answers differ by command: 0 and 4 give the opposite of nValue, so 1 returns 0, while 2
    // and 3 return nValue itself. The remaining commands give 0.
    switch (nCommand) {
      case 0:
        // On a non-time layout nothing changes, and nValue comes back as it was instead of
        // inverted.
        if (nonTime) return nValue;
        // Recompute runs only when ChangeChartType reports a change.
        if (gate->ChangeChartType(nValue ? 1 : 0)) gate->Recompute(6, 1, 1);
        return nValue ? 0 : 1;
      case 2:
        gate->SetYReverse(nValue);
        gate->Refresh(1);
        return nValue;
      case 3:
        gate->SetYLog(nValue);
        gate->Refresh(1);
        return nValue;
      case 4:
        if (cfg) cfg->m_bDispShow = nValue;
        gate->RequestRedraw(0);
        return nValue ? 0 : 1;
      case 1:
        if (cfg && cfg->m_sys.showData) kvc::ShowDataWnd(gate, cfg->m_sys.selfPopupDraw);
        return 0;
      case 5:
        // The Delete key, as the selected series' state takes it.
        if (cfg && cfg->m_bDelObj && gate->GetToolState() == 3) gate->KeyInput(46, 1, 0);
        return 0;
      case 6:
        if (cfg && cfg->m_bObjProp && layout) layout->OpenObjProp(nullptr);
        return 0;
      case 9:
        gate->ShowExcelDialog(0);
        return 0;
      case 4096:
        // Returns the display to its base state: linear, not reversed and chart type 0.
        gate->SetYLog(0);
        gate->SetYReverse(0);
        if (gate->ChangeChartType(0)) gate->Recompute(6, 1, 1);
        return 0;
      default:
        return 0;
    }
  });
}

int SEF_SetCallBackPoint(HWND hCtrl, HWND hNotify, UINT nMessage, int nExtra) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    gate->SetCallBack(hNotify, nMessage, nExtra);
    return nExtra;
  });
}

// ---- orders and positions (markers come with the order code)

int SEF_OrderCmd(HWND hCtrl, int nCommand, void* pRecord) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    // The 1 below says only that the control was found and the command did not throw, not what the
    // command achieved.
    gate->OrderCmd(nCommand, pRecord);
    return 1;
  });
}

// ---- saving and loading

int SEF_SaveUserDataEx(HWND hCtrl, CString* pOut, const char* pszFolder, const char* pszFile, const char* pszKey,
                       const char* pszHead, int nIndent, int nFlags) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) {
    return kvc::SaveUserDataEx(gate, pOut, pszFolder, pszFile, pszKey, pszHead, nIndent, nFlags);
  });
}
int SEF_SaveUserData(HWND hCtrl, const char* pszFile, const char* pszKey, int nFlags) {
  return WithGate<int>(hCtrl, 0, [&](CGateWnd* gate) { return kvc::SaveUserData(gate, pszFile, pszKey, nFlags); });
}
int SEF_ExLoadData(HWND hCtrl, int bFromFile, CXmlNode* pNode, const char* pszFile, const char* pszAttr,
                   const char* pszValue) {
  // Failure is -1 and success 0, unlike the two saving calls, whose empty result is 0.
  return WithGate<int>(hCtrl, -1, [&](CGateWnd* gate) {
    kvc::ExLoadData(gate, bFromFile, pNode, pszFile, pszAttr, pszValue);
    return 0;
  });
}

// ---- data window (comes with the host-window code)

HWND SEF_ShowDataWnd(int, void* pOwner) { return SEF_ShowDataWndEx(0, pOwner, 0); }

HWND SEF_ShowDataWndEx(int, void* pOwner, int nMode) {
  try {
    // A handle that does not resolve reaches kvc::ShowDataWnd as a null gate, whereas
    // SEF_HideDataWnd ends the call itself.
    return kvc::ShowDataWnd(SF_GetGate(static_cast<HWND>(pOwner), nullptr), nMode);
  } catch (...) {
    return nullptr;
  }
}

void SEF_HideDataWnd(void* pOwner) {
  try {
    if (CGateWnd* gate = SF_GetGate(static_cast<HWND>(pOwner), nullptr)) kvc::HideDataWnd(gate);
  } catch (...) {
  }
}

// ---- scroll bars, sliders and side windows

HWND SEF_CreateSBObj(HWND hParent, int nId, int nStyle) {
  try {
    // The caller gets only the handle; the object behind it is released with SF_ClearSBObj, and
    // that of a slider with SF_ClearSLObj.
    return MakeScroll(hParent, nId, nStyle, false);
  } catch (...) {
    return nullptr;
  }
}

HWND SEF_CreateSLObj(HWND hParent, int nId, int nStyle) {
  try {
    return MakeScroll(hParent, nId, nStyle, true);
  } catch (...) {
    return nullptr;
  }
}

HWND SEF_GetScroll(HWND hParent, const char* a, int b, int nKind, const char* c, HWND hCtrl) {
  try {
    return kvc::MakeScrollWnd(hParent, a, b, nKind, c, hCtrl);
  } catch (...) {
    return nullptr;
  }
}

HWND SEF_GetChartList(HWND hParent, const char* a, int b, int c, const char* d, int, int, const LOGFONT* pFont) {
  try {
    return kvc::MakeChartList(hParent, a, b, c, d, pFont);
  } catch (...) {
    return nullptr;
  }
}

HWND SEF_GetToolSeries(HWND hParent, const char* a, int b, int c, const char* d, int, int, const LOGFONT* pFont) {
  try {
    return kvc::MakeToolSeries(hParent, a, b, c, d, pFont);
  } catch (...) {
    return nullptr;
  }
}

int SEF_ChangeCLFont(HWND hWnd, int, const LOGFONT* pFont) {
  try {
    return kvc::ChangeChartListFont(hWnd, pFont);
  } catch (...) {
    return 0;
  }
}

int SEF_ChangeTSFont(HWND hWnd, int, const LOGFONT* pFont) {
  try {
    return kvc::ChangeToolSeriesFont(hWnd, pFont);
  } catch (...) {
    return 0;
  }
}

void* SEF_GetDecode() {
  try {
    return SF_GetNameMap();
  } catch (...) {
    return nullptr;
  }
}

void* SEF_GetTime() {
  try {
    return SF_GetTimeTables();
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
