#include "StrategyDlg.h"

#include <string>
#include <vector>

#include "KestrinState.h"
#include "KestrinTimers.h"
#include "MainDlg.h"
#include "QNLog.h"
#include "SignalCatalogue.h"
#include "StrategySections.h"
#include "platform/mfc/cursor.h"

using kestrin::Document;
using kestrin::ModifiedFlag;

namespace {

// The current section, for the code that places dragged signals.
int g_currentSection = 0;

CString Message(const char* key) { return FGetIdMsg(key).c_str(); }

std::unique_ptr<StrategyNode> NewOperator(const char* op, int section) {
  auto node = std::make_unique<StrategyNode>();
  node->category = node->signalName = node->conditionParams = op;
  node->sectionIndex = section;
  return node;
}

}  // namespace

// ---- the tree behind the document

TreeItem CSectionTree::InsertItem(const std::string& text, int image, int selectedImage, TreeItem parent,
                                  TreeItem after) {
  HTREEITEM parentItem = parent == SectionTreeView::kRoot ? TVI_ROOT : static_cast<HTREEITEM>(parent);
  HTREEITEM afterItem = after == SectionTreeView::kFirst  ? TVI_FIRST
                        : after == SectionTreeView::kLast ? TVI_LAST
                                                          : static_cast<HTREEITEM>(after);
  return m_tree.InsertItem(text.c_str(), image, selectedImage, parentItem, afterItem);
}

void CSectionTree::RedrawAndFocus() {
  m_tree.Invalidate(TRUE);
  m_tree.UpdateWindow();
  m_tree.SetFocus();
}

// ---- the page

BEGIN_MESSAGE_MAP(CStrategyDlg, CDialog)
  ON_WM_TIMER()
  ON_NOTIFY(TCN_SELCHANGE, CStrategyDlg::IDC_CATEGORIES, OnSelchangeCategory)
  ON_NOTIFY(TCN_SELCHANGE, CStrategyDlg::IDC_SECTIONS, OnSelchangeSection)
  ON_NOTIFY(TVN_SELCHANGED, CStrategyDlg::IDC_INDEX, OnSelchangedIndex)
  ON_NOTIFY(NM_CLICK, CStrategyDlg::IDC_INDEX, OnSelchangedIndex)
  ON_NOTIFY(NM_DBLCLK, CStrategyDlg::IDC_INDEX, OnDblclkIndex)
  ON_NOTIFY(TVN_SELCHANGED, CStrategyDlg::IDC_STRATEGY, OnSelchangedStrategy)
  ON_NOTIFY(NM_CLICK, CStrategyDlg::IDC_STRATEGY, OnSelchangedStrategy)
  ON_NOTIFY(NM_DBLCLK, CStrategyDlg::IDC_STRATEGY, OnDblclkStrategy)
  ON_NOTIFY(TVN_SELCHANGED, CStrategyDlg::IDC_MANAGEMENT, OnSelchangedManagement)
  ON_NOTIFY(TVN_BEGINDRAG, CStrategyDlg::IDC_INDEX, OnBegindragIndex)
  ON_NOTIFY(TVN_BEGINDRAG, CStrategyDlg::IDC_STRATEGY, OnBegindragStrategy)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
  ON_NOTIFY(NM_CLICK, CStrategyDlg::IDC_MANAGEMENT, OnSelchangedManagement)
  ON_BN_CLICKED(CStrategyDlg::IDC_ADD, OnAdd)
  ON_BN_CLICKED(CStrategyDlg::IDC_DELETE, OnDelete)
  ON_BN_CLICKED(CStrategyDlg::IDC_INIT, OnInit)
  ON_BN_CLICKED(CStrategyDlg::IDC_AND, OnAnd)
  ON_BN_CLICKED(CStrategyDlg::IDC_OR, OnOr)
  ON_BN_CLICKED(CStrategyDlg::IDC_TOGGLE, OnToggle)
  ON_MESSAGE(kestrin::UM_CLEAR_STRATEGY, OnClearStrategy)
  ON_MESSAGE(kestrin::UM_RESHOW_STRATEGY, OnReshowStrategy)
