// Series in a chart control: adding them through the engine manager with
// every result code, the refusal on a non-time layout, the series dialog,
// removing them, and which data operations scrolling, zooming, resizing
// and real-time ticks cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ObjKinds.h"
#include "Plot.h"
#include "SeriesFixture.h"
#include "platform/mfc/controls.h"
#include "XmlPack.h"
#include "qntest/QtApplication.h"

// Drives series through the exported functions of a chart control and checks three things after
// each step: the series in the store, the panels of the layout and the calls that reached the
// engine. Every test starts from a control with 200 bars and no series. The engine's counters
// separate a full computation, operation 0, from a real-time update, operation 1, which is how the
// tests tell that a scroll or a tick caused no more work than it should. Counts are reset with
// ForgetCalls just before the step that is measured, as adding a series computes as well.
QNTEST_QT_APPLICATION();

namespace {

using kvctest::kAverages;
using kvctest::kFailing;
using kvctest::kOscillator;

class SeriesControl : public kvctest::SeriesControlTest {
 protected:
  // The base class must run first, because Create reads the engine lists it writes.
  void SetUp() override {
    SeriesControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(Feed(200), 1);
  }
  // Panels are compared by index and not by pointer, so a series shares the price panel when its
  // index equals PriceIndex().
  int PanelOf(CDrawObj* obj) { return Layout()->GetPanelIndex(obj); }
  int PriceIndex() { return PanelOf(gate->GetPriceObj()); }
};

TEST_F(SeriesControl, AveragesShareThePricePanelAndTheOscillatorTakesOneBelow) {
  // Taken before anything is added, as the later checks are relative to it.
  const INT_PTR panels = Layout()->m_arrPanel.GetSize();
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  ASSERT_EQ(SeriesCount(), 1);
  CDOSeries* averages = SeriesAt(0);
  ASSERT_NE(averages, nullptr);
  EXPECT_EQ(averages->GetName(), "Averages");
  EXPECT_EQ(PanelOf(averages), PriceIndex());
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), panels);
  EXPECT_EQ(gate->GetDataEng()->IndexOf(0, averages), 0);
  // One line for each period in the series list, 5 and 20, with the shorter one first.
  ASSERT_EQ(averages->Plots(PLOT_LINE).GetSize(), 2);
  auto* ma5 = dynamic_cast<CDOPlotLine*>(averages->Plots(PLOT_LINE)[0]);
  ASSERT_NE(ma5, nullptr);
  ASSERT_EQ(ma5->GetDataSize(), 200);
  // An average over 5 bars needs bars 0 to 4, so index 3 has no value yet and index 4 has the
  // first. The line still holds an entry for each of the 200 bars.
  EXPECT_EQ(ma5->m_arrData[3].nFlag, 0) << "no value before a full period";
  EXPECT_EQ(ma5->m_arrData[4].nFlag, 1);

  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  ASSERT_EQ(SeriesCount(), 2);
  CDOSeries* oscillator = SeriesAt(1);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), panels + 1);
  // The new panel is appended, so its index equals the old count: with 1 panel before, the
  // oscillator is in panel 1.
  EXPECT_EQ(PanelOf(oscillator), static_cast<int>(panels));
  EXPECT_EQ(oscillator->m_arrBaseLine.GetSize(), 3);
  EXPECT_GT(Calls(0), 1) << "each added series was computed";
}

