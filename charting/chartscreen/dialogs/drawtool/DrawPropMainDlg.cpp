// The tabbed drawing-tool property dialog: tabs and pages by property
// type, filled from the chart control's parameter map and written back on OK.
#include "DrawPropMainDlg.h"

#include <cstdlib>

#include "ChartScreenUtil.h"
#include "DrawPropPages.h"
#include "DrawToolCommon.h"
#include "FiboLevelDlg.h"
#include "GannFanDlg.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/rc.h"

namespace {
// Runs the property dialog of a drawing tool, choosing its tabs and pages by the tool's property
// type. OnInitDialog reads the type, creates the pages from the chart's parameters and opens the
// tab used last. PageOfTab ties each tab index to a page, so its arrays must follow the order of
// the AddTab calls. OnOK sends each page's values back to the parameters and then stores the tab
// index. RunDrawToolPropertyDialog is the entry point, and it hands some tool types to dialogs of
// their own.
constexpr UINT kTabId = 4124;
constexpr int kAllAreasCheck = 4134;
}  // namespace

BEGIN_MESSAGE_MAP(CDrawPropMainDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, kTabId, OnTabChange)
END_MESSAGE_MAP()

CDrawPropMainDlg::CDrawPropMainDlg(CWnd* parent) : CDialog(IDD, parent) {}

CDrawPropMainDlg::~CDrawPropMainDlg() {
  // The property type decides which pages exist, so the loop tests each pointer for null as well
  // as for a live window.
  CDialog* pages[] = {m_pFontPage, m_pFillPage, m_pLinePage, m_pVariablePage,
                      m_pElliottPage, m_pBarCountPage, m_pPositionPage, m_pAlertPage};
  // Windows are destroyed while their C++ objects still exist, since messages sent during
  // destruction are routed to those objects. A page whose window has already gone is passed over.
  for (CDialog* page : pages)
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  // Deleting a null pointer does nothing, so pages that were not made need no test here.
  delete m_pFontPage;
  delete m_pFillPage;
  delete m_pLinePage;
  delete m_pVariablePage;
  delete m_pElliottPage;
  delete m_pBarCountPage;
  delete m_pPositionPage;
  delete m_pAlertPage;
}

void CDrawPropMainDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kTabId, m_tabCtrl);
}

// These four wrappers pass on m_pChartCtrl, which therefore has to be set before DoModal runs
// OnInitDialog.
CString CDrawPropMainDlg::Param(const char* key) const { return drawdlg::Param(m_pChartCtrl, key); }
int CDrawPropMainDlg::IntParam(const char* key) const { return drawdlg::IntParam(m_pChartCtrl, key); }
void CDrawPropMainDlg::SetParam(const char* key, const CString& value) { drawdlg::SetParam(m_pChartCtrl, key, value); }
void CDrawPropMainDlg::SetIntParam(const char* key, int value) { drawdlg::SetIntParam(m_pChartCtrl, key, value); }

// Inserting at the current item count appends the tab, so the order of calls gives the index that
// PageOfTab expects.
void CDrawPropMainDlg::AddTab(const char* labelKey) {
  m_tabCtrl.InsertItem(m_tabCtrl.GetItemCount(), FGetIdMsg(labelKey).c_str());
}

// The chart pointer is set before Create, because Create runs the page's OnInitDialog before it
// returns.
void CDrawPropMainDlg::MakePositionPage() {
  m_pPositionPage = new CDrawPropPositionDlg(this);
  m_pPositionPage->m_pChartCtrl = m_pChartCtrl;
  m_pPositionPage->Create(CDrawPropPositionDlg::IDD, this);
}

