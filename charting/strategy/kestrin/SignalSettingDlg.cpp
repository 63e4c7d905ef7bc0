/*
 * Lets the user edit the condition and the indicator parameters of the selected signal. The host
 * dialog creates five condition pages and one parameter page up front, and a message carrying a
 * node shows the page whose type text equals the node's condition type. The pages work on the node
 * itself through its pointer: Fill copies node to controls, and change notifications write the
 * controls back and set the modified flag. ShowForNode suppresses those notifications while it
 * fills, so showing a signal does not alter it.
 */
#include "SignalSettingDlg.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "KestrinState.h"
#include "KestrinText.h"
#include "QNLog.h"
#include "StrategyNode.h"

namespace {

constexpr int kCountMax = 32767;

CString Message(const char* key) { return FGetIdMsg(key).c_str(); }

// The names of a comparison's two indicators, told apart when they are equal.
std::pair<std::string, std::string> PairNames(const StrategyNode& node) {
  if (node.indicator1 == node.indicator2) return {node.indicator1 + " 1", node.indicator2 + " 2"};
  return {node.indicator1, node.indicator2};
}

}  // namespace

// ---- the page base

void CSetConditionDlg::ShowForNode(StrategyNode* node) {
  // Setting a control's text sends the same change notification as typing does. Without the flag,
  // the first control filled would save the page while the others still hold the previous node's
  // values. A null node hides the page and detaches it.
  m_bSuppress = true;
  m_pNode = node;
  ShowWindow(node ? SW_SHOW : SW_HIDE);
  if (node) Fill();
  m_bSuppress = false;
}

void CSetConditionDlg::Save() { kestrin::ModifiedFlag() = 1; }

// Turns text that counts as zero, such as an empty field or letters, into 1, and strips leading
// zeros, so 0012 becomes 12. Each rewrite sends a further change notification; the corrected text
// needs no second rewrite, so this ends after one round.
void CSetConditionDlg::FixCount(UINT id) {
  CWnd* edit = GetDlgItem(id);
  if (!edit) return;
  CString text;
  edit->GetWindowText(text);
  std::string s = text.GetString();
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  if (std::atoi(s.c_str()) == 0) {
    if (s != "1") edit->SetWindowText("1");
    return;
  }
  if (s[0] == '0') edit->SetWindowText(s.substr(s.find_first_not_of('0')).c_str());
}

void CSetConditionDlg::SetupCount(UINT editId, UINT spinId) {
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(spinId));
  if (!spin) return;
  CWnd* edit = GetDlgItem(editId);
  // The buddy comes before the widening below, because attaching the spin is what narrows the
  // field that WidenForLargestCount measures.
  spin->SetBuddy(edit);
  spin->SetRange32(1, kCountMax);
  if (edit) WidenForLargestCount(*edit);
}

