// Chart types: the time chart's price styles and the non-time charts the
// test engine's fixed series feed, their single panel, scrolling, the
// fixed-layout refusal and the fallback without a series; pictures of
// each non-time chart.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AxisUnitXSpecial.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DrawParam.h"
#include "MarkerFixture.h"
#include "NonTimeLayout.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qntest/MenuPicture.h"
#include "qntest/QtApplication.h"

// The tests switch one chart between its time layout and the non-time layouts through
// SEF_ProcCType, then look at the layout, axis, series and picture that result. ChartTypes writes
// the engine and series lists before it creates the control and feeds it 120 bars. NonTimeMenus
// builds on that with a hook that answers popup menus, so right clicks run without a user. The
// tests read the current layout anew after a switch, because a change of type can put another one
// in its place.
QNTEST_QT_APPLICATION();

namespace {

class ChartTypes : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    // Set before anything else, as DataEng.crt names its DLL without a folder.
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/DataEng.crt",
               "<ENGINES><DATA key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"series.crt\"/>"
               "</ENGINES>");
    // The extra-id numbers are separate from the chart type numbers: Kagi is 0x10001 in this list
    // but chart type 0x30003.
    base.Write("Chart/EDI/series.crt",
               "<LIST>"
               "<SERIES extra-id=\"0x10001\" type=\"_NONTIME\" name=\"Kagi\"/>"
               "<SERIES extra-id=\"0x10003\" type=\"_NONTIME\" name=\"Point and figure\"/>"
               "<SERIES extra-id=\"0x10004\" type=\"_NONTIME\" name=\"Three-line break\"/>"
               "<SERIES extra-id=\"0x10005\" type=\"_NONTIME\" name=\"Reversal cycle\"/>"
               "<SERIES extra-id=\"0x10006\" type=\"_ACCUMVOL\" name=\"Volume at price\"/>"
               "</LIST>");
    ASSERT_EQ(Create(0, 1), 1);
    ASSERT_EQ(Feed(120), 1);
    cfg = gate->GetCtrlCfg();
  }
  CCtrlLayout* Current() { return gate->GetLayout(); }

  CCtrlCfg* cfg = nullptr;
};

