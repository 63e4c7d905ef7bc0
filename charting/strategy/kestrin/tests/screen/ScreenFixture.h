#pragma once
// Fixture of the wizard's screen tests: a Qt application on the offscreen
// platform, a top-level host window for controls, recorded message boxes,
// beeps and timers (the test fires timers itself), and pictures kept for a
// person to look at when KESTRIN_TEST_PICTURES names a folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "KestrinTimers.h"
#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/sound.h"
#include "platform/win.h"

namespace kestrintest {

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT ms;
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT type) {
      boxes_.push_back(text);
      captions_.push_back(caption);
      types_.push_back(type);
      return answer_;
    });
    previousBeep_ = platform::SetBeepHook([this](UINT) { ++beeps_; });
    previousTimers_ = kestrin::SetTimerHook({[this](HWND w, UINT_PTR id, UINT ms) { timers_.push_back({w, id, ms}); },
                                             [this](HWND w, UINT_PTR id) { killed_.push_back({w, id, 0}); }});
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 120, nullptr, nullptr);
  }
  void TearDown() override {
    host_.DestroyWindow();
    kestrin::SetTimerHook(previousTimers_);
    platform::SetBeepHook(previousBeep_);
    platform::SetMessageBoxHook(previousBox_);
  }

  static void Pump() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      platform::PumpThreadMessages();
    }
  }
  static void Keep(const QImage& image, const std::string& name) {
    if (const char* folder = std::getenv("KESTRIN_TEST_PICTURES"))
      image.save(QString::fromStdString(std::string(folder) + "/" + name));
  }

  CWnd host_;
  std::vector<std::string> boxes_, captions_;
  std::vector<UINT> types_;
  int answer_ = IDOK;
  int beeps_ = 0;
  std::vector<Timer> timers_, killed_;

 private:
  platform::MessageBoxHook previousBox_;
  platform::BeepHook previousBeep_;
  kestrin::TimerHook previousTimers_;
};

}  // namespace kestrintest
