#pragma once
// The settings object of one chart window: folder and file names of the
// definition files, display settings (font, pens, colours, axis sizes,
// flags), the system-only behaviour switches, the margins of the drawing
// area, the order and position icons, the optional error-message module and
// the trees of the style, user-data and fixed-series files. Members are
// public: the property plug-in copies and edits settings objects.
#include <string>

#include "CfgRecords.h"
#include "StyleRecords.h"
#include "platform/mfc/geometry.h"

class CFont;
class CGateWnd;
class CXmlNode;
class CXmlPack;
class CDrawObj;
struct HWND__;
struct LOGFONT;

// A margin rule: 0 ratio, 1 fixed, 2 ratio plus fixed.
struct _ST_CFG_AREA_DIFF {
  int mode = 0;
  int fixed = 0;
  double ratio = 0;
};

// A message-box request: ids and default texts in, resolved texts and the
// answer out.
struct _ST_MSG_EX {
  std::string textId;
  std::string captionId;
  std::string text;
  std::string caption;
  std::string extraId;
  std::string extraKey;
  int type = 48;
  int answer = 0;
  HWND__* owner = nullptr;
};

// The switches only the system style sets (JUSTSYS); never saved.
struct _ST_CFG_SYSTEM {
  int lcthick = 2;
  int lcmin = 5;
  int wheelspeedN = 1;
  int wheelspeedM = 2;
  int wheelspeedH = 5;
  double mouseZoomLimit = 0.3;
  int xDispver = 0;
  int saveLoadVersion = 0;
  double ratiopnl = 0.3;
  int usediffsys = 1;
  int zeroline = 0;
  int cmsbmove = 0;
  int divisormode = 1;
  int showData = 0;
  int wheelmove = 0;
  int panelSwap = 0;
  int canSelect = 0;
  int panelResize = 0;
  int useSymbol = 0;
  int permitLoad = 0;
  int useUserstyle = 0;
  int useSoli = 0;
  int useObjmenu = 0;
  int useDefprice = 0;
  int useDefseries = 0;
  int useDefls = 0;
  int copyls = 0;
  int useCrossline = 0;
  int useOepmode = 0;
  int selfPopupDraw = 0;
  int useIconMode = 0;
  int reAdjustCommentPosition = 0;
  int oepAutoDraw = 0;
  int useHoverDraw = 0;
  int useDrawWithParent = 0;
  int useHittestReset = 0;
  int drawSpeed = 10;
  int oepIconSize = 7;
  int movingBorderOption = 0;
  int hoverCheckSpeed = 20;
  int mouseScreenMovingCheckSpeed = 5;
  int interactionLock = 0;  // set by the property plug-in's sample chart
  int yDirMoveMode = 0;
};

class CCtrlCfg {
 public:
  explicit CCtrlCfg(CGateWnd* owner = nullptr);
  virtual ~CCtrlCfg();
  CCtrlCfg(const CCtrlCfg&) = delete;
  CCtrlCfg& operator=(const CCtrlCfg&) = delete;

  // The built-in defaults.
  void Initialize();
  void InitInstSystem();
  void InitOnlySystem();
  // The user axis records and axis pen start again from the system ones.
  void InitUser();

  // The chart font from the source font's LOGFONT (the default GUI font
  // without one), sized by the font size code.
  void MakeFont(CFont* source);
  void MakeFontLF(const LOGFONT* font);
  CFont* GetSysFont() const { return m_pFont; }
  void CalcConfig(CSize charSize);
  int GetYWidth() const;
  int GetXHeight() const;
  void Resize(const CRect& rect) { m_rcCtrl = rect; }
  CRect GetFCArea() const;
  int GetWDiffSize(int length) const;
  int GetHDiffSize(int length, const _ST_CFG_AREA_DIFF* rule) const;
  void SetPenDefault(_ST_PENSTYLE& pen) const { pen = m_penNormal; }
  void SetBarDefault(_ST_BARSTYLE& bar) const { bar = m_barStyle; }
  void SetPriceDefault(CDrawObj* obj) const;
  void SetLSDefault(CDrawObj* obj) const;
  int GetSBDiff() const { return m_nSBEndDiff; }
  CXmlNode* GetLoadXNPos() const { return m_pLoadNode; }
  void SetLoadXNPos(CXmlNode* node) { m_pLoadNode = node; }
  CXmlNode* GetFixSeries() const { return m_pFixRoot; }
  void ResetFixSeries() { m_pFixRoot = nullptr; }
  CXmlNode* GetUserSeries() const { return m_pUserSeries; }
  void ResetUserSeries() { m_pUserSeries = nullptr; }
  int LoadFixSeries(const std::string& path);
  // Base folder + icon folder + name: 1 when an icon was loaded.
  int LoadIconA(void*& icon, const std::string& name);
  void CopyInfo(const CCtrlCfg& other);
  // Shows the request through the error module or a message box.
  int ExCallErrMsg2(_ST_MSG_EX* request);
  // Reads the system style text; always 1.
  int LoadStyle(const std::string& path);

