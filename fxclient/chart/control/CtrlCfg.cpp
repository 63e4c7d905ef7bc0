/*
 * Keeps a chart's settings (paths, pens, colours, axes, margins, font and icons) and derives
 * layout sizes from them. Axis settings exist twice: system defaults, and user values that start
 * as a copy of them. CalcConfig turns the user values into pixels for a given character size, and
 * the area methods read those pixels, so it has to run first and again after InitUser. The object
 * owns its XML packs, font, icons and message module, which is why CopyInfo copies plain settings
 * and rebuilds the font instead of sharing it.
 */
#include "CtrlCfg.h"

#include <cstdio>
#include <exception>

#include "DrawObj.h"
#include "GuiFont.h"
#include "SFService.h"
#include "XmlPack.h"
#include "platform/icon.h"
#include "platform/loader.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/loadimage.h"
#include "platform/win.h"

CCtrlCfg::CCtrlCfg(CGateWnd* owner)
    : m_pUserPack(new CXmlPack), m_pStylePack(new CXmlPack), m_pFixPack(new CXmlPack), m_pOwner(owner) {
  Initialize();
}

// The font, module and icons may not have been set; delete accepts null, and the handles are
// tested first.
CCtrlCfg::~CCtrlCfg() {
  delete m_pUserPack;
  delete m_pStylePack;
  delete m_pFixPack;
  delete m_pFont;
  if (m_hErrModule) platform::FreeModule(m_hErrModule);
  if (m_hOrderIcon) DestroyIcon(m_hOrderIcon);
  if (m_hPositIcon) DestroyIcon(m_hPositIcon);
}

// The system values must be set before InitUser, which copies them. The three order pens start out
// alike, as do the three position pens; left and right differ in their first value.
void CCtrlCfg::Initialize() {
  InitInstSystem();
  InitOnlySystem();
  for (int i = 0; i < 3; ++i) {
    m_penOrderLeft[i] = {4, 1, 0x00FF00};
    m_penOrderRight[i] = {0, 1, 0x00FF00};
    m_penPositLeft[i] = {4, 1, 0xFF0000};
    m_penPositRight[i] = {0, 1, 0xFF0000};
  }
  m_barStyle = {0x0000FF, 0xFFFFFF, 0xFF0000, 0xFFFFFF, 1, 1, 0, 1, 110.0};
  InitUser();
}

void CCtrlCfg::InitInstSystem() {
  m_axisSysLY = {1, 1, 15, 0, 0};
  m_axisSysRY = {1, 1, 15, 0, 0};
  m_axisSysX = {1, 1, 3, 0, 0};
  m_penAxisSys.clr = 0;
}

// Assigning a fresh structure puts the system settings back to their initial values.
void CCtrlCfg::InitOnlySystem() { m_sys = _ST_CFG_SYSTEM{}; }

// Copies whole axis structures, computed pixel size included, so an earlier CalcConfig result for
// the user axes is lost here.
void CCtrlCfg::InitUser() {
  m_axisUserLY = m_axisSysLY;
  m_axisUserRY = m_axisSysRY;
  m_axisUserX = m_axisSysX;
  m_penAxisUser = m_penAxisSys;
}

// Rebuilds the chart font from a source font, or from the default GUI font when there is none. The
// character set is forced to the default one. If the source cannot be read, the present font
// stays.
void CCtrlCfg::MakeFont(CFont* source) {
  LOGFONT lf{};
  if (source) {
    if (!source->GetLogFont(&lf)) return;
  } else {
    lf = kvc::DefaultGuiLogFont();
  }
  lf.lfCharSet = DEFAULT_CHARSET;
  static constexpr LONG kHeights[] = {12, 14, 16};
  // Sizes 0, 1 and 2 select heights 12, 14 and 16; another value keeps the source's height. A
  // positive height means the full character cell in a LOGFONT.
  if (m_nFontSize >= 0 && m_nFontSize <= 2) lf.lfHeight = kHeights[m_nFontSize];
  // The source has been read by now, so it may be the present font itself.
  delete m_pFont;
  m_pFont = new CFont;
  m_pFont->CreateFontIndirect(&lf);
}

// Does the same from a LOGFONT but keeps its character set. A null pointer falls back to the
// default GUI font.
void CCtrlCfg::MakeFontLF(const LOGFONT* font) {
  if (!font) {
    MakeFont(nullptr);
    return;
  }
  LOGFONT lf = *font;
  static constexpr LONG kHeights[] = {12, 14, 16};
  if (m_nFontSize >= 0 && m_nFontSize <= 2) lf.lfHeight = kHeights[m_nFontSize];
  delete m_pFont;
  m_pFont = new CFont;
  m_pFont->CreateFontIndirect(&lf);
}

// An axis size is a number of characters plus extra pixels: a character width of 7, nfntsize 10
// and npxsize 5 give 75. The Y axes use the character width because they take up width; the X axis
// uses the height.
void CCtrlCfg::CalcConfig(CSize charSize) {
  m_axisUserLY.npixel = charSize.cx * m_axisUserLY.nfntsize + m_axisUserLY.npxsize;
  m_axisUserRY.npixel = charSize.cx * m_axisUserRY.nfntsize + m_axisUserRY.npxsize;
  m_axisUserX.npixel = charSize.cy * m_axisUserX.nfntsize + m_axisUserX.npxsize;
}

