// The right-button menus of series, plots, value axes and the panel's
// object list, opened by real presses on the chart window, and the
// commands they answer: delete after the confirmation, properties, the
// axis a panel side shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DataWnd.h"
#include "SeriesFixture.h"
#include "TestModule.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/MenuPicture.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

using kvctest::kAverages;
using kvctest::kOscillator;

class ObjMenuTest : public kvctest::SeriesControlTest {
 protected:
  void SetUp() override {
    SeriesControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(120), 1);
    cfg = gate->GetCtrlCfg();
    cfg->m_sys.useObjmenu = 1;
    cfg->m_sys.useSoli = 1;
    cfg->m_bObjProp = 1;
    cfg->m_bDelObj = 1;
    previous = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
      shown.clear();
      qntest::DescribeMenu(loop.menu, "", shown, true);
      ++menus;
      if (keep) {
        QMenu q;
        qntest::FillQMenu(&q, loop.menu);
        q.adjustSize();
        menuImage = q.grab().toImage();
      }
      if (answers.empty()) return 0;
      const INT_PTR next = answers.front();
      answers.pop_front();
      return next;
    });
    Answer(IDNO);
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous);
    SeriesControlTest::TearDown();
    SF_SetPropInfo("", "", "");
  }
  void Answer(int reply) {
    platform::SetMessageBoxHook([this, reply](HWND, const std::string& text, const std::string&, UINT type) {
      boxes.push_back(text);
      boxTypes.push_back(type);
      return reply;
    });
  }
  void RightClick(CPoint p) {
    QTest::mousePress(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    platform::PumpThreadMessages();
  }
  // A point of the panel's chart area where the hit test finds `obj` (or
  // one of its plots); with null a point where it finds nothing.
  std::optional<CPoint> PointOn(CCLPanel* panel, CDrawObj* obj) {
    const CRect c = panel->GetChart()->m_rcChart;
    for (int x = c.left + c.Width() / 2; x < c.right - 2; x += 3)
      for (int y = c.top + 2; y < c.bottom - 2; y += 1) {
        // Found with the margins of left and right presses alike.
        CCLChartUnit* unit = Layout()->HitTestObjects(panel, CPoint(x, y), 3);
        CCLChartUnit* left = Layout()->HitTestObjects(panel, CPoint(x, y), 2);
        if (!obj && !unit && !left) return CPoint(x, y);
        auto holds = [obj](CCLChartUnit* u) {
          return u && (u->GetObj() == obj || (u->m_pParent && u->m_pParent->GetObj() == obj));
        };
        if (obj && holds(unit) && holds(left)) return CPoint(x, y);
      }
    return std::nullopt;
  }
  CPoint RightAxisPoint(CCLPanel* panel) {
    const CRect r = panel->GetAxis(1)->m_rcAxis;
    return CPoint(r.left + r.Width() / 2, r.top + r.Height() / 3);
  }
  static std::string Title(CDrawObj* obj) {
    std::string title;
    obj->GetTitle(title);
    return title;
  }
  // The chart with the menu drawn at the press point, kept as a picture.
  void KeepWithMenu(CPoint at, const std::string& name) {
    gate->PaintNow(0);
    QImage picture = Grab().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(menuImage.isNull());
    {
      QPainter painter(&picture);
      const int x = std::min(at.x, picture.width() - menuImage.width());
      const int y = std::min(at.y, picture.height() - menuImage.height());
      painter.drawImage(QPoint(std::max(0, x), std::max(0, y)), menuImage);
    }
    if (const char* folder = std::getenv("QN_KVC_PICTURES"))
      picture.save(QString::fromStdString(std::string(folder) + "/" + name));
  }

  CCtrlCfg* cfg = nullptr;
  platform::mfc::ModalHook previous;
  std::vector<std::string> shown;
  std::deque<INT_PTR> answers;
  int menus = 0;
  bool keep = false;
  QImage menuImage;
};

