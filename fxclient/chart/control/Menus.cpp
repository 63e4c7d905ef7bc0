// The chart layout's user menus: built from the menu file's "Item"
// elements and shown at the click point, their commands handed to the
// selected object.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "Markers.h"
#include "NonTimeLayout.h"
#include "SFService.h"
#include "XmlPack.h"
#include "platform/mfc/menu.h"

namespace {

// A command id is 40000 + base * 100 + the item's own number, so base 1 with command 7 gives
// 40107. OnUserMenuCmd splits it again by division and remainder, which holds for item numbers
// from 0 to 99.
constexpr int kUserMenuFirst = 40000;

// Text that is empty or does not start with a number gives 0. As a mask, 0 hides nothing; as a
// command it makes an ordinary item, because only negative commands become separators.
int MenuNumber(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }

// Adds the items of `node` and its following siblings to `menu`; a mask of
// 0 leaves nothing out.
void AddMenuItems(CMenu* menu, int base, CXmlNode* node, bool masked, int hideMask) {
  for (; node; node = node->GetNextNode()) {
    if (::strcasecmp(node->GetTagName().c_str(), "Item") != 0) continue;
    // One shared bit is enough to hide an item: mask 6 against hideMask 2 gives 2 and drops it,
    // mask 4 gives 0 and keeps it. The test comes before the child branch, so a hidden parent
    // takes its whole submenu with it.
    if (masked && (hideMask & MenuNumber(node->GetParam("mask"))) != 0) continue;
    const std::string text = node->GetParam("text");
    // An item with children becomes a submenu and its own command is not read. The children are
    // numbered with the same base, so command numbers have to be distinct across all levels of one
    // menu.
    if (CXmlNode* child = node->GetChildNode()) {
      CMenu sub;
      if (!sub.CreatePopupMenu()) continue;
      AddMenuItems(&sub, base, child, masked, hideMask);
      // Detach keeps the destructor of sub from destroying the popup at the end of this block. The
      // parent menu owns the handle from here on and destroys it along with itself.
      menu->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.Detach()), text.c_str());
      continue;
    }
    const int command = MenuNumber(node->GetParam("command"));
    if (command < 0) menu->AppendMenu(MF_SEPARATOR);
    else menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(kUserMenuFirst + base * 100 + command), text.c_str());
  }
}

}  // namespace

void CCtrlLayout::BuildMenu(CMenu* menu, int base, CXmlNode* node) {
  if (menu) AddMenuItems(menu, base, node, false, 0);
}

void CCtrlLayout::BuildMaskedMenu(CMenu* menu, int base, CXmlNode* node, int hideMask) {
  if (menu) AddMenuItems(menu, base, node, true, hideMask);
}

// Returns 1 once the menu has been shown, even if the user dismissed it or the command had no
// effect; 0 means that nothing came up.
int CCtrlLayout::ShowUserMenu(int x, int y, void* request) {
  auto* record = static_cast<_ST_OBJ_MENU*>(request);
  if (!record || !record->nKind || !m_pWnd) return 0;
  // nKind enables the request and is the command base; nMenu names the menu.
  const int base = record->nKind;
  const std::string id = std::to_string(record->nMenu);
  void* found = nullptr;
  if (!SF_GetMenuItem(id.c_str(), &found) || !found) return 0;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  // The found element stands for the menu as a whole, so the items start at its first child.
  BuildMaskedMenu(&menu, base, static_cast<CXmlNode*>(found)->GetChildNode(), record->nMask);
  // The mask may have hidden every item; an empty popup is not tracked.
  if (menu.GetMenuItemCount() == 0) return 0;
  POINT at{x, y};
  m_pWnd->ClientToScreen(&at);
  // TPM_RETURNCMD makes the call wait and hand back the chosen id instead of sending WM_COMMAND. A
  // dismissed menu gives 0, which the range test below filters out.
  const int command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, m_pWnd);
  if (command >= kUserMenuFirst) OnUserMenuCmd(command);
  return 1;
}

