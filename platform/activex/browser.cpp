// The web browser control on Qt WebEngine and its wrapper.
#include <unistd.h>

#include <QColor>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/activex/browser.h"
#include "platform/activex/webbrowser2.h"
#include "platform/mfc/app.h"
#include "platform/mfc/waitcursor.h"
#include "platform/print.h"
#include "platform/sjis.h"

// {8856F961-340A-11D0-A96B-00C04FD705A2}
const CLSID CLSID_WebBrowser{0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// {332C4425-26CB-11D0-B483-00C04FD90119}
const IID IID_IHTMLDocument2{0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};

namespace platform::activex {

namespace {

std::string& HomePage() {
  static std::string url = "about:blank";
  return url;
}
std::string& SearchPage() {
  static std::string url = "about:blank";
  return url;
}

// Text sizes 0..4 as zoom factors.
constexpr double kZoom[] = {0.7, 0.85, 1.0, 1.2, 1.45};

// Pages above this go through a file: a page given as text has a size limit.
constexpr qsizetype kInlinePageLimit = 1 << 20;

// The name of the GL renderer that the application's shared context draws
// with, or nothing when no context can be made current (no GL driver, or
// one that is broken). The context current before is current again after.
std::optional<std::string> SharedGlRenderer() {
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  if (!shared || !shared->isValid()) return std::nullopt;
  QOpenGLContext* before = QOpenGLContext::currentContext();
  QSurface* beforeSurface = before ? before->surface() : nullptr;
  QOffscreenSurface surface;
  surface.setFormat(shared->format());
  surface.create();
  QOpenGLContext probe;
  probe.setShareContext(shared);
  probe.setFormat(shared->format());
  std::optional<std::string> renderer;
  if (surface.isValid() && probe.create() && probe.makeCurrent(&surface)) {
    const auto* name = reinterpret_cast<const char*>(probe.functions()->glGetString(GL_RENDERER));
    renderer = name ? name : "";
    probe.doneCurrent();
  }
  if (before && beforeSurface) before->makeCurrent(beforeSurface);
  return renderer;
}

// How web views draw, chosen once before the first one exists: the web
// engine reads its switches, and Qt Quick its graphics interface, when the
// first view is made, and neither changes later. A GPU that the web engine
// would refuse on its own (a software rasterizer) is refused from the start:
// the engine otherwise starts on it, finds it unfit and moves every page to
// software drawing while the first page's renderer is connecting to it, and
// a busy machine then keeps that page white. Without a GL driver that works
// the views draw without GL altogether; with one they would not draw at
// all. Switches the environment gives the engine are kept.
void ChooseWebDrawing() {
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  const std::optional<std::string> renderer = SharedGlRenderer();
  if (renderer && !IsSoftwareGlRenderer(*renderer)) return;
  if (!renderer) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
  if (flags.find("--disable-gpu") != std::string::npos) return;
  flags += flags.empty() ? "--disable-gpu" : " --disable-gpu";
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

}  // namespace

bool IsSoftwareGlRenderer(std::string_view renderer) {
  const QString name = QString::fromUtf8(renderer.data(), static_cast<qsizetype>(renderer.size())).toLower();
  for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader", "mesa offscreen"})
    if (name.contains(QLatin1String(software))) return true;
  return false;
}

class BrowserControl;

class BrowserDocument;

// One element of the complete page, as the page's element tree was read when
// it completed (tag, attributes, element children). A changed attribute is
// written into the page's element at the same place too. References count
// on the document, which owns the elements.
class PageElement final : public IHTMLElementNode {
 public:
  PageElement(BrowserDocument* document, std::vector<int> path) : document_(document), path_(std::move(path)) {}
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT get_tagName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocStringSjis(tag);
    return S_OK;
  }
  HRESULT getAttribute(BSTR name, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const std::string wanted = SjisFromBSTR(name);
    for (const auto& [key, text] : attributes)
      if (key == wanted) {
        *value = SysAllocStringSjis(text);
        break;
      }
    return S_OK;
  }
  HRESULT setAttribute(BSTR name, BSTR value) override;
  HRESULT get_childCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(children.size());
    return S_OK;
  }
  HRESULT child(LONG index, IHTMLElementNode** element) override {
    if (!element) return E_POINTER;
    *element = index >= 0 && index < static_cast<LONG>(children.size()) ? children[static_cast<size_t>(index)] : nullptr;
    if (!*element) return E_INVALIDARG;
    (*element)->AddRef();
    return S_OK;
  }

  std::string tag;                                            // Shift-JIS, as the page reports it
  std::vector<std::pair<std::string, std::string>> attributes;  // Shift-JIS
  std::vector<PageElement*> children;

 private:
  BrowserDocument* document_;
  std::vector<int> path_;  // the element-child indices from the body
};

// The document of the control: writes whole pages, and hands out the
// complete page's element tree.
class BrowserDocument final : public platform::com::DispatchObject<IHTMLDocument2>, public IHTMLDocumentBody {
 public:
  explicit BrowserDocument(BrowserControl* control) : control(control) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (object && iid == IID_IHTMLDocument2) {
      *object = static_cast<IHTMLDocument2*>(this);
      AddRef();
      return S_OK;
    }
    if (object && iid == IID_IHTMLDocumentBody) {
      *object = static_cast<IHTMLDocumentBody*>(this);
      AddRef();
      return S_OK;
    }
    return platform::com::DispatchObject<IHTMLDocument2>::QueryInterface(iid, object);
  }
  ULONG AddRef() override { return platform::com::DispatchObject<IHTMLDocument2>::AddRef(); }
  ULONG Release() override { return platform::com::DispatchObject<IHTMLDocument2>::Release(); }
  HRESULT write(const std::string& html) override;
  HRESULT close() override { return control ? S_OK : E_FAIL; }
  std::string Written() const override { return written; }
  HRESULT get_body(IHTMLElementNode** body) override {
    if (!body) return E_POINTER;
    *body = elements.empty() ? nullptr : elements.front().get();
    if (!*body) return E_FAIL;
    (*body)->AddRef();
    return S_OK;
  }
  // The page's tree as read (`tree` from the reading script); the tree
  // before it goes once none of its elements is held any more.
  void TakeTree(const QVariant& tree);
  // Sets the attribute on the page's element at `path`.
  void WriteAttribute(const std::vector<int>& path, const std::string& name, const std::string& value);

  BrowserControl* control;
  std::string written;
  std::vector<std::unique_ptr<PageElement>> elements;  // the body first
  std::vector<std::vector<std::unique_ptr<PageElement>>> earlier;
  int heldElements = 0;

 private:
  PageElement* Add(const QVariantMap& node, std::vector<int> path);
};

