// The tool base: anchors from points and slots (right margin, bars
// arriving, period change, magnet), drags, shifts and keys on normal and
// reversed axes, the property window, the settings text and the defaults.
#include <gtest/gtest.h>

#include "QNToolUtil.h"
#include "ToolDriver.h"
#include "platform/mfc/styles.h"

namespace {

using tooltest::ToolFixture;

// Adds helpers to place a trend line, read the time axis and lengthen the data. The axis has more
// slots than the series has bars: 30 bars in slots 0 to 29, then 6 empty slots on the right. Many
// expectations below rest on the last bar being slot 29 and the last slot being 35.
class ToolBase : public ToolFixture {
 protected:
  // A trend line placed by a drag between two bars at two prices.
  CQNToolBase* Line(int s0, double v0, int s1, double v1) { return Place(Create(104), Pt(s0, v0), Pt(s1, v1)); }
  // The slot is not checked, so it must lie between 0 and Slots() - 1.
  time_t SlotTime(int slot) const { return prop_->m_vtXAxisTime[static_cast<size_t>(slot)]; }
  int Slots() const { return static_cast<int>(prop_->m_vtXAxisTime.size()); }
  // Appends `count` bars to the base series and lays the chart out again.
  void AddBars(int count) {
    // SetData takes a whole series, so all bars are built again from the fixed first day, one per
    // day. The times of the earlier bars have to stay the same for the anchors to be found again,
    // while their prices all become 150.
    std::vector<QN2::QnCandleData> candles;
    const int n = data_->GetLength();
    for (int i = 0; i < n + count; ++i) {
      QN2::QnCandleData c;
      c.time = static_cast<int32_t>(charttest::Local(2010, 3, 1) + 86400 * i);
      c.open = c.high = c.low = c.close = 150;
      c.volume = 1;
      candles.push_back(c);
    }
    data_->SetData(candles.data(), static_cast<int>(candles.size()));
    Layout();
  }
};

TEST_F(ToolBase, AnchorsFromPointsAcrossTheAxis) {
  const int n = Slots(), last = n - 6 - 1;
  ASSERT_EQ(n, 36);
  // An anchor is a time plus an offset in slots. With 36 slots, slot 35 still has a time of its
  // own and needs no offset. Slot 40 has none, so the start takes the time of bar 29 with the
  // offset 40 - 29 = 11, while the end is held at slot 35 with offset 0.
  struct Case {
    int slot;
    int startSlot, startOffset;  // slot whose time the start anchor holds, its offset
    int endSlot, endOffset;
  } cases[] = {
      {3, 3, 0, 3, 0},
      {n - 1, n - 1, 0, n - 1, 0},
      {n + 4, last, n + 4 - last, n - 1, 0},  // beyond the axis the end stops at the last slot
  };
  for (const Case& c : cases) {
    CQNToolBase* t = Create(104);
    const int x = SlotX(c.slot);
    // The conversion from pixel to slot is checked first, so that a wrong x is not mistaken for a
    // wrong anchor.
    ASSERT_EQ(area_->GetXIndexWithPointForTool(x, 100, FALSE), c.slot) << c.slot;
    t->SetStartPoint(CPoint(x, 100), FALSE);
    t->SetEndPoint(CPoint(x, 100), FALSE);
    EXPECT_EQ(t->m_timetXStart, SlotTime(c.startSlot)) << c.slot;
    EXPECT_EQ(t->m_nBTRightIndexStart, c.startOffset) << c.slot;
    EXPECT_EQ(t->m_timetXEnd, SlotTime(c.endSlot)) << c.slot;
    EXPECT_EQ(t->m_nBTRightIndexEnd, c.endOffset) << c.slot;
    EXPECT_EQ(t->m_nStartPosPeriodType, 3);
    EXPECT_DOUBLE_EQ(t->m_dYStart, price_->GetValueWithYPos(100));
    if (c.slot >= 0) {
      EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), c.slot) << c.slot;
    }
    delete t;
  }
  // Left of the first slot: the time of slot 0 and the slot as offset.
  CQNToolBase* t = Create(104);
  const int left = area_->GetXIndexWithPointForTool(-40, 100, FALSE);
  ASSERT_LT(left, 0);
  t->SetStartPoint(CPoint(-40, 100), FALSE);
  EXPECT_EQ(t->m_timetXStart, SlotTime(0));
  EXPECT_EQ(t->m_nBTRightIndexStart, left);
  delete t;
}

