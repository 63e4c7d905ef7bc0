/*
 * Implements a control whose properties and methods live in a table keyed by dispatch id, filled
 * by the constructor and by derived classes. Invoke looks up the entry and runs its function; for
 * stock properties that is the same setter that C++ callers use, so both paths mark the control
 * modified, call the change hook and notify the container. Loading and saving pass one exchange
 * object through DoPropExchange, whose PX_ functions read or write the bag according to its
 * direction. The caption exists both in text_ and in the window, and the window's copy counts
 * while there is one.
 */
#include "platform/com/olectl.h"

#include "platform/mfc/dc.h"
#include "platform/window.h"

IMPLEMENT_DYNAMIC(COleControl, CWnd)

// {7EBDAAE0-8120-11CF-899F-00AA00688B10}, {7EBDAAE1-...}
const CLSID CLSID_CFontPropPage{0x7EBDAAE0, 0x8120, 0x11CF, {0x89, 0x9F, 0x00, 0xAA, 0x00, 0x68, 0x8B, 0x10}};
const CLSID CLSID_CColorPropPage{0x7EBDAAE1, 0x8120, 0x11CF, {0x89, 0x9F, 0x00, 0xAA, 0x00, 0x68, 0x8B, 0x10}};

COLORREF TranslateOleColor(OLE_COLOR colour) {
  // 0x8000000F becomes GetSysColor(15), while 0x02FF0000 merely loses its high byte and gives
  // 0xFF0000.
  return (colour & 0xFF000000u) == 0x80000000u ? GetSysColor(static_cast<int>(colour & 0xFF)) : colour & 0xFFFFFF;
}

// ---- property exchange ----

BOOL CPropExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion) {
  // The bag has no unsigned kind, so the version travels as a LONG and is cast back. If the
  // exchange fails, the caller's version returns unchanged.
  LONG v = static_cast<LONG>(version);
  const BOOL ok = PX_Long(this, "_Version", v, static_cast<LONG>(defaultVersion));
  version = static_cast<DWORD>(v);
  return ok;
}

namespace {

// T is the type of the member and Stored the bag's kind for it, so BOOL, SHORT and OLE_COLOR can
// all be kept as LONG.
template <typename T, typename Stored>
BOOL Exchange(CPropExchange* px, const char* name, T& value, const T& defaultValue) {
  // This is the one way to get FALSE. A load that falls back to the default still returns TRUE.
  if (!px || !px->Bag() || !name) return FALSE;
  if (px->IsLoading()) {
    auto it = px->Bag()->find(name);
    if (it != px->Bag()->end() && std::holds_alternative<Stored>(it->second))
      value = static_cast<T>(std::get<Stored>(it->second));
    else
      value = defaultValue;
  } else {
    (*px->Bag())[name] = static_cast<Stored>(value);
  }
  return TRUE;
}

}  // namespace

BOOL PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue) {
  return Exchange<BOOL, LONG>(px, name, value, defaultValue);
}
BOOL PX_Long(CPropExchange* px, const char* name, LONG& value, LONG defaultValue) {
  return Exchange<LONG, LONG>(px, name, value, defaultValue);
}
BOOL PX_Short(CPropExchange* px, const char* name, SHORT& value, SHORT defaultValue) {
  return Exchange<SHORT, LONG>(px, name, value, defaultValue);
}
// A system colour such as 0x8000000F is kept as the negative LONG -2147483633, and the cast on
// loading restores the same bits.
BOOL PX_Color(CPropExchange* px, const char* name, OLE_COLOR& value, OLE_COLOR defaultValue) {
  return Exchange<OLE_COLOR, LONG>(px, name, value, defaultValue);
}
// Text needs conversion between CString and std::string, which the casts in Exchange do not do. A
// null default counts as empty text.
BOOL PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue) {
  if (!px || !px->Bag() || !name) return FALSE;
  if (px->IsLoading()) {
    auto it = px->Bag()->find(name);
    value = it != px->Bag()->end() && std::holds_alternative<std::string>(it->second)
                ? CString(std::get<std::string>(it->second))
                : CString(defaultValue ? defaultValue : "");
  } else {
    (*px->Bag())[name] = value.str();
  }
  return TRUE;
}

// ---- COleControl ----