// With the last values on the value axes, an oscillator's panel shows the
// last value of its line on its axes as the price panel shows the last
// price: the lines are units below their series, reached by the chain.
TEST_F(SeriesControl, AnOscillatorsPanelShowsItsLinesLastValueOnItsAxis) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  ASSERT_EQ(SeriesCount(), 1);
  const int index = PanelOf(SeriesAt(0));
  ASSERT_GT(index, PriceIndex());
  CCLPanel* panel = Layout()->m_arrPanel[index];
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  // The chart is painted twice with only this switch changed, so the pixels that differ between
  // the two pictures are the last-value boxes.
  cfg->m_bLVYAxis = 1;
  gate->PaintNow(0);
  const QImage marked = Grab();
  cfg->m_bLVYAxis = 0;
  gate->PaintNow(0);
  const QImage plain = Grab();
  ASSERT_EQ(marked.size(), plain.size());
  // In each strip a whole box, clear of the strip's sides and beside the
  // chart (a box laid out for the other side is cut by a narrow strip's
  // edge).
  for (int side : {0, 1}) {
    CCLAxis* axis = panel->GetAxis(side);
    // A side without an axis, or with an empty strip, shows no box and is passed over.
    if (!axis || axis->m_rcAxis.IsRectEmpty()) continue;
    SCOPED_TRACE(side == 1 ? "the right strip" : "the left strip");
    const CRect strip = axis->m_rcAxis;
    // The bounds start crossed over, left at the strip's right edge and right at its left, so that
    // the first differing pixel sets both.
    int inked = 0, left = strip.right, right = strip.left;
    for (int y = strip.top; y < strip.bottom; ++y)
      for (int x = strip.left; x < strip.right; ++x)
        if (marked.pixel(x, y) != plain.pixel(x, y)) {
          ++inked;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    EXPECT_GT(inked, 50) << "the line's last value in its box";
    EXPECT_GT(left, strip.left) << "the box's left side";
    // strip.right is one past the last column, so a box that ends before strip.right - 1 leaves at
    // least one column free.
    EXPECT_LT(right, strip.right - 1) << "the box's right side";
    // Beside the chart, where the strip's labels and the price's box stand.
    if (side == 1)
      EXPECT_LT(left - strip.left, strip.right - right);
    else
      EXPECT_LT(strip.right - right, left - strip.left);
  }
}

TEST_F(SeriesControl, AddSeriesExResultCodes) {
  EXPECT_EQ(SEF_AddSeriesEx(nullptr, 0, kAverages, nullptr, 0), -1) << "no control";
  // Slots 0 and 1 are used in this test; slot 2 is refused before anything is stored, as the count
  // shows.
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, 2), -3) << "no such slot";
  EXPECT_EQ(SeriesCount(), 0);
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, 0), 0);
  ASSERT_EQ(SeriesCount(), 1);
  CDrawObj* fixed = Store()->GetSeries(0);
  EXPECT_TRUE(Store()->IsFixedObj(fixed));
  // The result is 0 here just as for the first call, so only the unchanged count shows that no
  // second series was made.
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, 0), 0) << "the slot holds that series already";
  EXPECT_EQ(SeriesCount(), 1);
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kOscillator, nullptr, 0), 0) << "another series replaces the slot's";
  ASSERT_EQ(SeriesCount(), 1);
  // The count stays at 1 through the exchange, so the id has to be checked to see that the slot's
  // series is the new one.
  EXPECT_EQ(Store()->GetSeries(0)->GetExtraID(), kOscillator);
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, -1), 0) << "a negative slot adds a plain series";
  EXPECT_EQ(SeriesCount(), 2);

  // The series dialog on insertion: a negative answer cancels.
  gate->GetCtrlCfg()->m_bFPosSeries = 1;
  // The first argument is the answer the dialog gives and the second makes it throw. The dialog
  // takes part only from here on, after m_bFPosSeries is set.
  module.set(-1, 0);
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, 1), -2);
  EXPECT_EQ(SeriesCount(), 2);
  // Taken returns the recorded calls as text and empties the record, so the string holds this one
  // run. Its last number is the chart's panel count.
  EXPECT_EQ(module.Taken(), "Run 0 1 0 -1 " + std::to_string(gate->CountPanels()) + ";");
  module.set(0, 0);
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, 1), 0);
  EXPECT_EQ(SeriesCount(), 3);
  module.set(0, 1);
  // The call returns 0 although nothing is added, unlike the -2 for a negative answer above, so
  // the count is what proves the cancelled insertion.
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kOscillator, nullptr, -1), 0) << "a dialog that throws cancels too";
  EXPECT_EQ(SeriesCount(), 3);
}

