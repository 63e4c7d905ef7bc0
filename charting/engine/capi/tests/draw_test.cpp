// Trend lines and texts drawn by formula code into the indicator's lists.
#include <vector>

#include "CapiFixture.h"
#include "CapiShared.h"
#include "DrawRecords.h"
#include "DrawingStore.h"
#include "QN2Error.h"

namespace capi_test {
namespace {

// Daily bars at 10:00 local from 12 January 2015 on: bar i is 20150112 + i.
class DrawTest : public CapiTest {
 protected:
  // The base SetUp has to run first, because Build and E() work on what the fixture prepares. Ten
  // bars cover 12 to 21 January and the run stands on the last one, bar 9, so the days these tests
  // name, 12 to 20, all have a bar at or before the current one.
  void SetUp() override {
    CapiTest::SetUp();
    Build(10);
    StepTo(9);
  }
  // Days are plain January numbers: 13 becomes 20150113, which is bar 1. Both ends use 100000, the
  // bars' own time, and the result is the new line's reference number.
  int NewLine(int beginDay, double beginValue, int endDay, double endValue) {
    return q2_tl_new(E(), 20150100 + beginDay, 100000, beginValue, 20150100 + endDay, 100000, endValue);
  }
  // The call takes a string id, not characters, so the text is first made as a string of the same
  // environment. The value is fixed at 1.0 because callers test numbering, counts or contents.
  int NewText(int day, const char* text) {
    return q2_text_new(E(), 20150100 + day, 100000, 1.0, q2_str_new(E(), text));
  }
  // Reads the indicator's list directly instead of walking it with q2_tl_getfirst and
  // q2_tl_getnext, so a test sees the stored order and is not subject to their origin selector.
  std::vector<int> LineRefs() {
    std::vector<int> refs;
    for (const QN2::ST_TRENDLINE& line : indicator_.GetTLVec()) refs.push_back(line.refNo);
    return refs;
  }
  std::string TextOf(Str s) { return E()->str_get(s).text; }
};

// The later point is passed first, so the test covers the swap that q2_tl_new makes as well as the
// defaults of a fresh record.
TEST_F(DrawTest, RecordsAsTheChartReadsThem) {
  int ref = q2_tl_new(E(), 20150114, 100000, 101.0, 20150113, 100000, 100.0);
  ASSERT_EQ(indicator_.GetTLVec().size(), 1u);
  const QN2::ST_TRENDLINE& line = indicator_.GetTLVec()[0];
  EXPECT_EQ(line.refNo, ref);
  // Origin 1 marks what these calls draw; SearchByOrigin adds a line of origin 2 to stand beside
  // it.
  EXPECT_EQ(line.origin, 1);
  EXPECT_EQ(line.beginBar, 1) << "stored left to right: 13 January first";
  EXPECT_EQ(line.endBar, 2);
  // The values travel with their bars when the ends are swapped. Swapping the bars alone would
  // turn this rising line, 100 to 101, into a falling one.
  EXPECT_EQ(line.beginValue, 100.0);
  EXPECT_EQ(line.endValue, 101.0);
  // The record holds a colour value, not the index a formula uses. Index 3 is the default for
  // lines and 7 for texts.
  EXPECT_EQ(line.color, QN2::ColorOfIndex(3));
  EXPECT_EQ(line.size, 1);
  EXPECT_EQ(line.style, Q2_TOOL_SOLID);
  EXPECT_EQ(line.alert, 0);
  EXPECT_EQ(line.extendLeft, 0);
  EXPECT_EQ(line.extendRight, 0);

  // No bar has the time 15:30; the date alone decides, and 16 January is bar 4.
  ref = q2_text_new(E(), 20150116, 153000, 120.5, q2_str_new(E(), "peak"));
  ASSERT_EQ(indicator_.GetTEXTVec().size(), 1u);
  const QN2::ST_DRAWTEXT& text = indicator_.GetTEXTVec()[0];
  EXPECT_EQ(text.refNo, ref);
  EXPECT_EQ(text.origin, 1);
  EXPECT_EQ(text.bar, 4) << "any time of a day names that day's bar";
  EXPECT_EQ(text.value, 120.5);
  EXPECT_EQ(text.horizontalStyle, 0);
  EXPECT_EQ(text.verticalStyle, 0);
  EXPECT_EQ(text.text, "peak");
  EXPECT_EQ(text.color, QN2::ColorOfIndex(7));
}

// A record keeps bar numbers, not dates, so the getters look the date and time up from the bar.
// What comes back is therefore the bar's time and not necessarily the one passed in.
TEST_F(DrawTest, PointsReadBackAsTheirBars) {
  int ref = q2_tl_new(E(), 20150114, 100000, 101.0, 20150113, 100000, 100.0);
  EXPECT_EQ(q2_tl_getbegindate(E(), ref), 20150113);
  EXPECT_EQ(q2_tl_getbegintime(E(), ref), 100000);
  EXPECT_EQ(q2_tl_getbeginval(E(), ref), 100.0);
  EXPECT_EQ(q2_tl_getenddate(E(), ref), 20150114);
  EXPECT_EQ(q2_tl_getendval(E(), ref), 101.0);
  EXPECT_EQ(q2_tl_getcolor(E(), ref), 3);
  EXPECT_EQ(q2_tl_setend(E(), ref, 20150116, 153000, 104.0), 0);
  EXPECT_EQ(q2_tl_getenddate(E(), ref), 20150116);
  EXPECT_EQ(q2_tl_getendtime(E(), ref), 100000) << "the bar's own time";
  // 19 January is bar 7, to the right of the end at bar 4. The ends are sorted when a line is made
  // but not when one is moved, so code reading the list can't rely on beginBar <= endBar.
  EXPECT_EQ(q2_tl_setbegin(E(), ref, 20150119, 100000, 3.0), 0);
  EXPECT_EQ(indicator_.GetTLVec()[0].beginBar, 7) << "moved without swapping";
  EXPECT_EQ(indicator_.GetTLVec()[0].endBar, 4);
  EXPECT_EQ(q2_tl_getbeginval(E(), ref), 3.0);
}

// A new number is worked out from the lines present at that moment: the highest one plus 1, or 0
// for an empty list. No counter runs on past deletions.
TEST_F(DrawTest, ReferenceNumbers) {
  EXPECT_EQ(NewLine(12, 1, 13, 2), 0) << "the first line";
  EXPECT_EQ(q2_tl_delete(E(), 0), 0);
  EXPECT_TRUE(indicator_.GetTLVec().empty()) << "a deleted line leaves the list";
  EXPECT_EQ(NewLine(12, 1, 13, 2), 0) << "the freed highest number is reused";
  EXPECT_EQ(NewLine(12, 1, 13, 2), 1);
  EXPECT_EQ(NewLine(12, 1, 13, 2), 2);
  EXPECT_EQ(q2_tl_delete(E(), 1), 0);
  EXPECT_EQ(q2_tl_delete(E(), 1), -1) << "already gone";
  EXPECT_EQ(LineRefs(), (std::vector<int>{0, 2})) << "the others keep their order";
  EXPECT_EQ(NewLine(12, 1, 13, 2), 3) << "highest present + 1, not the gap";
  // Deleting the highest number frees it: {0, 2, 3} becomes {0, 2}, so the next line is 3 again,
  // this time from 14 to 15 January.
  EXPECT_EQ(q2_tl_delete(E(), 3), 0);
  EXPECT_EQ(NewLine(14, 1, 15, 2), 3);
  EXPECT_EQ(q2_tl_delete(E(), 0), 0);
  EXPECT_EQ(LineRefs(), (std::vector<int>{2, 3}));
  EXPECT_EQ(q2_tl_getbegindate(E(), 3), 20150114) << "numbers stay with their lines";
  EXPECT_EQ(q2_text_getfirst(E(), 3), -1) << "texts are numbered apart";
  EXPECT_EQ(NewText(12, "a"), 0);
  EXPECT_EQ(NewText(12, "b"), 1);
  EXPECT_EQ(q2_text_delete(E(), 0), 0);
  // Text 1 is still there, so the next is 2 by the same rule as for lines.
  EXPECT_EQ(NewText(12, "c"), 2);
  EXPECT_EQ(q2_text_delete(E(), 9), -1);
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 2u);
}

// Selectors 1 and 2 match the origin of that number, and 3 matches both. Values outside 1 to 3
// find nothing, which gives the same -1 as reaching the end.
TEST_F(DrawTest, SearchByOrigin) {
  EXPECT_EQ(q2_tl_getfirst(E(), 3), -1) << "an empty list";
  for (int i = 0; i < 3; ++i) NewLine(12, 1, 13, 2);
  // A line of another origin, as another part of the application adds it.
  QN2::ST_TRENDLINE other;
  other.refNo = 7;
  other.origin = 2;
  // Inserted second, so the list reads 0, 7, 1, 2 and its order differs from the numeric order.
  // That shows that getnext walks list positions: after 7 comes 1, not a higher number.
  indicator_.GetTLVec().insert(indicator_.GetTLVec().begin() + 1, other);
  EXPECT_EQ(NewText(12, "t"), 0) << "however many lines there are";
  struct Case {
    const char* name;
    int ref;  // -1: getfirst
    int selector;
    int found;
  } cases[] = {
      {"first of origin 1", -1, 1, 0},       {"first of origin 2", -1, 2, 7},
      {"first of all", -1, 3, 0},            {"selector 0", -1, 0, -1},
      {"selector 4", -1, 4, -1},             {"next of origin 1 skips 2", 0, 1, 1},
      {"next of all", 0, 3, 7},              {"next after the other", 7, 3, 1},
      {"next of origin 2", 1, 2, -1},        {"after the last", 2, 3, -1},
      {"unknown reference", 42, 3, -1},      {"next with selector 0", 0, 0, -1},
  };
  for (const Case& c : cases) {
    int found = c.ref < 0 ? q2_tl_getfirst(E(), c.selector) : q2_tl_getnext(E(), c.ref, c.selector);
    EXPECT_EQ(found, c.found) << c.name;
  }
  // Numbers are shared by all origins in the list, so the highest is 7 and the next is 8, although
  // the formula's own lines end at 2.
  EXPECT_EQ(NewLine(12, 1, 13, 2), 8) << "the other line's number counts";
  EXPECT_EQ(q2_text_getfirst(E(), 1), 0);
  EXPECT_EQ(q2_text_getnext(E(), 0, 3), -1);
}

// The line rises from 100 at bar 1 to 110 at bar 3, so 5 per bar. It is carried on past both ends:
// bar 0 gives 100 - 5 = 95 and bar 6 gives 100 + 5 * 5 = 125.
TEST_F(DrawTest, ValueAtABar) {
  int ref = NewLine(13, 100, 15, 110);
  struct Case {
    int day;
    double value;
  } cases[] = {{13, 100}, {14, 105}, {15, 110}, {12, 95}, {18, 125}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(q2_tl_getvalue(E(), ref, 20150100 + c.day, 100000), c.value) << c.day;
  }
  q2_tl_setextleft(E(), ref, 1);
  EXPECT_DOUBLE_EQ(q2_tl_getvalue(E(), ref, 20150112, 100000), 95) << "not changed by the extend flags";
  // Both ends lie on bar 2, so there is no bar distance to divide by. The answer is then the begin
  // value for any bar asked, here bar 8, and the end value 9 plays no part.
  int flat = NewLine(14, 7, 14, 9);
  EXPECT_EQ(q2_tl_getvalue(E(), flat, 20150120, 100000), 7) << "one bar: the begin value";
  EXPECT_EQ(q2_tl_getvalue(E(), 42, 20150114, 100000), 0.0);
}

// Two policies meet here. Size and style are moved to the nearest limit and the call succeeds,
// while an alert outside its range is refused with -2 and nothing is stored.
TEST_F(DrawTest, SettersBringValuesIntoRange) {
  int ref = NewLine(12, 1, 13, 2);
  struct Case {
    const char* name;
    int (*set)(Q2_IndEnv*, int, int);
    int (*get)(Q2_IndEnv*, int);
    // The two differ where a value is clamped: size 9 is kept as 5, sizes -2 and 0 as 1, and style
    // 6 as 5.
    int value, stored;
  } cases[] = {
      {"size above", q2_tl_setsize, q2_tl_getsize, 9, 5},
      {"size below", q2_tl_setsize, q2_tl_getsize, -2, 1},
      {"size zero", q2_tl_setsize, q2_tl_getsize, 0, 1},
      {"style", q2_tl_setstyle, q2_tl_getstyle, Q2_TOOL_DASHED2, Q2_TOOL_DASHED2},
      {"style above", q2_tl_setstyle, q2_tl_getstyle, 6, 5},
      {"alert", q2_tl_setalert, q2_tl_getalert, 2, 2},
      {"extend left", q2_tl_setextleft, q2_tl_getextleft, 1, 1},
      {"extend right", q2_tl_setextright, q2_tl_getextright, 4, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(E(), ref, c.value), 0) << c.name;
    EXPECT_EQ(c.get(E(), ref), c.stored) << c.name;
    EXPECT_EQ(c.set(E(), 42, c.value), -1) << c.name << ", unknown reference";
  }
  // Both arguments are bad here, and the -2 shows which check runs first; an alert in range with
  // the same reference gave -1 in the table.
  EXPECT_EQ(q2_tl_setalert(E(), 42, 3), -2) << "checked before the reference";
  EXPECT_EQ(q2_tl_setalert(E(), ref, -1), -2);
  EXPECT_EQ(q2_tl_getalert(E(), ref), 2);
  EXPECT_EQ(q2_tl_setcolor(E(), ref, 6), 0);
  EXPECT_EQ(q2_tl_getcolor(E(), ref), 6);
  EXPECT_EQ(indicator_.GetTLVec()[0].color, 0x0000FF);
  // An index without a colour isn't refused: 20 returns success, is stored as -1 and reads back as
  // index 0.
  EXPECT_EQ(q2_tl_setcolor(E(), ref, 20), 0);
  EXPECT_EQ(indicator_.GetTLVec()[0].color, -1);
  EXPECT_EQ(q2_tl_getcolor(E(), ref), 0);
}

// The answer for a missing drawing differs from function to function, and formulas can depend on
// it. Alert and the extend flags give 0, the same as a flag that is off, while sizes, styles,
// dates and times give -1.
TEST_F(DrawTest, UnknownReferences) {
  NewLine(12, 1, 13, 2);
  NewText(12, "a");
  struct Case {
    const char* name;
    int (*get)(Q2_IndEnv*, int);
    int missing;
  } cases[] = {
      {"tl_getbegindate", q2_tl_getbegindate, -1}, {"tl_getenddate", q2_tl_getenddate, -1},
      {"tl_getbegintime", q2_tl_getbegintime, -1}, {"tl_getendtime", q2_tl_getendtime, -1},
      {"tl_getsize", q2_tl_getsize, -1},           {"tl_getstyle", q2_tl_getstyle, -1},
      {"tl_getalert", q2_tl_getalert, 0},          {"tl_getextleft", q2_tl_getextleft, 0},
      {"tl_getextright", q2_tl_getextright, 0},    {"tl_delete", q2_tl_delete, -1},
      {"text_getdate", q2_text_getdate, -1},       {"text_gettime", q2_text_gettime, -1},
      {"text_getcolor", q2_text_getcolor, -1},     {"text_gethstyle", q2_text_gethstyle, -1},
      {"text_getvstyle", q2_text_getvstyle, -1},   {"text_delete", q2_text_delete, -1},
  };
  for (const Case& c : cases) {
    for (int ref : {5, -1}) EXPECT_EQ(c.get(E(), ref), c.missing) << c.name << ", reference " << ref;
  }
  EXPECT_EQ(q2_tl_getcolor(E(), 5), 0);
  EXPECT_EQ(q2_tl_getnext(E(), 5, 3), -1);
  EXPECT_EQ(q2_text_getnext(E(), 5, 3), -1);
  EXPECT_EQ(q2_tl_getbeginval(E(), 5), 0.0);
  EXPECT_EQ(q2_tl_getendval(E(), 5), 0.0);
  EXPECT_EQ(q2_tl_getvalue(E(), 5, 20150113, 100000), 0.0);
  // Texts answer -1.0 where the three line value getters above answer 0.0.
  EXPECT_EQ(q2_text_getvalue(E(), 5), -1.0);
  EXPECT_EQ(q2_tl_setbegin(E(), 5, 20150113, 100000, 1.0), -1);
  EXPECT_EQ(q2_tl_setend(E(), 5, 20150113, 100000, 1.0), -1);
  EXPECT_EQ(q2_tl_setcolor(E(), 5, 2), -1);
  // String id -1 is accepted when a text is drawn, as EnvironmentLifeClearsTheDrawings does, so
  // the -1 returned here is about the reference.
  EXPECT_EQ(q2_text_setstring(E(), 5, -1), -1);
  EXPECT_EQ(q2_text_setcolor(E(), 5, 2), -1);
  EXPECT_EQ(q2_text_setstyle(E(), 5, 1, 1), -1);
  EXPECT_EQ(q2_text_setlocation(E(), 5, 20150113, 100000, 1.0), -1);
  EXPECT_EQ(TextOf(q2_text_getstring(E(), 5)), "");
  // The failed deletes and setters must not have touched or added a record.
  EXPECT_EQ(indicator_.GetTLVec().size(), 1u);
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 1u);
}