HRESULT PageElement::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = iid == IID_IUnknown || iid == IID_IHTMLElementNode ? this : nullptr;
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}
ULONG PageElement::AddRef() {
  ++document_->heldElements;
  return document_->AddRef();
}
ULONG PageElement::Release() {
  --document_->heldElements;
  return document_->Release();
}
HRESULT PageElement::setAttribute(BSTR name, BSTR value) {
  const std::string key = SjisFromBSTR(name), text = SjisFromBSTR(value);
  if (key.empty()) return E_INVALIDARG;
  bool found = false;
  for (auto& [k, v] : attributes)
    if (k == key) v = text, found = true;
  if (!found) attributes.emplace_back(key, text);
  document_->WriteAttribute(path_, key, text);
  return S_OK;
}

PageElement* BrowserDocument::Add(const QVariantMap& node, std::vector<int> path) {
  elements.push_back(std::make_unique<PageElement>(this, path));
  PageElement* element = elements.back().get();
  element->tag = platform::ToSjis(node.value("t").toString());
  for (const QVariant& pair : node.value("a").toList()) {
    const QVariantList both = pair.toList();
    if (both.size() == 2)
      element->attributes.emplace_back(platform::ToSjis(both[0].toString()), platform::ToSjis(both[1].toString()));
  }
  const QVariantList children = node.value("c").toList();
  path.push_back(0);
  for (int i = 0; i < children.size(); ++i) {
    path.back() = i;
    element->children.push_back(Add(children[i].toMap(), path));
  }
  return element;
}

