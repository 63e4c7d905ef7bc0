// The save-template dialog: the chart's checked indicators and strategy
// signals become a user template.
#include <sys/stat.h>

#include "ChartScreenUtil.h"
#include "ChartTemplateIO.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "IndicatorCommon.h"
#include "QNLog.h"
#include "QuorvChartCtrl.h"
#include "Strategy.h"
#include "TemplateDlgs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/path.h"

namespace {
constexpr UINT kContents = 4354, kExisting = 4355, kName = 4154, kMemo = 4155, kAddAuto = 4082;
}  // namespace

// All four click notices of the contents list share one handler, which reads the cursor itself and
// needs nothing from the notice.
BEGIN_MESSAGE_MAP(CSaveTemplateDlg, CDialog)
  ON_EN_CHANGE(kName, OnNameChange)
  ON_NOTIFY(LVN_ITEMCHANGED, kContents, OnContentsChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, kExisting, OnExistingChanged)
  ON_NOTIFY(NM_CLICK, kContents, OnContentsClick)
  ON_NOTIFY(NM_DBLCLK, kContents, OnContentsClick)
  ON_NOTIFY(NM_RCLICK, kContents, OnContentsClick)
  ON_NOTIFY(NM_RDBLCLK, kContents, OnContentsClick)
END_MESSAGE_MAP()

CSaveTemplateDlg::CSaveTemplateDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CSaveTemplateDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kContents, m_listContents);
  DDX_Control(dx, kExisting, m_listExisting);
  DDX_Text(dx, kName, m_strName);
  DDX_Text(dx, kMemo, m_strMemo);
  DDX_Check(dx, kAddAuto, m_bAddAuto);
}

BOOL CSaveTemplateDlg::OnInitDialog() {
  // The resource handle is noted before the setup and put back at the end, so a switch made in
  // between does not outlast this call.
  const HINSTANCE kept = AfxGetResourceHandle();
  CDialog::OnInitDialog();
  // The check box style has to be on before rows are added, because append() below ticks each new
  // row.
  m_listContents.SetExtendedStyle(m_listContents.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  qcchart::InsertFractionColumns(m_listExisting, "MCTT_DAT_TEMPLATENAME", 0.65, "MCTT_DAT_MODIFIEDTIME");
  qcchart::AppendUserTemplates(m_listExisting, nullptr);
  qcchart::InsertFractionColumns(m_listContents, "MCTT_DAT_NAME", 0.65, "MCTT_DAT_TYPE");
  if (m_pChartCtrl) {
    // Adds a row at the end and ticks it, so everything listed is saved unless the user unticks
    // it.
    const auto append = [this](const CString& name, const char* typeKey) {
      const int row = m_listContents.InsertItem(m_listContents.GetItemCount(), name);
      m_listContents.SetItemText(row, 1, inddlg::Text(typeKey));
      m_listContents.SetCheck(row, TRUE);
    };
    for (QN2::Indicator* indicator : m_pChartCtrl->GetIndiManager()->GetIndicatorList()) {
      // OnOK builds its title filter from the rows of this list, so a pattern or the OHLC entry
      // skipped here has no row and gets no filter entry from there.
      if ((indicator->GetAttrSet() & inddlg::kAttrPattern) || indicator->GetTitle() == "OHLC") continue;
      append(indicator->GetTitle().c_str(), "MCTT_TABLABEL_INDICATOR");
    }
    if (QN2::Strategy* strategy = m_pChartCtrl->GetStrategy()) {
      std::vector<std::string> ids;
      strategy->GetIdList(ids);
      for (const std::string& id : ids) append(id.c_str(), "MCTT_TABLABEL_SIGNAL");
    }
  }
  UpdateOkButton();
  AfxSetResourceHandle(kept);
  return TRUE;
}

void CSaveTemplateDlg::UpdateOkButton() {
  // Reads the control and not m_strName, which lags behind the typing until the next
  // UpdateData(TRUE). A name of blanks alone enables OK here; OnOK trims it and refuses it.
  CString name;
  GetDlgItemText(kName, name);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!name.IsEmpty());
}

void CSaveTemplateDlg::OnNameChange() { UpdateOkButton(); }