TEST_F(DrawTest, Texts) {
  Str s = q2_str_new(E(), "peak");
  int ref = q2_text_new(E(), 20150114, 100000, 120.5, s);
  EXPECT_EQ(ref, 0);
  // Changes the string after it was drawn. If the record held the id instead of the characters,
  // the drawing would now read "peak!".
  q2_str_append(E(), s, q2_str_new(E(), "!"));
  Str first = q2_text_getstring(E(), ref);
  Str second = q2_text_getstring(E(), ref);
  // A new string is made at each call, so a formula that appends to one result doesn't alter the
  // other.
  EXPECT_NE(first, second);
  EXPECT_EQ(TextOf(first), "peak") << "the text was copied when it was drawn";
  EXPECT_EQ(TextOf(second), "peak");
  EXPECT_EQ(q2_text_getdate(E(), ref), 20150114);
  EXPECT_EQ(q2_text_gettime(E(), ref), 100000);
  EXPECT_EQ(q2_text_getvalue(E(), ref), 120.5);
  EXPECT_EQ(q2_text_getcolor(E(), ref), 7);
  EXPECT_EQ(q2_text_gethstyle(E(), ref), 0);
  EXPECT_EQ(q2_text_setstyle(E(), ref, 2, 1), 0);
  EXPECT_EQ(q2_text_gethstyle(E(), ref), 2);
  EXPECT_EQ(q2_text_getvstyle(E(), ref), 1);
  EXPECT_EQ(q2_text_setcolor(E(), ref, 2), 0);
  EXPECT_EQ(q2_text_getcolor(E(), ref), 2);
  EXPECT_EQ(q2_text_setcolor(E(), ref, 0), 0);
  EXPECT_EQ(indicator_.GetTEXTVec()[0].color, -1);
  EXPECT_EQ(q2_text_getcolor(E(), ref), 0);
  // Hands over the same id again; the string has been "peak!" since the append, and the drawing
  // takes on the new contents only now.
  EXPECT_EQ(q2_text_setstring(E(), ref, s), 0);
  EXPECT_EQ(indicator_.GetTEXTVec()[0].text, "peak!");
  EXPECT_EQ(q2_text_setlocation(E(), ref, 20150119, 100000, 99.0), 0);
  EXPECT_EQ(indicator_.GetTEXTVec()[0].bar, 7);
  EXPECT_EQ(q2_text_getdate(E(), ref), 20150119);
  EXPECT_EQ(q2_text_getvalue(E(), ref), 99.0);
  // The id is resolved before anything is stored. A failed text_new therefore leaves no half-made
  // record, and a failed setstring keeps the old text.
  EXPECT_THROW(q2_text_new(E(), 20150114, 100000, 1.0, 999), QN2::QN2Error);
  EXPECT_THROW(q2_text_setstring(E(), ref, 999), QN2::QN2Error);
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 1u) << "an unknown string id adds nothing";
  EXPECT_EQ(indicator_.GetTEXTVec()[0].text, "peak!");
  EXPECT_EQ(q2_text_delete(E(), ref), 0);
  EXPECT_TRUE(indicator_.GetTEXTVec().empty());
}