// The rows run one after another on the same control, so each switch starts from the type the row
// before left behind, going through the non-time layouts first and then back to the time chart.
TEST_F(ChartTypes, EveryCommand) {
  const struct {
    int command;
    int layoutKind;  // -1: unchanged
    // The layout kind is in the high word and the axis kind in the low word: 0x60006 is layout 6
    // with axis 6. Command 2 gives plain 2, the time layout 0 with axis kind 2, which is why its
    // axis is the volume class.
    int chartType;
    int axisKind;
    int priceStyle;  // -1: unchanged
    const char* axisClass;
  } rows[] = {
      {5, 3, 0x30003, 3, -1, "kagi"},  {7, 6, 0x60006, 6, -1, "pnf"},   {8, 5, 0x50005, 5, -1, "tlb"},
      {9, 7, 0x70007, 7, -1, "revc"},  {0, 0, 0, 0, 0, "time"},         {1, 0, 0, 0, 1, "time"},
      {2, 0, 2, 2, 0, "volume"},       {3, 0, 0, 0, 2, "time"},         {4, 0, 0, 0, 3, "time"},
      {12, 0, 0, 0, 10, "time"},       {6, -1, -1, -1, -1, nullptr},    {10, -1, -1, -1, -1, nullptr},
      {11, -1, -1, -1, -1, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    const int beforeType = cfg->m_nChartType;
    // The answer is 0 for commands that do nothing as well, so it cannot show whether the type
    // changed; the checks below compare the state itself.
    EXPECT_EQ(SEF_ProcCType(ctrl, row.command, 0), 0);
    if (row.layoutKind < 0) {
      EXPECT_EQ(cfg->m_nChartType, beforeType) << "nothing changes";
      continue;
    }
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->m_nKind, row.layoutKind);
    EXPECT_EQ(cfg->m_nChartType, row.chartType);
    EXPECT_EQ(Current()->m_nAxisXKind, row.axisKind);
    // The style belongs to the price object, which the non-time rows do not look at, hence their
    // -1.
    if (row.priceStyle >= 0) {
      EXPECT_EQ(gate->GetPriceObj()->GetDrawStyle(), row.priceStyle);
    }
    CAxisUnit* axis = Current()->m_pAxisX;
    ASSERT_NE(axis, nullptr);
    const std::string kind = row.axisClass;
    // A "time" row matches none of these cases and is only checked for having an axis at all.
    if (kind == "kagi") {
      EXPECT_NE(dynamic_cast<CAxisUnitXKagi*>(axis), nullptr);
    }
    if (kind == "pnf") {
      EXPECT_NE(dynamic_cast<CAxisUnitXPnF*>(axis), nullptr);
    }
    if (kind == "tlb") {
      EXPECT_NE(dynamic_cast<CAxisUnitXTLB*>(axis), nullptr);
    }
    if (kind == "revc") {
      EXPECT_NE(dynamic_cast<CAxisUnitXRevC*>(axis), nullptr);
    }
    if (kind == "volume") {
      EXPECT_NE(dynamic_cast<CAxisUnitXVol*>(axis), nullptr);
    }
    if (row.layoutKind != 0) {
      // One panel, the series' axis on both sides.
      ASSERT_EQ(Current()->m_arrPanel.GetSize(), 1);
      EXPECT_EQ(Current()->m_arrHidePanel.GetSize(), 0);
      CCLPanel* panel = Current()->m_arrPanel[0];
      CDrawObj* series = gate->GetBuffer()->GetNT();
      ASSERT_NE(series, nullptr);
      EXPECT_EQ(series->GetType(), 0x10004);
      ASSERT_TRUE(panel->GetAxis(0) && panel->GetAxis(1));
      // Left and right must be the same axis object, not two with equal ranges.
      EXPECT_EQ(panel->GetAxis(0)->m_pAxis, series->GetAxisY());
      EXPECT_EQ(panel->GetAxis(1)->m_pAxis, series->GetAxisY());
      EXPECT_EQ(Current()->GetDataSize(), series->GetDataSize());
      EXPECT_GT(series->GetDataSize(), 0);
    }
  }
}

TEST_F(ChartTypes, FixedLayoutRefusesAndAMissingSeriesFallsBack) {
  cfg->m_bOnly = 1;
  // Emptied so that the count below covers only the message of the next call.
  boxes.clear();
  EXPECT_EQ(SEF_ProcCType(ctrl, 5, 0), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "This chart is consist of fixed Layout.");
  EXPECT_EQ(Current()->m_nKind, 0);
  // Command 1 would set price style 1, as the table above has it. While the layout is fixed it
  // still answers 0, so the unchanged style is the only sign that it was refused.
  EXPECT_EQ(SEF_ProcCType(ctrl, 1, 0), 0);
  EXPECT_EQ(gate->GetPriceObj()->GetDrawStyle(), 0) << "nothing changes while fixed";
  cfg->m_bOnly = 0;
  // A chart type whose series the engine does not make: back to type 0.
  platform::FreeModule(nullptr);
  // Emptying the list now does not take the engine away: the Kagi series is still made below, so
  // the list in use is not read afresh from this file.
  base.Write("sys/DataEng.crt", "<ENGINES></ENGINES>");
  CDrawObj* none = gate->GetBuffer()->SetNTKind(0x40004);
  EXPECT_EQ(none, nullptr) << "type 4 has no series";
  // The high word 3 selects the Kagi layout although the low word is 5. The answer is 1 because
  // the layout changes from 0 to 3; the next call differs only in the low word, so it answers 0
  // but still stores 0x30003 as the type.
  EXPECT_EQ(gate->ChangeChartType(0x30005), 1);
  EXPECT_EQ(Current()->m_nKind, 3) << "the engine's Kagi series";
  // The same layout with another axis word keeps its layout.
  EXPECT_EQ(gate->ChangeChartType(0x30003), 0);
  EXPECT_EQ(Current()->m_nKind, 3);
  EXPECT_EQ(cfg->m_nChartType, 0x30003);
}