int CCtrlLayout::OnUserMenuCmd(int command) {
  // Only base 1 is served here, that is 40100 to 40199: 40107 gives 107 / 100 = 1, while 40207
  // gives 2 and is refused.
  if ((command - kUserMenuFirst) / 100 != 1) return 0;
  if (!m_sel.pUnit || !m_sel.pUnit->GetObj() || !m_sel.pSubUnit || !m_sel.pSubUnit->GetObj()) return 0;
  CDrawObj* selected = m_sel.pSubUnit->GetObj();
  _ST_OBJ_EVENT event;
  event.pWnd = m_pWnd;
  event.pObj = selected;
  event.nKind = 5;
  // The remainder yields the item's own number because both 40000 and base * 100 are multiples of
  // 100: 40107 gives 7.
  event.nValue = command % 100;
  // An object that does not answer 1 has not taken the command; selection and mouse state then
  // stay as they are.
  if (selected->EventCommand(m_pWnd, &event) != 1) return 0;
  ClearSel(0);
  if (auto* gate = dynamic_cast<CGateWnd*>(m_pWnd)) {
    gate->SetState(0);
    gate->RequestRedraw(0);
  }
  return 1;
}

namespace {

// A menu item's text from the message file. A text that also begins a
// dialog's title ("... - " followed by the object's name there) loses its
// dangling dash: the item names no object after it.
std::string MenuText(const char* id, const char* text) {
  // The built-in text is put in first, so it stands whenever the lookup leaves the string
  // unchanged.
  std::string out = text;
  SF_GetMsg(id, out);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // "New Chart - " has lost its last space by now and ends in " -", so it is cut to "New Chart". A
  // dash directly after a letter stays. A text of just " -" becomes empty, since npos + 1 is 0.
  if (out.size() > 1 && out.back() == '-' && out[out.size() - 2] == ' ') out.erase(out.find_last_not_of(" -") + 1);
  return out;
}

// The kind sits in the upper 16 bits of the type: 0x30901 gives 3. The unsigned shift cannot
// produce a negative number, so -1 stands for a null object and nothing else.
int MenuObjKind(CDrawObj* obj) { return obj ? static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16) : -1; }

// Fixed and forced series are never offered for deletion.
bool IsProtected(CCtrlBuffer* store, CDrawObj* obj) { return store && store->IsDeleteProtected(obj); }

std::string TitleOf(CDrawObj* obj) {
  std::string title;
  if (obj) obj->GetTitle(title);
  return title;
}

}  // namespace

// Common start of the panel menus. It refuses when neither properties nor deletion is allowed, and
// otherwise adds the settings entry and the object list. Callers append their own entries, track
// the menu and dispatch the ids: 25000 and up for layout commands, 21000 + n and 22000 + n for
// list entry n.
int CCtrlLayout::StartPanelMenu(CMenu* menu, CSelParam* record, const char* propId, bool withDelete) {
  if (!m_pCfg || !m_pWnd || (!m_pCfg->m_bObjProp && !m_pCfg->m_bDelObj)) return 0;
  if (record) {
    // OnLayoutCmd looks for the panel to delete in m_sel, not in the record, so the clicked panel
    // has to be stored before a command can arrive.
    m_sel.pPanel = record->pPanel;
    m_sel.pAxis = record->pAxis;
  }
  if (!menu->CreatePopupMenu()) return 0;
  menu->AppendMenu(MF_STRING, 25000, MenuText("P-10145", "Chart Config").c_str());
  // Without a record there is no panel to list, and GetObjList(nullptr) hands back the list built
  // last, if there is one.
  AddObjListItems(menu, GetObjList(record ? record->pPanel : nullptr), propId, withDelete);
  return 1;
}

