// The shipped chart home: a host that passes the installed folder, its
// environment file and style file gets a working chart.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "ControlFixture.h"
#include "CtrlLayout.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"
#include "platform/win.h"
#include "qntest/MenuPicture.h"
#include "qntest/QtApplication.h"

namespace {

[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

class ShippedHome : public kvctest::ControlTest {
 protected:
  // A chart of the host made from the installed folder, its environment
  // file and style file; null when none was made.
  HWND NewShippedChart() {
    const std::string home = std::string(QN_SOURCE_DIR) + "/fxclient/chart/home/";
    HWND chart = nullptr;
    if (SEF_CreateChartEx(&chart, host.m_hWnd, 1, home.c_str(), (home + "sys/crtsys.ini").c_str(),
                          (home + "Chart/CSF/chart.csf").c_str(), "", "", nullptr) != 1)
      return nullptr;
    return chart;
  }
};

TEST_F(ShippedHome, HostPassingTheInstalledFolderGetsAWorkingChart) {
  HWND chart = NewShippedChart();
  ASSERT_NE(chart, nullptr);
  CGateWnd* g = SF_GetGate(chart, nullptr);
  ASSERT_NE(g, nullptr);
  CCtrlCfg* c = g->GetCtrlCfg();
  EXPECT_EQ(c->m_strSystemDir, "Chart/System/");
  EXPECT_EQ(c->m_strChartDll, "KVC.dll");
  EXPECT_EQ(c->m_strChartFunc, "SEF_CreateChart");
  EXPECT_EQ(c->m_strPropModule, "KVP.dll");
  EXPECT_EQ(c->m_strPropRunFunc, "RunConfig");
  EXPECT_EQ(c->m_strChartStyle, "Chart/CSF/chart.csf");
  // The style's elements are the built-in defaults.
  CCtrlCfg defaults;
  EXPECT_EQ(c->m_nZoomMax, defaults.m_nZoomMax);
  EXPECT_EQ(c->m_nBarGap, defaults.m_nBarGap);
  EXPECT_EQ(c->m_penGrid.clr, defaults.m_penGrid.clr);
  EXPECT_EQ(c->m_barStyle.clrUL, defaults.m_barStyle.clrUL);
  EXPECT_EQ(c->m_sys.drawSpeed, defaults.m_sys.drawSpeed);
  EXPECT_EQ(c->m_bCtrlMini, 1);
  ::MoveWindow(chart, 0, 0, kWidth, kHeight, TRUE);
  ctrl = chart;
  gate = g;
  ASSERT_EQ(Feed(120), 1);
  EXPECT_GT(g->GetLayout()->m_nCount, 0);
  EXPECT_EQ(g->GetLayout()->m_arrPanel.GetSize(), 1);
  // The value axes show the last price in its box: the chart drawn without
  // the last values differs from it only there, on the axes' strips (the
  // box may reach over the axis line by a few pixels).
  EXPECT_EQ(c->m_bLVYAxis, 1);
  g->PaintNow(0);
  const QImage marked = Grab();
  c->m_bLVYAxis = 0;
  g->PaintNow(0);
  const QImage plain = Grab();
  ASSERT_FALSE(marked.isNull());
  ASSERT_EQ(marked.size(), plain.size());
  int onAxes = 0, elsewhere = 0;
  CCLPanel* panel = g->GetLayout()->m_arrPanel[0];
  auto onAxis = [&](int x, int y) {
    for (int side : {0, 1})
      if (CCLAxis* axis = panel->GetAxis(side)) {
        CRect strip = axis->m_rcAxis;
        strip.InflateRect(4, 0);
        if (strip.PtInRect(CPoint(x, y))) return true;
      }
    return false;
  };
  // The rows of the price panel (the slider below the chart is a window
  // of its own).
  for (int y = panel->m_rcPanel.top; y < panel->m_rcPanel.bottom; ++y)
    for (int x = 0; x < marked.width(); ++x)
      if (marked.pixel(x, y) != plain.pixel(x, y)) ++(onAxis(x, y) ? onAxes : elsewhere);
  EXPECT_GT(onAxes, 100) << "the last price's box on the value axes";
  EXPECT_EQ(elsewhere, 0);
}

// The shipped chart's value axes each hold a last value's box whole: the
// box of a pair's price of seven characters, of three and of five
// decimals, ends inside the strip it lies in (the right strip cut the
// last two columns of a five-decimal price's box).
TEST_F(ShippedHome, TheValueAxesHoldALastValuesBoxWhole) {
  HWND chart = NewShippedChart();
  ASSERT_NE(chart, nullptr);
  CGateWnd* g = SF_GetGate(chart, nullptr);
  ASSERT_NE(g, nullptr);
  ::MoveWindow(chart, 0, 0, kWidth, kHeight, TRUE);
  ctrl = chart;
  gate = g;
  ASSERT_EQ(Feed(120), 1);
  CCLPanel* panel = g->GetLayout()->m_arrPanel[0];
  const struct {
    double value;
    int decimals;
  } prices[] = {{156.068, 3}, {1.04380, 5}, {0.65432, 5}, {188.888, 3}};
  for (int side : {0, 1}) {
    CCLAxis* link = panel->GetAxis(side);
    ASSERT_NE(link, nullptr) << side;
    auto* axis = dynamic_cast<CAxisUnitY*>(link->m_pAxis);
    ASSERT_NE(axis, nullptr);
    const CRect strip = link->m_rcAxis;
    for (const auto& price : prices) {
      SCOPED_TRACE(std::to_string(side) + " " + std::to_string(price.value));
      QImage image(kWidth, kHeight, QImage::Format_RGB32);
      image.fill(Qt::white);
      CDC dc;
      dc.AttachImage(&image);
      // Drawn at the middle of the strip's range, without the strip's clip.
      const double middle = (axis->m_dDrawMax + axis->m_dDrawMin) / 2;
      axis->m_dDrawMin += price.value - middle;
      axis->m_dDrawMax += price.value - middle;
      axis->DrawLastVal(&dc, price.value, price.decimals, g->GetSysFont(), RGB(0, 0, 255), side, strip, g, 0);
      axis->m_dDrawMin -= price.value - middle;
      axis->m_dDrawMax -= price.value - middle;
      int left = kWidth, right = -1;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if ((image.pixel(x, y) & 0xFFFFFF) == 0x0000FFu) left = std::min(left, x), right = std::max(right, x);
      ASSERT_GE(right, 0) << "the box";
      EXPECT_GE(left, strip.left) << "the box begins inside the strip " << strip.left << "-" << strip.right;
      EXPECT_LT(right, strip.right) << "the box ends inside the strip " << strip.left << "-" << strip.right;
    }
  }
}

// A right click in the shipped chart opens the chart's menus: on an empty
// spot of the price panel the chart menu, on the bars the price menu.
class ShippedHomeMenus : public ShippedHome {
 protected:
  void SetUp() override {
    ShippedHome::SetUp();
    previous = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
      shown.clear();
      qntest::DescribeMenu(loop.menu, "", shown);
      ++menus;
      // The menu as the installation shows it, for its picture.
      if (const char* folder = std::getenv("QN_KVC_PICTURES")) {
        QMenu q;
        qntest::FillQMenu(&q, loop.menu);
        q.adjustSize();
        q.grab().save(QString::fromStdString(std::string(folder) + "/shipped-menu-" + std::to_string(menus) + ".png"));
      }
      return 0;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous);
    // The library keeps the message file a chart of the process loaded
    // first: the cases after this one get the file their own charts name
    // back (the fixture's, which has none: the library's own texts).
    SEF_LoadMsg((base.Path() + "sys/Message.crt").c_str(), 1);
    ShippedHome::TearDown();
  }
  bool CreateShipped() {
    HWND chart = NewShippedChart();
    if (!chart) return false;
    ctrl = chart;
    gate = SF_GetGate(chart, nullptr);
    if (!gate) return false;
    // The installation's message file, whatever a chart created before in
    // the process loaded.
    const CCtrlCfg* cfg = gate->GetCtrlCfg();
    if (SEF_LoadMsg((cfg->m_strBaseDir + cfg->m_strSystemDir + cfg->m_strMessageFile).c_str(), 1) != 1) return false;
    ::MoveWindow(chart, 0, 0, kWidth, kHeight, TRUE);
    if (Feed(120) != 1) return false;
    gate->PaintNow(0);
    return true;
  }
  // A point of the price panel where the hit tests find the price bars
  // (true) or nothing at all (false).
  std::optional<CPoint> PointOn(bool onBars) {
    CCtrlLayout* layout = gate->GetLayout();
    CCLPanel* panel = layout->GetPanel(0);
    const CRect c = panel->GetChart()->m_rcChart;
    CDrawObj* price = gate->GetPriceObj();
    for (int x = c.left + 2; x < c.right - 2; x += 2)
      for (int y = c.top + 2; y < c.bottom - 2; ++y) {
        CCLChartUnit* left = layout->HitTestObjects(panel, CPoint(x, y), 2);
        CCLChartUnit* right = layout->HitTestObjects(panel, CPoint(x, y), 3);
        if (!onBars && !left && !right) return CPoint(x, y);
        if (onBars && left && right && left->GetObj() == price && right->GetObj() == price) return CPoint(x, y);
      }
    return std::nullopt;
  }
  void RightClick(CPoint p) {
    QTest::mousePress(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    platform::PumpThreadMessages();
  }

  platform::mfc::ModalHook previous;
  std::vector<std::string> shown;
  int menus = 0;
};

TEST_F(ShippedHomeMenus, ARightClickInThePricePanelOpensTheChartMenus) {
  ASSERT_TRUE(CreateShipped());
  std::string title;
  gate->GetPriceObj()->GetTitle(title);
  // The installation's message file names the items in Japanese.
  const auto sjis = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
  struct Row {
    const char* where;
    bool onBars;
    std::vector<std::string> items;
  } rows[] = {
      {"an empty spot",
       false,
       {sjis("チャートの設定 25000"), "-", sjis("パネルを追加 25001"), sjis("パネルを削除 25002"), "-",
        sjis("チャートを追加 25003"), sjis("チャートを削除 25004")}},
      {"the bars", true, {title + " 19999", "-", sjis("プロパティ 25006")}},
  };
  for (const Row& row : rows) {
    const std::optional<CPoint> at = PointOn(row.onBars);
    ASSERT_TRUE(at.has_value()) << row.where;
    const int before = menus;
    RightClick(*at);
    EXPECT_EQ(menus, before + 1) << row.where;
    EXPECT_EQ(shown, row.items) << row.where;
  }
}

// A drawn trend line's menu names its items as the series menu does: the
// properties item reads as a whole word, without the " - " its dialog's
// title puts before the line's name.
TEST_F(ShippedHomeMenus, ARightClickOnATrendLineOffersItsPropertiesAndItsDeletion) {
  ASSERT_TRUE(CreateShipped());
  const CRect c = gate->GetLayout()->GetPanel(0)->GetChart()->m_rcChart;
  const int y = c.top + c.Height() * 95 / 100;
  const QPoint from(c.left + c.Width() / 5, y), to(c.left + c.Width() * 4 / 5, y);
  gate->SelectTool(4);
  QTest::mousePress(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, from);
  gate->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x(), to.y()));
  QTest::mouseRelease(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, to);
  CCLChartUnit* base = gate->GetLayout()->GetPanel(0)->GetChart()->FindBaseUnit();
  CDrawObj* line = base && base->m_pChild ? base->m_pChild->GetObj() : nullptr;
  ASSERT_NE(line, nullptr) << "the trend line drawn";
  std::string title;
  line->GetTitle(title);
  RightClick(CPoint(c.left + c.Width() / 2, y));
  ASSERT_EQ(menus, 1);
  const auto sjis = [](const char* utf8) { return platform::Utf8ToSjis(utf8); };
  EXPECT_EQ(shown, (std::vector<std::string>{title + " 19999", "-", sjis("ラインスタディのプロパティ 25006"),
                                             sjis("削除 25005")}));
}