TEST_F(ChartTypes, ScrollingByColumns) {
  // The two speeds differ so that the result tells which one was used.
  cfg->m_sys.wheelspeedN = 1;
  cfg->m_sys.wheelspeedH = 3;
  // Narrow the columns so that the Kagi chart scrolls.
  cfg->m_nBarSpan = 24;
  EXPECT_EQ(SEF_ProcCType(ctrl, 5, 0), 0);
  CCtrlLayout* kagi = Current();
  ASSERT_EQ(kagi->m_nKind, 3);
  // The scroll range and the number of visible columns are read right after this, so they have to
  // be computed for the new layout first.
  gate->Recompute(6, 1, 1);
  const int last = kagi->GetScrollMax() - kagi->m_nCount + 1;
  // The Shift step below moves from 0 to 3. With a shorter range the position could be cut off and
  // the expected numbers would not hold.
  ASSERT_GT(last, 3) << "wide columns leave some off the chart";
  {
    kagi->ScrollCmd(4, 0);
    ASSERT_EQ(kagi->m_nScrollPos, 0) << kagi->GetScrollMax() << " " << kagi->GetDataSize() << " " << kagi->m_nCount;
    // The 4 is the Shift key's bit in a wheel message. One step with it moves by wheelspeedH, 0 +
    // 3 = 3; the step back without it uses wheelspeedN, 3 - 1 = 2.
    EXPECT_EQ(kagi->ScrollBy(4, 1), 1);
    EXPECT_EQ(kagi->m_nScrollPos, 3) << "Shift scrolls by wheelspeed-h";
    EXPECT_EQ(kagi->ScrollBy(0, -1), 1);
    EXPECT_EQ(kagi->m_nScrollPos, 2);
  }
  EXPECT_EQ(SEF_ProcCType(ctrl, 9, 0), 0);
  CCtrlLayout* revc = Current();
  ASSERT_EQ(revc->m_nKind, 7);
  const int pos = revc->m_nScrollPos;
  // Zero reports that nothing moved, for the wheel and for a scroll command alike.
  EXPECT_EQ(revc->ScrollBy(4, 1), 0);
  EXPECT_EQ(revc->ScrollCmd(1, 0), 0);
  EXPECT_EQ(revc->m_nScrollPos, pos) << "the reversal cycle never scrolls";
}

TEST_F(ChartTypes, Pictures) {
  const struct {
    int command;
    const char* name;
  } rows[] = {{5, "kagi.png"}, {7, "pnf.png"}, {8, "tlb.png"}, {9, "revc.png"}};
  for (const auto& row : rows) {
    EXPECT_EQ(SEF_ProcCType(ctrl, row.command, 0), 0);
    gate->PaintNow(0);
    const QImage picture = Grab();
    ASSERT_FALSE(picture.isNull());
    kvctest::KeepPicture(picture, row.name);
    // Columns are evenly placed.
    if (auto* axis = dynamic_cast<CAxisUnitXNum*>(Current()->m_pAxisX)) {
      int l = 0, r = 0;
      // The pixel distance between columns 2 and 3 has to equal that between 8 and 9, and both the
      // axis's pitch. Rounding that built up along the axis would make them differ. l and r only
      // receive results that are not needed here.
      const int a = axis->GetIndex2Pixel(gate, 0, 0, 3, l, r) - axis->GetIndex2Pixel(gate, 0, 0, 2, l, r);
      const int b = axis->GetIndex2Pixel(gate, 0, 0, 9, l, r) - axis->GetIndex2Pixel(gate, 0, 0, 8, l, r);
      EXPECT_EQ(a, b);
      EXPECT_EQ(a, axis->m_nPitch);
    }
  }
}

