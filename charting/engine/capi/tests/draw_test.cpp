// Trend lines and texts drawn by formula code into the indicator's lists.
#include "CapiFixture.h"
#include "DrawRecords.h"
#include "DrawingStore.h"
#include "QN2Error.h"

namespace capi_test {
namespace {

// Daily bars at 10:00 local from 12 January 2015 on: bar i is 20150112 + i.
class DrawTest : public CapiTest {
 protected:
  void SetUp() override {
    CapiTest::SetUp();
    Build(10);
    StepTo(9);
  }
  int NewLine(int beginDay, double beginValue, int endDay, double endValue) {
    return q2_tl_new(E(), 20150100 + beginDay, 100000, beginValue, 20150100 + endDay, 100000, endValue);
  }
  std::string TextOf(Str s) { return E()->str_get(s).text; }
};

TEST_F(DrawTest, NewLineRunsLeftToRight) {
  int ref = q2_tl_new(E(), 20150114, 100000, 101.0, 20150113, 100000, 100.0);
  EXPECT_EQ(ref, 0);
  EXPECT_EQ(q2_tl_getbegindate(E(), ref), 20150113);
  EXPECT_EQ(q2_tl_getbegintime(E(), ref), 100000);
  EXPECT_EQ(q2_tl_getbeginval(E(), ref), 100.0);
  EXPECT_EQ(q2_tl_getenddate(E(), ref), 20150114);
  EXPECT_EQ(q2_tl_getendtime(E(), ref), 100000);
  EXPECT_EQ(q2_tl_getendval(E(), ref), 101.0);
  EXPECT_EQ(q2_tl_getcolor(E(), ref), 3);
  EXPECT_EQ(q2_tl_getsize(E(), ref), 1);
  EXPECT_EQ(q2_tl_getstyle(E(), ref), Q2_TOOL_SOLID);
  EXPECT_EQ(q2_tl_getalert(E(), ref), 0);
  EXPECT_EQ(q2_tl_getextleft(E(), ref), 0);
  ASSERT_EQ(indicator_.GetTLVec().size(), 1u);
  EXPECT_EQ(indicator_.GetTLVec()[0].beginValue, 100.0) << "the chart sees the line";
  // Any time of a day names that day's bar.
  q2_tl_setend(E(), ref, 20150116, 153000, 104.0);
  EXPECT_EQ(q2_tl_getenddate(E(), ref), 20150116);
  EXPECT_EQ(q2_tl_getendtime(E(), ref), 100000);
}

TEST_F(DrawTest, ReferenceNumbers) {
  EXPECT_EQ(NewLine(12, 1, 13, 2), 0);
  EXPECT_EQ(q2_tl_delete(E(), 0), 0);
  EXPECT_EQ(NewLine(12, 1, 13, 2), 0) << "the freed highest number is reused";
  EXPECT_EQ(NewLine(12, 1, 13, 2), 1);
  EXPECT_EQ(NewLine(12, 1, 13, 2), 2);
  EXPECT_EQ(q2_tl_delete(E(), 1), 0);
  EXPECT_EQ(q2_tl_delete(E(), 1), -1) << "already gone";
  EXPECT_EQ(NewLine(12, 1, 13, 2), 3);
  EXPECT_EQ(q2_tl_getfirst(E(), 3), 0);
  EXPECT_EQ(q2_tl_getnext(E(), 0, 3), 2) << "the deleted line is skipped";
  EXPECT_EQ(q2_tl_getnext(E(), 2, 1), 3);
  EXPECT_EQ(q2_tl_getnext(E(), 3, 3), -1) << "after the last";
  EXPECT_EQ(q2_tl_getfirst(E(), 2), -1) << "no line of origin 2";
  EXPECT_EQ(q2_tl_getfirst(E(), 0), -1);
  EXPECT_EQ(q2_tl_getnext(E(), 1, 3), -1) << "a deleted reference";
  EXPECT_EQ(q2_text_getfirst(E(), 3), -1) << "texts are numbered apart";
  EXPECT_EQ(q2_text_new(E(), 20150112, 100000, 5.0, -1), 0);
  EXPECT_EQ(q2_text_getfirst(E(), 1), 0);
  QN2::ClearFormulaDrawings(&indicator_);
  EXPECT_EQ(q2_tl_getfirst(E(), 3), -1);
  EXPECT_EQ(q2_text_getfirst(E(), 3), -1);
}

TEST_F(DrawTest, ValueAtABar) {
  int ref = NewLine(13, 100, 15, 110);
  struct Case {
    int day;
    double value;
  } cases[] = {{13, 100}, {14, 105}, {15, 110}, {12, 95}, {18, 125}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(q2_tl_getvalue(E(), ref, 20150100 + c.day, 100000), c.value) << c.day;
  }
  int flat = NewLine(14, 7, 14, 9);
  EXPECT_EQ(q2_tl_getvalue(E(), flat, 20150120, 100000), 7) << "one bar: the begin value";
  EXPECT_EQ(q2_tl_getvalue(E(), 42, 20150114, 100000), 0.0);
}

TEST_F(DrawTest, SettersBringValuesIntoRange) {
  int ref = NewLine(12, 1, 13, 2);
  struct Case {
    const char* name;
    int (*set)(Q2_IndEnv*, int, int);
    int (*get)(Q2_IndEnv*, int);
    int value, stored;
  } cases[] = {
      {"size above", q2_tl_setsize, q2_tl_getsize, 9, 5},
      {"size below", q2_tl_setsize, q2_tl_getsize, -2, 1},
      {"style", q2_tl_setstyle, q2_tl_getstyle, Q2_TOOL_DASHED2, Q2_TOOL_DASHED2},
      {"style above", q2_tl_setstyle, q2_tl_getstyle, 6, 5},
      {"alert", q2_tl_setalert, q2_tl_getalert, 2, 2},
      {"extend left", q2_tl_setextleft, q2_tl_getextleft, 1, 1},
      {"extend right", q2_tl_setextright, q2_tl_getextright, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(E(), ref, c.value), 0) << c.name;
    EXPECT_EQ(c.get(E(), ref), c.stored) << c.name;
    EXPECT_EQ(c.set(E(), 42, c.value), -1) << c.name << ", unknown reference";
  }
  EXPECT_EQ(q2_tl_setalert(E(), 42, 3), -2) << "checked before the reference";
  EXPECT_EQ(q2_tl_setalert(E(), ref, -1), -2);
  EXPECT_EQ(q2_tl_setcolor(E(), ref, 6), 0);
  EXPECT_EQ(q2_tl_getcolor(E(), ref), 6);
  EXPECT_EQ(indicator_.GetTLVec()[0].color, 0x0000FF);
  EXPECT_EQ(q2_tl_setcolor(E(), ref, 20), 0);
  EXPECT_EQ(indicator_.GetTLVec()[0].color, -1);
  EXPECT_EQ(q2_tl_getcolor(E(), ref), 0);
  EXPECT_EQ(q2_tl_setbegin(E(), ref, 20150116, 100000, 3.0), 0);
  EXPECT_EQ(q2_tl_getbegindate(E(), ref), 20150116) << "moved without swapping";
  EXPECT_EQ(q2_tl_getenddate(E(), ref), 20150113);
}

TEST_F(DrawTest, UnknownReferences) {
  EXPECT_EQ(q2_tl_getbegindate(E(), 5), -1);
  EXPECT_EQ(q2_tl_getendtime(E(), 5), -1);
  EXPECT_EQ(q2_tl_getbeginval(E(), 5), 0.0);
  EXPECT_EQ(q2_tl_getcolor(E(), 5), 0);
  EXPECT_EQ(q2_tl_getsize(E(), 5), -1);
  EXPECT_EQ(q2_tl_getstyle(E(), 5), -1);
  EXPECT_EQ(q2_tl_getalert(E(), 5), 0);
  EXPECT_EQ(q2_tl_getextright(E(), 5), 0);
  EXPECT_EQ(q2_tl_delete(E(), -1), -1);
  EXPECT_EQ(q2_tl_setend(E(), 5, 20150113, 100000, 1.0), -1);
  EXPECT_EQ(q2_text_getvalue(E(), 5), -1.0);
  EXPECT_EQ(q2_text_getdate(E(), 5), -1);
  EXPECT_EQ(q2_text_getcolor(E(), 5), -1);
  EXPECT_EQ(q2_text_gethstyle(E(), 5), -1);
  EXPECT_EQ(q2_text_setstring(E(), 5, -1), -1);
  EXPECT_EQ(q2_text_setlocation(E(), 5, 20150113, 100000, 1.0), -1);
  EXPECT_EQ(TextOf(q2_text_getstring(E(), 5)), "");
}

TEST_F(DrawTest, Texts) {
  Str s = q2_str_new(E(), "peak");
  int ref = q2_text_new(E(), 20150114, 100000, 120.5, s);
  EXPECT_EQ(ref, 0);
  q2_str_append(E(), s, q2_str_new(E(), "!"));
  Str first = q2_text_getstring(E(), ref);
  Str second = q2_text_getstring(E(), ref);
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
  EXPECT_EQ(q2_text_setstring(E(), ref, s), 0);
  EXPECT_EQ(indicator_.GetTEXTVec()[0].text, "peak!");
  EXPECT_EQ(q2_text_setlocation(E(), ref, 20150119, 100000, 99.0), 0);
  EXPECT_EQ(q2_text_getdate(E(), ref), 20150119);
  EXPECT_EQ(q2_text_getvalue(E(), ref), 99.0);
  EXPECT_THROW(q2_text_new(E(), 20150114, 100000, 1.0, 999), QN2::QN2Error);
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 1u) << "an unknown string id adds nothing";
  EXPECT_EQ(q2_text_delete(E(), ref), 0);
  EXPECT_TRUE(indicator_.GetTEXTVec().empty());
}

TEST_F(DrawTest, ShouldCallModeChangesNothing) {
  NewLine(12, 1, 13, 2);
  NewLine(12, 1, 13, 2);
  q2_text_new(E(), 20150112, 100000, 1.0, q2_str_new(E(), "a"));
  q2_set_should_call_mode(E());
  EXPECT_EQ(NewLine(12, 1, 13, 2), 1) << "the highest current number";
  EXPECT_EQ(q2_text_new(E(), 20150112, 100000, 1.0, -1), 0);
  EXPECT_EQ(q2_tl_getfirst(E(), 3), -1);
  EXPECT_EQ(q2_tl_getsize(E(), 0), 0);
  EXPECT_EQ(q2_tl_delete(E(), 0), 0);
  EXPECT_EQ(TextOf(q2_text_getstring(E(), 0)), "");
  q2_reset_should_call_mode(E());
  EXPECT_EQ(indicator_.GetTLVec().size(), 2u);
  EXPECT_EQ(indicator_.GetTEXTVec().size(), 1u);
  EXPECT_EQ(q2_tl_getsize(E(), 0), 1);
}

TEST_F(CapiTest, DrawingsWithoutData0) {
  QN2::Q2_IndEnv env(&indicator_);
  indicator_.GetTLVec().push_back(QN2::ST_TRENDLINE{});
  try {
    q2_tl_new(&env, 20150112, 100000, 1.0, 20150113, 100000, 2.0);
    ADD_FAILURE() << "no data 0";
  } catch (const QN2::QN2Error& error) {
    EXPECT_STREQ(error.what(), "Not Existing Data");
  }
  EXPECT_EQ(indicator_.GetTLVec().size(), 1u);
  EXPECT_EQ(q2_tl_getsize(&env, 0), 1);
  EXPECT_THROW(q2_tl_getbegindate(&env, 0), QN2::QN2Error);
}

}  // namespace
}  // namespace capi_test
