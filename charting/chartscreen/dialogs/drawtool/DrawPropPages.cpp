// The variable, line, fill, Elliott-wave and bar-count pages of the
// drawing-tool property dialog: value holders the host fills and reads.
#include "DrawPropPages.h"

#include "ChartScreenUtil.h"
#include "DrawToolCommon.h"
#include "QNLog.h"
#include "platform/sjis.h"

// ---- variable page (1121)

namespace {
// Implements five pages that hold values for the main dialog and do not touch the chart's
// parameters themselves. The host sets a page's members and calls Create; the base OnInitDialog
// attaches the controls through DoDataExchange, and the page then fills and adjusts them. On OK
// the host calls UpdateData(TRUE) and reads members and controls. Members that OnInitDialog uses
// therefore have to be set before Create.
constexpr int kItemLabel = 4148, kItemCombo = 4142, kMultiplierLabel = 4147, kMultiplierEdit = 4143,
              kMultiplierSpin = 4146, kMedian = 4145, kAverage = 4144;
}  // namespace

CDrawPropVariableDlg::CDrawPropVariableDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CDrawPropVariableDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kMultiplierEdit, m_editMultiplier);
  DDX_Control(dx, kMultiplierSpin, m_spinMultiplier);
  DDX_Control(dx, kItemCombo, m_comboValue);
  DDX_Radio(dx, kMedian, m_nCalcuIndex);
}

// The parameter type picks the layout: 0 shows the item list, 1 the list with the multiplier, 2
// the two calculation radio buttons. Any other type leaves the controls as the template has them.
BOOL CDrawPropVariableDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto show = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids) drawdlg::ShowItem(this, id, on);
  };
  auto fillItems = [this] {
    // Splitting shortens the string, so the loop works on a copy and m_strValueList stays whole.
    CString list = m_strValueList;
    while (!list.IsEmpty()) {
      const CString item = qcchart::SplitFirstToken(list, ",");
      // An empty token ends the fill, even if text is left in the list.
      if (item.IsEmpty()) break;
      m_comboValue.AddString(item);
    }
    // The selection can be set only once the entries exist; an index of -1 leaves the combo
    // without one.
    m_comboValue.SetCurSel(m_nValueIndex);
  };
  if (m_nParamType == 0) {
    show({kItemLabel, kItemCombo}, true);
    show({kMultiplierLabel, kMultiplierEdit, kMultiplierSpin, kMedian, kAverage}, false);
    fillItems();
  } else if (m_nParamType == 1) {
    show({kItemLabel, kItemCombo, kMultiplierLabel, kMultiplierEdit, kMultiplierSpin}, true);
    show({kMedian, kAverage}, false);
    fillItems();
    m_editMultiplier.m_bAllowNegative = 0;
    m_editMultiplier.m_dDecimals = 6;
    m_spinMultiplier.SetBuddy(&m_editMultiplier);
    // The buddy and the range have to be in place before SetPos, which is judged against them: 0
    // or 25 lies outside 1 to 10, while 5 is shown.
    m_spinMultiplier.SetRange(1, 10);
    // The edit starts empty: a multiplier outside the range leaves it so.
    m_editMultiplier.SetWindowText("");
    m_spinMultiplier.SetPos(m_dMultiplier);
  } else if (m_nParamType == 2) {
    show({kItemLabel, kItemCombo, kMultiplierLabel, kMultiplierEdit, kMultiplierSpin}, false);
    show({kMedian, kAverage}, true);
  }
  UpdateData(FALSE);
  return TRUE;
}

// ---- line page (1118)

namespace {
constexpr int kLineColour = 4130, kFigureSize = 4131, kLineStyle = 4132, kLineWidth = 4133, kAllAreas = 4134,
              kLineFill = 4135, kApplyBasic = 4136, kStyleLabel = 4137;
}  // namespace

BEGIN_MESSAGE_MAP(CDrawPropLineDlg, CDrawPropPageBase)
  ON_CBN_SELCHANGE(kLineStyle, OnStyleChange)
END_MESSAGE_MAP()

CDrawPropLineDlg::CDrawPropLineDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CDrawPropLineDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kLineColour, m_picker);
  DDX_Control(dx, kLineStyle, m_comboStyle);
  DDX_Control(dx, kLineWidth, m_comboWidth);
  DDX_Control(dx, kFigureSize, m_comboSize);
  // The first exchange runs inside the base OnInitDialog, when the combo is still empty. Skipping
  // it then keeps m_nSizeIndex for the exchange that follows the fill.
  if (m_comboSize.GetCount() > 0) DDX_CBIndex(dx, kFigureSize, m_nSizeIndex);
  DDX_Check(dx, kApplyBasic, m_bApplyBasic);
  DDX_Check(dx, kLineFill, m_bBackground);
}

BOOL CDrawPropLineDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The literals are UTF-8 and are converted because the control's text is Shift-JIS. Their order
  // small, medium, large gives the indexes 0, 1 and 2 used by m_nSizeIndex.
  for (const char* size : {"小", "中", "大"}) m_comboSize.AddString(platform::Utf8ToSjis(size).c_str());
  // Types 0 to 999 are figures, which have a size but no line style, width or colour to edit. Any
  // other value, such as -1, is a line. One label serves both cases, so its text changes with the
  // combo left visible.
  if (m_nFigureType >= 0 && m_nFigureType <= 999) {
    if (CWnd* label = GetDlgItem(kStyleLabel)) label->SetWindowText(FGetIdMsg("MCTT_SIZE").c_str());
    drawdlg::ShowItem(this, kLineStyle, false);
    drawdlg::EnableItem(this, kLineWidth, false);
    drawdlg::EnableItem(this, kLineColour, false);
  } else {
    if (CWnd* label = GetDlgItem(kStyleLabel)) label->SetWindowText(FGetIdMsg("MCTT_TYPE").c_str());
    drawdlg::ShowItem(this, kFigureSize, false);
  }
  drawdlg::ShowItem(this, kLineFill, m_nUseBackground != 0);
  // Repeats the exchange now that the combo has entries, which selects the stored size.
  UpdateData(FALSE);
  return TRUE;
}

