#pragma once
// Plays the chart window's calling protocol on drawing tools over a chart
// painted into a picture: creation with the window's defaults, placing by
// a drag drawn inverted, completion, selection and hit tests, drags with
// and without the copy key, arrow keys, the property window and deletion.
// The window's owner is a spy window that answers the property request and
// records the alert notices.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../render/tests/PaintFixture.h"
#include "QNMainProp.h"
#include "QNToolBase.h"
#include "QNToolFan.h"
#include "QNToolFibo.h"
#include "QNToolGann.h"
#include "QNToolLine.h"
#include "QNToolMarks.h"
#include "QNToolRegression.h"
#include "QNToolShape.h"
#include "QNToolText.h"
#include "QNToolThreeClick.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace tooltest {

// The owner window of the chart control.
class SpyOwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY")) {
      ++propertyRequests;
      if (onProperty) onProperty();
      return answer;
    }
    if (message == RegisterWindowMessageA("QNCHT_ORDERLINE_SIGNALOCCURRED")) {
      alerts.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  LRESULT answer = 1;
  int propertyRequests = 0;
  std::function<void()> onProperty;
  std::vector<std::pair<int, int>> alerts;
};

// The drawing tools by type, made by the model's factory as the window
// makes them.
inline CQNToolBase* MakeTool(int type, int param = -1) { return CQNMainProp::CreateTool(type, param); }

class ToolFixture : public charttest::PaintFixture {
 protected:
  // 30 daily bars whose closes rise and fall around 150 (high +5, low -5),
  // six empty slots right of the data, one pixel per price unit.
  void SetUp() override {
    PaintFixture::SetUp();
    std::filesystem::create_directories(dir_ / "user");  // the user profile's folder
    prop_->m_nRightExtraDataCount = 6;
    std::vector<std::vector<double>> bars;
    for (int i = 0; i < 30; ++i) {
      const double c = 150 + 40 * std::sin(i / 4.0);
      bars.push_back({c - 2, c + 5, c - 5, c});
    }
    Build(bars);
    Layout();
    owner_ = std::make_unique<SpyOwner>();
    ASSERT_TRUE(owner_->CreateEx(0, "STATIC", "owner", 0, CRect(0, 0, 10, 10), nullptr, 0));
    prop_->m_pNotifyWnd = owner_.get();
    Canvas();
    Background();
  }

  void TearDown() override {
    prop_->m_pNotifyWnd = nullptr;
    for (CQNChartArea* a : prop_->m_aptrArea)
      for (CQNChart* c : a->m_aptrChart) {
        for (CQNToolBase* t : c->m_aptrTool) delete t;
        c->m_aptrTool.clear();
      }
    owner_->DestroyWindow();
    owner_.reset();
    PaintFixture::TearDown();
  }

  // The back buffer: the chart without tools (white, the price pane painted
  // when `chart` is set).
  void Background(bool chart = false) {
    back_ = QImage(image_.width(), image_.height(), QImage::Format_RGB32);
    back_.fill(Qt::white);
    if (chart) {
      // The chart without its tools.
      std::vector<std::vector<CQNToolBase*>> kept;
      for (CQNChart* c : area_->m_aptrChart) kept.push_back(std::exchange(c->m_aptrTool, {}));
      CDC dc;
      dc.AttachImage(&back_);
      area_->Draw(&dc, TRUE);
      area_->Draw(&dc, FALSE);
      for (size_t i = 0; i < kept.size(); ++i) area_->m_aptrChart[i]->m_aptrTool = kept[i];
    }
    backBitmap_.DeleteObject();
    backBitmap_.CreateBitmap(back_.width(), back_.height(), 1, 32, back_.constBits());
  }

  // Step 1: creation.
  CQNToolBase* Create(int type, CQNChart* chart = nullptr, int param = -1) {
    CQNToolBase* tool = MakeTool(type, param);
    if (!tool) return nullptr;
    chart = chart ? chart : price_;
    tool->m_nToolID = ++nextId_;
    tool->m_nValueIndex = chart->m_pIndicator && chart->m_pIndicator->GetTitle() == "OHLC" ? 3 : 0;
    tool->m_pMainProp = prop_.get();
    tool->m_crOutline = prop_->m_vnColor[2];
    tool->m_font.m_crColor = prop_->m_vnColor[2];
    tool->m_crIn = prop_->m_vnColor[0];
    tool->m_nWidth = prop_->m_vnWidth[2];
    tool->m_nStyle = prop_->m_vnLineType[1];
    tool->m_pchartBase = chart;
    tool->m_nDrawType = C_TOOL_DRAW_CREATE;
    tool->InitProperty();
    return tool;
  }

