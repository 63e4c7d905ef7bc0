#pragma once
// The print preview of a board page (2044): the page's grid shown page by
// page under a one-row tool bar grid (Next, Previous, Zoom, Print, Setup,
// Close and the page counter); and its print setup (2045): orientation,
// the four margins in inches and the preview's zoom, written into the
// page's grid.
#include "platform/activex/spreadpreview.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CQuoteDlg;

class CQuotePreviewDlg : public CDialog {
  DECLARE_DYNAMIC(CQuotePreviewDlg)

 public:
  explicit CQuotePreviewDlg(CQuoteDlg* page);
  BOOL OnInitDialog() override;
  // Binds the page's grid again and applies the zoom (an index of the zoom
  // list); the shown page stays.
  void Refresh(int zoom);
  void OnButtonClicked(LONG col, LONG row);
  void OnPageChanged(LONG page);
  void UpdatePageCounter();
  void EnableButton(LONG col);
  void DisableButton(LONG col);
  bool IsButtonEnabled(LONG col) const;
  void ApplyZoom(int zoom);
  void Layout(bool first);

  static constexpr UINT kTemplate = 2044;
  static constexpr int kPreviewId = 1004, kToolBarId = 1005;
  static constexpr LONG kNext = 2, kPrevious = 4, kZoom = 6, kPrint = 8, kSetup = 10, kCounter = 14, kClose = 16;

  CQuoteDlg* m_page;
  CSpreadPreview m_preview;
  CSpreadSheet m_toolBar;
  bool m_laidOut = false;

 protected:
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CQuotePrintSetupDlg : public CDialog {
  DECLARE_DYNAMIC(CQuotePrintSetupDlg)

 public:
  explicit CQuotePrintSetupDlg(CQuotePreviewDlg* owner);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPortrait();
  void OnLandscape();

  static constexpr UINT kTemplate = 2045;
  static constexpr int kPortrait = 1010, kLandscape = 1011, kLeft = 1014, kRight = 1015, kTop = 1016, kBottom = 1017,
                       kZoomList = 1018, kLandscapePicture = 1012, kPortraitPicture = 1013;

  CQuotePreviewDlg* m_owner;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The zoom list of the setup dialog, and the process-wide choice (index),
// "100%" at first.
extern const char* const kQuoteZoomTexts[14];
int QuotePreviewZoom();
void SetQuotePreviewZoom(int zoom);
// Inches as the setup dialog shows twips: at most four significant digits.
CString TwipsToInchText(LONG twips);
// Whole twips of an inch text: its first nine characters read as a number
// (0 without one).
LONG InchTextToTwips(const CString& text);
