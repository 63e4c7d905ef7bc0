#pragma once
// The signal selection page: the catalogue's signals by category on the
// left, the strategy's section trees on the right, and the commands that
// build the strategy (Add, Delete, Init, AND, OR, AND<=>OR, double click).
// Whatever node is selected is shown by the settings host below the page.
#include <memory>

#include "KestrinLabel.h"
#include "KestrinLocal.h"
#include "StrategyNode.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CMainDlg;

// A tree control behind the document's tree interface.
class KESTRIN_LOCAL CSectionTree : public SectionTreeView {
 public:
  explicit CSectionTree(CTreeCtrl& tree) : m_tree(tree) {}
  bool IsWindow() const override { return m_tree.m_hWnd && ::IsWindow(m_tree.m_hWnd); }
  TreeItem GetSelectedItem() const override { return m_tree.GetSelectedItem(); }
  TreeItem InsertItem(const std::string& text, int image, int selectedImage, TreeItem parent, TreeItem after) override;
  void DeleteItem(TreeItem item) override { m_tree.DeleteItem(static_cast<HTREEITEM>(item)); }
  void DeleteAllItems() override { m_tree.DeleteAllItems(); }
  void Expand(TreeItem item) override { m_tree.Expand(static_cast<HTREEITEM>(item), TVE_EXPAND); }
  void SelectItem(TreeItem item) override { m_tree.SelectItem(static_cast<HTREEITEM>(item)); }
  void RedrawAndFocus() override;

 private:
  CTreeCtrl& m_tree;
};

class KESTRIN_LOCAL CStrategyDlg : public CDialog {
 public:
  enum {
    IDD = 21002,
    IDC_CATEGORIES = 21048,
    IDC_INDEX = 21011,
    IDC_SECTIONS = 21045,
    IDC_STRATEGY = 21023,
    IDC_MANAGEMENT_TITLE = 21107,
    IDC_MANAGEMENT = 21024,
    IDC_HINT = 21122,
    IDC_ADD = 21012,
    IDC_DELETE = 21013,
    IDC_INIT = 21014,
    IDC_AND = 21015,
    IDC_OR = 21016,
    IDC_TOGGLE = 21020,
  };
  // The page's one-shot timers.
  enum : UINT_PTR { kStartTimer = 1, kFocusStrategyTimer = 2, kFocusManagementTimer = 3, kExpandTimer = 4 };

  // The wizard screen (for the strategy name) and the settings host.
  CStrategyDlg(CWnd* parent, CMainDlg* screen, CWnd* settings);
  ~CStrategyDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // `dragging`: the signal was dropped on the target tree's drop highlight.
  bool AddSignal(bool dragging = false);
  // Moves the signal dragged inside the strategy tree after the drop highlight.
  void MoveNode();
  void DeleteNode();
  void InsertOperator(const char* op);
  void ToggleOperator();
  int ClearStrategy(bool byUser);
  void SelectSection(int section, bool fromIndexTree);
  void SelectCategory();

  int CurrentSection() const { return m_nSection; }
  StrategyNode* CurrentNode() const { return m_pCurrent; }
  StrategyNode& ScratchNode() { return *m_scratch; }
  CTreeCtrl& IndexTree() { return m_treeIndex; }
  CTreeCtrl& StrategyTree() { return m_treeStrategy; }
  CTreeCtrl& ManagementTree() { return m_treeManagement; }
  CTabCtrl& SectionTabs() { return m_tabSections; }
  CTabCtrl& CategoryTabs() { return m_tabCategories; }

  void OnTimer(UINT_PTR id);
  void OnSelchangeCategory(NMHDR*, LRESULT* result);
  void OnSelchangeSection(NMHDR*, LRESULT* result);
  void OnSelchangedIndex(NMHDR*, LRESULT* result);
  void OnDblclkIndex(NMHDR*, LRESULT* result);
  void OnSelchangedStrategy(NMHDR*, LRESULT* result);
  void OnDblclkStrategy(NMHDR*, LRESULT* result);
  void OnSelchangedManagement(NMHDR*, LRESULT* result);
  void OnAdd() { AddSignal(); }
  void OnDelete() { DeleteNode(); }
  void OnInit();
  void OnAnd() { InsertOperator("AND"); }
  void OnOr() { InsertOperator("OR"); }
  void OnToggle() { ToggleOperator(); }
  void OnBegindragIndex(NMHDR* hdr, LRESULT* result);
  void OnBegindragStrategy(NMHDR* hdr, LRESULT* result);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  LRESULT OnCancelMode(WPARAM, LPARAM);
  // A drag is under way: from the available tree, inside the strategy tree.
  bool DraggingFromIndex() const { return m_bDragIndex; }
  bool DraggingInStrategy() const { return m_bDragStrategy; }
  LRESULT OnClearStrategy(WPARAM, LPARAM);
  LRESULT OnReshowStrategy(WPARAM, LPARAM);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  bool IsManagement(const StrategyNode& node) const;
  bool IsPosition(const StrategyNode& node) const;
  static bool IsExit(int section) { return section == 1 || section == 3; }
  int ManagementRoot() const { return m_nSection == 3 ? 5 : 4; }
  void LayoutSection(int section);
  void FillIndexTree(const std::string& category);
  void OnIndexSelected(HTREEITEM item);
  void OnStrategySelected();
  void OnManagementSelected();
  void ShowNode(StrategyNode* node, bool scratch = false);
  void Enable(UINT id, bool on);
  void BeginDrag(CTreeCtrl& tree, HTREEITEM item, CPoint at, bool fromIndex);
  void EndDrag();
  CTreeCtrl* DropTree();

  CMainDlg* m_pScreen;
  CWnd* m_pSettings;
  CTabCtrl m_tabCategories, m_tabSections;
  CTreeCtrl m_treeIndex, m_treeStrategy, m_treeManagement;
  CSectionTree m_viewStrategy{m_treeStrategy}, m_viewManagement{m_treeManagement};
  CImageList m_images;
  CLabel m_hint;
  std::unique_ptr<StrategyNode> m_scratch;
  StrategyNode* m_pCurrent = nullptr;
  std::string m_category, m_subcategory, m_signal;
  int m_nSection = 0;
  std::string m_moneyText, m_timeText, m_positionText;
  bool m_bSuppressIndex = false;
  bool m_bClearing = false;
  bool m_bFirstFill = true;
  // The drag of a signal: its image, its item and whether it may drop here.
  bool m_bDragIndex = false, m_bDragStrategy = false;
  std::unique_ptr<CImageList> m_pDragImage;
  HTREEITEM m_hDragItem = nullptr;
  bool m_bNoDrop = true;
};
