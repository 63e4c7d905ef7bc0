#pragma once
// A host window that records the notifications a chart control posts, a
// base folder with an environment file, and a control created through the
// library's host interface and fed bars as a host feeds them.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <utility>
#include <vector>

#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "CtrlWnd.h"
#include "GateWnd.h"
#include "KVCChart.h"
#include "KvcTestFiles.h"
#include "PriceBar.h"
#include "SFService.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace kvctest {

constexpr UINT kNotifyMsg = WM_USER + 500;

// Records every notification message it receives, and counts the presses
// of the left button that reach it.
class HostWnd : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> notes;
  int presses = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kNotifyMsg) {
      notes.emplace_back(wParam, lParam);
      return 0;
    }
    if (message == WM_LBUTTONDOWN) ++presses;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ControlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 720, kHeight = 420;

  void SetUp() override {
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT type) {
      boxes.push_back(text);
      boxTypes.push_back(type);
      return IDOK;
    });
    WriteEnvironment("");
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                              nullptr));
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
    platform::SetMessageBoxHook({});
  }

  void WriteEnvironment(const std::string& extra) {
    base.Write("chart.ini", "[DIR]\nSYSTEM=sys/\nIMAGE=img/\n[FILE]\nMESSAGE=Message.crt\n[PROP]\nMODULE=\n[AXIS]\nDLL=\n" +
                                extra);
  }
  // A style file with the control's own switches.
  std::string Style(int side, int mini) {
    return base.Write("style.csf", "<CONFIG>\n<JUSTSYS ctrl-left=\"" + std::to_string(side) + "\" ctrl-mini=\"" +
                                       std::to_string(mini) + "\"/>\n<EXTRAHDIFF ratio=\"0.06\"/>\n</CONFIG>\n");
  }

  int Create(int side = 0, int mini = 1) {
    const std::string style = Style(side, mini);
    const int ok = SEF_CreateChartEx(&ctrl, host.m_hWnd, 1, base.Path().c_str(), (base.Path() + "chart.ini").c_str(),
                                     style.c_str(), "", "", nullptr);
    if (ok) {
      gate = SF_GetGate(ctrl, nullptr);
      outer = CtrlOf(CWnd::FromHandlePermanent(ctrl));
      // The tests run redraws at once unless they test the throttling.
      if (gate) gate->GetCtrlCfg()->m_sys.drawSpeed = 0;
      ::MoveWindow(ctrl, 0, 0, kWidth, kHeight, TRUE);
    }
    return ok;
  }

  // `n` day bars, a deterministic walk, written as a host writes them.
  static void WriteBars(_ST_DODPRICE* info, int from, int n) {
    double close = 150.0;
    for (int i = 0; i < from; ++i) close += ((i * 37) % 11 - 5) * 0.21;
    for (int i = from; i < n; ++i) {
      const double open = close;
      close = open + ((i * 37) % 11 - 5) * 0.21 + ((i % 7) == 3 ? 0.9 : 0) - ((i % 9) == 5 ? 1.1 : 0);
      _ST_DODPB& b = info->arrBars[i];
      b.dwFlag = PB_DATA;
      b.dValue[PRICE_DATE] = 1250101 + (i / 28) * 100 + i % 28;
      b.dValue[PRICE_TIME] = 0;
      b.dValue[PRICE_OPEN] = open;
      b.dValue[PRICE_HIGH] = std::max(open, close) + 0.3 + (i % 4) * 0.1;
      b.dValue[PRICE_LOW] = std::min(open, close) - 0.3 - (i % 3) * 0.1;
      b.dValue[PRICE_CLOSE] = close;
      b.dValue[PRICE_VOLUME] = 1000 + i;
    }
  }

  // History of `n` day bars: prepare, write, draw (into the test's control
  // unless another is named).
  int Feed(int n, HWND into = nullptr) {
    if (!into) into = ctrl;
    _ST_DODPRICE* info = SEF_PrepareHData(into, 0, n, 0, 0, 0);
    if (!info) return 0;
    info->nTimeType = 3;  // day bars
    info->nTimeGap = 1;
    info->nDecimals = 2;
    WriteBars(info, 0, n);
    return SEF_DrawPrice(into);
  }

  CCtrlLayout* Layout() const { return gate ? gate->GetLayout() : nullptr; }

  // What the user sees: the host window's picture.
  QImage Grab() {
    CWindowDC dc(&host);
    return dc.SourceImage();
  }

  TempFolder base;
  HostWnd host;
  HWND ctrl = nullptr;
  CGateWnd* gate = nullptr;
  CCtrlWnd* outer = nullptr;
  std::vector<std::string> boxes;
  std::vector<UINT> boxTypes;
};

}  // namespace kvctest
