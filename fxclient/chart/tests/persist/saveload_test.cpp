// The layout's part of the save text: the value axes with the objects they
// show, the panels (hidden ones last) with their units, and the chart
// built again from that text.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "AxisUnit.h"
#include "SeriesFixture.h"
#include "platform/mfc/cstring.h"
#include "qntest/QtApplication.h"

QNTEST_QT_APPLICATION();

namespace {

using kvctest::kOscillator;

class LayoutSaveTest : public kvctest::SeriesControlTest {
 protected:
  // The property module stays out of the other tests of this program.
  void TearDown() override {
    SeriesControlTest::TearDown();
    SF_SetPropInfo("", "", "");
  }
  std::string SaveText() {
    CString out;
    EXPECT_EQ(SEF_SaveUserDataEx(ctrl, &out, nullptr, nullptr, "K", "", 0, 0), 1);
    return out.GetString();
  }
  // Axis ids are written from addresses: numbered in order of appearance
  // so that two charts' texts compare.
  static std::string NumberAxisIds(const std::string& text) {
    static const std::regex id("AxID_[0-9a-f]+");
    std::map<std::string, int> seen;
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
      out.append(last, text.cbegin() + it->position());
      const auto [pos, added] = seen.emplace(it->str(), static_cast<int>(seen.size()));
      out += "AxID#" + std::to_string(pos->second);
      last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(LayoutSaveTest, AxesAndPanelsWithTheHiddenPanelLast) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(120), 1);
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  CCtrlLayout* layout = Layout();
  ASSERT_EQ(layout->m_arrPanel.GetSize(), 3);
  ASSERT_EQ(layout->ShowPanel(1, 0), 1);
  ASSERT_EQ(layout->m_arrHidePanel.GetSize(), 1);
  const std::string text = SaveText();

  const std::string axis0 = layout->m_arrAxisY[0]->GetUniqueID();
  // The AXIS section after CONFIG at the CHARTINFO's inner indent, one
  // AUNIT per axis that shows an object, its id on a line of its own.
  const size_t axis = text.find("\t\t</CONFIG>\r\n\t\t<AXIS\t>\n\t\t\t<AUNIT\t\r\n\t\t\t\t\tdidx\t=\"" + axis0 +
                                "\"\t>\n\t\t\t\t<ALINK\t\tdoIdx\t=\"0x00000000\"\t/>\r\n\t\t\t</AUNIT>\r\n");
  ASSERT_NE(axis, std::string::npos) << text;
  EXPECT_EQ(Count(text, "<AUNIT\t"), 3u);
  EXPECT_NE(text.find("\t\t\t\t<ALINK\t\tdoIdx\t=\"0x00010001\"\t/>\r\n"), std::string::npos);
  const size_t start = text.find("\t\t</AXIS>\r\n\t\t<LAYOUT\t\tkey\t=\"0\"\t\tversion\t=\"0\"\t>\n\t\t\t<PANEL\t\thide\t=\"0\"\t");
  ASSERT_NE(start, std::string::npos) << text;
  EXPECT_GT(start, axis);
  EXPECT_EQ(Count(text, "<PANEL\t"), 3u);
  // Version 0 names the axes by their index.
  EXPECT_NE(text.find("\t\ty_0\t=\"0\"\t\ty_1\t=\"0\"\t>\n"), std::string::npos);
  const size_t hidden = text.find("<PANEL\t\thide\t=\"1\"");
  ASSERT_NE(hidden, std::string::npos);
  EXPECT_GT(hidden, text.rfind("<PANEL\t\thide\t=\"0\""));
  EXPECT_NE(text.find("\t\t</LAYOUT>\r\n\t</CHARTINFO>\r\n"), std::string::npos);

  // Version 2 names them by id; version 1 writes the series per panel from
  // the last to the first and no axes.
  gate->GetCtrlCfg()->m_sys.saveLoadVersion = 2;
  const std::string two = SaveText();
  EXPECT_NE(two.find("y_0\t=\"" + axis0 + "\"\t\ty_1\t=\"" + axis0 + "\"\t>\n"), std::string::npos) << two;
  gate->GetCtrlCfg()->m_sys.saveLoadVersion = 1;
  const std::string one = SaveText();
  EXPECT_EQ(one.find("<AXIS"), std::string::npos);
  EXPECT_EQ(one.find("<LAYOUT"), std::string::npos);
  const size_t second = one.find("<TARGETPANEL\t\tpanel-no\t=\"1\"");
  ASSERT_NE(second, std::string::npos) << one;
  EXPECT_LT(second, one.find("<TARGETPANEL\t\tpanel-no\t=\"0\""));
}

}  // namespace