END_MESSAGE_MAP()

CStrategyDlg::CStrategyDlg(CWnd* parent, CMainDlg* screen, CWnd* settings)
    : CDialog(IDD, parent), m_pScreen(screen), m_pSettings(settings), m_scratch(std::make_unique<StrategyNode>()) {}

CStrategyDlg::~CStrategyDlg() = default;

bool CStrategyDlg::IsManagement(const StrategyNode& node) const {
  return (!m_moneyText.empty() && node.category == m_moneyText) || (!m_timeText.empty() && node.category == m_timeText);
}

bool CStrategyDlg::IsPosition(const StrategyNode& node) const {
  return !m_positionText.empty() && node.category == m_positionText;
}

void CStrategyDlg::Enable(UINT id, bool on) {
  if (CWnd* button = GetDlgItem(id)) button->EnableWindow(on);
}

void CStrategyDlg::ShowNode(StrategyNode* node, bool scratch) {
  if (m_pSettings)
    m_pSettings->SendMessage(kestrin::UM_SHOW_SIGNAL_SETTING, reinterpret_cast<WPARAM>(node), scratch ? 1 : 0);
}

BOOL CStrategyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_moneyText = FGetIdMsg("MWZT_CATEGORY_MONEY_MANAGEMENT");
  m_timeText = FGetIdMsg("MWZT_CATEGORY_TIME_MANAGEMENT");
  m_positionText = FGetIdMsg("MWZT_CATEGORY_POSITION_MANAGEMENT");
  m_tabCategories.SubclassDlgItem(IDC_CATEGORIES, this);
  m_tabSections.SubclassDlgItem(IDC_SECTIONS, this);
  m_treeIndex.SubclassDlgItem(IDC_INDEX, this);
  m_treeStrategy.SubclassDlgItem(IDC_STRATEGY, this);
  m_treeManagement.SubclassDlgItem(IDC_MANAGEMENT, this);
  // Image 0 for every item, 1 when selected.
  m_images.Create(134, 16, 3, RGB(0xAC, 0xAC, 0xAC));
  for (CTreeCtrl* tree : {&m_treeIndex, &m_treeStrategy, &m_treeManagement}) tree->SetImageList(&m_images, 0);
  m_hint.SubclassDlgItem(IDC_HINT, this);
  m_hint.SetFontSize(8).SetText(Message("MWZT_MESSAGE"));

  // Tabs: one per catalogue category, and the four sections.
  const std::vector<std::string>& categories = SignalCatalogue::Instance()->categories;
  for (size_t i = 0; i < categories.size(); ++i) m_tabCategories.InsertItem(static_cast<int>(i), categories[i].c_str());
  m_tabCategories.SetCurSel(0);
  const char* sections[] = {"MWZU_LE", "MWZU_LX", "MWZU_SE", "MWZU_SX"};
  for (int i = 0; i < 4; ++i) m_tabSections.InsertItem(i, Message(sections[i]));
  m_tabSections.SetCurSel(0);
  LayoutSection(0);
  kestrin::StartTimer(m_hWnd, kStartTimer, 150);
  return TRUE;
}

void CStrategyDlg::OnTimer(UINT_PTR id) {
  if (id < kStartTimer || id > kExpandTimer) {
    CDialog::OnTimer(id);
    return;
  }
  kestrin::StopTimer(m_hWnd, id);
  switch (id) {
    case kStartTimer:
      SelectSection(0, false);
      SelectCategory();
      m_bFirstFill = false;
      break;
    case kFocusStrategyTimer: m_treeStrategy.SetFocus(); break;
    case kFocusManagementTimer: m_treeManagement.SetFocus(); break;
    case kExpandTimer:
      if (m_pCurrent && m_pCurrent->treeItem) m_treeStrategy.Expand(static_cast<HTREEITEM>(m_pCurrent->treeItem), TVE_EXPAND);
      break;
  }
}

