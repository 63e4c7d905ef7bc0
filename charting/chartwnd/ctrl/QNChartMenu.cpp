// The right button of the chart window: cancelling a tool mode, leaving the
// zoom and drag modes, asking the host, or the context menu of the object
// under the mouse with the host's own items; the commands that show an
// area's chart properties and open a strategy signal in its editor; the
// enabling conditions of the host's items; starting the formula editors.
// Engine headers first: their names clash with Qt macros.
#include "Strategy.h"
#include "SySignal.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNLog.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "platform/loader.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/menu.h"
#include "platform/reap.h"

// posix_spawn in LaunchFormulaEditor gets this array, so the editor starts with the environment of
// the chart program. POSIX leaves the declaration to the program.
extern char** environ;

namespace {

// Turns a resource id into a std::string, so that callers can join captions with + and hand
// c_str() to the menu calls.
std::string Res(UINT id) { return LoadResString(id); }

// "&" doubled, so that a style name shows no mnemonic.
std::string NoMnemonic(std::string text) {
  // The step of 2 jumps over both characters of the new pair: "A&B" is found at 1, becomes "A&&B",
  // and the search goes on at 3. A step of 1 would meet the inserted "&" again and never end.
  for (size_t at = 0; (at = text.find('&', at)) != std::string::npos; at += 2) text.insert(at, 1, '&');
  return text;
}

// A null indicator counts as no pattern, so a chart's m_pIndicator can be passed in unchecked.
BOOL IsCandlePattern(const QN2::Indicator* indicator) { return indicator && (indicator->GetAttrSet() & 0x200); }

// atoi yields 0 for empty or non-numeric text. A host item without enabling flags therefore
// carries no condition, and an unset chart property reads as off.
int ReadInt(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

// ---- enabling and captions ----

BOOL CQuorvChartWnd::IsEnableMenu(int flags) {
  // Each known bit in flags adds one condition and the first that fails greys the item, so 0 is
  // enabled in every state. For example 0x006 needs both a price series and a strategy, while
  // 0x020 is content with either. Bits that are not tested here have no effect.
  BOOL hasPrices = FALSE;
  for (QN2::Indicator* indicator : m_objProp.m_objIndiManager.GetIndicatorList())
    if (!IsCandlePattern(indicator) && indicator->GetTitle() == "OHLC") hasPrices = TRUE;
  if ((flags & 0x002) && !hasPrices) return FALSE;
  const BOOL strategy = m_objProp.m_pStrategy != nullptr;
  if ((flags & 0x004) && !strategy) return FALSE;
  if ((flags & 0x020) && !strategy && !hasPrices) return FALSE;
  if ((flags & 0x040) && IsDerivedMode()) return FALSE;
  // Tick data rules the item out. Without a base record or without its data there is nothing to
  // compare, and the item stays enabled.
  if (flags & 0x200) {
    const CQNOhlcProp* base = Record(0);
    if (base && base->m_pOHLCData && base->m_pOHLCData->GetPeriodType() == QN2::Tick) return FALSE;
  }
  return TRUE;
}

// Only record 0 decides; the chart types of added series do not count. With no record 0 the answer
// is FALSE.
BOOL CQuorvChartWnd::IsDerivedMode() const {
  const CQNOhlcProp* base = Record(0);
  return base && ::IsDerivedChartType(base->m_nOHLCChartType);
}

// Builds "title suffix" for an indicator and "style(symbol-period) suffix" for a price series,
// where the bracket appears only if several price records exist. A missing chart or indicator
// leaves the bare suffix, so the menu code need not check first.
std::string CQuorvChartWnd::ChartCaption(CQNChart* chart, UINT suffixId) {
  const std::string suffix = Res(suffixId);
  QN2::Indicator* indicator = chart ? chart->m_pIndicator : nullptr;
  if (!indicator) return suffix;
  if (indicator->GetTitle() != "OHLC") {
    std::string title = indicator->GetTitle();
    // This title is an internal key, so the user gets the message text stored for it instead.
    if (title == "ILMOK") title = FGetIdMsg("MCTT_ILMOK");
    return title + " " + suffix;
  }
  const CQNOhlcProp* record = Record(indicator->GetOhlcId());
  // Without a record the name of style 0 is used, so the caption still has a style in front of the
  // suffix.
  std::string style = NoMnemonic(m_objProp.GetChartStyleName(record ? record->m_nOHLCChartType : 0));
  std::string symbol;
  // With a single price record the symbol would distinguish nothing, so it is left out. With two,
  // a style "Bar" on symbol ABC with period text "5" gives "Bar(ABC-5)" before the suffix.
  if (m_objProp.m_mapOhlcProp.size() > 1 && record && record->m_pOHLCData) {
    QN2::OHLCData* data = record->m_pOHLCData;
    symbol = "(" + SymbolCaption(data->GetSymbolName()) + "-" +
             m_objProp.GetPeriodText(static_cast<int>(data->GetPeriodType()), data->GetInterval()) + ")";
  }
  return style + symbol + " " + suffix;
}

// ---- right button ----

void CQuorvChartWnd::OnRButtonDown(UINT flags, CPoint point) {
  m_wndToolTip.HideTip();
  m_ptRBtnDown = point;
  CWnd::OnRButtonDown(flags, point);
}

void CQuorvChartWnd::OnRButtonUp(UINT flags, CPoint point) {
  // Cleared ahead of the pane test, so that a release outside every pane also ends a drag.
  m_nDragState = 0;
  CQNChartArea* area = m_objProp.GetAreaWithPoint(point.x, point.y);
  if (!area) return;
  // Under option 118 a double click has a meaning of its own, so a click on the plot may not act
  // at once: the first release starts a 300 ms timer, and a second release within that time stops
  // it. Clicks beside the plot act immediately.
  if (m_objProp.Option(118) && area->m_rcPlot.PtInRect(point)) {
    if (m_bRBtnTimer) {
      // The second release of a double click.
      KillTimer(QN_TIMER_RBUTTON);
      m_bRBtnTimer = FALSE;
      return;
    }
    m_bRBtnTimer = TRUE;
    SetTimer(QN_TIMER_RBUTTON, 300, nullptr);
    // A timer message carries no mouse position, so the place of the click is kept here.
    m_ptRBtnUp = point;
    return;
  }
  OnRButtonAction(point.x, point.y);
  (void)flags;
}

// The system sends down, up, double click, up. This handler therefore runs between the two
// releases: the first has started the timer of OnRButtonUp and the second will cancel it.
void CQuorvChartWnd::OnRButtonDblClk(UINT flags, CPoint point) {
  if (m_objProp.Option(118)) {
    // The chart may sit several windows deep, so the parents are climbed until the MDI child frame
    // is met. The restore and maximize messages go to that frame's own parent, the MDI client,
    // with the frame as their argument.
    CWnd* frame = GetParent();
    while (frame && !frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) frame = frame->GetParent();
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement expects the caller to have filled in the structure size.
    placement.length = sizeof placement;
    if (frame && frame->GetParent() && frame->GetWindowPlacement(&placement))
      frame->GetParent()->SendMessage(placement.showCmd == SW_SHOWMAXIMIZED ? WM_MDIRESTORE : WM_MDIMAXIMIZE,
                                      reinterpret_cast<WPARAM>(frame->GetSafeHwnd()), 0);
  }
  // No real click has these coordinates, so the stored press can no longer match a mouse position.
  m_ptRBtnDown = CPoint(INT_MIN, INT_MIN);
  CWnd::OnRButtonDblClk(flags, point);
}

// One right click undoes one thing, in this order: a tool being placed, drag mode (option 112),
// the zoom mode 201. The menu opens only in mode 1 with option 112 off, so a user in a tool mode
// clicks once to leave it and again for the menu.
void CQuorvChartWnd::OnRButtonAction(int x, int y) {
  m_wndToolTip.HideTip();
  CQNChartArea* area = m_objProp.GetAreaWithPoint(x, y);
  if (m_objProp.Option(501) || m_objProp.Option(502) || !area) return;
  m_objProp.ClearAllSelections(FALSE);
  const int mode = SharedChartState().nMouseMode;
  // Mode 201 lies between the two ranges and has its own branch below. Modes such as 143 and 305
  // fall inside them.
  if ((mode >= 101 && mode <= 198) || (mode >= 301 && mode <= 398)) {
    // A tool was being placed: it is dropped.
    delete m_pNewTool;
    // The left-button handlers take a non-null m_pNewTool for a tool still being drawn, so the
    // pointer must not outlive the object. It may have been null already when no point was set
    // yet.
    m_pNewTool = nullptr;
    ReturnToNormalMode(TRUE);
    UpdateToolBarButtons();
    Repaint();
    // The cursor is normally chosen on mouse movement. The mouse stands still here, so the message
    // is sent by hand to replace the shape of the old mode.
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), HTCLIENT);
  } else if (m_objProp.Option(112)) {
    m_ptRBtnDown = CPoint(INT_MIN, INT_MIN);
    // Option 112 is what lets NormalModeDown start a drag with state 5, so the state goes together
    // with the option.
    m_nDragState = 0;
    m_objProp.m_mapOption[112] = 0;
    UpdateToolBarButtons();
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), HTCLIENT);
    Repaint();
  } else if (mode == 201) {
    // FALSE: the host is not told of this mode change, unlike when a tool is dropped.
    ReturnToNormalMode(FALSE);
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(GetSafeHwnd()), HTCLIENT);
    UpdateToolBarButtons();
  } else if (mode == 1) {
    BuildContextMenu(area, x, y);
  }
  // BuildContextMenu comes back after the menu has closed and also has several early returns;
  // resetting the flag here covers them all.
  m_bMenuOpen = FALSE;
}

