#pragma once
// The GDI manager (UXMngGDI): the style sheet's colour table, styles and
// system images, the state rule that picks a control's drawing state, the
// drawing of backgrounds, borders and contents, and the image cache.
#include <map>
#include <vector>
#include <mutex>
#include <string>

#include "EngineObject.h"
#include "platform/mfc/dc.h"
#include "zb_eng/IUXControl.h"
#include "zb_eng/UXGdi.h"

namespace ux {

// Colour values of the sheet: "RGB(r,g,b)" (any letter case, blanks
// ignored) or a name of the colour table; CLR_NONE for anything else.
COLORREF ParseColor(const char* text);
// The rgb form only; CLR_NONE when the parentheses are missing.
COLORREF ParseRgbColor(const char* text);
// The colour table's entry, CLR_NONE when absent.
COLORREF ColorFromName(const char* name);
// Stores the entry into *color when the table has it.
bool LookupColor(const char* name, COLORREF* color);

// The drawing state of `style` for the control state bits, by the state
// rule; `fallback` is the default style, whose animation flash stands in.
st_gdi_state* PickGdiState(const st_gdi_style* style, const st_gdi_style* fallback, LONG state);

// The region of the state's rounded outline over the rectangle, which the
// caller owns: null for a null state and, unless `force`, for a state
// whose border has no corner size; forced without a border, the plain
// rectangle.
CRgn* CreateStyleRgn(const st_gdi_state* state, LONG left, LONG top, LONG right, LONG bottom, BOOL force);

}  // namespace ux

class CUXMngGDI : public ux::EngineObject<IUXMngGDI> {
 public:
  // A manager that has loaded the sheet named by GDI/current.
  static HRESULT Create(IUnknown** object);

  HRESULT QueryInterface(const IID& iid, void** object) override;
  UX_IMPLEMENT_DISPATCH(IUXMngGDI)

  HRESULT Load(BSTR bstrPath) override;
  HRESULT GetCurGDI(BSTR* bstrPath) override;
  HRESULT GetGDIStyle(BSTR strGdi, st_gdi_style** ppstyle) override;
  HRESULT DrawBkgnd(HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState) override;
  HRESULT DrawBorder(HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState) override;
  HRESULT DrawContent(HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState, BSTR strText,
                      st_gdi_image* pimg) override;
  HRESULT GetGDIState(LONG nStyle, LONG nstlex, LONG nState, IUXControl* pctl, st_gdi_state** pstate) override;
  HRESULT UnLoad() override;
  HRESULT GetImage(char* szFile, LONG nWdt, LONG nHdt, LONG* pStyle, LONG_PTR* phandle) override;
  HRESULT GetSysImage(char* szName, st_gdi_image** pimage) override;
  HRESULT InflateFont(LONG nInflate, LONG nRate) override;
  HRESULT GetFontRate(LONG* pnRate) override;

  // The style of exactly this lower-case name, null when absent (no
  // fallback, no log): for the manager's own readers.
  st_gdi_style* FindStyle(const std::string& name) const;

 private:
  CUXMngGDI() = default;
  ~CUXMngGDI() override;
  void Build(CComNode* root);
  void ReadStyle(CComNode* node);
  // Keeps the styles, images and image handles of the sheet in use alive
  // and empties the tables: controls of open screens hold pointers to
  // them until they are styled again.
  void Retire();
  // Tells every open frame, and through it every control, of a new sheet
  // (100) or of grown fonts (101).
  void NotifyOpenScreens(LONG flag, LONG wParam, LONG lParam);

  bool loaded_ = false;
  LONG inflate_ = 0;
  std::map<std::string, st_gdi_style*> styles_;
  std::map<std::string, st_gdi_image*> sysImages_;
  std::map<std::string, LONG_PTR> images_;
  // What earlier sheets left behind, freed with the manager.
  std::vector<st_gdi_style*> retiredStyles_;
  std::vector<st_gdi_image*> retiredImages_;
  std::vector<LONG_PTR> retiredHandles_;
  BSTR path_ = nullptr;
  std::recursive_mutex lock_;
  st_gdi_style* default_ = nullptr;
};
