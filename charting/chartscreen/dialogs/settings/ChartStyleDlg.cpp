/*
 * Runs the chart style dialog: a list of style files, three settings pages and a preview chart
 * they share. Choosing a style loads it through the pages into the preview, and the real chart
 * changes only when Apply or OK copies the preview's settings to it. Cancel puts back the settings
 * text taken when the dialog opened. User styles and shipped styles live in separate folders, and
 * each list item's data, 1 or 0, tells which one its name belongs to.
 */
#include "ChartSettingSeries.h"
#include "ChartStyleDlg.h"

#include "ChartOptionPage.h"
#include "ChartPriceStylePage.h"
#include "ChartScreenUtil.h"
#include "ChartSetupPage.h"
#include "NewStyleNameDlg.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/mfc/archivefile.h"
#include "platform/mfc/rc.h"
#include "platform/profile_batch.h"

namespace {

constexpr int IDC_STYLES = 4346, IDC_TAB = 4629, IDC_SETDEFAULT = 4616, IDC_SAVE = 4013, IDC_DELETE = 4012,
              IDC_SAVEAS = 4014, IDC_PREVIEW = 4071, IDC_APPLY = 4044;
// Message-box flags: yes/no with the question icon, yes/no/cancel or OK
// with the exclamation icon.
constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION, kYesNoCancelExclamation = MB_YESNOCANCEL | 0x30,
               kOkExclamation = MB_OK | 0x30;
constexpr UINT kItemHeight = 16;
// Lies in the user style folder, but its ending keeps it out of the list, which searches for
// "*.dcu".
constexpr const char* kDefaultStyleFile = "QCChartDefStyle.csd";

CString Home() { return CString(FnGetCommonData(OVPATH_HOME)); }

// Deletes a file; FALSE when it cannot be deleted.
BOOL DeleteStyleFile(const CString& path) {
  try {
    CFile::Remove(path);
  } catch (CException* e) {
    // MFC throws its exceptions as pointers, so the handler has to free the object.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CChartStyleDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabChanged)
  ON_LBN_SELCHANGE(IDC_STYLES, OnStyleSelected)
  ON_BN_CLICKED(IDC_SAVE, OnSaveStyle)
  ON_BN_CLICKED(IDC_SAVEAS, OnSaveAsNewStyle)
  ON_BN_CLICKED(IDC_DELETE, OnDeleteStyle)
  ON_BN_CLICKED(IDC_APPLY, OnApplyButton)
END_MESSAGE_MAP()

CChartStyleDlg::CChartStyleDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The preview and the three pages belong to the dialog. m_pChartCtrl is the chart being edited and
// is not deleted here.
CChartStyleDlg::~CChartStyleDlg() {
  qcchart::DeletePreviewChart(m_pPreview);
  delete m_pSetupPage;
  delete m_pOptionPage;
  delete m_pPriceStylePage;
}

CString CChartStyleDlg::UserStyleFolder() {
  CString path;
  path.Format("%s\\user\\chart\\style", Home().GetString());
  return path;
}

CString CChartStyleDlg::UserStylePath(const CString& name) {
  CString path;
  path.Format("%s\\user\\chart\\style\\%s.dcu", Home().GetString(), name.GetString());
  return path;
}

CString CChartStyleDlg::ShippedStylePath(const CString& name) {
  CString path;
  path.Format("%s\\data\\style\\%s.dcu", Home().GetString(), name.GetString());
  return path;
}

CString CChartStyleDlg::UserDefaultStylePath() {
  CString path;
  path.Format("%s\\user\\chart\\style\\%s", Home().GetString(), kDefaultStyleFile);
  return path;
}

void CChartStyleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_STYLES, m_lbStyles);
  DDX_Control(dx, IDC_TAB, m_tab);
  DDX_Check(dx, IDC_SETDEFAULT, m_bSetDefault);
}

// Builds the preview first, because each page is handed a pointer to it, then the tabs and pages,
// and the style list last. A missing source chart or preview is tolerated: the parts that need it
// are left out.
BOOL CChartStyleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The opener made this library's resources current for the templates;
  // making charts changes it, so it comes back once the pages exist.
  const HINSTANCE kept = AfxGetResourceHandle();
  // Made up front so that the folder is there for later saves.
  qcchart::CreateFolderPath(UserStyleFolder());
  QN2::OHLCData* source = m_pChartCtrl ? m_pChartCtrl->GetOHLCData(0) : nullptr;
  QN2::OHLCData* sample = nullptr;
  m_pPreview = qcchart::MakePreviewChart(this, source, &sample);
  if (m_pPreview) {
    m_pPreview->SetDisplaySwitch(20, 0);
    m_pPreview->SetDisplaySwitch(21, 0);
    if (m_pChartCtrl) {
      // Taken before anything can be applied, as OnCancel gives this text back to the chart.
      m_strSavedSettings = m_pChartCtrl->GetChartCtrlProperty(1);
      m_pPreview->SetChartCtrlProperty(m_strSavedSettings, 1);
    }
    m_pPreviewPrice = qcchart::NewPreviewIndicator(m_pPreview, sample, "OHLC", "bid", true);
    if (m_pPreviewPrice) {
      // Ties the price indicator to the sample series before it joins the chart. The properties of
      // the real chart's own price indicator are then copied so the preview draws prices the same
      // way.
      m_pPreviewPrice->SetOhlcId(sample->GetId());
      if (QN2::Indicator* own = m_pChartCtrl ? m_pChartCtrl->FindIndicator("OHLC", 0) : nullptr)
        for (const auto& [key, value] : own->GetMiscMap()) m_pPreviewPrice->SetMiscProp(key, value);
      m_pPreview->AddIndicator(m_pPreviewPrice, -1, -1, "", 0);
    }
    // The average is only decoration: if it cannot be set up, it is left out without a log entry.
    if (QN2::Indicator* average = qcchart::NewPreviewIndicator(m_pPreview, sample, "Moving Average 1 Line", "lid", false))
      m_pPreview->AddIndicator(average, -1, -1, "", 0);
    if (m_pChartCtrl) m_pPreview->SetOhlcChartProperty(m_pChartCtrl->GetOhlcChartProperty(0), 1, 0);
    // The last but one entry is used, so at least two are needed: with 50 entries it is index 48.
    if (sample->GetALength() > 1)
      m_pPreview->SetQuoteValue(3, sample->PriceVec(0)[static_cast<size_t>(sample->GetALength() - 2)], 0);
    CRect area;
    if (CWnd* frame = GetDlgItem(IDC_PREVIEW)) {
      frame->GetWindowRect(&area);
      ScreenToClient(&area);
      area.left += 1;
      area.top += 1;
      area.right -= 2;
      area.bottom -= 2;
    }
    m_pPreview->MoveWindow(&area, TRUE);
    m_pPreview->Redraw(1);
    m_pPreview->SetVisibleBarCount(40);
    // A derived style (kagi, three-line break and the like) lays out its own
    // records, far fewer than the bars: its preview shows the last of them.
    if (m_pPreview->IsTimeSeriesChart())
      m_pPreview->SetCrntScrollPos(sample->GetLength() - m_pPreview->GetVisibleBarCount() - sample->GetBarToRight());
    else
      m_pPreview->SetCrntScrollPos(-1);
    m_pPreview->Redraw(1);
  }

