// Every shipped indicator added to a real chart with bars: its lines are
// drawn in its panel, and its values shown beside the chart read as finely
// as their axis. The pictures are kept when QN_KVE_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AxisUnit.h"
#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "CtrlLayout.h"
#include "DataWnd.h"
#include "DrawParam.h"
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

// The shipped Ichimoku's cloud lies over the candles translucent: its band
// shows as the blend of its red and the chart's grey, and the candles under
// it show through (an opaque band would paint its pure red over them).
TEST_F(KvePictures, TheIchimokuCloudLetsTheCandlesShowThrough) {
  ASSERT_EQ(Create(), 1);
  ASSERT_EQ(Feed(200), 1);
  SEF_AddSeries(ctrl, 0, 0x10036, nullptr);
  ASSERT_GE(gate->GetBuffer()->GetSeriesCount(), 1);
  gate->PaintNow(0);
  const QImage picture = Grab();
  ASSERT_FALSE(picture.isNull());
  const std::filesystem::path folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
  std::filesystem::create_directories(folder);
  picture.save(QString::fromStdString((folder / "kve_ichimoku_cloud.png").string()));
  // Pixels between the band's red and the grey: red kept, green and blue
  // part of the way from the grey to the red's.
  int blended = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      blended += qRed(p) >= 200 && qGreen(p) == qBlue(p) && qGreen(p) > 60 && qGreen(p) < 190 ? 1 : 0;
    }
  EXPECT_GT(blended, 200) << "the cloud is drawn blended";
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