int CCtrlLayout::ShowPanelMenu(int x, int y, CSelParam* record) {
  CMenu menu;
  if (!StartPanelMenu(&menu, record, "P-10151", true)) return 0;
  if (record && record->pPanel && record->pPanel->GetChart()) {
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 25001, MenuText("P-10146", "New Panel").c_str());
    menu.AppendMenu(MF_STRING, 25002, MenuText("P-10147", "Del Panel").c_str());
  }
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 25003, MenuText("P-10148", "New Chart").c_str());
  menu.AppendMenu(MF_STRING, 25004, MenuText("P-10149", "Del Chart").c_str());
  // StartPanelMenu has already turned away a null m_pCfg or m_pWnd, which is why both are used
  // without a test from here on.
  if (m_pCfg->m_sys.yDirMoveMode) {
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_pCfg->m_bYDirMove ? MF_CHECKED : MF_UNCHECKED), 25007,
                    MenuText("P-10160", "Movable Y").c_str());
  }
  POINT at{x, y};
  m_pWnd->ClientToScreen(&at);
  const int command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, m_pWnd);
  // The id ranges do not overlap, and the 0 of a dismissed menu falls in none of them. 25007 is
  // posted to the window because OnLayoutCmd has no case for it.
  if (command >= 25000 && command <= 25004) OnLayoutCmd(command);
  else if (command >= 21000 && command < 23000) OnObjListCmd(command);
  else if (command == 25007) m_pWnd->PostMessage(WM_COMMAND, 25007, 0);
  return 1;
}

// The entry's position in the list is its only link to the command: entry 3 gets 22003 for
// properties and 21003 for deletion. The list must therefore stay unchanged until OnObjListCmd has
// read it.
void CCtrlLayout::AddObjListItems(CMenu* menu, CObjListArray* list, const char* propId, bool withDelete) {
  CCtrlBuffer* store = m_pWnd ? m_pWnd->GetBuffer() : nullptr;
  if (!list || !m_pCfg) return;
  for (INT_PTR i = 0; i < list->GetSize(); ++i) {
    const _ST_OBJECT_LIST_INFO& entry = (*list)[i];
    // A header is added wherever the panel number changes, which relies on entries of one panel
    // standing together. Testing i == 0 first keeps the look back at i - 1 inside the list. Panel
    // 0 is shown as 1.
    if (i == 0 || entry.nPanel != (*list)[i - 1].nPanel) {
      menu->AppendMenu(MF_SEPARATOR);
      char header[64];
      std::snprintf(header, sizeof header, MenuText("P-10048", "Window %d").c_str(), entry.nPanel + 1);
      // The header is grayed and cannot be chosen; its id also lies outside the ranges that the
      // panel menus dispatch.
      menu->AppendMenu(MF_STRING | MF_CHECKED | MF_GRAYED, 20999, header);
    }
    CMenu sub;
    if (!sub.CreatePopupMenu()) continue;
    const int n = static_cast<int>(i);
    if (m_pCfg->m_bObjProp) sub.AppendMenu(MF_STRING, static_cast<UINT_PTR>(22000 + n), MenuText(propId, "Prop").c_str());
    if (withDelete && m_pCfg->m_bDelObj && !IsProtected(store, entry.pObj))
      sub.AppendMenu(MF_STRING, static_cast<UINT_PTR>(21000 + n), MenuText("P-10150", "Del").c_str());
    menu->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.Detach()),
                     ("[O] " + TitleOf(entry.pObj)).c_str());
  }
}

