#include "platform/com/com.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/registry.h"
#include "platform/sjis.h"

// {00000000-0000-0000-C000-000000000046} and its neighbours.
const IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

void* CoTaskMemAlloc(size_t size) { return std::malloc(size); }
void CoTaskMemFree(void* memory) { std::free(memory); }

std::string StringFromGUID(const GUID& g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

bool GUIDFromString(std::string_view text, GUID* guid) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  static constexpr int kDigits[] = {8, 4, 4, 4, 12};
  std::vector<uint8_t> bytes;
  size_t at = 1;
  for (int group = 0; group < 5; ++group) {
    if (group > 0 && text[at++] != '-') return false;
    for (int i = 0; i < kDigits[group]; i += 2) {
      auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      const int hi = hex(text[at]), lo = hex(text[at + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
      at += 2;
    }
  }
  if (!guid) return true;
  guid->Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  guid->Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  guid->Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(guid->Data4, &bytes[8], 8);
  return true;
}

// ---- BSTR: a 32-bit byte length before the characters, NUL after ----

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  auto* block = static_cast<char*>(::operator new(sizeof(uint32_t) + (size_t(length) + 1) * sizeof(OLECHAR), std::nothrow));
  if (!block) return nullptr;
  const uint32_t bytes = length * sizeof(OLECHAR);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
  if (text) std::memcpy(chars, text, size_t(length) * sizeof(OLECHAR));
  else std::memset(chars, 0, size_t(length) * sizeof(OLECHAR));
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text) ::operator delete(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

BSTR SysAllocStringSjis(std::string_view sjis) {
  const QString text = platform::FromSjis(sjis);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<UINT>(text.size()));
}

std::string SjisFromBSTR(BSTR text) {
  if (!text) return {};
  return platform::ToSjis(QString::fromUtf16(text, SysStringLen(text)));
}

// ---- VARIANT ----

void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->llVal = 0;
}

OLE_HANDLE VariantToHandle(const VARIANT& v) {
  if (v.vt == VT_I8) return static_cast<OLE_HANDLE>(v.llVal);
  if (v.vt == VT_I4) return static_cast<OLE_HANDLE>(v.lVal);
  return 0;
}

VARIANT VariantFromSjis(std::string_view sjis) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringSjis(sjis);
  return v;
}

void VariantClear(VARIANT* v) {
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  if (v->vt == (VT_ARRAY | VT_VARIANT)) SafeArrayDestroy(v->parray);
  VariantInit(v);
}

HRESULT VariantCopy(VARIANT* to, const VARIANT* from) {
  if (!to || !from) return E_POINTER;
  VariantClear(to);
  to->vt = from->vt;
  if (from->vt == VT_BSTR) {
    to->bstrVal = SysAllocStringLen(from->bstrVal, SysStringLen(from->bstrVal));
    if (from->bstrVal && !to->bstrVal) return E_OUTOFMEMORY;
  } else if (from->vt == (VT_ARRAY | VT_VARIANT)) {
    to->parray = SafeArrayCopy(from->parray);
  } else {
    to->llVal = from->llVal;
  }
  return S_OK;
}

HRESULT VariantToLong(const VARIANT& v, LONG* out) {
  switch (v.vt) {
    case VT_I2: *out = v.iVal; return S_OK;
    case VT_I4: *out = v.lVal; return S_OK;
    case VT_UI4: *out = static_cast<LONG>(v.ulVal); return S_OK;
    case VT_BOOL: *out = v.boolVal ? 1 : 0; return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

// ---- the factory table ----

namespace {

std::vector<COleObjectFactory*>& Factories() {
  static std::vector<COleObjectFactory*> factories;
  return factories;
}

std::string ReadDefault(const std::string& path) {
  platform::RegistryKey key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char value[512];
  DWORD size = sizeof value, type = 0;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) return {};
  return std::string(value, size && value[size - 1] == '\0' ? size - 1 : size);
}

bool Exists(const std::string& path) {
  platform::RegistryKey key;
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
}

}  // namespace

bool SetClassesRootValue(const std::string& path, const char* valueName, const std::string& value) {
  // Servers register on every start: a value that is already in place is
  // not written again, since each write rewrites and syncs the whole store.
  {
    platform::RegistryKey existing;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS) {
      std::string stored(value.size() + 2, '\0');
      DWORD size = static_cast<DWORD>(stored.size()), type = 0;
      if (RegQueryValueExA(existing, valueName, nullptr, &type, reinterpret_cast<BYTE*>(stored.data()), &size) ==
              ERROR_SUCCESS &&
          type == REG_SZ && size == value.size() + 1 && stored.compare(0, value.size(), value) == 0)
        return true;
    }
  }
  platform::RegistryKey key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool DeleteClassesRootTree(const std::string& path) {
  for (;;) {
    platform::RegistryKey key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!DeleteClassesRootTree(path + "\\" + std::string(name, size))) return false;
  }
  return RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str()) == ERROR_SUCCESS;
}

