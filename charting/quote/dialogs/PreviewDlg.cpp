// The board page's print preview and its print setup.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "PreviewDlg.h"
#include "QNLog.h"

// Shows the board page's grid in a print preview, under a tool bar that is itself a one-row grid
// with button cells. PreviewPage sets the grid's print properties and runs the dialog; clicks
// arrive through an event sink in OnButtonClicked, which turns pages, prints, opens the setup or
// closes. The setup writes to the page's grid on OK and then has the preview refresh itself. Zoom
// is an index into this list, and ApplyZoom reads the same index, so the order here and there must
// agree.
const char* const kQuoteZoomTexts[14] = {"200%",       "150%",        "100%",       "75%",       "50%",
                                         "25%",        "10%",         "Page Width", "Page Height", "Whole Page",
                                         "Two Pages",  "Three Pages", "Four Pages", "Six Pages"};

namespace {

// Kept for the life of the program, so a zoom chosen in the setup also applies to the next
// preview. It starts at 2, the "100%" entry.
int& Zoom() {
  static int zoom = 2;
  return zoom;
}

constexpr COLORREF kGrey = 0x808080;

}  // namespace

int QuotePreviewZoom() { return Zoom(); }
// The index is not checked here; ApplyZoom leaves the view as it is for anything outside 0 to 13.
void SetQuotePreviewZoom(int zoom) { Zoom() = zoom; }

// An inch has 1440 twips. Four significant digits are kept: 720 gives "0.5" and 1000 gives
// "0.6944".
CString TwipsToInchText(LONG twips) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", double(twips) / 1440.0);
  return CString(text);
}

// Only the first nine characters count, and a fraction of a twip is cut off: "0.75" gives 1080.
// Text without a leading number gives 0.
LONG InchTextToTwips(const CString& text) {
  const std::string first = text.str().substr(0, 9);
  const double twips = std::trunc(std::strtod(first.c_str(), nullptr) * 1440.0);
  // Nine digits of inches do not fit the grid's twips: held at its limits.
  return LONG(std::clamp(twips, double(std::numeric_limits<LONG>::min()), double(std::numeric_limits<LONG>::max())));
}

// ---- preview

IMPLEMENT_DYNAMIC(CQuotePreviewDlg, CDialog)
BEGIN_MESSAGE_MAP(CQuotePreviewDlg, CDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CQuotePreviewDlg::CQuotePreviewDlg(CQuoteDlg* page) : CDialog(kTemplate, page), m_page(page) {}

BOOL CQuotePreviewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  m_toolBar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, client.Width(), 30), this, kToolBarId);
  m_preview.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 30, client.Width(), client.Height() - 20), this, kPreviewId);
  m_toolBar.SetEventSink([this](platform::activex::GridEvent& e) {
    if (e.id == platform::activex::kEvButtonClicked) OnButtonClicked(e.col, e.row);
  });
  m_preview.SetPageChangeSink([this](LONG page) { OnPageChanged(page); });
  CFontDispatch font = m_toolBar.GetFont();
  font.SetCharset(128);
  m_toolBar.SetFont(font);
  m_toolBar.SetFontName(FGetIdMsg("MQTT_DEFAULT_FONTNAME").c_str());
  SetWindowText(FGetIdMsg("MQTT_TITLE_PREVIEW").c_str());
  // Maximizing changes the client size after the two controls were created. OnSize ignores it
  // while m_laidOut is false, and the Layout call below fits them instead.
  ShowWindow(SW_SHOWMAXIMIZED);
  // The tool bar: one row of button cells between narrow spacers.
  m_toolBar.SetMaxCols(16);
  m_toolBar.SetMaxRows(1);
  m_toolBar.SetRowHeadersShow(FALSE);
  m_toolBar.SetRowHeight(0, 0);  // no column header row over the buttons
  m_toolBar.SetOption75(TRUE);
  for (LONG c = 1; c <= 16; ++c) {
    // Among the first eleven columns the odd ones are spacers, so 5 is narrow and 6 is not; after
    // them it is 12, 13 and 15.
    const bool spacer = c <= 11 ? c % 2 == 1 : (c == 12 || c == 13 || c == 15);
    if (spacer) m_toolBar.SetColWidth(c, c <= 11 ? 0.3 : 0.25);
  }
  m_toolBar.SetColWidth(kCounter, 15);
  m_toolBar.SetRowHeight(1, 15);
  const struct {
    LONG col;
    const char* key;
  } buttons[] = {{kNext, "MQTT_PREVIEW_NEXT"},   {kPrevious, "MQTT_PREVIEW_PREVIOUS"}, {kZoom, "MQTT_PREVIEW_ZOOM"},
                 {kPrint, "MQTT_MENU_PRINT"},     {kSetup, "MQTT_PREVIEW_SETUP"},      {kClose, "MQTT_PREVIEW_CLOSE"}};
  m_toolBar.SetRow(1);
  for (const auto& b : buttons) {
    m_toolBar.SetCol(b.col);
    // The same cell type is what OnButtonClicked tests for, so the two numbers must stay equal.
    m_toolBar.SetCellType(7);
    m_toolBar.SetTypeButtonText(FGetIdMsg(b.key).c_str());
  }
  Layout(true);
  Refresh(QuotePreviewZoom());
  m_toolBar.SetFocus();
  m_laidOut = true;
  // FALSE tells the dialog manager that the focus has already been set and must be left on the
  // tool bar.
  return FALSE;
}