TEST_F(ToolBase, AnchorsThatCannotBeSetStayAsTheyWere) {
  CQNToolBase* t = Create(104);
  t->SetStartPoint(Pt(3, 150), FALSE);
  const time_t before = t->m_timetXStart;
  // A negative slot leaves the anchor; a slot with its value sets both.
  t->SetStartValue(-1, 10);
  EXPECT_EQ(t->m_timetXStart, before);
  // Slot 33 lies in the empty margin. Set by slot, the anchor takes the last bar, 29, and an
  // offset of 4, even though slot 33 has its own time on the axis.
  t->SetStartValue(33, 10);
  EXPECT_EQ(t->m_timetXStart, SlotTime(29));
  EXPECT_EQ(t->m_nBTRightIndexStart, 4);
  EXPECT_DOUBLE_EQ(t->m_dYStart, 10);
  // The extra anchor keeps its value for the no-value mark.
  t->SetExtraValue(5, 77);
  // Time and value are handled apart: the time moves on to slot 6, while the value stays at 77
  // because the new one is the no-value mark.
  t->SetExtraValue(6, QN_NOVALUE);
  EXPECT_EQ(t->m_timetXExtra, SlotTime(6));
  EXPECT_DOUBLE_EQ(t->m_dYExtra, 77);
  // Without a series record nothing changes.
  t->m_pchartBase = nullptr;
  t->SetStartValue(2, 1);
  EXPECT_DOUBLE_EQ(t->m_dYStart, 10);
  // The chart pointer was taken away only for the check above and is put back before the tool is
  // deleted.
  t->m_pchartBase = price_;
  delete t;
}

TEST_F(ToolBase, AnchorRightOfTheDataMovesOntoArrivingBars) {
  CQNToolBase* t = Line(20, 150, 33, 150);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->m_nBTRightIndexEnd, 0) << "the end anchor stops at the last slot";
  t->SetStartValue(33, 150);
  EXPECT_EQ(t->m_nBTRightIndexStart, 4);
  // With 32 bars the last one is slot 31, so slot 33 is now 31 + 2. Three more bars make slot 33 a
  // real bar and the offset drops to 0. The slot on screen stays 33 throughout. The anchor is
  // rewritten by ReDraw, not by the layout, hence the call after each AddBars.
  AddBars(2);
  t->ReDraw(&dc_, 0);
  EXPECT_EQ(t->m_nBTRightIndexStart, 2) << "two bars came";
  EXPECT_EQ(t->m_timetXStart, SlotTime(31));
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 33);
  AddBars(3);
  t->ReDraw(&dc_, 0);
  EXPECT_EQ(t->m_nBTRightIndexStart, 0) << "the anchor now holds its bar's time";
  EXPECT_EQ(t->m_timetXStart, SlotTime(33));
  // While it is dragged, nothing is re-anchored.
  t->SetStartValue(40, 150);
  const int offset = t->m_nBTRightIndexStart;
  AddBars(2);
  // The series has grown from 35 to 37 bars, so an idle redraw would take two off the offset. In
  // the move state the anchor must stay as the drag left it.
  t->m_nDrawType = C_TOOL_DRAW_MOVE;
  t->ReDraw(&dc_, 0);
  EXPECT_EQ(t->m_nBTRightIndexStart, offset);
}

TEST_F(ToolBase, AnchorFollowsItsTimeAcrossAPeriodChange) {
  CQNToolBase* t = Line(12, 150, 22, 150);
  ASSERT_TRUE(t);
  const time_t day = t->m_timetXStart;
  // The same days as weekly bars (a bar every 7 days).
  std::vector<QN2::QnCandleData> candles;
  for (int i = 0; i < 8; ++i) {
    QN2::QnCandleData c;
    c.time = static_cast<int32_t>(charttest::Local(2010, 3, 1) + 7 * 86400 * i);
    c.open = c.high = c.low = c.close = 150;
    candles.push_back(c);
  }
  // From here on the chart has a period other than the one the anchor was set in, so the stored
  // day need not match the time of a bar any more.
  data_->SetPeriodProperty(QN2::Week, 1);
  data_->SetData(candles.data(), static_cast<int>(candles.size()));
  Layout();
  EXPECT_EQ(t->m_nStartPosPeriodType, 3) << "the anchor keeps the period it was set in";
  const int slot = qntool::AnchorSlot(*t, qntool::kStart);
  ASSERT_GE(slot, 0);
  // The two bounds allow a bar up to one week before or after the stored day. Slot 12 is day 12 of
  // a daily series, so the weekly bars of day 7 and day 14 would both pass; the test does not fix
  // which neighbour is taken.
  EXPECT_LE(SlotTime(slot), day + 7 * 86400);
  EXPECT_GE(SlotTime(slot) + 7 * 86400, day);
}