// Sends real-time redraws, a wheel message, a clear and a new feed to each non-time chart. The
// paint between clearing and feeding matters most, since it draws the layout while its data is
// gone.
TEST_F(ChartTypes, DataArrivingWhileANonTimeChartShows) {
  for (int command : {5, 7, 8, 9}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(SEF_ProcCType(ctrl, command, 0), 0);
    ASSERT_NE(Current()->m_nKind, 0);
    EXPECT_EQ(SEF_DrawRT(ctrl, 0), 1);
    EXPECT_EQ(SEF_DrawRT(ctrl, 1), 1);
    gate->PaintNow(0);
    ::SendMessage(ctrl, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 200));
    EXPECT_EQ(SEF_ClearData(ctrl), 1);
    gate->PaintNow(0);
    ASSERT_EQ(Feed(120), 1);
    gate->PaintNow(0);
  }
  // Back to the time chart, and the non-time series made before is reused.
  EXPECT_EQ(SEF_ProcCType(ctrl, 0, 0), 0);
  EXPECT_EQ(Current(), gate->GetNormalLayout());
  CDrawObj* first = gate->GetBuffer()->SetNTKind(0x30003);
  // Asking twice for the same kind must answer the same object and not build a second one.
  EXPECT_EQ(gate->GetBuffer()->SetNTKind(0x30003), first);
  // The series is released while the time chart is showing, and the paint that follows must manage
  // without it. first is not used again after this.
  gate->GetBuffer()->ReleaseNT();
  gate->PaintNow(0);
  // The control goes while a non-time chart shows.
  EXPECT_EQ(SEF_ProcCType(ctrl, 7, 0), 0);
}

TEST_F(ChartTypes, AccumulatedVolumeBesideThePrices) {
  // The series goes in beside the prices and not in a panel of its own: it hangs on the price
  // chart as m_pSubChart, with its own horizontal axis but the price's value axis.
  SEF_AddSeriesEx(ctrl, 6, 0x10006, "Volume at price", -1);
  CCLPanel* panel = Current()->GetPanel(Current()->GetPanelIndex(gate->GetPriceObj()));
  ASSERT_NE(panel, nullptr);
  CCLChart* chart = panel->GetChart();
  ASSERT_NE(chart->m_pSubChart, nullptr);
  CCLChart* side = chart->m_pSubChart;
  EXPECT_EQ(side->m_pParentChart, chart);
  ASSERT_NE(dynamic_cast<CAxisUnitXAV*>(side->m_pAxisX), nullptr);
  ASSERT_FALSE(side->IsEmpty());
  CDrawObj* series = side->Root()->m_pChild->GetObj();
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->GetType(), 0x10006);
  EXPECT_EQ(series->GetAxisY(), gate->GetPriceObj()->GetAxisY()) << "on the price's value axis";
  EXPECT_EQ(Current()->GetPanelIndex(series), Current()->GetPanelIndex(gate->GetPriceObj()));
  // The side chart's rectangle and scale are read next, so the layout has to be computed again
  // after the series was added.
  gate->Recompute(6, 1, 1);
  // The prices keep the left half; the side chart takes the right half.
  EXPECT_EQ(side->m_rcChart.left, chart->m_rcChart.right);
  // One pixel of difference is allowed, because an odd width cannot be halved evenly: 601 pixels
  // split into 300 and 301.
  EXPECT_NEAR(side->m_rcChart.Width(), chart->m_rcChart.Width(), 1);
  EXPECT_GT(side->m_pAxisX->m_dPxPerUnit, 0);
  gate->PaintNow(0);
  kvctest::KeepPicture(Grab(), "accumvol.png");
  // Removing the series takes its side unit with it.
  Current()->RemoveObj(series);
  // The side chart is looked for only after this purge, and from here on neither side nor series
  // is used again.
  Current()->PurgeAll();
  EXPECT_EQ(chart->m_pSubChart, nullptr);
}

