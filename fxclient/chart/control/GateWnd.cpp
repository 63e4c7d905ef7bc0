// The chart window: its settings from the environment file, its object
// store and the services chart objects ask of it.
#include "GateWnd.h"

#include <string>

#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DrawHelpers.h"
#include "DrawObj.h"
#include "DrawUtil.h"
#include "MemPrintDC.h"
#include "PriceBar.h"
#include "SFService.h"
#include "XmlPack.h"
#include "platform/mfc/dc.h"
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

constexpr int kProfileValue = 4096;

}  // namespace

BEGIN_MESSAGE_MAP(CGateWnd, CIWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CGateWnd* GateOf(CWnd* wnd) { return dynamic_cast<CGateWnd*>(wnd); }

CGateWnd::CGateWnd() = default;

CGateWnd::~CGateWnd() {
  m_hNotify = nullptr;
  m_hScrollBar = m_hSlider = nullptr;
  delete m_pBuffer;
  m_pBuffer = nullptr;
  delete m_pCfg;
  m_pCfg = nullptr;
  delete m_pLoadPack;
  m_pLoadPack = nullptr;
  m_mapOrders.clear();
  m_mapPositions.clear();
}

int CGateWnd::Init(int mode, const char* baseFolder, const char* envFile, const char* styleFile, const char* userFile,
                   const char* userKey, const char* userFolder) {
  for (void*& state : m_pStates) state = nullptr;
  delete m_pCfg;
  m_pCfg = new CCtrlCfg(this);
  if (userFolder) m_pCfg->m_strUserDir = userFolder;
  m_pCfg->m_nCreateMode = mode;
  m_pCfg->m_strBaseDir = baseFolder ? baseFolder : "";
  m_pCfg->m_strIniPath = envFile ? envFile : "";
  m_pCfg->m_strChartName = userFile ? userFile : "";
  m_pCfg->m_strChartKey = userKey ? userKey : "";
  ReadEnvironment(envFile);
  if (styleFile && *styleFile) m_pCfg->LoadStyle(styleFile);
  const std::string base = m_pCfg->m_strBaseDir, system = base + m_pCfg->m_strSystemDir;
  SEF_LoadMsg((system + m_pCfg->m_strMessageFile).c_str(), 0);
  SEF_LoadGroup((system + m_pCfg->m_strGroupFile).c_str(), 0);
  SF_LoadMenuData((system + m_pCfg->m_strMenuFile).c_str(), 0);
  SF_LoadLSEx((system + m_pCfg->m_strLSFile).c_str(), (m_pCfg->m_strUserDir + m_pCfg->m_strUserStyleDir).c_str(),
              m_pCfg->m_strLSExt.c_str());
  SF_LoadChartType((system + m_pCfg->m_strChartFile).c_str());
  delete m_pBuffer;
  m_pBuffer = new CCtrlBuffer(this);
  return 1;
}

void CGateWnd::ReadEnvironment(const char* envFile) {
  if (!m_pCfg || !envFile || !*envFile) return;
  CCtrlCfg& c = *m_pCfg;
  std::string buffer(kProfileValue, '\0');
  // Every value defaults to the setting; `keepOnEmpty` keeps it when the
  // file gives an empty value.
  auto read = [&](const char* section, const char* key, std::string& setting, bool keepOnEmpty = false) {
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
  read("PROP", "MODULE", c.m_strPropModule, true);
  read("PROP", "RUNFUNC", c.m_strPropRunFunc, true);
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

int CGateWnd::OnCreate(LPCREATESTRUCT cs) {
  const int result = CIWnd::OnCreate(cs);
  LDUF_SetAlphaBlend(m_hWnd, 0, 0.75, 1);
  if (m_pCfg) {
    if (!m_pCfg->GetSysFont()) m_pCfg->MakeFont(nullptr);
    m_pCfg->CalcConfig(GetCharSize());
  }
  return result;
}

void CGateWnd::OnTimer(UINT_PTR id) {
  if (id == kHostBusyTimer) {
    KillTimer(id);
    m_bHostBusy = 0;
  }
}

// ---- CIWnd

int CGateWnd::GetZoomInfo(int* fix, int* calc, int* maxPos, int* minPos) {
  if (!m_pCfg) return -1;
  if (fix) *fix = m_pCfg->m_bZoomFix;
  if (calc) *calc = m_pCfg->m_bUseCalcZoom;
  if (maxPos) *maxPos = m_pCfg->m_nZoomMax;
  if (minPos) *minPos = m_pCfg->m_nZoomMin;
  return m_pCfg->m_nZoomDef;
}

int CGateWnd::GetPriceKind() {
  _ST_DODPRICE* info = nullptr;
  CDrawObj* price = GetPriceObj();
  if (!price || !price->GetPriceInfo(&info) || !info) return 3;
  return info->nTimeType;
}

void CGateWnd::SaveObjDefault(CDrawObj* obj) {
  if (obj) obj->SaveDefault(this);
}

void CGateWnd::SaveStyleIfDirty() {}

int CGateWnd::GetPanelIndex(CDrawObj*) { return -1; }
int CGateWnd::CountPanels() { return -1; }

CDrawObj* CGateWnd::GetSeriesById(int id) {
  if (id >= 0 && id < 0x10000) return GetPriceObj();
  if (id == 0x10004) return m_pBuffer ? m_pBuffer->GetNT() : nullptr;
  return nullptr;
}

CCtrlCfg* CGateWnd::SetConfig(CCtrlCfg* cfg) {
  if (cfg && m_pCfg && cfg != m_pCfg) {
    m_pCfg->CopyInfo(*cfg);
    Refresh(0);
  }
  return m_pCfg;
}

void CGateWnd::Refresh(int) {
  if (m_hWnd) Invalidate(FALSE);
}

void CGateWnd::ApplyFont() {
  if (!m_pCfg) return;
  m_pCfg->MakeFont(nullptr);
  m_pCfg->CalcConfig(GetCharSize());
  Refresh(1);
}

void CGateWnd::Recalc(int) {
  if (!m_pCfg) return;
  m_pCfg->CalcConfig(GetCharSize());
  Refresh(0);
}

CFont* CGateWnd::GetSysFont() { return m_pCfg ? m_pCfg->GetSysFont() : nullptr; }

int CGateWnd::NotifyHostText(int code, const char* text) {
  if (m_hNotify) {
    HostText record{code, 0, 0, text};
    ::SendMessage(m_hNotify, WM_CHART_CTRL, 6, reinterpret_cast<LPARAM>(&record));
  }
  return 0;
}

CWnd* CGateWnd::CallExtFunc(int a, int b, int c) {
  if (!m_pCfg || !m_pCfg->m_hErrModule || m_pCfg->m_strErrFunction.empty()) return nullptr;
  using ExtFunction = int (*)(int, int, int);
  auto call = reinterpret_cast<ExtFunction>(platform::FindExport(m_pCfg->m_hErrModule, m_pCfg->m_strErrFunction.c_str()));
  if (!call) return nullptr;
  try {
    return call(a, b, c) ? this : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int CGateWnd::ShowErrorMsg(_ST_MSG_EX* msg) { return m_pCfg ? m_pCfg->ExCallErrMsg2(msg) : 0; }
int CGateWnd::ShowUserMenu(void*) { return 0; }
int CGateWnd::ShowExcelDialog(int) { return 0; }
int CGateWnd::GetSaveLoadVersion(int) { return m_pCfg ? m_pCfg->m_sys.saveLoadVersion : 0; }

int CGateWnd::PrintTo(HDC hdc, const RECT* rect) {
  CDC* target = CDC::FromHandle(hdc);
  if (!target || !rect) return -1;
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  if (client.IsRectEmpty() && m_pCfg) client = m_pCfg->m_rcCtrl;
  if (client.IsRectEmpty()) return -1;
  {
    CMemPrintDC dc(target, CRect(*rect), client);
    CFont* font = GetSysFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.FillSolidRect(&client, m_pCfg ? m_pCfg->m_clrBackground : 0xFFFFFF);
    if (m_pPainter) m_pPainter(this, &dc, m_pPainterContext);
    if (font) dc.SelectObject(old);
  }
  return 0;
}

int CGateWnd::KeyInput(int, int, int) { return 0; }

int CGateWnd::ShowTradeData(int which, int set, int* value) {
  if (!value || !m_pCfg) return 0;
  int& flag = which == 1 ? m_pCfg->m_bShowOrderData : m_pCfg->m_bShowPositionData;
  if (set)
    flag = *value;
  else
    *value = flag;
  return 1;
}

int CGateWnd::OrderCmd(int, void*) { return 0; }

LRESULT CGateWnd::PostToSelf(WPARAM wParam, LPARAM lParam, int send) {
  if (!m_hWnd) return 0;
  if (send) return SendMessage(WM_CHART_CTRL, wParam, lParam);
  return PostMessage(WM_CHART_CTRL, wParam, lParam);
}

int CGateWnd::GetFixedIds(int* first, int* second) { return m_pBuffer ? m_pBuffer->GetFixedIds(first, second) : 0; }

// ---- services

CDrawObj* CGateWnd::GetPriceObj() const { return m_pBuffer ? m_pBuffer->GetPriceObj() : nullptr; }
CDrawObj* CGateWnd::GetSeries(int index) const { return m_pBuffer ? m_pBuffer->GetSeries(index) : nullptr; }

CSize CGateWnd::GetCharSize() { return GetTextSize("H"); }

CSize CGateWnd::GetTextSize(const char* text) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  return GetFontSize(dc.GetSafeHdc(), GetSysFont(), text ? text : "");
}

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

void CGateWnd::NotifyHost(int code, LPARAM value, int send) {
  if (!m_hNotify) return;
  if (send) {
    ::SendMessage(m_hNotify, m_nNotifyMsg, static_cast<WPARAM>(code), value);
    return;
  }
  m_bHostBusy = 1;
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

int CGateWnd::HasData(int toolType) {
  if (toolType == 2 || (toolType >= 2304 && toolType <= 2306)) return 1;
  CDrawObj* first = GetPriceObj();
  return first && first->GetDataSize() > 0 ? 1 : 0;
}

int CGateWnd::GetCrossPoint(POINT* out) {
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
  return m_pCfg->m_nZoomDef = m_pCfg->m_nZoomMax - m_pCfg->m_nBarSpan + 1;
}

int CGateWnd::CanDragScroll() {
  if (m_hScrollBar) return 1;
  return m_pCfg && !m_pCfg->m_sys.interactionLock && m_pCfg->m_sys.cmsbmove ? 1 : 0;
}
