// The browser as an embedded object ("Shell.Explorer.2") under the server
// page rules: activated in its site's window, it shows a page file, tells
// its sinks when the page is complete, sends a clicked link to the
// desktop's browser instead of opening it inside, runs no script, and
// draws its page into a device context for printing.
#include <algorithm>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/activex/browser.h"
#include "platform/activex/webbrowser2.h"
#include "platform/com/connpoint.h"
#include "platform/com/oleinplace.h"
#include "platform/com/viewobject.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "qntest/Sanitizers.h"

namespace {

// An upper bound only: qWaitFor returns as soon as its condition holds, so a passing test does not
// spend the whole minute.
constexpr int kPageWait = 60000;  // ms: a loaded machine is slow to start the web engine

// The smallest in-place site: it hands out its window.
class Site final : public IOleClientSite, public IOleInPlaceSite {
 public:
  explicit Site(HWND window) : window_(window) {}
  // IOleClientSite and IOleInPlaceSite each carry their own IUnknown, so the cast decides which
  // table the caller gets. IID_IUnknown is answered through IOleClientSite. No reference is added
  // here, because the counts below are fixed.
  HRESULT QueryInterface(const IID& iid, void** object) override {
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) *object = static_cast<IOleClientSite*>(this);
    if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow) *object = static_cast<IOleInPlaceSite*>(this);
    return *object ? S_OK : E_NOINTERFACE;
  }
  // The fixture's unique_ptr owns the site, so the count is a constant and Release deletes
  // nothing. The site must therefore outlive the object's use of it, which TearDown ends with
  // Close.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT GetContainer(IOleContainer**) override { return E_NOTIMPL; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  // The call DoVerb depends on: the handle given here becomes the parent of the browser's window.
  HRESULT GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(IOleInPlaceFrame**, IOleInPlaceUIWindow**, RECT*, RECT*, OLEINPLACEFRAMEINFO*) override {
    return E_NOTIMPL;
  }
  HRESULT Scroll(SIZE) override { return S_OK; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(const RECT*) override { return S_OK; }

 private:
  HWND window_;
};