TEST_F(ToolBase, MagnetSnapsWithinFourPixels) {
  const std::vector<double>& high = data_->PriceVec(2);
  // The point lies the given number of pixels above the bar's high. 3 pixels snap and 5 do not,
  // and on slot 0 there is no snapping even at 1 pixel.
  struct Case {
    int slot;
    int pixelsAway;
    bool snaps;
  } cases[] = {{5, 3, true}, {5, 5, false}, {5, 0, true}, {0, 1, false}};
  for (const Case& c : cases) {
    CQNToolBase* t = Create(104);
    const int y = PriceY(high[static_cast<size_t>(c.slot)]) - c.pixelsAway;
    t->SetStartPoint(CPoint(SlotX(c.slot), y), FALSE);
    if (c.snaps)
      EXPECT_DOUBLE_EQ(t->m_dYStart, high[static_cast<size_t>(c.slot)]) << c.slot << " " << c.pixelsAway;
    else
      EXPECT_NE(t->m_dYStart, high[static_cast<size_t>(c.slot)]) << c.slot << " " << c.pixelsAway;
    // The last argument TRUE switches the magnet off for this call, while the FALSE above lets it
    // work. At 0 pixels the plain value can equal the high anyway, so that case is left out of the
    // check.
    t->SetEndPoint(CPoint(SlotX(c.slot), y), TRUE);
    if (c.pixelsAway) {
      EXPECT_NE(t->m_dYEnd, high[static_cast<size_t>(c.slot)]) << "no magnet asked";
    }
    delete t;
  }
}

TEST_F(ToolBase, DragsMoveGripsAndBodyOnNormalAndReversedAxes) {
  // The normal axis has to come first, because the reversal is set on the indicator and not undone
  // within the loop.
  for (bool reversed : {false, true}) {
    CQNToolBase* t = Line(5, 150, 15, 180);
    ASSERT_TRUE(t);
    // With the magnet on, a dragged anchor could snap to a bar's price and the exact differences
    // below would no longer hold.
    t->m_bIsMagnet = FALSE;
    if (reversed) {
      price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "1");
      price_->LoadDisplayOptions();
      // The line was placed on the normal axis and keeps its values, but it is drawn elsewhere
      // once the axis is turned. It has to be painted again before hits are tested, and the grab
      // point below is worked out only after that.
      Repaint();
    }
    // The whole line 2 slots right and 10 pixels up on the screen.
    const CPoint mid((SlotX(5) + SlotX(15)) / 2, (PriceY(150) + PriceY(180)) / 2);
    ASSERT_EQ(HitAt(mid), t);
    ASSERT_EQ(t->m_nHitPart, C_TOOL_HIT_BODY);
    const int dx = SlotX(7) - SlotX(5);
    Drag(mid, {CPoint(mid.x + dx, mid.y - 10)});
    EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 7);
    EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 17);
    // One pixel is one price unit in this fixture. Ten pixels up therefore add 10 on a normal axis
    // and take 10 away on a reversed one.
    const double up = reversed ? -10 : 10;
    EXPECT_NEAR(t->m_dYStart, 150 + up, 1e-6) << reversed;
    EXPECT_NEAR(t->m_dYEnd, 180 + up, 1e-6) << reversed;
    // The end grip alone.
    const CPoint end = t->m_ptEnd;
    ASSERT_EQ(HitAt(end), t);
    ASSERT_EQ(t->m_nHitPart, C_TOOL_HIT_END);
    // The end has already gone from slot 15 to 17 with the body. Two more slots bring it to 19,
    // while the start has to stay at 7.
    Drag(end, {CPoint(end.x + dx, end.y)});
    EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 7);
    EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 19);
    Delete(t);
  }
}