// The line page with its colour, figure members and (for property types 0,
// 3 and 4) the all-areas option; type 0 also carries the fill members.
void CDrawPropMainDlg::MakeLinePage(bool allAreas, bool fill) {
  // Two phases around Create: plain members are set first because the page's OnInitDialog reads
  // them, while the check box and the combos can be filled only after Create has made and attached
  // them.
  m_pLinePage = new CDrawPropLineDlg(this);
  m_pLinePage->m_picker.SetColor(static_cast<COLORREF>(IntParam("TRENDLINE_OUTLINECOLOR")));
  if (allAreas) m_pLinePage->m_nUseAllArea = IntParam("TRENDLINE_ISUSEALLAREA");
  if (fill) {
    m_pLinePage->m_bBackground = IntParam("TRENDLINE_ISBACKGROUND");
    m_pLinePage->m_nUseBackground = IntParam("TRENDLINE_ISUSEBACKGROUND");
  }
  m_pLinePage->m_nFigureType = IntParam("TRENDLINE_FIGURETYPE");
  // The parameter counts sizes from 1 and the combo from 0: a stored 2 selects index 1, and
  // WriteLinePage adds the 1 back. A stored 0 becomes -1, which is no selection.
  m_pLinePage->m_nSizeIndex = IntParam("TRENDLINE_FIGURESIZE") - 1;
  m_pLinePage->Create(CDrawPropLineDlg::IDD, this);
  if (allAreas) m_pLinePage->CheckDlgButton(kAllAreasCheck, IntParam("TRENDLINE_ISAPPLYALLAREA") ? BST_CHECKED : 0);
  drawdlg::FillLineStyles(m_pLinePage->m_comboStyle);
  drawdlg::SelectPenStyle(m_pLinePage->m_comboStyle, IntParam("TRENDLINE_STYLE"));
  drawdlg::SelectWidth(m_pLinePage->m_comboWidth, IntParam("TRENDLINE_WIDTH"));
  // Comes last because the rule works on the style and width selections made just above.
  m_pLinePage->ApplyStyleRule();
}

// All values are handed over before Create, so they are in place when the page initialises.
// WriteFontPage is the counterpart that stores them.
void CDrawPropMainDlg::MakeFontPage() {
  m_pFontPage = new CTextFontPage(this);
  m_pFontPage->m_comboFont.m_strFaceName = Param("TRENDSTRING_FONTNAME");
  m_pFontPage->m_bBold = IntParam("TRENDSTRING_FONTISBOLD");
  m_pFontPage->m_bItalic = IntParam("TRENDSTRING_FONTISITALIC");
  m_pFontPage->m_bUnderline = IntParam("TRENDSTRING_FONTISUNDERLINE");
  m_pFontPage->m_picker.SetColor(static_cast<COLORREF>(IntParam("TRENDSTRING_FONTCOLOR")));
  m_pFontPage->m_nSize = IntParam("TRENDSTRING_FONTSIZE");
  m_pFontPage->Create(CTextFontPage::IDD, this);
}

// The fill page of texts (type 1) and price labels (type 5, with the
// label's line).
void CDrawPropMainDlg::MakeFillPage(bool showLineOption) {
  m_pFillPage = new CDrawPropFillDlg(this);
  // Kept in a local because it is needed again after Create, to decide which combos stay enabled.
  const int outline = IntParam("TRENDLINE_ISOUTLINE");
  // SetCheckValue comes before the frames have windows; the page's OnInitDialog then applies the
  // value to the controls inside each frame.
  m_pFillPage->m_groupOutline.SetCheckValue(outline);
  m_pFillPage->m_groupFill.SetCheckValue(IntParam("TRENDLINE_ISBACKGROUND"));
  m_pFillPage->m_pickerOutline.SetColor(static_cast<COLORREF>(IntParam("TRENDLINE_OUTLINECOLOR")));
  m_pFillPage->m_pickerFill.SetColor(static_cast<COLORREF>(IntParam("TRENDLINE_INCOLOR")));
  m_pFillPage->m_nShowLineOption = showLineOption ? 1 : 0;
  if (showLineOption) m_pFillPage->m_bShowLine = IntParam("TRENDLINE_ISSHOWPOSLINE");
  m_pFillPage->Create(CDrawPropFillDlg::IDD, this);
  drawdlg::FillLineStyles(m_pFillPage->m_comboStyle);
  drawdlg::SelectPenStyle(m_pFillPage->m_comboStyle, IntParam("TRENDLINE_STYLE"));
  drawdlg::SelectWidth(m_pFillPage->m_comboWidth, IntParam("TRENDLINE_WIDTH"));
  // Runs after both selections are made. A true result means the width combo is left as the rule
  // set it, even for a text with its outline on.
  const BOOL broken = drawdlg::ApplyWidthRule(m_pFillPage->m_comboStyle, m_pFillPage->m_comboWidth);
  if (!showLineOption) {
    // A text's width follows its outline switch.
    if (!broken) m_pFillPage->m_comboWidth.EnableWindow(outline != 0);
  } else if (outline == 0) {
    // A price label without an outline greys both style and width; with one, they stay as
    // ApplyWidthRule left them.
    m_pFillPage->m_comboStyle.EnableWindow(FALSE);
    m_pFillPage->m_comboWidth.EnableWindow(FALSE);
  }
}

