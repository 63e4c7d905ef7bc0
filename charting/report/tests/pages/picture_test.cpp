// The pages as the report's browser shows them: each page written into a
// real browser document (offscreen) is the page host's text, its style
// sheet and pictures load from the template folder, and a picture of each
// is kept (REPORT_TEST_PICTURES=folder keeps them there).
#include "PageFixture.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sjis.h"
#include "qntest/Sanitizers.h"

namespace {

using rpttest::HandRun;
using rpttest::PageTest;
using rpttest::Text;
using rpttest::Trade;

constexpr int kWait = 60000;  // ms; a loaded machine can be slow to start the web engine

class Recorder : public CWebBrowser2 {
 public:
  void OnBrowserEvent(BrowserEvent& e) override { completed += e.id == 252; }
  int completed = 0;
};

class Pictures : public PageTest {
 protected:
  void SetUp() override {
    if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
    PageTest::SetUp();
    ASSERT_TRUE(view_.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &window_, 16016));
    window_.GetWidget()->show();
    VARIANT url;
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocStringSjis("about:blank");
    view_.Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
    VariantClear(&url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view_.completed > 0; }, kWait));
  }
  void TearDown() override {
    view_.DestroyWindow();
    PageTest::TearDown();
  }
  QWebEngineView* View() { return view_.GetWidget()->findChild<QWebEngineView*>(); }
  std::string Shown() {
    QString html;
    bool done = false;
    View()->page()->toHtml([&](const QString& h) {
      html = h;
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
    return platform::ToSjis(html);
  }
  // The page's style sheet applied: the body got its margin.
  bool Styled() {
    bool done = false, styled = false;
    View()->page()->runJavaScript("getComputedStyle(document.body).marginTop", [&](const QVariant& v) {
          styled = v.toString() == "12px";
          done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
    return styled;
  }
  void Save(const std::string& name) {
    const char* folder = std::getenv("REPORT_TEST_PICTURES");
    const std::string dir = folder && *folder ? folder : Folder();
    const QImage picture = window_.GetWidget()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromStdString(dir + "/" + name + ".png"))) << dir;
  }
  Recorder view_;
};

TEST_F(Pictures, EveryPageAsTheBrowserShowsIt) {
  HandRun h(rpttest::Weekdays("20230102", 300, {{"20230301", 110}, {"20240110", 90}}));
  h.run.systemSignals = {rpttest::Fill(0, 1, 100, "20230227", 8, 1), rpttest::Fill(1, 1, 110, "20230301", 8, 2),
                         rpttest::Fill(0, 1, 100, "20240108", 8, 3), rpttest::Fill(1, 1, 90, "20240110", 8, 4)};
  h.run.tradeLogs = {Trade(0, 1, 100, "20230227", 0, 110, "20230301", 0, 10, 1),
                     Trade(0, 1, 100, "20240108", 0, 90, "20240110", 0, -10, 3)};
  h.run.maxSharesHeld[kSideAll] = h.run.maxSharesHeld[kSideLong] = 1;
  model_ = h.Build();
  host_ = std::make_unique<CReportPage>(&window_, &h.Input(), model_.get(), &sheet_, &view_);
  const struct {
    const char* key;
    CReportPage::CachedPage cache;
    const char* title;
    const char* picture;
  } pages[] = {
      {"MSRD_REPORTMSG_1001", CReportPage::kTradeListHtml, "MSRD_REPORTMSG_1233", "page_trades"},
      {"MSRD_REPORTMSG_1006", CReportPage::kSummaryHtml, "MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY", "page_summary"},
      {"MSRD_REPORTMSG_1002", CReportPage::kAnnualHtml, "MSRD_TITLE_PAGE_PERIODICAL_REPORT", "page_annual"},
      {"MSRD_REPORTMSG_1003", CReportPage::kMonthlyHtml, "MSRD_REPORTMSG_0443", "page_monthly"},
      {"MSRD_REPORTMSG_1004", CReportPage::kWeeklyHtml, "MSRD_REPORTMSG_0446", "page_weekly"},
      {"MSRD_REPORTMSG_1010", CReportPage::kSettingsHtml, "MSRD_TITLE_PAGE_CONFIG", "page_settings"},
      {"MSRD_REPORTMSG_1007", CReportPage::kAnalysisHtml, "MSRD_TITLE_PAGE_TOTAL_ANALYSIS", "page_analysis"},
      {"MSRD_REPORTMSG_1008", CReportPage::kWinLossHtml, "MSRD_REPORTMSG_0543", "page_winloss"},
  };
  for (const auto& p : pages) {
    const int before = view_.completed;
    ASSERT_EQ(host_->ShowPage(Text(p.key).c_str()), 1) << p.key;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view_.completed > before; }, kWait)) << p.key;
    IDispatch* document = view_.GetDocument();
    ASSERT_NE(document, nullptr);
    IHTMLDocument2* html = nullptr;
    ASSERT_EQ(QueryHtmlDocument(document, &html), S_OK);
    EXPECT_EQ(html->Written(), Html(p.cache)) << "the shown page is the host's text";
    html->Release();
    document->Release();
    EXPECT_NE(Shown().find(Text(p.title)), std::string::npos) << p.key;
    EXPECT_TRUE(Styled()) << p.key << ": the style sheet loads from the template folder";
    Save(p.picture);
  }
  // The empty-report page.
  const int before = view_.completed;
  ASSERT_EQ(ShowEmptyReportPage(&view_), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_.completed > before; }, kWait));
  EXPECT_NE(Shown().find(Text("MSRD_REPORTMSG_EMPTY")), std::string::npos);
  Save("page_empty");
}