// ---- the context menu ----

namespace {

// Appends a filled pop-up; the parent menu owns it from then on.
void AppendPopup(CMenu& menu, CMenu& popup, const std::string& caption, UINT extra = 0) {
  // Detach takes the handle away from the local CMenu. Otherwise its destructor would destroy the
  // pop-up while the parent menu still shows it.
  menu.AppendMenu(MF_POPUP | extra, reinterpret_cast<UINT_PTR>(popup.Detach()), caption.c_str());
}

}  // namespace

// Shared by the menu of a signal mark and the menu of a price chart, so both offer the same
// commands under the same ids.
void CQuorvChartWnd::AppendStrategyItems(CMenu& menu) {
  menu.AppendMenu(MF_STRING, 710, Res(61155).c_str());
  menu.AppendMenu(MF_STRING, 711, Res(61165).c_str());
  // The optimisation screen of the strategy: the one way a user reaches it.
  menu.AppendMenu(MF_STRING, 712, Res(61380).c_str());
  menu.AppendMenu(MF_STRING, 713, Res(61379).c_str());
}

// The base of the percent chart is coded in m_nPercentChartIndex: -1 ticks item 527, a bar index
// from 0 up ticks 528, and -2 ticks 529. While the percent chart is off, everything but the switch
// 526 is grey, yet the ticks still show the stored choice.
void CQuorvChartWnd::AppendPercentPopup(CMenu& menu, BOOL grey) {
  CMenu percent;
  percent.CreatePopupMenu();
  const BOOL on = m_objProp.m_bPercentChart;
  const UINT off = on ? 0 : MF_GRAYED;
  const int base = m_objProp.m_nPercentChartIndex;
  percent.AppendMenu(MF_STRING, 526, Res(on ? 61149 : 61150).c_str());
  percent.AppendMenu(MF_SEPARATOR);
  percent.AppendMenu(MF_STRING | off | (base == -1 ? MF_CHECKED : 0), 527, Res(61151).c_str());
  percent.AppendMenu(MF_STRING | off | (base >= 0 ? MF_CHECKED : 0), 528, Res(61152).c_str());
  percent.AppendMenu(MF_STRING | off | (base == -2 ? MF_CHECKED : 0), 529, Res(61153).c_str());
  percent.AppendMenu(MF_SEPARATOR);
  // Items 540 and 541 are two sides of option 107, so exactly one of them carries the tick.
  const BOOL ratio = m_objProp.GetChartOption(107) != 0;
  percent.AppendMenu(MF_STRING | off | (ratio ? MF_CHECKED : 0), 541, Res(61321).c_str());
  percent.AppendMenu(MF_STRING | off | (ratio ? 0 : MF_CHECKED), 540, Res(61320).c_str());
  AppendPopup(menu, percent, Res(61154), grey ? MF_GRAYED : 0);
}

