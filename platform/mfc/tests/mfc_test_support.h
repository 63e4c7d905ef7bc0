#pragma once
// What the window tests share: a Qt application, the test module current,
// pumping of posted messages, a window's own frame, and pictures of
// widgets.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <string>

#include "platform/mfc/app.h"
#include "platform/win.h"

namespace mfctest {

inline void Pump() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    platform::PumpThreadMessages();
  }
}

// The answer of a window that draws its own frame to WM_NCCALCSIZE: its
// client area lies `insets` inside its window. False for other messages.
inline bool AnswerOwnFrame(UINT msg, WPARAM w, LPARAM l, const RECT& insets) {
  if (msg != WM_NCCALCSIZE || !w) return false;
  RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
  r = RECT{r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
  return true;
}

// Renders the widget (and its children) as the user would see it.
inline QImage Picture(QWidget* w) { return w->grab().toImage(); }

// Saves a picture for a person to look at when MFC_TEST_PICTURES names a folder.
inline void Keep(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("MFC_TEST_PICTURES")) image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

}  // namespace mfctest