BOOL CDrawPropMainDlg::OnInitDialog() {
  // The opener made this module's resources current; the handle current
  // before it is made current again at the end.
  const HINSTANCE kept = AfxGetResourceHandle();
  CDialog::OnInitDialog();
  // The type is read once and kept, so PageOfTab and OnOK follow the same choice as the pages
  // built here.
  m_nPropType = IntParam("TRENDLINE_PROPTYPE");
  switch (m_nPropType) {
    case 0:
      AddTab("MCTT_POSITION");
      AddTab("MCTT_LINEPROPERTY");
      MakePositionPage();
      // The alert tab is optional and has to stay last: without it the tab indexes run from 0 to
      // 1, and PageOfTab's third entry is not reached.
      if (IntParam("TRENDLINE_ISUSEALERT")) {
        AddTab("MCTT_DAT_ALERT");
        m_pAlertPage = new CDrawPropAlertDlg(this);
        m_pAlertPage->m_pChartCtrl = m_pChartCtrl;
        m_pAlertPage->Create(CDrawPropAlertDlg::IDD, this);
      }
      // The line page is created after the alert page although its tab comes before it. That is
      // harmless, because PageOfTab looks pages up by index and not by creation order.
      MakeLinePage(true, true);
      break;
    case 1:
      AddTab("MCTT_FONT");
      AddTab("MCTT_INOUTPROPERTY");
      MakeFontPage();
      MakeFillPage(false);
      break;
    case 2:
      AddTab("MCTT_POSITION");
      AddTab("MCTT_LINEPROPERTY");
      AddTab("MCTT_VARIABLE");
      MakePositionPage();
      MakeLinePage(false, false);
      m_pVariablePage = new CDrawPropVariableDlg(this);
      // The value list is passed as one comma-separated string, which the page splits into combo
      // entries while it initialises.
      m_pVariablePage->m_strValueList = Param("TRENDLINE_VALUELIST");
      m_pVariablePage->m_nValueIndex = IntParam("TRENDLINE_VALUEINDEX");
      m_pVariablePage->m_nParamType = IntParam("TRENDLINE_PARAMTYPE");
      m_pVariablePage->m_dMultiplier = drawdlg::RealParam(m_pChartCtrl, "TRENDLINE_CALCUPARAM");
      m_pVariablePage->m_nCalcuIndex = IntParam("TRENDLINE_CALCUINDEX");
      m_pVariablePage->Create(CDrawPropVariableDlg::IDD, this);
      break;
    case 3:
      AddTab("MCTT_POSITION");
      AddTab("MCTT_LINEPROPERTY");
      AddTab("MCTT_VARIABLE");
      MakePositionPage();
      MakeLinePage(true, false);
      m_pElliottPage = new CDrawPropElliottDlg(this);
      m_pElliottPage->m_nWaveType = IntParam("TRENDLINE_ALLIOTWAVETYPE");
      m_pElliottPage->m_nExtension = IntParam("TRENDLINE_ALLIOT5UPTYPE");
      m_pElliottPage->Create(CDrawPropElliottDlg::IDD, this);
      break;
    case 4:
      AddTab("MCTT_POSITION");
      AddTab("MCTT_LINEPROPERTY");
      AddTab("MCTT_VARIABLE");
      MakePositionPage();
      MakeLinePage(true, false);
      m_pBarCountPage = new CDrawPropBarCountDlg(this);
      m_pBarCountPage->m_nPrevCount = IntParam("TRENDLINE_AUTOCONVPREVCNT");
      m_pBarCountPage->m_nNextCount = IntParam("TRENDLINE_AUTOCONVNEXTCNT");
      m_pBarCountPage->Create(CDrawPropBarCountDlg::IDD, this);
      break;
    case 5:
      AddTab("MCTT_POSITION");
      MakePositionPage();
      AddTab("MCTT_FONT");
      AddTab("MCTT_INOUTPROPERTY");
      MakeFontPage();
      MakeFillPage(true);
      break;
    // An unknown type gets no tabs or pages; ShowSelectedPage then finds no selection and OnOK
    // writes no tool parameters.
    default:
      break;
  }

  const CString stored = qcchart::GetChartProfileString(kTabSection, kTabKey);
  // One stored index serves all property types, so it may not fit this one. An index of 2 left by
  // a three-tab type fails 2 < 2 on a two-tab type and falls back to 0. atoi also gives 0 for text
  // without a leading number.
  const int last = std::atoi(stored);
  m_tabCtrl.SetCurSel(last >= 0 && last < m_tabCtrl.GetItemCount() ? last : 0);
  // Called directly because setting the selection from code does not send TCN_SELCHANGE.
  ShowSelectedPage();

  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + " : " + Param("TRENDLINE_TITLE"));
  AfxSetResourceHandle(kept);
  return TRUE;
}

