// The web browser control through CWebBrowser2: the blank start and a
// whole page written into its document, zoom levels, history and command
// states against the loopback web server, scripts off, new windows; a page
// that paints on the screen, on X screens whose GL driver works, is missing
// or cannot be reached.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/activex/browser.h"
#include "platform/activex/webbrowser2.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "qntest/OwnXScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/QtApplication.h"
#include "qntest/Sanitizers.h"
#include "qntest/SpawnInGroup.h"

extern char** environ;

namespace {

// WebEngine wants shared GL contexts before the application exists.
const bool g_shared = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);
QNTEST_QT_APPLICATION();

constexpr int kWait = 60000;  // ms; a loaded machine can be slow to start WebEngine

// Set in the copy of this program that runs on an X screen of its own.
constexpr const char* kXScreenMark = "QN_BROWSER_ON_XSCREEN";
// The engine's switches as the environment gave them at the start.
const std::string g_givenFlags =
    std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";

class Recorder : public CWebBrowser2 {
 public:
  void OnBrowserEvent(BrowserEvent& e) override {
    events.push_back(e);
    if (handler) handler(e);
  }
  int Count(LONG id) const {
    int n = 0;
    for (const auto& e : events) n += e.id == id;
    return n;
  }
  std::vector<BrowserEvent> events;
  std::function<void(BrowserEvent&)> handler;
};

VARIANT Url(const std::string& url) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringSjis(url);
  return v;
}

QWebEngineView* ViewOf(CWebBrowser2& b) {
  return b.GetWidget()->findChild<QWebEngineView*>();
}

std::string Html(CWebBrowser2& b) {
  QString html;
  bool done = false;
  ViewOf(b)->page()->toHtml([&](const QString& h) {
    html = h;
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
  return html.toStdString();
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr));
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &host, 16016));
    host.GetWidget()->show();
  }
  void TearDown() override {
    browser.DestroyWindow();
    host.DestroyWindow();
  }
  // Navigates and waits for the navigation to complete.
  bool Go(const std::string& url) {
    const int before = browser.Count(252);
    VARIANT v = Url(url);
    browser.Navigate2(&v, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&v);
    return QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait);
  }
  CWnd host;
  Recorder browser;
};

TEST_F(Browser, BlankStartThenAWholePageWrittenIntoTheDocument) {
  EXPECT_EQ(browser.GetDocument(), nullptr);
  IHTMLDocument2* none = reinterpret_cast<IHTMLDocument2*>(1);
  EXPECT_EQ(QueryHtmlDocument(nullptr, &none), E_POINTER);
  EXPECT_EQ(none, nullptr);
  ASSERT_TRUE(Go("about:blank"));
  IDispatch* doc = browser.GetDocument();
  ASSERT_NE(doc, nullptr);
  IHTMLDocument2* html = nullptr;
  ASSERT_EQ(QueryHtmlDocument(doc, &html), S_OK);
  ASSERT_NE(html, nullptr);
  const std::string page = platform::Utf8ToSjis(
      "<html><head><meta charset=\"Shift_JIS\"><base href=\"file:///tmp/Template/\"><title>t</title></head>"
      "<body><p id=\"x\">損益 report</p></body></html>");
  const int before = browser.Count(252);
  html->close();
  ASSERT_EQ(html->write(page), S_OK);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait));
  EXPECT_EQ(html->Written(), page);
  EXPECT_NE(Html(browser).find("損益 report"), std::string::npos);
  EXPECT_EQ(ViewOf(browser)->page()->url().toString().toStdString(), "file:///tmp/Template/");
  EXPECT_EQ(browser.GetLocationURL(), "about:blank");
  html->Release();
  doc->Release();
  // The application object leads back to the browser.
  IDispatch* app = browser.GetApplication();
  EXPECT_EQ(platform::activex::BrowserOfApplication(app), &browser);
  app->Release();
}

// A page written as text loads after the write returns: the application
// shows its wait cursor until the page is complete. The page's elements
// are read for the document's body before the completion, unless the
// browser is told not to read them.
TEST_F(Browser, AWrittenPageShowsTheWaitCursorUntilItIsComplete) {
  const auto app = std::make_unique<CWinApp>("browser_tests");
  ASSERT_TRUE(Go("about:blank"));
  IDispatch* doc = browser.GetDocument();
  ASSERT_NE(doc, nullptr);
  IHTMLDocument2* html = nullptr;
  ASSERT_EQ(QueryHtmlDocument(doc, &html), S_OK);
  for (const bool read : {true, false}) {
    browser.SetPageElementsRead(read ? TRUE : FALSE);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << read;
    const int before = browser.Count(252);
    ASSERT_EQ(html->write("<html><body><p>one</p><p>two</p></body></html>"), S_OK);
    const QCursor* waiting = QGuiApplication::overrideCursor();
    ASSERT_NE(waiting, nullptr) << read << ": the wait cursor while the page loads";
    EXPECT_EQ(waiting->shape(), Qt::WaitCursor) << read;
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait)) << read;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << read << ": the cursor back once complete";
    IHTMLDocumentBody* access = nullptr;
    ASSERT_EQ(doc->QueryInterface(IID_IHTMLDocumentBody, reinterpret_cast<void**>(&access)), S_OK);
    IHTMLElementNode* body = nullptr;
    ASSERT_EQ(access->get_body(&body), S_OK);
    LONG children = -1;
    body->get_childCount(&children);
    EXPECT_EQ(children, read ? 2 : 0) << read;
    body->Release();
    access->Release();
  }
  html->Release();
  doc->Release();
}