// Decimals of a number text: the digits after its point.
int DecimalsOf(const std::string& number) {
  const size_t point = number.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

// A value axis that keeps what it was asked to label last.
class LastValueAxis : public CAxisUnitY {
 public:
  void DrawLastValEx(CDC*, double v, int d, CFont*, DWORD, int, const CRect&, CWnd*, int, int) override {
    value = v;
    decimals = d;
  }
  double value = 0;
  int decimals = -1;
};

// The values of an indicator shown beside the chart, in its data-window
// rows and its last-value box, read as finely as its value axis and never
// more coarsely than its price, on a yen pair of 3 decimals and a dollar
// pair of 5.
class KveShownDecimals : public KvePictures {
 protected:
  void TearDown() override {
    if (ctrl) SEF_HideDataWnd(ctrl);
    KvePictures::TearDown();
  }
  // Day bars of the fixture's walk about `level`, its moves scaled by
  // `scale`, with the pair's decimals.
  int FeedPair(double level, double scale, int decimals) {
    _ST_DODPRICE* info = SEF_PrepareHData(ctrl, 0, 200, 0, 0, 0);
    if (!info) return 0;
    info->nTimeType = 3;
    info->nTimeGap = 1;
    info->nDecimals = decimals;
    WriteBars(info, 0, 200);
    for (int i = 0; i < 200; ++i)
      for (int code : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) {
        double& v = info->arrBars[i].dValue[code];
        v = std::round((level + (v - 150) * scale) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
      }
    return SEF_DrawPrice(ctrl);
  }
  // The data window's rows of the series titled `title`: the value texts
  // of its lines.
  static std::vector<std::string> ValuesOf(const std::string& title) {
    std::vector<std::string> values;
    CDataWnd* wnd = kvc::DataWnd();
    if (!wnd) return values;
    bool inside = false;
    for (int i = 0; i < wnd->GetRowCount(); ++i) {
      const std::string row = wnd->Row(i).m_strText;
      if (row.rfind("< ", 0) == 0) inside = row == "< " + title + " >";
      const size_t colon = row.rfind(" : "), end = row.rfind(" ]");
      if (inside && row.rfind("[ ", 0) == 0 && colon != std::string::npos && end > colon)
        values.push_back(row.substr(colon + 3, end - colon - 3));
    }
    return values;
  }
};

TEST_F(KveShownDecimals, DataWindowAndLastValueShowTheDecimalsOfTheAxisAndThePrice) {
  const struct {
    const char* pair;
    double level, scale;
    int priceDecimals;
    const char* indicator;
    int code;
    int shown;
  } cases[] = {
      // No decimals in the definition: the price's.
      {"USD/JPY", 150, 1, 3, "Moving Average", 0x10029, 3},
      {"USD/JPY", 150, 1, 3, "MACD", 0x1000D, 3},
      {"EUR/USD", 1.08, 0.001, 5, "Moving Average", 0x10029, 5},
      {"EUR/USD", 1.08, 0.001, 5, "MACD", 0x1000D, 5},
      // Two in the definition, and the axis needs no more.
      {"USD/JPY", 150, 1, 3, "RSI", 0x1001C, 2},
      {"USD/JPY", 150, 1, 3, "Momentum", 0x10011, 2},
      {"EUR/USD", 1.08, 0.001, 5, "RSI", 0x1001C, 2},
      // Two in the definition, but the axis labels its range in three.
      {"EUR/USD", 1.08, 0.001, 5, "Momentum", 0x10011, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.indicator) + " on " + c.pair);
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(FeedPair(c.level, c.scale, c.priceDecimals), 1);
    SEF_AddSeries(ctrl, 0, c.code, nullptr);
    ASSERT_EQ(gate->GetBuffer()->GetSeriesCount(), 1);
    auto* series = dynamic_cast<CDOSeries*>(gate->GetBuffer()->GetSeries(0));
    ASSERT_NE(series, nullptr);
    ASSERT_FALSE(series->m_arrPlot[0].IsEmpty());
    gate->PaintNow(0);
    auto* axis = dynamic_cast<CAxisUnitY*>(series->GetAxisY());
    ASSERT_NE(axis, nullptr);

    // The rows at the last bars: every value in the shown decimals, and
    // each one a value of the series' lines.
    ASSERT_NE(SEF_ShowDataWndEx(0, ctrl, 1), nullptr);
    const CRect chart = Layout()->m_arrPanel[0]->GetChart()->m_rcChart;
    gate->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(chart.right - 12, chart.top + 40));
    const std::vector<std::string> values = ValuesOf(series->GetName());
    ASSERT_FALSE(values.empty()) << "rows of the series";
    for (const std::string& text : values) {
      EXPECT_EQ(DecimalsOf(text), c.shown) << text;
      const double shown = std::atof(text.c_str());
      double nearest = 1e300;
      for (CDrawObj* plot : series->m_arrPlot[0])
        for (const _ST_DODPL& p : dynamic_cast<CDOPlotLine*>(plot)->m_arrData)
          if (p.nFlag & 1) nearest = std::min(nearest, std::fabs(p.dValue - shown));
      EXPECT_LE(nearest, 0.5 * std::pow(10.0, -c.shown) + 1e-12) << text << " is a value of the lines";
    }

    // The last-value boxes of the lines that show one: their last values
    // in the same decimals, laid out against the axis they are drawn
    // against.
    LastValueAxis boxes;
    boxes.m_arrDO.Copy(axis->m_arrDO);
    boxes.m_dDrawMax = axis->m_dDrawMax;
    boxes.m_dDrawMin = axis->m_dDrawMin;
    boxes.m_dPxPerUnit = axis->m_dPxPerUnit;
    boxes.m_nDiffSize = axis->m_nDiffSize;
    _ST_DRAW_PARAM param;
    param.pWnd = gate;
    param.pDC = Layout()->GetMemDC();
    CRect rect = chart;
    param.pRect = &rect;
    param.pAxisY = &boxes;
    int drawn = 0;
    for (CDrawObj* line : series->m_arrPlot[0]) {
      boxes.decimals = -1;
      line->DrawLastData(&param, 0);
      if (boxes.decimals < 0) continue;
      ++drawn;
      EXPECT_EQ(boxes.decimals, c.shown) << "the last-value box of " << line->GetName();
    }
    EXPECT_GT(drawn, 0) << "a line with a last-value box";
    boxes.m_arrDO.RemoveAll();

    SEF_HideDataWnd(ctrl);
    ::DestroyWindow(ctrl);
    ctrl = nullptr;
    gate = nullptr;
  }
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
