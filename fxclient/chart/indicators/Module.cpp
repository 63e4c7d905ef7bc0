/*
 * Creates chart series objects on request and decodes parameter words for them. CreateSeries
 * stores the caller's decode map in the shared CSAM singleton, then picks a creator by kind; each
 * creator finds a table entry for the code and passes it to Make inside Guard, so a failure
 * reaches the caller as a null pointer. The singleton is taken when the module loads and given
 * back when it unloads, and the two map getters return null while it does not exist.
 */
#include "Module.h"

#include <cstdio>
#include <string>

#include "AccumVol.h"
#include "Codes.h"
#include "SaveText.h"
#include "Series.h"
#include "platform/mfc/extension.h"

namespace {

// Both start from constants, so they already hold these values when AttachModule runs, whatever
// the order of the other static objects.
CSAM* g_pModule = nullptr;
int g_nModuleRefs = 0;

struct ValueWord {
  const char* word;
  int value;
};
constexpr ValueWord kValueWords[] = {{"SIMPLE", 0}, {"TYPICAL", 1}, {"WEIGHT", 2}};

// Constructs, initialises and reads the definition; a rejected definition
// destroys the half-built object.
CDrawObj* Make(const kve::SeriesCode* entry, int code, void* node) {
  if (!entry || !entry->make) return nullptr;
  CDrawObj* obj = entry->make();
  if (!obj) return nullptr;
  obj->InitDrawObj(1);
  obj->SetExtraID(code);
  // The cast gives null for an object that is not a CDOSeries; that counts as a rejected
  // definition.
  auto* series = dynamic_cast<CDOSeries*>(obj);
  if (!series || !series->LoadData(node)) {
    delete obj;
    return nullptr;
  }
  return obj;
}

template <class Body>
CDrawObj* Guard(const char* what, Body body) {
  // An exception must not leave through the exported functions, so it is reported and turned into
  // null.
  try {
    return body();
  } catch (...) {
    std::fprintf(stderr, "KVE %s Fail!\n", what);
    return nullptr;
  }
}

// The module holds its singleton from load to unload.
__attribute__((constructor)) void AttachModule() { CSAM::Get(); }
__attribute__((destructor)) void DetachModule() { CSAM::Release(); }

}  // namespace

namespace {
AFX_EXTENSION_MODULE g_extensionModule;
}  // namespace

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // A module that cannot register is not loaded.
    if (!AfxInitExtensionModule(g_extensionModule, instance)) return FALSE;
    new CDynLinkLibrary(g_extensionModule);
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_extensionModule);
  }
  return TRUE;
}

CSAM::CSAM() : m_pValDecodeMap(new KVEDecodeMap) {
  m_pValDecodeMap->RemoveAll();
  for (const ValueWord& w : kValueWords) m_pValDecodeMap->SetAt(w.word, w.value);
}

CSAM::~CSAM() {
  m_pValDecodeMap->RemoveAll();
  delete m_pValDecodeMap;
}

CSAM* CSAM::Get() {
  if (!g_pModule) g_pModule = new CSAM;
  ++g_nModuleRefs;
  return g_pModule;
}

void CSAM::Release() {
  // With one reference from loading, the matching release takes the count from 1 to 0 and deletes;
  // with two, the first release only counts down.
  if (--g_nModuleRefs > 0) return;
  delete g_pModule;
  g_pModule = nullptr;
  g_nModuleRefs = 0;
}

CDrawObj* CreateSeries(int kind, int code, const char* name, void* node, void* decodeMap) {
  // Every request reaches the singleton without taking a reference of its own.
  CSAM* module = g_pModule ? g_pModule : CSAM::Get();
  // Set before the object is built, so GetSysDecodeMap already gives this map during LoadData. The
  // next request replaces it.
  module->m_pSysDecodeMap = static_cast<KVEDecodeMap*>(decodeMap);
  switch (kind) {
    case 0: return CreateIndicator(code, name, node);
    case 4: return CreateNonTime(code, name, node);
    case 6: return CreateAccumVol(code, name, node);
    default: return nullptr;
  }
}

CDrawObj* CreateIndicator(int code, const char*, void* node) {
  return Guard("CreateIndicator", [&] { return Make(kve::FindIndicatorCode(code), code, node); });
}

CDrawObj* CreateNonTime(int code, const char*, void* node) {
  return Guard("CreateNonTime", [&] { return Make(kve::FindNonTimeCode(code), code, node); });
}

CDrawObj* CreateAccumVol(int code, const char*, void* node) {
  return Guard("CreateAccumVol", [&]() -> CDrawObj* {
    if (code != 0x10001) return nullptr;
    const kve::SeriesCode entry{0x10001, "CDOSAccumVol", [] { return static_cast<CDrawObj*>(new CDOSAccumVol); }};
    return Make(&entry, code, node);
  });
}

void* GetSysDecodeMap() { return g_pModule ? g_pModule->m_pSysDecodeMap : nullptr; }

void* GetValDecodeMap() { return g_pModule ? g_pModule->m_pValDecodeMap : nullptr; }

int GetDecodeValue(void* map, const char* text, int* value) {
  if (!value) return 0;
  const std::string word = text ? text : "";
  if (word.size() >= 2 && word[0] == '_') {
    int found = 0;
    // The result goes through a local, so a missing map or an unknown word leaves the caller's
    // value as it was.
    if (!map || !static_cast<KVEDecodeMap*>(map)->Lookup(word.c_str(), found)) return 0;
    *value = found;
    return 1;
  }
  GetTransData(*value, word);
  return 1;
}
