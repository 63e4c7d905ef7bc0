#pragma once
// A live board page whose page settings command runs inside a test: the
// dialog's modal loop hands the dialog to a function that drives it.
#include <QTest>

#include <functional>

#include "BoardFixture.h"
#include "dialogs/PageSetDlg.h"
#include "qntest/QtApplication.h"

namespace quotetest {

inline const auto* const g_application = qntest::InstallQtApplication();

class PageSettings : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    board = OpenBoard();
    ASSERT_NE(board, nullptr);
    page = board->pages.at(0);
  }
  // Runs the page's settings command; `drive` acts inside the dialog's loop.
  void Run(const std::function<void(CPageSetDlg&)>& drive) {
    EXPECT_TRUE(DriveModal<CPageSetDlg>([this] { page->ExecuteCommand(35006, CString(), 0); }, drive));
  }
  static void Click(CDialog* dialog, int id) {
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog->GetDlgItem(id)->m_hWnd));
  }
  // Brings a tab to the front and saves a picture of the dialog.
  static void Show(CPageSetDlg& d, int tab, const char* file) {
    d.m_tab.SetCurSel(tab);
    d.ShowSelectedPage();
    d.ShowWindow(SW_SHOW);
    SavePicture(&d, file);
  }
  static void Ok(CPageSetDlg& d) { Click(&d, CPageSetDlg::kOkButton); }
  static void Cancel(CPageSetDlg& d) { Click(&d, CPageSetDlg::kCancelButton); }
  static void Type(CWnd* edit, const char* text) {
    edit->SetWindowText("");
    edit->SetFocus();
    QTest::keyClicks(edit->GetWidget(), text);
  }
  static void Check(CDialog* page, int id, int state) {
    static_cast<CButton*>(page->GetDlgItem(id))->SetCheck(state);
    Click(page, id);
  }
  static void Choose(CDialog* page, int id, int item) {
    static_cast<CComboBox*>(page->GetDlgItem(id))->SetCurSel(item);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page->GetDlgItem(id)->m_hWnd));
  }
  CQuoteContainDlg* board = nullptr;
  CQuoteDlg* page = nullptr;
};

}  // namespace quotetest