  // Steps 2 and 5: the placing drag and its end; NULL when the tool was
  // discarded for its size.
  CQNToolBase* Place(CQNToolBase* tool, CPoint from, CPoint to, const std::vector<CPoint>& moves = {}) {
    tool->SetStartPoint(from, QN_NOVALUE, FALSE);
    tool->SetEndPoint(from, QN_NOVALUE, FALSE);
    DrawInverted(tool);
    std::vector<CPoint> steps = moves;
    steps.push_back(to);
    for (CPoint p : steps) {
      if (tool->m_nToolType == 123) {
        tool->SetStartPoint(p, QN_NOVALUE, FALSE);
        Repaint(tool);
        continue;
      }
      DrawInverted(tool);
      tool->RestoreBackground(&dc_, &backBitmap_);
      tool->SetEndPoint(p, QN_NOVALUE, FALSE);
      DrawInverted(tool);
    }
    tool->SetLastPoint(to);
    if (!tool->IsValidSize()) {
      delete tool;
      return nullptr;
    }
    tool->EndDrawPoint();
    tool->m_pchartBase->AddTool(tool);
    Select(tool);
    tool->m_nHitPart = 0;
    tool->m_nDrawType = C_TOOL_DRAW_NORMAL;
    Repaint();
    return tool;
  }

  // A one-click tool (step 4).
  CQNToolBase* Click(CQNToolBase* tool, CPoint at) {
    tool->SetStartPoint(at, QN_NOVALUE, FALSE);
    tool->SetEndPoint(at, QN_NOVALUE, FALSE);
    tool->m_pchartBase->AddTool(tool);
    tool->m_nDrawType = C_TOOL_DRAW_NORMAL;
    Select(tool);
    return tool;
  }

  void Select(CQNToolBase* tool) {
    for (CQNChart* c : area_->m_aptrChart) c->ClearSelection(FALSE);
    if (tool) tool->m_bIsSelected = TRUE;
    current_ = tool;
  }

  // Step 6: a paint; `extra` is a tool still being placed, drawn inverted.
  void Repaint(CQNToolBase* extra = nullptr) {
    dc_.AttachImage(nullptr);  // the painter lets go of the old picture first
    image_ = back_.copy();
    dc_.AttachImage(&image_);
    for (CQNChartArea* area : prop_->m_aptrArea)
      for (CQNChart* chart : area->m_aptrChart) {
        chart->m_nVisibleDataCount = prop_->GetVisibleDataCount();
        for (CQNToolBase* tool : chart->m_aptrTool) {
          const int saved = dc_.SaveDC();
          dc_.IntersectClipRect(&area->m_rcPlot);
          tool->ReDraw(&dc_, 0);
          dc_.RestoreDC(saved);
          if (tool->m_nDrawType == 0 && tool->m_bIsApplyAllArea)
            for (CQNChartArea* other : prop_->m_aptrArea)
              if (other != area && other->m_bVisible) tool->ReDrawInArea(&dc_, other);
        }
      }
    if (extra) DrawInverted(extra);
  }

  void DrawInverted(CQNToolBase* tool) {
    tool->m_pchartBase->m_nVisibleDataCount = prop_->GetVisibleDataCount();
    const int saved = dc_.SaveDC();
    dc_.IntersectClipRect(&tool->m_pchartBase->m_pobjChartArea->m_rcPlot);
    dc_.SetROP2(R2_NOT);
    tool->ReDraw(&dc_, 0);
    dc_.RestoreDC(saved);
  }

  // Step 7: the tool under a point, selected, with its hit part.
  CQNToolBase* HitAt(CPoint p) {
    for (CQNChart* c : area_->m_aptrChart)
      if (CQNToolBase* t = c->HitTestTool(p.x, p.y, FALSE)) {
        Select(t);
        return t;
      }
    Select(nullptr);
    return nullptr;
  }