// Counts the documents completed.
class Sink final : public IDispatch {
 public:
  // Answers every interface id with the same IDispatch pointer. That suits an event interface,
  // whose events arrive through Invoke and not through methods of their own.
  HRESULT QueryInterface(const IID&, void** object) override {
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetIDsOfNames(const char*, DISPID*) override { return S_OK; }
  // Other events are accepted with S_OK but not counted, so a wait on the counter cannot be ended
  // by them.
  HRESULT Invoke(DISPID id, WORD, DISPPARAMS*, VARIANT*) override {
    if (id == DISPID_DOCUMENTCOMPLETE) ++completed;
    return S_OK;
  }
  // Never set back to zero; Show compares it with the value it had before the navigation.
  int completed = 0;
};

// Holds one browser object, activated in a real host window, with a sink on its events and a
// recording hook in place of the desktop's shell. SetUp must go in this order: register, create,
// give the site, activate, connect the sink. The tests load pages with Show, look into them with
// RunInPage and read opened_ for what was sent outside.
class HostedBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does, which
    // is why it makes the same check.
    if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
    // Registration has to come first, since the next step looks the class up by its program id.
    ASSERT_TRUE(platform::activex::RegisterHostedBrowser());
    CLSID clsid{};
    ASSERT_TRUE(CLSIDFromProgID("Shell.Explorer.2", &clsid));
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&object_)),
              S_OK);
    ASSERT_TRUE(host_.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 480, 320, nullptr, nullptr));
    host_.GetWidget()->show();
    site_ = std::make_unique<Site>(host_.GetSafeHwnd());
    // The site is given twice, here and to DoVerb. DoVerb prefers its argument and falls back to
    // this one.
    object_->SetClientSite(site_.get());
    const RECT place{0, 0, 480, 320};
    // This creates the browser's window and turns the server page rules on, so it has to precede
    // the first navigation.
    ASSERT_EQ(object_->DoVerb(OLEIVERB_SHOW, nullptr, site_.get(), 0, nullptr, &place), S_OK);
    ASSERT_EQ(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)), S_OK);
    IConnectionPointContainer* points = nullptr;
    ASSERT_EQ(object_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)), S_OK);
    ASSERT_EQ(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &point_), S_OK);
    // The container pointer can go at once: FindConnectionPoint has added a reference of its own
    // for the point it returned.
    points->Release();
    point_->Advise(&sink_, &cookie_);
    previous_ = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened_.emplace_back(std::string(static_cast<const char*>(verb)) + " " + static_cast<const char*>(target));
      return TRUE;
    });
    // The process id keeps test programs that run at the same time out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("hostedbrowser-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (qntest::kUnderSanitizers) return;
    // Put back first, so that nothing done during the rest of the clean-up is written to this
    // fixture's opened_.
    platform::mfc::SetShellHook(previous_);
    // The pointers are tested because a failed ASSERT in SetUp leaves it early, with the later
    // ones still null. The sink is a member of the fixture and has to be disconnected before the
    // fixture goes.
    if (point_) {
      point_->Unadvise(cookie_);
      point_->Release();
    }
    if (browser_) browser_->Release();
    if (object_) {
      // Close destroys the browser's window and gives up the site while both the site and the host
      // window still exist.
      object_->Close(0);
      object_->Release();
    }
    host_.DestroyWindow();
    // With an error code the removal reports a failure instead of throwing, so a leftover file
    // does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Writes the page and goes there; waits for its completion.
  bool Show(const std::string& html) {
    // Each call writes over the same file, so a test can show several pages one after another at
    // one address.
    const auto file = folder_ / "page.html";
    // The temporary stream is closed at the end of the statement, so the whole page is on disk
    // before the browser is sent there.
    std::ofstream(file) << html;
    // Taken before the navigation starts; taken afterwards, it could already include the
    // completion being waited for, and the wait would run out.
    const int before = sink_.completed;
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocStringSjis("file://" + file.string());
    browser_->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&url);
    // The wait runs the event loop, which the page needs in order to load and to report its
    // completion.
    return QTest::qWaitFor([&] { return sink_.completed > before; }, kPageWait);
  }
  // Searches all levels below the host's widget. The view is there only once DoVerb has created
  // the browser.
  QWebEngineView* View() { return host_.GetWidget()->findChild<QWebEngineView*>(); }
  // Runs a script for the test and returns its last value as text. It uses the application world,
  // which shares the page's elements but is kept apart from the page's own scripts, so the tests
  // can look into a page that runs none itself. The answer comes through a callback, hence the
  // wait. The click scripts end in "1" to give a plain value.
  std::string RunInPage(const char* script) {
    std::string result;
    bool done = false;
    View()->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
          result = v.toString().toStdString();
          done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kPageWait));
    return result;
  }

  CWnd host_;
  std::unique_ptr<Site> site_;
  // Each of these three pointers holds a reference that TearDown releases.
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  IConnectionPoint* point_ = nullptr;
  DWORD cookie_ = 0;
  Sink sink_;
  platform::mfc::ShellHook previous_;
  std::vector<std::string> opened_;
  std::filesystem::path folder_;
};