  // The tab order must match the page order in ShowSelectedPage, which pairs them by position.
  m_tab.InsertItem(0, FGetIdMsg("MCTT_DAT_SETUP").c_str());
  m_tab.InsertItem(1, FGetIdMsg("MCTT_SYMBOL_OPTION").c_str());
  m_tab.InsertItem(2, FGetIdMsg("MCTT_DAT_STYLE").c_str());
  // Each page gets its pointers before Create, because Create runs the page's OnInitDialog, which
  // may already read them.
  m_pSetupPage = new CChartSetupPage(this);
  m_pSetupPage->m_pPreview = m_pPreview;
  m_pSetupPage->Create(CChartSetupPage::IDD, this);
  m_pOptionPage = new CChartOptionPage(this);
  m_pOptionPage->m_pPreview = m_pPreview;
  m_pOptionPage->m_pSource = m_pChartCtrl;
  m_pOptionPage->Create(CChartOptionPage::IDD, this);
  m_pPriceStylePage = new CChartPriceStylePage(this);
  m_pPriceStylePage->m_pTarget = m_pChartCtrl;
  m_pPriceStylePage->m_pPreview = m_pPreview;
  m_pPriceStylePage->m_pPreviewPrice = m_pPreviewPrice;
  m_pPriceStylePage->Create(CChartPriceStylePage::IDD, this);
  m_tab.SetCurSel(0);
  ShowSelectedPage();
  FillStyleList();
  UpdateData(FALSE);
  AfxSetResourceHandle(kept);
  return TRUE;
}

void CChartStyleDlg::ShowSelectedPage() {
  qcchart::ShowTabPage(*this, m_tab, {m_pSetupPage, m_pOptionPage, m_pPriceStylePage});
}

void CChartStyleDlg::OnTabChanged(NMHDR*, LRESULT* result) {
  ShowSelectedPage();
  if (result) *result = 0;
}

// ---- style list and files ----

