#pragma once
// Clicks a control as a user does: a push button in its middle, a radio
// button or a check box on its box (their middle may lie beyond the text,
// where a click does nothing).
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace qntest {

inline void ClickControl(QWidget* control) {
  if (!control) return;
  QPoint at = control->rect().center();
  if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control))
    at = QPoint(std::min(6, control->width() / 2), control->height() / 2);
  QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace qntest