void CStrategyDlg::LayoutSection(int section) {
  CRect tree, tabs, title;
  m_treeStrategy.GetWindowRect(&tree);
  m_tabSections.GetWindowRect(&tabs);
  GetDlgItem(IDC_MANAGEMENT_TITLE)->GetWindowRect(&title);
  for (CRect* r : {&tree, &tabs, &title}) ScreenToClient(r);
  const bool exit = IsExit(section);
  const int bottom = exit ? title.top - 1 : tabs.bottom - 1;
  m_treeStrategy.MoveWindow(tree.left, tree.top, tree.Width(), bottom - tree.top);
  GetDlgItem(IDC_MANAGEMENT_TITLE)->ShowWindow(exit ? SW_SHOW : SW_HIDE);
  m_treeManagement.ShowWindow(exit ? SW_SHOW : SW_HIDE);
}

void CStrategyDlg::SelectSection(int section, bool fromIndexTree) {
  LayoutSection(section);
  m_nSection = g_currentSection = section;
  m_scratch->sectionIndex = section;
  StrategySections* document = Document();
  if (!document) return;
  m_treeStrategy.DeleteAllItems();
  document->roots[section].FillTree(&m_viewStrategy, SectionTreeView::kRoot);
  if (document->roots[section].Children().empty()) {
    // Every section starts with one top-level group.
    document->AppendNode(NewOperator("AND", section), section, &m_viewStrategy);
    if (!document->roots[section].Children().empty()) m_pCurrent = document->roots[section].Children().back().get();
  }
  if (IsExit(section)) {
    const int root = ManagementRoot();
    m_treeManagement.DeleteAllItems();
    document->roots[root].FillTree(&m_viewManagement, SectionTreeView::kRoot);
    if (document->roots[root].Children().empty()) {
      document->AppendNode(NewOperator("OR", root), root, &m_viewManagement);
    }
  }
  if (fromIndexTree) {
    if (IsManagement(*m_scratch)) Enable(IDC_ADD, IsExit(section));
    if (IsPosition(*m_scratch)) Enable(IDC_ADD, !IsExit(section));
  } else {
    HTREEITEM root = m_treeStrategy.GetRootItem();
    HTREEITEM first = root ? m_treeStrategy.GetChildItem(root) : nullptr;
    m_treeStrategy.SelectItem(first ? first : root);
    m_treeStrategy.SetFocus();
  }
}

void CStrategyDlg::SelectCategory() {
  const int index = m_tabCategories.GetCurSel();
  const std::vector<std::string>& categories = SignalCatalogue::Instance()->categories;
  if (index < 0 || static_cast<size_t>(index) >= categories.size()) return;
  m_bSuppressIndex = true;
  m_treeIndex.SetRedraw(FALSE);
  m_treeIndex.DeleteAllItems();
  m_treeIndex.SetRedraw(TRUE);
  m_bSuppressIndex = false;
  m_category = categories[static_cast<size_t>(index)];
  FillIndexTree(m_category);
  if (m_pSettings) m_pSettings->ShowWindow(SW_SHOW);
  if (!m_bFirstFill) m_treeIndex.SetFocus();
}

void CStrategyDlg::FillIndexTree(const std::string& category) {
  std::vector<IndexData> signals;
  SignalCatalogue::Instance()->GetSignals(category, signals);
  m_treeIndex.SetRedraw(FALSE);
  std::string subcategory;
  HTREEITEM header = nullptr, firstSignal = nullptr;
  bool opened = false;
  for (const IndexData& record : signals) {
    if (!opened || record.subcategory != subcategory) {
      header = m_treeIndex.InsertItem(record.subcategory.c_str(), 0, 1, TVI_ROOT, TVI_LAST);
      subcategory = record.subcategory;
      opened = true;
    }
    if (!record.signalName.empty()) {
      HTREEITEM item = m_treeIndex.InsertItem(record.signalName.c_str(), 0, 1, header, TVI_LAST);
      if (!firstSignal) firstSignal = item;
    }
  }
  m_treeIndex.SetRedraw(TRUE);
  m_treeIndex.UpdateWindow();
  // The selection's notification shows the signal.
  HTREEITEM select = firstSignal ? firstSignal : header;
  if (select) m_treeIndex.SelectItem(select);
}