// The tool bar takes the top 30 pixels and 20 stay free at the bottom: in a client area 600 high
// the preview runs from 30 to 580.
void CQuotePreviewDlg::Layout(bool) {
  CRect client;
  GetClientRect(&client);
  if (m_toolBar.m_hWnd) m_toolBar.MoveWindow(client.left, client.top, client.right, 30);
  if (m_preview.m_hWnd) m_preview.MoveWindow(client.left, client.top + 30, client.right, client.bottom - 50);
}

void CQuotePreviewDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_laidOut) Layout(false);
}

// Runs on opening and again after the setup's OK, since new margins or another orientation can
// change the number of pages and with it the counter and the Next button.
void CQuotePreviewDlg::Refresh(int zoom) {
  m_preview.SetSheetWindow(m_page ? m_page->grid.GetHWnd() : 0);
  UpdatePageCounter();
  DisableButton(kPrevious);
  if (m_page && m_page->grid.GetPrintPageCount() == 1)
    DisableButton(kNext);
  else
    EnableButton(kNext);
  ApplyZoom(zoom);
}

void CQuotePreviewDlg::UpdatePageCounter() {
  CString text;
  text.Format("Page %ld of %ld", long(m_preview.GetCurrentPage()), long(m_page ? m_page->grid.GetPrintPageCount() : 0));
  if (auto* g = m_toolBar.Grid()) g->SetText(kCounter, 1, text.str());
}

void CQuotePreviewDlg::OnPageChanged(LONG) { UpdatePageCounter(); }

// The row and column are set first because the properties that follow act on the current cell. The
// lock flag is the only record of the button's state; IsButtonEnabled reads it back.
void CQuotePreviewDlg::DisableButton(LONG col) {
  m_toolBar.SetRow(1);
  m_toolBar.SetCol(col);
  m_toolBar.SetLock(TRUE);
  m_toolBar.SetTypeButtonTextColor(kGrey);
  m_toolBar.SetProtect(TRUE);
}

void CQuotePreviewDlg::EnableButton(LONG col) {
  m_toolBar.SetRow(1);
  m_toolBar.SetCol(col);
  m_toolBar.SetLock(FALSE);
  m_toolBar.SetTypeButtonTextColor(0);
  m_toolBar.SetProtect(FALSE);
}

// Without a grid behind the tool bar no button counts as enabled.
bool CQuotePreviewDlg::IsButtonEnabled(LONG col) const {
  const auto* g = m_toolBar.Grid();
  return g && !g->IsLocked(col, 1);
}

// Indexes 0 to 6 are percentages, so 3 shows 75%. 7 to 9 select page width, page height and whole
// page, and 10 to 13 show several pages at once.
void CQuotePreviewDlg::ApplyZoom(int zoom) {
  static const SHORT percents[] = {200, 150, 100, 75, 50, 25, 10};
  if (zoom >= 0 && zoom <= 6) {
    m_preview.SetViewType(2);
    m_preview.SetViewPercent(percents[zoom]);
  } else if (zoom == 7) {
    m_preview.SetViewType(3);
  } else if (zoom == 8) {
    m_preview.SetViewType(4);
  } else if (zoom == 9) {
    m_preview.SetViewType(0);
  } else if (zoom >= 10 && zoom <= 13) {
    // Read in pairs by zoom - 10: index 12, "Four Pages", gives two across and two down, and 13
    // gives three across and two down.
    static const SHORT across[] = {2, 3, 2, 3}, down[] = {1, 1, 2, 2};
    m_preview.SetViewType(5);
    m_preview.SetMultiPageColumns(across[zoom - 10]);
    m_preview.SetMultiPageRows(down[zoom - 10]);
  }
}

void CQuotePreviewDlg::OnButtonClicked(LONG col, LONG row) {
  // The clicked cell is made current first, since GetCellType answers for the current cell.
  m_toolBar.SetCol(col);
  m_toolBar.SetRow(row);
  if (m_toolBar.GetCellType() != 7) return;
  // A disabled button is a locked cell; it takes no click.
  if (!IsButtonEnabled(col)) return;
  // A step is as many pages as the view shows at once, so with several pages on screen the buttons
  // turn a whole screen.
  const LONG count = m_page ? m_page->grid.GetPrintPageCount() : 0, step = m_preview.GetPagesPerScreen();
  switch (col) {
    case kNext:
      if (m_preview.GetCurrentPage() <= count) {
        m_preview.SetCurrentPage(m_preview.GetCurrentPage() + step);
        EnableButton(kNext);
        EnableButton(kPrevious);
      }
      // Tested after the move so that it has the last word over EnableButton. With 10 pages and a
      // step of 4 the pages go 1, 5, 9; at 9, which is above 6, Next is disabled.
      if (m_preview.GetCurrentPage() > count - step) DisableButton(kNext);
      break;
    case kPrevious:
      if (m_preview.GetCurrentPage() > 1) {
        m_preview.SetCurrentPage(m_preview.GetCurrentPage() - step);
        EnableButton(kPrevious);
        EnableButton(kNext);
      }
      if (m_preview.GetCurrentPage() == 1) DisableButton(kPrevious);
      break;
    case kZoom:
      m_preview.SetZoomState(3);
      break;
    case kPrint:
      if (m_page) m_page->PrintPage();
      break;
    case kSetup: {
      CQuotePrintSetupDlg setup(this);
      setup.DoModal();
      break;
    }
    case kClose:
      // Cleared before closing so that size messages arriving from here on no longer move the
      // controls.
      m_laidOut = false;
      EndDialog(IDOK);
      break;
    default:
      break;
  }
}