// With a panel the list is rebuilt; with null the last one is returned, which is how OnObjListCmd
// sees the numbering the menu was built with. The layout owns the list, so a returned pointer is
// good only until the next rebuild or list deletion.
CObjListArray* CCtrlLayout::GetObjList(CCLPanel* panel) {
  if (!panel) return m_pObjList;
  delete m_pObjList;
  m_pObjList = nullptr;
  if (panel->GetType() != 1) return nullptr;
  m_pObjList = new CObjListArray;
  for (INT_PTR i = 0; i < m_arrPanel.GetSize(); ++i) {
    // The loop finds the panel's index for the entries. A panel that is not in the layout, or
    // whose chart is empty, gives an empty list rather than null.
    if (m_arrPanel[i] != panel) continue;
    CCLChart* chart = panel->GetChart();
    if (!chart || chart->IsEmpty()) break;
    // Only units directly under the root are listed, and of these only kind 1; what hangs below
    // them as children is left out.
    for (CCLChartUnit* u = chart->Root()->m_pChild; u; u = u->m_pNext)
      if (u->GetObj() && MenuObjKind(u->GetObj()) == 1) {
        _ST_OBJECT_LIST_INFO entry;
        entry.pPanel = panel;
        entry.pUnit = u;
        entry.pObj = u->GetObj();
        entry.nPanel = static_cast<int>(i);
        m_pObjList->Add(entry);
      }
    break;
  }
  return m_pObjList;
}

int CCtrlLayout::OnObjListCmd(int command) {
  CObjListArray* list = GetObjList(nullptr);
  const int i = command % 1000;
  if (!list || i >= list->GetSize() || !m_pCfg || command < 21000) return 0;
  // Taken by value, so that the entry does not depend on the list, which the delete branch frees.
  const _ST_OBJECT_LIST_INFO entry = (*list)[i];
  // The list is a picture of the panel when the menu opened: an entry whose
  // unit or object has gone since does nothing.
  if (!entry.pUnit || !HoldsUnit(entry.pUnit) || entry.pUnit->GetObj() != entry.pObj || !entry.pObj) return 0;
  auto* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  switch ((command - 21000) / 1000) {
    case 0: {
      // The conditions that decided whether the entry was offered are tested again, so the id
      // alone is not enough to delete a protected series.
      if (!m_pCfg->m_bDelObj || IsProtected(gate ? gate->GetBuffer() : nullptr, entry.pObj)) return 0;
      CDrawObj* subject = m_sel.pUnit && m_sel.pUnit->GetObj() ? m_sel.pUnit->GetObj() : entry.pObj;
      if (!ConfirmDelete("", subject->GetName())) return 0;
      if (!DeleteObj(entry.pObj)) return 0;
      // The list holds raw unit and object pointers that the deletion may have left dangling, so
      // it is dropped; the next panel menu builds a new one.
      delete m_pObjList;
      m_pObjList = nullptr;
      break;
    }
    case 1: {
      if (!m_pCfg->m_bObjProp) return 0;
      m_sel.pUnit = m_sel.pSubUnit = entry.pUnit;
      _ST_OBJ_EVENT event;
      entry.pObj->EventDblClk(m_pWnd, &event);
      break;
    }
    default:
      return 0;
  }
  // The selection may still point at the unit just deleted, or at the one selected only for the
  // property call, so it is emptied before the redraw.
  m_sel.Reset();
  if (gate) gate->RequestRedraw(0);
  return 1;
}

// A null sel means the layout's current selection. The properties opened are those of pUnit, the
// top unit, even when a child of it is selected.
int CCtrlLayout::OpenObjProp(CSelParam* sel) {
  const CSelParam& from = sel ? *sel : m_sel;
  if (!m_pCfg || !m_pCfg->m_bObjProp || !from.pUnit || !from.pUnit->GetObj()) return 0;
  CDrawObj* obj = from.pUnit->GetObj();
  _ST_OBJ_EVENT event;
  event.pWnd = m_pWnd;
  event.pObj = obj;
  return obj->EventDblClk(m_pWnd, &event);
}

// Waits for the user's answer; only 6 counts as consent. Object deletions pass the object's name
// as the text, whereas panel and chart pass a message id together with a built-in word.
int CCtrlLayout::ConfirmDelete(const char* subjectId, const std::string& subjectText) {
  _ST_MSG_EX msg;
  msg.textId = "Q-00002";
  msg.text = "Are you delete?";
  msg.extraId = subjectId ? subjectId : "";
  msg.extraKey = subjectText;
  msg.type = 36;
  msg.owner = m_pWnd ? m_pWnd->m_hWnd : nullptr;
  SF_CallErrorMsg2(&msg);
  return msg.answer == 6 ? 1 : 0;
}

