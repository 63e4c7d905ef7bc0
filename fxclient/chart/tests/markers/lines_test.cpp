// The markers' price lines: placed at the record's price, dragged to ask
// for an amendment, hidden while off the chart, and the picture of orders,
// a position and a base line with their comment boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawParam.h"
#include "MarkerFixture.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"

#include <QTest>

QNTEST_QT_APPLICATION();

namespace {

using kvctest::MarkerTest;

class MarkerLines : public MarkerTest {
 protected:
  CDOOrderUnit* UnitOf(CDrawObj* marker) {
    auto* pack = dynamic_cast<CDOBLPack*>(marker);
    return pack && !pack->Units().IsEmpty() ? dynamic_cast<CDOOrderUnit*>(pack->Units()[0]) : nullptr;
  }
  CDOPositUnit* PositUnitOf(CDrawObj* marker) {
    auto* pack = dynamic_cast<CDOBLPack*>(marker);
    return pack && !pack->Units().IsEmpty() ? dynamic_cast<CDOPositUnit*>(pack->Units()[0]) : nullptr;
  }
  void Paint() { gate->PaintNow(0); }
  CRect Area() { return Layout()->GetPanel(0)->GetChart()->m_rcChart; }
  // The pixel row of a price on the price axis.
  int RowOf(double value) {
    auto* axis = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
    const CRect r = Area();
    return axis->GetData2PixelEx(gate, r, axis->m_dDrawMin, value, r.Height(), 0, 0);
  }
  // The one notice the host had since its notes were cleared, an amend
  // request, read back from the chart.
  _ST_OEP_ORDER_REQ OneAmend() {
    Pump();
    EXPECT_EQ(host.notes.size(), 1u);
    if (!host.notes.empty()) {
      EXPECT_EQ(host.notes[0].second, 82);
    }
    _ST_OEP_ORDER_REQ read;
    gate->RunOrderCmd(80, &read);
    EXPECT_EQ(read.nCode, 82);
    return read;
  }
  double PriceAtRow(int y) {
    auto* axis = dynamic_cast<CAxisUnitY*>(price->GetAxisY());
    _ST_DRAW_PARAM p;
    CRect r = Area();
    p.pWnd = gate;
    p.pRect = &r;
    return axis->GetPos2Data(&p, CPoint(0, y), price);
  }
};

TEST_F(MarkerLines, UnitsFollowTheirRecords) {
  _ST_OEP_ORDER a = Order("売", 150.0, 2);
  _ST_OEP_POSIT p = Posit("買", 149.0);
  SEF_OrderCmd(ctrl, 1, &a);
  SEF_OrderCmd(ctrl, 21, &p);
  CDOOrderUnit* line = UnitOf(OrderAt(0));
  CDOPositUnit* posLine = PositUnitOf(PositAt(0));
  ASSERT_TRUE(line && posLine);
  EXPECT_EQ(line->GetType(), 0x30901);
  EXPECT_EQ(posLine->GetType(), 0x30902);
  EXPECT_EQ(line->GetExtraID(), 2);
  EXPECT_EQ(posLine->GetExtraID(), 0);
  EXPECT_EQ(line->GetDORef(), OrderAt(0));
  double value = 0;
  ASSERT_EQ(line->GetDefaultData(&value), 1);
  EXPECT_EQ(value, 152.0) << "leg 2's price";
  ASSERT_EQ(posLine->GetDefaultData(&value), 1);
  EXPECT_EQ(value, 149.0);
  EXPECT_EQ(line->CanICreateDummy(8), 0);
  EXPECT_EQ(line->CanICreateDummy(1), 1);
  EXPECT_EQ(posLine->CanICreateDummy(1), 0);
  EXPECT_EQ(posLine->CanIHitTest(0), 0);
  EXPECT_EQ(posLine->CanIHitTest(1), 1);
  // A second point replaces the first.
  line->AddNextData(nullptr, a.nDate, 0, 151.0);
  EXPECT_EQ(line->GetDataSize(), 1);
  // Clones keep the placed point.
  CDrawObj* copy = line->Clone();
  auto* unit = dynamic_cast<CDOOrderUnit*>(copy);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->m_ptSaved.value, 151.0);
  delete copy;
}