TEST_F(HostedBrowser, ALinkGoesToTheDesktopsBrowserAndThePageStays) {
  ASSERT_TRUE(Show("<html><body><p id=\"p\">body</p><a id=\"same\" href=\"https://www.example.com/one\">one</a>"
                   "<a id=\"blank\" target=\"_blank\" href=\"https://www.example.com/two\">two</a></body></html>"));
  // The address is kept as text before the clicks, to be compared with the one after both links
  // have gone outside.
  BSTR before = nullptr;
  browser_->get_LocationURL(&before);
  const std::string page = SjisFromBSTR(before);
  SysFreeString(before);
  RunInPage("document.getElementById('same').click(); 1");
  // The script returns once the click is made; the request to the shell may come later. Waiting
  // for the first link before clicking the second also fixes the order in opened_.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened_.empty(); }, kPageWait)) << "the link went outside";
  EXPECT_EQ(opened_[0], "open https://www.example.com/one");
  RunInPage("document.getElementById('blank').click(); 1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened_.size() > 1; }, kPageWait)) << "a link for a new window went outside";
  EXPECT_EQ(opened_[1], "open https://www.example.com/two");
  BSTR after = nullptr;
  browser_->get_LocationURL(&after);
  EXPECT_EQ(SjisFromBSTR(after), page) << "the body page is still shown";
  SysFreeString(after);
}

// Only web addresses leave the page: a link of any other scheme, or one
// relative to the page, opens nothing, in the page's window or a new one.
TEST_F(HostedBrowser, OnlyWebLinksGoToTheDesktopsBrowser) {
  const struct {
    const char* href;
    const char* opened;  // what the shell is asked to open, "" for nothing
  } cases[] = {
      {"https://www.example.com/a", "open https://www.example.com/a"},
      {"http://www.example.com/b?x=1", "open http://www.example.com/b?x=1"},
      {"HTTPS://www.example.com/c", "open https://www.example.com/c"},
      {"file:///etc/passwd", ""},
      {"file:///usr/bin/xterm", ""},
      {"data:text/html,<script>alert(1)</script>", ""},
      {"ssh://host.example.com/", ""},
      {"javascript:alert(1)", ""},
      {"mailto:someone@example.com", ""},
      {"other.html", ""},
      {"/etc/passwd", ""},
  };
  std::string links;
  // Numbers the links in loop order: the first case gets l0 and l1, the second l2 and l3. The
  // clicking loop starts again from 0 and must go through cases and targets in the same order.
  int n = 0;
  for (const auto& c : cases)
    for (const char* target : {"", "_blank"}) {
      links += "<a id=\"l" + std::to_string(n++) + "\" target=\"" + target + "\" href=\"" + c.href + "\">x</a>";
    }
  // A web link of the same target after each case shows that the click
  // before it was handled.
  links += "<a id=\"mark\" href=\"https://www.example.com/mark\">m</a>";
  links += "<a id=\"mark_blank\" target=\"_blank\" href=\"https://www.example.com/mark\">m</a>";
  ASSERT_TRUE(Show("<html><body>" + links + "</body></html>"));
  n = 0;
  for (const auto& c : cases)
    for (const std::string target : {"", "_blank"}) {
      SCOPED_TRACE(std::string(c.href) + " target " + (target.empty() ? "none" : target));
      // Drops the mark of the link before, so that the count below is of this link's mark alone.
      opened_.clear();
      RunInPage(("document.getElementById('l" + std::to_string(n++) + "').click(); 1").c_str());
      // Picks the mark with the same target: for "_blank", substr(1) gives "blank" and the id is
      // "mark_blank"; for no target the id is "mark".
      RunInPage(("document.getElementById('mark" + (target.empty() ? std::string() : "_" + target.substr(1)) + "').click(); 1")
                    .c_str());
      const std::string mark = "open https://www.example.com/mark";
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::count(opened_.begin(), opened_.end(), mark) == 1; }, kPageWait));
      std::vector<std::string> expected{mark};
      // A web link expects two entries, its own and the mark; any other link expects the mark
      // alone. The lists are compared whole, so an unwanted request fails the test too.
      if (*c.opened) expected.push_back(c.opened);
      // Sorted on both sides, so the test does not depend on which of the two requests arrives
      // first.
      std::sort(expected.begin(), expected.end());
      std::sort(opened_.begin(), opened_.end());
      EXPECT_EQ(opened_, expected);
    }
}