namespace {
bool WriteDefault(const std::string& path, const std::string& value) { return SetClassesRootValue(path, nullptr, value); }
}  // namespace

COleObjectFactory::COleObjectFactory(const CLSID& clsid, std::string progId, std::string typeName, std::string module,
                                     Creator create)
    : clsid_(clsid), progId_(std::move(progId)), typeName_(std::move(typeName)), module_(std::move(module)),
      create_(std::move(create)) {
  Factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory() { std::erase(Factories(), this); }

COleObjectFactory* COleObjectFactory::Find(const CLSID& clsid) {
  for (COleObjectFactory* factory : Factories())
    if (factory->clsid_ == clsid) return factory;
  return nullptr;
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registering) {
  platform::RegistryBatch batch;  // the keys of the class reach the store in one write
  const std::string clsidKey = "CLSID\\" + StringFromGUID(clsid_);
  if (!registering) {
    const bool progGone = progId_.empty() || DeleteClassesRootTree(progId_);
    const bool gone = DeleteClassesRootTree(clsidKey) && progGone;
    return batch.Commit() && gone;
  }
  bool ok = WriteDefault(clsidKey, typeName_) && WriteDefault(clsidKey + "\\InprocServer32", module_);
  if (!progId_.empty())
    ok = ok && WriteDefault(clsidKey + "\\ProgID", progId_) && WriteDefault(progId_, typeName_) &&
         WriteDefault(progId_ + "\\CLSID", StringFromGUID(clsid_));
  return batch.Commit() && ok ? TRUE : FALSE;
}

BOOL COleObjectFactory::UpdateRegistryAll(const std::string& module, BOOL registering) {
  platform::RegistryBatch batch;
  bool ok = true;
  for (COleObjectFactory* factory : Factories())
    if (factory->module_ == module) ok = factory->UpdateRegistry(registering) && ok;
  return batch.Commit() && ok ? TRUE : FALSE;
}

HRESULT COleObjectFactory::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
  return *object ? S_OK : E_NOINTERFACE;
}

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  IUnknown* made = create_ ? create_() : nullptr;
  if (!made) return E_OUTOFMEMORY;
  const HRESULT hr = made->QueryInterface(iid, object);
  made->Release();
  return hr;
}

bool CLSIDFromProgID(const char* progId, CLSID* clsid) {
  if (!progId || !*progId) return false;
  return GUIDFromString(ReadDefault(std::string(progId) + "\\CLSID"), clsid);
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!Exists("CLSID\\" + StringFromGUID(clsid) + "\\InprocServer32")) return REGDB_E_CLASSNOTREG;
  COleObjectFactory* factory = COleObjectFactory::Find(clsid);
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->CreateInstance(outer, iid, object);
}

HRESULT RegisterTypeLib(const GUID& libId, WORD major, WORD minor, const std::string& helpString,
                        const std::string& module) {
  char version[16];
  std::snprintf(version, sizeof version, "%x.%x", major, minor);
  const std::string key = "TypeLib\\" + StringFromGUID(libId) + "\\" + version;
  return WriteDefault(key, helpString) && WriteDefault(key + "\\0\\linux", module) ? S_OK : E_FAIL;
}

HRESULT UnRegisterTypeLib(const GUID& libId, WORD major, WORD minor) {
  char version[16];
  std::snprintf(version, sizeof version, "%x.%x", major, minor);
  const std::string lib = "TypeLib\\" + StringFromGUID(libId);
  if (!Exists(lib + "\\" + version)) return E_FAIL;
  if (!DeleteClassesRootTree(lib + "\\" + version)) return E_FAIL;
  platform::RegistryKey key;
  char name[64];
  DWORD size = sizeof name;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, lib.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS &&
      RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    DeleteClassesRootTree(lib);
  return S_OK;
}