namespace {

// An axis takes up room when it is both valid and switched on; a hidden one counts as 0 pixels in
// the layout.
bool Shown(const _ST_CFG_AXIS& axis) { return axis.nvalid && axis.nshow; }

// Works out a margin by mode: a share of the length, a fixed size, or both added. The share is cut
// to whole pixels: length 203 with ratio 0.25 gives 50, and with a fixed part of 5, mode 2 gives
// 55. An unknown mode gives no margin.
int Margin(int length, const _ST_CFG_AREA_DIFF& rule) {
  switch (rule.mode) {
    case 0:
      return static_cast<int>(length * rule.ratio);
    case 1:
      return rule.fixed;
    case 2:
      return static_cast<int>(length * rule.ratio) + rule.fixed;
    default:
      return 0;
  }
}

}  // namespace

int CCtrlCfg::GetYWidth() const {
  return (Shown(m_axisUserLY) ? m_axisUserLY.npixel : 0) + (Shown(m_axisUserRY) ? m_axisUserRY.npixel : 0);
}

int CCtrlCfg::GetXHeight() const { return Shown(m_axisUserX) ? m_axisUserX.npixel : 0; }

// The area left for drawing once the visible axes are taken off. With a right edge at 800, no left
// axis and a right axis of 75 pixels, it runs from 0 to 725. The top is 0, as no axis lies there.
CRect CCtrlCfg::GetFCArea() const {
  return CRect(Shown(m_axisUserLY) ? m_axisUserLY.npixel : 0, 0,
               m_rcCtrl.right - (Shown(m_axisUserRY) ? m_axisUserRY.npixel : 0), m_rcCtrl.bottom - GetXHeight());
}

int CCtrlCfg::GetWDiffSize(int length) const { return Margin(length, m_wDiff); }

int CCtrlCfg::GetHDiffSize(int length, const _ST_CFG_AREA_DIFF* rule) const {
  // The caller's rule counts when one is given and usediffsys is off; otherwise the chart-wide
  // height rule applies.
  if (m_sys.usediffsys || !rule) return Margin(length, m_hDiff);
  return Margin(length, *rule);
}

// Writes through the pointers the object hands out, so its own pen and bar styles are overwritten.
// An object without one of them returns null and is passed over.
void CCtrlCfg::SetPriceDefault(CDrawObj* obj) const {
  if (!obj) return;
  if (_ST_PENSTYLE* pen = obj->GetPenStyle()) *pen = m_penNormal;
  if (_ST_BARSTYLE* bar = obj->GetBarStyle()) *bar = m_barStyle;
}

void CCtrlCfg::SetLSDefault(CDrawObj* obj) const {
  if (!obj) return;
  if (_ST_PENSTYLE* pen = obj->GetPenStyle()) *pen = m_penNormal;
}

// Returns 1 when the file loads and has a root element, which m_pFixRoot then refers to.
int CCtrlCfg::LoadFixSeries(const std::string& path) {
  if (!m_pFixPack->LoadXML(path)) return 0;
  m_pFixRoot = m_pFixPack->GetRoot();
  return m_pFixRoot ? 1 : 0;
}