void CQuorvChartWnd::AppendOrderPopup(CMenu& menu, CQNChartArea* area) {
  CMenu order;
  order.CreatePopupMenu();
  // Changing the order takes at least two charts; a null area greys the items as well.
  const UINT grey = area && area->GetChartCount() >= 2 ? 0 : MF_GRAYED;
  order.AppendMenu(MF_STRING | grey, 565, Res(61312).c_str());
  order.AppendMenu(MF_STRING | grey, 566, Res(61313).c_str());
  order.AppendMenu(MF_STRING | grey, 567, Res(61315).c_str());
  order.AppendMenu(MF_STRING | grey, 568, Res(61314).c_str());
  AppendPopup(menu, order, Res(61311));
}

// Searches depth first, entering the pop-up of each item before its next neighbour, so the first
// match in that order wins. A matching plain item is turned into an empty pop-up. NULL means the
// caption is nowhere in the menu, and the caller then leaves its item out.
CMenu* CQuorvChartWnd::FindOrMakeSubMenu(const CString& caption, CMenu* menu) {
  if (!menu || !menu->GetSafeHmenu()) return nullptr;
  const int count = static_cast<int>(menu->GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    // The text comes back as stored, including any "&", so the wanted caption must contain the
    // same mnemonic marks.
    menu->GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    CMenu* sub = menu->GetSubMenu(pos);
    if (text == caption) {
      if (sub) return sub;
      CMenu made;
      made.CreatePopupMenu();
      HMENU handle = made.Detach();
      // The item keeps its position and text but gives up its command id for the pop-up handle.
      // From here on the menu owns that handle.
      menu->ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(handle),
                       text.GetString());
      // FromHandle returns a temporary MFC object. The caller neither deletes nor stores it; it is
      // meant for immediate use.
      return CMenu::FromHandle(handle);
    }
    if (sub)
      if (CMenu* found = FindOrMakeSubMenu(caption, sub)) return found;
  }
  return nullptr;
}

