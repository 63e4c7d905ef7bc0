// Line studies in the chart window: attached to the price object's pack
// and to a unit of its chart, read back from a unit's save text, erased
// all at once by the tool code, and edited through the property page.
#include <gtest/gtest.h>

#include "CtrlLayout.h"
#include "LSPack.h"
#include "LsFixture.h"
#include "SFService.h"
#include "TestModule.h"
#include "XmlPack.h"
#include "qntest/QtApplication.h"

namespace {

// Checks studies through the chart window: save text is loaded back into a pack and units, the
// tool code erases them, and a double click runs the property page. Attach gives a study to the
// price object's pack, while a study from Make alone is unknown to the window. TestModule plays
// the property page, with its result and failure set before each double click.
QNTEST_QT_APPLICATION();

class LsGate : public kvctest::LsTest {
 protected:
  // A study owned by the price object's pack 0.
  CDOLS* Attach(int code, std::vector<std::pair<int, double>> points) {
    CDOLS* s = Make(code, points);
    // The fixture gives up the study before the pack takes it, so that it has one owner.
    for (auto& owned : studies)
      if (owned.get() == s) owned.release();
    price->AddLS(0, s);
    return s;
  }
  int StudiesOf(CDOPriceBar* p) {
    int n = 0;
    for (int list = 0; list < CDOLSPack::kLists; ++list) n += static_cast<int>(p->GetLSPack(0)->GetList(list)->GetSize());
    return n;
  }
};

TEST_F(LsGate, AUnitsSaveTextBringsItsStudiesBackIntoPackAndUnits) {
  Attach(4, {{10, 150.11111}, {30, 151.22222}});
  Attach(4099, {{40, 150}});
  Attach(9, {{50, 150}})->Points()[0].text = "say \"hi\"";
  const std::string text = price->GetSaveLSData(&gate, 0);
  CXmlPack pack;
  // The save text is a row of sibling elements, so it needs a root to parse. The added key 0x0003
  // matches no study and must not stop the load.
  ASSERT_TRUE(pack.Parse(("<X>" + text + "<LSOBJ key=\"0x0003\"/></X>").c_str()));
  CDOPriceBar other;
  // Five decimals let 150.11111 survive the round trip; the final text comparison depends on it.
  other.m_stPrice.nDecimals = 5;
  CCLChartUnit unit(&gate);
  unit.SetObj(&other);
  EXPECT_EQ(unit.LoadLSInfo(pack.GetRoot()->GetChildNode()), 3) << "an unknown key is skipped";
  EXPECT_EQ(StudiesOf(&other), 3);
  EXPECT_EQ(unit.m_bGroup, 1);
  int units = 0;
  bool selfCopy = false;
  for (CCLChartUnit* u = unit.m_pChild; u; u = u->m_pNext) {
    ++units;
    if (u->GetObj() == &other) selfCopy = true;
    else EXPECT_EQ(u->GetObj()->GetDORef(), &other);
  }
  // Three studies plus one child unit that holds the price object itself.
  EXPECT_EQ(units, 4);
  EXPECT_TRUE(selfCopy);
  EXPECT_EQ(other.GetSaveLSData(&gate, 0), text) << "the same save text again";
  other.RemLSAll();
}

TEST_F(LsGate, EraseAllDropsEveryStudyOfThePriceObject) {
  Attach(4, {{10, 150}, {30, 151}});
  Attach(2, {{20, 150}});
  ASSERT_EQ(StudiesOf(price), 2);
  gate.SelectTool(4);
  EXPECT_EQ(gate.GetToolState(), 7);
  gate.SelectTool(30);
  EXPECT_EQ(StudiesOf(price), 0);
  gate.SelectTool(0);
  EXPECT_EQ(gate.GetToolState(), 0);
}

TEST_F(LsGate, DoubleClickRunsThePropertyPage) {
  kvctest::TestModule module;
  SF_SetPropInfo("KvcTestModule.dll", "", "");
  ASSERT_NE(SF_GetPropModule(), nullptr);
  CDOLS* s = Attach(4, {{10, 150}, {30, 151}});
  s->SetDrawStatus(3);
  // Clears calls logged earlier, so the text compared below holds just this double click.
  module.Taken();
  module.set(0, 0);
  EXPECT_EQ(s->EventDblClk(&gate, nullptr), 0);
  EXPECT_EQ(module.Taken(), "Run " + std::to_string(0x30004) + ";");
  EXPECT_EQ(s->GetDrawStatus(), 0) << "the edit is finished";
  // The page's own result is passed back unchanged, while a failing page becomes -1.
  module.set(2, 0);
  EXPECT_EQ(s->EventDblClk(&gate, nullptr), 2);
  module.set(0, 1);
  EXPECT_EQ(s->EventDblClk(&gate, nullptr), -1) << "a page that fails";
  module.set(0, 0);
  CDOLS* loose = Make(4, {{10, 150}, {30, 151}});
  EXPECT_EQ(loose->EventDblClk(&gate, nullptr), -1) << "a study the window no longer holds";
  // The module setting is not part of the fixture, so it is reset before other tests run.
  SF_SetPropInfo("", "", "");
}

}  // namespace