// Returns 1 for a command it knows, also when the user declined or the settings forbid it. 0 means
// an unknown command, no gate or settings, or a stored panel that has left the layout.
int CCtrlLayout::OnLayoutCmd(int command) {
  auto* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  if (!gate || !m_pCfg) return 0;
  switch (command) {
    case 25000:
      if (m_pCfg->m_bChartProp && SF_ShowConfig(gate, m_pCfg) == 0) gate->SettingsChanged(1);
      return 1;
    case 25001:
      if (AddPanel(0)) {
        RecalcLayout();
        RecalcScale();
        gate->RequestRedraw(0);
      }
      return 1;
    case 25002: {
      // The panel the menu was opened on; it says itself why it may not go.
      INT_PTR index = m_arrPanel.GetUpperBound();
      while (index >= 0 && m_arrPanel[index] != m_sel.pPanel) --index;
      // The search ends at -1 when the stored pointer matches no panel. Up to here it has only
      // been compared, so a panel that has gone is not dereferenced.
      if (!m_sel.pPanel || index < 0) return 0;
      CArray<CDrawObj*, CDrawObj*> objs;
      // CanDelete is asked first, so the user is not questioned about a panel that has to stay. It
      // also gets objs, which RemovePanelWith then needs.
      if (!m_sel.pPanel->CanDelete(&objs) || !ConfirmDelete("Q-10002", "Panel")) return 1;
      RemovePanelWith(static_cast<int>(index), objs);
      RecalcLayout();
      RecalcScale();
      gate->RequestRedraw(0);
      return 1;
    }
    case 25003:
      // Adding or closing a whole chart is beyond the layout; the host is told by code, 4 for new
      // and 5 for delete.
      gate->NotifyHost(4, 0, 0);
      return 1;
    case 25004:
      if (ConfirmDelete("Q-10001", "Chart")) gate->NotifyHost(5, 0, 0);
      return 1;
    default:
      return 0;
  }
}


int CCtrlLayout::ShowPriceMenu(int x, int y, CSelParam* record) {
  CDrawObj* obj = record && record->pSubUnit ? record->pSubUnit->GetObj() : nullptr;
  return ShowTitledMenu(x, y, obj, "P-10152", false);
}

// Uses pUnit, not pSubUnit: a click on a child unit opens the menu of the series at the top of its
// branch.
int CCtrlLayout::ShowSeriesMenu(int x, int y, CSelParam* record) {
  CDrawObj* obj = record && record->pUnit ? record->pUnit->GetObj() : nullptr;
  return ShowTitledMenu(x, y, obj, "P-10151", m_pWnd && !IsProtected(m_pWnd->GetBuffer(), obj));
}

// The chosen command goes to OnSelObjCmd, which works on m_sel and not on obj. The selection must
// therefore already be at the clicked object, as HitTestMove leaves it.
int CCtrlLayout::ShowTitledMenu(int x, int y, CDrawObj* obj, const char* propId, bool deletable) {
  if (!obj || !m_pCfg || !m_pWnd) return 0;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  menu.AppendMenu(MF_STRING | MF_CHECKED | MF_GRAYED, 19999, TitleOf(obj).c_str());
  bool prop = false;
  if (m_pCfg->m_bObjProp) {
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 25006, MenuText(propId, "Prop").c_str());
    prop = true;
  }
  if (deletable && m_pCfg->m_bDelObj) {
    // One separator serves both entries: it is added here only if the property entry has not
    // brought it.
    if (!prop) menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 25005, MenuText("P-10150", "Del").c_str());
  }
  POINT at{x, y};
  m_pWnd->ClientToScreen(&at);
  const int command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, m_pWnd);
  if (command == 25005 || command == 25006) OnSelObjCmd(command);
  return 1;
}

