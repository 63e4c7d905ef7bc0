// The chart window: its settings from the environment file, its object
// store and the services chart objects ask of it.
#include "GateWnd.h"
#include "TooltipEx.h"

#include <string>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "CtrlWnd.h"
#include "DataEng.h"
#include "DataWnd.h"
#include "DrawHelpers.h"
#include "DrawObj.h"
#include "DrawUtil.h"
#include "Markers.h"
#include "MemDC.h"
#include "MemPrintDC.h"
#include "MouseState.h"
#include "ObjKinds.h"
#include "PriceBar.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/loadimage.h"
#include "platform/loader.h"
#include "platform/profile.h"
#include "platform/win.h"

namespace {

// The record a host text notification points at.
struct HostText {
  int code;
  int spare1;
  int spare2;
  const char* text;
};

// Room for one value and its closing zero, so a value in the environment file is cut after 4095
// characters.
constexpr int kProfileValue = 4096;

// Through the window's messages: the control keeps its own window object.
void SetSliderRange(HWND slider, int minPos, int maxPos) {
  ::SendMessage(slider, TBM_SETRANGE, TRUE, MAKELONG(static_cast<WORD>(minPos), static_cast<WORD>(maxPos)));
}

}  // namespace

BEGIN_MESSAGE_MAP(CGateWnd, CIWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_SETCURSOR()
  ON_COMMAND(25007, OnFreeScale)
  ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
  ON_MESSAGE(WM_USER + 200, OnAskExportRun)
  ON_MESSAGE(WM_CHART_CTRL, OnChartCtrl)
END_MESSAGE_MAP()

CGateWnd* GateOf(CWnd* wnd) { return dynamic_cast<CGateWnd*>(wnd); }

CGateWnd::CGateWnd() { ++kvc::g_liveChartObjects; }

// The second layout is deleted on its own only when it is a separate object; otherwise m_pLayout
// is the normal layout and would be deleted twice. The layouts were handed m_pCfg when they were
// made, so the settings go after them. The scroll bar and slider are just forgotten, not
// destroyed.
CGateWnd::~CGateWnd() {
  --kvc::g_liveChartObjects;
  DeleteStates();
  delete m_pTooltip;
  m_pTooltip = nullptr;
  kvc::HideDataWnd(this);
  m_hNotify = nullptr;
  m_hScrollBar = m_hSlider = nullptr;
  if (m_bTwoLayouts && m_pLayout != m_pNormalLayout) delete m_pLayout;
  m_pLayout = nullptr;
  delete m_pDataEng;
  m_pDataEng = nullptr;
  delete m_pBuffer;
  m_pBuffer = nullptr;
  delete m_pNormalLayout;
  m_pNormalLayout = nullptr;
  delete m_pCfg;
  m_pCfg = nullptr;
  delete m_pLoadPack;
  m_pLoadPack = nullptr;
  m_mapOrders.clear();
  m_mapPositions.clear();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // These cursors were loaded from files by SetCursorKind and belong to this window. The arrow is
  // set first so that none of them is still showing when it is destroyed.
  for (void* cursor : {m_hLSCursor, m_hOrderCursor0, m_hOrderCursor1, m_hPointerCursor[0], m_hPointerCursor[1]})
    if (cursor) ::DestroyCursor(static_cast<HCURSOR>(cursor));
  for (void*& cursor : m_hCursor)
    if (cursor) ::DestroyCursor(static_cast<HCURSOR>(cursor));
}

// Builds everything that does not need a window: settings, loaded lists, object store and normal
// layout. The states are deleted here and made again in OnCreate, which also hands the window
// handle to the layouts, so Init belongs before the window's creation. Null strings count as
// empty.
int CGateWnd::Init(int mode, const char* baseFolder, const char* envFile, const char* styleFile, const char* userFile,
                   const char* userKey, const char* userFolder) {
  DeleteStates();
  delete m_pCfg;
  m_pCfg = new CCtrlCfg(this);
  if (userFolder) m_pCfg->m_strUserDir = userFolder;
  m_pCfg->m_nCreateMode = mode;
  m_pCfg->m_strBaseDir = baseFolder ? baseFolder : "";
  m_pCfg->m_strIniPath = envFile ? envFile : "";
  m_pCfg->m_strChartName = userFile ? userFile : "";
  m_pCfg->m_strChartKey = userKey ? userKey : "";
  // This has to come before the loads below, since their paths are put together from the folder
  // and file names it reads. The parts are joined without a separator, so a folder setting must
  // end with one: "base/" + "sys/" + "msg.txt" gives "base/sys/msg.txt".
  ReadEnvironment(envFile);
  if (styleFile && *styleFile) m_pCfg->LoadStyle(styleFile);
  m_pCfg->LoadUserStyle("");
  m_pCfg->LoadUserDataOnCreate(mode);
  const std::string base = m_pCfg->m_strBaseDir, system = base + m_pCfg->m_strSystemDir;
  SEF_LoadMsg((system + m_pCfg->m_strMessageFile).c_str(), 0);
  SEF_LoadGroup((system + m_pCfg->m_strGroupFile).c_str(), 0);
  SF_LoadMenuData((system + m_pCfg->m_strMenuFile).c_str(), 0);
  SF_LoadLSEx((system + m_pCfg->m_strLSFile).c_str(), (m_pCfg->m_strUserDir + m_pCfg->m_strUserStyleDir).c_str(),
              m_pCfg->m_strLSExt.c_str());
  SF_LoadChartType((system + m_pCfg->m_strChartFile).c_str());
  // The engine list is named relative to the base folder.
  SF_LoadSCEManEx(base.c_str(), (m_pCfg->m_strSystemDir + m_pCfg->m_strEngineFile).c_str(), m_pCfg->m_strEngineDir.c_str(),
                  (m_pCfg->m_strUserDir + m_pCfg->m_strUserStyleDir).c_str(), m_pCfg->m_strSeriesExt.c_str());
  delete m_pBuffer;
  m_pBuffer = new CCtrlBuffer(this);
  DeleteLayouts();
  if (m_pCfg->m_sys.saveLoadVersion == 1)
    m_pNormalLayout = new CCLNormalV1(0, this, m_pCfg);
  else
    m_pNormalLayout = new CCLNormal(0, this, m_pCfg);
  // Both pointers name one object while m_bTwoLayouts is 0; the destructor and DeleteLayouts
  // compare them before deleting.
  m_pLayout = m_pNormalLayout;
  return 1;
}

// Deletes the shown layout separately just when it differs from the normal one, then leaves both
// pointers null and the flag 0, so a second call does nothing.
void CGateWnd::DeleteLayouts() {
  if (m_bTwoLayouts && m_pLayout != m_pNormalLayout) delete m_pLayout;
  delete m_pNormalLayout;
  m_pLayout = m_pNormalLayout = nullptr;
  m_bTwoLayouts = 0;
}

// Fills the folder, file, module and extension settings from the environment file. Without
// settings or a file name nothing changes, and the values already in the settings stay.
void CGateWnd::ReadEnvironment(const char* envFile) {
  if (!m_pCfg || !envFile || !*envFile) return;
  CCtrlCfg& c = *m_pCfg;
  std::string buffer(kProfileValue, '\0');
  // Every value defaults to the setting; `keepOnEmpty` keeps it when the
  // file gives an empty value.
  auto read = [&](const char* section, const char* key, std::string& setting, bool keepOnEmpty = false) {
    // The present setting is passed as the default, so a missing key keeps it. The call returns
    // the length without the closing zero, which is what the string is built from.
    const DWORD n = GetPrivateProfileStringA(section, key, setting.c_str(), buffer.data(), kProfileValue, envFile);
    std::string value(buffer.data(), n);
    if (keepOnEmpty && value.empty()) return;
    setting = value;
  };
  read("DIR", "SYSTEM", c.m_strSystemDir);
  read("DIR", "SYMBOL", c.m_strSymbolDir);
  read("DIR", "STYLE", c.m_strStyleDir);
  read("DIR", "ENGINE", c.m_strEngineDir);
  read("DIR", "IMAGE", c.m_strImageDir);
  read("DIR", "ICON", c.m_strIconDir);
  read("DIR", "USER", c.m_strUserStyleDir);
  read("DIR", "EXUSER", c.m_strExUserDir);
  read("FILE", "SAMPLE", c.m_strSampleFile);
  read("FILE", "LSCFG", c.m_strLSFile);
  read("FILE", "ENGINE", c.m_strEngineFile);
  read("FILE", "MESSAGE", c.m_strMessageFile);
  read("FILE", "TIME", c.m_strTimeFile);
  read("FILE", "CHART", c.m_strChartFile);
  read("FILE", "GROUP", c.m_strGroupFile);
  read("FILE", "USERSTYLE", c.m_strUserStyleFile);
  read("FILE", "USERPRICE", c.m_strUserPriceFile);
  read("FILE", "MENU", c.m_strMenuFile);
  read("PROP", "CHARTDLL", c.m_strChartDll);
  read("PROP", "CHARTFUNC", c.m_strChartFunc);
  read("PROP", "CHARTSTYLE", c.m_strChartStyle);
  // For the module and function names an empty value in the file does not wipe out the setting,
  // unlike the folder and file names above.
  read("PROP", "MODULE", c.m_strPropModule, true);
  read("PROP", "RUNFUNC", c.m_strPropRunFunc, true);
  // The module is registered after both of its values have been read, and not at all when its name
  // is empty. The axis module below follows the same rule.
  if (!c.m_strPropModule.empty()) SF_SetPropInfo(c.m_strPropModule.c_str(), c.m_strPropRunFunc.c_str(), "");
  read("AXIS", "DLL", c.m_strAxisModule, true);
  read("AXIS", "FUNCX", c.m_strAxisFuncX, true);
  read("AXIS", "FUNCY", c.m_strAxisFuncY, true);
  if (!c.m_strAxisModule.empty())
    SF_SetAxisInfo(c.m_strAxisModule.c_str(), c.m_strAxisFuncX.c_str(), c.m_strAxisFuncY.c_str());
  read("TAIL", "SYMBOL", c.m_strSymbolExt);
  read("TAIL", "SERIES", c.m_strSeriesExt);
  read("TAIL", "LINESTUDY", c.m_strLSExt);
  read("TAIL", "PRICE", c.m_strPriceExt);
}

// Completes what Init prepared, now that there is a window handle. Each part is skipped when Init
// has not made its object. State 0 becomes current without a call to its Enter.
int CGateWnd::OnCreate(LPCREATESTRUCT cs) {
  const int result = CIWnd::OnCreate(cs);
  LDUF_SetAlphaBlend(m_hWnd, 0, 0.75, 1);
  if (m_pCfg) {
    // The font must exist before CalcConfig, because GetCharSize measures the letter with it.
    if (!m_pCfg->GetSysFont()) m_pCfg->MakeFont(nullptr);
    m_pCfg->CalcConfig(GetCharSize());
    if (m_hSlider) SetSliderRange(m_hSlider, m_pCfg->m_nZoomMin, m_pCfg->m_nZoomMax);
  }
  // The layouts were made before the window and do not have its handle yet. When both pointers
  // name one object it is simply set twice.
  if (m_pNormalLayout) m_pNormalLayout->m_hWnd = m_hWnd;
  if (m_pLayout) m_pLayout->m_hWnd = m_hWnd;
  DeleteStates();
  kvc::CreateStates(this, m_hWnd, m_pStates);
  m_nState = 0;
  m_pState = m_pStates[0];
  return result;
}

// Sorts the timers by id: the host-busy timer, the five redraw timers for kinds 0 to 4, and the
// rest for the current state. The first two sorts are stopped at their first tick and so act as
// one-shot timers.
void CGateWnd::OnTimer(UINT_PTR id) {
  try {
    if (id == kHostBusyTimer) {
      KillTimer(id);
      m_bHostBusy = 0;
      return;
    }
    if (id >= kRedrawTimer && id < kRedrawTimer + 5) {
      const int kind = static_cast<int>(id - kRedrawTimer);
      KillTimer(id);
      // Cleared before the drawing, so that a redraw asked for while DoRedraw runs starts a new
      // timer. Left set, it would make RequestRedraw believe one is still pending and that request
      // would be lost.
      m_nRedrawTimer[kind] = 0;
      DoRedraw(kind);
      return;
    }
    // Every other timer is a state's; a state ignores the ids of others.
    if (m_pState) ApplyResult(m_pState->OnTimer(m_pLayout, id));
  } catch (...) {
  }
}

// ---- CIWnd

int CGateWnd::GetZoomInfo(int* fix, int* calc, int* maxPos, int* minPos) {
  // With no settings the answer is -1 and the outputs are left untouched. A caller may pass null
  // for any value it does not want.
  if (!m_pCfg) return -1;
  if (fix) *fix = m_pCfg->m_bZoomFix;
  if (calc) *calc = m_pCfg->m_bUseCalcZoom;
  if (maxPos) *maxPos = m_pCfg->m_nZoomMax;
  if (minPos) *minPos = m_pCfg->m_nZoomMin;
  return m_pCfg->m_nZoomDef;
}

// Answers 3 when there is no price object or it gives no price information, so callers cannot tell
// that case from a real type 3.
int CGateWnd::GetPriceKind() {
  _ST_DODPRICE* info = nullptr;
  CDrawObj* price = GetPriceObj();
  if (!price || !price->GetPriceInfo(&info) || !info) return 3;
  return info->nTimeType;
}

// The high 16 bits of the type decide: 0x00000005 gives 0 and is a price object, 0x00010004 gives
// 1 and saves its own default. A price object also takes the second way when there are no
// settings.
void CGateWnd::SaveObjDefault(CDrawObj* obj) {
  if (!obj) return;
  // A price object's style becomes the user price file.
  if ((static_cast<unsigned>(obj->GetType()) >> 16) == 0 && m_pCfg) m_pCfg->SetUPFData(obj->GetSaveData(this, 0));
  else obj->SaveDefault(this);
}

void CGateWnd::SaveStyleIfDirty() {
  if (!m_pCfg || !m_pCfg->m_bStyleDirty) return;
  const std::string folder = m_pCfg->m_strBaseDir + m_pCfg->m_strSystemDir;
  const std::string file = folder + m_pCfg->m_strUserStyleFile;
  // The dirty mark is cleared only after a successful write, so a failed one is tried again at the
  // next call.
  if (WriteFileEx(folder.c_str(), file.c_str(), m_pCfg->GetSaveData(0, 0), 0)) m_pCfg->m_bStyleDirty = 0;
}

int CGateWnd::GetPanelIndex(CDrawObj* obj) { return m_pLayout ? m_pLayout->GetPanelIndex(obj) : -1; }
int CGateWnd::CountPanels() { return m_pLayout ? m_pLayout->CountPanels(1) : -1; }

// The whole range 0 to 0xFFFF stands for the one price object, whatever the number. Of the higher
// ids just 0x10004 is known; others give null, as does a missing object store.
CDrawObj* CGateWnd::GetSeriesById(int id) {
  if (id >= 0 && id < 0x10000) return GetPriceObj();
  if (id == 0x10004) return m_pBuffer ? m_pBuffer->GetNT() : nullptr;
  return nullptr;
}

// Copies the values and keeps this window's own settings object, so other holders of m_pCfg stay
// valid and cfg remains the caller's. Passing null, or the window's own object, changes nothing
// and simply returns the settings. The dirty mark makes SaveStyleIfDirty write the new style.
CCtrlCfg* CGateWnd::SetConfig(CCtrlCfg* cfg) {
  if (cfg && m_pCfg && cfg != m_pCfg) {
    m_pCfg->CopyInfo(*cfg);
    m_pCfg->m_bStyleDirty = 1;
    Refresh(0);
  }
  return m_pCfg;
}

// A full refresh works out the range, the layout and the scale, in that order, before it asks for
// the redraw; otherwise the chart is drawn again as it stands.
void CGateWnd::Refresh(int full) {
  if (full && m_pLayout) {
    UpdateRange(2, 1);
    m_pLayout->RecalcLayout();
    m_pLayout->RecalcScale();
  }
  RequestRedraw(0);
}

// A new font changes the character size, so the sizes derived from it and then the whole layout
// are worked out again.
void CGateWnd::ApplyFont() {
  if (!m_pCfg) return;
  m_pCfg->MakeFont(nullptr);
  m_pCfg->CalcConfig(GetCharSize());
  Refresh(1);
}

void CGateWnd::Recalc(int hold) {
  if (!m_pCfg) return;
  if (m_pLayout) m_pLayout->CalcScrollRange();
  m_pCfg->CalcConfig(GetCharSize());
  const int endPos = m_pCfg->m_nEndPosMode;
  // With hold set, the end position mode is 1 for the range update alone. The user's own mode is
  // put back right after, before layout and scale are recalculated.
  if (hold) m_pCfg->m_nEndPosMode = 1;
  UpdateRange(1, 1);
  m_pCfg->m_nEndPosMode = endPos;
  if (m_pLayout) {
    m_pLayout->RecalcLayout();
    m_pLayout->RecalcScale();
  }
  RequestRedraw(0);
}

CFont* CGateWnd::GetSysFont() { return m_pCfg ? m_pCfg->GetSysFont() : nullptr; }

// The record lives on this function's stack, so it has to be sent and not posted: the host must
// have finished with it, or copied it, when the call returns.
int CGateWnd::NotifyHostText(int code, const char* text) {
  if (m_hNotify) {
    HostText record{code, 0, 0, text};
    ::SendMessage(m_hNotify, WM_CHART_CTRL, 6, reinterpret_cast<LPARAM>(&record));
  }
  return 0;
}

// Looks the function up by name at each call. The window pointer returned is just a sign of
// success: null stands for no module, no such export, an answer of 0 or an exception.
CWnd* CGateWnd::CallExtFunc(int a, int b, int c) {
  if (!m_pCfg || !m_pCfg->m_hErrModule || m_pCfg->m_strErrFunction.empty()) return nullptr;
  using ExtFunction = int (*)(int, int, int);
  // The cast fixes the contract: the export must take three ints and return an int, as nothing
  // checks its signature.
  auto call = reinterpret_cast<ExtFunction>(platform::FindExport(m_pCfg->m_hErrModule, m_pCfg->m_strErrFunction.c_str()));
  if (!call) return nullptr;
  try {
    return call(a, b, c) ? this : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int CGateWnd::ShowErrorMsg(_ST_MSG_EX* msg) { return m_pCfg ? m_pCfg->ExCallErrMsg2(msg) : 0; }
int CGateWnd::ShowUserMenu(void* record) {
  auto* request = static_cast<_ST_OBJ_MENU*>(record);
  if (!request || !m_pLayout) return 0;
  m_pLayout->ShowUserMenu(request->x, request->y, request);
  return 1;
}
int CGateWnd::GetSaveLoadVersion(int) { return m_pCfg ? m_pCfg->m_sys.saveLoadVersion : 0; }

// Draws the chart in the coordinates of its client area and leaves the placing in the target
// rectangle to the print DC. Returns 0 when drawn and -1 without a target, a rectangle or a client
// size.
int CGateWnd::PrintTo(HDC hdc, const RECT* rect) {
  CDC* target = CDC::FromHandle(hdc);
  if (!target || !rect) return -1;
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // With no window, or one without room, the last size kept in the settings is used instead.
  if (client.IsRectEmpty() && m_pCfg) client = m_pCfg->m_rcCtrl;
  if (client.IsRectEmpty()) return -1;
  {
    // The inner block ends the print DC's life before the function returns. The old font is
    // selected back before that, because the chart's font must not be in use by a DC that is going
    // away.
    CMemPrintDC dc(target, CRect(*rect), client);
    CFont* font = GetSysFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.FillSolidRect(&client, m_pCfg ? m_pCfg->m_clrBackground : 0xFFFFFF);
    // A painter set by the host replaces the layout's drawing altogether.
    if (m_pPainter)
      m_pPainter(this, &dc, m_pPainterContext);
    else if (m_pLayout)
      m_pLayout->Draw(&dc, 1);
    if (font) dc.SelectObject(old);
  }
  return 0;
}

int CGateWnd::KeyInput(int key, int repeat, int flags) {
  if (m_pState) ApplyResult(m_pState->OnKeyDown(m_pLayout, key, repeat, flags));
  return 0;
}

int CGateWnd::ShowTradeData(int which, int set, int* value) {
  if (!value || !m_pCfg) return 0;
  // Only 1 picks the order flag; any other number picks the position flag. The reference lets the
  // same code read and write the chosen one.
  int& flag = which == 1 ? m_pCfg->m_bShowOrderData : m_pCfg->m_bShowPositionData;
  if (set)
    flag = *value;
  else
    *value = flag;
  return 1;
}

// Turns the result round: RunOrderCmd reports success as 0, while the caller of this function gets
// 1 for it.
int CGateWnd::OrderCmd(int command, void* record) { return RunOrderCmd(command, record) == 0 ? 1 : 0; }

// RunOrderCmd and the markers' requests: GateOrders.cpp.

LRESULT CGateWnd::PostToSelf(WPARAM wParam, LPARAM lParam, int send) {
  if (!m_hWnd) return 0;
  // A sent message is handled before the call returns and gives the handler's result. A posted one
  // is handled later, and its result tells merely whether it was queued, so lParam must not point
  // at something short-lived.
  if (send) return SendMessage(WM_CHART_CTRL, wParam, lParam);
  return PostMessage(WM_CHART_CTRL, wParam, lParam);
}

int CGateWnd::GetFixedIds(int* first, int* second) { return m_pBuffer ? m_pBuffer->GetFixedIds(first, second) : 0; }

// ---- services

CDrawObj* CGateWnd::GetPriceObj() const { return m_pBuffer ? m_pBuffer->GetPriceObj() : nullptr; }
CDrawObj* CGateWnd::GetSeries(int index) const { return m_pBuffer ? m_pBuffer->GetSeries(index) : nullptr; }

CSize CGateWnd::GetCharSize() { return GetTextSize("H"); }

// Measures on a memory DC made for the screen, not on the window's own, so it also works before
// the window exists. A null text is measured as an empty one.
CSize CGateWnd::GetTextSize(const char* text) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  return GetFontSize(dc.GetSafeHdc(), GetSysFont(), text ? text : "");
}

// Map 0 holds the orders and map 1 the positions. Writing adds or replaces the entry; reading a
// missing key returns 0 and leaves the value alone. The lookup uses find, since the index operator
// would add an empty entry.
int CGateWnd::SetMarkerInfo(int map, int key, int set, std::pair<int, int>* value) {
  if (map < 0 || map > 1 || !value) return 0;
  auto& markers = map == 0 ? m_mapOrders : m_mapPositions;
  if (set) {
    markers[key] = *value;
    return 1;
  }
  const auto found = markers.find(key);
  if (found == markers.end()) return 0;
  *value = found->second;
  return 1;
}

void CGateWnd::SetCallBack(HWND notify, UINT message, int extra) {
  m_hNotify = notify;
  m_nNotifyMsg = message;
  m_nNotifyExtra = extra;
}

// A sent notification waits for the host and does not touch the busy flag. A posted one marks the
// host busy for 500 ms, in which OnRButtonDown ignores presses; OnTimer then ends the mark.
void CGateWnd::NotifyHost(int code, LPARAM value, int send) {
  if (!m_hNotify) return;
  if (send) {
    ::SendMessage(m_hNotify, m_nNotifyMsg, static_cast<WPARAM>(code), value);
    return;
  }
  m_bHostBusy = 1;
  // Setting a timer whose id is already running restarts it, so a second notification after 300 ms
  // keeps the host busy until 800 ms.
  if (m_hWnd) SetTimer(kHostBusyTimer, 500);
  ::PostMessage(m_hNotify, m_nNotifyMsg, static_cast<WPARAM>(code), value);
}

int CGateWnd::SettingsChanged(int changed) {
  if (changed) {
    ApplyFont();
    NotifyHost(8, 0, 0);
  }
  return 1;
}

// Tool types 2 and 2304 to 2306 pass without looking at the data; the others need a price object
// with at least one entry.
int CGateWnd::HasData(int toolType) {
  if (toolType == 2 || (toolType >= 2304 && toolType <= 2306)) return 1;
  CDrawObj* first = GetPriceObj();
  return first && first->GetDataSize() > 0 ? 1 : 0;
}

int CGateWnd::GetCrossPoint(POINT* out) {
  // The last mouse point is handed out whatever the answer is; the return value tells whether the
  // cross line applies in the current state.
  if (out) *out = m_ptLast;
  if (!m_pCfg || !m_pCfg->m_sys.useCrossline) return 0;
  switch (m_nState) {
    case 0: case 1: case 11: case 13: case 14: case 15: case 16: case 17:
      return 1;
    default:
      return 0;
  }
}

int CGateWnd::RecalcVisibleCount() {
  if (!m_pCfg) return 0;
  // The zoom value runs against the bar span: with a maximum of 200 and a span of 50 it is 151,
  // and at a span of 200 it is 1. OnChartCtrl uses the same formula for axis kind 2.
  return m_pCfg->m_nZoomDef = m_pCfg->m_nZoomMax - m_pCfg->m_nBarSpan + 1;
}

// With a scroll bar attached dragging is granted at once; without one the settings must allow it
// and interaction must not be locked.
int CGateWnd::CanDragScroll() {
  if (m_hScrollBar) return 1;
  return m_pCfg && !m_pCfg->m_sys.interactionLock && m_pCfg->m_sys.cmsbmove ? 1 : 0;
}

// ---- layouts, range and redraw

void CGateWnd::SetSlider(HWND slider) {
  m_hSlider = slider;
  if (!slider || !m_pCfg) return;
  // The range goes first, because a slider forces a position into the range it has at that moment.
  SetSliderRange(slider, m_pCfg->m_nZoomMin, m_pCfg->m_nZoomMax);
  ::SendMessage(slider, TBM_SETPOS, TRUE, m_pCfg->m_nBarSpan);
}

void CGateWnd::SetScrollRange(int minPos, int maxPos, int redraw) {
  (void)redraw;
  // The bar is a window of its own and may already be destroyed, hence the IsWindow test. The
  // upper end is never sent below the lower one: 0 and -5 become 0 and 0.
  if (m_hScrollBar && ::IsWindow(m_hScrollBar))
    ::SendMessage(m_hScrollBar, SBM_SETRANGE, static_cast<WPARAM>(minPos), std::max(minPos, maxPos));
  // The slider follows the data just when the zoom is not calculated. Its lower end is the larger
  // of GetSBDiff and the smallest zoom, its upper end the layout's scroll maximum.
  if (m_pCfg && !m_pCfg->m_bUseCalcZoom && m_hSlider && ::IsWindow(m_hSlider) && m_pLayout) {
    SetSliderRange(m_hSlider, std::max(m_pCfg->GetSBDiff(), m_pCfg->m_nZoomMin), m_pLayout->GetScrollMax());
    ::SendMessage(m_hSlider, TBM_SETPOS, TRUE, m_pCfg->m_nZoomDef);
  }
}

void CGateWnd::SetScrollPos(int pos) {
  if (!m_hScrollBar || !::IsWindow(m_hScrollBar)) return;
  ::SendMessage(m_hScrollBar, SBM_SETPOS, static_cast<WPARAM>(pos), TRUE);
}

void CGateWnd::SetScrollPage(int page) {
  if (!m_hScrollBar || !::IsWindow(m_hScrollBar)) return;
  // SIF_PAGE limits the change to the page size, so the zeros given for range and position are
  // ignored. A negative page counts as 0.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, static_cast<UINT>(std::max(page, 0)), 0, 0};
  ::SendMessage(m_hScrollBar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
}

// Brings the visible range up to date for a reason code and tells the attached objects. In the
// calls of this class 2 is a resize or full refresh, 3 a new bar span and 4 a scroll. It neither
// redraws nor recalculates the scale; the callers do that afterwards.
void CGateWnd::UpdateRange(int reason, int recalc) {
  if (!m_pLayout) return;
  const int n = m_pNormalLayout ? m_pNormalLayout->GetDataSize() : 0;
  int first = 0, last = 0;
  const bool twoLayouts = m_bTwoLayouts && m_pNormalLayout && m_pNormalLayout != m_pLayout;
  // After a scroll the layout already holds its new start and count, so for layout kind 0 with
  // axis kind 0 or 1 they are taken as they are instead of being calculated again.
  if (reason == 4 && (m_pLayout->m_nAxisXKind == 0 || m_pLayout->m_nAxisXKind == 1) && m_pLayout->m_nKind == 0) {
    first = m_pLayout->m_nStart;
    last = m_pLayout->m_nCount;
  } else {
    // The normal layout is calculated first and its first and last values are passed on to the
    // shown layout through the same variables, so the two calls must keep this order.
    if (twoLayouts && reason != 4) m_pNormalLayout->CalcAxisX(&first, &last, reason);
    m_pLayout->CalcAxisX(&first, &last, reason);
  }
  if (reason == 0 || reason == 8) {
    if (twoLayouts) m_pNormalLayout->ResetPanelOffset(1);
    m_pLayout->ResetPanelOffset(1);
  }
  // The objects attached to a target follow every range change; the panel
  // series recompute their data only when the history was drawn again or
  // cleared, never for a scroll, a zoom or a resize.
  if (m_pDataEng) {
    const int start = m_pLayout->m_nStart;
    // The last index is inclusive: a start of 100 and a count of 50 give 149.
    m_pDataEng->Broadcast(0, 1, start, n, start + m_pLayout->m_nCount - 1, 0);
    if (reason == 0 && recalc) {
      int view = 0, size = 0, count = 0;
      GetDataRange(view, size, count);
      m_pDataEng->Broadcast(0, 0, view, size, count, 0);
    }
  }
}

// Runs the steps in the order Refresh and Resize also keep: range, layout, scale, redraw. The
// layout step is left out unless it is asked for or the layout marks itself as changed.
void CGateWnd::Recompute(int reason, int recalc, int relayout, int checkYDirMove) {
  if (!m_pLayout) return;
  (void)checkYDirMove;
  UpdateRange(reason, recalc);
  if (relayout || m_pLayout->m_bChanged) m_pLayout->RecalcLayout();
  m_pLayout->RecalcScale();
  RequestRedraw(0);
}

// With a draw speed of 10 or more, requests are gathered: the first starts a timer for its kind
// and later ones find it running and add nothing. Ten mouse moves within a period of 50 ms thus
// give one paint. The timer is not restarted, so a steady stream still gets drawn. Kind 5 skips
// the wait.
void CGateWnd::RequestRedraw(int kind) {
  // The mouse states depend on this test: they ask for no redraw by returning a kind out of range.
  if (kind < 0 || kind > 5) return;
  if (kind != 5 && m_pCfg && m_pCfg->m_sys.drawSpeed >= 10 && m_hWnd) {
    if (!m_nRedrawTimer[kind]) m_nRedrawTimer[kind] = SetTimer(kRedrawTimer + kind, m_pCfg->m_sys.drawSpeed);
    return;
  }
  DoRedraw(kind);
}

void CGateWnd::DoRedraw(int kind) {
  if (!m_hWnd) return;
  // Kinds 0 and 5 paint plainly, 2 paints with the layout's draw cache switched on for that one
  // paint, and 3 has the layout make its off-screen image again. Kinds 1 and 4 pass RequestRedraw
  // but draw nothing here.
  switch (kind) {
    case 0:
    case 5:
      PaintNow(0);
      break;
    case 2:
      if (m_pLayout) m_pLayout->SetDrawCache(1);
      PaintNow(1);
      if (m_pLayout) m_pLayout->SetDrawCache(0);
      break;
    case 3:
      if (m_pLayout) m_pLayout->RecreateMemDC();
      break;
    default:
      break;
  }
}

void CGateWnd::PaintLayout(CDC* dc, int flag) {
  if (!dc || !m_pLayout) return;
  CFont* font = GetSysFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  m_pLayout->Draw(dc, flag);
  // The old font goes back before the caller's DC is released, so the chart's font is free to be
  // deleted by a later MakeFont.
  if (font) dc->SelectObject(old);
}

void CGateWnd::PaintNow(int flag) {
  CRect client;
  GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0) return;
  // The window's own picture is drawn at once; the window shows it when
  // the client DC goes. The layout paints through its own off-screen
  // image when it has one, so no second image is made for every paint.
  CClientDC window(this);
  if (m_pLayout && m_pLayout->GetMemDC()) {
    PaintLayout(&window, flag);
    return;
  }
  // Declared after the client DC and therefore destroyed before it, while the DC it was made from
  // still exists.
  CMemDC dc(&window, &client);
  PaintLayout(&dc, flag);
}

void CGateWnd::OnPaint() {
  // Made outside the try block so that it exists on every way out. It marks the window as painted;
  // without that, an early return or an exception would bring the paint message back endlessly.
  CPaintDC paint(this);
  try {
    CRect client;
    GetClientRect(&client);
    // A window without room paints nothing.
    if (client.Width() <= 0 || client.Height() <= 0) return;
    CMemDC dc(&paint, &client);
    PaintLayout(&dc, 0);
  } catch (...) {
  }
}

// Claims the background as erased, since the chart covers the client area itself; letting Windows
// fill it first would flicker.
BOOL CGateWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGateWnd::OnSize(UINT type, int cx, int cy) {
  CIWnd::OnSize(type, cx, cy);
  try {
    Resize(cx, cy);
  } catch (...) {
  }
}

void CGateWnd::Resize(int cx, int cy) {
  if (!m_pCfg || !m_pLayout) return;
  // A zero-size window keeps its layout.
  if (cx <= 0 || cy <= 0) return;
  m_pCfg->Resize(CRect(0, 0, cx, cy));
  int first = 0, count = 0;
  // As in UpdateRange, the normal layout is calculated first and hands its values on to the shown
  // one.
  if (m_bTwoLayouts && m_pNormalLayout && m_pNormalLayout != m_pLayout) m_pNormalLayout->CalcAxisX(&first, &count, 2);
  m_pLayout->CalcAxisX(&first, &count, 2);
  m_pLayout->RecalcLayout();
  m_pLayout->RecalcScale();
  // Without gathered redraws the image is made at once. Otherwise timer 3 does it through
  // DoRedraw, so dragging the window's edge makes one new image per period and not one per size
  // message.
  if (m_pCfg->m_sys.drawSpeed < 10) {
    // A new image, and the redraw it asks for.
    m_pLayout->RecreateMemDC();
  } else if (!m_nRedrawTimer[3] && m_hWnd) {
    m_nRedrawTimer[3] = SetTimer(kRedrawTimer + 3, m_pCfg->m_sys.drawSpeed);
  }
}

void CGateWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  try {
    if (bar && m_hScrollBar && bar->m_hWnd == m_hScrollBar && m_pLayout) {
      // The pointer state turns the scroll code into the layout's command.
      if (m_pLayout->ScrollCmd(static_cast<int>(code), static_cast<int>(pos))) {
        // ScrollCmd has already moved the layout; reason 4 lets UpdateRange keep that position.
        // When ScrollCmd returns 0 nothing is recalculated or drawn.
        UpdateRange(4, 1);
        m_pLayout->RecalcScale();
        RequestRedraw(0);
      }
    }
  } catch (...) {
  }
  CIWnd::OnHScroll(code, pos, bar);
}

// Does what ApplyResult does, but spelled out, because OnHitDown has to run between the state
// switch and the redraw and must go to the state that is current after the switch. The window
// takes the focus first so that later keys reach the chart.
void CGateWnd::OnLButtonDown(UINT flags, CPoint point) {
  m_ptLast = point;
  SetFocus();
  try {
    if (m_pState) {
      const int result = m_pState->OnLBtnDown(m_pLayout, flags, point.x, point.y);
      const int next = result & 0xFFFF;
      if (next != m_nState) SwitchTo(next);
      if (m_pState) m_pState->OnHitDown(m_pLayout, &point);
      RequestRedraw(static_cast<int>((static_cast<unsigned>(result) >> 16) & 0xFFFF));
    }
  } catch (...) {
  }
  // Makes the next mouse move ask for leave and hover messages again.
  m_bTracking = 0;
  // A press that opened the text tool's editor is the editor's: passed on,
  // it would reach the screen around the chart, which takes the focus
  // from the editor before the first key comes.
  if (const auto* text = dynamic_cast<const CStateLSText*>(m_pState); text && text->m_nShow == 5) return;
  CIWnd::OnLButtonDown(flags, point);
}

void CGateWnd::OnLButtonUp(UINT flags, CPoint point) {
  m_ptLast = point;
  try {
    if (m_pState) ApplyResult(m_pState->OnLBtnUp(m_pLayout, flags, point.x, point.y));
  } catch (...) {
  }
  CWnd* parent = GetParent();
  // Sent after the state has handled the release, so the parent gets the tool type as the release
  // left it.
  if (parent && m_pNormalLayout)
    parent->SendMessage(WM_CHART_CTRL, 0x10001, static_cast<LPARAM>(m_pNormalLayout->m_nToolType));
  CIWnd::OnLButtonUp(flags, point);
}

void CGateWnd::OnRButtonDown(UINT flags, CPoint point) {
  // While the host handles a notification no context menu may open.
  if (m_bHostBusy) return;
  m_ptLast = point;
  try {
    if (m_pState) ApplyResult(m_pState->OnRBtnDown(m_pLayout, flags, point.x, point.y));
  } catch (...) {
  }
  if (ClosedInMenu()) return;
  CIWnd::OnRButtonDown(flags, point);
}

void CGateWnd::OnRButtonUp(UINT flags, CPoint point) {
  m_ptLast = point;
  try {
    if (m_pState) ApplyResult(m_pState->OnRBtnUp(m_pLayout, flags, point.x, point.y));
  } catch (...) {
  }
  if (ClosedInMenu()) return;
  CIWnd::OnRButtonUp(flags, point);
}

// A right press or release may run a pop-up menu, and the window can be
// destroyed while the menu waits (the program closing). The window layer
// keeps the chart object until this handler is back; the window's own
// default handling is then left out, as the window is gone.
bool CGateWnd::ClosedInMenu() const { return m_hWnd == nullptr; }

void CGateWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  try {
    KeyInput(static_cast<int>(key), static_cast<int>(repeat), static_cast<int>(flags));
  } catch (...) {
  }
  CIWnd::OnKeyDown(key, repeat, flags);
}