TEST_F(ObjMenuTest, SeriesMenuItemsBySettings) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  gate->PaintNow(0);
  CDOSeries* series = SeriesAt(0);
  ASSERT_NE(series, nullptr);
  CCLPanel* panel = Layout()->GetPanel(1);
  ASSERT_NE(panel, nullptr);
  const auto on = PointOn(panel, series);
  ASSERT_TRUE(on.has_value());
  const std::string title = Title(series) + " 19999 * (off)";
  struct Row {
    int objProp, delObj;
    std::vector<std::string> items;
  } rows[] = {
      {1, 1, {title, "-", "Prop 25006", "Del 25005"}},
      {0, 1, {title, "-", "Del 25005"}},
      {1, 0, {title, "-", "Prop 25006"}},
      {0, 0, {title}},
  };
  for (const Row& row : rows) {
    cfg->m_bObjProp = row.objProp;
    cfg->m_bDelObj = row.delObj;
    shown.clear();
    RightClick(*on);
    EXPECT_EQ(shown, row.items) << row.objProp << row.delObj;
    gate->SetState(0);
  }
  // Object menus off: no menu on the series.
  cfg->m_sys.useObjmenu = 0;
  menus = 0;
  RightClick(*on);
  EXPECT_EQ(menus, 0);
  cfg->m_sys.useObjmenu = 1;
  gate->SetState(0);

  // A fixed series has no menu at all; its plots neither.
  Store()->MarkFixed(series);
  menus = 0;
  RightClick(*on);
  EXPECT_EQ(menus, 0);
}

TEST_F(ObjMenuTest, DeletingASeriesThroughItsMenu) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  gate->PaintNow(0);
  CDOSeries* series = SeriesAt(0);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  const double priceRatio = Layout()->GetPanel(0)->m_dRatio, ratio = Layout()->GetPanel(1)->m_dRatio;
  const INT_PTR axes = Layout()->m_arrAxisY.GetSize();
  ASSERT_EQ(axes, 2);
  const auto on = PointOn(Layout()->GetPanel(1), series);
  ASSERT_TRUE(on.has_value());

  // No keeps the series.
  answers = {25005};
  RightClick(*on);
  EXPECT_EQ(boxes, std::vector<std::string>{"Are you delete?"});
  ASSERT_EQ(boxTypes.back(), 36u);
  EXPECT_EQ(SeriesCount(), 1);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  gate->SetState(0);

  // Yes deletes it with its panel, whose height goes to the price panel,
  // and its value axis.
  Answer(IDYES);
  answers = {25005};
  RightClick(*on);
  EXPECT_EQ(SeriesCount(), 0);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 1);
  EXPECT_DOUBLE_EQ(Layout()->GetPanel(0)->m_dRatio, priceRatio + ratio);
  EXPECT_EQ(Layout()->m_arrAxisY.GetSize(), 1);
  EXPECT_EQ(Layout()->m_sel.pUnit, nullptr);
  EXPECT_EQ(Layout()->m_sel.pSubUnit, nullptr);
  gate->PaintNow(0);
}

TEST_F(ObjMenuTest, SeriesSharingAPanelLeavesItsAxisToTheOthers) {
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  gate->PaintNow(0);
  CDOSeries* averages = SeriesAt(0);
  ASSERT_NE(averages, nullptr);
  ASSERT_EQ(Layout()->GetPanelIndex(averages), 0) << "the averages are drawn over the prices";
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 1);
  CDrawObj* price = gate->GetPriceObj();
  const auto on = PointOn(Layout()->GetPanel(0), averages);
  ASSERT_TRUE(on.has_value());
  Answer(IDYES);
  answers = {25005};
  RightClick(*on);
  EXPECT_EQ(SeriesCount(), 0);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 1) << "the price panel stays";
  EXPECT_EQ(Layout()->GetPanelIndex(price), 0);
  for (int side = 0; side < 2; ++side) EXPECT_EQ(Layout()->GetPanel(0)->GetAxis(side)->m_pAxis, price->GetAxisY());
  gate->PaintNow(0);
}