// The spin takes its room out of the field, which then showed four digits
// of the five a count can have: the field grows until its largest count
// fits in the dialog's font, and what stands right of it on its line (its
// spin, the text after it) moves right by as much.
void CSetConditionDlg::WidenForLargestCount(CWnd& edit) {
  CRect inside;
  edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inside));
  CString largest;
  largest.Format("%d", kCountMax);
  int needed = 0;
  {
    // A new device context has the system font selected, so the field's own font must go in before
    // measuring. The old font is put back before the context is released at the end of the block.
    CClientDC dc(&edit);
    CFont* old = dc.SelectObject(edit.GetFont());
    needed = dc.GetTextExtent(largest).cx;
    dc.SelectObject(old);
  }
  const int grow = needed - inside.Width();
  if (grow <= 0) return;
  CRect field;
  edit.GetWindowRect(&field);
  ScreenToClient(&field);
  // Moves the controls that begin at or beyond the field's old right edge and overlap it
  // vertically. With 35 pixels needed and 28 available, a spin at 80 goes to 87, and controls on
  // other lines stay.
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    if (c->m_hWnd != edit.m_hWnd && r.left >= field.right && r.top < field.bottom && r.bottom > field.top)
      c->SetWindowPos(nullptr, r.left + grow, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  edit.SetWindowPos(nullptr, 0, 0, field.Width() + grow, field.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSetConditionDlg::ApplyHold(UINT checkId, UINT countId, UINT spinId) {
  const bool on = IsDlgButtonChecked(checkId) != 0;
  if (CWnd* count = GetDlgItem(countId)) count->EnableWindow(on);
  if (CWnd* spin = GetDlgItem(spinId)) spin->EnableWindow(on);
  Save();
}

// The position of a key becomes the type number stored in the condition text, so reordering a list
// changes the meaning of stored conditions.
void CSetConditionDlg::FillList(UINT id, std::initializer_list<const char*> keys) {
  auto* list = static_cast<CComboBox*>(GetDlgItem(id));
  if (!list) return;
  list->ResetContent();
  for (const char* key : keys) list->AddString(Message(key));
}

// ---- the condition pages

const CConditionPage::Layout& CConditionPage::LayoutOf(Kind kind) {
  // The rows are indexed by Kind and must keep its order. A zero means that the page has no such
  // control; the code tests for it before using the optional ones.
  static const Layout layouts[] = {
      {21024, 21053, 0, 21054, 21154, 21056, 0, 21057, 21157},
      {21027, 21061, 0, 21062, 21162, 21064, 21030, 21065, 21165},
      {21029, 21069, 21072, 0, 0, 21073, 0, 21074, 21174},
      {21032, 21076, 21077, 0, 0, 21078, 21030, 21079, 21179},
      {21035, 0, 0, 0, 0, 0, 21108, 21110, 21111},
  };
  return layouts[kind];
}

// The ranges span the controls of several pages, so OnChangeCount still compares the id with the
// two count fields of its own page.
BEGIN_MESSAGE_MAP(CConditionPage, CSetConditionDlg)
  ON_CONTROL_RANGE(EN_CHANGE, 21054, 21110, OnChangeCount)
  ON_CONTROL_RANGE(CBN_SELCHANGE, 21056, 21078, OnTypeChange)
  ON_CONTROL_RANGE(BN_CLICKED, 21030, 21030, OnHold)
  ON_CONTROL_RANGE(BN_CLICKED, 21108, 21108, OnHold)
END_MESSAGE_MAP()

CConditionPage::CConditionPage(Kind kind, CWnd* parent)
    : CSetConditionDlg(LayoutOf(kind).templateId, parent), m_kind(kind), m_layout(LayoutOf(kind)) {}

void CConditionPage::DoDataExchange(CDataExchange* dx) {
  CSetConditionDlg::DoDataExchange(dx);
  // A candle pattern needs a count of at least 1, where the other pages accept 0. A number outside
  // the range makes UpdateData(TRUE) return FALSE, and Save then leaves the node as it was.
  const UINT low = m_kind == kCandlePattern ? 1 : 0;
  if (m_layout.back) {
    DDX_Text(dx, static_cast<int>(m_layout.back), m_nBack);
    DDV_MinMaxUInt(dx, m_nBack, 0, kCountMax);
  }
  if (m_layout.list) DDX_CBIndex(dx, static_cast<int>(m_layout.list), m_nType);
  if (m_layout.hold) DDX_Check(dx, static_cast<int>(m_layout.hold), m_bHold);
  DDX_Text(dx, static_cast<int>(m_layout.count), m_nCount);
  DDV_MinMaxUInt(dx, m_nCount, low, kCountMax);
}

BOOL CConditionPage::OnInitDialog() {
  CSetConditionDlg::OnInitDialog();
  switch (m_kind) {
    case kTrend:
      FillList(m_layout.list, {"MWZT_TREND_TYPE_UP", "MWZT_TREND_TYPE_UPORSAME", "MWZT_TREND_TYPE_DN",
                               "MWZT_TREND_TYPE_DNORSAME"});
      break;
    case kReversal: FillList(m_layout.list, {"MWZT_REVERSAL_TYPE_UP", "MWZT_REVERSAL_TYPE_DN"}); break;
    case kCompare:
      // These entries follow the operator list in the generator's ConditionForm: entry 0 is same
      // or greater and produces >=, entry 3 is less and produces <.
      FillList(m_layout.list, {"MWZT_COMPARE_TYPE_SAMEORGREATER", "MWZT_COMPARE_TYPE_SAMEORLESS",
                               "MWZT_COMPARE_TYPE_GREATER", "MWZT_COMPARE_TYPE_LESS"});
      break;
    case kCross: FillList(m_layout.list, {"MWZT_CROSS_TYPE_OVER", "MWZT_CROSS_TYPE_UNDER"}); break;
    case kCandlePattern: break;
  }
  if (m_layout.back) SetupCount(m_layout.back, m_layout.backSpin);
  SetupCount(m_layout.count, m_layout.countSpin);
  // Before any node: counts 1, the first type, no hold.
  UpdateData(FALSE);
  return TRUE;
}

// Reads the fields in the order in which Save formats them: for a reversal, 2,1,0,5 means two bars
// back, type 1, no hold and a count of 5. A missing number reads as 0.
void CConditionPage::Fill() {
  const StrategyNode& node = *m_pNode;
  const KTexts t = SplitFields(node.conditionParams, ',');
  auto field = [&](size_t i) { return i < t.size() ? t[i] : std::string(); };
  auto count = [](const std::string& s) { return static_cast<UINT>(std::strtoul(s.c_str(), nullptr, 10)); };
  switch (m_kind) {
    case kTrend:
    case kReversal:
      SetDlgItemText(m_layout.name1, node.indicator1.c_str());
      m_nBack = count(field(0));
      m_nType = std::atoi(field(1).c_str());
      if (m_kind == kTrend) {
        m_nCount = count(field(2));
      } else {
        m_bHold = field(2) != "0";
        m_nCount = count(field(3));
      }
      break;
    case kCompare:
    case kCross: {
      const auto [first, second] = PairNames(node);
      SetDlgItemText(m_layout.name1, first.c_str());
      SetDlgItemText(m_layout.name2, second.c_str());
      m_nType = std::atoi(field(0).c_str());
      if (m_kind == kCompare) {
        m_nCount = count(field(1));
      } else {
        m_bHold = field(1) != "0";
        m_nCount = count(field(2));
      }
      break;
    }
    case kCandlePattern:
      // Only a text of exactly two fields is taken; another keeps the page's values.
      if (t.size() == 2) {
        m_bHold = field(0) != "0";
        m_nCount = count(field(1));
      }
      break;
  }
  UpdateData(FALSE);
  // This comes after UpdateData because ApplyHold reads the state of the check box itself, not
  // m_bHold, to enable or disable the count.
  if (m_layout.hold) ApplyHold(m_layout.hold, m_layout.count, m_layout.countSpin);
}

void CConditionPage::Save() {
  if (Suppressed()) return;
  if ((m_kind == kReversal || m_kind == kCandlePattern) && m_pNode->signalName.empty()) return;
  if (!UpdateData(TRUE)) return;
  CString text;
  switch (m_kind) {
    // The generator splits these texts again and tests the hold for exactly 1, so it has to be
    // written as 0 or 1.
    case kTrend: text.Format("%d,%d,%d", m_nBack, m_nType, m_nCount); break;
    case kReversal: text.Format("%d,%d,%d,%d", m_nBack, m_nType, m_bHold ? 1 : 0, m_nCount); break;
    case kCompare: text.Format("%d,%d", m_nType, m_nCount); break;
    case kCross: text.Format("%d,%d,%d", m_nType, m_bHold ? 1 : 0, m_nCount); break;
    case kCandlePattern: text.Format("%d,%d", m_bHold ? 1 : 0, m_nCount); break;
  }
  m_pNode->conditionParams = text.GetString();
  CSetConditionDlg::Save();
}

void CConditionPage::OnChangeCount(UINT id) {
  if (id != m_layout.back && id != m_layout.count) return;
  // The text is corrected before Save reads it; saving first would put an empty or zero count
  // through the validation of DoDataExchange.
  FixCount(id);
  Save();
}

void CConditionPage::OnTypeChange(UINT) { Save(); }

void CConditionPage::OnHold(UINT) { ApplyHold(m_layout.hold, m_layout.count, m_layout.countSpin); }

// ---- the parameter page

const CSetParamDlg::Row CSetParamDlg::kRows[8] = {
    {21082, 21101, 21102, 21088}, {21084, 21103, 21105, 21094}, {21087, 21108, 21109, 21095},
    {21089, 21110, 21111, 21096}, {21090, 21112, 21113, 21097}, {21091, 21114, 21115, 21098},
    {21092, 21116, 21117, 21099}, {21093, 21118, 21119, 21100},
};

// The list range also takes in ids that are not lists, so the handlers look the id up in kRows and
// ignore one they do not find. Rows 0 to 3 belong to the first indicator, 4 to 7 to the second.
BEGIN_MESSAGE_MAP(CSetParamDlg, CSetConditionDlg)
  ON_CONTROL_RANGE(EN_CHANGE, 21101, 21118, OnEditChange)
  ON_CONTROL_RANGE(CBN_SELCHANGE, 21088, 21100, OnListChange)
  ON_BN_CLICKED(CSetParamDlg::IDC_SAVEINITIAL, OnSaveInitial)
  ON_BN_CLICKED(CSetParamDlg::IDC_RESTORE, OnRestoreInstall)
END_MESSAGE_MAP()

BOOL CSetParamDlg::OnInitDialog() {
  CSetConditionDlg::OnInitDialog();
  for (int i = 0; i < 8; ++i) {
    const Row& row = kRows[i];
    m_edits[i].SubclassDlgItem(row.edit, this);
    // A row shows either its edit with the spin or its choice list, in one place.
    CRect place;
    m_edits[i].GetWindowRect(&place);
    ScreenToClient(&place);
    if (CWnd* list = GetDlgItem(row.list)) {
      CRect rect;
      list->GetWindowRect(&rect);
      list->MoveWindow(place.left, place.top, rect.Width(), rect.Height());
    }
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(row.spin))) {
      spin->SetBuddy(&m_edits[i]);
      spin->SetRange32(0, kCountMax);
    }
  }
  return TRUE;
}

