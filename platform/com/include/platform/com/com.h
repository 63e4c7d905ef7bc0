#pragma once
// The component layer: result codes, class identifiers, IUnknown, class
// factories and their table, text and value types of dispatch calls.
//
// The factory table is the registry below HKEY_CLASSES_ROOT, written by
// the modules themselves (DllRegisterServer): "CLSID\{...}" with the type
// name as default value and the subkeys "ProgID" and "InprocServer32" (the
// module name); "<ProgID>\CLSID" leads back. A class is created only when
// it is in the table and a factory for it lives in the process.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0, S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u), E_NOINTERFACE = static_cast<HRESULT>(0x80004002u),
                  E_POINTER = static_cast<HRESULT>(0x80004003u), E_FAIL = static_cast<HRESULT>(0x80004005u),
                  E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu),
                  E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu), E_INVALIDARG = static_cast<HRESULT>(0x80070057u),
                  CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u),
                  CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u),
                  REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u),
                  SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u),
                  SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u),
                  DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u),
                  DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u),
                  DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu),
                  DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu),
                  DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0, Data3 = 0;
  uint8_t Data4[8] = {};
  friend bool operator==(const GUID&, const GUID&) = default;
  friend auto operator<=>(const GUID&, const GUID&) = default;
};
using CLSID = GUID;
using IID = GUID;
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string StringFromGUID(const GUID& guid);
// Accepts the form above (any letter case); false for anything else.
bool GUIDFromString(std::string_view text, GUID* guid);

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;
extern const IID IID_IDispatch;

struct IUnknown {
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};

// Memory handed from a callee to its caller (names in STATSTG, say).
void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* memory);

// ---- text and values of dispatch calls ----

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
// A length-prefixed wide string; null in, null out.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
// Shift-JIS bytes to and from a BSTR.
BSTR SysAllocStringSjis(std::string_view sjis);
std::string SjisFromBSTR(BSTR text);

using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1, VARIANT_FALSE = 0;
using VARTYPE = WORD;
constexpr VARTYPE VT_EMPTY = 0, VT_I2 = 2, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11, VT_VARIANT = 12, VT_UI4 = 19,
                  VT_I8 = 20, VT_SAFEARRAY = 27, VT_ARRAY = 0x2000;
struct SAFEARRAY;
struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    SHORT iVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    ULONG ulVal;
    LONGLONG llVal;
    SAFEARRAY* parray;  // VT_ARRAY | VT_VARIANT; or an array the holder owns (VT_SAFEARRAY)
  };
  VARIANT() : llVal(0) {}
};
void VariantInit(VARIANT* v);
// A text variant (BSTR) of Shift-JIS bytes; the caller clears it.
VARIANT VariantFromSjis(std::string_view sjis);
// Frees a BSTR or an array of variants it holds; the variant becomes
// empty. An array tagged VT_SAFEARRAY is the holder's to destroy: it is
// left alone.
void VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* to, const VARIANT* from);
// Arrays of variants with any number of dimensions, each with its count
// and lower bound; the elements start empty. Indices come one per
// dimension, the first dimension first. Arrays of VT_I4 (32-bit numbers,
// starting at 0) exist with one dimension only; other element types,
// zero dimensions and VT_I4 with more than one give null.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
// One dimension of `count` elements from `lowerBound`.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// The element type (VT_VARIANT or VT_I4); E_INVALIDARG for a null array.
HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* vt);
// The elements in place (VARIANTs or LONGs, flat with the last dimension
// varying fastest) until the matching SafeArrayUnaccessData; an array
// accessed at destruction is refused (DISP_E_ARRAYISLOCKED).
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
SAFEARRAY* SafeArrayCopy(const SAFEARRAY* array);
UINT SafeArrayGetDim(const SAFEARRAY* array);
// The bounds of dimension 1..n; DISP_E_BADINDEX for another dimension.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound);
// Copies the element in or out: a VARIANT (out, the caller clearing it)
// or, for a VT_I4 array, a LONG; DISP_E_BADINDEX for indices outside the
// bounds.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, void* value);
// The value as a long (I2, I4, UI4, BOOL); DISP_E_TYPEMISMATCH otherwise.
HRESULT VariantToLong(const VARIANT& v, LONG* out);

using DISPID = LONG;
constexpr DISPID DISPID_UNKNOWN = -1, DISPID_BACKCOLOR = -501, DISPID_BORDERSTYLE = -504, DISPID_FONT = -512,
                 DISPID_FORECOLOR = -513, DISPID_ENABLED = -514, DISPID_CAPTION = -518, DISPID_REFRESH = -550,
                 DISPID_CLICK = -600;
constexpr WORD DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4;
// Arguments in reverse order, as the dispatch convention has them.
struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;
  UINT cArgs = 0;
};
struct IDispatch : IUnknown {
  virtual HRESULT GetIDsOfNames(const char* name, DISPID* id) = 0;
  virtual HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) = 0;
};

using OLE_COLOR = ULONG;
// Window-system handles are pointer-sized here: they travel as VT_I8.
using OLE_HANDLE = LONG_PTR;
// A handle argument (VT_I8, or VT_I4 for small values); 0 otherwise.
OLE_HANDLE VariantToHandle(const VARIANT& v);

// ---- class factories ----

class COleObjectFactory : public IClassFactory {
 public:
  using Creator = std::function<IUnknown*()>;
  // Lives as long as its module; joins the process's factories.
  COleObjectFactory(const CLSID& clsid, std::string progId, std::string typeName, std::string module, Creator create);
  ~COleObjectFactory() override;
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  const CLSID& GetClassID() const { return clsid_; }
  const std::string& ProgID() const { return progId_; }
  // Writes (or removes) the class's entries in the factory table.
  BOOL UpdateRegistry(BOOL registering);
  // Every factory of the module.
  static BOOL UpdateRegistryAll(const std::string& module, BOOL registering);
  static COleObjectFactory* Find(const CLSID& clsid);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  CLSID clsid_;
  std::string progId_, typeName_, module_;
  Creator create_;
};

// Keys of the factory table for modules whose classes carry more than
// UpdateRegistry writes: a value of the key at `path` below
// HKEY_CLASSES_ROOT (null or "" names the default value; missing keys on
// the path are made), and removal of a key with all its subkeys (true when
// it is gone, also when it never was).
bool SetClassesRootValue(const std::string& path, const char* valueName, const std::string& value);
bool DeleteClassesRootTree(const std::string& path);

// The class of the ProgID in the factory table; false when absent.
bool CLSIDFromProgID(const char* progId, CLSID* clsid);
// REGDB_E_CLASSNOTREG when the class is not in the factory table,
// CLASS_E_CLASSNOTAVAILABLE when no factory of it lives in the process.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** object);
constexpr DWORD CLSCTX_INPROC_SERVER = 1;

// Type libraries in the table: "TypeLib\{...}\<major>.<minor>" with the
// help string and the module name.
HRESULT RegisterTypeLib(const GUID& libId, WORD major, WORD minor, const std::string& helpString,
                        const std::string& module);
HRESULT UnRegisterTypeLib(const GUID& libId, WORD major, WORD minor);
