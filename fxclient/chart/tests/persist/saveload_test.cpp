// The layout's part of the save text: the value axes with the objects they
// show, the panels (hidden ones last) with their units, and the chart
// built again from that text.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>

#include "AxisUnit.h"
#include "LSPack.h"
#include "LineStudy.h"
#include "PriceBar.h"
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
  std::string SaveText(int flags = 0) {
    CString out;
    EXPECT_EQ(SEF_SaveUserDataEx(ctrl, &out, nullptr, nullptr, "K", "", 0, flags), 1);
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
  static void Keep(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("QN_KVC_PICTURES"))
      image.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  // A trend line on the price data, in its pack and under its unit.
  void AttachTrend() {
    auto* price = static_cast<CDOPriceBar*>(gate->GetPriceObj());
    auto* s = dynamic_cast<CDOLS*>(SF_CreateLS(4));
    ASSERT_NE(s, nullptr);
    s->SetDORef(price);
    for (const auto& [bar, value] : {std::pair{20, 149.0}, std::pair{90, 152.0}}) {
      _ST_DODLS pt;
      pt.value = value;
      s->SetPointBar(nullptr, pt, bar);
      s->Points().push_back(pt);
    }
    s->GetPenStyle()->clr = 0x00A000;
    price->AddLS(0, s);
    CCtrlLayout* layout = Layout();
    CCLPanel* panel = layout->GetPanel(layout->GetPanelIndex(price));
    layout->AddLSUnit(panel, panel->GetChart()->FindUnit(price), s);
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

TEST_F(LayoutSaveTest, ReloadedChartHasItsPanelsAxesSeriesAndStudiesBack) {
  for (const int version : {0, 2}) {
    SCOPED_TRACE(version);
    ctrl = nullptr;
    ASSERT_EQ(Create(), 1);
    gate->GetCtrlCfg()->m_sys.saveLoadVersion = version;
    ASSERT_EQ(Feed(120), 1);
    SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
    SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
    AttachTrend();
    CCtrlLayout* layout = Layout();
    ASSERT_EQ(layout->m_arrPanel.GetSize(), 3);
    ASSERT_EQ(layout->ShowPanel(2, 0), 1);
    layout->m_arrPanel[0]->m_dRatio = 0.62;
    layout->m_arrPanel[1]->m_dRatio = 0.38;
    gate->Recompute(1, 1, 1);
    gate->PaintNow(0);
    const QImage before = Grab();
    // Flags 1: the units carry their objects' line studies.
    const std::string first = SaveText(1);
    ASSERT_NE(first.find("<LSINFO"), std::string::npos);
    const std::string file = "chart" + std::to_string(version);
    ASSERT_EQ(SEF_SaveUserData(ctrl, file.c_str(), "K1", 1), 1);
    const std::string path = base.Path() + gate->GetCtrlCfg()->m_strUserStyleDir + file + gate->GetCtrlCfg()->m_strSymbolExt;
    ::DestroyWindow(ctrl);

    // A fresh chart reads the block, then gets its history as a host gives it.
    ctrl = nullptr;
    ASSERT_EQ(Create(), 1);
    gate->GetCtrlCfg()->m_sys.saveLoadVersion = version;
    EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, path.c_str(), "key", "K1"), 0);
    ASSERT_EQ(Feed(120), 1);
    layout = Layout();
    ASSERT_EQ(layout->m_arrPanel.GetSize(), 2);
    ASSERT_EQ(layout->m_arrHidePanel.GetSize(), 1);
    EXPECT_DOUBLE_EQ(layout->m_arrPanel[0]->m_dRatio, 0.62);
    EXPECT_DOUBLE_EQ(layout->m_arrPanel[1]->m_dRatio, 0.38);
    ASSERT_EQ(SeriesCount(), 2);
    EXPECT_EQ(layout->GetPanelIndex(SeriesAt(0)), 1);
    EXPECT_EQ(layout->GetPanelIndex(SeriesAt(1)), -1) << "the second oscillator is in the hidden panel";
    CDrawObj* price = gate->GetPriceObj();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(layout->GetPanelIndex(price), 0);
    ASSERT_NE(price->GetAxisY(), nullptr);
    EXPECT_EQ(layout->m_arrPanel[0]->GetAxis(0)->m_pAxis, price->GetAxisY());
    EXPECT_EQ(layout->m_arrPanel[0]->GetAxis(1)->m_pAxis, price->GetAxisY());
    EXPECT_EQ(layout->m_arrPanel[1]->GetAxis(1)->m_pAxis, SeriesAt(0)->GetAxisY());
    EXPECT_NE(SeriesAt(0)->GetAxisY(), price->GetAxisY());
    EXPECT_EQ(layout->m_arrAxisY.GetSize(), 3);
    INT_PTR studies = 0;
    for (int list = 0; list < 32; ++list)
      if (auto* items = static_cast<CDOPriceBar*>(price)->GetLSPack(0)->GetList(list)) studies += items->GetSize();
    EXPECT_EQ(studies, 1) << "the trend line came back";
    EXPECT_EQ(NumberAxisIds(SaveText(1)), NumberAxisIds(first));
    gate->Recompute(1, 1, 1);
    gate->PaintNow(0);
    const QImage after = Grab();
    if (version == 0) {
      Keep(before, "before-save.png");
      Keep(after, "reloaded.png");
    }
    // The zoom slider is the host strip's own control: its tick marks
    // follow its paint history, not the chart.
    CRect slider;
    ::GetWindowRect(gate->m_hSlider, &slider);
    const QRect hostStrip(slider.left, slider.top, slider.Width(), slider.Height());
    ASSERT_LE(hostStrip.width() * hostStrip.height(), 120 * 24);
    QRect differ;
    if (after.size() == before.size())
      for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
          if (after.pixel(x, y) != before.pixel(x, y) && !hostStrip.contains(x, y)) differ |= QRect(x, y, 1, 1);
    EXPECT_TRUE(after.size() == before.size() && differ.isNull())
        << "the reloaded chart looks as the saved one did; it differs in " << differ.x() << "," << differ.y() << " "
        << differ.width() << "x" << differ.height();
    ::DestroyWindow(ctrl);
  }
}

