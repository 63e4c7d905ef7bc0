#pragma once
// A chart model painted into an RGB32 picture: one base series in the top
// pane, its y range set so that one pixel is one price unit (y = plot
// bottom - price), the x layout uniform over the visible bars.
#include <QImage>

#include "ChartFixture.h"
#include "QNDrawUtil.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"

namespace charttest {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255),
                   kGrey = RGB(192, 192, 192), kBlack = 0, kGround = RGB(0, 128, 0);

class PaintFixture : public ChartFixture {
 protected:
  void SetUp() override {
    AfxWinInit();
    ChartFixture::SetUp();
    prop_->m_bLeftYAxisShow = FALSE;
    prop_->m_bRightYAxisShow = FALSE;
  }

  // Bars of the base series as (open, high, low, close), one day apart.
  void Build(const std::vector<std::vector<double>>& ohlc, int style = 0, const CRect& pane = CRect(0, 0, 400, 300)) {
    std::vector<Bar> bars;
    time_t t = Local(2010, 3, 1);
    for (const auto& b : ohlc) {
      bars.push_back({t, b[0], b[1], b[2], b[3], 100});
      t += 86400;
    }
    data_ = AddSeries(bars, QN2::Day, 1, style);
    area_ = AddArea(pane);
    price_ = AddChart(area_, MakePriceIndicator(data_));
  }

  // Recalculates the view over every bar, or `visible` bars from `start`.
  void Layout(int start = 0, int visible = -1) {
    prop_->RecalcuAllData(0);
    const int count = prop_->GetDataCount();
    if (visible < 0) visible = count;
    prop_->m_nStartXIndex = start;
    prop_->m_fZoomRate = static_cast<double>(count) / visible;
    prop_->CalcuVisibleSpan();
    prop_->RecalcuAllMinMax();
    prop_->m_dOneBarWidth = static_cast<double>(area_->m_rcPlot.Width()) / prop_->GetVisibleDataCount();
    prop_->RecalcuXAxis(0);
    for (CQNChartArea* a : prop_->m_aptrArea)
      for (CQNChart* c : a->m_aptrChart) c->LoadDisplayOptions();
    price_->m_dMinValue = 0;
    price_->m_dMaxValue = area_->m_rcPlot.Height();
  }

  // The pane painted into a fresh picture of the ground colour.
  void PaintPane() {
    Canvas();
    area_->Draw(&dc_, TRUE);
    area_->Draw(&dc_, FALSE);
  }

  void Canvas(int w = 400, int h = 300) {
    dc_.AttachImage(nullptr);  // the painter ends before its picture goes
    image_ = QImage(w, h, QImage::Format_RGB32);
    image_.fill(QColor(0, 128, 0));
    dc_.AttachImage(&image_);
  }

  COLORREF At(int x, int y) { return dc_.GetPixel(x, y); }
  int X(int bar) const { return static_cast<int>(area_->GetXPosWithIndex(bar, prop_->GetVisibleDataCount())); }
  int Y(double price) const { return price_->GetYPosWithValue(price, 0); }
  void Save(const char* name) { image_.save(QString::fromUtf8(name)); }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* area_ = nullptr;
  CQNChart* price_ = nullptr;
  QImage image_;
  CDC dc_;
};

}  // namespace charttest