void CStrategyDlg::OnSelchangeCategory(NMHDR*, LRESULT* result) {
  SelectCategory();
  if (result) *result = 0;
}

void CStrategyDlg::OnSelchangeSection(NMHDR*, LRESULT* result) {
  SelectSection(m_tabSections.GetCurSel(), GetFocus() == &m_treeIndex);
  if (result) *result = 0;
}

void CStrategyDlg::OnIndexSelected(HTREEITEM item) {
  Enable(IDC_DELETE, false);
  Enable(IDC_TOGGLE, false);
  if (m_bSuppressIndex) return;
  if (!item) {
    ShowNode(nullptr);
    return;
  }
  HTREEITEM parent = m_treeIndex.GetParentItem(item);
  if (!parent) {
    m_subcategory = m_treeIndex.GetItemText(item).GetString();
    m_signal.clear();
    Enable(IDC_ADD, false);
  } else {
    m_signal = m_treeIndex.GetItemText(item).GetString();
    m_subcategory = m_treeIndex.GetItemText(parent).GetString();
    Enable(IDC_ADD, true);
  }
  if (m_signal.empty()) {
    ShowNode(nullptr);
  } else {
    IndexData record;
    SignalCatalogue::Instance()->Find(m_subcategory, m_signal, record);
    auto fresh = std::make_unique<StrategyNode>();
    fresh->FillFromIndex(record);
    m_scratch = std::move(fresh);
    m_scratch->sectionIndex = m_nSection;
    ShowNode(m_scratch.get(), true);
  }
  m_bFirstFill = false;
  const bool entry = !IsExit(m_nSection);
  if ((entry && IsManagement(*m_scratch)) || (!entry && IsPosition(*m_scratch))) Enable(IDC_ADD, false);
}

void CStrategyDlg::OnSelchangedIndex(NMHDR*, LRESULT* result) {
  if (!m_bDragIndex) OnIndexSelected(m_treeIndex.GetSelectedItem());
  if (result) *result = 0;
}

void CStrategyDlg::OnDblclkIndex(NMHDR*, LRESULT* result) {
  // The double-clicked item is the selected one.
  HTREEITEM item = m_treeIndex.GetSelectedItem();
  if (item && m_treeIndex.GetParentItem(item) && AddSignal())
    kestrin::StartTimer(m_hWnd, IsManagement(*m_scratch) ? kFocusManagementTimer : kFocusStrategyTimer, 10);
  if (result) *result = 0;
}

bool CStrategyDlg::AddSignal(bool dragging) {
  StrategySections* document = Document();
  if (!document || m_signal.empty()) return false;
  const bool entry = !IsExit(m_nSection);
  if (entry && IsManagement(*m_scratch)) {
    kestrin::WizardBox(m_hWnd, Message("MWZM_NOTUSE_TIMEMONEY"));
    return false;
  }
  if (!entry && IsPosition(*m_scratch)) return false;
  const int section = m_nSection;
  // A strategy without a name is made new first, which builds the trees
  // again: a drop on them then lands in the new top-level group.
  const bool hadDropTarget = dragging && DropTree() && DropTree()->GetDropHilightItem();
  CString name;
  if (m_pScreen) m_pScreen->GetStrategyName(name);
  if (name.IsEmpty()) return false;
  if (m_nSection != section) {
    m_tabSections.SetCurSel(section);
    SelectSection(section, false);
  }
  auto node = std::make_unique<StrategyNode>();
  node->CopyFrom(*m_scratch);
  node->sectionIndex = m_nSection;
  const bool management = IsManagement(*node);
  CTreeCtrl& tree = management ? m_treeManagement : m_treeStrategy;
  SectionTreeView* view = management ? static_cast<SectionTreeView*>(&m_viewManagement) : &m_viewStrategy;
  const int root = management ? ManagementRoot() : m_nSection;
  if (management) tree.SelectItem(tree.GetRootItem());
  if (dragging) {
    HTREEITEM target = tree.GetDropHilightItem();
    if (!target && hadDropTarget) target = tree.GetRootItem();
    if (!target) return false;
    tree.SelectItem(target);
    document->InsertNode(std::move(node), root, view);
  } else {
    document->AppendNode(std::move(node), root, view);
  }
  ModifiedFlag() = 1;
  return true;
}