// Every text the chart library asks the message file for (menus, dialog
// pages, titles, refusals, confirmations, axis and data-window words) has
// its Japanese text in the installed message file, so no English default
// of the library shows. The ids are read from the library's own sources,
// so an id added there is asked for here too; the ids built while running
// (the month names) are listed. Formats without words (dates, times,
// number layouts, separators, brackets) need no text of their own.
TEST(ShippedMessages, EveryTextTheLibraryAsksForIsJapanese) {
  namespace fs = std::filesystem;
  const fs::path library = fs::path(QN_SOURCE_DIR) / "fxclient/chart";
  const std::regex literal("\"([A-Z]-[0-9]{4,5})\"");
  std::set<std::string> ids;
  for (const auto& entry : fs::recursive_directory_iterator(library)) {
    const std::string path = entry.path().generic_string();
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h") || path.find("/tests/") != std::string::npos)
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
      ids.insert((*it)[1]);
  }
  ASSERT_GT(ids.size(), 150u) << "the library's message ids";
  for (int month = 0; month < 12; ++month) {
    char id[16];
    std::snprintf(id, sizeof id, "D-101%02d", month);
    ids.insert(id);
  }
  const std::set<std::string> formats = {
      "D-00002", "D-00027", "D-00029", "D-00033", "D-00036", "D-00037", "D-00040", "D-00041",
      "D-00042", "D-0043",  "D-10112", "D-10113", "D-10114", "D-10115", "D-10126", "D-10302",
      "D-10401", "D-10500", "D-10501", "D-20002", "G-00000", "G-00001"};
  // Words a Japanese screen writes in Latin letters.
  const std::set<std::string> latin = {"P-10136"};  // OK
  const std::string home = std::string(QN_SOURCE_DIR) + "/fxclient/chart/home/";
  ASSERT_NE(SEF_LoadMsg((home + "Chart/System/Message.crt").c_str(), 1), 0);
  // The cases after this one in the program read the library's defaults.
  struct Unload {
    ~Unload() { SEF_LoadMsg("", 1); }
  } unload;
  for (const std::string& id : ids) {
    if (formats.count(id)) continue;
    std::string text;
    EXPECT_EQ(SF_GetMsg(id.c_str(), text), 1) << id << " has no text";
    if (latin.count(id)) continue;
    EXPECT_TRUE(std::any_of(text.begin(), text.end(),
                            [](char c) { return platform::IsSjisLeadByte(static_cast<unsigned char>(c)); }))
        << id << ": " << text;
  }
}

}  // namespace