TEST_F(MarkerLines, DraggingAnOrderLineAsksForAnAmendOnlyWhenMoved) {
  _ST_OEP_ORDER a = Order("売", 150.0, 1);
  SEF_OrderCmd(ctrl, 1, &a);
  Paint();
  CDOOrderUnit* line = UnitOf(OrderAt(0));
  ASSERT_NE(line, nullptr);
  _ST_OBJ_EVENT ev;
  ev.pWnd = gate;
  ev.pObj = line;
  ev.nKind = 1;
  // Released where it was: nothing is sent.
  host.notes.clear();
  EXPECT_EQ(line->EventLBtnUp(gate, &ev), 1);
  Pump();
  EXPECT_TRUE(host.notes.empty());
  // Dragged 30 pixels up and released: one amend with the new price.
  _ST_DRAW_PARAM p;
  CRect area = Area();
  Layout()->FillParam(p, nullptr);
  p.pRect = &area;
  const int y = RowOf(151.0) - 30;
  line->ChangeRawData(&p, nullptr, price->GetAxisY(), CPoint(200, y));
  const double moved = line->Points().front().value;
  EXPECT_GT(moved, 151.0);
  EXPECT_NEAR(moved, PriceAtRow(y), 1e-9);
  EXPECT_EQ(line->EventLBtnUp(gate, &ev), 1);
  const _ST_OEP_ORDER_REQ read = OneAmend();
  EXPECT_EQ(read.nLeg, 1);
  EXPECT_DOUBLE_EQ(read.order.dNewPrice[1], moved);
  EXPECT_EQ(read.order.dNewPrice[0], 0);
  EXPECT_EQ(line->Points().front().value, 151.0) << "back at the order's price";
  // A drag that ends with the selection, not a release, is put back too.
  line->ChangeRawData(&p, nullptr, price->GetAxisY(), CPoint(200, y));
  line->SetSelRawData(nullptr, 0.0);
  EXPECT_EQ(line->Points().front().value, 151.0);
  // Position lines cannot be dragged.
  _ST_OEP_POSIT pos = Posit("買", 149.0);
  SEF_OrderCmd(ctrl, 21, &pos);
  CDOPositUnit* posLine = PositUnitOf(PositAt(0));
  posLine->SetSelStatus(3);
  EXPECT_EQ(posLine->EventLBtnDn(gate, &ev), 0);
  EXPECT_EQ(posLine->GetSelStatus(), 0);
}

// The same with the mouse, as the user drags: pressed on the line, moved
// up with the button held and let go there, the line asks once for an
// amend at the price it was let go at and goes back to its order's price.
TEST_F(MarkerLines, AnOrderLineDraggedWithTheMouseAsksForAnAmendWhereItIsLetGo) {
  _ST_OEP_ORDER a = Order("売", 150.0);
  SEF_OrderCmd(ctrl, 1, &a);
  Paint();
  CDOOrderUnit* line = UnitOf(OrderAt(0));
  ASSERT_NE(line, nullptr);
  QWidget* widget = gate->GetWidget();
  const CRect area = Area();
  const int x = area.left + area.Width() * 3 / 4, y = RowOf(150.0);
  host.notes.clear();
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  QTest::mouseMove(widget, QPoint(x, y - 15));
  QTest::mouseMove(widget, QPoint(x, y - 30));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(x, y - 30));
  const _ST_OEP_ORDER_REQ read = OneAmend();
  EXPECT_EQ(read.nLeg, 0);
  EXPECT_NEAR(read.order.dNewPrice[0], PriceAtRow(y - 30), 1e-9);
  EXPECT_EQ(line->Points().front().value, 150.0) << "back at the order's price";
}

