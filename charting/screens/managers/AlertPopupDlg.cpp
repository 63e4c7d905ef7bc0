#include "AlertPopupDlg.h"

#include "ManagerParts.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "platform/mfc/dc.h"

namespace {
constexpr UINT kShowManager = 4506;

void EndAlert() {
  if (CQNMainFrame* main = qnmanagers::MainFrame()) main->EndAlert();
}
}  // namespace

IMPLEMENT_DYNAMIC(CAlertPopupDlg, CDialog)

BEGIN_MESSAGE_MAP(CAlertPopupDlg, CDialog)
  ON_WM_PAINT()
  ON_BN_CLICKED(kShowManager, OnShowManager)
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

CAlertPopupDlg::CAlertPopupDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CAlertPopupDlg::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CAlertPopupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CAlertPopupDlg::SetMessage(const CString& text) {
  message_ = text;
  Invalidate(TRUE);
}

CRect CAlertPopupDlg::MessageArea() const {
  CRect area;
  GetClientRect(&area);
  if (CWnd* button = GetDlgItem(kShowManager)) {
    CRect edge;
    button->GetWindowRect(&edge);
    ScreenToClient(&edge);
    area.bottom = edge.top;
  }
  area.DeflateRect(5, 5);
  return area;
}

void CAlertPopupDlg::OnPaint() {
  CPaintDC dc(this);
  CRect area = MessageArea();
  dc.SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
  CBrush brush(RGB(250, 250, 220));
  CPen* previousPen = dc.SelectObject(&pen);
  CBrush* previousBrush = dc.SelectObject(&brush);
  dc.Rectangle(&area);
  // The default GUI font's face at 10 points.
  LOGFONT lf{};
  CGdiObject* stock = dc.SelectStockObject(DEFAULT_GUI_FONT);
  if (auto* gui = dynamic_cast<CFont*>(dc.SelectObject(stock))) gui->GetLogFont(&lf);
  CFont font;
  font.CreatePointFont(100, lf.lfFaceName);
  CFont* previousFont = dc.SelectObject(&font);
  area.DeflateRect(5, 5);
  dc.DrawText(message_, &area, DT_WORDBREAK);
  dc.SelectObject(previousFont);
  dc.SelectObject(previousPen);
  dc.SelectObject(previousBrush);
}

void CAlertPopupDlg::OnShowManager() {
  ShowWindow(SW_HIDE);
  if (CQNBaseDlg* screen = FGetWndObject("QNAlertManager.DLL")) {
    ShowWindow(SW_HIDE);
    screen->ShowWnd(TRUE);
  }
}

void CAlertPopupDlg::OnOK() {
  EndAlert();
  ShowWindow(SW_HIDE);
}

void CAlertPopupDlg::OnCancel() {
  EndAlert();
  ShowWindow(SW_HIDE);
}

void CAlertPopupDlg::OnLButtonUp(UINT flags, CPoint point) {
  EndAlert();
  CDialog::OnLButtonUp(flags, point);
}

void CAlertPopupDlg::OnRButtonUp(UINT flags, CPoint point) {
  EndAlert();
  CDialog::OnRButtonUp(flags, point);
}

BOOL CAlertPopupDlg::OnNcActivate(BOOL active) {
  EndAlert();
  return CDialog::OnNcActivate(active);
}