TEST_F(LayoutSaveTest, LoadingClearsTheChartAndRefusedBlocksLeaveItEmpty) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(60), 1);
  SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
  ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 2);
  struct Row {
    const char* name;
    std::string block;
  } rows[] = {
      {"newer version", "<SAVE key=\"A\">\n<CHARTINFO version=\"3\">\n<LAYOUT key=\"0\">\n<PANEL ratio=\"1\">\n"
                        "<CPANEL>\n<CUNIT doIdx=\"0x00000000\"/>\n</CPANEL>\n</PANEL>\n</LAYOUT>\n</CHARTINFO>\n</SAVE>\n"},
      {"no chartinfo", "<SAVE key=\"A\">\n<OTHER/>\n</SAVE>\n"},
      // Unknown sections and axis ids that name nothing: the price gets
      // a panel and an axis of its own.
      {"bad ids", "<SAVE key=\"A\">\n<CHARTINFO>\n<WHAT/>\n<AXIS>\n<AUNIT didx=\"AxID_None\">\n"
                  "<ALINK doIdx=\"0x00050007\"/>\n</AUNIT>\n</AXIS>\n<LAYOUT key=\"0\">\n<PANEL ratio=\"1\" y_0=\"9\" "
                  "y_1=\"-4\">\n<CPANEL>\n<CUNIT doIdx=\"0x00000000\"/>\n<CUNIT doIdx=\"0x00010007\"/>\n</CPANEL>\n"
                  "</PANEL>\n<layout/>\n</LAYOUT>\n</CHARTINFO>\n</SAVE>\n"},
  };
  for (const Row& row : rows) {
    const std::string file = base.Write("load.crt", row.block);
    EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, file.c_str(), "key", "A"), 0) << row.name;
    EXPECT_EQ(SeriesCount(), 0) << row.name;
    EXPECT_EQ(gate->GetPriceObj(), nullptr) << row.name;
    EXPECT_EQ(Layout()->m_arrPanel.GetSize(), 0) << row.name;
    ASSERT_EQ(Feed(60), 1) << row.name;
    ASSERT_EQ(Layout()->m_arrPanel.GetSize(), 1) << row.name;
    CDrawObj* price = gate->GetPriceObj();
    EXPECT_EQ(Layout()->GetPanelIndex(price), 0) << row.name;
    ASSERT_NE(price->GetAxisY(), nullptr) << row.name;
    EXPECT_EQ(Layout()->m_arrPanel[0]->GetAxis(1)->m_pAxis, price->GetAxisY()) << row.name;
    EXPECT_EQ(Layout()->m_arrAxisY.GetSize(), 1) << row.name;
  }
}

TEST_F(LayoutSaveTest, NonTimeSeriesReadFromVersionThreeOnly) {
  ASSERT_EQ(Create(), 1);
  gate->GetCtrlCfg()->m_sys.saveLoadVersion = 3;
  struct Row {
    const char* name;
    const char* chartVersion;
    const char* ntVersion;
    const char* series;
    INT_PTR made;
  } rows[] = {
      {"read", "3", "3",
       // The stand-in engine makes indicators only: the reader's checks
       // are what counts here.
       "<SERIES type=\"0\" extra-id=\"0x20002\" name=\"Oscillator\"/><SERIES type=\"_INDICATOR\" extra-id=\"x\"/>"
       "<SERIES type=\"_NOSUCH\" extra-id=\"0x20002\"/><series type=\"_INDICATOR\" extra-id=\"0x20001\"/>",
       2},
      // The series read before are deleted also when nothing is read.
      {"section of version 2", "3", "2", "<SERIES type=\"0\" extra-id=\"0x20002\"/>", 0},
      {"read again", "3", "3", "<SERIES type=\"0\" extra-id=\"0x20002\"/>", 1},
      {"chart of version 2", "2", "3", "<SERIES type=\"0\" extra-id=\"0x20002\"/>", 0},
  };
  for (const Row& row : rows) {
    const std::string file = base.Write(
        "nt.crt", std::string("<SAVE key=\"N\">\n<CHARTINFO version=\"") + row.chartVersion +
                      "\">\n<NTSERIESINFO version=\"" + row.ntVersion + "\">\n" + row.series +
                      "\n</NTSERIESINFO>\n</CHARTINFO>\n</SAVE>\n");
    EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, file.c_str(), "key", "N"), 0) << row.name;
    EXPECT_EQ(Store()->m_arrNTSeries.GetSize(), row.made) << row.name;
  }
}

}  // namespace