// What the browser shows of its page where the user sees it: on an X
// screen the screen's own pixels there, offscreen the view's drawing.
QImage Shown(CWebBrowser2& b) {
  if (QGuiApplication::platformName() != "xcb") return b.Grab();
  QWidget* view = ViewOf(b);
  const QPoint at = view->mapToGlobal(QPoint(0, 0));
  return view->screen()->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage();
}

// The pixels of the picture in the colour.
long PixelsOf(const QImage& image, QRgb colour) {
  long n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return n;
}

// A page written into the document shows on the screen: the page's
// background fills most of the view within the wait. The engine keeps the
// switches the environment gave it.
TEST_F(Browser, AWrittenPagePaintsOnTheScreen) {
  ASSERT_TRUE(Go("about:blank"));
  IDispatch* doc = browser.GetDocument();
  ASSERT_NE(doc, nullptr);
  IHTMLDocument2* html = nullptr;
  ASSERT_EQ(QueryHtmlDocument(doc, &html), S_OK);
  const int before = browser.Count(252);
  ASSERT_EQ(html->write("<html><body style=\"background:#3060a0;color:#ffffff\"><h1>P&amp;L</h1></body></html>"),
            S_OK);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait));
  const long area = static_cast<long>(ViewOf(browser)->width()) * ViewOf(browser)->height();
  long painted = 0;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (painted = PixelsOf(Shown(browser), qRgb(0x30, 0x60, 0xa0))) > area / 2; },
                              kWait))
      << "the page stayed white: " << painted << " of " << area << " pixels in the page's background";
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  EXPECT_EQ(std::string(flags ? flags : "").rfind(g_givenFlags, 0), 0u) << flags;
  html->Release();
  doc->Release();
}

// The page paints on X screens of their own, this program run again there
// with the display's platform: with the screen's GL driver (a rasterizer on
// the CPU here), with no driver to be found, and with a driver the server
// cannot serve. The environment gives the engine a switch of its own.
TEST(BrowserOnXScreen, AWrittenPagePaintsWhateverTheGlDriver) {
  if (std::getenv(kXScreenMark)) GTEST_SKIP() << "runs from the offscreen program only";
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  if (!qntest::OwnXScreen::Available()) GTEST_SKIP() << "no Xvfb on this machine";
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("browser_xscreen_" + std::to_string(::getpid()));
  fs::create_directories(root / "nodrivers");
  struct Case {
    const char* name;
    std::vector<std::string> env;
  };
  for (const Case& c : std::vector<Case>{{"the screen's driver", {}},
                                         {"no driver", {"LIBGL_DRIVERS_PATH=" + (root / "nodrivers").string()}},
                                         {"indirect", {"LIBGL_ALWAYS_INDIRECT=1"}}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0 && std::string(*e).rfind("QTWEBENGINE_CHROMIUM_FLAGS=", 0) != 0)
        env.push_back(*e);
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", std::string(kXScreenMark) + "=1",
                           "QTWEBENGINE_CHROMIUM_FLAGS=--disable-pinch"});
    env.insert(env.end(), c.env.begin(), c.env.end());
    qntest::OwnXScreen screen(root / "x.display");
    pid_t pid = -1;
    ASSERT_TRUE(qntest::SpawnInGroup(
        screen.Command({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=Browser.AWrittenPagePaintsOnTheScreen"}),
        env, -1, -1, &pid));
    const std::string started = screen.Start(pid, std::chrono::minutes(1));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(started, "") << "the X screen";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the page on the X screen (its output is above), status " << status;
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// Names of GL renderers: the rasterizers on the CPU that web views draw
// without, and GPUs.
TEST(WebDrawing, SoftwareGlRenderersAreToldFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  for (const Case& c : std::vector<Case>{{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                         {"softpipe", true},
                                         {"Software Rasterizer", true},
                                         {"Google SwiftShader", true},
                                         {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
                                         {"Mesa OffScreen", true},
                                         {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                         {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
                                         {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", false},
                                         {"", false}})
    EXPECT_EQ(platform::activex::IsSoftwareGlRenderer(c.renderer), c.software) << c.renderer;
}

TEST_F(Browser, ZoomLevelsByCommand19) {
  ASSERT_TRUE(Go("about:blank"));
  VARIANT out;
  browser.ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 2);
  struct Case {
    LONG set, read;
  };
  double last = 0;
  for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 4}, {-3, 0}}) {
    VARIANT in;
    in.vt = VT_I4;
    in.lVal = c.set;
    browser.ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
    browser.ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out);
    EXPECT_EQ(out.lVal, c.read) << c.set;
    if (c.set >= 1 && c.set <= 4) {
      EXPECT_GT(ViewOf(browser)->zoomFactor(), last);
    }
    last = ViewOf(browser)->zoomFactor();
  }
}

// The window's widget, and the page in it, go only when the event loop gets
// to them; the page's signals in between (hiding a view reports the hovered
// link as left) reach no wrapper, since the wrapper may be gone already.
TEST_F(Browser, NoEventReachesTheWrapperOnceItsWindowIsDestroyed) {
  ASSERT_TRUE(Go("about:blank"));
  for (const bool byParent : {false, true}) {
    SCOPED_TRACE(byParent ? "the parent destroyed" : "the browser destroyed");
    if (!browser.GetSafeHwnd()) {
      if (!host.GetSafeHwnd()) {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr));
      }
      ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), &host, 16016));
    }
    QPointer<QWebEnginePage> page = ViewOf(browser)->page();
    browser.events.clear();
    if (byParent) host.DestroyWindow();
    else browser.DestroyWindow();
    EXPECT_EQ(browser.GetSafeHwnd(), nullptr);
    ASSERT_FALSE(page.isNull());
    Q_EMIT page->linkHovered("http://127.0.0.1/x");
    Q_EMIT page->titleChanged("t");
    Q_EMIT page->loadFinished(true);
    EXPECT_TRUE(browser.events.empty()) << browser.events.front().id;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class BrowserPeer : public Browser {
 protected:
  void SetUp() override {
    Browser::SetUp();
    if (IsSkipped()) return;
    const std::string line = peer.NextLine();
    ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
    base = "http://127.0.0.1:" + line.substr(5);
  }
  qntest::PeerProcess peer{"webpeer", std::chrono::seconds(30)};
  std::string base;
};