void CChartStyleDlg::FillStyleList() {
  // User styles go in first so that the second pass can skip shipped styles of the same name.
  m_lbStyles.ResetContent();
  CFileFind finder;
  CString pattern = UserStylePath("*");
  for (BOOL more = finder.FindFile(pattern); more;) {
    // FindNextFile has to run before the finder's file details can be read. It returns FALSE on
    // the last file, which is still added because the loop tests `more` only afterwards.
    more = finder.FindNextFile();
    // The data is set at the index AddString returns, so it stays with its item even if the list
    // sorts.
    m_lbStyles.SetItemData(m_lbStyles.AddString(finder.GetFileTitle()), 1);
  }
  finder.Close();
  pattern = ShippedStylePath("*");
  for (BOOL more = finder.FindFile(pattern); more;) {
    more = finder.FindNextFile();
    // A user style of that name (case ignored) hides the shipped one.
    if (m_lbStyles.FindStringExact(-1, finder.GetFileTitle()) >= 0) continue;
    m_lbStyles.SetItemData(m_lbStyles.AddString(finder.GetFileTitle()), 0);
  }
  if (m_lbStyles.GetCount() > 0) m_lbStyles.SetItemHeight(0, kItemHeight);
}

// Hands the same file to each page. Nothing here touches the real chart.
void CChartStyleDlg::LoadStyle(const CString& path) {
  if (m_pSetupPage) m_pSetupPage->LoadStyle(path);
  if (m_pOptionPage) m_pOptionPage->LoadStyle(path);
  if (m_pPriceStylePage) m_pPriceStylePage->LoadStyle(path);
}

void CChartStyleDlg::SaveStyle(const CString& path) {
  // The pages' keys reach the file at once: a crash while saving leaves
  // the style as it was, never part old and part new.
  platform::ProfileBatch batch(path);
  if (m_pSetupPage) m_pSetupPage->SaveStyle(path);
  if (m_pOptionPage) m_pOptionPage->SaveStyle(path);
  if (m_pPriceStylePage) m_pPriceStylePage->SaveStyle(path);
  batch.Commit();
}

void CChartStyleDlg::OnStyleSelected() {
  const int selected = m_lbStyles.GetCurSel();
  if (selected < 0) return;
  CString name;
  m_lbStyles.GetText(selected, name);
  // The item data chooses the folder, so it must be kept right whenever an item is added or saved
  // over.
  LoadStyle(m_lbStyles.GetItemData(selected) ? UserStylePath(name) : ShippedStylePath(name));
}

void CChartStyleDlg::OnSaveStyle() {
  const int selected = m_lbStyles.GetCurSel();
  if (selected < 0) {
    // With nothing selected there is no name to save under, so the user is offered a new one.
    if (FShowIdMsg("", kYesNoQuestion, "MCTW_NOSELECTSTYLEFORSAVE") == IDYES) OnSaveAsNewStyle();
    return;
  }
  CString name;
  m_lbStyles.GetText(selected, name);
  // Saving goes to the user folder even for a shipped style. The shipped file stays as it is, and
  // the item is marked 1 so the name now leads to the user's copy.
  SaveStyle(UserStylePath(name));
  m_lbStyles.SetItemData(selected, 1);
}

void CChartStyleDlg::OnSaveAsNewStyle() {
  // Loops only when the user answers No to overwriting, which asks for another name. Yes saves,
  // and any other answer gives up without saving.
  for (;;) {
    CNewStyleNameDlg dialog(this);
    INT_PTR answer = 0;
    {
      // The library's resources are needed only while the name dialog is up, so the scope ends
      // before any message box is shown.
      AfxResourceModule scope("QCChart", 0);
      answer = dialog.DoModal();
    }
    if (answer != IDOK) return;
    const CString name = dialog.m_strName;
    int index = m_lbStyles.FindStringExact(-1, name);
    if (index >= 0) {
      const UINT overwrite = FShowIdMsg("", kYesNoCancelExclamation, "MCTW_EXISTSAMESTYLE", name.GetString());
      if (overwrite == IDNO) continue;
      if (overwrite != IDYES) return;
    }
    SaveStyle(UserStylePath(name));
    // An overwritten style keeps its list item, so the name is not listed twice.
    if (index < 0) index = m_lbStyles.AddString(name);
    m_lbStyles.SetItemData(index, 1);
    m_lbStyles.SelectString(-1, name);
    // Selecting from code sends no selection notice, so the handler is called directly.
    OnStyleSelected();
    Invalidate();
    return;
  }
}

