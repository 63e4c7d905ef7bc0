/*
 * Carries a late-bound call to a typed virtual function and its output back to the caller. A name
 * is looked up in the interface's own rows, then in its bases' up to IDispatch, and yields a
 * number; a call with that number climbs the same chain to the matching row. There InvokeMember
 * builds one DispArg per parameter, reads the inputs, calls the member and writes the outputs. The
 * parameter's type alone selects the DispArg specialization, and so decides whether the caller
 * supplies that argument. Nothing is kept between calls.
 */
#pragma once
// Dual interfaces of the UI engine, each declared from one table.
//
// An interface's table lists its members in function-table order as
//   M(DISPID, kind, Name, (parameters))
// with kind METHOD, GET or PUT. UX_DUAL_INTERFACE turns the table into the
// abstract class (GET and PUT become get_Name and put_Name) and into the
// dispatch side of the same members: GetIDsOfNames by name (any letter
// case) and Invoke by DISPID, so the function table and the dispatch
// identifiers cannot drift apart. An implementation answers IDispatch with
//   UX_IMPLEMENT_DISPATCH(IUXSomething)
// Dispatch arguments arrive in reverse order, as the convention has them;
// a trailing out pointer is the call's result value.
#include <cctype>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/com/com.h"

namespace ux {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" at compile time.
constexpr GUID MakeGuid(const char (&text)[39]) {
  // Digits are not checked, so the text must be well formed. OR with 0x20 folds letters to lower
  // case: 'B' (0x42) becomes 'b' (0x62) and gives 11.
  auto hex = [&](int at, int digits) {
    unsigned long long v = 0;
    for (int i = 0; i < digits; ++i) {
      char c = text[at + i];
      v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  };
  GUID g;
  g.Data1 = static_cast<uint32_t>(hex(1, 8));
  g.Data2 = static_cast<uint16_t>(hex(10, 4));
  g.Data3 = static_cast<uint16_t>(hex(15, 4));
  g.Data4[0] = static_cast<uint8_t>(hex(20, 2));
  g.Data4[1] = static_cast<uint8_t>(hex(22, 2));
  // The last group starts at 25, after the dash at 24; i = 5 reads positions 35 and 36, just
  // before the closing brace at 37.
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<uint8_t>(hex(25 + 2 * i, 2));
  return g;
}

// One argument of a dispatch call, held while the call runs. Engine
// pointers (records, handles, controls) travel as pointer-sized numbers
// (VT_I8): a pointer argument is read from one, and a pointer to a pointer
// is an out argument given back as one.
template <class T>
struct DispArg;

// Catches the pointer types that have no closer match below and treats them as inputs. The primary
// template is only declared, so a by-value parameter type without its own specialization does not
// compile.
template <class T>
struct DispArg<T*> {
  static constexpr bool kIn = true;
  T* value = nullptr;
  bool Read(const VARIANT& v) {
    value = reinterpret_cast<T*>(VariantToHandle(v));
    // The type is tested after the conversion; that is harmless because InvokeMember makes no call
    // once a Read has returned false.
    return v.vt == VT_I8 || v.vt == VT_I4 || v.vt == VT_EMPTY;
  }
  T* Get() { return value; }
  void Write(VARIANT*) {}
};

// More specialized than T*, so a pointer to a pointer lands here. The result is a plain number to
// VariantClear, which therefore releases nothing: a reference the member handed out stays the
// caller's to release.
template <class T>
struct DispArg<T**> {
  static constexpr bool kIn = false;
  T* value = nullptr;
  bool Read(const VARIANT&) { return true; }
  T** Get() { return &value; }
  void Write(VARIANT* result) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_I8;
    result->llVal = reinterpret_cast<LONGLONG>(value);
  }
};

// Without this specialization LONG_PTR* would match T* and be expected from the caller as an
// address.
template <>
struct DispArg<LONG_PTR*> {
  static constexpr bool kIn = false;
  LONG_PTR value = 0;
  bool Read(const VARIANT&) { return true; }
  LONG_PTR* Get() { return &value; }
  void Write(VARIANT* result) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_I8;
    result->llVal = value;
  }
};

template <>
struct DispArg<VARIANT_BOOL*> {
  static constexpr bool kIn = false;
  VARIANT_BOOL value = VARIANT_FALSE;
  bool Read(const VARIANT&) { return true; }
  VARIANT_BOOL* Get() { return &value; }
  void Write(VARIANT* result) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_BOOL;
    result->boolVal = value;
  }
};