// Lists each value axis in use once, in unit order: series on axes A, A and B give choice 0 for A
// and 1 for B. ShowAxisMenu and SelectAxisY each build the list anew, so the order has to be
// repeatable for an index to mean the same axis.
void CCtrlLayout::GetAxisChoices(CCLPanel* panel, int side, CAxisChoiceArray* out) {
  if (!out) return;
  out->RemoveAll();
  CCLChart* chart = panel ? panel->GetChart() : nullptr;
  if (!chart || chart->IsEmpty()) return;
  CCLAxis* link = panel->GetAxis(side);
  for (CCLChartUnit* u = chart->Root()->m_pChild; u; u = u->m_pNext) {
    CAxisUnit* axis = u->GetObj() ? u->GetObj()->GetAxisY() : nullptr;
    if (!axis) continue;
    bool listed = false;
    for (INT_PTR i = 0; i < out->GetSize(); ++i) listed = listed || (*out)[i].pAxis == axis;
    if (listed) continue;
    _ST_CHECK_PARAM choice;
    choice.pAxis = axis;
    choice.bCheck = link && link->m_pAxis == axis ? 1 : 0;
    out->Add(choice);
  }
}

int CCtrlLayout::ShowAxisMenu(int x, int y, CSelParam* record) {
  if (!record || !record->pAxis || !record->pPanel || !m_pWnd) return 0;
  m_sel.pAxis = record->pAxis;
  m_sel.pPanel = record->pPanel;
  CAxisChoiceArray choices;
  GetAxisChoices(record->pPanel, record->pAxis->m_nSide, &choices);
  if (choices.IsEmpty()) return 0;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  bool first = true;
  for (INT_PTR i = 0; i < choices.GetSize(); ++i) {
    CAxisUnit* axis = choices[i].pAxis;
    const int count = axis->GetDOCount();
    // An axis without objects gets no line but keeps its index. If the middle one of three is
    // empty, the ids are 20000 and 20002, still matching the choice list.
    if (count < 1) continue;
    if (!first) menu.AppendMenu(MF_SEPARATOR);
    first = false;
    // All lines of one axis share an id, so picking any of its objects picks the axis. The first
    // line carries the check mark, the others a leading dash.
    const auto command = static_cast<UINT_PTR>(20000 + i);
    for (int j = 0; j < count; ++j) {
      const std::string title = TitleOf(axis->GetDO(j));
      if (j == 0)
        menu.AppendMenu(MF_STRING | (choices[i].bCheck ? MF_CHECKED : MF_UNCHECKED), command, title.c_str());
      else
        menu.AppendMenu(MF_STRING, command, ("- " + title).c_str());
    }
  }
  if (menu.GetMenuItemCount() == 0) return 0;
  POINT at{x, y};
  m_pWnd->ClientToScreen(&at);
  const int command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, m_pWnd);
  if (command >= 20000 && command < 20999) SelectAxisY(command - 20000);
  return 1;
}

int CCtrlLayout::SelectAxisY(int index) {
  CCLAxis* link = m_sel.pAxis;
  CCLPanel* panel = m_sel.pPanel;
  // The link must still be one of the panel's two axes; otherwise the selection dates from another
  // panel and nothing is changed.
  if (!link || !panel || (panel->GetAxis(0) != link && panel->GetAxis(1) != link)) return 0;
  CAxisChoiceArray choices;
  GetAxisChoices(panel, link->m_nSide, &choices);
  if (index < 0 || index >= choices.GetSize() || choices[index].pAxis == link->m_pAxis) return 0;
  link->m_pAxis = choices[index].pAxis;
  if (m_pWnd) m_pWnd->RequestRedraw(0);
  return 1;
}

// A non-zero value behind GetSystem removes the delete entry; a null pointer or a zero leaves it
// in.
int CCtrlLayout::ShowLSMenu(int x, int y, CSelParam* record) {
  CDrawObj* obj = record && record->pSubUnit ? record->pSubUnit->GetObj() : nullptr;
  const int* system = obj ? obj->GetSystem() : nullptr;
  return ShowTitledMenu(x, y, obj, "P-10005", !(system && *system));
}

