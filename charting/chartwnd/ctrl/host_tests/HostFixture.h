#pragma once
// A chart control made as a host makes one, with a notify window that
// records the registered notices it gets and answers them with a set value.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CtrlFixture.h"
#include "QNChartMessages.h"

namespace hosttest {

// The notify window: records "NAME wParam" per notice and answers `answer`.
struct Host : CWnd {
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    for (size_t i = 0; i < kQNChartMessageCount; ++i)
      if (message == RegisterWindowMessageA(kQNChartMessageNames[i])) {
        seen.push_back(std::string(kQNChartMessageNames[i]) + " " + std::to_string(wParam));
        lastLParam = lParam;
        if (onNotice) onNotice(message, wParam, lParam);
        return answer;
      }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> seen;
  LPARAM lastLParam = 0;
  LRESULT answer = 0;
  std::function<void(UINT, WPARAM, LPARAM)> onNotice;
};

class HostFixture : public ctrltest::CtrlFixture {
 protected:
  void WithHost() {
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(host_->CreateEx(0, AfxRegisterWndClass(0), "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    chart_->SetNotifyWnd(host_.get());
  }
  void TearDown() override {
    CtrlFixture::TearDown();
    if (host_ && host_->GetSafeHwnd()) host_->DestroyWindow();
  }
  std::unique_ptr<Host> host_;
};

}  // namespace hosttest