template <>
struct DispArg<VARIANT_BOOL> {
  static constexpr bool kIn = true;
  VARIANT_BOOL value = VARIANT_FALSE;
  bool Read(const VARIANT& v) {
    LONG n = 0;
    if (FAILED(VariantToLong(v, &n))) return false;
    // Any nonzero number is normalized, so 1 reaches the member as VARIANT_TRUE, which is -1.
    value = n ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
  }
  VARIANT_BOOL Get() { return value; }
  void Write(VARIANT*) {}
};

// Byte strings travel as BSTRs; an empty argument stands for null.
template <>
struct DispArg<char*> {
  static constexpr bool kIn = true;
  std::string text;
  bool null = true;
  bool Read(const VARIANT& v) {
    if (v.vt == VT_EMPTY) return true;
    if (v.vt != VT_BSTR) return false;
    text = SjisFromBSTR(v.bstrVal);
    null = false;
    return true;
  }
  // Points into this argument's own string, which is gone when InvokeMember returns; a member that
  // needs the text later must copy it.
  char* Get() { return null ? nullptr : text.data(); }
  void Write(VARIANT*) {}
};

template <>
struct DispArg<BSTR> {
  static constexpr bool kIn = true;
  BSTR value = nullptr;
  bool Read(const VARIANT& v) {
    if (v.vt == VT_EMPTY) return true;
    if (v.vt != VT_BSTR) return false;
    // Borrowed from the caller's VARIANT: nothing is copied here and nothing is freed.
    value = v.bstrVal;
    return true;
  }
  BSTR Get() { return value; }
  void Write(VARIANT*) {}
};

template <>
struct DispArg<LONG> {
  static constexpr bool kIn = true;
  LONG value = 0;
  bool Read(const VARIANT& v) { return SUCCEEDED(VariantToLong(v, &value)); }
  LONG Get() { return value; }
  void Write(VARIANT*) {}
};

template <>
struct DispArg<LONG*> {
  static constexpr bool kIn = false;
  LONG value = 0;
  bool Read(const VARIANT&) { return true; }
  LONG* Get() { return &value; }
  void Write(VARIANT* result) {
    if (!result) return;
    VariantClear(result);
    result->vt = VT_I4;
    result->lVal = value;
  }
};

// BSTR is itself a pointer, so without this full specialization BSTR* would match T** and the
// string would go back as a bare number.
template <>
struct DispArg<BSTR*> {
  static constexpr bool kIn = false;
  BSTR value = nullptr;
  bool Read(const VARIANT&) { return true; }
  BSTR* Get() { return &value; }
  void Write(VARIANT* result) {
    if (!result) {
      // With no result to take the string over, it is freed here; otherwise the result owns it.
      SysFreeString(value);
      return;
    }
    VariantClear(result);
    result->vt = VT_BSTR;
    result->bstrVal = value;
  }
};

template <class I, class... A>
HRESULT InvokeMember(I* object, HRESULT (I::*member)(A...), DISPPARAMS* params, VARIANT* result) {
  constexpr UINT inCount = (0u + ... + (DispArg<A>::kIn ? 1u : 0u));
  const UINT given = params ? params->cArgs : 0;
  // Only inputs count. GetCfgValue has two inputs and a LONG*, so it takes exactly two arguments;
  // passing a third for the output is refused.
  if (given != inCount) return DISP_E_BADPARAMCOUNT;
  std::tuple<DispArg<A>...> args;
  bool ok = true;
  UINT next = 0;
  std::apply(
      [&](auto&... arg) {
        auto read = [&](auto& a) {
          if (!std::remove_reference_t<decltype(a)>::kIn) return true;
          // The comma fold runs left to right, which keeps next in step with the parameters. With
          // two inputs the first reads rgvarg[1] and the second rgvarg[0]; outputs return earlier
          // and do not advance next.
          return a.Read(params->rgvarg[given - 1 - next++]);
        };
        ((ok = ok && read(arg)), ...);
        (void)read;  // members without arguments read none
      },
      args);
  if (!ok) return DISP_E_TYPEMISMATCH;
  const HRESULT hr = std::apply([&](auto&... arg) { return (object->*member)(arg.Get()...); }, args);
  // Runs even when hr is a failure, so the result then holds whatever the member left, or the
  // initial zero or null. Each output replaces the one before it, leaving the last. The caller
  // must pass an initialized VARIANT, because VariantClear looks at its type.
  std::apply([&](auto&... arg) { (arg.Write(result), ...); }, args);
  return hr;
}