// The shipped menu of an order line, opened with the right button on the
// line's label: it offers what the order allows (amend, cancel), and the
// item chosen asks the host for that order's request.
TEST_F(MarkerLines, TheLabelsMenuOffersWhatTheOrderAllows) {
  // The menus and the modal hook are the library's and the process's: the
  // test leaves them empty and as they were, however it ends.
  struct Restore {
    std::string empty;
    platform::mfc::ModalHook hook;
    ~Restore() {
      SF_LoadMenuData(empty.c_str(), 1);
      platform::mfc::SetModalHook(hook);
    }
  } restore{base.Write("nomenu.crt", "<MENU>\n</MENU>\n"), {}};
  ASSERT_EQ(SF_LoadMenuData(QN_SOURCE_DIR "/fxclient/chart/home/Chart/System/menu.crt", 1), 1);
  const std::string amend = platform::Utf8ToSjis("注文訂正"), cancel = platform::Utf8ToSjis("注文取消");
  std::vector<std::string> shown;
  std::string choose;
  restore.hook = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
        if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
        INT_PTR chosen = 0;
        for (UINT i = 0; i < loop.menu->GetMenuItemCount(); ++i) {
          CString text;
          loop.menu->GetMenuString(i, text, MF_BYPOSITION);
          shown.push_back(text.GetString());
          if (text.GetString() == choose) chosen = loop.menu->GetMenuItemID(static_cast<int>(i));
        }
        return chosen;
      });
  struct Case {
    const char* cancelable;
    const char* amendable;
    std::vector<std::string> items;
    const std::string* choose;
    LPARAM request;  // 0: none
  } cases[] = {
      {"1", "1", {amend, cancel}, &cancel, 83},
      {"1", "1", {amend, cancel}, &amend, 82},
      {"0", "1", {amend}, &amend, 82},
      {"1", "0", {cancel}, &cancel, 83},
      {"0", "0", {}, nullptr, 0},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("cancel ") + c.cancelable + ", amend " + c.amendable;
    SEF_OrderCmd(ctrl, 0, nullptr);
    _ST_OEP_ORDER a = Order("買", 150.0);
    a.strText[7] = c.cancelable;
    a.strText[8] = c.amendable;
    SEF_OrderCmd(ctrl, 1, &a);
    Paint();
    CDOComment* label = CommentOf(OrderAt(0));
    ASSERT_NE(label, nullptr) << name;
    const CPoint at = label->Box().CenterPoint();
    shown.clear();
    choose = c.choose ? *c.choose : "";
    host.notes.clear();
    QTest::mousePress(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
    QTest::mouseRelease(gate->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(at.x, at.y));
    Pump();
    EXPECT_EQ(shown, c.items) << name;
    if (!c.request) {
      EXPECT_TRUE(host.notes.empty()) << name;
      continue;
    }
    ASSERT_EQ(host.notes.size(), 1u) << name;
    EXPECT_EQ(host.notes[0].second, c.request) << name;
    _ST_OEP_ORDER_REQ read;
    gate->RunOrderCmd(80, &read);
    EXPECT_EQ(read.nCode, c.request) << name;
    if (c.request == 82) {
      EXPECT_DOUBLE_EQ(read.order.dNewPrice[0], 150.0) << name << ": the amend starts at the order's price";
    }
    // The pause of the right button after a notice to the host ends when
    // its timer fires.
    EXPECT_EQ(gate->IsHostBusy(), 1) << name;
    gate->SendMessage(WM_TIMER, CGateWnd::kHostBusyTimer, 0);
    ASSERT_EQ(gate->IsHostBusy(), 0) << name;
  }
}

TEST_F(MarkerLines, LinesHideOffTheChartAndComeBack) {
  _ST_OEP_ORDER a = Order("売", 150.0);
  SEF_OrderCmd(ctrl, 1, &a);
  Paint();
  CDOOrderFX1* order = OrderAt(0);
  CDOOrderUnit* line = UnitOf(order);
  ASSERT_TRUE(order && line);
  EXPECT_EQ(line->GetShowState(), 1);
  EXPECT_EQ(order->GetTipText(nullptr, nullptr, CPoint()), "") << "shown lines have no tip";
  // A price above the chart unit hides the line and its marker.
  line->Points().front().value = PriceAtRow(Area().top - 20);
  Paint();
  EXPECT_EQ(line->GetShowState(), 0);
  EXPECT_EQ(order->GetShowState(), 0);
  EXPECT_EQ(order->GetTipText(nullptr, nullptr, CPoint()), order->GetCommentData());
  // Back inside, the next paint shows it again.
  line->Points().front().value = 150.0;
  Paint();
  EXPECT_EQ(line->GetShowState(), 1);
  EXPECT_EQ(order->GetShowState(), 1);
}