namespace {

// The series fixture's engine also makes the non-time series.
class NonTimeSaveTest : public LayoutSaveTest {
 protected:
  // The host strip's zoom slider follows its own paint history.
  QRect SliderRect() const {
    CRect slider;
    ::GetWindowRect(gate->m_hSlider, &slider);
    return QRect(slider.left, slider.top, slider.Width(), slider.Height());
  }
  static QRect Differ(const QImage& a, const QImage& b, const QRect& skip) {
    if (a.size() != b.size()) return QRect(0, 0, a.width(), a.height());
    QRect differ;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y) && !skip.contains(x, y)) differ |= QRect(x, y, 1, 1);
    return differ;
  }
};

TEST_F(NonTimeSaveTest, SavedWhileANonTimeChartShowsComesBackTheSame) {
  // The saved block holds the time chart's layout; the chart comes back as
  // a time chart on its X axis of kind 0, and the host's chart command
  // shows the same chart again.
  const struct {
    int command, version;
    int layoutKind;
    const char* picture;
  } rows[] = {
      {5, 0, 3, "kagi"}, {7, 3, 6, "pnf"}, {8, 0, 5, "tlb"}, {9, 3, 7, "revc"}, {2, 0, 0, "volume-width"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.picture);
    ctrl = nullptr;
    ASSERT_EQ(Create(), 1);
    gate->GetCtrlCfg()->m_sys.saveLoadVersion = row.version;
    ASSERT_EQ(Feed(120), 1);
    SEF_AddSeries(ctrl, 0, kOscillator, nullptr);
    ASSERT_EQ(SEF_ProcCType(ctrl, row.command, 0), 0);
    ASSERT_EQ(gate->GetLayout()->m_nKind, row.layoutKind);
    gate->PaintNow(0);
    const QImage before = Grab();
    const std::string first = SaveText(1);
    ASSERT_EQ(SEF_SaveUserData(ctrl, "nt", "K1", 1), 1);
    const std::string path = base.Path() + gate->GetCtrlCfg()->m_strUserStyleDir + "nt" + gate->GetCtrlCfg()->m_strSymbolExt;
    ::DestroyWindow(ctrl);

    // A fresh chart showing the volume-width time chart reads the block.
    ctrl = nullptr;
    ASSERT_EQ(Create(), 1);
    gate->GetCtrlCfg()->m_sys.saveLoadVersion = row.version;
    ASSERT_EQ(Feed(120), 1);
    ASSERT_EQ(SEF_ProcCType(ctrl, 2, 0), 0);
    ASSERT_EQ(gate->GetLayout()->m_nAxisXKind, 2);
    EXPECT_EQ(SEF_ExLoadData(ctrl, 1, nullptr, path.c_str(), "key", "K1"), 0);
    ASSERT_EQ(Feed(120), 1);
    CCtrlLayout* layout = gate->GetLayout();
    ASSERT_EQ(layout, gate->GetNormalLayout());
    EXPECT_EQ(layout->m_nAxisXKind, 0) << "the X-axis kind the layout read";
    EXPECT_EQ(gate->GetCtrlCfg()->m_nChartType, 0);
    ASSERT_EQ(layout->m_arrPanel.GetSize(), 2);
    ASSERT_EQ(SeriesCount(), 1);
    EXPECT_EQ(NumberAxisIds(SaveText(1)), NumberAxisIds(first)) << "the non-time view is not part of the text";

    ASSERT_EQ(SEF_ProcCType(ctrl, row.command, 0), 0);
    ASSERT_EQ(gate->GetLayout()->m_nKind, row.layoutKind);
    EXPECT_EQ(NumberAxisIds(SaveText(1)), NumberAxisIds(first));
    gate->PaintNow(0);
    const QImage after = Grab();
    Keep(after, std::string("reloaded-") + row.picture + ".png");
    const QRect differ = Differ(before, after, SliderRect());
    EXPECT_TRUE(differ.isNull()) << "differs in " << differ.x() << "," << differ.y() << " " << differ.width() << "x"
                                 << differ.height();
    ::DestroyWindow(ctrl);
  }
}

}  // namespace
