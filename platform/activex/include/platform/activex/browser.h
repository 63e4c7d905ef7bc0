#pragma once
// CWebBrowser2: the window wrapper of the web browser control, a Qt
// WebEngine view living in the window's widget.
//
// Navigation, history, zoom (ExecWB command 19: text sizes 0 smallest to 4
// largest), print (6) and print preview (7), the document and its HTML
// interface (write the whole page, close). Events reach OnBrowserEvent
// (a subclass answers them) with the control's event ids:
//   102 StatusTextChange   text
//   105 CommandStateChange command (-1 update, 1 forward, 2 back), enable
//   113 TitleChange        text
//   250 BeforeNavigate2    url
//   251 NewWindow2         ppDisp (by reference: the browser to open in), cancel (by reference)
//   252 NavigateComplete2  url
//   259 DocumentComplete   url
// Texts are Shift-JIS bytes. QtWebEngine runs without its sandbox when the
// process runs as root (QTWEBENGINE_DISABLE_SANDBOX=1, set before the
// first view). Before the first view the GL driver is looked at: on a
// software rasterizer the engine draws without the GPU, and without a
// driver that works the views draw without GL at all, so that a page
// paints on any machine. No operation throws.
#include <functional>

#include <QImage>
#include <string>
#include <string_view>

#include "platform/com/com.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

// {8856F961-340A-11D0-A96B-00C04FD705A2}
extern const CLSID CLSID_WebBrowser;
// The HTML interface of a browser document.
extern const IID IID_IHTMLDocument2;

struct IHTMLDocument2 : IDispatch {
  // Replaces the page with the text (Shift-JIS bytes). A <base href> of
  // the text is the page's base address; without one it is about:blank.
  virtual HRESULT write(const std::string& html) = 0;
  virtual HRESULT close() = 0;
  // The page's text as written (empty before a write).
  virtual std::string Written() const = 0;
};

constexpr LONG OLECMDID_PRINT = 6, OLECMDID_PRINTPREVIEW = 7, OLECMDID_ZOOM = 19;
constexpr LONG OLECMDEXECOPT_PROMPTUSER = 1, OLECMDEXECOPT_DONTPROMPTUSER = 2;

struct BrowserEvent {
  LONG id = 0;
  std::string text, url;
  LONG command = 0;
  BOOL enable = FALSE;
  IDispatch** ppDisp = nullptr;
  BOOL* cancel = nullptr;
};

namespace platform::activex {
class BrowserControl;
}

class CWebBrowser2 : public CWnd {
  DECLARE_DYNCREATE(CWebBrowser2)

 public:
  CWebBrowser2() = default;
  ~CWebBrowser2() override;

  // Makes the control's window and the control in it.
  BOOL Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  platform::activex::BrowserControl* Control() const;

  void GoBack();
  void GoForward();
  void GoHome();
  void GoSearch();
  void Navigate(const char* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers);
  void Refresh();
  void Stop();
  // The control's dispatch pointer (AddRef'd; the caller releases it).
  IDispatch* GetApplication() const;
  // The loaded document (AddRef'd), null while none is loaded.
  IDispatch* GetDocument() const;
  CString GetLocationURL() const;
  void Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers);
  void ExecWB(LONG command, LONG option, VARIANT* in, VARIANT* out);
  // Pages run no scripts while off.
  void SetScriptsEnabled(BOOL on);
  // Whether a complete page's elements are read for the document's body
  // (IHTMLDocumentBody) before the completion is told (the default). Off,
  // the body has no elements and a page of many thousand elements is told
  // complete seconds sooner.
  void SetPageElementsRead(BOOL on);
  // For pages a server wrote: no script runs, the page reaches no other
  // local file and no remote address on its own, and a link (clicked, or
  // one that asks for a window of its own) never opens inside the control;
  // a web address (http, https) goes to the desktop's browser through the
  // shell's "open", any other link is refused and opens nothing.
  void SetServerPageMode(BOOL on);
  // The colours of pages that set none of their own: the page's
  // background and its text (a style the page's own rules override).
  void SetDefaultColors(COLORREF background, COLORREF text);
  // The page as it shows now (empty without a control).
  QImage Grab() const;

  // The control's events; the default does nothing. None comes once the
  // window is destroyed (the control itself goes later, with its widget).
  virtual void OnBrowserEvent(BrowserEvent& event);

  // Addresses the home and search pages go to (settings of the caller).
  static void SetHomePage(const std::string& url);
  static void SetSearchPage(const std::string& url);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Asks the document for its HTML interface: S_OK with *out set (the caller
// releases it), or the failure of the query with *out null.
HRESULT QueryHtmlDocument(IDispatch* document, IHTMLDocument2** out);

namespace platform::activex {
// Makes the browser an object screens embed by progid "Shell.Explorer.2"
// (its class written in the factory table). TRUE when written.
BOOL RegisterHostedBrowser();
// The browser behind an Application dispatch pointer (null for any other).
CWebBrowser2* BrowserOfApplication(IDispatch* application);
// Whether a GL renderer's name (GL_RENDERER) is a rasterizer on the CPU,
// which web views draw without.
bool IsSoftwareGlRenderer(std::string_view renderer);
}  // namespace platform::activex