TEST_F(DrawTest, ShouldCallModeChangesNothing) {
  NewLine(12, 1, 13, 2);
  NewLine(12, 1, 13, 2);
  NewText(12, "a");
  q2_set_should_call_mode(E());
  EXPECT_EQ(NewLine(12, 1, 13, 2), 1) << "the highest current number";
  EXPECT_EQ(q2_text_new(E(), 20150112, 100000, 1.0, -1), 0);
  EXPECT_EQ(q2_tl_getfirst(E(), 3), -1);
  EXPECT_EQ(q2_tl_getnext(E(), 0, 3), -1);
  // 0 can't be a real size, since stored sizes run from 1 to 5.
  EXPECT_EQ(q2_tl_getsize(E(), 0), 0);
  EXPECT_EQ(q2_tl_getbegindate(E(), 0), 0);
  EXPECT_EQ(q2_tl_delete(E(), 0), 0);
  EXPECT_EQ(q2_tl_setsize(E(), 0, 4), 0);
  // 9 would give -2 in normal mode; here the range isn't checked either.
  EXPECT_EQ(q2_tl_setalert(E(), 0, 9), 0);
  EXPECT_EQ(q2_text_getvalue(E(), 0), 0.0);
  EXPECT_EQ(q2_text_setstyle(E(), 0, 2, 2), 0);
  EXPECT_EQ(TextOf(q2_text_getstring(E(), 0)), "");
  q2_reset_should_call_mode(E());
  EXPECT_EQ(LineRefs(), (std::vector<int>{0, 1}));
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 1u);
  EXPECT_EQ(q2_tl_getsize(E(), 0), 1);
  EXPECT_EQ(q2_text_gethstyle(E(), 0), 0);
}