void BrowserDocument::TakeTree(const QVariant& tree) {
  if (heldElements == 0) earlier.clear();
  if (!elements.empty()) earlier.push_back(std::move(elements));
  elements.clear();
  QVariantMap body = tree.toMap();
  if (body.isEmpty()) body.insert("t", "BODY");
  Add(body, {});
}

// The control's Application object: leads back to the control.
class BrowserApplication final : public platform::com::DispatchObject<IDispatch> {
 public:
  explicit BrowserApplication(BrowserControl* control) : control(control) {}
  BrowserControl* control;
};

// Hands a web address to the desktop's browser (the shell's "open"). A page
// a server wrote may link anything; only http and https addresses with a
// host leave the control: a local file, a data text, another program's
// scheme or a link relative to the page would have the desktop run or show
// what the server chose, so nothing is opened for them.
void OpenOutside(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return;
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (!address.empty()) ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1);
}

// A window a page asks for while links go outside: it takes the first
// address it is sent to, hands it on and goes.
class OutsidePage : public QWebEnginePage {
 public:
  explicit OutsidePage(QObject* parent) : QWebEnginePage(parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    OpenOutside(url);
    deleteLater();
    return false;
  }
};

class BrowserPage : public QWebEnginePage {
 public:
  BrowserPage(BrowserControl* control, QObject* parent) : QWebEnginePage(parent), control_(control) {}
  bool linksOutside = false;

 protected:
  QWebEnginePage* createWindow(WebWindowType type) override;
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (linksOutside && type == NavigationTypeLinkClicked) {
      OpenOutside(url);
      return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }

 private:
  BrowserControl* control_;
};