TEST_F(ToolBase, ShiftsAndArrowKeys) {
  CQNToolBase* t = Line(5, 150, 15, 180);
  ASSERT_TRUE(t);
  t->SetMoveStartPoint(CPoint(0, 0));
  // This shift moves the start alone, from 150 to 170. ShiftYPoint then moves both ends by -5,
  // giving 165 for the start and 175 for the end.
  EXPECT_EQ(t->ShiftYStartPoint(20), TRUE);
  EXPECT_DOUBLE_EQ(t->m_dYStart, 170);
  t->ShiftYPoint(-5);
  EXPECT_DOUBLE_EQ(t->m_dYStart, 165);
  EXPECT_DOUBLE_EQ(t->m_dYEnd, 175);

  // Keys move a selected tool; one that is not selected answers FALSE.
  t->m_bIsSelected = FALSE;
  EXPECT_FALSE(t->MoveByKey(VK_RIGHT));
  t->m_bIsSelected = TRUE;
  EXPECT_TRUE(t->MoveByKey(VK_RIGHT));
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 6);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 16);
  // A key press moves the tool by one pixel, which is one price unit here: 165 becomes 166, and on
  // the reversed axis below the same key leads back to 165.
  EXPECT_TRUE(t->MoveByKey(VK_UP));
  EXPECT_DOUBLE_EQ(t->m_dYStart, 166);
  // Up on a reversed axis lowers the values.
  price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "1");
  EXPECT_TRUE(t->MoveByKey(VK_UP));
  EXPECT_DOUBLE_EQ(t->m_dYStart, 165);
  // An end on the last slot blocks a move right, and the key still counts.
  t->SetEndValue(prop_->GetDataCount() - 1, 150);
  const int start = qntool::AnchorSlot(*t, qntool::kStart);
  // The end would leave the last bar, so the start must not move either, or the line would change
  // its shape. TRUE only says that the key was taken, not that anything moved.
  EXPECT_TRUE(t->MoveByKey(VK_RIGHT));
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), start);
  // As many alert records as the limit: TRUE without moving.
  t->m_vAlertLine.resize(1);
  // One alert record is already the limit for this tool. The key is taken, but the start stays
  // where it was.
  EXPECT_TRUE(t->MoveByKey(VK_LEFT));
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), start);
  EXPECT_TRUE(Key(VK_HOME));
}

TEST_F(ToolBase, ClickedPoints) {
  CQNToolBase t(130);
  // The tool is built directly and belongs to no chart yet, so both pointers must be set before
  // AddPoint can turn pixels into times and values.
  t.m_pMainProp = prop_.get();
  t.m_pchartBase = price_;
  t.AddPoint(Pt(4, 120));
  t.AddPoint(Pt(33, 130));
  t.AddPoint(CPoint(SlotX(5), -100000));  // no value there: an empty range below
  ASSERT_EQ(t.m_vPoint.size(), 3u);
  EXPECT_EQ(t.m_vPoint[0].m_tTime, SlotTime(4));
  // A clicked point in the margin is kept like an anchor set by slot: slot 33 becomes the time of
  // bar 29 with an offset of 4.
  EXPECT_EQ(t.m_vPoint[1].m_tTime, SlotTime(29));
  EXPECT_EQ(t.m_vPoint[1].m_nBTRightIndex, 4);
  EXPECT_EQ(t.m_nStartPosPeriodType, 3);
  // The list is emptied first, so that the check below sees only what the last click does.
  t.m_vPoint.clear();
  t.AddPoint(CPoint(-50, 100));
  EXPECT_TRUE(t.m_vPoint.empty()) << "left of the first slot nothing is added";
}