// The column titles of every page keep each title on one line, however
// narrow the page: a title in Japanese (here each title replaced by one)
// may break between any two characters, and the columns of a long table
// squeezed into the window broke the titles of the trade list inside the
// word.
TEST_F(Pictures, ColumnTitlesKeepToOneLineOnANarrowPage) {
  HandRun h(rpttest::kWeek);
  rpttest::MixedTrades(h);
  h.run.systemSignals = rpttest::SignalsOf(h.run.tradeLogs);
  model_ = h.Build();
  host_ = std::make_unique<CReportPage>(&window_, &h.Input(), model_.get(), &sheet_, &view_);
  for (const char* key : {"MSRD_REPORTMSG_1001", "MSRD_REPORTMSG_1002", "MSRD_REPORTMSG_1003", "MSRD_REPORTMSG_1004",
                          "MSRD_REPORTMSG_1005", "MSRD_REPORTMSG_1006", "MSRD_REPORTMSG_1007", "MSRD_REPORTMSG_1008"}) {
    const int before = view_.completed;
    ASSERT_EQ(host_->ShowPage(Text(key).c_str()), 1) << key;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view_.completed > before; }, kWait)) << key;
    // Each title's text laid out on the page 240 pixels wide: the number
    // of the titles whose text took more than one line, -1 for none.
    QVariant broken;
    bool done = false;
    View()->page()->runJavaScript(
        QString::fromUtf8("(function(){document.body.style.width='240px';var t=document.querySelectorAll('th');"
                          "var n=0;t.forEach(function(th){th.textContent='\u5efa\u7389\u4fa1\u683c';});"
                          "t.forEach(function(th){var r=document.createRange();r.selectNodeContents(th);"
                          "var tops={};Array.from(r.getClientRects()).forEach(function(x){tops[Math.round(x.top)]=1;});"
                          "if(Object.keys(tops).length>1)++n;});return t.length?n:-1;})()"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
          broken = v;
          done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWait)) << key;
    if (broken.toInt() < 0) continue;  // a page without column titles
    EXPECT_EQ(broken.toInt(), 0) << key << ": titles broken inside the word";
  }
}

}  // namespace