class BrowserControl : public QWidget {
 public:
  BrowserControl(QWidget* parent, CWebBrowser2* wrapper) : QWidget(parent), wrapper(wrapper) {
    setObjectName("QNWebBrowser");
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    view = new QWebEngineView(this);
    page = new BrowserPage(this, view);
    view->setPage(page);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    view->setGeometry(rect());
    app = new BrowserApplication(this);
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) { Fire(102, url); });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& t) { Fire(113, t); });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { Fire(250, page->requestedUrl().toString()); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) { Loaded(); });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl&) { CommandStates(); });
  }
  ~BrowserControl() override {
    *alive = false;
    if (document) {
      document->control = nullptr;
      document->Release();
    }
    app->control = nullptr;
    app->Release();
    if (temp) temp->remove();
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void resizeEvent(QResizeEvent*) override { view->setGeometry(rect()); }

  void Fire(LONG id, const QString& text, const QString& url = QString()) {
    BrowserEvent e;
    e.id = id;
    e.text = platform::ToSjis(text);
    e.url = platform::ToSjis(url.isEmpty() ? text : url);
    if (wrapper) wrapper->OnBrowserEvent(e);
  }
  void CommandStates() {
    const bool back = page->history()->canGoBack(), forward = page->history()->canGoForward();
    for (auto [command, now, last] : {std::tuple{2L, back, &canBack}, {1L, forward, &canForward}}) {
      if (now == *last) continue;
      *last = now;
      BrowserEvent e;
      e.id = 105;
      e.command = command;
      e.enable = now ? TRUE : FALSE;
      if (wrapper) wrapper->OnBrowserEvent(e);
    }
  }
  // The page is complete once its element tree is read: a script of the
  // control's own world walks it (the page's own scripts stay off), and the
  // sinks hear of the completion with the tree in the document.
  void Loaded() {
    if (!document) document = new BrowserDocument(this);
    CommandStates();
    if (!readsElements) {
      document->TakeTree(QVariant());
      Completed();
      return;
    }
    static const QString readTree = QStringLiteral(
        "(function walk(e){return {t:e.tagName,a:Array.from(e.attributes).map(function(x){return [x.name,x.value];}),"
        "c:Array.from(e.children).map(walk)};})(document.body||document.documentElement)");
    page->runJavaScript(readTree, QWebEngineScript::ApplicationWorld, [this, alive = alive](const QVariant& tree) {
      if (!*alive) return;
      document->TakeTree(tree);
      Completed();
    });
  }
  void Completed() {
    loading.reset();
    const QString url = Location();
    Fire(252, url);
    Fire(259, url);
  }
  // Writes an attribute into the page's element at `path` (element-child
  // indices from the body); texts as JSON, so that no text is read as code.
  void WriteAttribute(const std::vector<int>& path, const std::string& name, const std::string& value) {
    QJsonArray indices;
    for (int i : path) indices.append(i);
    const QJsonArray arguments{indices, platform::FromSjis(name), platform::FromSjis(value)};
    const QString script =
        "(function(a){var e=document.body||document.documentElement;for(var i=0;e&&i<a[0].length;++i)"
        "e=e.children[a[0][i]];if(e)e.setAttribute(a[1],a[2]);})(" +
        QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) + ")";
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
  }
  QString Location() const {
    // A page written as text shows under its base; the address is the page's own.
    return shownUrl.isEmpty() ? page->url().toString() : shownUrl;
  }
  void Go(const QString& url) {
    shownUrl.clear();
    view->setUrl(QUrl::fromUserInput(url));
  }
  void Write(const std::string& html) {
    if (!loading) loading.emplace();
    const QString text = platform::FromSjis(html);
    static const QRegularExpression baseTag(R"(<base\s[^>]*href\s*=\s*["']([^"']+)["'])",
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = baseTag.match(text);
    const QUrl base = m.hasMatch() ? QUrl(m.captured(1)) : QUrl("about:blank");
    shownUrl = page->url().toString();
    if (text.toUtf8().size() < kInlinePageLimit) {
      page->setHtml(text, base);
      return;
    }
    // A long page: from a private file (the <base> in it still applies).
    temp = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/qnpage-XXXXXX.htm");
    if (!temp->open()) return;
    temp->write(text.toUtf8());
    temp->flush();
    page->load(QUrl::fromLocalFile(temp->fileName()));
  }
  void SetZoom(LONG level) {
    zoom = std::clamp<LONG>(level, 0, 4);
    view->setZoomFactor(kZoom[zoom]);
  }
  void Print(bool preview, bool prompt);

  CWebBrowser2* wrapper;
  QWebEngineView* view;
  BrowserPage* page;
  BrowserDocument* document = nullptr;
  BrowserApplication* app;
  std::unique_ptr<QTemporaryFile> temp;
  QString shownUrl;
  LONG zoom = 2;
  bool canBack = false, canForward = false;
  bool readsElements = true;
  // The application's wait cursor from a page written as text until the
  // page is complete: the write returns at once, and a long page takes
  // seconds to show.
  std::optional<CWaitCursor> loading;
  // False once the control goes: a reading of the tree still on its way
  // then finds nothing to fill.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

void BrowserDocument::WriteAttribute(const std::vector<int>& path, const std::string& name, const std::string& value) {
  if (control) control->WriteAttribute(path, name, value);
}

HRESULT BrowserDocument::write(const std::string& html) {
  if (!control) return E_FAIL;
  written = html;
  control->Write(html);
  return S_OK;
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType) {
  if (linksOutside) return new OutsidePage(this);
  IDispatch* target = nullptr;
  BOOL cancel = FALSE;
  BrowserEvent e;
  e.id = 251;
  e.ppDisp = &target;
  e.cancel = &cancel;
  if (control_->wrapper) control_->wrapper->OnBrowserEvent(e);
  QWebEnginePage* page = nullptr;
  if (!cancel && target)
    if (CWebBrowser2* other = BrowserOfApplication(target))
      if (BrowserControl* c = other->Control()) page = c->page;
  if (target) target->Release();
  return page;
}

