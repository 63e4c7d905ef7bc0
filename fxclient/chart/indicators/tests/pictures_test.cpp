// Every shipped indicator added to a real chart with bars: its lines are
// drawn in its panel. The pictures are kept when QN_KVE_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "CtrlLayout.h"
#include "GateWnd.h"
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
// that suit these prices. The chart's engine manager reads its series list
// once in a process, so the test takes the shipped list like every other
// test here and sets the sizes on the chart's own series.
class KveNonTimePictures : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/DataEng.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/System/DataEng.crt"));
    base.Write("Chart/EDI/Indicator.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt"));
  }
  // The chart's non-time series with the given parameters, computed again
  // and laid out.
  CDOSeries* Refit(const std::vector<std::pair<const char*, const char*>>& params) {
    auto* series = gate->GetBuffer() ? dynamic_cast<CDOSeries*>(gate->GetBuffer()->GetNT()) : nullptr;
    if (!series) return nullptr;
    for (const auto& [name, value] : params) series->SetParamDef(name, value);
    if (auto* proc = dynamic_cast<IDataProc*>(series)) proc->ProcInit();
    gate->GetLayout()->SetDataSize(gate->GetBuffer()->GetNTDataSize());
    gate->Recompute(6, 1, 1);
    return series;
  }
};

TEST_F(KveNonTimePictures, EachNonTimeChartDrawsTheEngineRecords) {
  const struct {
    int command;
    const char* file;
    std::vector<std::pair<const char*, const char*>> params;
  } charts[] = {{5, "kve_kagi.png", {{"RetMethod", "1"}, {"Return", "0.6"}}},
                {7, "kve_pnf.png", {{"RevMethod", "1"}, {"BoxSize", "0.25"}, {"Reveral", "3"}}},
                {8, "kve_tlb.png", {{"Period", "3"}}},
                {9, "kve_revc.png", {{"Period", "5"}}}};
  for (const auto& chart : charts) {
    ASSERT_EQ(Create(), 1) << chart.file;
    ASSERT_EQ(Feed(200), 1) << chart.file;
    EXPECT_EQ(SEF_ProcCType(ctrl, chart.command, 0), 0) << chart.file;
    CDOSeries* series = Refit(chart.params);
    ASSERT_NE(series, nullptr) << chart.file;
    gate->PaintNow(0);
    const QImage picture = Grab();
    ASSERT_FALSE(picture.isNull());
    if (const char* folder = std::getenv("QN_KVE_PICTURES"))
      picture.save(QString::fromStdString(std::string(folder) + "/" + chart.file));
    ASSERT_GE(gate->GetBuffer()->GetSeriesCount(), 1) << chart.file;
    EXPECT_EQ(gate->GetBuffer()->GetSeries(0), series) << chart.file;
    EXPECT_GT(series->GetDataSize(), 3) << chart.file;
    ::DestroyWindow(ctrl);
    ctrl = nullptr;
    gate = nullptr;
  }
}

}  // namespace
