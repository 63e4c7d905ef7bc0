#pragma once
// The module manager: what every chart window of the process shares. The
// message, group, chart-type, menu, time and line-study definition files
// (read once), the user's line-study files, the 140 named colours, the
// optional plug-in modules (property dialogs, axis factories, the message
// file's extra module) and the name-to-number map of the time file.
#include <cstdint>
#include <map>
#include <string>

#include "ValueInfo.h"
#include "platform/mfc/coll.h"
#include "platform/wintypes.h"

class CDrawObj;
class CXmlNode;
class CXmlPack;

struct _ST_COLOR_INFO {
  std::string name;
  COLORREF clr = 0;
};

// One minute of a trading-time table: the time and the limit it maps to
// (HHMM), two words always 0.
struct _ST_CRT_TB {
  int32_t time = 0;
  int32_t limit = 0;
  int32_t spare1 = 0;
  int32_t spare2 = 0;
};
static_assert(sizeof(_ST_CRT_TB) == 16);

// The tables of one exchange by market number 0-4; null: no table.
struct _ST_CRT_TB_PACK {
  CArray<_ST_CRT_TB, _ST_CRT_TB>* tables[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

class CKVCAM {
 public:
  // The manager, made on the first call; every call counts a reference.
  static CKVCAM* GetInstance();
  // Drops a reference; the last one deletes the manager.
  static void ReleaseInstance();

  CKVCAM();
  virtual ~CKVCAM();
  CKVCAM(const CKVCAM&) = delete;
  CKVCAM& operator=(const CKVCAM&) = delete;

  // Definition files: made and read on first use; with the file already
  // read and no reload, 0 and nothing read.
  int LoadMsg(const char* path, int reload);
  int LoadMenuData(const char* path, int reload);
  int LoadChartType(const char* path, int reload);
  // 1 at once when read before and no reload; else 1 after a read with
  // entries, or the loaded flag when the file fails or is empty.
  int LoadGroup(const char* path, int reload);
  // Always 0.
  int LoadTime(const char* path, int reload);
  int LoadLS(const char* path);
  int LoadLSEx(const char* path, const char* userFolder, const char* extension);

  int GetMsg(const char* id, std::string* text);
  int GetExtraMsgID(const char* id, std::string* out);
  // The message file's extra function for the id's "extra-key"; null when
  // there is none.
  void* CallErrorMsg(const char* id, const char* text, void* value);
  int GetMenuItem(const char* id, CXmlNode** out);
  void FillChartList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list);
  void GetGroupList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list);
  int GetLSList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list);
  CDrawObj* CreateLS(int code);

  // The user line-study file of a code: "" when there is none.
  std::string GetULFPath(int code) const;
  // The PROP element of the code's user line-study file (owned by `pack`).
  CXmlNode* LoadULF(int code, CXmlPack& pack) const;
  void SetULFData(int code, const char* text);

  COLORREF GetIndexColor(int index) const;
  const CArray<_ST_COLOR_INFO, _ST_COLOR_INFO&>& GetColorTable() const { return m_arrColor; }

  void SetPropInfo(const char* module, const char* runFunction);
  void* GetPropModule() const { return m_hPropModule; }
  // The property module's run function for (window, data); -1 without it.
  int ShowConfig(void* window, void* data);
  // A property module entry point taking one request; -1 without it.
  int AskProp(const char* entry, void* request);
  void SetAxisInfo(const char* module, const char* xFactory, const char* yFactory);
  // The axis module's factory for (kind, 0); null without it.
  void* AskAxisFactory(bool x, int kind);

  std::map<std::string, int>& GetDecodeMap() { return m_mapDecode; }
  _ST_CRT_TB_PACK* GetTime(int exchange) const;
  // Every exchange's tables by exchange number (what hosts are handed).
  std::map<int, _ST_CRT_TB_PACK*>* GetTimeTables() { return &m_mapTime; }
  int IsTimeLoaded() const { return m_bTimeLoaded; }

 private:
  void InitColorTable();
  void ParseTime(CXmlNode* first);
  void ParseLSCfg(CXmlNode* first);
  void FreeTime();
  void FreeTemplates();

  void* m_hPropModule = nullptr;
  std::string m_strPropRun = "RunConfig";
  void* m_hAxisModule = nullptr;
  std::string m_strAxisX;
  std::string m_strAxisY;
  void* m_hMsgExtModule = nullptr;
  std::string m_strMsgExtFunction;
  bool m_bMsgExtTried = false;
  std::map<std::string, int> m_mapDecode;
  std::map<int, CDrawObj*> m_mapLSTemplate;
  std::map<int, _ST_CRT_TB_PACK*> m_mapTime;
  int m_bLSLoaded = 0;
  int m_bTimeLoaded = 0;
  int m_bGroupLoaded = 0;
  CXmlPack* m_pLSPack = nullptr;
  CXmlPack* m_pMsgPack = nullptr;
  CXmlPack* m_pChartPack = nullptr;
  CXmlPack* m_pMenuPack = nullptr;
  CArray<_ST_COLOR_INFO, _ST_COLOR_INFO&> m_arrColor;
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> m_arrGroup;
  std::string m_strULFFolder;
  std::string m_strULFExt;
};

// The library's manager (null outside GetInstance/ReleaseInstance).
extern CKVCAM* g_pKVCAM;
// A process-wide counter from 300: the control id of each new control.
int GetNextCtrlID();