// Records each popup menu as text and as an image and answers it at once with a command chosen by
// the test, so that a right click returns without waiting for input.
class NonTimeMenus : public ChartTypes {
 protected:
  void SetUp() override {
    ChartTypes::SetUp();
    cfg->m_sys.useObjmenu = 1;
    cfg->m_sys.useSoli = 1;
    cfg->m_bObjProp = 1;
    cfg->m_bDelObj = 1;
    previous = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // Other modal loops are passed on by answering nothing; only menus are dealt with here.
      if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
      // Cleared only when a menu opens. If a click brings up none, the lines of the last menu
      // stay, so a test that expects no menu has to clear shown itself.
      shown.clear();
      qntest::DescribeMenu(loop.menu, "", shown);
      QMenu q;
      qntest::FillQMenu(&q, loop.menu);
      q.adjustSize();
      menuImage = q.grab().toImage();
      return answer;
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so the earlier one is put back before the rest is
    // torn down.
    platform::mfc::SetModalHook(previous);
    ChartTypes::TearDown();
  }
  // The posted messages are run as well, so whatever the click queues has been handled before the
  // test goes on.
  void RightClick(CPoint p) {
    QTest::mousePress(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    platform::PumpThreadMessages();
  }
  // A point of the chart where the hit tests find the unit of `obj` or of
  // one of its plots, or (null) nothing.
  std::optional<CPoint> PointOn(CDrawObj* obj) {
    CCLPanel* panel = Current()->GetPanel(0);
    const CRect c = panel->GetChart()->m_rcChart;
    // Scans the chart from its left edge, two pixels inside the border, and takes the first match.
    // The column step is 2 but the row step is 1, so that thin horizontal lines are not stepped
    // over.
    for (int x = c.left + 2; x < c.right - 2; x += 2)
      for (int y = c.top + 2; y < c.bottom - 2; ++y) {
        // Found with the margins of left and right presses alike.
        CCLChartUnit* unit = Current()->HitTestObjects(panel, CPoint(x, y), 2);
        CCLChartUnit* right = Current()->HitTestObjects(panel, CPoint(x, y), 3);
        if (!obj && !unit && !right) return CPoint(x, y);
        // A plot is found as a child unit, so the parent's object counts too.
        auto holds = [obj](CCLChartUnit* u) {
          return u && (u->GetObj() == obj || (u->m_pParent && u->m_pParent->GetObj() == obj));
        };
        if (obj && holds(unit) && holds(right)) return CPoint(x, y);
      }
    return std::nullopt;
  }

  platform::mfc::ModalHook previous;
  std::vector<std::string> shown;
  INT_PTR answer = 0;
  QImage menuImage;
};

TEST_F(NonTimeMenus, ChartAndSeriesMenusOfferPropertiesOnly) {
  ASSERT_EQ(SEF_ProcCType(ctrl, 5, 0), 0);
  gate->PaintNow(0);
  CDrawObj* series = gate->GetBuffer()->GetNT();
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(Current()->m_arrPanel.GetSize(), 1);
  std::string title;
  series->GetTitle(title);
  const auto empty = PointOn(nullptr);
  ASSERT_TRUE(empty.has_value());
  RightClick(*empty);
  const std::vector<std::string> chart = {"Chart Config 25000", "-",  "Window 1 20999", "> [O] " + title,
                                          "  Prop 22000",       "-",  "New Chart 25003", "Del Chart 25004"};
  EXPECT_EQ(shown, chart);
  gate->PaintNow(0);
  QImage picture = Grab().convertToFormat(QImage::Format_RGB32);
  {
    QPainter painter(&picture);
    painter.drawImage(QPoint(std::min(empty->x, picture.width() - menuImage.width()),
                             std::min(empty->y, picture.height() - menuImage.height())),
                      menuImage);
  }
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    picture.save(QString::fromStdString(std::string(folder) + "/kagi-menu.png"));

  // Without properties the series entry is an empty submenu; with neither
  // flag there is no menu.
  cfg->m_bObjProp = 0;
  // Entry 3 is the series in the full list above and entry 4 was its "Prop" line. With m_bObjProp
  // off, the separator moves up to entry 4.
  RightClick(*empty);
  EXPECT_EQ(shown.at(3), "> [O] " + title);
  EXPECT_EQ(shown.at(4), "-");
  cfg->m_bDelObj = 0;
  // Needed because the hook does not run when no menu opens, and the lines of the previous click
  // would still be there.
  shown.clear();
  RightClick(*empty);
  EXPECT_TRUE(shown.empty());
  cfg->m_bObjProp = cfg->m_bDelObj = 1;

  // The series' own menu: its title and "Prop".
  const auto on = PointOn(series);
  ASSERT_TRUE(on.has_value());
  RightClick(*on);
  EXPECT_EQ(shown, (std::vector<std::string>{title + " 19999", "-", "Prop 25006"}));
  gate->SetState(0);

  // Commands the menu does not offer take nothing apart.
  for (INT_PTR command : {INT_PTR{25001}, INT_PTR{25002}, INT_PTR{21000}, INT_PTR{25007}}) {
    answer = command;
    RightClick(*empty);
    EXPECT_EQ(Current()->m_arrPanel.GetSize(), 1) << command;
    EXPECT_EQ(gate->GetBuffer()->GetNT(), series) << command;
    gate->SetState(0);
  }
  // "New Chart" asks the host.
  SEF_SetCallBackPoint(ctrl, host.m_hWnd, kvctest::kNotifyMsg, 0);
  // Notes from the earlier clicks are dropped, so the single one counted below comes from this
  // command.
  host.notes.clear();
  answer = 25003;
  RightClick(*empty);
  platform::PumpThreadMessages();
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].first, 4u);
}