TEST_F(ToolBase, PropertyWindowRound) {
  CQNToolBase* t = Line(5, 150, 15, 180);
  ASSERT_TRUE(t);
  std::map<std::string, std::string>& map = prop_->m_mapParam;
  // The owner stands in for the property window: 2 cancels and 1 confirms. The map is filled
  // before the owner is asked, so its entries can be checked even after a cancel.
  owner_->answer = 2;
  EXPECT_FALSE(t->ShowProperty());
  EXPECT_EQ(map["PROPTYPE"], "PROPTYPE_TRENDLINE");
  EXPECT_EQ(map["TRENDLINE_PROPTYPE"], "0");
  EXPECT_EQ(map["TRENDLINE_TOOLTYPE"], "104");
  EXPECT_EQ(map["TRENDLINE_XPOSSTART"], "5");
  EXPECT_EQ(map["TRENDLINE_XPOSEND"], "15");
  EXPECT_EQ(map["TRENDLINE_VALUEEND"], "180.000000");
  EXPECT_EQ(map["TRENDLINE_FORXVOLUME"], "0");
  EXPECT_EQ(map["TRENDLINE_OWNEROHLCID"], "0");
  EXPECT_EQ(map.count("RENDLINE_FONTISUNDERLINE"), 1u);
  EXPECT_EQ(t->m_nWidth, 1) << "a cancelled window changes nothing";

  // The owner edits the map and confirms: read back, defaults saved.
  owner_->answer = 1;
  // This runs while ShowProperty waits for the owner, after the tool has written its values and
  // before it reads them back. Edits made earlier would be overwritten, and later ones would come
  // too late.
  owner_->onProperty = [&] {
    map["TRENDLINE_WIDTH"] = "3";
    map["TRENDLINE_XPOSEND"] = "20";
    map["TRENDLINE_OUTLINECOLOR"] = "255";
  };
  EXPECT_TRUE(t->ShowProperty());
  EXPECT_EQ(t->m_nWidth, 3);
  EXPECT_EQ(t->m_crOutline, 255u);
  // The end position went through the map as the text of a slot, so the edited 20 must come back
  // as an anchor on slot 20.
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kEnd), 20);
  EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE104", "TRENDLINE_WIDTH"), "3");
  EXPECT_EQ(owner_->propertyRequests, 2);
  // The next tool of the kind starts from the saved style, the others keep theirs.
  CQNToolBase* next = Create(104);
  EXPECT_EQ(next->m_nWidth, 3);
  CQNToolBase* other = Create(101);
  EXPECT_EQ(other->m_nWidth, prop_->m_vnWidth[2]);
  delete next;
  delete other;

  // Kinds: the text tool asks page 1 and keeps its font under TRENDSTRING keys;
  // vertical line and crosshair offer all areas.
  owner_->onProperty = nullptr;
  // The window is cancelled again, so nothing the following tools put into the map reaches their
  // settings or the profile.
  owner_->answer = 2;
  CQNToolBase* text = Create(106);
  text->ShowProperty();
  EXPECT_EQ(map["TRENDLINE_PROPTYPE"], "1");
  EXPECT_EQ(map.count("TRENDSTRING_FONTNAME"), 1u);
  CQNToolBase* cross = Create(103);
  cross->ShowProperty();
  EXPECT_EQ(map["TRENDLINE_ISUSEALLAREA"], "1");
  delete text;
  delete cross;
  // The owner is shared by all tools of the chart, so it is taken away only after the last check
  // that needs it.
  prop_->m_pNotifyWnd = nullptr;
  EXPECT_FALSE(t->ShowProperty()) << "no owner window";
}