TEST_F(ObjMenuTest, PanelMenuListsTheSeriesWithTheirCommands) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  gate->PaintNow(0);
  CDOSeries* series = SeriesAt(0);
  CCLPanel* panel = Layout()->GetPanel(1);
  const auto empty = PointOn(panel, nullptr);
  ASSERT_TRUE(empty.has_value());
  keep = true;
  RightClick(*empty);
  keep = false;
  const std::vector<std::string> items = {"Chart Config 25000",
                                          "-",
                                          "Window 2 20999 * (off)",
                                          "> [O] " + Title(series),
                                          "  Prop 22000",
                                          "  Del 21000",
                                          "-",
                                          "New Panel 25001",
                                          "Del Panel 25002",
                                          "-",
                                          "New Chart 25003",
                                          "Del Chart 25004"};
  EXPECT_EQ(shown, items);
  KeepWithMenu(*empty, "panel-menu.png");
  gate->SetState(0);

  // The price panel lists no series; deletion off leaves "Prop" alone.
  const auto onPrice = PointOn(Layout()->GetPanel(0), nullptr);
  ASSERT_TRUE(onPrice.has_value());
  RightClick(*onPrice);
  EXPECT_EQ(shown.at(1), "-");
  EXPECT_EQ(shown.at(2), "New Panel 25001");
  gate->SetState(0);
  cfg->m_bDelObj = 0;
  RightClick(*empty);
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.begin() + 5),
            (std::vector<std::string>{"> [O] " + Title(series), "  Prop 22000"}));
  gate->SetState(0);
  cfg->m_bDelObj = 1;

  // 22000 opens the series' properties.
  module.Taken();
  answers = {22000};
  RightClick(*empty);
  EXPECT_EQ(module.Taken().rfind("Run ", 0), 0u);
  EXPECT_EQ(Layout()->m_sel.pUnit, nullptr);
  gate->SetState(0);

  // 21000 asks first: No keeps the series, Yes deletes it.
  boxes.clear();
  answers = {21000};
  RightClick(*empty);
  EXPECT_EQ(boxes, std::vector<std::string>{"Are you delete?"});
  EXPECT_EQ(SeriesCount(), 1);
  gate->SetState(0);
  Answer(IDYES);
  answers = {21000};
  RightClick(*empty);
  EXPECT_EQ(SeriesCount(), 0);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 1);
  // The list of the menu is gone with the series: its commands do nothing.
  for (int command : {21000, 22000, 21001, 22005, 20999}) EXPECT_EQ(Layout()->OnObjListCmd(command), 0) << command;
}

// The panel menu's New Panel adds an empty panel below, its share taken
// from the price panel; Del Panel asks first (No keeps the panel), takes
// the panel out with its series and gives its share to the price panel;
// the price panel refuses, saying why, and asks nothing.
TEST_F(ObjMenuTest, PanelMenuAddsAndDeletesPanels) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  gate->PaintNow(0);
  ASSERT_EQ(SeriesCount(), 1);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  CCLPanel* price = Layout()->GetPanel(0);
  const double priceRatio = price->m_dRatio, oscillatorRatio = Layout()->GetPanel(1)->m_dRatio;
  const auto onPrice = PointOn(price, nullptr);
  ASSERT_TRUE(onPrice.has_value());
  answers = {25001};
  RightClick(*onPrice);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 3);
  CCLPanel* added = Layout()->GetPanel(2);
  EXPECT_DOUBLE_EQ(added->m_dRatio, priceRatio * cfg->m_sys.ratiopnl);
  EXPECT_DOUBLE_EQ(price->m_dRatio, priceRatio - added->m_dRatio);
  EXPECT_GT(added->GetChart()->m_rcChart.Height(), 0) << "laid out at once";
  gate->SetState(0);
  gate->PaintNow(0);

  struct Row {
    const char* what;
    int panel, reply;
    std::vector<std::string> boxes;
    INT_PTR panels;
    int series;
  } rows[] = {
      {"the empty panel, answered No", 2, IDNO, {"Are you delete?"}, 3, 1},
      {"the empty panel, answered Yes", 2, IDYES, {"Are you delete?"}, 2, 1},
      {"the oscillator's panel, answered Yes", 1, IDYES, {"Are you delete?"}, 1, 0},
      {"the price panel", 0, IDYES, {"You cannot delete this panel that has price data."}, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CCLPanel* panel = Layout()->GetPanel(row.panel);
    ASSERT_NE(panel, nullptr);
    const auto empty = PointOn(panel, nullptr);
    ASSERT_TRUE(empty.has_value());
    boxes.clear();
    Answer(row.reply);
    answers = {25002};
    RightClick(*empty);
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_EQ(Layout()->m_arrPanel.GetSize(), row.panels);
    EXPECT_EQ(SeriesCount(), row.series);
    EXPECT_EQ(Layout()->GetPanel(0), price);
    gate->SetState(0);
    gate->PaintNow(0);
  }
  EXPECT_DOUBLE_EQ(price->m_dRatio, priceRatio + oscillatorRatio) << "the shares given back";
  EXPECT_EQ(Layout()->m_arrAxisY.GetSize(), 1) << "the oscillator's value axis went with it";
}