void CChartStyleDlg::OnDeleteStyle() {
  const int selected = m_lbStyles.GetCurSel();
  if (selected < 0) {
    FShowIdMsg("", kOkExclamation, "MCTW_NOSELECTSTYLEDELETE");
    return;
  }
  if (FShowIdMsg("", kYesNoQuestion, "MCTQ_CONFIRMDELETESTYLE") != IDYES) return;
  BeginWaitCursor();
  CString name;
  // Name and kind are read before DeleteString, after which the index means another item.
  m_lbStyles.GetText(selected, name);
  const bool user = m_lbStyles.GetItemData(selected) != 0;
  // A user style's file goes; a shipped style of its name stays and is
  // listed again in its place.
  const BOOL deleted = DeleteStyleFile(user ? UserStylePath(name) : ShippedStylePath(name));
  // If the file could not be deleted, the list and the selection stay as they were.
  if (deleted) {
    m_lbStyles.DeleteString(static_cast<UINT>(selected));
    if (user && CFileFind().FindFile(ShippedStylePath(name))) m_lbStyles.SetItemData(m_lbStyles.AddString(name), 0);
    const int count = m_lbStyles.GetCount();
    if (count > 0) {
      // The item that moved up into the gap is selected, or the new last one: deleting index 4 of
      // 5 selects 3, deleting index 1 selects 1. Loading it keeps the preview in step with the
      // list.
      m_lbStyles.SetCurSel(selected < count ? selected : count - 1);
      OnStyleSelected();
    }
  }
  EndWaitCursor();
}

// ---- apply, OK and cancel ----

void CChartStyleDlg::Apply() {
  // Copies the preview's look to the real chart and leaves the dialog open. Without a chart or
  // preview it does nothing and m_bApplied stays as it was.
  if (!m_pChartCtrl || !m_pPreview) return;
  UpdateData(TRUE);
  if (m_pSetupPage) m_pSetupPage->UpdateData(TRUE);
  m_pChartCtrl->SetChartCtrlProperty(m_pPreview->GetChartCtrlProperty(1), 0);
  if (m_pPriceStylePage) m_pPriceStylePage->Apply(m_bSetDefault);
  const int margin = m_pOptionPage ? m_pOptionPage->RightMargin() : 0;
  if (m_pPreview->GetOHLCData(0)) {
    for (QN2::OHLCData* series : m_pChartCtrl->GetOHLCDataList("")) {
      // Series that already have the margin are skipped, so m_bRelayout is set only by a real
      // change. With margins 5 and 8 and a new margin of 5, only the second series is touched.
      if (series->GetBarToRight() == margin) continue;
      series->SetBarToRight(margin);
      m_bRelayout = TRUE;
    }
  }
  // Tells OnCancel that the chart has been changed and needs its saved settings back.
  m_bApplied = TRUE;
  m_pChartCtrl->Redraw(1);
}

void CChartStyleDlg::OnApplyButton() { Apply(); }

// Expects a preview, which OnOK checks. The archive holds the chart settings text first and the
// price indicator's pairs second, and must be read in that order. Without a price indicator the
// second text is empty.
BOOL CChartStyleDlg::WriteDefaultStyleFile() {
  // Replaced whole: a crash while saving leaves the last default style.
  return WriteArchiveFile(UserDefaultStylePath(), [&](CArchive& archive) {
    archive << m_pPreview->GetChartCtrlProperty(1);
    archive << qcchart::IndicatorPropertyPairs(m_pPreview->FindIndicator("OHLC", 0));
  });
}

void CChartStyleDlg::OnOK() {
  // Needed although Apply does the same: Apply returns early without a chart, and m_bSetDefault is
  // used below in either case.
  UpdateData(TRUE);
  // The default's keys (price style, right margin) reach the chart
  // settings file at once.
  platform::ProfileBatch defaults(qcchart::ChartUserProfilePath());
  // Runs while the batch is open, so that default keys written by the price style page are
  // gathered together with the margin below.
  Apply();
  if (m_bSetDefault) {
    const int margin = m_pOptionPage ? m_pOptionPage->RightMargin() : 0;
    qcchart::WriteChartProfileInt("SECTION_CHARTPROPERTY", "CHART_BARTORIGHT", margin);
  }
  defaults.Commit();
  if (m_bSetDefault) {
    // The dialog stays open when the default style file cannot be made;
    // the source chart has its new look already, Cancel gives the old one.
    if (!m_pPreview || !WriteDefaultStyleFile()) {
      FShowIdMsg("", kOkExclamation, "MMNI_FAIL_SAVEFILE");
      return;
    }
  }
  EndDialog(IDOK);
}

void CChartStyleDlg::OnCancel() {
  // Only the chart is put back, and only if something was applied. Style files saved or deleted in
  // the meantime stay that way.
  if (m_bApplied && m_pChartCtrl) m_pChartCtrl->SetChartCtrlProperty(m_strSavedSettings, 1);
  EndDialog(IDCANCEL);
}