// At the page's completion its document hands out the page's element
// tree: tags and attributes as the page has them, element children in
// order, nested ones too; an attribute set on an element is set in the
// page (a text that looks like code stays a text).
TEST_F(HostedBrowser, TheCompletePagesElementsAreReadAndWrittenThroughItsDocument) {
  ASSERT_TRUE(Show("<html><body><p id=\"p\">one <a id=\"outer\" href=\"https://www.example.com/a\">a</a></p>"
                   "<div><span><a id=\"inner\" href=\"https://www.example.com/b\">b</a></span></div></body></html>"));
  IDispatch* document = nullptr;
  ASSERT_EQ(browser_->get_Document(&document), S_OK);
  ASSERT_NE(document, nullptr);
  IHTMLDocumentBody* access = nullptr;
  ASSERT_EQ(document->QueryInterface(IID_IHTMLDocumentBody, reinterpret_cast<void**>(&access)), S_OK);
  // The interface just queried has its own reference, so the document pointer is no longer needed.
  document->Release();
  IHTMLElementNode* body = nullptr;
  ASSERT_EQ(access->get_body(&body), S_OK);
  access->Release();
  auto tagOf = [](IHTMLElementNode* e) {
    BSTR tag = nullptr;
    e->get_tagName(&tag);
    const std::string out = SjisFromBSTR(tag);
    SysFreeString(tag);
    return out;
  };
  // An attribute that gives no string reads as "". Freeing the null value is allowed, as
  // SysFreeString ignores null.
  auto attribute = [](IHTMLElementNode* e, const char* key) {
    BSTR name = SysAllocStringSjis(key), value = nullptr;
    e->getAttribute(name, &value);
    const std::string out = value ? SjisFromBSTR(value) : "";
    SysFreeString(name);
    SysFreeString(value);
    return out;
  };
  // The tags depth first, each anchor's id, and every anchor given a target.
  std::string tags, anchors;
  // A std::function because the walk calls itself. An ASSERT that fails inside leaves only the
  // current call of the lambda, not the test.
  std::function<void(IHTMLElementNode*)> walk = [&](IHTMLElementNode* e) {
    LONG count = 0;
    e->get_childCount(&count);
    for (LONG i = 0; i < count; ++i) {
      IHTMLElementNode* child = nullptr;
      ASSERT_EQ(e->child(i, &child), S_OK);
      tags += tagOf(child) + " ";
      if (tagOf(child) == "A") {
        anchors += attribute(child, "id") + " ";
        // Written and read back through the same interface here; whether the page itself has the
        // value is checked at the end.
        BSTR name = SysAllocStringSjis("target"), value = SysAllocStringSjis("_blank");
        EXPECT_EQ(child->setAttribute(name, value), S_OK);
        SysFreeString(name);
        SysFreeString(value);
        EXPECT_EQ(attribute(child, "target"), "_blank");
      }
      walk(child);
      child->Release();
    }
  };
  EXPECT_EQ(tagOf(body), "BODY");
  walk(body);
  // A parent comes before its children: P, the A in it, then DIV, SPAN and the A inside that. Text
  // such as "one " is not an element and does not count.
  EXPECT_EQ(tags, "P A DIV SPAN A ");
  EXPECT_EQ(anchors, "outer inner ");
  IHTMLElementNode* none = nullptr;
  // The body has two element children, 0 and 1, so index 5 must be refused.
  EXPECT_NE(body->child(5, &none), S_OK);
  // A text of quotes and brackets is set as it is.
  IHTMLElementNode* p = nullptr;
  ASSERT_EQ(body->child(0, &p), S_OK);
  // Quotes of both kinds and closing brackets would end a string and a call early if the text were
  // put into a script as it stands.
  BSTR name = SysAllocStringSjis("title"), value = SysAllocStringSjis("\");'\")});x=(\"");
  EXPECT_EQ(p->setAttribute(name, value), S_OK);
  SysFreeString(name);
  SysFreeString(value);
  p->Release();
  body->Release();
  // What the page has now.
  const std::string targets = "Array.from(document.querySelectorAll('a')).map(function(a){return a.id+'='+a.target;}).join(' ')";
  // Asked repeatedly, so the test does not rely on the page having the values at the moment
  // setAttribute returns.
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunInPage(targets.c_str()) == "outer=_blank inner=_blank"; }, kPageWait))
      << RunInPage(targets.c_str());
  EXPECT_EQ(RunInPage("document.getElementById('p').title"), "\");'\")});x=(\"");
}

TEST_F(HostedBrowser, APageRunsNoScript) {
  // The script stands after the paragraph, so it would find the element and change the text if it
  // were run.
  ASSERT_TRUE(Show("<html><body><p id=\"p\">written</p><script>document.getElementById('p').textContent='ran';"
                   "</script></body></html>"));
  EXPECT_EQ(RunInPage("document.getElementById('p').textContent"), "written");
}

