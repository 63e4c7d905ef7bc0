/*
 * Gives the page tests a private home folder of templates and a way to read a built page as data
 * instead of HTML. A test calls Host to build the model and page host from a run, then UseProbe to
 * overwrite a template with lines of "name=placeholder". ShowProbe has the page built and parses
 * the result back into maps. The home folder is shared by the tests of a process, so TearDown
 * restores each template that a probe replaced.
 */
#include "PageFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QCoreApplication>

#include "QNWinIFManager.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"

namespace rpttest {

namespace fs = std::filesystem;

namespace {
// The browser wants shared GL contexts before the application exists.
const bool g_shared = (QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts), true);
QNTEST_QT_APPLICATION();
}  // namespace

// The static local is filled on the first call, so the folder is made once per process and later
// calls return the same path.
const std::string& PageHome() {
  // Made before the report services first read the folders.
  static const std::string home = [] {
    const fs::path dir = fs::temp_directory_path() / ("q2systemrpt_pages_" + std::to_string(getpid()));
    // A folder left under the same process id has to go first: the copy below has no overwrite
    // option and fails on files that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir / "Data");
    fs::copy(QN_REPORT_TEMPLATES, dir / "Data" / "Template", fs::copy_options::recursive);
    CQNWinIFManager::Instance()->HomePathName(dir.string().c_str());
    // atexit takes a plain function, so the lambda captures nothing and builds the path again from
    // the process id. The error_code overload matters because an exception leaving an exit handler
    // ends the process.
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(fs::temp_directory_path() / ("q2systemrpt_pages_" + std::to_string(getpid())), ignored);
    });
    return dir.string();
  }();
  return home;
}

std::string TextOf(CSpreadSheet& sheet, long col, long row) {
  VARIANT v;
  sheet.GetText(col, row, &v);
  // A cell that does not hold a string reads as empty. The text is converted before VariantClear
  // frees it.
  std::string t = v.vt == VT_BSTR ? SjisFromBSTR(v.bstrVal) : std::string();
  VariantClear(&v);
  return t;
}

void WriteTemplate(const std::string& name, const std::string& text) {
  // Binary mode keeps "\n" as one byte on any platform; ReadProbe splits on exactly that.
  std::ofstream out(fs::path(PageHome()) / "Data" / "Template" / name, std::ios::binary | std::ios::trunc);
  out << text;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Matches do not overlap: "aa" occurs twice in "aaaa". `what` must not be empty, since the
  // search advances by its length.
  for (std::size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + what.size())) ++n;
  return n;
}

namespace {
// A placeholder's name without its "$" signs.
std::string Label(const std::string& name) { return name.substr(name.find_first_not_of('$')); }
}  // namespace

std::string ProbeText(const std::vector<std::string>& values, const std::vector<std::vector<std::string>>& loops) {
  std::string text = "<title>probe</title>";
  // The label has lost its "$" signs, so only the part after "=" is a placeholder. "$VALUE_1"
  // gives "VALUE_1=$VALUE_1" and a tab, read back under the key "VALUE_1".
  for (const std::string& v : values) text += Label(v) + "=" + v + "\t";
  for (const auto& loop : loops) {
    // A name character right after a marker would join the marker's name.
    text += "\n|$$LOOP_START\n";
    for (const std::string& name : loop) text += Label(name) + "=" + name + "\t";
    text += "$$LOOP_END";
  }
  return text;
}

namespace {
// "name=value" pairs of one line, each ended by a tab.
std::map<std::string, std::string> Pairs(const std::string& line) {
  std::map<std::string, std::string> out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    // The tab is looked for after the "=", so a value may itself contain "=": "A=1\tB=x=y\t" gives
    // A as "1" and B as "x=y". A piece without "=" or its closing tab ends the reading, and what
    // was read before it is kept.
    const std::size_t eq = line.find('=', pos), end = line.find('\t', eq == std::string::npos ? pos : eq);
    if (eq == std::string::npos || end == std::string::npos) break;
    out[line.substr(pos, eq - pos)] = line.substr(eq + 1, end - eq - 1);
    pos = end + 1;
  }
  return out;
}
}  // namespace

