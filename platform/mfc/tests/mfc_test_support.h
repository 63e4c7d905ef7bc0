#pragma once
// What the window tests share: a Qt application, the test module current,
// pumping of posted messages, and pictures of widgets.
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

// Renders the widget (and its children) as the user would see it.
inline QImage Picture(QWidget* w) { return w->grab().toImage(); }

// Saves a picture for a person to look at when MFC_TEST_PICTURES names a folder.
inline void Keep(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("MFC_TEST_PICTURES")) image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

}  // namespace mfctest
