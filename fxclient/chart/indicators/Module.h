#pragma once
// The engine module: its singleton with the two decode maps, the creation
// exports and the decoding export. The chart library's engine manager finds
// CreateSeries by name; the rest are plain exports beside it.
#include "Calc.h"
#include "DrawObj.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

using KVEDecodeMap = CMap<CString, const char*, int, int>;

class CSAM {
 public:
  // The singleton; each call takes one reference.
  static CSAM* Get();
  // Gives one reference back; the last one deletes the singleton.
  static void Release();

  KVEDecodeMap* m_pSysDecodeMap = nullptr;  // not owned
  KVEDecodeMap* m_pValDecodeMap = nullptr;  // owned

 private:
  CSAM();
  ~CSAM();
};

// The start-up entry: registers the module with the host as an extension
// library when it comes in, and takes it out again as it goes.
KVE_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
KVE_EXPORT CDrawObj* CreateSeries(int kind, int code, const char* name, void* node, void* decodeMap);
KVE_EXPORT CDrawObj* CreateIndicator(int code, const char* name, void* node);
KVE_EXPORT CDrawObj* CreateNonTime(int code, const char* name, void* node);
KVE_EXPORT CDrawObj* CreateAccumVol(int code, const char* name, void* node);
KVE_EXPORT void* GetSysDecodeMap();
KVE_EXPORT void* GetValDecodeMap();
// A "_" word of two or more characters is looked up (0 when it is not in
// the map); any other text is converted as a number (empty keeps value).
KVE_EXPORT int GetDecodeValue(void* map, const char* text, int* value);