// A page without the probe's title gives an empty Probe, so a test's at() on it throws instead of
// comparing a wrong value.
Probe ReadProbe(const std::string& page) {
  Probe p;
  const std::size_t start = page.find("<title>probe</title>");
  if (start == std::string::npos) return p;
  std::vector<std::string> parts;
  // 20 is the length of the title element searched for above.
  std::string rest = page.substr(start + 20);
  for (std::size_t bar; (bar = rest.find("\n|")) != std::string::npos;) {
    parts.push_back(rest.substr(0, bar));
    rest = rest.substr(bar + 2);
  }
  // What follows the last bar is the last loop, or the value line itself if there are no loops.
  // parts[0] therefore always exists.
  parts.push_back(rest);
  p.values = Pairs(parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::vector<std::map<std::string, std::string>> rows;
    std::size_t pos = 0;
    const std::string& part = parts[i];
    while (pos <= part.size()) {
      std::size_t nl = part.find('\n', pos);
      if (nl == std::string::npos) nl = part.size();
      // Empty lines make no row, but a loop without rows still adds an empty list below, so loops
      // keep their template order.
      if (nl > pos) rows.push_back(Pairs(part.substr(pos, nl - pos)));
      pos = nl + 1;
    }
    p.loops.push_back(rows);
  }
  return p;
}

void MixedTrades(HandRun& h) {
  // The closed results agree with prices and quantities: (105 - 100) x 2 = 10 and (99 - 101) x 1 =
  // -2, together 8. The trade without an exit date stays open.
  h.run.tradeLogs = {Trade(0, 2, 100, "20240108", 0, 105, "20240110", 0, 10, 1),
                     Trade(2, 1, 105, "20240110", 0, 0, nullptr, 0, 0, 3),
                     Trade(0, 1, 101, "20240111", 0, 99, "20240112", 0, -2, 5)};
  h.run.maxSharesHeld[kSideAll] = 2;
  h.run.maxSharesHeld[kSideLong] = 2;
  h.run.maxSharesHeld[kSideShort] = 1;
}

void PageTest::SetUp() {
  PageHome();
  ReportTest::SetUp();
  ASSERT_TRUE(window_.CreateEx(0, nullptr, "report", WS_OVERLAPPEDWINDOW, 0, 0, 820, 620, nullptr, nullptr));
  // The sheet is a child of the window, so the window must exist first. If either assertion fails,
  // the test body is skipped but TearDown still runs.
  ASSERT_TRUE(sheet_.Create("", WS_CHILD, CRect(0, 0, 800, 600), &window_, 3030));
}

void PageTest::TearDown() {
  for (const std::string& file : probed_) {
    fs::copy_file(fs::path(QN_REPORT_TEMPLATES) / file, fs::path(PageHome()) / "Data" / "Template" / file,
                  fs::copy_options::overwrite_existing);
  }
  // The host was given pointers to the model, sheet, browser and window, so it goes before those
  // that are torn down here.
  host_.reset();
  model_.reset();
  sheet_.DestroyWindow();
  window_.DestroyWindow();
  ReportTest::TearDown();
}

CReportPage& PageTest::Host(HandRun& run) {
  model_ = run.Build();
  // The host gets plain pointers: the fixture owns the model, while the input belongs to `run`,
  // which must outlive any use of the page.
  host_ = std::make_unique<CReportPage>(&window_, &run.Input(), model_.get(), &sheet_, &browser_);
  return *host_;
}

}  // namespace rpttest

namespace rpttest {

void PageTest::UseProbe(const std::string& file, const std::vector<std::string>& values,
                        const std::vector<std::vector<std::string>>& loops) {
  WriteTemplate(file, ProbeText(values, loops));
  // Remembered for TearDown, or later tests would build their pages from the probe.
  probed_.push_back(file);
}

Probe PageTest::ShowProbe(const char* pageKey, CReportPage::CachedPage page) {
  // Needs an earlier Host call. EXPECT is used because ASSERT cannot return from a function with a
  // result.
  EXPECT_EQ(host_->ShowPage(Text(pageKey).c_str()), 1) << pageKey;
  return ReadProbe(Html(page));
}

}  // namespace rpttest
