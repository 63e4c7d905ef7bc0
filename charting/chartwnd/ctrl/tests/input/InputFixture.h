#pragma once
// A chart window driven by the mouse and the keyboard as a user drives it:
// button and move messages at client points, keys through the window's
// key handling, and a host window that records the notifications and
// answers the property requests.
#include <functional>
#include <utility>
#include <vector>

#include "CtrlFixture.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNToolBase.h"

namespace inputtest {

// The host: records every registered notification with its parameters and
// answers the property request with `answer`.
class HostSpy : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 35554) return autoOrder;  // the main window's automatic-ordering answer
    if (message >= 0xC000) {
      seen.push_back({message, wParam, lParam});
      if (message == QNCHT_SHOWPROPWINDOW_NOTIFY) {
        if (onProperty) onProperty();
        return answer;
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const Seen& s : seen) n += s.message == message;
    return n;
  }
  std::vector<WPARAM> Params(UINT message) const {
    std::vector<WPARAM> out;
    for (const Seen& s : seen)
      if (s.message == message) out.push_back(s.wParam);
    return out;
  }
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Seen> seen;
  LRESULT answer = 1;
  LRESULT autoOrder = 0;
  std::function<void()> onProperty;
};

class InputFixture : public ctrltest::CtrlFixture {
 protected:
  void SetUp() override {
    CtrlFixture::SetUp();
    std::filesystem::create_directories(dir_ / "user");  // the user settings' folder
    SharedChartState().nMouseMode = 1;
    SharedChartState().bDataLineLink = FALSE;
    host_ = std::make_unique<HostSpy>();
    ASSERT_TRUE(host_->CreateEx(0, AfxRegisterWndClass(0), "spy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  }
  void TearDown() override {
    ::ClipCursor(nullptr);
    SharedChartState().nMouseMode = 1;
    SharedChartState().bDataLineLink = FALSE;
    CtrlFixture::TearDown();
    if (host_->GetSafeHwnd()) host_->DestroyWindow();
    host_.reset();
  }

  void Make(int bars = 200) {
    MakeChart(bars, 800, 500);
    chart_->SetNotifyWnd(host_.get());
    // The indicator lines have names, as the formula store gives them.
    Area(0)->m_aptrChart.back()->m_pIndicator->ResultLines()[0].Property().name = "MA5";
    Area(1)->m_aptrChart.front()->m_pIndicator->ResultLines()[0].Property().name = "RSI14";
    Picture();
  }

  CQNChartArea* Area(int i) const { return Wnd()->m_objProp.m_aptrArea[static_cast<size_t>(i)]; }
  CQNChart* Main() const { return Wnd()->m_objProp.GetMainChart(); }

  static LPARAM At(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
  void Down(CPoint p, UINT keys = 0) { chart_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, At(p)); }
  void Move(CPoint p, UINT keys = MK_LBUTTON) { chart_->SendMessage(WM_MOUSEMOVE, keys, At(p)); }
  void Up(CPoint p, UINT keys = 0) { chart_->SendMessage(WM_LBUTTONUP, keys, At(p)); }
  void Drag(CPoint from, CPoint to, UINT keys = 0) {
    Down(from, keys);
    Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), MK_LBUTTON | keys);
    Move(to, MK_LBUTTON | keys);
    Up(to, keys);
  }
  void Click(CPoint p) {
    Down(p);
    Up(p);
  }
  // A key as the message loop delivers it: the window's key handling
  // first; TRUE when it consumed the key.
  BOOL Key(UINT vk) {
    MSG msg{chart_->GetSafeHwnd(), WM_KEYDOWN, vk, 1};
    return Wnd()->PreTranslateMessage(&msg);
  }

  int ToolCount() const {
    int n = 0;
    for (CQNChartArea* a : Wnd()->m_objProp.m_aptrArea)
      for (CQNChart* c : a->m_aptrChart) n += static_cast<int>(c->m_aptrTool.size());
    return n;
  }

  std::unique_ptr<HostSpy> host_;
};

}  // namespace inputtest