// ---- print setup

IMPLEMENT_DYNAMIC(CQuotePrintSetupDlg, CDialog)
BEGIN_MESSAGE_MAP(CQuotePrintSetupDlg, CDialog)
ON_BN_CLICKED(CQuotePrintSetupDlg::kPortrait, OnPortrait)
ON_BN_CLICKED(CQuotePrintSetupDlg::kLandscape, OnLandscape)
END_MESSAGE_MAP()

CQuotePrintSetupDlg::CQuotePrintSetupDlg(CQuotePreviewDlg* owner) : CDialog(kTemplate, owner), m_owner(owner) {}

BOOL CQuotePrintSetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  SetWindowText(FGetIdMsg("MQTT_PREVIEW_SETUP").c_str());
  // The owner must have a page: its grid is used without a test. PreviewPage passes the page
  // itself when it creates the preview.
  CSpreadSheet& grid = m_owner->m_page->grid;
  GetDlgItem(kLeft)->SetWindowText(TwipsToInchText(grid.GetPrintMarginLeft()));
  GetDlgItem(kRight)->SetWindowText(TwipsToInchText(grid.GetPrintMarginRight()));
  GetDlgItem(kTop)->SetWindowText(TwipsToInchText(grid.GetPrintMarginTop()));
  GetDlgItem(kBottom)->SetWindowText(TwipsToInchText(grid.GetPrintMarginBottom()));
  // Orientation 2 is landscape, as OnOK writes it; any other value shows as portrait.
  if (grid.GetPrintOrientation() == 2)
    OnLandscape();
  else
    OnPortrait();
  auto* zoom = static_cast<CComboBox*>(GetDlgItem(kZoomList));
  for (const char* text : kQuoteZoomTexts) zoom->AddString(text);
  zoom->SetCurSel(QuotePreviewZoom());
  return TRUE;
}

// Sets both buttons, so exactly one is checked even after a call from code.
void CQuotePrintSetupDlg::OnPortrait() {
  static_cast<CButton*>(GetDlgItem(kPortrait))->SetCheck(1);
  static_cast<CButton*>(GetDlgItem(kLandscape))->SetCheck(0);
}

void CQuotePrintSetupDlg::OnLandscape() {
  static_cast<CButton*>(GetDlgItem(kPortrait))->SetCheck(0);
  static_cast<CButton*>(GetDlgItem(kLandscape))->SetCheck(1);
}

// Nothing reaches the grid before OK, so cancelling keeps the old margins, orientation and zoom.
// The zoom is stored first and the grid updated before Refresh, which works from both.
void CQuotePrintSetupDlg::OnOK() {
  SetQuotePreviewZoom(static_cast<CComboBox*>(GetDlgItem(kZoomList))->GetCurSel());
  CSpreadSheet& grid = m_owner->m_page->grid;
  const auto twips = [this](int id) {
    CString text;
    GetDlgItem(id)->GetWindowText(text);
    return InchTextToTwips(text);
  };
  grid.SetPrintMarginLeft(twips(kLeft));
  grid.SetPrintMarginTop(twips(kTop));
  grid.SetPrintMarginRight(twips(kRight));
  grid.SetPrintMarginBottom(twips(kBottom));
  grid.SetPrintOrientation(static_cast<CButton*>(GetDlgItem(kLandscape))->GetCheck() ? 2 : 1);
  m_owner->Refresh(QuotePreviewZoom());
  EndDialog(IDOK);
}

// ---- the page's preview

void CQuoteDlg::PreviewPage() {
  if (!grid.m_hWnd) return;
  // The margins are set on each opening, half an inch at the sides and three quarters at top and
  // bottom. Values from the setup therefore last until the next preview, while the zoom is kept.
  grid.SetPrintMarginLeft(720);
  grid.SetPrintMarginTop(1080);
  grid.SetPrintMarginRight(720);
  grid.SetPrintMarginBottom(1080);
  grid.SetPrintHeader("/fz\"18\"/c" + pageFileName + "/n/n/f0");
  grid.SetPrintFooter("/rPage #/p");
  // A cell edit still in progress is ended before the grid is shown in the preview.
  if (grid.GetEditMode()) grid.SetEditMode(FALSE);
  CQuotePreviewDlg dialog(this);
  AfxResourceModule scope(QuoteModuleHandle());
  dialog.DoModal();
}
