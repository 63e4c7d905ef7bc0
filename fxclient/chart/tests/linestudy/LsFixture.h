#pragma once
// A chart window with 120 daily candles laid out as the layout lays them
// out, and line studies attached to its price object with points given by
// bar and price.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChartFixture.h"
#include "DateHelpers.h"
#include "LineStudy.h"
#include "ObjFactory.h"
#include "ObjKinds.h"

namespace kvctest {

// 120 daily bars from 1 Jan 2024, a deterministic walk around 150 with
// prices at five decimals.
inline std::vector<Bar> DailyBars(int n = 120, int firstDate = 1240101) {
  std::vector<Bar> bars;
  double close = 150.12345;
  const int first = Date2Julian(firstDate);
  for (int i = 0; i < n; ++i) {
    const double open = close;
    const double move = ((i * 37) % 11 - 5) * 0.21 + ((i % 7) == 3 ? 0.9 : 0) - ((i % 9) == 5 ? 1.1 : 0);
    close = open + move;
    const double high = std::max(open, close) + 0.1 + (i % 4) * 0.12;
    const double low = std::min(open, close) - 0.1 - (i % 3) * 0.14;
    bars.push_back({open, high, low, close, PB_DATA, Julian2Date(first + i), 0});
  }
  return bars;
}

class LsTest : public ChartTest {
 protected:
  static constexpr int kW = 640, kH = 360;
  void SetUp() override {
    ChartTest::SetUp();
    price = SetBars(DailyBars(), 3);
    price->SetPointVal(5);
    _ST_DODPRICE* info = nullptr;
    price->GetPriceInfo(&info);
    info->nDecimals = 5;
    Layout(1, 1, 16);
  }
  void TearDown() override {
    studies.clear();
    ChartTest::TearDown();
  }

  // A study of the code on the price object; each point by bar and price.
  CDOLS* Make(int code, const std::vector<std::pair<int, double>>& points = {}) {
    auto* study = dynamic_cast<CDOLS*>(EC_CreateLineStudy(code));
    if (!study) return nullptr;
    studies.emplace_back(study);
    study->SetDORef(price);
    _ST_DRAW_PARAM p;
    Interact(p);
    for (const auto& [bar, value] : points) {
      _ST_DODLS pt;
      pt.value = value;
      study->SetPointBar(&p, pt, bar);
      study->Points().push_back(pt);
    }
    study->ReprocData();
    return study;
  }

  // The record of the price unit while the mouse works on a study.
  void Interact(_ST_DRAW_PARAM& p, CDC* dc = nullptr) {
    Fill(p, dc);
    p.pObj = price;
  }
  // The record a study is drawn with.
  void Drawing(_ST_DRAW_PARAM& p, CDC* dc, CDOLS* study) {
    Fill(p, dc);
    p.pObj = study;
    p.nKind = 3;
    p.nStyle = study->GetDrawStyle();
    p.nDataSize = study->GetDataSize();
  }
  // Pixels of a bar and of a price.
  int XOf(int bar) {
    _ST_DRAW_PARAM p;
    Interact(p);
    return probe()->IndexToX(&p, axisX.get(), bar);
  }
  int YOf(double value) {
    _ST_DRAW_PARAM p;
    Interact(p);
    return probe()->PriceToY(&p, axisY.get(), value);
  }
  double CloseOf(int bar) { return price->GetIndexValue(bar, PRICE_CLOSE, 0); }
  int BarOf(CDOLS* study, int i) {
    _ST_DRAW_PARAM p;
    Interact(p);
    int index = -1;
    study->PointIndex(&p, study->Points()[static_cast<size_t>(i)], index);
    return index;
  }
  // Paints the candles and then each study.
  void PaintWith(ChartCanvas& c, const std::vector<CDOLS*>& list) {
    Paint(c, 0);
    CRgn clip;
    clip.CreateRectRgnIndirect(&area);
    c.dc.SelectClipRgn(&clip);
    for (CDOLS* s : list) {
      _ST_DRAW_PARAM p;
      Drawing(p, &c.dc, s);
      GDF_Draw(&p);
    }
    c.dc.SelectClipRgn(nullptr);
  }
  // Counts pixels of a colour inside a rectangle.
  static int CountColour(ChartCanvas& c, const CRect& r, COLORREF colour) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(c.image.height(), static_cast<int>(r.bottom)); ++y)
      for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(c.image.width(), static_cast<int>(r.right)); ++x)
        if (c.At(x, y) == colour) ++n;
    return n;
  }

  CDOLS* probe() {
    if (!probe_) {
      probe_.reset(dynamic_cast<CDOLS*>(EC_CreateLineStudy(LS_TL)));
      probe_->SetDORef(price);
    }
    return probe_.get();
  }

  CDOPriceBar* price = nullptr;
  std::vector<std::unique_ptr<CDOLS>> studies;
  std::unique_ptr<CDOLS> probe_;
};

// Every code that makes a line study here, with its display name.
struct LsCode {
  int code;
  const char* name;
  int limit;
};
inline const std::vector<LsCode>& AllCodes() {
  static const std::vector<LsCode> codes = {
      {2, "Horizontal Line", 1},        {4, "Trend Line", 2},
      {5, "Ellipse", 2},                {6, "Rectangle", 2},
      {7, "Triangle", 3},               {8, "Symbol", 1},
      {9, "Text", 1},                   {10, "Speed Resistance Fan", 2},
      {11, "Speed Resistance Arcs", 2}, {12, "Andrews's Pitchfork", 3},
      {13, "Fibonacci Arcs", 2},        {14, "Fibonacci Fan", 2},
      {15, "Fibonacci Retracement", 2}, {17, "Gann Line", 1},
      {18, "Gann Fan", 1},              {19, "Gann Grid", 1},
      {20, "Trend Line By Angle", 2},   {21, "Quadrant Line", 2},
      {22, "Trione Line", 2},           {23, "Linear Regression Line", 2},
      {24, "Raff Regression Channel", 2}, {25, "Standard Error Channel", 2},
      {26, "Standard Deviation Channel", 2}, {27, "Day Calculator", 2},
      {28, "Return Rate Calculator", 2}, {4099, "Vertical Line", 1},
      {4112, "Fibonacci Time Zone", 1},
  };
  return codes;
}

}  // namespace kvctest
