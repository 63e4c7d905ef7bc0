#pragma once
// Controls of the component layer: a window with a dispatch table of
// properties and methods, stock properties, change notification to the
// container, events, property exchange with a property bag, and the list
// of its property pages.
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/com.h"
#include "platform/mfc/wnd.h"

// Stored properties by name: numbers or Shift-JIS text.
using CPropertyBag = std::map<std::string, std::variant<LONG, std::string>>;

class CPropExchange {
 public:
  CPropExchange(BOOL loading, CPropertyBag* bag) : loading_(loading), bag_(bag) {}
  BOOL IsLoading() const { return loading_; }
  // The format version: stored under "_Version"; a bag without one reads
  // as the default.
  BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion);
  CPropertyBag* Bag() const { return bag_; }

 private:
  BOOL loading_;
  CPropertyBag* bag_;
};

// Load: the stored value, or the default when there is none (or it is of
// another kind). Save: the value goes into the bag.
BOOL PX_Bool(CPropExchange* px, const char* name, BOOL& value, BOOL defaultValue);
BOOL PX_Long(CPropExchange* px, const char* name, LONG& value, LONG defaultValue);
BOOL PX_Short(CPropExchange* px, const char* name, SHORT& value, SHORT defaultValue);
BOOL PX_Color(CPropExchange* px, const char* name, OLE_COLOR& value, OLE_COLOR defaultValue);
BOOL PX_String(CPropExchange* px, const char* name, CString& value, const char* defaultValue);

// The stock property pages of the layer.
extern const CLSID CLSID_CFontPropPage;
extern const CLSID CLSID_CColorPropPage;

// An OLE colour as RGB: system colours (high byte 0x80) through
// GetSysColor, others as they are.
COLORREF TranslateOleColor(OLE_COLOR colour);

class COleControl : public CWnd, public IDispatch {
  DECLARE_DYNAMIC(COleControl)

 public:
  COleControl();
  ~COleControl() override;

  // ---- IUnknown, IDispatch ----
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override { return ++refs_; }
  // At zero the control destroys its window and deletes itself.
  ULONG Release() override;
  HRESULT GetIDsOfNames(const char* name, DISPID* id) override;
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override;

  // ---- the control's window ----
  // Makes the window as a child of `parent` (PreCreateWindow may change
  // the class); the stored caption becomes its text.
  BOOL CreateControl(CWnd* parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  void InvalidateControl();

  // ---- stock properties ----
  CString GetText() const;
  void SetText(const char* text);
  BOOL GetEnabled() const { return enabled_; }
  void SetEnabled(BOOL enabled);
  OLE_COLOR GetBackColor() const { return backColor_; }
  void SetBackColor(OLE_COLOR colour);
  OLE_COLOR GetForeColor() const { return foreColor_; }
  void SetForeColor(OLE_COLOR colour);
  SHORT GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(SHORT style);
  struct FontDesc {
    std::string name = "MS UI Gothic";
    double points = 9.0;
    BOOL bold = FALSE, italic = FALSE, underline = FALSE, strikethrough = FALSE;
  };
  const FontDesc& GetFont() const { return font_; }
  void SetFont(const FontDesc& font);

  // ---- notification, events, persistence ----
  // The container's sink: told the dispid of each bound property that
  // changed (stock properties included).
  void AdvisePropertyNotify(std::function<void(DISPID)> sink) { notify_ = std::move(sink); }
  void BoundPropertyChanged(DISPID id);
  void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }
  BOOL IsModified() const { return modified_; }
  void AdviseEvents(std::function<void(DISPID)> sink) { events_ = std::move(sink); }
  void FireEvent(DISPID id);
  // Stock properties, then the control's own (DoPropExchange).
  BOOL LoadProperties(const CPropertyBag& bag);
  BOOL SaveProperties(CPropertyBag* bag);
  virtual void DoPropExchange(CPropExchange* px);
  const std::vector<CLSID>& GetPropPages() const { return pages_; }

 protected:
  // The stock properties in the exchange (caption, enabled, colours,
  // border style).
  void ExchangeStockProps(CPropExchange* px);
  virtual void OnTextChanged() {}
  virtual void OnEnabledChanged() {}
  virtual void OnBackColorChanged() { InvalidateControl(); }
  virtual void OnForeColorChanged() { InvalidateControl(); }
  virtual void OnBorderStyleChanged() {}
  virtual void OnFontChanged() { InvalidateControl(); }
  // Dispatch table entries.
  void DispProperty(DISPID id, const char* name, std::function<VARIANT()> get, std::function<HRESULT(const VARIANT&)> put);
  void DispMethod(DISPID id, const char* name, UINT argCount, std::function<HRESULT(DISPPARAMS*, VARIANT*)> call);
  void SetPropPages(std::vector<CLSID> pages) { pages_ = std::move(pages); }
  // The argument i of a call, counted from the first.
  static const VARIANT& Arg(DISPPARAMS* params, UINT i) { return params->rgvarg[params->cArgs - 1 - i]; }

 private:
  struct Entry {
    std::string name;
    std::function<VARIANT()> get;
    std::function<HRESULT(const VARIANT&)> put;
    std::function<HRESULT(DISPPARAMS*, VARIANT*)> call;
    UINT argCount = 0;
  };
  std::map<DISPID, Entry> dispatch_;
  ULONG refs_ = 1;
  CString text_;
  BOOL enabled_ = TRUE;
  OLE_COLOR backColor_ = 0x80000000u | 15;  // button face
  OLE_COLOR foreColor_ = 0x80000000u | 18;  // button text
  SHORT borderStyle_ = 0;
  FontDesc font_;
  BOOL modified_ = FALSE;
  std::function<void(DISPID)> notify_;
  std::function<void(DISPID)> events_;
  std::vector<CLSID> pages_;
};