inline bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // True only if both names ended together: "Load" against "LoadLib" stops at the end of the first
  // and compares NUL with 'L'.
  return *a == *b;
}

// Ends the climb at IDispatch. The test must be if constexpr, since IDispatch has no
// DispatchInvoke and the other branch would not compile for it.
template <class Base>
HRESULT BaseInvoke(Base* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
  if constexpr (std::is_same_v<Base, IDispatch>) {
    (void)self, (void)id, (void)flags, (void)params, (void)result;
    return DISP_E_MEMBERNOTFOUND;
  } else {
    return Base::DispatchInvoke(self, id, flags, params, result);
  }
}

template <class Base>
bool BaseIdOfName(const char* name, DISPID* id) {
  if constexpr (std::is_same_v<Base, IDispatch>) {
    (void)name, (void)id;
    // Leaves *id untouched; UX_IMPLEMENT_DISPATCH sets DISPID_UNKNOWN once the whole chain has
    // failed.
    return false;
  } else {
    return Base::DispatchIdOfName(name, id);
  }
}

}  // namespace ux

// The kind column is pasted onto these prefixes, so a row's kind must be exactly METHOD, GET or
// PUT.
#define UX_MEMBER_NAME_METHOD(name) name
#define UX_MEMBER_NAME_GET(name) get_##name
#define UX_MEMBER_NAME_PUT(name) put_##name
#define UX_MEMBER_FLAG_METHOD DISPATCH_METHOD
#define UX_MEMBER_FLAG_GET DISPATCH_PROPERTYGET
#define UX_MEMBER_FLAG_PUT DISPATCH_PROPERTYPUT

#define UX_DECLARE_MEMBER(id, kind, name, params) virtual HRESULT UX_MEMBER_NAME_##kind(name) params = 0;
// The flag separates the GET and PUT rows that share a number. Self is the interface that declares
// the row, so object and member pointer agree on the class, and the call still reaches the
// override.
#define UX_INVOKE_MEMBER(id, kind, name, params)                      \
  if (dispid == (id) && (flags & UX_MEMBER_FLAG_##kind))              \
    return ux::InvokeMember(self, &Self::UX_MEMBER_NAME_##kind(name), dispParams, result);
// Compares the bare name without get_ or put_. The first matching row wins, so both rows of a
// property must carry the same number.
#define UX_NAME_MEMBER(id, kind, name, params) \
  if (ux::SameName(text, #name)) {             \
    *dispid = (id);                            \
    return true;                               \
  }

// Row order fixes the function table, so moving or inserting a row shifts the slots after it even
// if the numbers stay. Own rows are tried before the base's, so a repeated number or name hides
// the inherited one. With an empty table Self goes unused, hence maybe_unused.
#define UX_DUAL_INTERFACE(Iface, Base, TABLE)                                                             \
  struct Iface : Base {                                                                                   \
    TABLE(UX_DECLARE_MEMBER)                                                                              \
    static HRESULT DispatchInvoke(Iface* self, DISPID dispid, WORD flags, DISPPARAMS* dispParams,         \
                                  VARIANT* result) {                                                      \
      using Self [[maybe_unused]] = Iface;                                                                \
      TABLE(UX_INVOKE_MEMBER)                                                                             \
      return ux::BaseInvoke<Base>(self, dispid, flags, dispParams, result);                               \
    }                                                                                                     \
    static bool DispatchIdOfName(const char* text, DISPID* dispid) {                                      \
      TABLE(UX_NAME_MEMBER)                                                                               \
      return ux::BaseIdOfName<Base>(text, dispid);                                                        \
    }                                                                                                     \
  }

// IDispatch of a class that implements the dual interface Iface.
#define UX_IMPLEMENT_DISPATCH(Iface)                                                       \
  HRESULT GetIDsOfNames(const char* name, DISPID* id) override {                           \
    if (!name || !id) return E_POINTER;                                                    \
    if (Iface::DispatchIdOfName(name, id)) return S_OK;                                    \
    *id = DISPID_UNKNOWN;                                                                  \
    return DISP_E_MEMBERNOTFOUND;                                                          \
  }                                                                                        \
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override {    \
    return Iface::DispatchInvoke(this, id, flags, params, result);                         \
  }