int CCtrlLayout::OnSelObjCmd(int command) {
  if (!m_sel.pUnit || !m_sel.pUnit->GetObj() || !m_sel.pSubUnit || !m_sel.pSubUnit->GetObj()) return 0;
  CDrawObj* sel = m_sel.pSubUnit->GetObj();
  CDrawObj* ser = m_sel.pUnit->GetObj();
  const int kind = MenuObjKind(sel);
  auto* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  if (command == 25005) {
    // For kind 3 the question names the object itself, for other kinds the top unit's object.
    if (!ConfirmDelete("", kind == 3 ? sel->GetName() : ser->GetName())) return 0;
    if (kind < 1 || kind > 3 || !DeleteSelObj()) return 0;
  } else if (command == 25006) {
    _ST_OBJ_EVENT event;
    event.pWnd = m_pWnd;
    // Kind 2 has its properties opened through the top unit's object, the one whose title the menu
    // showed.
    if (kind == 2) {
      event.pObj = ser;
      ser->EventDblClk(m_pWnd, &event);
    } else {
      event.pObj = sel;
      sel->EventDblClk(m_pWnd, &event);
    }
  } else {
    return 0;
  }
  // After a deletion sel and ser may no longer exist, so from here on only the gate is used.
  if (gate) {
    gate->SetState(0);
    gate->RequestRedraw(0);
  }
  return 1;
}

int CCtrlLayout::ShowObjMenu(int x, int y, CSelParam* record) {
  if (!m_pCfg || !m_pCfg->m_sys.useObjmenu || !record || !m_pWnd) return 0;
  CDrawObj* obj = record->pSubUnit ? record->pSubUnit->GetObj() : nullptr;
  if (!obj || m_pWnd->GetPanelIndex(obj) < 0) return 0;
  m_sel.pPanel = record->pPanel;
  m_sel.pAxis = record->pAxis;
  switch (MenuObjKind(obj)) {
    case 0:
      return ShowPriceMenu(x, y, record);
    case 1:
      // A protected series gets no menu at all, not merely one without the delete entry; kind 2
      // follows the protection of its series.
      return IsProtected(m_pWnd->GetBuffer(), obj) ? 0 : ShowSeriesMenu(x, y, record);
    case 2: {
      CDrawObj* series = record->pUnit ? record->pUnit->GetObj() : nullptr;
      if (!series || m_pWnd->GetPanelIndex(series) < 0 || IsProtected(m_pWnd->GetBuffer(), series)) return 0;
      return ShowSeriesMenu(x, y, record);
    }
    case 3:
      return ShowLSMenu(x, y, record);
    default:
      return 0;
  }
}

// ---- the non-time layouts' menus: no panels to add or delete, nothing to
// delete, properties only

int CCLNonTime::ShowPanelMenu(int x, int y, CSelParam* record) {
  CMenu menu;
  if (!StartPanelMenu(&menu, record, "P-10152", false)) return 0;
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 25003, MenuText("P-10148", "New Chart").c_str());
  menu.AppendMenu(MF_STRING, 25004, MenuText("P-10149", "Del Chart").c_str());
  POINT at{x, y};
  m_pWnd->ClientToScreen(&at);
  const int command = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, m_pWnd);
  // Only what the menu offers: a panel of its own or a deletion would
  // take the chart's single panel apart.
  if (command == 25000 || command == 25003 || command == 25004) OnLayoutCmd(command);
  else if (command >= 22000 && command < 23000) OnObjListCmd(command);
  return 1;
}

int CCLNonTime::ShowSeriesMenu(int x, int y, CSelParam* record) {
  CDrawObj* obj = record && record->pUnit ? record->pUnit->GetObj() : nullptr;
  return ShowTitledMenu(x, y, obj, "P-10152", false);
}

