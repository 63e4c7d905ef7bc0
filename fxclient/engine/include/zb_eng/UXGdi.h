#pragma once
// The GDI style records every engine control draws with, and the GDI
// manager that reads them from the style sheet named by GDI/current.
//
// A style holds one drawing state per control state (disable, normal,
// mouseover, mousedown, checked, and the animation sub-states); a state is
// a background, a border and a content (font, text colours, image). The
// records belong to the manager: pointers handed out stay valid until its
// next Load or UnLoad.
#include <string>

#include "platform/gdi.h"
#include "platform/mfc/dc.h"
#include "platform/window.h"
#include "zb_eng/UXDispatch.h"

class CComNode;
struct IUXControl;
struct IUXMngGDI;

struct st_gdi_flat;

// A drawing object of a state. Load reads it from its sheet element and
// answers 1 to keep it.
struct st_gdi_draw {
  virtual void Draw(HDC dc, RECT* rect) = 0;
  virtual int Load(CComNode* node, IUXMngGDI* manager) = 0;
  virtual ~st_gdi_draw() = default;
  // The object as a plain or graded fill, else null. Screen modules ask
  // this instead of casting: the engine is loaded as a private library,
  // so its type information is not theirs to see.
  virtual const st_gdi_flat* AsFlat() const { return nullptr; }
  // Whether Draw sets every pixel of the rectangle to an opaque colour.
  virtual bool CoversWhole() const { return false; }
};

struct st_gdi_flat : st_gdi_draw {
  COLORREF color = CLR_NONE;
  void Draw(HDC dc, RECT* rect) override;
  int Load(CComNode* node, IUXMngGDI* manager) override;
  const st_gdi_flat* AsFlat() const override { return this; }
  bool CoversWhole() const override { return color != CLR_NONE; }
};

// Fill modes: 0 horizontal, 1 vertical (the default), 2 triangle.
struct st_gdi_gradation : st_gdi_flat {
  COLORREF endColor = CLR_NONE;
  int mode = 1;
  void Draw(HDC dc, RECT* rect) override;
  int Load(CComNode* node, IUXMngGDI* manager) override;
  // One opaque band per row (or column) from the first colour to the end colour.
  bool CoversWhole() const override { return color != CLR_NONE && endColor != CLR_NONE; }
};

// An image of the manager's cache (the handle is the cache's), placed by
// the NCE_IMG* flags. Drawing moves the rectangle's side the image takes.
struct st_gdi_image : st_gdi_draw {
  int flags = 0;
  LONG_PTR handle = 0;
  void Draw(HDC dc, RECT* rect) override;
  int Load(CComNode* node, IUXMngGDI* manager) override;
  // With NCE_IMGICON the handle may be an icon (an ".ico" file).
  bool DrawAsIcon(HDC dc, RECT* rect);
};

struct st_gdi_bkgnd : st_gdi_draw {
  st_gdi_draw* fill = nullptr;  // owned; null draws nothing
  void Draw(HDC dc, RECT* rect) override;
  int Load(CComNode* node, IUXMngGDI* manager) override;
  ~st_gdi_bkgnd() override { delete fill; }
};

// BD_* edges and rounded corners; corners in the order left-top,
// right-top, right-bottom, left-bottom, colours left, top, right, bottom.
struct st_gdi_border : st_gdi_draw {
  int flags = 0;
  int weight = 1;
  int corners[4][2] = {};
  COLORREF colors[4] = {CLR_NONE, CLR_NONE, CLR_NONE, CLR_NONE};
  st_gdi_border* inner = nullptr;  // owned
  void Draw(HDC dc, RECT* rect) override;
  int Load(CComNode* node, IUXMngGDI* manager) override;
  ~st_gdi_border() override { delete inner; }
};

struct st_gdi_content {
  int shadow = 0;
  int fontHeight = 0;  // the negative pixel height read from the sheet
  CFont* font = nullptr;  // owned
  COLORREF color = CLR_NONE;
  COLORREF shadowColor = CLR_NONE;
  st_gdi_image* image = nullptr;  // owned
  ~st_gdi_content() {
    delete font;
    delete image;
  }
};

struct st_gdi_state {
  st_gdi_bkgnd* background = nullptr;
  st_gdi_border* border = nullptr;
  st_gdi_content* content = nullptr;
  ~st_gdi_state() {
    delete background;
    delete border;
    delete content;
  }
};

struct st_gdi_animate {
  st_gdi_state* flash = nullptr;
  st_gdi_state* upper = nullptr;
  st_gdi_state* up = nullptr;
  st_gdi_state* even = nullptr;
  st_gdi_state* down = nullptr;
  st_gdi_state* lower = nullptr;
  ~st_gdi_animate() {
    for (st_gdi_state* s : {flash, upper, up, even, down, lower}) delete s;
  }
};

struct st_gdi_style {
  char name[52] = {};
  st_gdi_state* disable = nullptr;
  st_gdi_state* normal = nullptr;
  st_gdi_state* mouseover = nullptr;
  st_gdi_state* mousedown = nullptr;
  st_gdi_state* checked = nullptr;
  st_gdi_animate* animate = nullptr;
  ~st_gdi_style() {
    for (st_gdi_state* s : {disable, normal, mouseover, mousedown, checked}) delete s;
    delete animate;
  }
};

inline constexpr IID IID_IUXMngGDI = ux::MakeGuid("{A259778F-F7B4-4B9F-BD5A-F6C1C2FA8D84}");

#define UX_TABLE_IUXMngGDI(M) \
  M(1, METHOD, Load, (BSTR bstrPath)) \
  M(2, METHOD, GetCurGDI, (BSTR* bstrPath)) \
  M(3, METHOD, GetGDIStyle, (BSTR strGdi, st_gdi_style** ppstyle)) \
  M(4, METHOD, DrawBkgnd, (HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState)) \
  M(5, METHOD, DrawBorder, (HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState)) \
  M(6, METHOD, DrawContent, (HDC dc, RECT* prc, st_gdi_state* pStyle, LONG nStyle, LONG nStyleEx, LONG nState, BSTR strText, st_gdi_image* pimg)) \
  M(7, METHOD, GetGDIState, (LONG nStyle, LONG nstlex, LONG nState, IUXControl* pctl, st_gdi_state** pstate)) \
  M(8, METHOD, UnLoad, ()) \
  M(9, METHOD, GetImage, (char* szFile, LONG nWdt, LONG nHdt, LONG* pStyle, LONG_PTR* phandle)) \
  M(10, METHOD, GetSysImage, (char* szName, st_gdi_image** pimage)) \
  M(11, METHOD, InflateFont, (LONG nInflate, LONG nRate)) \
  M(12, METHOD, GetFontRate, (LONG* pnRate))


UX_DUAL_INTERFACE(IUXMngGDI, IDispatch, UX_TABLE_IUXMngGDI);