// The state sees the move before m_ptLast changes, so it can still compare with the previous
// point. The button handlers store the point first.
void CGateWnd::OnMouseMove(UINT flags, CPoint point) {
  int result = 0;
  try {
    if (m_pState) {
      result = m_pState->OnMouseMove(m_pLayout, flags, point.x, point.y);
      const int next = result & 0xFFFF;
      if (next != m_nState) SwitchTo(next);
    }
  } catch (...) {
  }
  // A move that asks for no redraw leaves the last mouse point alone.
  if (static_cast<unsigned>(result) < 0x60000u) {
    // The limit 0x60000 is a high word of 6, the first beyond the redraw kinds 0 to 5. A result of
    // 0x00050000 gets here, while 0xFFFF0000 leaves both points as they were.
    m_ptLast = point;
    if (m_pLayout) m_pLayout->m_ptMouse = point;
    try {
      RequestRedraw(static_cast<int>(static_cast<unsigned>(result) >> 16));
    } catch (...) {
    }
  }
  // Leave and hover tracking, unless all three buttons are down.
  if (!m_bTracking && (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
    // The hover time of 1 ms brings the hover message almost as soon as the pointer rests. Windows
    // ends the tracking once it has reported the leave, so OnMouseLeave clears the flag for the
    // next move to ask again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, 1};
    if (::TrackMouseEvent(&track)) m_bTracking = 1;
  }
  CIWnd::OnMouseMove(flags, point);
}

void CGateWnd::OnMouseLeave() {
  m_bTracking = 0;
  try {
    if (m_pState) m_pState->OnMouseLeave(m_pLayout, 0, 0);
  } catch (...) {
  }
}

BOOL CGateWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  try {
    if (!m_pCfg || !m_pLayout || !m_pCfg->m_sys.wheelmove || !m_hScrollBar || !::IsWindow(m_hScrollBar)) return FALSE;
    // The point comes in screen coordinates.
    CRect area = m_pCfg->GetFCArea();
    // The chart area is in client coordinates and has to be converted before it can be compared
    // with the wheel's screen point.
    ClientToScreen(&area);
    if (!area.PtInRect(point)) return FALSE;
    // One notch is 120, so 240 gives 2 steps, -120 gives -1 and a partial turn of 60 gives 0.
    // Without a state the layout scrolls directly, and a redraw is asked for only if it moved.
    const int result = m_pState ? m_pState->OnMouseWheel(m_pLayout, flags, delta / 120, m_hScrollBar)
                                : CState::MakeResult(0, m_pLayout->ScrollBy(static_cast<int>(flags), delta / 120) ? 0 : -1);
    // Just the redraw half of the result counts here: a wheel turn does not switch the state.
    if (static_cast<unsigned>(result) < 0x60000u) {
      UpdateRange(4, 1);
      m_pLayout->RecalcScale();
      RequestRedraw(0);
    }
  } catch (...) {
  }
  return TRUE;
}