// Only the operations that turn dates into bars and back need data 0; the
// should-call mark is checked before it.
TEST_F(CapiTest, DrawingsWithoutData0) {
  using Call = void (*)(Q2_IndEnv*);
  // The lambdas capture nothing, so they convert to the plain function pointer Call, and the same
  // row can run against a new environment twice.
  struct Case {
    const char* name;
    Call call;
    bool needsData0;
  } cases[] = {
      {"tl_new", [](Q2_IndEnv* e) { q2_tl_new(e, 20150112, 100000, 1, 20150113, 100000, 2); }, true},
      {"tl_getbegindate", [](Q2_IndEnv* e) { q2_tl_getbegindate(e, 0); }, true},
      {"tl_getenddate", [](Q2_IndEnv* e) { q2_tl_getenddate(e, 0); }, true},
      {"tl_getbegintime", [](Q2_IndEnv* e) { q2_tl_getbegintime(e, 0); }, true},
      {"tl_getendtime", [](Q2_IndEnv* e) { q2_tl_getendtime(e, 0); }, true},
      {"tl_getvalue of an unknown line", [](Q2_IndEnv* e) { q2_tl_getvalue(e, 42, 20150112, 100000); }, true},
      {"tl_setbegin", [](Q2_IndEnv* e) { q2_tl_setbegin(e, 0, 20150112, 100000, 5); }, true},
      {"tl_setend of an unknown line", [](Q2_IndEnv* e) { q2_tl_setend(e, 42, 20150112, 100000, 5); }, true},
      {"text_new", [](Q2_IndEnv* e) { q2_text_new(e, 20150112, 100000, 1, -1); }, true},
      {"text_getdate", [](Q2_IndEnv* e) { q2_text_getdate(e, 0); }, true},
      {"text_gettime", [](Q2_IndEnv* e) { q2_text_gettime(e, 0); }, true},
      {"text_setlocation", [](Q2_IndEnv* e) { q2_text_setlocation(e, 0, 20150112, 100000, 5); }, true},
      {"tl_getsize", [](Q2_IndEnv* e) { q2_tl_getsize(e, 0); }, false},
      {"tl_getbeginval", [](Q2_IndEnv* e) { q2_tl_getbeginval(e, 0); }, false},
      {"tl_getcolor", [](Q2_IndEnv* e) { q2_tl_getcolor(e, 0); }, false},
      {"tl_getfirst", [](Q2_IndEnv* e) { q2_tl_getfirst(e, 3); }, false},
      {"tl_setsize", [](Q2_IndEnv* e) { q2_tl_setsize(e, 0, 3); }, false},
      {"tl_setcolor", [](Q2_IndEnv* e) { q2_tl_setcolor(e, 0, 2); }, false},
      {"tl_delete", [](Q2_IndEnv* e) { q2_tl_delete(e, 0); }, false},
      {"text_getvalue", [](Q2_IndEnv* e) { q2_text_getvalue(e, 0); }, false},
      {"text_getstring", [](Q2_IndEnv* e) { q2_text_getstring(e, 0); }, false},
      {"text_setstyle", [](Q2_IndEnv* e) { q2_text_setstyle(e, 0, 1, 1); }, false},
      {"text_delete", [](Q2_IndEnv* e) { q2_text_delete(e, 0); }, false},
  };
  for (const Case& c : cases) {
    indicator_.GetTLVec().assign(1, QN2::ST_TRENDLINE{});
    indicator_.GetTEXTVec().assign(1, QN2::ST_DRAWTEXT{});
    QN2::Q2_IndEnv env(&indicator_);
    // Making the environment has just emptied both lists, so the records go in afterwards. A
    // default record has reference 0, which is the one most rows ask for.
    indicator_.GetTLVec().assign(1, QN2::ST_TRENDLINE{});
    indicator_.GetTEXTVec().assign(1, QN2::ST_DRAWTEXT{});
    indicator_.GetTLVec()[0].origin = 1;
    env.SetShouldCallMode(1);
    EXPECT_NO_THROW(c.call(&env)) << c.name << ": the should-call mark comes first";
    env.SetShouldCallMode(0);
    // These rows stop here because some of them change the lists: after tl_delete the size check
    // below would find 0 lines.
    if (!c.needsData0) {
      EXPECT_NO_THROW(c.call(&env)) << c.name;
      continue;
    }
    // The rows for unknown lines expect this exception too, so data 0 is looked for before the
    // reference is.
    try {
      c.call(&env);
      ADD_FAILURE() << c.name << ": no data 0";
    } catch (const QN2::QN2Error& error) {
      EXPECT_STREQ(error.what(), "Not Existing Data") << c.name;
    }
    // The exception has to come before any change. A late one would show as a second record from
    // tl_new or text_new, or as the value 5 from a setter.
    ASSERT_EQ(indicator_.GetTLVec().size(), 1u) << c.name;
    ASSERT_EQ(indicator_.GetTEXTVec().size(), 1u) << c.name;
    EXPECT_EQ(indicator_.GetTLVec()[0].beginValue, 0.0) << c.name << ": unchanged";
    EXPECT_EQ(indicator_.GetTEXTVec()[0].value, 0.0) << c.name << ": unchanged";
  }
  QN2::Q2_IndEnv env(&indicator_);
  indicator_.GetTLVec().assign(1, QN2::ST_TRENDLINE{});
  // 1 is the record's own size; an unknown reference would give -1 and should-call mode 0.
  EXPECT_EQ(q2_tl_getsize(&env, 0), 1) << "answered normally without data 0";
}