// Maps a tab index to its page for the current type. The result is null for an index outside the
// array, and also for a page that was not created, such as the alert page of a tool without
// alerts, so callers test it.
CDialog* CDrawPropMainDlg::PageOfTab(int tab) const {
  switch (m_nPropType) {
    case 0: {
      CDialog* pages[] = {m_pPositionPage, m_pLinePage, m_pAlertPage};
      return tab >= 0 && tab < 3 ? pages[tab] : nullptr;
    }
    case 1: {
      CDialog* pages[] = {m_pFontPage, m_pFillPage};
      return tab >= 0 && tab < 2 ? pages[tab] : nullptr;
    }
    case 2:
    case 3:
    case 4: {
      // Types 2, 3 and 4 share their first two pages and differ in the third. The casts give the
      // branches of the conditional one common type.
      CDialog* third = m_nPropType == 2   ? static_cast<CDialog*>(m_pVariablePage)
                       : m_nPropType == 3 ? static_cast<CDialog*>(m_pElliottPage)
                                          : static_cast<CDialog*>(m_pBarCountPage);
      CDialog* pages[] = {m_pPositionPage, m_pLinePage, third};
      return tab >= 0 && tab < 3 ? pages[tab] : nullptr;
    }
    case 5: {
      CDialog* pages[] = {m_pPositionPage, m_pFontPage, m_pFillPage};
      return tab >= 0 && tab < 3 ? pages[tab] : nullptr;
    }
    default:
      return nullptr;
  }
}