// Reports the cursor as set. The default handling would put the window class's cursor back at each
// move, over the one chosen by SetCursorKind.
BOOL CGateWnd::OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }

void CGateWnd::OnFreeScale() {
  if (!m_pCfg || !m_pCfg->m_sys.yDirMoveMode) return;
  m_pCfg->m_bYDirMove = !m_pCfg->m_bYDirMove;
  if (m_pLayout) {
    // The panel offsets are reset in both directions of the toggle, so a shift made in free mode
    // does not stay behind when it is switched off.
    m_pLayout->ResetPanelOffset(1);
    m_pLayout->RecalcScale();
  }
  RequestRedraw(0);
}

// The coordinates are read as signed, so 0xFFFF becomes -1 and not 65535. StartHoverTimer compares
// with the same point and starts no timer for it.
LRESULT CGateWnd::OnMouseHover(WPARAM wParam, LPARAM lParam) {
  // The resting point is kept as the hover point; the hover goes to the
  // current state.
  m_ptHover = CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  try {
    if (m_pState) m_pState->OnMouseHover(m_pLayout, wParam, lParam);
  } catch (...) {
  }
  return 0;
}

// ChangeChartType: NonTimeLayout.cpp.

void CGateWnd::SetYReverse(int on) {
  // Recalculates the scale but does not draw; the caller has to ask for the redraw, as OnChartCtrl
  // does. SetYLog works the same way.
  if (!m_pCfg) return;
  m_pCfg->m_bNewYReverse = on;
  if (m_pBuffer) m_pBuffer->SetReverse(on);
  if (m_pLayout) m_pLayout->RecalcScale();
}