TEST_F(SeriesControl, EnginesThatFailAddNothing) {
  // Each case breaks at a different point: creation, first computation, id lookup, and a kind
  // above or below those with engines.
  const struct {
    int type, id;
    const char* why;
  } cases[] = {
      {0, 0x1FFFF, "the engine throws while creating"},
      {0, kFailing, "the first computation throws"},
      {0, 0x7777, "an id without a series"},
      {9, kAverages, "a kind without engines"},
      {-1, kAverages, "a negative kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SEF_AddSeries(ctrl, c.type, c.id, nullptr);
    EXPECT_EQ(SeriesCount(), 0);
    // A failing engine is not reported by the result, which is 0 as for a success; the series
    // count has to be read.
    EXPECT_EQ(SEF_AddSeriesEx(ctrl, c.type, c.id, nullptr, 0), 0);
    EXPECT_EQ(SeriesCount(), 0);
  }
  // One panel is the price panel alone, so a series that failed in its first computation has also
  // given back any panel it was to use.
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 1) << "no panel was left behind";
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  EXPECT_EQ(SeriesCount(), 1) << "the chart goes on";
}

TEST_F(SeriesControl, NonTimeLayoutRefusesSeries) {
  // The kind is overwritten directly and restored before the checks, so the rest of the test and
  // the teardown see the real layout again.
  const int kind = Layout()->m_nKind;
  Layout()->m_nKind = 3;  // a Kagi layout is current
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  EXPECT_EQ(SEF_AddSeriesEx(ctrl, 0, kAverages, nullptr, 0), 1);
  Layout()->m_nKind = kind;
  EXPECT_EQ(SeriesCount(), 0);
  // Both ways of adding show the message, one box for each call, and SEF_AddSeriesEx also answers
  // 1.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "You can't apply series at This layout.");
  // The mask keeps the icon bits of the message box type; 0x30 is the Windows warning icon.
  EXPECT_EQ(boxTypes[0] & 0xF0, 0x30u);
}

TEST_F(SeriesControl, RemovingASeriesTakesItsPanelAndListEntry) {
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  ASSERT_EQ(SeriesCount(), 1);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  CDrawObj* oscillator = Store()->GetSeries(0);
  gate->RemoveSeries(oscillator);
  EXPECT_EQ(SeriesCount(), 0);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 1);
  // The engine manager keeps its own list beside the store, and both must lose the series, or
  // later ticks would still reach it.
  EXPECT_TRUE(gate->GetDataEng()->List(0).IsEmpty());
  ForgetCalls();
  // The draw must succeed, otherwise a count of 0 would prove nothing.
  ASSERT_NE(SEF_DrawRT(ctrl, 0), 0);
  EXPECT_EQ(Calls(1), 0) << "a removed series is not told about ticks";
}

TEST_F(SeriesControl, ScrollZoomAndResizeRecomputeNoSeriesData) {
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  ASSERT_EQ(SeriesCount(), 2);
  // Drops the counts from adding the two series, so that what follows is measured from 0.
  ForgetCalls();
  outer->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), reinterpret_cast<LPARAM>(outer->m_hScrollBar));
  outer->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(outer->m_hScrollBar));
  ::SendMessage(ctrl, WM_CHART_CTRL, 1, 4);
  ::SendMessage(ctrl, WM_CHART_CTRL, 1, 2);
  ::MoveWindow(ctrl, 0, 0, kWidth - 100, kHeight - 60, TRUE);
  // Scrolling, zooming and resizing only change which bars are shown and where, so no operation
  // may have been called.
  for (int op = 0; op < 4; ++op) EXPECT_EQ(Calls(op), 0) << "operation " << op;

  // A tick: one real-time update for each series, whatever the bar.
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE(tick);
    ForgetCalls();
    // Ticks 0 and 1 rewrite bar 199 of 200. Tick 2 announces 201 bars and writes the new bar 200,
    // which is why SEF_DrawRT then gets 1 instead of 0.
    const int bars = 200 + (tick == 2 ? 1 : 0);
    _ST_DODPRICE* info = SEF_SetReadyRT(ctrl, 0, bars, 0);
    ASSERT_NE(info, nullptr);
    WriteBars(info, bars - 1, bars);
    ASSERT_NE(SEF_DrawRT(ctrl, tick == 2 ? 1 : 0), 0);
    // One update for each of the two series, and no full computation even when a bar is added.
    EXPECT_EQ(Calls(1), 2);
    EXPECT_EQ(Calls(0), 0);
  }
  auto* ma5 = dynamic_cast<CDOPlotLine*>(SeriesAt(0)->Plots(PLOT_LINE)[0]);
  // As operation 0 was never called, the real-time update alone has lengthened the line from 200
  // to 201 values.
  EXPECT_EQ(ma5->GetDataSize(), 201) << "the new bar has its value";
  EXPECT_EQ(ma5->m_arrData[200].nFlag, 1);
}