void CDrawPropMainDlg::ShowSelectedPage() {
  const int selected = m_tabCtrl.GetCurSel();
  if (selected < 0) return;
  CRect area;
  m_tabCtrl.GetWindowRect(&area);
  // The pages are children of this dialog, so MoveWindow expects coordinates in its client area,
  // not on the screen.
  ScreenToClient(&area);
  // Insets the page so that the tab labels and the border stay visible: a control at
  // (10,10)-(310,210) gives a page at (12,31)-(308,206).
  area.left += 2, area.top += 21, area.right -= 2, area.bottom -= 4;
  CDialog* shown = PageOfTab(selected);
  for (int tab = 0; tab < m_tabCtrl.GetItemCount(); ++tab) {
    CDialog* page = PageOfTab(tab);
    // The selected page is left out of the hiding pass, so choosing it again does not make it
    // flicker.
    if (!page || !page->GetSafeHwnd() || page == shown) continue;
    page->ShowWindow(SW_HIDE);
  }
  // The page is moved into place before it is shown, so it does not appear at its old position
  // first.
  if (shown && shown->GetSafeHwnd()) {
    shown->MoveWindow(&area);
    shown->Invalidate();
    shown->ShowWindow(SW_SHOW);
  }
}

void CDrawPropMainDlg::OnTabChange(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  *result = 0;
}

// Does nothing when the page or its window is missing, so the stored values stay; the other page
// writers test the same way.
void CDrawPropMainDlg::WritePositionPage() {
  CDrawPropPositionDlg* page = m_pPositionPage;
  if (!page || !page->GetSafeHwnd()) return;
  // Copies the controls into the page's members first; without it the flags and positions below
  // would be those from before the user's edits.
  page->UpdateData(TRUE);
  SetIntParam("TRENDLINE_ISMAGNET", page->m_bMagnet);
  SetIntParam("TRENDLINE_ISSHOWPOINTDATA", page->m_bShowPointData);
  SetIntParam("TRENDLINE_ISLEFTEXTEND", page->m_bLeftExtend);
  SetIntParam("TRENDLINE_ISRIGHTEXTEND", page->m_bRightExtend);
  drawdlg::SetRealParam(m_pChartCtrl, "TRENDLINE_VALUESTART", page->m_editStartValue.GetValue());
  drawdlg::SetRealParam(m_pChartCtrl, "TRENDLINE_VALUEMID", page->m_editMidValue.GetValue());
  drawdlg::SetRealParam(m_pChartCtrl, "TRENDLINE_VALUEEND", page->m_editEndValue.GetValue());
  // The same three position keys hold either text or an index. The flag decides which form is
  // written, so whoever reads the keys has to test it too.
  if (IntParam("TRENDLINE_FORXVOLUME")) {
    SetParam("TRENDLINE_XPOSSTART", page->m_strStartPos);
    SetParam("TRENDLINE_XPOSMID", page->m_strMidPos);
    SetParam("TRENDLINE_XPOSEND", page->m_strEndPos);
  } else {
    SetIntParam("TRENDLINE_XPOSSTART", page->m_nStartIndex);
    SetIntParam("TRENDLINE_XPOSMID", page->m_nMidIndex);
    SetIntParam("TRENDLINE_XPOSEND", page->m_nEndIndex);
  }
  SetIntParam("TRENDLINE_ISSHOWDEGREE", page->m_bShowDegree);
}

// The flag is true for property type 0 alone. For the other types the two keys behind it keep
// their stored values here.
void CDrawPropMainDlg::WriteLinePage(bool allAreasAndFill) {
  CDrawPropLineDlg* page = m_pLinePage;
  if (!page || !page->GetSafeHwnd()) return;
  page->UpdateData(TRUE);
  SetIntParam("TRENDLINE_FIGURESIZE", page->m_nSizeIndex + 1);
  // Width and style are read, with the stored values passed along, before either key is
  // overwritten.
  const int width = drawdlg::SelectedWidth(page->m_comboWidth, IntParam("TRENDLINE_WIDTH"));
  const int style = drawdlg::SelectedPenStyle(page->m_comboStyle, IntParam("TRENDLINE_STYLE"));
  const COLORREF colour = page->m_picker.GetColor();
  SetIntParam("TRENDLINE_WIDTH", width);
  SetIntParam("TRENDLINE_STYLE", style);
  SetIntParam("TRENDLINE_OUTLINECOLOR", static_cast<int>(colour));
  if (allAreasAndFill) {
    SetIntParam("TRENDLINE_ISAPPLYALLAREA", page->IsDlgButtonChecked(kAllAreasCheck) ? 1 : 0);
    SetIntParam("TRENDLINE_ISBACKGROUND", page->m_bBackground);
  }
  // With the page's apply-basic box ticked, colour, width and style also go to the chart control
  // itself. The pointer is tested because it is used directly here, not through the parameter
  // helpers.
  if (page->m_bApplyBasic && m_pChartCtrl) {
    m_pChartCtrl->SetChartColor(2, colour);
    m_pChartCtrl->SetChartSize(2, width);
    m_pChartCtrl->SetChartLineStyle(1, style);
  }
}

