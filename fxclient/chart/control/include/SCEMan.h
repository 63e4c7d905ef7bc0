#pragma once
// The process-wide manager of the series-creation engines. From the engine
// definition file it learns which modules to load and which export to call,
// from each engine's series list which series exist (names, groups and
// default parameter nodes); it keeps the table of decode words, the
// symbolic constants that definition files, series lists and engines share,
// and the users' saved series styles.
#include <string>

#include "ValueInfo.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

class CDrawObj;
class CSCEMan;
class CXmlNode;
class CXmlPack;

// The engines' creation export: (kind, id, name, parameter node, decode
// map) -> a new series owned by the caller, or null.
using SCECreateFn = CDrawObj* (*)(int kind, int id, const char* name, void* node, void* decodeMap);

// A loaded engine.
class CSCEUnit {
 public:
  explicit CSCEUnit(CSCEMan* man) : m_pMan(man) {}
  // Frees the module.
  virtual ~CSCEUnit();
  CSCEUnit(const CSCEUnit&) = delete;
  CSCEUnit& operator=(const CSCEUnit&) = delete;
  // Reads the series list: 1, or 0 when it cannot be read or is empty.
  virtual int Load(const std::string& path) = 0;
  virtual void ParseSeries(CXmlNode* first) = 0;

  int m_nKey = 0;
  CString m_strDll;
  CString m_strExec;
  SCECreateFn m_pfnCreate = nullptr;
  void* m_hModule = nullptr;
  CSCEMan* m_pMan;
};

// The unit of key _FIX: its series list stays parsed, since the series
// entries point at its nodes.
class CSCEFixUnit : public CSCEUnit {
 public:
  explicit CSCEFixUnit(CSCEMan* man);
  ~CSCEFixUnit() override;
  int Load(const std::string& path) override;
  void ParseSeries(CXmlNode* first) override;

  CXmlPack* m_pPack;
};

struct _ST_SCE_SERIES {
  CSCEUnit* pUnit = nullptr;
  CXmlNode* pNode = nullptr;  // the default parameters
  int nExtraId = -1;
  int nGroupId = 0;
  CString strName;
};

class CSCEMan {
 public:
  static constexpr int kKinds = 7;

  CSCEMan();
  virtual ~CSCEMan();
  CSCEMan(const CSCEMan&) = delete;
  CSCEMan& operator=(const CSCEMan&) = delete;

  // Exact, case-sensitive lookup: 1 and `value` set, or 0.
  int GetDecodeInfo(const char* word, int& value) const;
  CMap<CString, const char*, int, int>* GetDecodeMap() { return &m_mapDecode; }

  // Reads base + definition file and loads every unit: 1 when the file
  // has a root element.
  int Load(const std::string& base, const std::string& definition, const std::string& engineDir);
  // Loads once; later calls answer 1 at once.
  int LoadEx(const std::string& base, const std::string& definition, const std::string& engineDir,
             const std::string& usfDir, const std::string& usfExt);
  // A decode word ('_' and more) from the table (0 when missing, `out`
  // kept), any other text as a number; 1.
  int DecodeValue(const std::string& text, int* out) const;
  // A new series from its engine, with the user's saved style when one
  // matches; null for an unknown kind or id.
  CDrawObj* CreateSeries(int kind, int id, const char* text);
  CDrawObj* CreateSeriesEx(int kind, int id, const char* text, CXmlNode* node);
  // Appends the registered series of the kind: 1, or 0 for a kind above 6
  // or a null list.
  int GetSeriesList(int kind, CArray<_ST_VALUE_INFO>* list) const;
  // Writes a user style as user-style folder + key + extension.
  int SaveUserStyle(const std::string& key, const std::string& text);
  // The user style of (kind, id) in `pack`: 1 and its SERIES root.
  int FindUserStyle(CXmlPack* pack, int kind, int id, CXmlNode** out) const;
  // Registers an entry of a unit's list; false when refused.
  bool Register(int kind, _ST_SCE_SERIES* entry);

 private:
  CDrawObj* Create(int kind, int id, CXmlNode* node, const _ST_SCE_SERIES* entry);
  const _ST_SCE_SERIES* Find(int kind, int id) const;

  CMap<CString, const char*, int, int> m_mapDecode;
  int m_bLoaded = 0;
  CMap<int, int, _ST_SCE_SERIES*, _ST_SCE_SERIES*> m_mapById[kKinds];
  CArray<CSCEUnit*, CSCEUnit*> m_arrUnit;
  CString m_strBase;
  CString m_strEngineDir;
  CString m_strUSFDir;
  CString m_strUSFExt;
};

// The instance, made on first use; each call is counted.
CSCEMan* GetSCEMan();
// Lowers the count and deletes the instance when it was 1 or less.
void ReleaseSCEMan();