TEST_F(SeriesControl, DoubleClickAsksTheDialogAndRecomputes) {
  SEF_AddSeries(ctrl, 0, kAverages, nullptr);
  CDOSeries* series = SeriesAt(0);
  ASSERT_NE(series, nullptr);
  ForgetCalls();
  // Empties the record, so that the text compared below comes from the double click alone.
  module.Taken();
  EXPECT_EQ(series->EventDblClk(gate, nullptr), 0);
  // The answer 0 leads to one full computation. The later cases, answer 3 and a throwing dialog,
  // leave this count at 1.
  EXPECT_EQ(Calls(0), 1);
  EXPECT_EQ(module.Taken(), "Run 65536 1 0 0 -1;");
  module.set(3, 0);
  EXPECT_EQ(series->EventDblClk(gate, nullptr), 3) << "the dialog's own answer";
  EXPECT_EQ(Calls(0), 1);
  module.set(0, 1);
  EXPECT_EQ(series->EventDblClk(gate, nullptr), -1) << "a dialog that throws changes nothing";
  EXPECT_EQ(Calls(0), 1);
}

TEST_F(SeriesControl, HistoryDrawCreatesTheFixedSeries) {
  // Three entries, of which the middle one has a negative type and is refused, so two series come
  // out in the order of the file.
  const std::string file = base.Write("fixed.xml",
                                      "<FIXED><SERIES type=\"0\" extra-id=\"0x20002\" name=\"Fixed osc\"/>"
                                      "<SERIES type=\"-1\" extra-id=\"0x20001\" name=\"refused\"/>"
                                      "<SERIES type=\"0\" extra-id=\"0x20001\" name=\"Fixed MA\"/></FIXED>");
  // Has to come before Feed, because the fixed series are created when the history is drawn. The
  // 200 bars fed by SetUp were drawn without them.
  ASSERT_EQ(gate->GetCtrlCfg()->LoadFixSeries(file), 1);
  ASSERT_EQ(Feed(150), 1);
  ASSERT_EQ(SeriesCount(), 2);
  // The engine list names them.
  EXPECT_EQ(SeriesAt(0)->GetExtraID(), kOscillator);
  EXPECT_EQ(SeriesAt(1)->GetExtraID(), kAverages);
  EXPECT_TRUE(Store()->IsFixedObj(SeriesAt(0)));
  EXPECT_GE(PanelOf(SeriesAt(0)), 0);
  EXPECT_EQ(PanelOf(SeriesAt(1)), PriceIndex());
  auto* osc = dynamic_cast<CDOPlotLine*>(SeriesAt(0)->Plots(PLOT_LINE)[0]);
  // 150 is the size of the second feed, so the series was computed over the new history and not
  // over the first 200 bars.
  EXPECT_EQ(osc->GetDataSize(), 150) << "computed over the history";
}

}  // namespace

namespace {

TEST_F(SeriesControl, ForcedSeriesFromTheExtraUserFolderToggles) {
  // The root tag is in lower case here and still accepted; the files after it are each wrong in
  // one point.
  base.Write("Chart/EXU/force.xml", "<series type=\"_INDICATOR\" extra-id=\"0x20002\" name=\"forced\"/>");
  // The type has to be a word in these files. A saved user series takes the number 0, a forced one
  // does not.
  base.Write("Chart/EXU/number.xml", "<SERIES type=\"0\" extra-id=\"0x20002\"/>");
  base.Write("Chart/EXU/negative.xml", "<SERIES type=\"_INDICATOR\" extra-id=\"-2\"/>");
  base.Write("Chart/EXU/other.xml", "<LIST type=\"_INDICATOR\" extra-id=\"0x20002\"/>");
  for (const char* bad : {"missing.xml", "number.xml", "negative.xml", "other.xml", ""}) {
    SCOPED_TRACE(bad);
    const CString file(bad);
    EXPECT_EQ(SEF_SActForce(ctrl, &file, 0, 0), nullptr);
    EXPECT_EQ(SeriesCount(), 0);
  }
  EXPECT_EQ(SEF_SActForce(ctrl, nullptr, 0, 0), nullptr);
  const CString file("force.xml");
  void* added = SEF_SActForce(ctrl, &file, 0, 0);
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(SeriesCount(), 1);
  // The returned pointer is the series in the store itself, so the caller holds no separate
  // object.
  EXPECT_EQ(Store()->GetSeries(0), added);
  EXPECT_TRUE(Store()->IsForcedObj(Store()->GetSeries(0)));
  // Null stands for a removal as well as for a failure, so a caller has to look at the count to
  // tell them apart.
  EXPECT_EQ(SEF_SActForce(ctrl, &file, 0, 0), nullptr) << "the second time takes it away";
  EXPECT_EQ(SeriesCount(), 0);
  EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 1);
}