  // The CONFIG section of the chart save text at `indent` tabs, its six
  // subsections one level deeper; `flags` is handed on and changes nothing.
  std::string GetSaveData(int indent, int flags);
  std::string GetSDAxis(int indent, int flags);
  std::string GetSDPenStyle(int indent, int flags);
  std::string GetSDAreaDiff(int indent, int flags);
  std::string GetSDColor(int indent, int flags);
  std::string GetSDFlag(int indent, int flags);
  std::string GetSDNumber(int indent, int flags);
  // Reads a saved chart from its SAVE element: the CHARTINFO element read,
  // or null (no SAVE, no CHARTINFO, or a version above save-load-version).
  CXmlNode* LoadUserDataFromXml(CXmlNode* node);
  CXmlNode* LoadUserDataFromXmlWithVer(CXmlNode* chartInfo, int version);
  // The user style file (the default path when empty): 1 when read.
  int LoadUserStyle(const std::string& path);
  // Writes the settings as the user style when user styles are used: 1
  // when written.
  int SaveUserStyle();
  // The per-chart user data file at creation; always 1.
  int LoadUserDataOnCreate(int mode);
  int LoadDataFromFile(const std::string& path, const std::string& unused);
  CXmlNode* LoadUserDataFromStorage(const std::string& key);
  // The user price file: written from a price object's save text, applied
  // to new price objects.
  int SetUPFData(const std::string& text);
  void GetUPFData(CDrawObj* obj);
  // The user folder, the base folder when none was given.
  const std::string& UserFolder() const { return m_strUserDir.empty() ? m_strBaseDir : m_strUserDir; }

