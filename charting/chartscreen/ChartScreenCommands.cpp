// Chart commands that need the screen as well as its chart control: the
// chart settings on a page, the CSV export of the chart's data and the
// trendline-extension pop-up under its tool-bar button.
#include "QCChartDlg.h"

#include "ChartScreenUtil.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/rc.h"
#include "platform/toolkit/frame.h"

#include <QToolBar>
#include <QWidget>

namespace {

constexpr UINT kCsvFilterText = 34313;
constexpr UINT kDrawingToolbar = 1154;
constexpr UINT kLineExtendButton = 34177;
constexpr UINT kLineExtendMenu = 1156;

}  // namespace

// The price indicator's sequence id is put in a chart property before the settings open, so the id
// is already there when ShowSymbolProperty runs. A chart without a price indicator opens nothing.
void CQCChartDlg::OpenChartSettingsPage(int page) {
  if (!m_pChart) return;
  QN2::Indicator* price = m_pChart->FindIndicator("OHLC", 0);
  if (!price) return;
  CString seq;
  seq.Format("%d", price->GetSeqId());
  m_pChart->SetStringProperty("INDI_SEQUENCEID", 0, seq);
  int handled = 0;
  ShowSymbolProperty(&handled, page, nullptr);
  m_pChart->Redraw(1);
}

// Makes a file name from the symbol by replacing path separators and colons: "EUR/USD" becomes
// "EUR-USD". Without a main series the name is empty and the dialog opens with no suggestion.
CString CQCChartDlg::ExportFileName() const {
  QN2::OHLCData* base = MainSeries();
  CString name(base ? base->GetSymbolName().c_str() : "");
  for (const char* separator : {"/", "\\", ":"}) name.Replace(separator, "-");
  return name;
}

void CQCChartDlg::ExportChartData() {
  if (!m_pChart) return;
  CString filter;
  filter.Format("%s(*.csv)|*.csv|", qcchart::LoadResourceText(kCsvFilterText).GetString());
  const CString name = ExportFileName();
  CFileDialog dialog(FALSE, "csv", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, nullptr);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // There is no return between this and EndWaitCursor; an early exit added here would have to end
  // the wait cursor itself.
  BeginWaitCursor();
  m_pChart->ExportToFile(0, path, 0, 0);
  CString quoted;
  // The quotes keep a path with spaces together as one name when the shell opens the exported
  // file.
  quoted.Format("\"%s\"", path.GetString());
  ShellExecuteA(GetSafeHwnd(), nullptr, quoted, nullptr, nullptr, SW_SHOWNORMAL);
  EndWaitCursor();
}

// Finds the tool-bar button step by step; a missing link makes all later ones null, so the one
// test of `shown` covers the whole chain.
void CQCChartDlg::ShowLineExtendMenu() {
  auto* main = dynamic_cast<CXTPMDIFrameWnd*>(AfxGetMainWnd());
  CXTPCommandBars* bars = main ? main->GetCommandBars() : nullptr;
  CXTPToolBar* bar = bars ? bars->GetToolBar(kDrawingToolbar) : nullptr;
  CXTPControl* button = bar ? bar->GetControls()->FindControl(static_cast<int>(kLineExtendButton)) : nullptr;
  auto* strip = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
  QWidget* shown = strip && button && button->GetAction() ? strip->widgetForAction(button->GetAction()) : nullptr;
  if (!shown) return;
  // Menus are placed in screen coordinates, so the button's own top left corner is converted
  // first.
  const QPoint corner = shown->mapToGlobal(QPoint(0, 0));
  CMenu menu;
  {
    AfxResourceModule scope("QCChart", 0);
    if (!menu.LoadMenu(kLineExtendMenu)) return;
  }
  // The loaded resource is a menu bar; its first sub-menu is what can pop up. Passing this dialog
  // as owner sends the chosen command here.
  if (CMenu* items = menu.GetSubMenu(0)) items->TrackPopupMenu(TPM_LEFTBUTTON, corner.x(), corner.y(), this);
}