TEST_F(ToolBase, DefaultsFromTheProfile) {
  // The profile is read while a tool is being created, so all entries must be written before the
  // first Create. Each kind reads the section that ends in its type number.
  WriteChartProfileString("SECTION_TRENDLINE104", "TRENDLINE_WIDTH", "4");
  WriteChartProfileString("SECTION_TRENDLINE104", "TRENDLINE_ISSHOWDEGREE", "1");
  WriteChartProfileString("SECTION_TRENDLINE104", "TRENDLINE_ALERTENABLE", "1");
  WriteChartProfileString("SECTION_TRENDLINE104", "TRENDLINE_STYLE", "");
  WriteChartProfileString("SECTION_TRENDLINE106", "TRENDSTRING_FONTSIZE", "14");
  WriteChartProfileString("SECTION_TRENDLINE106", "TRENDSTRING_FONTCOLOR", "65280");
  WriteChartProfileString("SECTION_TRENDLINE105", "TRENDLINE_ISSHOWDEGREE", "1");
  // This kind reads two sections, the numbered one first and its own after it. The width is 2 in
  // the first and 5 in the second, so the final 5 shows the order of reading.
  WriteChartProfileString("SECTION_TRENDLINE121", "TRENDLINE_WIDTH", "2");
  WriteChartProfileString("SECTION_TRENDLINE_GAPLINE", "TRENDLINE_WIDTH", "5");
  WriteChartProfileString("SECTION_TRENDLINE_GAPLINE", "TRENDLINE_OUTLINECOLOR", "abc");
  CQNToolBase* line = Create(104);
  EXPECT_EQ(line->m_nWidth, 4);
  EXPECT_TRUE(line->m_bIsShowDegree);
  EXPECT_TRUE(line->m_bAlertEnable);
  EXPECT_EQ(line->m_nStyle, prop_->m_vnLineType[1]) << "an empty value keeps the current one";
  CQNToolBase* text = Create(106);
  EXPECT_EQ(text->m_font.m_nPointSize, 14);
  EXPECT_EQ(text->m_font.m_crColor, 65280u);
  CQNToolBase* box = Create(105);
  EXPECT_FALSE(box->m_bIsShowDegree) << "the rectangle offers no degree";
  CQNToolBase* gap = Create(121);
  EXPECT_EQ(gap->m_nWidth, 5) << "the price change line's own section wins";
  EXPECT_EQ(gap->m_crOutline, 0u) << "a text that is no number reads as 0";
  for (CQNToolBase* t : {line, text, box, gap}) delete t;
}

TEST_F(ToolBase, SettingsTextRoundTrip) {
  CQNToolBase* t = Line(5, 150.25, 33, 180);
  ASSERT_TRUE(t);
  t->m_strText = "note";
  t->m_nWidth = 2, t->m_crOutline = 0x123456, t->m_bAlertEnable = TRUE, t->m_bIsRightExtend = TRUE;
  t->m_font.m_strFaceName = "Mono", t->m_font.m_nPointSize = 11, t->m_font.m_bBold = TRUE;
  t->m_anSet700[3] = 42, t->m_adSet900[6] = 2.5, t->m_nMarkSize = 9, t->m_lExtraParam = 77;
  t->m_vRateLine = {{TRUE, 38.2, 0xFF, 2, 1}, {FALSE, 61.8, 0xFF00, 1, 0}};
  t->m_vAlertLine.resize(2);
  // The start moves into the margin so that an offset has to survive the round trip: slot 34 is
  // bar 29 plus 5, which the copy must show as m_nBTRightIndexStart.
  t->SetStartValue(34, 150.25);
  // The text is a flat row of keys and values, each followed by the separator. The first pairs are
  // key 0 with the tool's ID 1, key 1 with the type 104, key 2 with -1 and key 3 with the note.
  const CString text = t->GetPropertyText();
  // Items in the fixed order, each ended by the separator.
  EXPECT_EQ(std::string(text).rfind("0`$&1`$&1`$&104`$&2`$&-1`$&3`$&note`$&4`$&", 0), 0u) << text;
  EXPECT_NE(std::string(text).find("`$&156`$&`$&"), std::string::npos);
  EXPECT_EQ(std::string(text).find("`$&22`$&"), std::string::npos) << "no mid anchor";

  CQNToolLine copy(104);
  // Reading fills existing level rows and does not create new ones, so the copy needs its two rows
  // before the text is applied.
  copy.m_vRateLine.resize(2);
  copy.SetPropertyText(text);
  EXPECT_EQ(copy.m_nToolID, t->m_nToolID);
  EXPECT_EQ(copy.m_strText, "note");
  EXPECT_EQ(copy.m_timetXStart, t->m_timetXStart);
  EXPECT_EQ(copy.m_nBTRightIndexStart, 5);
  EXPECT_DOUBLE_EQ(copy.m_dYStart, 150.25);
  EXPECT_EQ(copy.m_timetXEnd, t->m_timetXEnd);
  EXPECT_DOUBLE_EQ(copy.m_dYEnd, 180);
  EXPECT_EQ(copy.m_nWidth, 2);
  EXPECT_EQ(copy.m_crOutline, 0x123456u);
  EXPECT_TRUE(copy.m_bAlertEnable);
  EXPECT_TRUE(copy.m_bIsRightExtend);
  EXPECT_EQ(copy.m_font.m_strFaceName, "Mono");
  EXPECT_EQ(copy.m_font.m_nPointSize, 11);
  EXPECT_TRUE(copy.m_font.m_bBold);
  EXPECT_EQ(copy.m_anSet700[3], 42);
  EXPECT_DOUBLE_EQ(copy.m_adSet900[6], 2.5);
  EXPECT_EQ(copy.m_nMarkSize, 9);
  EXPECT_EQ(copy.m_lExtraParam, 77);
  EXPECT_DOUBLE_EQ(copy.m_vRateLine[1].m_dRate, 61.8);
  EXPECT_EQ(copy.m_vRateLine[0].m_nWidth, 2);
  EXPECT_FALSE(copy.m_vRateLine[1].m_bShow);
  EXPECT_EQ(copy.m_vRateLine[0].m_nStyle, 0) << "the level style is not carried";
  EXPECT_TRUE(copy.m_vAlertLine.empty()) << "alert records are not carried";
  EXPECT_EQ(copy.m_strTitle, LoadResString(61257).c_str()) << "the title is the tool's own";
  // The text has no keys for the mid anchor, so the copy keeps the -1 of an anchor that was never
  // set.
  EXPECT_EQ(copy.m_timetXMid, -1);
}