void CGateWnd::SetYLog(int on) {
  if (!m_pCfg) return;
  m_pCfg->m_bNewYLog = on;
  if (m_pBuffer) m_pBuffer->SetLog(on);
  if (m_pLayout) m_pLayout->RecalcScale();
}

// Chooses a drawing tool by code: 0 returns to the plain pointer, 30 removes the studies, and the
// listed codes enter a creation state. Other codes leave the state as it is, though a half-made
// study has been dropped by then.
void CGateWnd::SelectTool(int code) {
  if (!m_pLayout) return;
  // Studies are offered on layouts of kind 0 alone; elsewhere the host is told that the tool has
  // ended.
  if (m_pLayout->m_nKind != 0) {
    EndTool();
    return;
  }
  // Only the low 12 bits are limited, so the larger codes get through: 4099 gives 3 and 4112 gives
  // 16.
  if ((code & 0xFFF) > 31) return;
  DropHalfMadeStudy();
  if (code == 0) {
    SwitchTo(0);
    m_pLayout->m_nToolType = 0;
    return;
  }
  if (code == 30) {
    // A state that may hold a selection or a study in progress is left before the studies are
    // deleted, so that it keeps no hold on them.
    if (m_nState == 2 || m_nState == 7 || m_nState == 8 || m_nState == 9) {
      m_pLayout->ResetSel(1);
      SwitchTo(0);
    }
    DropAllLS();
    RequestRedraw(0);
    return;
  }
  const bool study = code == 2 || (code >= 4 && code <= 15) || (code >= 17 && code <= 28) || code == 4099 || code == 4112;
  if (!study) return;
  // The EC_Check1PLS test comes first and leads to state 8. Of the remaining codes 9 leads to
  // state 9, 8 to state 10, and the others, such as 4 if it fails that test, to state 7.
  SwitchTo(EC_Check1PLS(code) ? 8 : code == 9 ? 9 : code == 8 ? 10 : 7);
  m_pLayout->m_nToolType = code;
}