// ---- drag and drop of signals

void CStrategyDlg::OnBegindragIndex(NMHDR* hdr, LRESULT* result) {
  if (result) *result = 0;
  HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem;
  if (!item) return;
  if (item != m_treeIndex.GetSelectedItem()) m_treeIndex.SelectItem(item);
  if (m_signal.empty()) return;
  BeginDrag(m_treeIndex, item, CPoint(reinterpret_cast<NMTREEVIEW*>(hdr)->ptDrag), true);
}

void CStrategyDlg::OnBegindragStrategy(NMHDR* hdr, LRESULT* result) {
  if (result) *result = 0;
  HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem;
  StrategySections* document = Document();
  if (!item || !document) return;
  if (item != m_treeStrategy.GetSelectedItem()) m_treeStrategy.SelectItem(item);
  StrategyNode* node = document->roots[m_nSection].FindByItem(item);
  if (!node || node->IsOperator()) return;
  BeginDrag(m_treeStrategy, item, CPoint(reinterpret_cast<NMTREEVIEW*>(hdr)->ptDrag), false);
}

void CStrategyDlg::BeginDrag(CTreeCtrl& tree, HTREEITEM item, CPoint at, bool fromIndex) {
  m_pDragImage.reset(tree.CreateDragImage(item));
  if (!m_pDragImage) return;
  // The image is held where the mouse took the item.
  CRect rect;
  tree.GetItemRect(item, &rect, TRUE);
  m_pDragImage->BeginDrag(0, CPoint(at.x - rect.left, at.y - rect.top));
  CPoint screen = at;
  tree.ClientToScreen(&screen);
  CImageList::DragEnter(nullptr, screen);
  m_treeStrategy.SelectDropTarget(nullptr);
  m_treeManagement.SelectDropTarget(nullptr);
  SetFocus();
  SetCapture();
  m_hDragItem = item;
  m_bNoDrop = true;
  (fromIndex ? m_bDragIndex : m_bDragStrategy) = true;
}

// The tree a dragged signal may land in; null when none.
CTreeCtrl* CStrategyDlg::DropTree() {
  if (m_bDragStrategy) return &m_treeStrategy;
  if (IsManagement(*m_scratch)) return &m_treeManagement;
  if (IsPosition(*m_scratch) && IsExit(m_nSection)) return nullptr;
  return &m_treeStrategy;
}

void CStrategyDlg::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bDragIndex && !m_bDragStrategy) {
    CDialog::OnMouseMove(flags, point);
    return;
  }
  CPoint screen = point;
  ClientToScreen(&screen);
  CImageList::DragMove(screen);
  CImageList::DragShowNolock(FALSE);
  HTREEITEM item = nullptr;
  if (CTreeCtrl* tree = DropTree()) {
    CPoint inTree = screen;
    tree->ScreenToClient(&inTree);
    item = tree->HitTest(inTree);
    tree->SelectDropTarget(item);
  }
  m_bNoDrop = item == nullptr;
  ::SetCursor(::LoadCursor(nullptr, m_bNoDrop ? IDC_NO : IDC_ARROW));
  CImageList::DragShowNolock(TRUE);
}

void CStrategyDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (!m_bDragIndex && !m_bDragStrategy) {
    CDialog::OnLButtonUp(flags, point);
    return;
  }
  if (!m_bNoDrop) {
    if (m_bDragIndex) AddSignal(true);
    else MoveNode();
  }
  EndDrag();
  Invalidate(TRUE);
}

LRESULT CStrategyDlg::OnCancelMode(WPARAM, LPARAM) {
  if (m_bDragIndex || m_bDragStrategy) EndDrag();
  return 0;
}

void CStrategyDlg::EndDrag() {
  CImageList::DragLeave(nullptr);
  CImageList::EndDrag();
  m_pDragImage.reset();
  m_treeStrategy.SelectDropTarget(nullptr);
  m_treeManagement.SelectDropTarget(nullptr);
  if (CWnd::GetCapture() == this) ::ReleaseCapture();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_bDragIndex = m_bDragStrategy = false;
  m_hDragItem = nullptr;
}

void CStrategyDlg::MoveNode() {
  StrategySections* document = Document();
  HTREEITEM target = m_treeStrategy.GetDropHilightItem();
  if (!document || !target || target == m_hDragItem) {
    m_treeStrategy.SetFocus();
    return;
  }
  StrategyNode& root = document->roots[m_nSection];
  StrategyNode* dragged = root.FindByItem(m_hDragItem);
  if (!dragged) {
    kestrin::WizardBox(m_hWnd, Message("MWZM_FAILTODELETE"));
    return;
  }
  auto copy = std::make_unique<StrategyNode>();
  copy->CopyFrom(*dragged);
  StrategyNode* moved = copy.get();
  if (dragged->parent && dragged->parent != &root) {
    if (m_pCurrent == dragged) m_pCurrent = nullptr;
    dragged->parent->RemoveChild(dragged);
  }
  m_treeStrategy.SelectItem(target);
  document->InsertNode(std::move(copy), m_nSection, &m_viewStrategy);
  if (moved->treeItem) {
    m_pCurrent = moved;
    m_treeStrategy.SelectItem(static_cast<HTREEITEM>(moved->treeItem));
  }
  m_treeStrategy.SetFocus();
  ModifiedFlag() = 1;
}

void CStrategyDlg::OnStrategySelected() {
  Enable(IDC_AND, true);
  Enable(IDC_OR, true);
  Enable(IDC_ADD, false);
  Enable(IDC_DELETE, false);
  Enable(IDC_TOGGLE, false);
  if (m_bClearing) return;
  HTREEITEM item = m_treeStrategy.GetSelectedItem();
  if (!item) {
    ShowNode(nullptr);
    return;
  }
  StrategySections* document = Document();
  StrategyNode* node = document ? document->roots[m_nSection].FindByItem(item) : nullptr;
  if (!node) return;
  ShowNode(node);
  m_pCurrent = node;
  Enable(IDC_DELETE, true);
  Enable(IDC_TOGGLE, true);
}

void CStrategyDlg::OnSelchangedStrategy(NMHDR*, LRESULT* result) {
  if (!m_bDragStrategy) OnStrategySelected();
  if (result) *result = 0;
}

void CStrategyDlg::OnDblclkStrategy(NMHDR*, LRESULT* result) {
  ToggleOperator();
  kestrin::StartTimer(m_hWnd, kExpandTimer, 50);
  if (result) *result = 0;
}

void CStrategyDlg::OnManagementSelected() {
  for (UINT id : {IDC_AND, IDC_OR, IDC_ADD, IDC_DELETE, IDC_TOGGLE}) Enable(id, false);
  if (m_bClearing) return;
  HTREEITEM item = m_treeManagement.GetSelectedItem();
  if (!item) {
    ShowNode(nullptr);
    return;
  }
  StrategySections* document = Document();
  StrategyNode* node = document ? document->roots[ManagementRoot()].FindByItem(item) : nullptr;
  if (!node) return;
  if (!(node->IsOperator() && node->parent == &document->roots[ManagementRoot()])) Enable(IDC_DELETE, true);
  ShowNode(node);
  m_pCurrent = node;
}