void CDrawPropMainDlg::WriteUseAllArea() {
  if (m_pLinePage && m_pLinePage->GetSafeHwnd())
    SetIntParam("TRENDLINE_ISUSEALLAREA", m_pLinePage->IsDlgButtonChecked(kAllAreasCheck) ? 1 : 0);
}

void CDrawPropMainDlg::WriteFontPage() {
  CTextFontPage* page = m_pFontPage;
  if (!page || !page->GetSafeHwnd()) return;
  page->UpdateData(TRUE);
  // A face not installed (still shown as the face drawn in its place) or a
  // size the list lacks goes back as stored.
  const CString face = page->m_comboFont.FaceToStore();
  // An empty face means there is nothing to store, so the key keeps its old name.
  if (!face.IsEmpty()) SetParam("TRENDSTRING_FONTNAME", face);
  SetIntParam("TRENDSTRING_FONTISBOLD", page->m_bBold);
  SetIntParam("TRENDSTRING_FONTISITALIC", page->m_bItalic);
  SetIntParam("TRENDSTRING_FONTISUNDERLINE", page->m_bUnderline);
  const int size = page->m_comboSize.GetCurSel();
  // The size is stored as the text of the list entry. With no selection the index is -1 and the
  // stored size is kept.
  if (size >= 0) {
    CString text;
    page->m_comboSize.GetLBText(size, text);
    SetParam("TRENDSTRING_FONTSIZE", text);
  }
  SetIntParam("TRENDSTRING_FONTCOLOR", static_cast<int>(page->m_picker.GetColor()));
}

void CDrawPropMainDlg::WriteFillPage() {
  CDrawPropFillDlg* page = m_pFillPage;
  if (!page || !page->GetSafeHwnd()) return;
  page->UpdateData(TRUE);
  SetIntParam("TRENDLINE_ISOUTLINE", page->m_groupOutline.GetCheck());
  SetIntParam("TRENDLINE_ISBACKGROUND", page->m_groupFill.GetCheck());
  SetIntParam("TRENDLINE_WIDTH", drawdlg::SelectedWidth(page->m_comboWidth, IntParam("TRENDLINE_WIDTH")));
  SetIntParam("TRENDLINE_STYLE", drawdlg::SelectedPenStyle(page->m_comboStyle, IntParam("TRENDLINE_STYLE")));
  SetIntParam("TRENDLINE_OUTLINECOLOR", static_cast<int>(page->m_pickerOutline.GetColor()));
  SetIntParam("TRENDLINE_INCOLOR", static_cast<int>(page->m_pickerFill.GetColor()));
  // MakeFillPage loads this option for type 5 only, so for a text the member holds no value taken
  // from the parameters and must not be written.
  if (m_nPropType == 5) SetIntParam("TRENDLINE_ISSHOWPOSLINE", page->m_bShowLine);
}