// A study the tool chosen before left half made (a text box still open, a
// pitchfork with one point) goes with that tool: kept, it would take the
// next tool's first press for itself and that figure would be lost.
void CGateWnd::DropHalfMadeStudy() {
  if (!m_pBuffer || !m_pBuffer->m_temp.pNewUnit) return;
  // The editor, the pending flags and the capture are cleared while the unit still exists;
  // DropTempLS comes last. The casts skip a state that is missing or of another type.
  if (auto* text = dynamic_cast<CStateLSText*>(GetState(9))) text->HideEdit(nullptr);
  for (int id = 7; id <= 10; ++id)
    if (auto* tool = dynamic_cast<CStateLS*>(GetState(id))) tool->SetPending(0);
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_pLayout) m_pLayout->ResetSel(0);
  m_pBuffer->DropTempLS();
  RequestRedraw(0);
}

void CGateWnd::StartSymbolTool(const char* text) {
  if (!m_pLayout || m_pLayout->m_nKind != 0) {
    EndTool();
    return;
  }
  DropHalfMadeStudy();
  SwitchTo(10);
  m_strSymbolText = text ? text : "";
  // The text is stored in the state after SwitchTo, so it holds whatever Enter did to the field.
  // State 10 and tool type 8 are the same pair SelectTool uses.
  if (m_pStates[10]) m_pStates[10]->m_strText = m_strSymbolText;
  m_pLayout->m_nToolType = 8;
}

