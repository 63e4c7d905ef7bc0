#pragma once
// A page on a host window, with the page font the dialogs give it, that
// records what its controls tell it: 2027 and 2028 as "message:colour:id",
// a change notice (WM_COMMAND code 1) as "changed:id".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVPPage.h"

namespace kvptest {

class RecordingPage : public CPropWnd {
 public:
  std::vector<std::string> told;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 2027 || message == 2028)
      told.push_back(std::to_string(message) + ":" + std::to_string(wParam) + ":" + std::to_string(lParam));
    if (message == WM_COMMAND && HIWORD(wParam) == 1) told.push_back("changed:" + std::to_string(LOWORD(wParam)));
    return CPropWnd::WindowProc(message, wParam, lParam);
  }
};

template <class Page>
class BasicPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
    LOGFONT lf{};
    lf.lfHeight = 12;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    font.CreateFontIndirect(&lf);
    page.SetFont(&font);
  }
  void TearDown() override {
    if (page.m_hWnd) page.DestroyWindow();
    host.DestroyWindow();
  }
  // Makes the page (and so its controls) and gives it its size.
  void Make() {
    ASSERT_TRUE(page.CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 680, 480), &host, 32));
    page.MoveWindow(0, 0, 680, 480);
  }
  ICtrlVal* Val(int id) {
    CCtrlInfo* info = page.FindCtrl(id);
    return info ? info->val : nullptr;
  }
  template <class T>
  T* Ctrl(int id) {
    CCtrlInfo* info = page.FindCtrl(id);
    return info ? dynamic_cast<T*>(info->wnd) : nullptr;
  }

  CWnd host;
  CFont font;
  Page page;
};

class PageTest : public BasicPageTest<RecordingPage> {};

}  // namespace kvptest