void BrowserControl::Print(bool preview, bool prompt) {
  std::shared_ptr<platform::print::Printer> printer = platform::print::DefaultPrinter();
  CPrintDialog dialog(FALSE);
  if (prompt && !preview) {
    if (dialog.DoModal() != IDOK) return;
    if (dialog.GetPrinter()) printer = dialog.GetPrinter();
  }
  if (!printer) return;
  auto* qt = dynamic_cast<platform::print::QtPrinter*>(printer.get());
  auto printOn = [this](QPrinter* p) {
    QEventLoop wait;
    connect(view, &QWebEngineView::printFinished, &wait, [&wait](bool) { wait.quit(); });
    view->print(p);
    wait.exec();
  };
  if (preview) {
    QPrinter previewPrinter;
    QPrintPreviewDialog dlg(&previewPrinter, this);
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, printOn);
    dlg.exec();
    return;
  }
  if (qt) {
    printOn(&qt->Device());
    return;
  }
  // A printer of pictures: the page as it shows, on one sheet.
  CPrinterDC dc(printer);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "Web page";
  if (dc.StartDoc(&info) <= 0) return;
  if (dc.StartPage() > 0) {
    if (QPainter* p = dc.Painter()) {
      const QImage shot = view->grab().toImage();
      const QRect area(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
      p->drawImage(QRect(area.topLeft(), shot.size().scaled(area.size(), Qt::KeepAspectRatio)), shot);
    }
    dc.EndPage();
  }
  dc.EndDoc();
}

CWebBrowser2* BrowserOfApplication(IDispatch* application) {
  auto* app = dynamic_cast<BrowserApplication*>(application);
  return app && app->control ? app->control->wrapper : nullptr;
}

}  // namespace platform::activex

using platform::activex::BrowserControl;

IMPLEMENT_DYNCREATE(CWebBrowser2, CWnd)

CWebBrowser2::~CWebBrowser2() {
  if (BrowserControl* c = Control()) c->wrapper = nullptr;
}

BOOL CWebBrowser2::Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // WebEngine's sandbox cannot run as root.
  if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  platform::activex::ChooseWebDrawing();
  if (!CWnd::Create("AfxWnd", windowName, style, rect, parent, id)) return FALSE;
  QWidget* w = GetWidget();
  if (!w) {
    DestroyWindow();
    return FALSE;
  }
  auto* control = new BrowserControl(w, this);
  control->show();
  return TRUE;
}

BrowserControl* CWebBrowser2::Control() const {
  QWidget* w = m_hWnd ? GetWidget() : nullptr;
  return w ? static_cast<BrowserControl*>(w->findChild<QWidget*>("QNWebBrowser", Qt::FindDirectChildrenOnly))
           : nullptr;
}

#define QN_BROWSER_OR(fallback) \
  BrowserControl* c = Control(); \
  if (!c) return fallback

void CWebBrowser2::GoBack() { QN_BROWSER_OR(); c->view->back(); }
void CWebBrowser2::GoForward() { QN_BROWSER_OR(); c->view->forward(); }
void CWebBrowser2::GoHome() { QN_BROWSER_OR(); c->Go(QString::fromStdString(platform::activex::HomePage())); }
void CWebBrowser2::GoSearch() { QN_BROWSER_OR(); c->Go(QString::fromStdString(platform::activex::SearchPage())); }
void CWebBrowser2::Navigate(const char* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
  QN_BROWSER_OR();
  c->Go(platform::FromSjis(url ? url : ""));
}
void CWebBrowser2::Refresh() { QN_BROWSER_OR(); c->view->reload(); }
void CWebBrowser2::Stop() { QN_BROWSER_OR(); c->view->stop(); }

IDispatch* CWebBrowser2::GetApplication() const {
  QN_BROWSER_OR(nullptr);
  c->app->AddRef();
  return c->app;
}

IDispatch* CWebBrowser2::GetDocument() const {
  QN_BROWSER_OR(nullptr);
  if (!c->document) return nullptr;
  c->document->AddRef();
  return static_cast<IHTMLDocument2*>(c->document);
}

CString CWebBrowser2::GetLocationURL() const {
  QN_BROWSER_OR(CString());
  return CString(platform::ToSjis(c->Location()));
}

void CWebBrowser2::Navigate2(VARIANT* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
  QN_BROWSER_OR();
  if (!url || url->vt != VT_BSTR) return;
  c->Go(platform::FromSjis(SjisFromBSTR(url->bstrVal)));
}