TEST_F(ObjMenuTest, ProtectedSeriesOfferNoDeleteInThePanelMenu) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  gate->PaintNow(0);
  Store()->MarkFixed(SeriesAt(0));
  const auto empty = PointOn(Layout()->GetPanel(1), nullptr);
  ASSERT_TRUE(empty.has_value());
  RightClick(*empty);
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(shown[3], "> [O] " + Title(SeriesAt(0)));
  EXPECT_EQ(shown[4], "  Prop 22000");
  EXPECT_EQ(shown[5], "-");
  // Asked directly, the delete command refuses it too.
  Answer(IDYES);
  boxes.clear();
  EXPECT_EQ(Layout()->OnObjListCmd(21000), 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(SeriesCount(), 1);
}

TEST_F(ObjMenuTest, AxisMenuChoosesTheAxisASideShows) {
  // Two oscillators in one panel, each on its own axis: the saved text of
  // two panels made into one whose left side shows the second's axis.
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  CString out;
  ASSERT_EQ(SEF_SaveUserDataEx(ctrl, &out, nullptr, nullptr, "K", "", 0, 0), 1);
  std::string text = out.GetString();
  const std::string sides = "y_0\t=\"1\"\t\ty_1\t=\"1\"";
  const size_t second = text.find(sides);
  ASSERT_NE(second, std::string::npos) << text;
  text.replace(second, sides.size(), "y_0\t=\"2\"\t\ty_1\t=\"1\"");
  const size_t from = text.find("</CUNIT>", second) + std::string("</CUNIT>\r\n").size();
  const size_t to = text.find("\t\t\t\t\t<CUNIT", from);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && to > from) << text;
  text.erase(from, to - from);
  ASSERT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, base.Write("two.crt", text).c_str(), "key", "K"), 0);
  ASSERT_EQ(Feed(120), 1);
  gate->PaintNow(0);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  ASSERT_EQ(SeriesCount(), 2);
  CDOSeries* first = SeriesAt(0);
  CDOSeries* other = SeriesAt(1);
  CCLPanel* panel = Layout()->GetPanel(1);
  ASSERT_EQ(Layout()->GetPanelIndex(other), 1);
  ASSERT_NE(first->GetAxisY(), other->GetAxisY());
  ASSERT_EQ(panel->GetAxis(1)->m_pAxis, first->GetAxisY());
  ASSERT_EQ(panel->GetAxis(0)->m_pAxis, other->GetAxisY());

  const CPoint axis = RightAxisPoint(panel);
  const std::string a = Title(first), b = Title(other);
  keep = true;
  RightClick(axis);
  keep = false;
  EXPECT_EQ(shown, (std::vector<std::string>{a + " 20000 *", "-", b + " 20001"}));
  KeepWithMenu(axis, "axis-menu.png");
  // Choosing the other axis: the right side shows the second's axis.
  answers = {20001};
  RightClick(axis);
  EXPECT_EQ(panel->GetAxis(1)->m_pAxis, other->GetAxisY());
  RightClick(axis);
  EXPECT_EQ(shown, (std::vector<std::string>{a + " 20000", "-", b + " 20001 *"}));
  // Unknown choices and the side's own axis change nothing.
  for (int index : {1, 2, -1, 50}) EXPECT_EQ(Layout()->SelectAxisY(index), 0) << index;
  EXPECT_EQ(panel->GetAxis(1)->m_pAxis, other->GetAxisY());
  EXPECT_EQ(Layout()->SelectAxisY(0), 1);
  EXPECT_EQ(panel->GetAxis(1)->m_pAxis, first->GetAxisY());
  // Away from the axes the same press opens the panel menu.
  const auto empty = PointOn(panel, nullptr);
  ASSERT_TRUE(empty.has_value());
  RightClick(*empty);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "Chart Config 25000");
}

