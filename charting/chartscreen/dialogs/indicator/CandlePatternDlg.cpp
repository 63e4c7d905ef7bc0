// The candle-pattern dialog: a browser over the whole dialog showing the
// pattern's page.
#include "CandlePatternDlgs.h"
#include "platform/activex/browser.h"

namespace {
// Puts a web browser control in the place of the dialog's placeholder and sends it to the page
// path when creation succeeds.
constexpr UINT kBrowser = 255;
}

CCandlePatternDlg::CCandlePatternDlg(CWnd* parent) : CDialog(IDD, parent) {}

CCandlePatternDlg::~CCandlePatternDlg() {
  if (m_pBrowser && m_pBrowser->GetSafeHwnd()) m_pBrowser->DestroyWindow();
}

BOOL CCandlePatternDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect area;
  if (CWnd* placeholder = GetDlgItem(kBrowser)) {
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
    // The placeholder goes first, because the browser is created in its rectangle and under the
    // same control id 255.
    placeholder->DestroyWindow();
  }
  m_pBrowser = std::make_unique<CWebBrowser2>();
  if (m_pBrowser->Create("", WS_CHILD | WS_VISIBLE, area, this, kBrowser))
    m_pBrowser->Navigate(m_strPagePath, nullptr, nullptr, nullptr, nullptr);
  return TRUE;
}