void CSetParamDlg::ShowRow(int row, bool edit, bool spin, bool list) {
  GetDlgItem(kRows[row].edit)->ShowWindow(edit ? SW_SHOW : SW_HIDE);
  GetDlgItem(kRows[row].spin)->ShowWindow(spin ? SW_SHOW : SW_HIDE);
  GetDlgItem(kRows[row].list)->ShowWindow(list ? SW_SHOW : SW_HIDE);
}

void CSetParamDlg::Fill() {
  // Everything is hidden first and then shown as needed, so no row of the previous node stays
  // visible when this one has fewer parameters.
  for (UINT id : {static_cast<UINT>(IDC_HEADER1), static_cast<UINT>(IDC_HEADER2)}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  for (int row = 0; row < 8; ++row) {
    GetDlgItem(kRows[row].name)->ShowWindow(SW_HIDE);
    ShowRow(row, false, false, false);
  }
  const StrategyNode& node = *m_pNode;
  const bool same = node.indicator1 == node.indicator2;
  struct Side {
    const std::string& name;
    const std::string& head;
    UINT header;
    const char* suffix;
    int firstRow;
  } sides[] = {{node.indicator1, node.indicator1Head, IDC_HEADER1, " 1", 0},
               {node.indicator2, node.indicator2Head, IDC_HEADER2, " 2", 4}};
  for (const Side& side : sides) {
    if (side.name.empty()) continue;
    std::string header = side.head.empty() ? side.name : side.head;
    if (same) header += side.suffix;
    SetDlgItemText(side.header, header.c_str());
    GetDlgItem(side.header)->ShowWindow(SW_SHOW);
    // An indicator with a name but no head gets its header line and no parameter rows.
    if (!side.head.empty()) _displayParamCtrls(side.firstRow, side.firstRow != 0);
  }
}

void CSetParamDlg::_displayParamCtrls(int firstRow, bool second) {
  const StrategyNode& node = *m_pNode;
  const std::vector<ParamDef>& defs = second ? node.indicator2Defs : node.indicator1Defs;
  const std::vector<std::string>& values = second ? node.indicator2Values : node.indicator1Values;
  for (size_t i = 0; i < defs.size() && i < 4; ++i) {
    const int row = firstRow + static_cast<int>(i);
    const ParamDef& def = defs[i];
    SetDlgItemText(kRows[row].name, def.label.c_str());
    GetDlgItem(kRows[row].name)->ShowWindow(SW_SHOW);
    const std::string value = i < values.size() && i < 10 ? values[i] : std::string();
    const std::string first = def.range.empty() ? std::string() : def.range[0];
    // A dash as the first range entry means no limits: an integer then runs from -32767 to 32767.
    // A range of 1 and 100 sets both ends, and a single entry sets just the minimum.
    const bool unlimited = first == "-";
    const double low = std::atof(first.c_str());
    CQNNumEdit& edit = m_edits[row];
    if (def.type == "I" || def.type == "F") {
      const bool integer = def.type == "I";
      const double largest = integer ? 32767.0 : CQNNumEdit::kLargest;
      double minimum = unlimited ? -largest : low, maximum = largest;
      if (!unlimited && def.range.size() > 1) maximum = std::atof(def.range[1].c_str());
      edit.m_bAllowNegative = unlimited || low < 0;
      edit.m_dDecimals = integer ? 0 : 4;
      edit.SetRange(minimum, maximum);
      if (integer)
        static_cast<CSpinButtonCtrl*>(GetDlgItem(kRows[row].spin))
            ->SetRange32(static_cast<int>(minimum), static_cast<int>(maximum));
      // A value that the edit refuses is shown as its raw text, so the user sees what the node
      // holds.
      if (!edit.SetValue(std::atof(value.c_str()))) edit.SetWindowText(value.c_str());
      ShowRow(row, true, integer, false);
    } else if (def.type == "C") {
      auto* list = static_cast<CComboBox*>(GetDlgItem(kRows[row].list));
      list->ResetContent();
      ShowRow(row, false, false, true);
      for (const std::string& choice : def.range) list->AddString(choice.c_str());
      // A choice is stored as its position in the range, so the value 1 selects the second entry.
      list->SetCurSel(std::atoi(value.c_str()));
    }
  }
  const int show = defs.empty() ? SW_HIDE : SW_SHOW;
  GetDlgItem(IDC_SAVEINITIAL)->ShowWindow(show);
  GetDlgItem(IDC_RESTORE)->ShowWindow(show);
}

// Rebuilds the whole value list of one indicator from its rows, not just the value that changed.
// That is why it must not run during Fill, when later rows are not yet set. Numbers with decimals
// are written with four places, as many as the edit is set to.
void CSetParamDlg::SaveRows(int firstRow) {
  if (Suppressed()) return;
  StrategyNode& node = *m_pNode;
  const bool second = firstRow >= 4;
  const std::string& head = second ? node.indicator2Head : node.indicator1Head;
  if (!head.empty()) {
    const std::vector<ParamDef>& defs = second ? node.indicator2Defs : node.indicator1Defs;
    std::vector<std::string> values;
    for (size_t i = 0; i < defs.size() && i < 4; ++i) {
      const int row = (second ? 4 : 0) + static_cast<int>(i);
      CString text;
      if (defs[i].type == "I") {
        text.Format("%d", m_edits[row].GetValueInt());
      } else if (defs[i].type == "F") {
        text.Format("%.4f", m_edits[row].GetValue());
      } else if (defs[i].type == "C") {
        text.Format("%d", static_cast<CComboBox*>(GetDlgItem(kRows[row].list))->GetCurSel());
      } else {
        continue;
      }
      values.emplace_back(text.GetString());
    }
    (second ? node.indicator2Values : node.indicator1Values) = values;
  }
  CSetConditionDlg::Save();
}

void CSetParamDlg::OnEditChange(UINT id) {
  for (int row = 0; row < 8; ++row)
    if (kRows[row].edit == id) SaveRows(row < 4 ? 0 : 4);
}

void CSetParamDlg::OnListChange(UINT id) {
  for (int row = 0; row < 8; ++row)
    if (kRows[row].list == id) SaveRows(row < 4 ? 0 : 4);
}

void CSetParamDlg::OnSaveInitial() {
  if (m_pNode) m_pNode->SaveAsInitialValues();
}

// The node's values change behind the controls, so the page is filled again; ShowForNode does this
// under suppression, and the refill writes nothing back.
void CSetParamDlg::OnRestoreInstall() {
  if (!m_pNode) return;
  m_pNode->RestoreInstallValues();
  ShowForNode(m_pNode);
}

// ---- the host

BEGIN_MESSAGE_MAP(CSignalSettingDlg, CDialog)
  ON_MESSAGE(kestrin::UM_SHOW_SIGNAL_SETTING, OnShowSignalSetting)
END_MESSAGE_MAP()

CSignalSettingDlg::CSignalSettingDlg(CWnd* parent) : CDialog(IDD, parent) {}

CSignalSettingDlg::~CSignalSettingDlg() = default;

BOOL CSignalSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The order must be that of CConditionPage::Kind: the loop below casts the same index to a Kind,
  // and the type text found at an index selects the page at that index.
  const char* keys[] = {"MWZT_TREND", "MWZT_REVERSAL", "MWZT_COMPARE", "MWZT_CROSS", "MWZT_CATEGORY_CANDLEPATTERN"};
  for (int i = 0; i < 5; ++i) m_types[i] = Message(keys[i]);
  m_title.SubclassDlgItem(IDC_TITLE, this);
  m_title.SetBkColor(RGB(255, 255, 255)).SetTextColor(0xC00000).SetBorder(true).SetFontBold(true);
  CRect conditionArea, paramArea;
  // Window rectangles are in screen coordinates, while MoveWindow places a child relative to its
  // parent, hence the conversion before use.
  GetDlgItem(IDC_CONDITION_AREA)->GetWindowRect(&conditionArea);
  GetDlgItem(IDC_PARAM_AREA)->GetWindowRect(&paramArea);
  ScreenToClient(&conditionArea);
  ScreenToClient(&paramArea);
  for (int i = 0; i < 5; ++i) {
    m_pages[i] = std::make_unique<CConditionPage>(static_cast<CConditionPage::Kind>(i), this);
    m_pages[i]->Create(m_pages[i]->m_nTemplateId, this);
    m_pages[i]->MoveWindow(conditionArea.left, conditionArea.top, conditionArea.Width(), conditionArea.Height());
    m_pages[i]->ShowWindow(SW_HIDE);
  }
  m_param = std::make_unique<CSetParamDlg>(this);
  m_param->Create(CSetParamDlg::IDD, this);
  m_param->MoveWindow(paramArea.left, paramArea.top, paramArea.Width(), paramArea.Height());
  m_param->ShowWindow(SW_HIDE);
  return TRUE;
}