// The host hears of the end once the messages queued before it are
// served: a tool chosen in the meantime (a click already on its way) keeps
// its mode, and the host is then not told of an end it would undo (see the
// notice's handling in OnChartCtrl).
void CGateWnd::EndTool() {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  if (m_hNotify) PostMessage(WM_CHART_CTRL, kToolEndedNotice, 0);
}

// Shows a cursor from the image folder, or a system cursor if the file cannot be loaded. Loaded
// cursors are kept in the members until the destructor, apart from the study cursor, which kind 1
// replaces. Returns 1 when a loaded or named system cursor was set and 0 for the bare arrow.
int CGateWnd::SetCursorKind(int kind, int number) {
  const std::string folder = m_pCfg ? m_pCfg->m_strBaseDir + m_pCfg->m_strImageDir + "Cur/" : std::string();
  auto fromFile = [&](const char* name) -> void* {
    return LoadImage(nullptr, (folder + name).c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE);
  };
  // A kept cursor, or the system cursor when there is none; 0 when only
  // the arrow is left.
  auto use = [](void* cursor, const char* system) {
    if (cursor) {
      ::SetCursor(static_cast<HCURSOR>(cursor));
      return 1;
    }
    ::SetCursor(::LoadCursor(nullptr, system ? system : IDC_ARROW));
    return system ? 1 : 0;
  };
  char name[32];
  switch (kind) {
    case 0:
      if (number == 0 || number == 1) {
        void*& kept = m_hPointerCursor[number];
        // The reference writes into the member, so the file is read once. A failed load leaves
        // null there and is tried again at the next call.
        if (!kept) kept = fromFile(number == 0 ? "001.cur" : "011.cur");
        return use(kept, number == 0 ? IDC_ARROW : IDC_CROSS);
      }
      return use(nullptr, nullptr);
    case 1:
      // The study cursor has a single place, so the old one is destroyed before the next is
      // loaded; number 7 reads lsc0007.cur. Kind 2 shows it again without loading.
      if (m_hLSCursor) ::DestroyCursor(static_cast<HCURSOR>(m_hLSCursor));
      std::snprintf(name, sizeof name, "lsc%04d.cur", number);
      m_hLSCursor = fromFile(name);
      return use(m_hLSCursor, nullptr);
    case 2:
      return use(m_hLSCursor, nullptr);
    case 3: {
      // Negative numbers ask for system cursors directly; the range test after them protects the
      // index into m_hCursor.
      if (number == -3) return use(nullptr, IDC_CROSS);
      if (number == -2) return use(nullptr, IDC_HAND);
      if (number < 0 || number > 9) return use(nullptr, nullptr);
      void*& kept = m_hCursor[number];
      if (!kept) {
        std::snprintf(name, sizeof name, "%03d.cur", number);
        kept = fromFile(name);
      }
      const char* system = number == 9 ? IDC_SIZENS : number == 8 ? IDC_SIZEWE : number == 1 ? IDC_SIZEALL
                           : number == 2 ? IDC_CROSS : IDC_ARROW;
      return use(kept, system);
    }
    default:
      return use(nullptr, nullptr);
  }
}

