#pragma once
// The chart control library's host interface: every function a host
// window resolves by its plain name to create and drive chart controls.
// Strings are narrow, integers 32-bit; a control is the HWND creation
// returned. A handle that is not a live chart control gives the call's
// empty result (null, 0, or nothing).
#include "platform/win.h"

class CString;
class CXmlNode;
struct LOGFONT;
struct _ST_DODPRICE;

// The values SEF_CreateChart takes, in the order SEF_CreateChartEx takes
// them as arguments.
struct _ST_CHART_CREATE {
  HWND* phCtrl;             // receives the control on success
  HWND hHost;               // parent of the control
  int nMode;                // 0 restores the user file at creation
  const char* pszBaseDir;   // prefix of every folder entry (no separator added)
  const char* pszIniFile;   // the environment file
  const char* pszStyleFile; // the chart style file
  const char* pszUserFile;  // user save file (mode 0 only), no extension
  const char* pszUserKey;   // its SAVE key (mode 0 only)
  const CString* pUserDir;  // the user's folder (ends with a separator), or null
};

extern "C" {

// ---- creation
int SEF_CreateChart(_ST_CHART_CREATE create);
int SEF_CreateChartEx(HWND* phCtrl, HWND hHost, int nMode, const char* pszBaseDir, const char* pszIniFile,
                      const char* pszStyleFile, const char* pszUserFile, const char* pszUserKey,
                      const CString* pUserDir);

// ---- data feeding
_ST_DODPRICE* SEF_PrepareHData(HWND hCtrl, int nPrice, int nBars, int nMode, int, int);
_ST_DODPRICE* SEF_UpdatePrice(HWND hCtrl, int nPrice, int nBars, int, int, int);
_ST_DODPRICE* SEF_SetReadyRT(HWND hCtrl, int nPrice, int nNewBars, int bOnlyThis);
int SEF_DrawPrice(HWND hCtrl);
int SEF_DrawRT(HWND hCtrl, int bNewBar);
int SEF_ClearData(HWND hCtrl);
int SEF_ExActPrice(HWND hCtrl, int nPrice, int bRemove);

// ---- series and drawing tools
void SEF_AddSeries(HWND hCtrl, int nType, int nExtraId, const char* pszName);
int SEF_AddSeriesEx(HWND hCtrl, int nType, int nExtraId, const char* pszName, int nSlot);
void* SEF_SActForce(HWND hCtrl, const CString* pFile, int, int);
int SEF_ExCallLSEx(HWND hCtrl, int nTool, const CString* pText);
int SEF_GetSeriesList(void* pList, int nKind);
int SEF_GetLSList(void* pList);
int SEF_FSAction(HWND hCtrl, int, int, int, int, int, int, int, int, int);

// ---- chart type, display, notifications
int SEF_ProcCType(HWND hCtrl, int nCommand, int);
int SEF_ProcDType(HWND hCtrl, int nCommand, int nValue);
int SEF_SetCallBackPoint(HWND hCtrl, HWND hNotify, UINT nMessage, int nExtra);

// ---- orders and positions
int SEF_OrderCmd(HWND hCtrl, int nCommand, void* pRecord);

// ---- saving and loading
int SEF_SaveUserDataEx(HWND hCtrl, CString* pOut, const char* pszFolder, const char* pszFile, const char* pszKey,
                       const char* pszHead, int nIndent, int nFlags);
int SEF_SaveUserData(HWND hCtrl, const char* pszFile, const char* pszKey, int nFlags);
int SEF_ExLoadData(HWND hCtrl, int bFromFile, CXmlNode* pNode, const char* pszFile, const char* pszAttr,
                   const char* pszValue);

// ---- data window
HWND SEF_ShowDataWnd(int, void* pOwner);
HWND SEF_ShowDataWndEx(int, void* pOwner, int nMode);
void SEF_HideDataWnd(void* pGate);

// ---- scroll bars, sliders and side windows
HWND SEF_CreateSBObj(HWND hParent, int nId, int nStyle);
HWND SEF_CreateSLObj(HWND hParent, int nId, int nStyle);
HWND SEF_GetScroll(HWND hParent, const char* a, int b, int nKind, const char* c, HWND hCtrl);
HWND SEF_GetChartList(HWND hParent, const char* a, int b, int c, const char* d, int, int, const LOGFONT* pFont);
HWND SEF_GetToolSeries(HWND hParent, const char* a, int b, int c, const char* d, int, int, const LOGFONT* pFont);
// The new font of a chart list or tool series window (the third argument
// carries the LOGFONT, as the windows' own font change takes it).
int SEF_ChangeCLFont(HWND hWnd, int, const LOGFONT* pFont);
int SEF_ChangeTSFont(HWND hWnd, int, const LOGFONT* pFont);

// ---- module-wide definition files
int SEF_LoadMsg(const char* pszFile, int bReload);
int SEF_LoadGroup(const char* pszFile, int bReload);
// The module's name-to-number map (std::map<std::string, int>) the host
// fills before the time file is read, and the trading-time tables read
// from it (std::map<int, _ST_CRT_TB_PACK*>, by exchange number).
void* SEF_GetDecode();
void* SEF_GetTime();

}  // extern "C"