void CStrategyDlg::OnSelchangedManagement(NMHDR*, LRESULT* result) {
  OnManagementSelected();
  if (result) *result = 0;
}

void CStrategyDlg::DeleteNode() {
  StrategySections* document = Document();
  if (!document) return;
  const bool management = m_pCurrent && IsManagement(*m_pCurrent);
  CTreeCtrl& tree = management ? m_treeManagement : m_treeStrategy;
  StrategyNode& root = document->roots[management ? ManagementRoot() : m_nSection];
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  StrategyNode* node = root.FindByItem(item);
  StrategyNode* before = nullptr;
  bool removed = false;
  if (!node) {
    kestrin::WizardBox(m_hWnd, Message("MWZM_FAILTODELETE"));
  } else if (node->parent != &root && node->parent) {
    StrategyNode* parent = node->parent;
    before = parent->RemoveChild(node);
    removed = true;
    if (m_pCurrent == node) m_pCurrent = nullptr;
  }
  if (CWnd* screen = GetParent()) screen->SendMessage(kestrin::UM_RESET_SIGNAL_SETTING);
  if (removed && before && before->treeItem) tree.SelectItem(static_cast<HTREEITEM>(before->treeItem));
  tree.Invalidate(TRUE);
  tree.SetFocus();
  ModifiedFlag() = 1;
}

void CStrategyDlg::InsertOperator(const char* op) {
  StrategySections* document = Document();
  if (!document) return;
  // The new item is selected; a node that found no place leaves the selection.
  HTREEITEM before = m_treeStrategy.GetSelectedItem();
  document->AppendNode(NewOperator(op, m_nSection), m_nSection, &m_viewStrategy);
  HTREEITEM after = m_treeStrategy.GetSelectedItem();
  if (after && after != before) m_pCurrent = document->roots[m_nSection].FindByItem(after);
  ModifiedFlag() = 1;
}

void CStrategyDlg::ToggleOperator() {
  if (m_bClearing || !m_pCurrent) return;
  StrategyNode* group = m_pCurrent->IsOperator() ? m_pCurrent : m_pCurrent->parent;
  if (!group || !group->IsOperator()) return;
  const std::string op = group->category == "AND" ? "OR" : "AND";
  group->category = group->signalName = group->conditionParams = op;
  if (group->treeItem) {
    m_treeStrategy.SetItemText(static_cast<HTREEITEM>(group->treeItem), op.c_str());
    m_treeStrategy.SelectItem(static_cast<HTREEITEM>(group->treeItem));
  }
  m_treeStrategy.SetFocus();
  ModifiedFlag() = 1;
}

int CStrategyDlg::ClearStrategy(bool byUser) {
  StrategySections* document = Document();
  if (!document) return 0;
  m_bClearing = true;
  if (HTREEITEM root = m_treeStrategy.GetRootItem()) {
    StrategyNode* node = document->roots[m_nSection].FindByItem(root);
    if (!node) {
      kestrin::WizardBox(m_hWnd, Message("MWZM_FAILTODELETE"));
      m_bClearing = false;
      return 0;
    }
    document->roots[m_nSection].RemoveChild(node);
  }
  m_treeStrategy.Invalidate(TRUE);
  document->ClearAll();
  m_pCurrent = nullptr;
  m_tabSections.SetCurSel(0);
  SelectSection(0, false);
  ShowNode(nullptr);
  m_bClearing = false;
  if (byUser) ModifiedFlag() = 1;
  return 1;
}

void CStrategyDlg::OnInit() { ClearStrategy(true); }

LRESULT CStrategyDlg::OnClearStrategy(WPARAM, LPARAM) { return ClearStrategy(false); }

LRESULT CStrategyDlg::OnReshowStrategy(WPARAM, LPARAM) {
  m_tabSections.SetCurSel(0);
  SelectSection(0, false);
  return 1;
}