TEST_F(MarkerLines, OrdersPositionAndBaseLinePicture) {
  cfg->m_sys.reAdjustCommentPosition = 1;
  cfg->m_sys.useIconMode = 1;
  // The side texts come from the host as Shift-JIS: "売" and "買".
  const char* sell = "\x94\x84";
  const char* buy = "\x94\x83";
  _ST_OEP_ORDER first[3] = {Order(sell, 151.0, 0), Order(sell, 151.0, 1), Order(sell, 151.0, 2)};
  _ST_OEP_ORDER second[3] = {Order(buy, 147.5, 0, "20,000", "5,000"), Order(buy, 147.5, 1, "20,000", "5,000"),
                             Order(buy, 147.5, 2, "20,000", "5,000")};
  for (auto* set : {first, second}) {
    for (int leg = 0; leg < 3; ++leg) {
      set[leg].dPrice[1] = set[0].dPrice[0] + 0.8;
      set[leg].dPrice[2] = set[0].dPrice[0] + 0.8;
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", set[leg].dPrice[1]);
      set[leg].strText[2] = text;
      SEF_OrderCmd(ctrl, 1, &set[leg]);
    }
  }
  SEF_OrderCmd(ctrl, 9, nullptr);
  _ST_OEP_POSIT pos = Posit(buy, 149.2);
  SEF_OrderCmd(ctrl, 21, &pos);
  SEF_OrderCmd(ctrl, 29, nullptr);
  // A base line on the price data.
  CDrawObj* base = EC_CreateDrawObj(KIND_LS, LS_BASELINE);
  ASSERT_NE(base, nullptr);
  auto* baseLine = dynamic_cast<CDOLS*>(base);
  _ST_DODLS pt;
  pt.date = 1250110;
  pt.value = 148.4;
  baseLine->Points().push_back(pt);
  baseLine->SetDORef(price);
  CCLChartUnit* priceUnit = Layout()->GetPanel(0)->GetChart()->FindUnit(price);
  ASSERT_NE(priceUnit, nullptr);
  Layout()->AddLSUnit(Layout()->GetPanel(0), priceUnit, base);
  Paint();
  const QImage picture = Grab();
  ASSERT_FALSE(picture.isNull());
  kvctest::KeepPicture(picture, "orders.png");
  // Every box of a shown line lies inside the chart area.
  const CRect area = Area();
  for (int i = 0; i < price->OrderList().GetSize(); ++i) {
    if (OrderAt(i)->GetShowState() == 0) continue;
    const CRect box = CommentOf(OrderAt(i))->Box();
    EXPECT_GE(box.left, area.left);
    EXPECT_LE(box.right, area.right);
    EXPECT_GE(box.top, area.top);
    EXPECT_LE(box.bottom, area.bottom);
  }
  // The lines sit at their prices: the order pen's colour on the row of
  // 151.00 right of the anchor, and not a few rows away.
  const DWORD pen = cfg->m_penOrderRight[0].clr;
  const auto greenness = [&](int y) {
    const QRgb c = picture.pixel(area.right - 5, y);
    return qGreen(c) - (qRed(c) + qBlue(c)) / 2;
  };
  ASSERT_EQ(pen, 0x00FF00u);
  const int y = RowOf(151.0);
  EXPECT_GT(std::max({greenness(y - 1), greenness(y), greenness(y + 1)}), 120);
  EXPECT_LT(greenness(y + 6), 60);
  Layout()->RemoveObj(base);
  delete base;
}

}  // namespace