// Placement "0" puts an item in front of its top-level anchor, "1" at the top of the menu, "-1" at
// its end; with an anchor, "1" and "-1" append to that anchor's pop-up instead. The passes run in
// the order 0, 1, -1.
void CQuorvChartWnd::AddHostMenuItems(CMenu& menu) {
  // Record texts: 0 caption, 1 kind ("0" separator), 2 placement, 3 command
  // id, 4 anchor, 5 enabling flags.
  auto add = [this](CMenu& target, UINT flags, UINT pos, const std::array<std::string, 6>& item, BOOL insert,
                    BOOL alwaysOn) {
    // A separator is never greyed, and alwaysOn passes over the enabling flags of the item.
    UINT state = MF_STRING;
    if (item[1] == "0") state = MF_SEPARATOR;
    else if (!alwaysOn && !IsEnableMenu(ReadInt(item[5]))) state |= MF_GRAYED;
    const UINT id = static_cast<UINT>(ReadInt(item[3]));
    if (insert)
      target.InsertMenu(pos, flags | state, id, item[0].c_str());
    else
      target.AppendMenu(state, id, item[0].c_str());
  };
  for (const auto& item : m_vUserMenu) {
    if (item[2] != "0") continue;
    const int count = static_cast<int>(menu.GetMenuItemCount());
    for (int pos = 0; pos < count; ++pos) {
      CString text;
      menu.GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
      if (!text.IsEmpty() && text == item[4].c_str()) {
        // Each item goes in at the present position of the anchor, which moves down by one. Two
        // items A and B for anchor X thus end up as A, B, X, in the order of the list.
        add(menu, MF_BYPOSITION, static_cast<UINT>(pos), item, TRUE, FALSE);
        break;
      }
    }
  }
  UINT top = 0;
  for (const auto& item : m_vUserMenu) {
    if (item[2] != "1") continue;
    if (item[4].empty()) {
      // Counting top upwards keeps the order of the list: two items land at 0 and 1, and the
      // separator after the loop at 2, ahead of the chart's own items.
      add(menu, MF_BYPOSITION, top++, item, TRUE, FALSE);
    } else if (CMenu* sub = FindOrMakeSubMenu(CString(item[4]), &menu)) {
      add(*sub, 0, 0, item, FALSE, TRUE);
    }
  }
  if (top > 0) menu.InsertMenu(top, MF_BYPOSITION | MF_SEPARATOR);
  const bool others = std::any_of(m_vUserMenu.begin(), m_vUserMenu.end(), [](const auto& i) { return i[2] != "1"; });
  if (!others) return;
  menu.AppendMenu(MF_SEPARATOR);
  for (const auto& item : m_vUserMenu) {
    if (item[2] != "-1") continue;
    if (item[4].empty())
      add(menu, 0, 0, item, FALSE, FALSE);
    else if (CMenu* sub = FindOrMakeSubMenu(CString(item[4]), &menu))
      add(*sub, 0, 0, item, FALSE, FALSE);
  }
}