  int m_nChartType = 0;
  int m_nPStyle = 0;
  int m_bOnly = 0;
  int m_bDefault = 1;
  int m_bZoomFix = 0;
  int m_bFixStyle = 0;
  // The style was changed (a new configuration set) since it was last
  // written to the system folder's user style file.
  int m_bStyleDirty = 0;
  std::string m_strFixSrc;
  int m_bShare = 0;
  int m_bObjProp = 0;
  int m_bChartProp = 0;
  int m_bLastVal = 0;
  int m_nFontSize = 0;
  CRect m_rcCtrl;
  std::string m_strUserDir;
  std::string m_strBaseDir;
  std::string m_strSymbolDir = "Chart/PSF/";
  std::string m_strSystemDir = "Chart/System/";
  std::string m_strStyleDir = "Chart/CSF/";
  std::string m_strUserStyleDir = "Chart/CUF/";
  std::string m_strExUserDir = "Chart/EXU/";
  std::string m_strSampleFile = "sample.crt";
  std::string m_strLSFile = "LSCfg.crt";
  std::string m_strEngineDir = "Chart/EDI/";
  std::string m_strEngineFile = "DataEng.crt";
  std::string m_strMessageFile = "Message.crt";
  std::string m_strTimeFile = "Time.crt";
  std::string m_strChartFile = "Chart.crt";
  std::string m_strGroupFile = "Group.crt";
  std::string m_strIniPath;
  std::string m_strUserStyleFile = "userStyle.cuf";
  std::string m_strUserPriceFile = "userPrice.upf";
  std::string m_strMenuFile = "menu.crt";
  std::string m_strChartName;
  std::string m_strChartKey;
  std::string m_strSymbolExt = ".psf";
  std::string m_strSeriesExt = ".usf";
  std::string m_strLSExt = ".ulf";
  std::string m_strPriceExt = ".upf";
  std::string m_strImageDir = "Chart/IMG/";
  std::string m_strIconDir = "Chart/ICON/";
  std::string m_strChartDll = "kvp.dll";
  std::string m_strChartFunc = "SEF_CreateChart";
  std::string m_strChartStyle = "File/CSF/prop.csf";
  std::string m_strPropModule;
  std::string m_strPropRunFunc;
  std::string m_strAxisModule;
  std::string m_strAxisFuncX = "ExCreateAxisX";
  std::string m_strAxisFuncY = "ExCreateAxisY";
  int m_nCreateMode = 0;
  int m_nDispFntSize = 1;
  int m_nDispExtra = 6;
  int m_nBarGap = 1;
  int m_nBarSpan = 1;
  int m_nZoomMin = 1;
  int m_nZoomMax = 30;
  int m_nZoomDef = 1;
  int m_nSBEndDiff = 1;
  int m_bM1POverlay = 0;
  int m_bDelObj = 0;
  int m_bUseCalcZoom = 1;
  int m_bSNShow = 0;
  int m_bSVShow = 0;
  int m_bPHLShow = 0;
  int m_bLVYAxis = 0;
  int m_bShowBorder = 0;
  int m_bTMDayBL = 0;
  int m_bHGridValid = 1;
  int m_bHGridShow = 1;
  int m_bVGridValid = 1;
  int m_bVGridShow = 1;
  int m_bXAxisValShow = 1;
  int m_bYAxisValShow = 1;
  int m_nEndPosMode = 1;
  int m_bDispValid = 1;
  int m_bDispShow = 1;
  int m_bUserDataRequested = 0;
  int m_bContLS = 0;
  int m_bShowTip = 0;
  int m_bApApply = 0;
  int m_bFPosSeries = 0;
  int m_bShowOrderData = 0;
  int m_bShowPositionData = 0;
  int m_bYDirMove = 0;
  int m_bNewYReverse = 0;
  int m_bNewYLog = 0;
  _ST_CFG_SYSTEM m_sys;
  DWORD m_clrBackground = 0xFFFFFF;
  DWORD m_clrCommentGuide = 0x969696;  // comment guide lines
  DWORD m_clrText = 0;
  DWORD m_clrBorder = 0;
  _ST_CFG_AREA_DIFF m_hDiff{0, 10, 0.0};
  _ST_CFG_AREA_DIFF m_wDiff{1, 0, 0.0};
  _ST_PENSTYLE m_penGrid{0, 1, 0xFAEFF0};
  _ST_PENSTYLE m_penGridV{0, 1, 0xFAEFF0};
  _ST_PENSTYLE m_penGridH{0, 1, 0xFAEFF0};
  _ST_PENSTYLE m_penAxisUser{0, 1, 0};
  _ST_PENSTYLE m_penDisp{0, 1, 0xFFFFFF};
  _ST_PENSTYLE m_penRuller{0, 1, 0x969696};
  _ST_PENSTYLE m_penBorder{0, 1, 0x969696};
  _ST_PENSTYLE m_penTimeBorder{4, 1, 0x0000FF};
  _ST_PENSTYLE m_penOrderLeft[3];
  _ST_PENSTYLE m_penOrderRight[3];
  _ST_PENSTYLE m_penPositLeft[3];
  _ST_PENSTYLE m_penPositRight[3];
  _ST_CFG_AXIS m_axisUserLY;
  _ST_CFG_AXIS m_axisUserRY;
  _ST_CFG_AXIS m_axisUserX;
  int m_nRullerRatio = 0;
  int m_nRullerSmall = 0;
  double m_dRullerVal = 5.0;
  _ST_CFG_AXIS m_axisSysLY;
  _ST_CFG_AXIS m_axisSysRY;
  _ST_CFG_AXIS m_axisSysX;
  _ST_PENSTYLE m_penAxisSys{0, 1, 0};
  _ST_PENSTYLE m_penNormal{0, 1, 0x0000FF};
  _ST_BARSTYLE m_barStyle;
  std::string m_strErrorFile;
  int m_bCtrlLeft = 0;
  int m_bCtrlMini = 0;
  std::string m_strErrModule;
  std::string m_strErrFunction;
  void* m_hErrModule = nullptr;
  void* m_hOrderIcon = nullptr;
  void* m_hPositIcon = nullptr;
  CXmlPack* m_pUserPack = nullptr;
  CXmlPack* m_pStylePack = nullptr;
  CXmlPack* m_pFixPack = nullptr;
  CXmlNode* m_pLoadNode = nullptr;
  CXmlNode* m_pFixRoot = nullptr;
  CXmlNode* m_pUserSeries = nullptr;
  CGateWnd* m_pOwner = nullptr;
  CFont* m_pFont = nullptr;
  // A value the host hands the chart for its drawing code (control code
  // 0xF000000); not owned.
  void* m_pHostDrawValue = nullptr;

 private:
  void ReadStyleElement(CXmlNode* node);
  // The CFG_* children of a saved CONFIG, or of the user style's root.
  void ReadSavedConfig(CXmlNode* config, bool userStyle);
};

// The height margin ratio of a style or saved text: up to the next 0.05,
// within 0 to 0.25.
double NormalizeHDiffRatio(double ratio);
