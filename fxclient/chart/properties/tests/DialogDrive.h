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
#include <vector>

#include "KVPDlg.h"
#include "platform/mfc/app.h"

namespace kvptest {

// The sample-data file the chart home ships, below the source folder.
inline constexpr const char* kShippedSample = "/fxclient/chart/home/Chart/System/sample.crt";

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

// A colour chosen in a picker: stored by the picker and told to the page.
inline void Pick(CPropWnd* page, int id, COLORREF colour) {
  CCtrlInfo* info = page->FindCtrl(id);
  ASSERT_NE(info, nullptr) << id;
  info->val->SetValue(static_cast<double>(colour));
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), reinterpret_cast<LPARAM>(info->wnd->m_hWnd));
}

// A row chosen in a drop-down list, told to the page as a change.
inline void Choose(CPropWnd* page, int id, int row) {
  auto* combo = dynamic_cast<CComboBox*>(page->GetDlgItem(id));
  ASSERT_NE(combo, nullptr) << id;
  combo->SetCurSel(row);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), reinterpret_cast<LPARAM>(combo->m_hWnd));
}

// The page ids of an inner window's tabs, in tab order.
inline std::vector<int> PageIds(CInnerWnd& inner) {
  std::vector<int> ids;
  for (int i = 0; i < inner.GetPageCount(); ++i) ids.push_back(inner.GetPage(i)->GetPageId());
  return ids;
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