TEST_F(ToolBase, SettingsTextBadInput) {
  // Each row gives a text and the ID, width and first m_anSet500 value expected after reading it.
  // A fresh tool has 0, 1 and 1. In the third row key 0 sets the ID to 7, and key 102, the width,
  // has no value and becomes 0. In the row with numbers beyond the arrays only key 500 fits and
  // sets the 4.
  struct Case {
    const char* text;
    int id, width;
    int set500;
  } cases[] = {
      {"", 0, 1, 1},
      {"0`$&7", 7, 1, 1},                 // cut short after a value
      {"0`$&7`$&102", 7, 0, 1},           // a key without a value reads as 0
      {"0`$&x`$&102`$&3`$&", 0, 3, 1},    // a value that is no number
      {"999`$&5`$&102`$&3`$&", 0, 3, 1},  // an unknown key is skipped with its value
      {"507`$&9`$&500`$&4`$&1007`$&1`$&1399`$&1`$&1107`$&3`$&", 0, 1, 4},  // beyond the arrays
      {"no separators at all", 0, 1, 1},
  };
  for (const Case& c : cases) {
    CQNToolLine t(104);
    t.m_vRateLine.resize(1);
    t.SetPropertyText(c.text);
    EXPECT_EQ(t.m_nToolID, c.id) << c.text;
    EXPECT_EQ(t.m_nWidth, c.width) << c.text;
    EXPECT_EQ(t.m_anSet500[0], c.set500) << c.text;
    // The tool starts with one level row. A key for a row that does not exist must neither add one
    // nor write past the end.
    EXPECT_EQ(t.m_vRateLine.size(), 1u) << c.text;
  }
}

TEST_F(ToolBase, CopyFromAndCtrlDragDuplicate) {
  CQNToolBase* t = Line(5, 150, 15, 180);
  ASSERT_TRUE(t);
  // The source gets an alert record, clicked points and level rows, so that the copy shows what is
  // taken over. Level rows, style and the alert switch go along, while alert records and clicked
  // points stay behind.
  t->m_vAlertLine.resize(1);
  t->m_vPoint.resize(2);
  t->m_vRateLine.resize(3);
  t->m_bAlertEnable = TRUE;
  t->m_nWidth = 2;
  const CPoint mid((SlotX(5) + SlotX(15)) / 2, (PriceY(150) + PriceY(180)) / 2);
  ASSERT_EQ(HitAt(mid), t);
  const int dx = SlotX(8) - SlotX(5);
  // The last argument holds Ctrl during the drag. The copy is what moves, from slot 5 to 8, and it
  // comes back in the list of moved tools together with the selection.
  const std::vector<CQNToolBase*> moved = Drag(mid, {CPoint(mid.x + dx, mid.y)}, true);
  ASSERT_EQ(moved.size(), 1u);
  CQNToolBase* dup = moved[0];
  ASSERT_NE(dup, t);
  EXPECT_EQ(price_->m_aptrTool.size(), 2u);
  EXPECT_NE(dup->m_nToolID, t->m_nToolID);
  EXPECT_FALSE(t->m_bIsSelected);
  EXPECT_TRUE(dup->m_bIsSelected);
  EXPECT_EQ(qntool::AnchorSlot(*t, qntool::kStart), 5) << "the source stays";
  EXPECT_EQ(qntool::AnchorSlot(*dup, qntool::kStart), 8);
  EXPECT_TRUE(dup->m_bAlertEnable);
  EXPECT_EQ(dup->m_nWidth, 2);
  EXPECT_EQ(dup->m_vRateLine.size(), 3u);
  EXPECT_TRUE(dup->m_vAlertLine.empty());
  EXPECT_TRUE(dup->m_vPoint.empty());
  EXPECT_EQ(dup->m_strTitle, t->m_strTitle);
}

}  // namespace