// Carries out the commands other windows, the host and PostToSelf send, chosen by wParam. The
// result is 1 in all cases, also for an unknown command or after an exception, so the sender
// cannot read success from it.
LRESULT CGateWnd::OnChartCtrl(WPARAM wParam, LPARAM lParam) {
  try {
    switch (wParam) {
      case 1: {
        if (!m_pCfg) break;
        // The sender's value is forced into the zoom limits, so the slider and the range
        // calculation do not meet a span outside them.
        const int span = std::clamp(static_cast<int>(lParam), m_pCfg->m_nZoomMin, m_pCfg->m_nZoomMax);
        m_pCfg->m_nBarSpan = span;
        const bool nonTime = m_pLayout && m_pLayout->m_nKind != 0;
        // On a kind 0 layout with axis kind 2 the zoom value runs against the span: a maximum of
        // 200 and a span of 50 give 151. In the other cases it equals the span, here 50.
        m_pCfg->m_nZoomDef = nonTime || !m_pLayout || m_pLayout->m_nAxisXKind != 2 ? span : m_pCfg->m_nZoomMax - span + 1;
        Recompute(3, 1, 0);
        break;
      }
      case 0:
        if (CDrawObj* price = GetPriceObj()) {
          if (_ST_MINMAX_VAL* scale = price->GetUserMMVal()) {
            scale->userType = static_cast<int>(lParam);
            scale->userMax = 2000.0;
            scale->userMin = 900.0;
          }
        }
        Recompute(2, 1, 0, 0);
        break;
      case 256:
        ChangeChartTypeCmd(static_cast<int>(lParam));
        break;
      case 257:
        SelectTool(static_cast<int>(lParam));
        break;
      case 258:
        // Just the value 2 turns the reversal on; any other turns it off. Command 3848 below
        // toggles it instead.
        SetYReverse(lParam == 2 ? 1 : 0);
        RequestRedraw(0);
        break;
      case 3848:
        SetYReverse(m_pCfg && m_pCfg->m_bNewYReverse ? 0 : 1);
        RequestRedraw(0);
        break;
      case 0xF000:
        // The in-place editor ended: the current state takes the commit
        // (lParam 1) or cancel (0) and names the next state.
        SetStateByEdit(reinterpret_cast<void*>(lParam), 1);
        RequestRedraw(0);
        break;
      case 0xF000000:
        // The pointer itself is kept, not what it points at, so the host must keep the value alive
        // as long as it is set.
        if (m_pCfg) m_pCfg->m_pHostDrawValue = reinterpret_cast<void*>(lParam);
        break;
      case kToolEndedNotice:
        // The user's clicks come from the toolkit straight to the windows,
        // not through this queue: when the program lags behind the user,
        // the figure's last release and the click on the next tool are
        // handed over together, and that tool is chosen (a creation state
        // is current) before this is served. Its end would undo the choice.
        if (m_hNotify && m_nState != 7 && m_nState != 8 && m_nState != 9 && m_nState != 10)
          ::SendMessage(m_hNotify, m_nNotifyMsg, 3, 0);
        break;
      case 0xF000002:
        if (m_pCfg && m_pCfg->m_sys.yDirMoveMode) {
          // Sets the flag OnFreeScale toggles, and like that method does nothing unless the
          // settings allow the mode.
          m_pCfg->m_bYDirMove = static_cast<int>(lParam);
          Recompute(1, 1, 0, 0);
        }
        break;
      case 0xF000001:
        if (lParam) {
          auto* text = reinterpret_cast<std::string*>(lParam);
          // The sender's string is both the id and the place for the answer. The id is copied
          // first, as its characters would otherwise change while the message is being written
          // over them.
          const std::string id = *text;
          SF_GetMsg(id.c_str(), *text);
        }
        break;
      default:
        break;
    }
  } catch (...) {
  }
  return 1;
}

void CGateWnd::PostNcDestroy() {
  // The control window outlives its chart window by a moment: it must not
  // reach the chart through its pointer then.
  if (CCtrlWnd* ctrl = CtrlOf(CWnd::FromHandlePermanent(m_hCtrlWnd)); ctrl && ctrl->m_pGate == this) {
    ctrl->m_pGate = nullptr;
    ctrl->m_hGate = nullptr;
  }
  // Has to stay last: after it no member may be touched.
  if (m_bAutoDelete) delete this;
}