// The drawings belong to a run of the environment: it empties the
// indicator's lists when it is made, reset and destroyed, and keeps them
// over a restart.
TEST_F(CapiTest, EnvironmentLifeClearsTheDrawings) {
  auto draw = [](Q2_IndEnv* env) {
    q2_tl_new(env, 20150112, 100000, 1.0, 20150113, 100000, 2.0);
    q2_text_new(env, 20150112, 100000, 1.0, -1);
  };
  Build(5);
  StepTo(2);
  draw(E());
  env_->Restart(2);
  EXPECT_EQ(indicator_.GetTLVec().size(), 1u) << "a restart keeps them";
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 1u);
  env_->Reset();
  EXPECT_TRUE(indicator_.GetTLVec().empty()) << "reset";
  EXPECT_TRUE(indicator_.GetTEXTVec().empty()) << "reset";

  // Drawing by date needs data 0, so it is handed over again before the run steps on and draws.
  env_->set_data(0, &data_);
  StepTo(2);
  draw(E());
  // This is the smart pointer's reset, which destroys the environment, unlike env_->Reset() above.
  // E() must not be used from here until a new one is made.
  env_.reset();
  EXPECT_TRUE(indicator_.GetTLVec().empty()) << "destroyed";
  EXPECT_TRUE(indicator_.GetTEXTVec().empty()) << "destroyed";

  // Filled while no environment exists, so that the constructor below has something to clear.
  indicator_.GetTLVec().push_back(QN2::ST_TRENDLINE{});
  indicator_.GetTEXTVec().push_back(QN2::ST_DRAWTEXT{});
  env_ = std::make_unique<QN2::Q2_IndEnv>(&indicator_);
  EXPECT_TRUE(indicator_.GetTLVec().empty()) << "made";
  EXPECT_TRUE(indicator_.GetTEXTVec().empty()) << "made";
}