  // Step 8: a drag of the selected tools from one point through moves to
  // another; with the copy key the copyable tools are duplicated first.
  std::vector<CQNToolBase*> Drag(CPoint from, const std::vector<CPoint>& moves, bool copy = false) {
    std::vector<CQNToolBase*> dragged;
    for (CQNChart* c : area_->m_aptrChart)
      for (CQNToolBase* t : c->m_aptrTool)
        if (t->m_bIsSelected) dragged.push_back(t);
    for (CQNToolBase*& t : dragged) {
      t->SetMoveStartPoint(from);
      t->m_bIsMoving = TRUE;
    }
    bool started = false;
    for (CPoint p : moves) {
      if (copy && !started && p != from) {
        started = true;
        for (CQNToolBase*& t : dragged) {
          if (!t->m_bIsCopyable || t->m_nOrderLineKey >= 0) continue;
          CQNToolBase* dup = MakeTool(t->m_nToolType, t->m_nFigureType);
          dup->CopyFrom(t);
          t->m_pchartBase->AddTool(dup);
          t->m_bIsSelected = FALSE;
          t->m_nDrawType = 0;
          t->m_bIsMoving = FALSE;
          dup->m_nHitPart = 4;
          dup->m_bIsCopy = TRUE;
          dup->m_bIsSelected = TRUE;
          dup->m_nToolID = ++nextId_;
          dup->m_nValueIndex = t->m_nValueIndex;
          dup->m_font.m_crColor = prop_->m_vnColor[2];
          dup->SetMoveStartPoint(t->m_ptMoveStart);
          dup->m_nDrawType = 2;
          t = dup;
        }
      }
      for (CQNToolBase* t : dragged) Inverted(t);
      for (CQNToolBase* t : dragged) {
        t->RestoreBackground(&dc_, &backBitmap_);
        t->MoveDrawPoint(p);
      }
      for (CQNToolBase* t : dragged) Inverted(t);
    }
    for (CQNToolBase* t : dragged) {
      t->m_nDrawType = 0;
      t->m_bIsMoving = FALSE;
      t->m_bIsCopy = FALSE;
    }
    Repaint();
    return dragged;
  }

  // Step 9: an arrow key to every tool, the last tool of a chart first.
  bool Key(UINT key) {
    bool repaint = false;
    for (CQNChart* c : area_->m_aptrChart)
      for (size_t i = c->m_aptrTool.size(); i-- > 0;)
        if (c->m_aptrTool[i]->MoveByKey(key)) repaint = true;
    if (repaint) Repaint();
    return repaint;
  }

  // Step 11: deletion.
  void Delete(CQNToolBase* tool) {
    tool->m_pchartBase->RemoveTool(tool);
    delete tool;
    if (current_ == tool) current_ = nullptr;
  }

  // A tool in the test ink without the magnet, and one placed by a drag.
  static constexpr COLORREF kInk = RGB(0, 0, 160);
  CQNToolBase* Make(int type) {
    CQNToolBase* t = Create(type);
    t->m_crOutline = kInk;
    t->m_bIsMagnet = FALSE;
    return t;
  }
  CQNToolBase* Drawn(int type, int s0, double v0, int s1, double v1) { return Place(Make(type), Pt(s0, v0), Pt(s1, v1)); }
  bool Ink(int x, int y) { return At(x, y) == kInk; }
  // The main chart becomes a counter-clockwise curve in the derived-chart
  // mode: a value x axis from 0 to 400, no time axis.
  void UseValueXAxis() {
    prop_->m_bMainChartOnly = TRUE;
    prop_->GetOhlcProp(0)->m_nOHLCChartType = 17;
    prop_->m_dXValueMin = 0, prop_->m_dXValueMax = 400;
  }
  // The test ink within one pixel of a point.
  bool InkNear(int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (Ink(x + dx, y + dy)) return true;
    return false;
  }
  // Saves the picture under its name in QN_TOOL_PICTURES (else the test's folder).
  void SavePicture(const char* name) {
    const char* dir = std::getenv("QN_TOOL_PICTURES");
    image_.save(QString::fromStdString((dir ? std::string(dir) : dir_.string()) + "/" + name));
  }

  // The pixel positions of slots and prices.
  int SlotX(int slot) const { return X(slot); }
  int PriceY(double v) const { return Y(v); }
  CPoint Pt(int slot, double price) const { return CPoint(X(slot), Y(price)); }

  QImage back_;
  CBitmap backBitmap_;
  std::unique_ptr<SpyOwner> owner_;
  int nextId_ = 0;
  CQNToolBase* current_ = nullptr;

 private:
  void Inverted(CQNToolBase* t) {
    const int previous = t->m_nDrawType;
    if (t->m_nToolType != 106 && t->m_nToolType != 142) t->m_nDrawType = 2;
    DrawInverted(t);
    t->m_nDrawType = previous;
  }
};

}  // namespace tooltest