// The container's colour scheme: its background first, its text second.
TEST_F(HostedBrowser, TheContainersColoursReachOnlyPagesWithoutTheirOwn) {
  BackgroundAndTextScheme scheme(RGB(44, 46, 52), RGB(228, 230, 236));
  // Set once, before the first page; the pages loaded after it are all judged against this scheme.
  ASSERT_EQ(object_->SetColorScheme(scheme.Palette()), S_OK);
  // Gives three values: the body's background, the root element's background and the body's text
  // colour.
  const char* colours =
      "var s=getComputedStyle(document.body);s.backgroundColor+'|'+getComputedStyle(document.documentElement)"
      ".backgroundColor+'|'+s.color";
  ASSERT_TRUE(Show("<html><body><p>plain</p></body></html>"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunInPage(colours).find("rgb(44, 46, 52)|") != std::string::npos; },
                              kPageWait))
      << RunInPage(colours);
  // The body stays transparent, shown as rgba(0, 0, 0, 0), and the container's background lies on
  // the root element behind it.
  EXPECT_EQ(RunInPage(colours), "rgba(0, 0, 0, 0)|rgb(44, 46, 52)|rgb(228, 230, 236)")
      << "a page without colours of its own takes the container's";
  // A link of such a page is readable on the dark background, and the
  // page's bars are the dark ones.
  ASSERT_TRUE(Show("<html><body><a id=\"l\" href=\"#x\">関連記事</a></body></html>"));
  const char* link = "getComputedStyle(document.getElementById('l')).color+'|'+"
                     "getComputedStyle(document.documentElement).colorScheme";
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunInPage(link) == "rgb(138, 180, 248)|dark"; }, kPageWait))
      << RunInPage(link);
  // The page's #123456 is 18, 52, 86 in decimal. It sets no background, so the scheme remains
  // dark.
  ASSERT_TRUE(Show("<html><head><style>a{color:#123456}</style></head><body><a id=\"l\" href=\"#x\">own</a></body></html>"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunInPage(link) == "rgb(18, 52, 86)|dark"; }, kPageWait))
      << "a page's own link colour wins: " << RunInPage(link);
  // Here the page colours both its root and its text, and neither of the container's colours may
  // show.
  ASSERT_TRUE(Show("<html><head><style>html{background:#fff}body{color:#123456}</style></head><body>own</body></html>"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return RunInPage(colours) == "rgba(0, 0, 0, 0)|rgb(255, 255, 255)|rgb(18, 52, 86)"; }, kPageWait))
      << "a page's own colours win: " << RunInPage(colours);
  EXPECT_EQ(object_->SetColorScheme(nullptr), E_INVALIDARG);
}

TEST_F(HostedBrowser, ThePageIsDrawnIntoADeviceContext) {
  // Black on paper that starts white, so a dark pixel can come only from the drawn page.
  ASSERT_TRUE(Show("<html><body style=\"margin:0;background:#000\"><p style=\"color:#fff\">print</p></body></html>"));
  IViewObject* view = nullptr;
  ASSERT_EQ(object_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)), S_OK);
  // Half the browser's 480 by 320 in both directions, so the page keeps its proportions and still
  // fills the paper.
  QImage paper(240, 160, QImage::Format_RGB32);
  // Drawing is tried again until the page's picture has arrived, as a page may be complete before
  // it has been painted.
  const bool drawn = QTest::qWaitFor(
      [&] {
        // Made white again for each try, so the pixel tells about this drawing and not an earlier
        // one.
        paper.fill(Qt::white);
        CDC dc;
        dc.AttachImage(&paper);
        const RECTL bounds{0, 0, 240, 160};
        view->Draw(DVASPECT_DOCPRINT, -1, nullptr, nullptr, dc.GetSafeHdc(), dc.GetSafeHdc(), &bounds, nullptr,
                   nullptr, 0);
        // The point is near the bottom, away from the line of text at the top. A grey below 64 of
        // 255 counts as black, which leaves room for scaling.
        return qGray(paper.pixel(120, 150)) < 64;
      },
      kPageWait);
  view->Release();
  EXPECT_TRUE(drawn) << "the page's black background reaches the paper";
}

}  // namespace