void CWebBrowser2::ExecWB(LONG command, LONG option, VARIANT* in, VARIANT* out) {
  QN_BROWSER_OR();
  if (command == OLECMDID_ZOOM) {
    LONG level = 0;
    if (in && SUCCEEDED(VariantToLong(*in, &level))) c->SetZoom(level);
    if (out) {
      VariantClear(out);
      out->vt = VT_I4;
      out->lVal = c->zoom;
    }
  } else if (command == OLECMDID_PRINT || command == OLECMDID_PRINTPREVIEW) {
    c->Print(command == OLECMDID_PRINTPREVIEW, option == OLECMDEXECOPT_PROMPTUSER);
  }
}

void CWebBrowser2::SetScriptsEnabled(BOOL on) {
  QN_BROWSER_OR();
  c->page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, on != 0);
}

void CWebBrowser2::SetPageElementsRead(BOOL on) {
  QN_BROWSER_OR();
  c->readsElements = on != 0;
}

void CWebBrowser2::SetServerPageMode(BOOL on) {
  QN_BROWSER_OR();
  c->page->linksOutside = on != 0;
  QWebEngineSettings* settings = c->page->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, on == 0);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, on == 0);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, on == 0);
}

void CWebBrowser2::SetDefaultColors(COLORREF background, COLORREF text) {
  QN_BROWSER_OR();
  const auto css = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)).name(); };
  // Placed first in the head and of no weight (:where), so that any rule of
  // the page's own wins; it runs in the application's world, which pages
  // without scripts keep.
  // On a dark background the page's bars are dark too and its links take
  // light blues, readable there where the usual dark blue is not.
  const QColor ground(GetRValue(background), GetGValue(background), GetBValue(background));
  const bool dark = ground.lightness() < 128;
  QString rule = QString(":where(html){background-color:%1;color:%2;color-scheme:%3}")
                     .arg(css(background), css(text), dark ? QStringLiteral("dark") : QStringLiteral("light"));
  if (dark) rule += QStringLiteral(":where(a:link){color:#8ab4f8}:where(a:visited){color:#c58af9}");
  c->page->setBackgroundColor(ground);
  const QString code = QString(
                           "(function(){var s=document.getElementById('qn-default-colors');"
                           "if(!s){s=document.createElement('style');s.id='qn-default-colors';"
                           "var h=document.head||document.documentElement;h.insertBefore(s,h.firstChild);}"
                           "s.textContent='%1';})();")
                           .arg(rule);
  QWebEngineScriptCollection& scripts = c->page->scripts();
  for (const QWebEngineScript& old : scripts.find(QStringLiteral("qn-default-colors"))) scripts.remove(old);
  QWebEngineScript script;
  script.setName(QStringLiteral("qn-default-colors"));
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setSourceCode(code);
  scripts.insert(script);
  // The page shown now takes them at once.
  c->page->runJavaScript(code, QWebEngineScript::ApplicationWorld);
}

QImage CWebBrowser2::Grab() const {
  QN_BROWSER_OR(QImage());
  return c->view->grab().toImage();
}

void CWebBrowser2::OnBrowserEvent(BrowserEvent&) {}

LRESULT CWebBrowser2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's widget, and the control in it, outlive the window until the
  // event loop deletes them, and this object may be gone by then: the page's
  // signals in between (a hidden view reports the link under the mouse as
  // left) must not reach it.
  if (message == WM_DESTROY)
    if (BrowserControl* c = Control()) c->wrapper = nullptr;
  return CWnd::WindowProc(message, wParam, lParam);
}

void CWebBrowser2::SetHomePage(const std::string& url) { platform::activex::HomePage() = url; }
void CWebBrowser2::SetSearchPage(const std::string& url) { platform::activex::SearchPage() = url; }

HRESULT QueryHtmlDocument(IDispatch* document, IHTMLDocument2** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!document) return E_POINTER;
  void* p = nullptr;
  const HRESULT hr = document->QueryInterface(IID_IHTMLDocument2, &p);
  if (SUCCEEDED(hr)) *out = static_cast<IHTMLDocument2*>(p);
  return hr;
}