TEST_F(DrawTest, CopiesOfTheIndicatorCarryTheDrawings) {
  NewLine(12, 1, 13, 2);
  NewLine(14, 3, 15, 4);
  NewText(13, "peak");
  // Checks a copy, then changes it and looks at the original. Since indicator_ must come through
  // unchanged, the same lambda can serve all three ways of copying.
  auto sameDrawings = [this](QN2::Indicator& copy, const char* how) {
    ASSERT_EQ(copy.GetTLVec().size(), 2u) << how;
    EXPECT_EQ(copy.GetTLVec()[1].refNo, 1) << how;
    EXPECT_EQ(copy.GetTLVec()[1].beginBar, 2) << how;
    EXPECT_EQ(copy.GetTLVec()[1].endValue, 4.0) << how;
    ASSERT_EQ(copy.GetTEXTVec().size(), 1u) << how;
    EXPECT_EQ(copy.GetTEXTVec()[0].text, "peak") << how;
    copy.GetTEXTVec()[0].text = "changed";
    copy.GetTLVec().clear();
    EXPECT_EQ(indicator_.GetTEXTVec()[0].text, "peak") << how << ": the copy owns its records";
    EXPECT_EQ(indicator_.GetTLVec().size(), 2u) << how;
  };
  QN2::Indicator constructed(indicator_);
  sameDrawings(constructed, "copy constructor");
  QN2::Indicator assigned;
  assigned = indicator_;
  sameDrawings(assigned, "assignment");
  QN2::Indicator light;
  // The light copy has to bring the drawings along as well, and as records of its own.
  light.CopyLight(indicator_);
  sameDrawings(light, "light copy");
}

}  // namespace
}  // namespace capi_test
