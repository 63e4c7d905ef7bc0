// Every shipped indicator added to a real chart with bars: its lines are
// drawn in its panel. The pictures are kept when QN_KVE_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "SaveText.h"
#include "Series.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Shipped {
  int kind, code;
  std::string name;
};

std::vector<Shipped> ShippedSeries() {
  std::vector<Shipped> out;
  CXmlPack list;
  if (!list.LoadXML(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt")) return out;
  for (CXmlNode* node = list.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
    Shipped s{0, 0, node->GetParam("name")};
    SF_GetDecodeInfo(node->GetParam("type").c_str(), s.kind);
    GetTransData(s.code, node->GetParam("extra-id"));
    out.push_back(s);
  }
  return out;
}

class KvePictures : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/DataEng.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/System/DataEng.crt"));
    base.Write("Chart/EDI/Indicator.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt"));
  }
  // The same walk again, drifting away from the first by a tenth a bar.
  int FeedSecond(int n) {
    _ST_DODPRICE* info = SEF_PrepareHData(ctrl, 1, n, 0, 0, 0);
    if (!info) return 0;
    info->nTimeType = 3;
    info->nTimeGap = 1;
    info->nDecimals = 2;
    WriteBars(info, 0, n);
    for (int i = 0; i < n; ++i)
      for (int code : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) info->arrBars[i].dValue[code] += 0.1 * (i % 40);
    return SEF_DrawPrice(ctrl);
  }
};

TEST_F(KvePictures, EveryShippedIndicatorShowsItsLines) {
  const auto shipped = ShippedSeries();
  ASSERT_FALSE(shipped.empty());
  for (const Shipped& s : shipped) {
    // A non-time series is shown through the chart-type switch, not added.
    if (s.kind != 0) continue;
    ASSERT_EQ(Create(), 1) << s.name;
    gate->GetCtrlCfg()->m_bSNShow = 1;
    ASSERT_EQ(Feed(200), 1) << s.name;
    // The spread is taken against a second series of the chart.
    if (s.code == 0x10040) {
      ASSERT_EQ(FeedSecond(200), 1) << s.name;
    }
    SEF_AddSeries(ctrl, s.kind, s.code, nullptr);
    ASSERT_GE(gate->GetBuffer()->GetSeriesCount(), 1) << s.name;
    gate->PaintNow(0);
    const QImage picture = Grab();
    ASSERT_FALSE(picture.isNull()) << s.name;
    if (const char* folder = std::getenv("QN_KVE_PICTURES")) {
      char file[64];
      std::snprintf(file, sizeof file, "/kve_%d_%05X.png", s.kind, static_cast<unsigned>(s.code));
      picture.save(QString::fromStdString(std::string(folder) + file));
    }
    // The first drawn line of every shipped definition is in this blue.
    CDC* image = Layout()->GetMemDC();
    ASSERT_NE(image, nullptr);
    int blue = 0;
    for (int y = 20; y < kHeight - 40; ++y)
      for (int x = 60; x < kWidth - 80; ++x) blue += image->GetPixel(x, y) == 0xC00000;
    EXPECT_GT(blue, 40) << s.name;
    ::DestroyWindow(ctrl);
    ctrl = nullptr;
    gate = nullptr;
  }
}

TEST_F(KvePictures, VolumeByPriceShowsItsBandsBesideTheChart) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(200), 1);
  SEF_AddSeries(ctrl, 6, 0x10001, nullptr);
  ASSERT_GE(gate->GetBuffer()->GetSeriesCount(), 1);
  gate->PaintNow(0);
  const QImage picture = Grab();
  ASSERT_FALSE(picture.isNull());
  if (const char* folder = std::getenv("QN_KVE_PICTURES"))
    picture.save(QString::fromStdString(std::string(folder) + "/kve_6_10001.png"));
  auto* series = dynamic_cast<CDOSeries*>(gate->GetBuffer()->GetSeries(0));
  ASSERT_NE(series, nullptr);
  ASSERT_FALSE(series->m_arrPlot[PLOT_ACCUMVOL].IsEmpty());
  auto* side = dynamic_cast<CDOAccumVol*>(series->m_arrPlot[PLOT_ACCUMVOL][0]);
  ASSERT_NE(side, nullptr);
  ASSERT_EQ(side->GetDataSize(), 10);
  double volume = 0;
  for (const _ST_DODACCUMVOL& band : side->m_arrData) volume += band.dVolume;
  EXPECT_GT(volume, 0);
}

}  // namespace

namespace {

// The non-time charts over the engine's own series, with reversal sizes
// that suit these prices.
class KveNonTimePictures : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/DataEng.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/System/DataEng.crt"));
    base.Write("Chart/EDI/Indicator.crt",
               "<LIST>"
               "<SERIES extra-id=\"0x10001\" type=\"_NONTIME\" name=\"Kagi\"><PARAM><VALUE name=\"RetMethod\" value=\"1\"/>"
               "<VALUE name=\"Return\" value=\"0.6\"/></PARAM><SINGLE type=\"_KAGI\"/></SERIES>"
               "<SERIES extra-id=\"0x10003\" type=\"_NONTIME\" name=\"Point and figure\"><PARAM>"
               "<VALUE name=\"RevMethod\" value=\"1\"/><VALUE name=\"BoxSize\" value=\"0.25\"/>"
               "<VALUE name=\"Reveral\" value=\"3\"/></PARAM><SINGLE type=\"_PNF\"/></SERIES>"
               "<SERIES extra-id=\"0x10004\" type=\"_NONTIME\" name=\"Three-line break\"><PARAM>"
               "<VALUE name=\"Period\" value=\"3\"/></PARAM><SINGLE type=\"_TLB\"/></SERIES>"
               "<SERIES extra-id=\"0x10005\" type=\"_NONTIME\" name=\"Reversal cycle\"><PARAM>"
               "<VALUE name=\"Period\" value=\"5\"/></PARAM><SINGLE type=\"_REVC\"/></SERIES>"
               "</LIST>");
  }
};

TEST_F(KveNonTimePictures, EachNonTimeChartDrawsTheEngineRecords) {
  const struct {
    int command;
    const char* file;
  } charts[] = {{5, "kve_kagi.png"}, {7, "kve_pnf.png"}, {8, "kve_tlb.png"}, {9, "kve_revc.png"}};
  for (const auto& chart : charts) {
    ASSERT_EQ(Create(), 1) << chart.file;
    ASSERT_EQ(Feed(200), 1) << chart.file;
    EXPECT_EQ(SEF_ProcCType(ctrl, chart.command, 0), 0) << chart.file;
    gate->PaintNow(0);
    const QImage picture = Grab();
    ASSERT_FALSE(picture.isNull());
    if (const char* folder = std::getenv("QN_KVE_PICTURES"))
      picture.save(QString::fromStdString(std::string(folder) + "/" + chart.file));
    ASSERT_GE(gate->GetBuffer()->GetSeriesCount(), 1) << chart.file;
    auto* series = dynamic_cast<CDOSeries*>(gate->GetBuffer()->GetSeries(0));
    ASSERT_NE(series, nullptr) << chart.file;
    EXPECT_GT(series->GetDataSize(), 3) << chart.file;
    ::DestroyWindow(ctrl);
    ctrl = nullptr;
    gate = nullptr;
  }
}

}  // namespace
