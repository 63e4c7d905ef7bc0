// The tool factory of the main property: the class, default title and
// extra-value rules of every tool type, and NULL for every other id.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "QNChartUtil.h"
#include "QNMainProp.h"
#include "QNToolAutoLine.h"
#include "QNToolFan.h"
#include "QNToolFibo.h"
#include "QNToolGann.h"
#include "QNToolIchimoku.h"
#include "QNToolLine.h"
#include "QNToolMarks.h"
#include "QNToolRegression.h"
#include "QNToolShape.h"
#include "QNToolText.h"
#include "QNToolThreeClick.h"
#include "platform/sjis.h"

namespace {

// One expected result of CreateTool. Both table-driven tests read these rows, so an id between 95
// and 315 that the factory starts to accept needs a row here, or OtherIdsGiveNull fails on it.
struct Kind {
  int type;
  // Points to the type_info object of the class, which lives until the program ends, so the static
  // table can hold its address.
  const std::type_info* cls;
  const char* title;  // UTF-8; the tool carries it in Shift-JIS
  // With 5, an extra value of -5 gives on, while -1, 0 and 7 give off.
  int pointData;      // -1 off, 1 on, 5 on exactly for extra value -5
  bool figure;        // the extra value is the figure type
};

// Titles repeat between rows (104 and 123, 102 and 118, 142 and 143), so a title alone does not
// identify a tool; the class has to be compared as well.
const Kind kKinds[] = {
    {101, &typeid(CQNToolHorzLine), "水平線", 1, false},
    {102, &typeid(CQNToolVertLine2), "垂直線", -1, false},
    {103, &typeid(CQNToolCrossLine), "十字線", 1, false},
    {104, &typeid(CQNToolLine), "トレンドライン", -1, false},
    {105, &typeid(CQNToolRectangle), "四角形", -1, false},
    {106, &typeid(CQNToolText), "テキスト", -1, false},
    {111, &typeid(CQNToolFiboRetrace), "フィボナッチリトレースメント", -1, false},
    {113, &typeid(CQNToolGannLine), "ギャンライン", -1, false},
    {114, &typeid(CQNToolGannFans), "ギャンファン", -1, false},
    {115, &typeid(CQNToolIchimokuTimeZone), "一目時間帯", 5, false},
    {116, &typeid(CQNToolCircle), "circle", -1, false},
    {118, &typeid(CQNToolVertLine), "垂直線", -1, true},
    {119, &typeid(CQNToolLineExtension), "ラインの延長", -1, false},
    {121, &typeid(CQNToolGapLine), "価格騰落", -1, false},
    {123, &typeid(CQNToolFreehandLine), "トレンドライン", -1, false},
    {124, &typeid(CQNToolTriangle), "三角", -1, false},
    {125, &typeid(CQNToolTriSection), "TriSection", -1, false},
    {130, &typeid(CQNToolAndrewsPitchfork), "アンドリューピッチフォーク", -1, false},
    {131, &typeid(CQNToolLinearRegression), "リニアレグレッションライン", -1, false},
    {132, &typeid(CQNToolRaffChannel), "ラフレグレションチャネル", -1, false},
    {133, &typeid(CQNToolStdDevChannel), "標準偏差チャネル", -1, false},
    {134, &typeid(CQNToolStdErrChannel), "標準エラーチャネル", -1, false},
    {135, &typeid(CQNToolTironeLevels), "チロンレベル", 1, false},
    {136, &typeid(CQNToolQuadrantLines), "クアドラントライン", 1, false},
    {137, &typeid(CQNToolTimeCycle), "タイムサイクル", 5, false},
    {140, &typeid(CQNToolAutoLine), "オートライン", -1, false},
    {301, &typeid(CQNToolTargetPrice), "目標価格", 5, false},
    {302, &typeid(CQNToolIchimokuBaseLine), "一目基準線", -1, false},
    {305, &typeid(CQNToolNumberedPoints), "", -1, false},
    {107, &typeid(CQNToolFans), "ファン", -1, false},
    {108, &typeid(CQNToolArc), "アーク", -1, false},
    {109, &typeid(CQNToolFiboFans), "フィボナッチファン", -1, false},
    {110, &typeid(CQNToolFiboArc), "フィボナッチアーク", -1, false},
    {112, &typeid(CQNToolFiboTimeZone), "フィボナッチタイムゾーン", -1, false},
    {120, &typeid(CQNToolPriceLabel), "価格ラベル", -1, false},
    {122, &typeid(CQNToolFiboTarget), "フィボナッチターゲット", -1, false},
    {127, &typeid(CQNToolFiboFans2), "フィボナッチファン2", -1, false},
    {141, &typeid(CQNToolElliottAutoLine), "エリオット波動", -1, false},
    {142, &typeid(CQNToolFigure), "絵文字", -1, true},
    {143, &typeid(CQNToolFigure2), "絵文字", -1, true},
};

// Runs each row with four extra values, so that a rule tied to one value shows up against the
// other three.
TEST(ToolFactory, EveryTypeHasItsClassTitleAndExtraValues) {
  for (const Kind& k : kKinds)
    for (int extra : {-1, -5, 0, 7}) {
      CQNToolBase* t = CQNMainProp::CreateTool(k.type, extra);
      // ASSERT rather than EXPECT, because the following lines dereference the pointer.
      ASSERT_NE(t, nullptr) << k.type;
      // Compares the exact dynamic type: an object of a class derived from the expected one fails
      // too.
      EXPECT_EQ(typeid(*t), *k.cls) << k.type;
      EXPECT_EQ(t->m_nToolType, k.type);
      EXPECT_EQ(std::string(t->m_strTitle), platform::Utf8ToSjis(k.title)) << k.type;
      // Type 101 is on for all four extra values, type 115 only for -5, and type 104 for none.
      const bool on = k.pointData == 1 || (k.pointData == 5 && extra == -5);
      EXPECT_EQ(t->m_bIsShowPointData != 0, on) << k.type << " extra " << extra;
      // Type 142 with extra 7 must hold 7, while type 104 with extra 7 stays at -1. An extra of -1
      // cannot tell the two rules apart; the other values do.
      EXPECT_EQ(t->m_nFigureType, k.figure ? extra : -1) << k.type << " extra " << extra;
      EXPECT_EQ(t->m_nToolID, 0) << "the caller gives the id";
      EXPECT_EQ(t->m_pchartBase, nullptr);
      // The factory hands over ownership, so each round frees its tool.
      delete t;
    }
}

TEST(ToolFactory, OtherIdsGiveNull) {
  std::set<int> known;
  for (const Kind& k : kKinds) known.insert(k.type);
  // The range starts below the lowest table id, 101, and ends above the highest, 305, so it covers
  // the gaps and both edges.
  for (int id = 95; id <= 315; ++id) {
    if (known.count(id)) continue;
    EXPECT_EQ(CQNMainProp::CreateTool(id, -1), nullptr) << id;
    // The extra value that switches point data on for some types must not make an unknown id
    // valid.
    EXPECT_EQ(CQNMainProp::CreateTool(id, -5), nullptr) << id;
  }
  // 0, -1 and 1000 lie outside the loop's range; the other ids are gaps inside it, named outright
  // so that they are checked even if a row is added for one.
  for (int id : {0, -1, 117, 126, 128, 129, 138, 139, 151, 154, 158, 303, 304, 1000})
    EXPECT_EQ(CQNMainProp::CreateTool(id, -1), nullptr) << id;
}

// Guards against merging two types because they look the same by title.
TEST(ToolFactory, SameTitleDifferentClasses) {
  for (auto [a, b] : {std::pair{104, 123}, std::pair{102, 118}}) {
    CQNToolBase* x = CQNMainProp::CreateTool(a, -1);
    CQNToolBase* y = CQNMainProp::CreateTool(b, -1);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->m_strTitle, y->m_strTitle);
    // Dereferencing makes typeid report the created class; on the pointers themselves it would
    // give the same type twice.
    EXPECT_NE(typeid(*x), typeid(*y));
    delete x;
    delete y;
  }
}

}  // namespace