TEST_F(SeriesControl, SavedUserSeriesGoToTheirPanels) {
  CXmlPack pack;
  // Of the five entries the first and the fourth are taken. The others have an unknown word, a
  // type that is not a number, and a negative id.
  ASSERT_EQ(pack.Parse("<USERSERIES version=\"1\">"
                       "<TARGETPANEL panel-no=\"0\">"
                       "<SERIES type=\"_INDICATOR\" extra-id=\"0x20001\"/>"
                       "<SERIES type=\"_NOSUCH\" extra-id=\"0x20001\"/>"
                       "<SERIES type=\"x0\" extra-id=\"0x20001\"/>"
                       "<SERIES type=\"0\" extra-id=\"0x20002\"/>"
                       "<SERIES type=\"_INDICATOR\" extra-id=\"-1\"/>"
                       "</TARGETPANEL></USERSERIES>"),
            1);
  // The configuration gets a pointer to the pack's node, and pack stays in scope beyond Feed,
  // which reads it.
  gate->GetCtrlCfg()->m_pUserSeries = pack.GetRoot();
  ASSERT_EQ(Feed(120), 1);
  EXPECT_EQ(gate->GetCtrlCfg()->GetUserSeries(), nullptr) << "the node is released";
  // An unknown decode word and a type that is neither word nor number are
  // skipped; the number the chart's own save text writes is taken.
  ASSERT_EQ(SeriesCount(), 2);
  EXPECT_EQ(SeriesAt(1)->GetName(), "Oscillator");
  EXPECT_EQ(PanelOf(SeriesAt(0)), 0);
  auto* ma = dynamic_cast<CDOPlotLine*>(SeriesAt(0)->Plots(PLOT_LINE)[0]);
  // The series are computed over the 120 bars of the feed that created them.
  EXPECT_EQ(ma->GetDataSize(), 120);
}

}  // namespace

namespace {

TEST_F(SeriesControl, PeriodsOfZeroOrBelowGiveSeriesWithoutValues) {
  CXmlPack pack;
  // The PARAM values take the place of the 5 and 20 from the series list. Here the series stand
  // directly under the root, without a TARGETPANEL around them.
  ASSERT_EQ(pack.Parse("<USERSERIES>"
                       "<SERIES type=\"_INDICATOR\" extra-id=\"0x20001\"><PARAM period=\"0\" period2=\"-3\"/></SERIES>"
                       "<SERIES type=\"_INDICATOR\" extra-id=\"0x20002\"><PARAM period=\"\" period2=\"x\"/></SERIES>"
                       "</USERSERIES>"),
            1);
  gate->GetCtrlCfg()->m_pUserSeries = pack.GetRoot();
  // 60 bars are more than the listed periods of 5 and 20 need, so lines without values can only
  // come from the periods given above.
  ASSERT_EQ(Feed(60), 1);
  ASSERT_EQ(SeriesCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* line = dynamic_cast<CDOPlotLine*>(SeriesAt(i)->Plots(PLOT_LINE)[0]);
    ASSERT_NE(line, nullptr);
    int valid = 0;
    // Bit 0 of nFlag marks a point that has a value, so the sum is the number of such points.
    for (const _ST_DODPL& e : line->m_arrData) valid += e.nFlag & 1;
    EXPECT_EQ(valid, 0);
  }
  gate->PaintNow(0);  // a chart with series without values still paints
  // The real-time path must cope with these series too, not only the history and the painting.
  ASSERT_NE(SEF_DrawRT(ctrl, 0), 0);
}

}  // namespace