TEST_F(ObjMenuTest, PriceAxisMenuHasThePriceAndItsCompanions) {
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  gate->PaintNow(0);
  CDrawObj* price = gate->GetPriceObj();
  CAxisUnit* axis = price->GetAxisY();
  ASSERT_NE(axis, nullptr);
  RightClick(RightAxisPoint(Layout()->GetPanel(0)));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], Title(axis->GetDO(0)) + " 20000 *");
  for (int j = 1; j < axis->GetDOCount(); ++j)
    EXPECT_EQ(shown.at(static_cast<size_t>(j)), "- " + Title(axis->GetDO(j)) + " 20000");
}

}  // namespace

namespace {

// The host's display commands on a selected series: 6 opens its
// properties when object properties are allowed, 5 deletes it as the
// Delete key does, only while the series is selected, deletion is allowed
// and the series is not fixed; 1 shows the data window when the settings
// ask.
TEST_F(ObjMenuTest, HostCommandsOnTheSelectedSeries) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  gate->PaintNow(0);
  CDOSeries* series = SeriesAt(0);
  const auto on = PointOn(Layout()->GetPanel(1), series);
  ASSERT_TRUE(on.has_value());
  // A press on the series selects it afresh.
  auto select = [this](CPoint at) {
    gate->SetState(0);
    Layout()->ClearSel(0);
    QTest::mouseClick(gate->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    platform::PumpThreadMessages();
    return gate->GetToolState() == 3 && Layout()->m_sel.pSubUnit;
  };

  struct Case {
    const char* name;
    int command, objprop, delobj;
    bool opened;
    int seriesLeft;
  };
  const Case cases[] = {
      {"properties refused", 6, 0, 1, false, 1},
      {"properties", 6, 1, 1, true, 1},
      {"deletion refused", 5, 1, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(select(*on));
    cfg->m_bObjProp = c.objprop;
    cfg->m_bDelObj = c.delobj;
    module.Taken();
    EXPECT_EQ(SEF_ProcDType(ctrl, c.command, 0), 0);
    EXPECT_EQ(module.Taken().rfind("Run ", 0) == 0, c.opened);
    EXPECT_EQ(SeriesCount(), c.seriesLeft);
  }
  cfg->m_bDelObj = 1;
  ASSERT_TRUE(select(*on));
  EXPECT_EQ(SEF_ProcDType(ctrl, 5, 0), 0);
  EXPECT_EQ(SeriesCount(), 0);
  EXPECT_EQ(gate->GetToolState(), 0);
  EXPECT_TRUE(boxes.empty()) << "the Delete key asks nothing";
  // Nothing selected any more: nothing to delete or open.
  EXPECT_EQ(SEF_ProcDType(ctrl, 5, 0), 0);
  EXPECT_EQ(SEF_ProcDType(ctrl, 6, 0), 0);
  EXPECT_EQ(module.Taken().rfind("Run ", 0), std::string::npos);

  // A fixed series stays.
  ASSERT_EQ(SEF_AddSeriesEx(ctrl, 0, kOscillator, nullptr, 0), 0);
  gate->PaintNow(0);
  ASSERT_EQ(SeriesCount(), 1);
  const auto onFixed = PointOn(Layout()->GetPanel(1), SeriesAt(0));
  ASSERT_TRUE(onFixed.has_value());
  ASSERT_TRUE(select(*onFixed));
  EXPECT_EQ(SEF_ProcDType(ctrl, 5, 0), 0);
  EXPECT_EQ(SeriesCount(), 1);

  cfg->m_sys.showData = 0;
  EXPECT_EQ(SEF_ProcDType(ctrl, 1, 0), 0);
  EXPECT_EQ(kvc::DataWnd(), nullptr);
  cfg->m_sys.showData = 1;
  EXPECT_EQ(SEF_ProcDType(ctrl, 1, 0), 0);
  ASSERT_NE(kvc::DataWnd(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(kvc::DataWnd()->m_hWnd));
  SEF_HideDataWnd(ctrl);
}

}  // namespace