// Picks the object under the mouse in the order tool, signal mark, empty plot, axis strip, chart,
// and fills one menu for it. The selection members are set before the menu opens because the
// command handlers work from them; OnAreaChartCommand, for one, reads m_pMenuArea.
void CQuorvChartWnd::BuildContextMenu(CQNChartArea* area, int x, int y) {
  m_wndToolTip.HideTip();
  CMenu menu;
  menu.CreatePopupMenu();
  const CPoint point(x, y);
  const BOOL derived = IsDerivedMode();

  // What the click selects: a title item, else a chart line.
  CQNChart* chart = nullptr;
  QNChartTitleItem title;
  // The index is checked against the chart count before it is used, since a title hit need not
  // belong to a chart of this pane.
  if (area->HitTestTitleItems(x, y, title) && title.m_nChartIndex >= 0 &&
      title.m_nChartIndex < area->GetChartCount()) {
    chart = area->m_aptrChart[static_cast<size_t>(title.m_nChartIndex)];
    chart->m_bSelected = TRUE;
  } else {
    int line = -1;
    m_objProp.ClearAllSelections(FALSE);
    chart = m_objProp.GetChartWithPoint(x, y, line);
    if (chart) chart->m_nSelectedLine = line;
  }

  // With option 500 tools and signals are not even looked for, so the click ends in the host
  // branch, which then returns without a menu.
  const BOOL hostOnly = m_objProp.Option(500) != 0;
  CQNToolBase* tool = hostOnly ? nullptr : m_objProp.GetToolWithPoint(x, y);
  const BOOL onSignal = !hostOnly && m_objProp.m_pStrategy && !derived && m_objProp.Option(14) &&
                        m_objProp.HitTestSignal(x, y) >= 0;
  bool plotMenu = false;
  if (tool) {
    m_pSelTool = tool;
    tool->m_bIsSelected = TRUE;
    Repaint();
    if (tool->m_nToolType == 106) {
      menu.AppendMenu(MF_STRING, 534, Res(61160).c_str());
      menu.AppendMenu(MF_STRING, 535, Res(61161).c_str());
      menu.AppendMenu(MF_STRING, 533, Res(61162).c_str());
    } else if (tool->m_nToolType == 143) {
      menu.AppendMenu(MF_STRING, 533, Res(61164).c_str());
    } else {
      menu.AppendMenu(MF_STRING, 535, Res(61163).c_str());
      menu.AppendMenu(MF_STRING, 533, Res(61164).c_str());
    }
    if (tool->m_bIsCopyable) menu.AppendMenu(MF_STRING, 538, Res(61389).c_str());
    if (tool->m_bIsUseLeftExtend || tool->m_bIsUseRightExtend) {
      menu.AppendMenu(MF_SEPARATOR);
      if (tool->m_bIsUseLeftExtend)
        menu.AppendMenu(MF_STRING | (tool->m_bIsLeftExtend ? MF_CHECKED : 0), 543, Res(61394).c_str());
      if (tool->m_bIsUseRightExtend)
        menu.AppendMenu(MF_STRING | (tool->m_bIsRightExtend ? MF_CHECKED : 0), 544, Res(61395).c_str());
    }
    if (tool->m_nToolType == 108 || tool->m_nToolType == 110 || tool->m_nToolType == 130) {
      menu.AppendMenu(MF_SEPARATOR);
      menu.AppendMenu(MF_STRING | (tool->m_bIsLeftExtend ? MF_CHECKED : 0), 542, Res(61399).c_str());
    }
  } else if (onSignal) {
    if (CQNChart* main = m_objProp.GetMainChart()) main->m_bSelected = TRUE;
    Repaint();
    AppendStrategyItems(menu);
    const auto& signals = m_objProp.m_pStrategy->GetSySignalList();
    // LaunchFormulaEditor has no program for the type "msi", so no editor list is offered when the
    // first signal has it.
    if (m_mapMenuSwitch[0] && !signals.empty() && signals[0]->GetField(1) != "msi") {
      CMenu editor;
      editor.CreatePopupMenu();
      // Ids 400 to 499 stand for the signals, hence the limit of 100. OnEditorCommand subtracts
      // 400 to get k back.
      for (size_t k = 0; k < signals.size() && k < 100; ++k)
        editor.AppendMenu(MF_STRING, 400 + k, signals[k]->GetTitle().c_str());
      menu.AppendMenu(MF_SEPARATOR);
      AppendPopup(menu, editor, Res(61378));
    }
  } else if (hostOnly || (!chart && (!area->m_rcArea.PtInRect(point) || area->m_rcPlot.PtInRect(point)))) {
    m_objProp.ClearAllSelections(FALSE);
    m_pMenuArea = area;
    if (m_objProp.m_pNotifyWnd) {
      CPoint screen = point;
      ClientToScreen(&screen);
      // The host gets the pane index and the address of a local point, which it has to read during
      // the call. A non-zero answer means no menu is to follow.
      const LRESULT answer =
          Notify(QNCHT_RBUTTON_UP, static_cast<WPARAM>(m_objProp.GetAreaIndexWithPoint(x, y)),
                 reinterpret_cast<LPARAM>(&screen));
      if (answer || hostOnly) return;
    } else if (hostOnly) {
      return;
    }
    plotMenu = true;
    if (!area->HasMainChart()) menu.AppendMenu(MF_STRING, 522, Res(61167).c_str());
    if (m_objProp.Option(4)) menu.AppendMenu(MF_STRING, 524, Res(61169).c_str());
    if (area->GetChartCount() > 0) {
      menu.AppendMenu(MF_SEPARATOR);
      // The id carries the position in m_aptrChart, and k also counts the charts skipped below.
      // OnAreaChartCommand can therefore subtract 300 and reach the same chart.
      for (size_t k = 0; k < area->m_aptrChart.size() && k < 100; ++k) {
        CQNChart* each = area->m_aptrChart[k];
        // In derived mode just the price chart of record 0 is listed.
        if (derived && !(each->m_bPriceChart && each->m_pIndicator && each->m_pIndicator->GetOhlcId() == 0)) continue;
        menu.AppendMenu(MF_STRING, 300 + k, ChartCaption(each, 61147).c_str());
      }
    }
    // The bar is noted now, since the mouse will be elsewhere by the time a command is picked.
    m_nMenuBarIndex = RightClickBar(x, y);
    menu.AppendMenu(MF_SEPARATOR);
    AppendPercentPopup(menu, derived);
    if (area->HasTools()) menu.AppendMenu(MF_STRING, 537, Res(61158).c_str());
  } else if (!chart) {
    // An axis strip: its property window instead of a menu.
    const CRect& plot = area->m_rcPlot;
    // Below the plot window 7 opens, to the right 9, to the left 8. A strip above the plot opens
    // nothing.
    if (y > plot.bottom) {
      CallPropertyWnd(7);
    } else if (x >= plot.right || x < plot.left) {
      const BOOL right = x >= plot.right;
      CQNChart* owner = area->GetYAxisChart(right);
      if (owner) {
        // The axis counts as having its own range once its chart is shifted or the pane has a
        // margin of its own.
        const BOOL ownRange = owner->GetYShift() != 0 || area->m_dAreaVerMargin != QN_MARGIN_UNSET;
        SetStringProperty("INDI_SEQUENCEID", 0,
                          CString(std::to_string(owner->m_pIndicator ? owner->m_pIndicator->GetSeqId() : -1)));
        SetStringProperty("AXIS_ISOFFSETAREA", 0, ownRange ? "TRUE" : "FALSE");
        SetStringProperty("AXIS_ISOHLCAREA", 0, area->HasOhlcChart() ? "TRUE" : "FALSE");
        CallPropertyWnd(right ? 9 : 8);
      }
    }
    return;
  } else {
    m_pSelChart = chart;
    m_pMenuArea = chart->m_pobjChartArea ? chart->m_pobjChartArea : area;
    chart->m_bSelected = TRUE;
    Repaint();
    CQNChartArea* own = m_pMenuArea;
    const BOOL locked = chart->m_bHostLock;
    const BOOL reverse = ReadInt(chart->GetMiscProp("INDI_ISREVERSEYAXIS")) != 0;
    // Shared by price charts and indicators. Scale type 4 gets no reverse item, and 547 is grey as
    // long as there is no vertical shift to act on.
    auto scaleItems = [&] {
      if (own->GetChartCount() > 1) menu.AppendMenu(MF_STRING, 546, ChartCaption(chart, 61156).c_str());
      if (chart->m_nYScaleType != 4)
        menu.AppendMenu(MF_STRING | (reverse ? MF_CHECKED : 0), 720, ChartCaption(chart, 61157).c_str());
      menu.AppendMenu(MF_STRING | (chart->GetYShift() != 0 ? 0 : MF_GRAYED), 547, Res(61319).c_str());
    };
    if (chart->m_bPriceChart) {
      menu.AppendMenu(MF_STRING, 700, ChartCaption(chart, 61147).c_str());
      // The base series, record 0, does not get item 532; on added series it is grey while the
      // host holds a lock on the chart.
      if (chart->m_pIndicator && chart->m_pIndicator->GetOhlcId() != 0)
        menu.AppendMenu(MF_STRING | (locked ? MF_GRAYED : 0), 532, ChartCaption(chart, 61148).c_str());
      m_nMenuBarIndex = RightClickBar(x, y);
      menu.AppendMenu(MF_SEPARATOR);
      AppendPercentPopup(menu, derived);
      menu.AppendMenu(MF_SEPARATOR);
      if (!derived) {
        AppendOrderPopup(menu, own);
        menu.AppendMenu(MF_SEPARATOR);
      }
      if (m_objProp.m_pStrategy && m_objProp.Option(14)) {
        AppendStrategyItems(menu);
      }
      scaleItems();
    } else {
      const BOOL pattern = IsCandlePattern(chart->m_pIndicator);
      menu.AppendMenu(MF_STRING, 530, ChartCaption(chart, 61147).c_str());
      menu.AppendMenu(MF_STRING | (locked ? MF_GRAYED : 0), 532, ChartCaption(chart, 61148).c_str());
      if (pattern) menu.AppendMenu(MF_STRING, 550, Res(61145).c_str());
      menu.AppendMenu(MF_SEPARATOR);
      AppendOrderPopup(menu, own);
      if (!pattern) {
        menu.AppendMenu(MF_SEPARATOR);
        scaleItems();
      }
    }
    if (!chart->m_aptrTool.empty()) menu.AppendMenu(MF_STRING, 536, Res(61158).c_str());
  }
  // The host's own items are added to the empty-plot menu alone, after the built-in items, because
  // their anchors are looked up among those captions.
  if (plotMenu) AddHostMenuItems(menu);

  CPoint screen = point;
  ClientToScreen(&screen);
  // TrackPopupMenu runs its own message loop until the menu closes, so the flag has to be set
  // before it. OnRButtonAction takes it back.
  m_bMenuOpen = TRUE;
  m_wndToolTip.HideTip();
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Goes from pixel to slot and from slot to a data index of record 0. A point off the bars or a
// missing record gives -1.
int CQuorvChartWnd::RightClickBar(int x, int y) {
  const int slot = m_objProp.GetXIndexWithPoint(x, y, FALSE);
  const CQNOhlcProp* base = Record(0);
  return base && slot >= 0 ? base->GetDataIndex(slot) : -1;
}

// ---- commands 300-499 ----

void CQuorvChartWnd::OnAreaChartCommand(UINT id) {
  // An id below 300 would wrap to a huge unsigned number, so the size test below rejects ids on
  // both sides of the range.
  const size_t k = id - 300;
  if (!m_pMenuArea || k >= m_pMenuArea->m_aptrChart.size()) return;
  CQNChart* chart = m_pMenuArea->m_aptrChart[k];
  QN2::Indicator* indicator = chart->m_pIndicator;
  if (!indicator || !Record(indicator->GetOhlcId())) return;
  if (chart->m_bPriceChart) {
    // A price series is addressed by its OHLC id, an indicator by its sequence id. A failed
    // indicator shows a message in place of its property window.
    CallOHLCChartPropertyWnd(indicator->GetOhlcId());
  } else if (indicator->IsFailed()) {
    const std::string text = indicator->GetTitle() + ":" + Res(61392);
    ::MessageBoxA(GetSafeHwnd(), text.c_str(), nullptr, MB_OK);
  } else {
    CallIndiPropertyWnd(indicator->GetSeqId());
  }
}

void CQuorvChartWnd::OnEditorCommand(UINT id) {
  QN2::Strategy* strategy = m_objProp.m_pStrategy;
  // The list is checked again because k comes from a command id, not from the list itself. Field 1
  // of the signal is the module type that selects the editor.
  const size_t k = id - 400;
  if (!strategy || k >= strategy->GetSySignalList().size()) return;
  QN2::SySignal* signal = strategy->GetSySignalList()[k];
  LaunchFormulaEditor(CString(signal->GetTitle()), CString(signal->GetField(1)));
}

// ---- the formula editors ----

BOOL CQuorvChartWnd::LaunchFormulaEditor(const CString& formula, const CString& moduleType) {
  // An unknown type returns FALSE silently, whereas a missing program or a failed start also shows
  // a message. TRUE says that the process was started, not that the formula was opened.
  const std::string type = moduleType.str();
  const char* program = nullptr;
  if (type == "uid" || type == "usi")
    program = "ql1Editor.exe";
  else if (type == "lid" || type == "lfn" || type == "lsi")
    program = "Lumaset.exe";
  if (!program) return FALSE;
  // Only the program folder is searched, never the working directory or
  // the search path; the formula name is one argument whatever it holds.
  const std::string path = platform::ModuleFolder() + "/" + program;
  struct stat info{};
  // The regular-file test matters because a folder can pass the X_OK test too.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
    ::MessageBoxA(GetSafeHwnd(), (std::string(program) + ": " + Res(61951)).c_str(), nullptr, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  // argv wants writable char pointers, so the name is copied into a local string. Both name and
  // type have to live until posix_spawn returns; the child then has its own copy.
  std::string name = formula.str();
  std::vector<char*> argv = {const_cast<char*>(program), const_cast<char*>("-Pelmorin"),
                             const_cast<char*>("-editor"), name.data(), const_cast<char*>(type.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself, and 0 is success. The two null arguments mean no
  // file actions and default attributes.
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    ::MessageBoxA(GetSafeHwnd(), (std::string(program) + ": " + Res(61951)).c_str(), nullptr, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  // The editor runs on its own; its exit is collected so no zombie stays.
  platform::ReapInBackground(child);
  return TRUE;
}