// The new icon is loaded before the old one is destroyed, so a failed load leaves the old one in
// use. The path parts are simply joined, so the directories must bring their own separators.
int CCtrlCfg::LoadIconA(void*& icon, const std::string& name) {
  HICON loaded = LoadImage(nullptr, (m_strBaseDir + m_strIconDir + name).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
  if (!loaded) return 0;
  if (icon) DestroyIcon(icon);
  icon = loaded;
  return 1;
}

// Copies settings field by field, so a new setting has to be added here to be carried over. The
// packs, icons, message module and owner are left out: the destructor frees most of these, and a
// shared handle would be released twice. The m_sys settings also stay as they are.
void CCtrlCfg::CopyInfo(const CCtrlCfg& o) {
  m_strBaseDir = o.m_strBaseDir;
  m_strSymbolDir = o.m_strSymbolDir;
  m_strSystemDir = o.m_strSystemDir;
  m_strStyleDir = o.m_strStyleDir;
  m_strUserStyleDir = o.m_strUserStyleDir;
  m_strExUserDir = o.m_strExUserDir;
  m_strEngineDir = o.m_strEngineDir;
  m_strImageDir = o.m_strImageDir;
  m_strIconDir = o.m_strIconDir;
  m_strSampleFile = o.m_strSampleFile;
  m_strLSFile = o.m_strLSFile;
  m_strEngineFile = o.m_strEngineFile;
  m_strMessageFile = o.m_strMessageFile;
  m_strTimeFile = o.m_strTimeFile;
  m_strChartFile = o.m_strChartFile;
  m_strGroupFile = o.m_strGroupFile;
  m_strMenuFile = o.m_strMenuFile;
  m_strChartName = o.m_strChartName;
  m_strChartKey = o.m_strChartKey;
  m_strChartDll = o.m_strChartDll;
  m_strChartFunc = o.m_strChartFunc;
  m_strChartStyle = o.m_strChartStyle;
  m_strAxisModule = o.m_strAxisModule;
  m_strAxisFuncX = o.m_strAxisFuncX;
  m_strAxisFuncY = o.m_strAxisFuncY;
  m_nCreateMode = o.m_nCreateMode;
  m_nDispFntSize = o.m_nDispFntSize;
  m_nDispExtra = o.m_nDispExtra;
  m_nFontSize = o.m_nFontSize;
  m_nSBEndDiff = o.m_nSBEndDiff;
  m_nEndPosMode = o.m_nEndPosMode;
  m_bHGridValid = o.m_bHGridValid;
  m_bHGridShow = o.m_bHGridShow;
  m_bVGridValid = o.m_bVGridValid;
  m_bVGridShow = o.m_bVGridShow;
  m_bDispValid = o.m_bDispValid;
  m_bDispShow = o.m_bDispShow;
  m_bContLS = o.m_bContLS;
  m_bShowTip = o.m_bShowTip;
  m_bSNShow = o.m_bSNShow;
  m_bSVShow = o.m_bSVShow;
  m_bPHLShow = o.m_bPHLShow;
  m_bLVYAxis = o.m_bLVYAxis;
  m_bShowBorder = o.m_bShowBorder;
  m_bTMDayBL = o.m_bTMDayBL;
  m_bApApply = o.m_bApApply;
  m_bFPosSeries = o.m_bFPosSeries;
  m_bShowOrderData = o.m_bShowOrderData;
  m_bShowPositionData = o.m_bShowPositionData;
  m_bXAxisValShow = o.m_bXAxisValShow;
  m_bYAxisValShow = o.m_bYAxisValShow;
  m_bYDirMove = o.m_bYDirMove;
  m_clrBackground = o.m_clrBackground;
  m_clrCommentGuide = o.m_clrCommentGuide;
  m_clrText = o.m_clrText;
  m_clrBorder = o.m_clrBorder;
  m_hDiff = o.m_hDiff;
  m_wDiff = o.m_wDiff;
  m_penGrid = o.m_penGrid;
  m_penGridV = o.m_penGridV;
  m_penGridH = o.m_penGridH;
  m_penAxisUser = o.m_penAxisUser;
  m_penDisp = o.m_penDisp;
  m_penRuller = o.m_penRuller;
  m_penBorder = o.m_penBorder;
  m_penTimeBorder = o.m_penTimeBorder;
  for (int i = 0; i < 3; ++i) {
    m_penOrderLeft[i] = o.m_penOrderLeft[i];
    m_penOrderRight[i] = o.m_penOrderRight[i];
    m_penPositLeft[i] = o.m_penPositLeft[i];
    m_penPositRight[i] = o.m_penPositRight[i];
  }
  m_axisUserLY = o.m_axisUserLY;
  m_axisUserRY = o.m_axisUserRY;
  m_axisUserX = o.m_axisUserX;
  m_nRullerRatio = o.m_nRullerRatio;
  m_nRullerSmall = o.m_nRullerSmall;
  m_dRullerVal = o.m_dRullerVal;
  m_axisSysLY = o.m_axisSysLY;
  m_axisSysRY = o.m_axisSysRY;
  m_axisSysX = o.m_axisSysX;
  m_penAxisSys = o.m_penAxisSys;
  m_penNormal = o.m_penNormal;
  m_barStyle = o.m_barStyle;
  // Comes after m_nFontSize has been copied, because MakeFont takes the height from it. The other
  // object's font is just read, and a null one gives the default GUI font.
  MakeFont(o.m_pFont);
}

// Shows a message, first through the function of a loaded module and then, if that is absent or
// returns 0, in a standard message box. The texts are looked up beforehand because both ways use
// them. A nonzero result from the module is returned as it is and ends the call.
int CCtrlCfg::ExCallErrMsg2(_ST_MSG_EX* request) {
  if (!request) return 0;
  SF_GetExtraMsgID(request->extraId.c_str(), request->extraKey);
  SF_GetMsg(request->textId.c_str(), request->text);
  SF_GetMsg(request->captionId.c_str(), request->caption);
  if (m_hErrModule && !m_strErrFunction.empty()) {
    using ErrorFunction = int (*)(_ST_MSG_EX*);
    if (auto show = reinterpret_cast<ErrorFunction>(platform::FindExport(m_hErrModule, m_strErrFunction.c_str()))) {
      // A module's failure must not leave through the chart's own calls.
      int result = 0;
      try {
        result = show(request);
      } catch (...) {
        result = 0;
      }
      if (result) return result;
    }
  }
  // Without an owner window no box is shown, and 0 tells the caller that the message was not
  // displayed.
  if (!request->owner) return 0;
  request->answer = MessageBoxA(request->owner, request->text.c_str(),
                                request->caption.c_str(), static_cast<UINT>(request->type));
  return 1;
}