// The host calls this after filling the style and width combos, which are still empty during
// OnInitDialog; later calls come from a change of style.
void CDrawPropLineDlg::ApplyStyleRule() {
  // A figure has no line width: its width combo stays greyed.
  if (m_nFigureType >= 0 && m_nFigureType <= 999) return;
  drawdlg::ApplyWidthRule(m_comboStyle, m_comboWidth);
}

void CDrawPropLineDlg::OnStyleChange() { ApplyStyleRule(); }

// ---- fill page (1122)

namespace {
constexpr int kShowLine = 306, kFillGroup = 4122, kOutlineGroup = 4123, kFillColour = 4138, kOutlineColour = 4139,
              kOutlineStyle = 4140, kOutlineWidth = 4141;
}  // namespace

BEGIN_MESSAGE_MAP(CDrawPropFillDlg, CDrawPropPageBase)
  ON_CBN_SELCHANGE(kOutlineStyle, OnStyleChange)
END_MESSAGE_MAP()

CDrawPropFillDlg::CDrawPropFillDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CDrawPropFillDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kOutlineGroup, m_groupOutline);
  DDX_Control(dx, kFillGroup, m_groupFill);
  DDX_Control(dx, kOutlineColour, m_pickerOutline);
  DDX_Control(dx, kFillColour, m_pickerFill);
  DDX_Control(dx, kOutlineStyle, m_comboStyle);
  DDX_Control(dx, kOutlineWidth, m_comboWidth);
  DDX_Check(dx, kShowLine, m_bShowLine);
}

BOOL CDrawPropFillDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The frames switch the controls inside them: the page is still hidden
  // here, so they are named rather than found by the tab order.
  for (int id : {kOutlineColour, kOutlineStyle, kOutlineWidth}) m_groupOutline.m_aIds.Add(id);
  m_groupFill.m_aIds.Add(kFillColour);
  for (CCheckStatic* group : {&m_groupOutline, &m_groupFill}) {
    group->CreateCheckButton(1);
    // Looks redundant but applies the value the host set before the window existed, now that the
    // ids and the check button are in place, so the controls in each frame follow it.
    group->SetCheck(group->GetCheck());
  }
  // Without the line option its check box is hidden, and the fill frame is made to end level with
  // the outline frame: bottoms of 90 and 120 become 120 for both.
  if (m_nShowLineOption == 0) {
    drawdlg::ShowItem(this, kShowLine, false);
    CRect outline, fill;
    m_groupOutline.GetWindowRect(&outline);
    m_groupFill.GetWindowRect(&fill);
    // GetWindowRect gives screen coordinates, whereas MoveWindow on a child takes those of the
    // parent's client area.
    ScreenToClient(&outline);
    ScreenToClient(&fill);
    fill.bottom = outline.bottom;
    m_groupFill.MoveWindow(&fill);
  }
  return TRUE;
}

void CDrawPropFillDlg::ApplyStyleRule() { drawdlg::ApplyWidthRule(m_comboStyle, m_comboWidth); }

void CDrawPropFillDlg::OnStyleChange() { ApplyStyleRule(); }

// ---- Elliott-wave page (1117)

namespace {
constexpr int kCorrective = 4129, kBasicForm = 4126;
}  // namespace

CDrawPropElliottDlg::CDrawPropElliottDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CDrawPropElliottDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Each DDX_Radio names the first button of its group, and the member is the position within that
  // group: 0 is the named button and -1 means none is chosen.
  DDX_Radio(dx, kCorrective, m_nWaveType);
  DDX_Radio(dx, kBasicForm, m_nExtension);
}

BOOL CDrawPropElliottDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

// ---- bar-count page (1119)

namespace {
constexpr int kAfterEdit = 4098, kBeforeEdit = 4099, kAfterSpin = 4100, kBeforeSpin = 4101;
}  // namespace

CDrawPropBarCountDlg::CDrawPropBarCountDlg(CWnd* parent) : CDrawPropPageBase(IDD, parent) {}

void CDrawPropBarCountDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The ids say before and after where the members say prev and next; edit and spin of a pair must
  // stay matched.
  DDX_Control(dx, kBeforeEdit, m_editPrev);
  DDX_Control(dx, kAfterEdit, m_editNext);
  DDX_Control(dx, kBeforeSpin, m_spinPrev);
  DDX_Control(dx, kAfterSpin, m_spinNext);
}

BOOL CDrawPropBarCountDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Both edits take whole numbers without a sign, since they hold bar counts.
  for (CQNNumEdit* edit : {&m_editPrev, &m_editNext}) {
    edit->m_dDecimals = 0;
    edit->m_bAllowNegative = 0;
  }
  // Each spin gets its edit and its range before SetPos, so the stored count reaches the right
  // edit and is judged against 1 to 50. The user can still type into the edit, so OnOK in the main
  // dialog checks the counts again.
  m_spinPrev.SetBuddy(&m_editPrev);
  m_spinNext.SetBuddy(&m_editNext);
  m_spinPrev.SetRange(1, 50);
  m_spinPrev.SetPos(m_nPrevCount);
  m_spinNext.SetRange(1, 50);
  m_spinNext.SetPos(m_nNextCount);
  return TRUE;
}
