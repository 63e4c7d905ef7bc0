#pragma once
// The web browser as a hosted object: what a screen's handlers ask of the
// browser a screen file embeds (progid "Shell.Explorer.2"). The object is
// an IOleObject its site activates in place; it answers IWebBrowser2 for
// navigation, IViewObject2 for drawing into a device context, and
// IConnectionPointContainer for its events (DWebBrowserEvents2, dispatch
// ids as in browser.h: 259 is document complete). Its document answers
// IHTMLDocumentBody, which hands out the page's elements for handlers that
// rewrite attributes once the page is complete. Declarations only, so that
// handler modules and their tests share them without the web engine.
#include "platform/com/com.h"

// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
inline constexpr IID IID_IWebBrowser2{0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
inline constexpr IID DIID_DWebBrowserEvents2{0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
// {5F2C7A10-3B64-4E0A-9C1D-7A0B6E2D4F31}
inline constexpr IID IID_IHTMLElementNode{0x5F2C7A10, 0x3B64, 0x4E0A, {0x9C, 0x1D, 0x7A, 0x0B, 0x6E, 0x2D, 0x4F, 0x31}};
// {5F2C7A11-3B64-4E0A-9C1D-7A0B6E2D4F31}
inline constexpr IID IID_IHTMLDocumentBody{0x5F2C7A11, 0x3B64, 0x4E0A, {0x9C, 0x1D, 0x7A, 0x0B, 0x6E, 0x2D, 0x4F, 0x31}};

// The verb that makes a hosted object UI-active.
constexpr LONG OLEIVERB_UIACTIVATE_BROWSER = -4;
constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;

struct IWebBrowser2 : IDispatch {
  // Goes to the address in `url` (VT_BSTR, Shift-JIS bytes); the other
  // arguments may be null.
  virtual HRESULT Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                            VARIANT* headers) = 0;
  // The loaded document (a reference), null while none is loaded.
  virtual HRESULT get_Document(IDispatch** document) = 0;
  // The address of the page shown.
  virtual HRESULT get_LocationURL(BSTR* url) = 0;
};

// One element of a loaded page. Texts are Shift-JIS bytes; tag names in
// capitals, as pages report them.
struct IHTMLElementNode : IUnknown {
  virtual HRESULT get_tagName(BSTR* name) = 0;
  virtual HRESULT getAttribute(BSTR name, BSTR* value) = 0;
  virtual HRESULT setAttribute(BSTR name, BSTR value) = 0;
  virtual HRESULT get_childCount(LONG* count) = 0;
  // The child at `index` (a reference), null beyond the count.
  virtual HRESULT child(LONG index, IHTMLElementNode** element) = 0;
};

struct IHTMLDocumentBody : IUnknown {
  // The page's body element (a reference).
  virtual HRESULT get_body(IHTMLElementNode** body) = 0;
};