// Passing null also makes the pages drop their node pointer, so a control cannot write into a node
// that is no longer selected.
void CSignalSettingDlg::Reset() {
  if (m_pShown) m_pShown->ShowForNode(nullptr);
  m_pShown = nullptr;
  if (m_param) m_param->ShowForNode(nullptr);
  m_title.SetText("");
}

// The message carries the node's pointer in wParam. The pages keep it and write into it, so the
// node must stay alive until another message or Reset replaces it. A null or operator node leaves
// just the hint to select a signal.
LRESULT CSignalSettingDlg::OnShowSignalSetting(WPARAM wParam, LPARAM) {
  Reset();
  auto* node = reinterpret_cast<StrategyNode*>(wParam);
  if (!node || node->IsOperator()) {
    m_title.SetText(Message("MWZM_SELECT_SIGNAL"));
    return 1;
  }
  m_title.SetText(node->signalName.c_str());
  // An empty type text is passed over, or it would match a signal without a condition type. Such a
  // signal, an exit for instance, gets the parameter page alone.
  for (int i = 0; i < 5; ++i)
    if (!m_types[i].IsEmpty() && node->conditionType == m_types[i].GetString()) {
      m_pShown = m_pages[i].get();
      break;
    }
  if (m_pShown) m_pShown->ShowForNode(node);
  m_param->ShowForNode(node);
  return 1;
}

// Child windows go before their parent, and each window before its C++ object. m_pShown points
// into m_pages and has to be cleared with them; the null checks make a second call harmless for
// the pages.
BOOL CSignalSettingDlg::DestroyWindow() {
  for (auto& page : m_pages)
    if (page) {
      page->DestroyWindow();
      page.reset();
    }
  if (m_param) {
    m_param->DestroyWindow();
    m_param.reset();
  }
  m_pShown = nullptr;
  return CDialog::DestroyWindow();
}