namespace {

using tooltest::ToolFixture;

// What the settings text of each kind carries: the anchors whose time or
// value the kind uses, nothing of the others.
TEST_F(ToolFixture, SettingsTextPerKind) {
  struct Case {
    int type;
    bool startTime, startValue, endTime, endValue;
  } cases[] = {{104, true, true, true, true},    {101, false, false, false, true}, {102, false, false, true, false},
               {103, false, false, true, true},  {105, true, true, true, true},    {106, true, true, false, false},
               {118, false, false, false, false}, {119, true, true, true, true},   {121, true, true, true, true},
               {123, false, false, false, false}, {124, true, true, true, true},   {125, true, false, true, false},
               {137, true, false, true, false}};
  for (const Case& c : cases) {
    CQNToolBase* t = Create(c.type);
    // Both anchors are set for all kinds, including those that have no use for them. A key that is
    // absent from the text was therefore left out because of the kind and not for want of a value.
    t->SetStartValue(4, 111);
    t->SetEndValue(9, 222);
    t->m_strText = "kind";
    const std::string text = t->GetPropertyText().GetString();
    // The separators on both sides keep key 20 from being found inside 120. A value equal to the
    // number would match as well, so the anchor values 111 and 222 are kept away from the keys
    // asked for.
    auto has = [&](int key) { return text.find("`$&" + std::to_string(key) + "`$&") != std::string::npos; };
    EXPECT_EQ(has(20) && has(28) && has(32), c.startTime) << c.type;
    EXPECT_EQ(has(21), c.startValue) << c.type;
    EXPECT_EQ(has(26) && has(31) && has(35), c.endTime) << c.type;
    EXPECT_EQ(has(27), c.endValue) << c.type;
    EXPECT_FALSE(has(22) || has(23) || has(24) || has(25)) << c.type << ": no mid or extra anchor";
    // This copy has not been given any anchors, so its times start at -1 and its values at 0.
    // Those are the numbers expected for whatever the kind leaves out of the text.
    CQNToolBase* copy = tooltest::MakeTool(c.type);
    copy->SetPropertyText(text.c_str());
    EXPECT_EQ(copy->m_timetXStart, c.startTime ? t->m_timetXStart : -1) << c.type;
    EXPECT_DOUBLE_EQ(copy->m_dYEnd, c.endValue ? 222 : 0) << c.type;
    EXPECT_EQ(copy->m_strText, "kind") << c.type;
    EXPECT_EQ(copy->m_nToolType, c.type);
    delete copy;
    delete t;
  }
}

// An anchor whose time is not on the axis draws nothing and is not hit.
TEST_F(ToolFixture, AnchorTimeOffTheAxis) {
  for (int type : {104, 105, 119, 121, 124}) {
    CQNToolBase* t = Drawn(type, 4, 150, 12, 180);
    ASSERT_TRUE(t) << type;
    // No bar of the axis has the time 0. The end anchor remains valid, but a tool with one lost
    // anchor must not answer at that end either. Pt(8, 165) is the middle between the two anchors,
    // where the trend line used to run.
    t->m_timetXStart = 0;
    EXPECT_EQ(t->ReDraw(&dc_, 0), 0) << type;
    EXPECT_EQ(t->HitTest(Pt(8, 165)), 0) << type;
    EXPECT_EQ(t->HitTest(Pt(12, 180)), 0) << type;
  }
}

}  // namespace