void CSaveTemplateDlg::OnContentsChanged(NMHDR*, LRESULT* result) {
  UpdateOkButton();
  *result = 0;
}

void CSaveTemplateDlg::OnExistingChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  // The notice also comes when a row loses its selection, so there may be no selected row; name
  // and memo then stay as they are.
  const int row = m_listExisting.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  // Fetches the controls first. Without it, UpdateData(FALSE) below would put the
  // add-automatically box back to its older member value.
  UpdateData(TRUE);
  m_strName = m_listExisting.GetItemText(row, 0);
  CChartTemplateIO io(this);
  io.m_pChartCtrl = m_pChartCtrl;
  // The returned items are not used; the call is made for the notes it leaves in m_strNotes.
  io.ReadTemplateItems(qcchart::UserTemplatePath(m_strName));
  m_strMemo = io.m_strNotes;
  UpdateData(FALSE);
  UpdateOkButton();
}

void CSaveTemplateDlg::OnContentsClick(NMHDR*, LRESULT* result) {
  *result = 0;
  // Takes the cursor's present position in screen coordinates, which must become list coordinates
  // before they can be compared with row bounds.
  POINT cursor{};
  GetCursorPos(&cursor);
  m_listContents.ScreenToClient(&cursor);
  int hitRow = -1;
  // Tests the bounds of the whole row, so a click in the second column counts as well. The first
  // hit ends the loop.
  for (int row = 0; row < m_listContents.GetItemCount() && hitRow < 0; ++row) {
    CRect bounds;
    if (m_listContents.GetItemRect(row, &bounds, LVIR_BOUNDS) && bounds.PtInRect(cursor)) hitRow = row;
  }
  const int selected = m_listContents.GetNextItem(-1, LVNI_SELECTED);
  // Only moves a selection that exists: nothing happens with no row selected, a click outside the
  // rows, or a click on the selected row.
  if (selected < 0 || hitRow < 0 || hitRow == selected) return;
  m_listContents.SetItemState(selected, 0, LVIS_SELECTED);
  m_listContents.SetItemState(hitRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CSaveTemplateDlg::OnOK() {
  UpdateData(TRUE);
  // Trimmed before the checks and before the path is built, so " abc " is saved as "abc".
  m_strName.Trim();
  if (m_strName.IsEmpty()) {
    FShowIdMsg("", 0x30, "MCTW_EMPTYTEMPLATENAME");
    return;
  }
  // The name becomes a file title in the user's template folder: nothing
  // that could lead the file elsewhere or that a file title cannot hold.
  if (!qcchart::IsUsableTemplateName(m_strName)) {
    FShowIdMsg("", 0x30, "MCTW_BADTEMPLATENAME");
    return;
  }
  const CString path = qcchart::UserTemplatePath(m_strName);
  struct stat st {};
  // A result of 0 means the file exists, and only then is the question asked. Any answer but yes
  // leaves the dialog open with nothing written.
  if (::stat(platform::NativePath(path.str()).c_str(), &st) == 0 &&
      FShowIdMsg("", 0x24, "MCTT_INDITEMPLATE_EXIST", m_strName.GetString()) != IDYES) {
    return;
  }
  CChartTemplateIO io(this);
  io.m_pChartCtrl = m_pChartCtrl;
  io.m_strNotes = m_strMemo;
  for (int row = 0; row < m_listContents.GetItemCount(); ++row) {
    // Only ticked rows enter the filter. It is keyed by the shown name, so two rows with the same
    // name end up as one entry.
    if (!m_listContents.GetCheck(row)) continue;
    const std::string name = m_listContents.GetItemText(row, 0).GetString();
    io.m_titleFilter[name] = name;
  }
  if (!io.SaveTemplate(path, kTemplateScopeIndicators)) {
    // Said, and the dialog stays so that the user can try another name.
    FShowIdMsg("", 0x30, "MCTW_TEMPLATESAVEFAILED", m_strName.GetString());
    return;
  }
  // Reached only after a successful save, so a failed one leaves the stored default template
  // untouched. The template manager reads the same key to preselect its default box.
  if (m_bAddAuto) qcchart::WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_DEFAULTTEMPLATE", m_strName);
  CDialog::OnOK();
}
