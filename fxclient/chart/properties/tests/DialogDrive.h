#pragma once
// What a user does to a property dialog in the tests: clicks a control or
// a tab, and what the tests keep: its picture when QN_KVP_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "KVPDlg.h"
#include "platform/mfc/app.h"

namespace kvptest {

inline void Click(CWnd* parent, int id) {
  CWnd* control = parent ? parent->GetDlgItem(id) : nullptr;
  ASSERT_NE(control, nullptr) << "control " << id;
  QTest::mouseClick(control->GetWidget(), Qt::LeftButton, {}, QPoint(6, control->GetWidget()->height() / 2));
}

inline void ClickTab(CInnerWnd& inner, int index) {
  CRect tab;
  ASSERT_NE(inner.GetTabCtrl(), nullptr);
  ASSERT_TRUE(inner.GetTabCtrl()->GetItemRect(index, &tab)) << "tab " << index;
  QTest::mouseClick(inner.GetTabCtrl()->GetWidget(), Qt::LeftButton, {}, QPoint(tab.CenterPoint().x, tab.CenterPoint().y));
}

inline void Keep(const QImage& picture, const std::string& name) {
  if (const char* folder = std::getenv("QN_KVP_PICTURES"))
    picture.save(QString::fromStdString(std::string(folder) + "/" + name));
}

// Answers the next property dialogs: counts them, keeps the last title and
// hands each with its first inner window to `drive`, which ends it.
inline void AnswerDialogs(std::function<void(CDynamicDlg&, CInnerWnd&)> drive, int& shown, std::string& title) {
  platform::mfc::SetModalHook([drive, &shown, &title](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dlg = dynamic_cast<CDynamicDlg*>(loop.window);
    if (!dlg || !dlg->GetInnerWnd(0)) return IDCANCEL;
    ++shown;
    CString text;
    dlg->GetWindowText(text);
    title = text.GetString();
    drive(*dlg, *dlg->GetInnerWnd(0));
    return std::nullopt;
  });
}

}  // namespace kvptest