// Paints the same mouse position with and without the cross-hair and compares the time strip, so
// what differs there is the cross-hair's own drawing.
TEST_F(ChartTypes, ReversalCycleCrossHairShowsTheValueUnderTheMouse) {
  ASSERT_EQ(SEF_ProcCType(ctrl, 9, 0), 0);
  ASSERT_EQ(Current()->m_nKind, 7);
  cfg->m_sys.useCrossline = 1;
  CCLPanel* panel = Current()->GetPanel(0);
  ASSERT_NE(panel, nullptr);
  const CRect chart = panel->GetChart()->m_rcChart;
  auto* axis = dynamic_cast<CAxisUnitXRevC*>(Current()->m_pAxisX);
  ASSERT_NE(axis, nullptr);
  const CRect strip = Current()->m_panelX.m_rcPanel;
  ASSERT_FALSE(strip.IsRectEmpty());
  // The host's picture holds the chart window a few pixels in.
  const QPoint offset = gate->GetWidget()->mapTo(gate->GetWidget()->window(), QPoint(0, 0));
  // Pixels of the time strip around a column that the cross-hair changes.
  auto changed = [&](const QImage& with, const QImage& without, int x) {
    int n = 0;
    for (int y = strip.top; y < strip.bottom; ++y)
      for (int dx = -3; dx <= 3; ++dx)
        n += with.pixel(offset.x() + x + dx, offset.y() + y) != without.pixel(offset.x() + x + dx, offset.y() + y);
    return n;
  };
  const struct {
    double fx;
  } rows[] = {{0.25}, {0.6}};
  for (const auto& row : rows) {
    const CPoint at(chart.left + static_cast<int>(chart.Width() * row.fx), chart.top + chart.Height() / 2);
    gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    gate->RequestRedraw(0);
    const QImage with = Grab();
    cfg->m_sys.useCrossline = 0;
    gate->RequestRedraw(0);
    const QImage without = Grab();
    // Switched on again for the next row, whose first picture needs the cross-hair.
    cfg->m_sys.useCrossline = 1;
    EXPECT_GT(changed(with, without, at.x), 10) << row.fx;
    // The band covers 77 to 83 pixels right of the mouse, so the box has to end before that.
    EXPECT_EQ(changed(with, without, at.x + 80), 0) << "the box is at the mouse's column " << row.fx;
    if (row.fx < 0.5) {
      if (const char* folder = std::getenv("QN_KVC_PICTURES"))
        with.save(QString::fromStdString(std::string(folder) + "/revc-crosshair.png"));
    }
    // The box's value is the axis value under the mouse.
    _ST_DRAW_PARAM p;
    // pRect takes a pointer to a rectangle that is not const, hence the copy.
    CRect rect = chart;
    p.pWnd = gate;
    p.pRect = &rect;
    p.ptMouse = at;
    const double value = axis->GetPos2Data(&p);
    // One unit of slack is allowed on either side of the drawn range.
    EXPECT_GE(value, axis->m_dDrawMin - 1);
    EXPECT_LE(value, axis->m_dDrawMax + 1);
  }
  EXPECT_EQ(axis->m_nDecimals, 0);
  // A null parameter is answered with 0 and draws nothing.
  EXPECT_EQ(axis->DrawCross(nullptr), 0);
}

}  // namespace

