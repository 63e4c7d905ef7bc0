// The shipped chart home: a host that passes the installed folder, its
// environment file and style file gets a working chart.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "qntest/QtApplication.h"

namespace {

[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

class ShippedHome : public kvctest::ControlTest {};

TEST_F(ShippedHome, HostPassingTheInstalledFolderGetsAWorkingChart) {
  const std::string home = std::string(QN_SOURCE_DIR) + "/fxclient/chart/home/";
  HWND chart = nullptr;
  ASSERT_EQ(SEF_CreateChartEx(&chart, host.m_hWnd, 1, home.c_str(), (home + "sys/crtsys.ini").c_str(),
                              (home + "Chart/CSF/chart.csf").c_str(), "", "", nullptr),
            1);
  CGateWnd* g = SF_GetGate(chart, nullptr);
  ASSERT_NE(g, nullptr);
  CCtrlCfg* c = g->GetCtrlCfg();
  EXPECT_EQ(c->m_strSystemDir, "Chart/System/");
  EXPECT_EQ(c->m_strChartDll, "KVC.dll");
  EXPECT_EQ(c->m_strChartFunc, "SEF_CreateChart");
  EXPECT_EQ(c->m_strPropModule, "KVP.dll");
  EXPECT_EQ(c->m_strPropRunFunc, "RunConfig");
  EXPECT_EQ(c->m_strChartStyle, "Chart/CSF/chart.csf");
  // The style's elements are the built-in defaults.
  CCtrlCfg defaults;
  EXPECT_EQ(c->m_nZoomMax, defaults.m_nZoomMax);
  EXPECT_EQ(c->m_nBarGap, defaults.m_nBarGap);
  EXPECT_EQ(c->m_penGrid.clr, defaults.m_penGrid.clr);
  EXPECT_EQ(c->m_barStyle.clrUL, defaults.m_barStyle.clrUL);
  EXPECT_EQ(c->m_sys.drawSpeed, defaults.m_sys.drawSpeed);
  EXPECT_EQ(c->m_bCtrlMini, 1);
  ::MoveWindow(chart, 0, 0, kWidth, kHeight, TRUE);
  ctrl = chart;
  gate = g;
  ASSERT_EQ(Feed(120), 1);
  EXPECT_GT(g->GetLayout()->m_nCount, 0);
  EXPECT_EQ(g->GetLayout()->m_arrPanel.GetSize(), 1);
}

}  // namespace