COleControl::COleControl() {
  auto longValue = [](LONG v) {
    VARIANT r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
  };
  DispProperty(
      DISPID_CAPTION, "Caption",
      [this] {
        VARIANT r;
        r.vt = VT_BSTR;
        // Text is Shift-JIS inside the control and a BSTR outside. The string is newly allocated
        // for each get, and the receiver frees it with VariantClear.
        r.bstrVal = SysAllocStringSjis(GetText().str());
        return r;
      },
      [this](const VARIANT& v) {
        if (v.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
        SetText(SjisFromBSTR(v.bstrVal).c_str());
        return S_OK;
      });
  auto longProperty = [&](DISPID id, const char* name, std::function<LONG()> get, std::function<void(LONG)> put) {
    // get, put and longValue are captured by copy because the table entries outlive this
    // constructor; references to them would dangle.
    DispProperty(
        id, name, [get, longValue] { return longValue(get()); },
        [put](const VARIANT& v) {
          LONG value;
          const HRESULT hr = VariantToLong(v, &value);
          // A value that cannot be converted leaves the property as it was, and the caller gets
          // the conversion's error.
          if (SUCCEEDED(hr)) put(value);
          return hr;
        });
  };
  longProperty(DISPID_ENABLED, "Enabled", [this] { return LONG(enabled_); }, [this](LONG v) { SetEnabled(v != 0); });
  longProperty(DISPID_BACKCOLOR, "BackColor", [this] { return LONG(backColor_); }, [this](LONG v) { SetBackColor(OLE_COLOR(v)); });
  longProperty(DISPID_FORECOLOR, "ForeColor", [this] { return LONG(foreColor_); }, [this](LONG v) { SetForeColor(OLE_COLOR(v)); });
  longProperty(DISPID_BORDERSTYLE, "BorderStyle", [this] { return LONG(borderStyle_); },
               [this](LONG v) { SetBorderStyle(static_cast<SHORT>(v)); });
}

COleControl::~COleControl() = default;

HRESULT COleControl::QueryInterface(const IID& iid, void** object) {
  // Both ids answer with the same IDispatch pointer, so clients can compare IUnknown pointers to
  // tell whether two interfaces belong to one object.
  if (!object) return E_POINTER;
  *object = iid == IID_IUnknown || iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG COleControl::Release() {
  if (--refs_ > 0) return refs_;
  // The window goes first, while the derived object is still whole and can handle the messages of
  // its destruction. It may already be gone, for instance with its parent, hence the IsWindow
  // test.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  delete this;
  return 0;
}

void COleControl::DispProperty(DISPID id, const char* name, std::function<VARIANT()> get,
                               std::function<HRESULT(const VARIANT&)> put) {
  // An id already in the table is replaced, so a derived constructor can override a stock entry.
  // An empty put makes the property read-only; get must be set, because Invoke calls it untested.
  dispatch_[id] = Entry{name, std::move(get), std::move(put), {}, 0};
}

void COleControl::DispMethod(DISPID id, const char* name, UINT argCount,
                             std::function<HRESULT(DISPPARAMS*, VARIANT*)> call) {
  dispatch_[id] = Entry{name, {}, {}, std::move(call), argCount};
}

HRESULT COleControl::GetIDsOfNames(const char* name, DISPID* id) {
  if (!name || !id) return E_POINTER;
  // Case is ignored, so "BACKCOLOR" finds BackColor. The map is ordered by id, so of two entries
  // with equal names the lower id wins.
  for (const auto& [dispid, entry] : dispatch_)
    if (CString(entry.name.c_str()).CompareNoCase(name) == 0) {
      *id = dispid;
      return S_OK;
    }
  *id = DISPID_UNKNOWN;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT COleControl::Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
  auto it = dispatch_.find(id);
  if (it == dispatch_.end()) return DISP_E_MEMBERNOTFOUND;
  const Entry& entry = it->second;
  DISPPARAMS none;
  // CDispatchDriver passes null for a property get; with the local structure in its place, the
  // count checks below need no null test.
  if (!params) params = &none;
  // A filled call function is what marks an entry as a method. Flags are tested as bits, so a
  // caller that sends DISPATCH_METHOD together with DISPATCH_PROPERTYGET reaches a method here and
  // a property further down.
  if (entry.call) {
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != entry.argCount) return DISP_E_BADPARAMCOUNT;
    return entry.call(params, result);
  }
  if (flags & DISPATCH_PROPERTYPUT) {
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    return entry.put ? entry.put(params->rgvarg[0]) : DISP_E_MEMBERNOTFOUND;
  }
  if (flags & DISPATCH_PROPERTYGET) {
    if (!result) return E_POINTER;
    *result = entry.get();
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

BOOL COleControl::CreateControl(CWnd* parent, const RECT& rect, UINT id, DWORD style) {
  return Create(nullptr, text_, style, rect, parent, id);
}

void COleControl::InvalidateControl() {
  // FALSE leaves the background unerased, so the control's painting has to cover its whole area.
  if (m_hWnd && ::IsWindow(m_hWnd)) Invalidate(FALSE);
}

CString COleControl::GetText() const {
  // The window's text can change without SetText, for example by typing into an edit control, so
  // it is preferred to the stored copy.
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    CString text;
    GetWindowText(text);
    return text;
  }
  return text_;
}

void COleControl::SetText(const char* text) {
  text_ = text ? text : "";
  if (m_hWnd && ::IsWindow(m_hWnd)) SetWindowText(text_);
  // The value and the window are updated before the hook runs, and the container is told last, so
  // a sink that reads the property back sees the new text. Setting an equal text notifies as well.
  SetModifiedFlag();
  OnTextChanged();
  InvalidateControl();
  BoundPropertyChanged(DISPID_CAPTION);
}

void COleControl::SetEnabled(BOOL enabled) {
  // Any nonzero value is kept as TRUE, so a put of 5 reads back as 1.
  enabled_ = enabled ? TRUE : FALSE;
  if (m_hWnd && ::IsWindow(m_hWnd)) EnableWindow(enabled_);
  SetModifiedFlag();
  OnEnabledChanged();
  InvalidateControl();
  BoundPropertyChanged(DISPID_ENABLED);
}

void COleControl::SetBackColor(OLE_COLOR colour) {
  backColor_ = colour;
  SetModifiedFlag();
  // Repainting is left to the hook, whose default invalidates the control; an override that still
  // wants it must call InvalidateControl itself.
  OnBackColorChanged();
  BoundPropertyChanged(DISPID_BACKCOLOR);
}

void COleControl::SetForeColor(OLE_COLOR colour) {
  foreColor_ = colour;
  SetModifiedFlag();
  OnForeColorChanged();
  BoundPropertyChanged(DISPID_FORECOLOR);
}

void COleControl::SetBorderStyle(SHORT style) {
  borderStyle_ = style;
  SetModifiedFlag();
  OnBorderStyleChanged();
  BoundPropertyChanged(DISPID_BORDERSTYLE);
}

void COleControl::SetFont(const FontDesc& font) {
  font_ = font;
  SetModifiedFlag();
  OnFontChanged();
  BoundPropertyChanged(DISPID_FONT);
}

void COleControl::BoundPropertyChanged(DISPID id) {
  if (notify_) notify_(id);
}

void COleControl::FireEvent(DISPID id) {
  if (events_) events_(id);
}

void COleControl::ExchangeStockProps(CPropExchange* px) {
  // The exchange works on the members directly, so a load runs no change hooks and sends no
  // notifications. The defaults equal the initial values in the class, so an empty bag gives the
  // state of a new control.
  PX_String(px, "Caption", text_, "");
  PX_Bool(px, "Enabled", enabled_, TRUE);
  PX_Color(px, "BackColor", backColor_, 0x80000000u | 15);
  PX_Color(px, "ForeColor", foreColor_, 0x80000000u | 18);
  PX_Short(px, "BorderStyle", borderStyle_, 0);
}

// A derived class that overrides this calls it, or ExchangeStockProps, to keep the stock
// properties in the bag.
void COleControl::DoPropExchange(CPropExchange* px) { ExchangeStockProps(px); }

BOOL COleControl::LoadProperties(const CPropertyBag& bag) {
  // CPropExchange takes a bag it may write to, so the caller's const bag is copied.
  CPropertyBag copy = bag;
  CPropExchange px(TRUE, &copy);
  DoPropExchange(&px);
  // Without this, GetText would go on returning the window's old text, and the next save would
  // store that over the loaded caption.
  if (m_hWnd && ::IsWindow(m_hWnd)) SetWindowText(text_);
  SetModifiedFlag(FALSE);
  InvalidateControl();
  return TRUE;
}

BOOL COleControl::SaveProperties(CPropertyBag* bag) {
  if (!bag) return FALSE;
  // The exchange saves text_, so text changed in the window is fetched first.
  text_ = GetText();
  CPropExchange px(FALSE, bag);
  DoPropExchange(&px);
  SetModifiedFlag(FALSE);
  return TRUE;
}