TEST_F(BrowserPeer, HistoryAndCommandStates) {
  ASSERT_TRUE(Go(base + "/"));
  EXPECT_EQ(browser.GetLocationURL(), base + "/");
  EXPECT_EQ(browser.Count(105), 0);  // nothing to go back or forward to yet
  ASSERT_TRUE(Go(base + "/second"));
  auto lastState = [&](LONG command) {
    int enable = -1;
    for (const auto& e : browser.events)
      if (e.id == 105 && e.command == command) enable = e.enable;
    return enable;
  };
  EXPECT_EQ(lastState(2), 1);
  int before = browser.Count(252);
  browser.GoBack();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait));
  EXPECT_EQ(browser.GetLocationURL(), base + "/");
  EXPECT_EQ(lastState(2), 0);
  EXPECT_EQ(lastState(1), 1);
  before = browser.Count(252);
  browser.GoForward();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait));
  EXPECT_EQ(browser.GetLocationURL(), base + "/second");
  bool titled = false;
  for (const auto& e : browser.events) titled |= e.id == 113 && e.text == "Second";
  EXPECT_TRUE(titled);
}

TEST_F(BrowserPeer, ScriptsOffLeaveThePageAsWritten) {
  ASSERT_TRUE(Go(base + "/script"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ViewOf(browser)->title() == "scripted"; }, kWait));
  browser.SetScriptsEnabled(FALSE);
  ASSERT_TRUE(Go(base + "/script?again"));
  EXPECT_EQ(ViewOf(browser)->title().toStdString(), "plain");
}

TEST_F(BrowserPeer, NewWindowOpensInTheBrowserTheHandlerNames) {
  Recorder other;
  ASSERT_TRUE(other.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &host, 16017));
  browser.handler = [&](BrowserEvent& e) {
    if (e.id == 251) {
      *e.ppDisp = other.GetApplication();
      *e.cancel = FALSE;
    }
  };
  ASSERT_TRUE(Go(base + "/popup"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.GetLocationURL() == (base + "/second").c_str(); }, kWait));
  EXPECT_EQ(browser.Count(251), 1);
  // A refused new window opens nowhere.
  browser.handler = [&](BrowserEvent& e) {
    if (e.id == 251) *e.cancel = TRUE;
  };
  ASSERT_TRUE(Go(base + "/popup?again"));
  EXPECT_EQ(browser.Count(251), 2);
  other.DestroyWindow();
}

TEST_F(BrowserPeer, LongPagesAndUnreachablePagesComplete) {
  ASSERT_TRUE(Go(base + "/big"));
  EXPECT_NE(Html(browser).find("line 39999 of a long page"), std::string::npos);
  // A long page written as text still shows whole.
  std::string text = "<html><body>";
  for (int i = 0; i < 40000; ++i) text += "<p>written line " + std::to_string(i) + "</p>";
  text += "</body></html>";
  IDispatch* doc = browser.GetDocument();
  IHTMLDocument2* html = nullptr;
  ASSERT_EQ(QueryHtmlDocument(doc, &html), S_OK);
  const int before = browser.Count(252);
  html->write(text);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.Count(252) > before; }, kWait));
  EXPECT_NE(Html(browser).find("written line 39999"), std::string::npos);
  html->Release();
  doc->Release();
  // Nobody listens on port 1: the navigation still completes.
  EXPECT_TRUE(Go("http://127.0.0.1:1/"));
}

}  // namespace