// Writes the pages made for this type and closes the dialog with EndDialog. Each writer calls
// UpdateData on its own page, because the pages are separate dialogs that an exchange on this one
// would not reach. Tabs the user did not open are written too, since all pages are created at the
// start.
void CDrawPropMainDlg::OnOK() {
  switch (m_nPropType) {
    case 0:
      WritePositionPage();
      WriteLinePage(true);
      // Tests the flag again along with the page, matching the condition under which OnInitDialog
      // made it.
      if (IntParam("TRENDLINE_ISUSEALERT") && m_pAlertPage && m_pAlertPage->GetSafeHwnd()) m_pAlertPage->SaveToParams();
      WriteUseAllArea();
      break;
    case 1:
      WriteFontPage();
      WriteFillPage();
      break;
    case 2:
      WritePositionPage();
      WriteLinePage(false);
      if (CDrawPropVariableDlg* page = m_pVariablePage; page && page->GetSafeHwnd()) {
        page->UpdateData(TRUE);
        SetIntParam("TRENDLINE_VALUEINDEX", page->m_comboValue.GetCurSel());
        drawdlg::SetRealParam(m_pChartCtrl, "TRENDLINE_CALCUPARAM", page->m_editMultiplier.GetValue());
        SetIntParam("TRENDLINE_CALCUINDEX", page->m_nCalcuIndex);
      }
      break;
    case 3:
      WritePositionPage();
      WriteLinePage(false);
      if (CDrawPropElliottDlg* page = m_pElliottPage; page && page->GetSafeHwnd()) {
        page->UpdateData(TRUE);
        SetIntParam("TRENDLINE_ALLIOTWAVETYPE", page->m_nWaveType);
        SetIntParam("TRENDLINE_ALLIOT5UPTYPE", page->m_nExtension);
      }
      WriteUseAllArea();
      break;
    case 4:
      WritePositionPage();
      WriteLinePage(false);
      if (CDrawPropBarCountDlg* page = m_pBarCountPage; page && page->GetSafeHwnd()) {
        page->UpdateData(TRUE);
        const int before = static_cast<int>(page->m_editPrev.GetValue());
        const int after = static_cast<int>(page->m_editNext.GetValue());
        SetIntParam("TRENDLINE_AUTOCONVPREVCNT", before);
        // Both counts must be at least 1. A 0 in either edit brings up the message, and the return
        // leaves the dialog open for correction, with neither the tab index stored nor EndDialog
        // called.
        if (before <= 0 || after <= 0) {
          const std::string text = qnlog::FillMessageText(FGetIdMsg("MCTT_MSG_GREATER"), {1});
          FShowStrMsg("", MB_ICONWARNING | MB_OK, text, "");
          return;
        }
        SetIntParam("TRENDLINE_AUTOCONVNEXTCNT", after);
      }
      WriteUseAllArea();
      break;
    case 5:
      WritePositionPage();
      WriteFontPage();
      WriteFillPage();
      break;
    default:
      break;
  }
  // Stored on OK only, so closing the dialog another way keeps the earlier tab.
  qcchart::WriteChartProfileInt(kTabSection, kTabKey, m_tabCtrl.GetCurSel());
  EndDialog(IDOK);
}

namespace qcchart {

// Returns the dialog's result. A null chart or tool type 143 opens nothing and gives IDCANCEL,
// which a caller cannot tell from the user cancelling.
INT_PTR RunDrawToolPropertyDialog(CQuorvChartCtrl* chart) {
  if (!chart) return IDCANCEL;
  const int type = drawdlg::IntParam(chart, "TRENDLINE_TOOLTYPE");
  if (type == 143) return IDCANCEL;
  // Declared before the dialogs so that it outlives them: locals are destroyed in reverse order,
  // so a dialog is gone before the scope ends.
  AfxResourceModule scope("QCChart", 0);
  if (type == 111 || type == 122) {
    CFiboLevelDlg dialog;
    dialog.m_pChartCtrl = chart;
    return dialog.DoModal();
  }
  if (type == 114) {
    CGannFanDlg dialog;
    dialog.m_pChartCtrl = chart;
    return dialog.DoModal();
  }
  CDrawPropMainDlg dialog;
  dialog.m_pChartCtrl = chart;
  return dialog.DoModal();
}

}  // namespace qcchart
