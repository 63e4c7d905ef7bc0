// The streaming tab of the VMOTC new order screen: a click orders at the
// shown rate with a slippage, once the user has confirmed that streaming
// orders go at once; with "chkIFD" a closing limit, stop or trail follows
// (with "chkOCO" a limit and a stop, the stop as the third leg), priced
// from the shown rate and the pip distances. And the panel's layout.
#include <algorithm>
#include <cstring>
#include <string>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "platform/window.h"
#include "scrmarket/MarketScreens.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_utl/ShownArea.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::Show;
using scrorder::Ctl;

constexpr int kHeightWithIFD = 590, kHeightPlain = 395;
// Below the screen's tab control, at either height: room for the bottom
// line of the tab's frame inside the window.
constexpr int kTabFoot = 8;

int Distance(const Ctl& edit) { return _BSTR2Int(SysAllocStringSjis(edit.Value())); }

int SendStreaming(IZBFXOrder* order, IUXControl* panel, const std::string& market, const std::string& code,
                  const std::string& quantity, const std::string& side, const std::string& price) {
  Ctl slippageEdit(panel, "edtSlippage"), ifd(panel, "chkIFD");
  if (!slippageEdit || !ifd) return 0;
  const std::string slippage = slippageEdit.Value();
  const char* m = market.c_str();
  const char* c = code.c_str();
  if (!scrorder::Checked(ifd.p)) {
    Ctl openClose(panel, "opnClose");
    if (!openClose) return 0;
    return scrmarket::DoSendNormal_QWT(order, "2", m, c, quantity.c_str(), "2", side.c_str(),
                                       openClose.Extra().c_str(), price.c_str(), "7", nullptr, nullptr,
                                       slippage.c_str(), nullptr);
  }
  Ctl oco(panel, "chkOCO"), expiry(panel, "ctlExp"), limitEdit(panel, "edtLmt"), stopEdit(panel, "edtStp");
  if (!oco || !expiry || !limitEdit || !stopEdit) return 0;
  const std::string tif = expiry.Extra();
  std::string date;
  if (tif == "8") {
    Ctl gtd(panel, "gtdDate");
    if (!gtd) return 0;
    char digits[11] = {};
    GetGTDDate(digits, gtd.p);
    date = digits;
  }
  _ST_PRC_INFO* info = scrorder::ScreenPriceInfo(slippageEdit.p);
  char limit[32] = {}, stop[32] = {};
  const char s = side.empty() ? '\0' : side[0];
  // Prices of more than ten decimals, or no rate at all, send nothing.
  if (!ComputeLmtPriceEx(info, price.c_str(), s, Distance(limitEdit), limit) ||
      !ComputeRvsLmtPriceEx(info, price.c_str(), s, Distance(stopEdit), stop))
    return 0;
  const std::string closing = side == "2" ? "1" : "2";
  if (scrorder::Checked(oco.p)) {
    // The stop goes as the third leg, as the IFD-OCO of the order button
    // sends it: without it the server would not know the stop asked for.
    return scrmarket::DoSendIFDOCO_QWT(order, "8", m, c, quantity.c_str(), "2", side.c_str(), "1", price.c_str(), "7",
                                       nullptr, nullptr, slippage.c_str(), nullptr, "8", m, c, nullptr, "2",
                                       closing.c_str(), "2", limit, tif.c_str(), nullptr, nullptr, slippage.c_str(),
                                       date.c_str(), "8", m, c, quantity.c_str(), "3", closing.c_str(), "2", nullptr,
                                       tif.c_str(), nullptr, stop, nullptr, nullptr);
  }
  Ctl width(panel, "edtAdj"), type(panel, "OdrTp");
  if (!width || !type) return 0;
  const std::string kind = type.Value();
  std::string trail;
  bool hasTrail = false;
  switch (kind.empty() ? '\0' : kind[0]) {
    case '2':
      stop[0] = '\0';
      break;
    case '3':
      limit[0] = '\0';
      break;
    case '9':
      limit[0] = '\0';
      trail = width.Value(), hasTrail = true;
      break;
    default:
      return 0;
  }
  return scrmarket::DoSendIFD_QWT(order, "7", m, c, quantity.c_str(), "2", side.c_str(), "1", price.c_str(), "7",
                                  nullptr, nullptr, slippage.c_str(), nullptr, "7", m, c, nullptr, kind.c_str(),
                                  closing.c_str(), "2", limit, tif.c_str(), hasTrail ? trail.c_str() : nullptr, stop,
                                  slippage.c_str(), date.c_str());
}

int QwtStreamButton(IUXControl* sender) {
  Ctl confirm(sender, "chkConfirm");
  if (!confirm) return 0;
  if (!scrorder::Checked(confirm.p)) {
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1036")), kErrorCaption, 16);
    return 0;
  }
  IZBFXOrder* order = nullptr;
  std::string market, code, quantity;
  if (!scrmarket::StreamOrder(sender, "OnStreamOdr_VMOTC", 963, &order, &market, &code, &quantity)) return 0;
  const std::string side = scrorder::TextOf(sender, &IUXControl::get_Param);
  const std::string price = scrorder::TextOf(sender, &IUXControl::get_Text);
  Ctl other(sender, side == "2" ? "btn_Buy" : "btn_Sell");
  zb_ctl::Held<IUXGateWay> panel;
  if (sender->GetGateCtrl(&panel.p) != S_OK || !panel) return 0;
  if (scrorder::Refused(sender, scrorder::StreamRefusal(panel.p))) return 0;
  if (!SendStreaming(order, panel.p, market, code, quantity, side, price)) return 0;
  zb_ctl::Held<IUXControl> parent;
  if (panel->GetParentCtrl(&parent.p) == S_OK && parent) OnEnableStreamBtns(parent.p, 0, "1");
  OnStreamBtnEnable(sender, 0);
  order->SetOrderBtn(sender);
  if (other) order->SetOrderNxtBtn(other.p);
  return 0;
}


// A screen inside the main window's client area (a child window) that has
// grown past the lower edge of what the area shows moves up by what it
// overhangs, no higher than the area's top, so that its foot (the closing
// order's part) can be reached; its size and left stay.
void KeepFootInClientArea(HWND window) {
  if (!(GetWindowLong(window, GWL_STYLE) & WS_CHILD)) return;
  const HWND parent = GetParent(window);
  RECT placed{};
  if (!parent || !GetWindowRect(window, &placed)) return;
  const RECT shown = ShownClientArea(parent);
  const LONG overhang = placed.bottom - shown.bottom;
  if (overhang <= 0 || placed.top <= shown.top) return;
  POINT at{placed.left, std::max(shown.top, placed.top - overhang)};
  MapWindowPoints(nullptr, parent, &at, 1);
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int StreamingIFD(IUXControl* sender) {
  const bool on = scrorder::Checked(sender);
  zb_ctl::Held<IUXGateWay> gate;
  if (sender->GetGateCtrl(&gate.p) != S_OK || !gate) return 1;
  Ctl openClose(gate.p, "opnClose"), title(gate.p, "ctlTitle1");
  if (!openClose || !title) return 1;
  zb_ctl::Held<IUXGateWay> screen;
  zb_ctl::Held<IOleWindow> window;
  HWND hwnd = nullptr;
  if (gate->GetParentGate(&screen.p) == S_OK && screen &&
      screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window.p)) == S_OK && window &&
      window->GetWindow(&hwnd) == S_OK && hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int height = on ? kHeightWithIFD : kHeightPlain;
    // A screen of a fixed size keeps its window within its limits: they
    // become the new height, so the window takes it and the user still
    // cannot size it.
    zb_ctl::Held<IUXFrameBase> base;
    if (screen->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&base.p)) == S_OK && base) {
      base->put_MinHeight(height);
      base->put_MaxHeight(height);
    }
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE);
    // The tab control follows the screen's height, its frame ending above
    // the window's foot, and the panel follows the tab, ending above the
    // bottom line of the tab's frame; it keeps its place right of the
    // frame's left line.
    RECT client{}, tab{}, panel{};
    if (Ctl tabs(screen.p, "tabMain"); tabs && GetClientRect(hwnd, &client) && tabs.p->GetCtrlRect(&tab) == S_OK &&
                                       gate->GetCtrlRect(&panel) == S_OK && client.bottom - kTabFoot > tab.top) {
      const LONG grown = client.bottom - kTabFoot - tab.bottom;
      tabs.p->Move(tab.left, tab.top, tab.right - tab.left, tab.bottom + grown - tab.top, nullptr);
      gate->Move(panel.left - tab.left, 0, panel.right - panel.left, panel.bottom + grown - panel.top, nullptr);
    }
    if (on) KeepFootInClientArea(hwnd);
  }
  Show(openClose.p, !on);
  Show(title.p, on);
  return 1;
}

int ClosingType(IUXControl* sender) {
  zb_ctl::Held<IUXCtlTable> table;
  if (!GetControl(sender, "tblSIFD", &table.p) || !table) return 0;
  const std::string value = scrorder::TextOf(sender, &IUXControl::get_Value);
  const char code = value.empty() ? '\0' : value[0];
  if ((code >= '1' && code <= '8') || code == 'A' || code == 'O') table->RowHide(1, VARIANT_TRUE);
  if (code == '9') table->RowHide(1, VARIANT_FALSE);
  return 1;
}

int ClosingOCO(IUXControl* sender) {
  zb_ctl::Held<IUXCtlTable> table;
  if (!GetControl(sender, "tblSIFD", &table.p) || !table) return 0;
  table->ShowControl(scrorder::Checked(sender) ? VARIANT_FALSE : VARIANT_TRUE);
  return 1;
}


int Pattern(IUXControl* sender) {
  _TRADE_OPT* options = nullptr;
  if (!get_TradeOpt(sender, &options) || !options) return 0;
  Ctl limit(sender, "edtLmt"), stop(sender, "edtStp");
  if (!limit || !stop) return 0;
  const char* chosen = GetPricePattern(sender);
  const char p = chosen ? chosen[0] : '\0';
  const std::string l = p == '1'   ? scrmarket::OptionText(options->szSLimit, sizeof options->szSLimit)
                        : p == '2' ? scrmarket::OptionText(options->szMLimit, sizeof options->szMLimit)
                                   : scrmarket::OptionText(options->szLLimit, sizeof options->szLLimit);
  const std::string s = p == '1'   ? scrmarket::OptionText(options->szSStop, sizeof options->szSStop)
                        : p == '2' ? scrmarket::OptionText(options->szMStop, sizeof options->szMStop)
                                   : scrmarket::OptionText(options->szLStop, sizeof options->szLStop);
  scrorder::SetText(limit.p, &IUXControl::put_Value, l);
  scrorder::SetText(stop.p, &IUXControl::put_Value, s);
  return 1;
}

int CreateStreaming(IUXControl* sender) {
  _TRADE_OPT* options = nullptr;
  if (!get_TradeOpt(sender, &options) || !options) return 0;
  if (Ctl title(sender, "ctlTitle1"); title) Show(title.p, false);
  Ctl isNew(sender, "rbNew"), settle(sender, "rbSettle"), fifo(sender, "rbFIFO");
  if (!isNew || !settle || !fifo) return 0;
  const char openClose = options->szOpenClose[0];
  if (openClose == '1') scrorder::SetChecked(isNew.p);
  if (openClose == '2') scrorder::SetChecked(settle.p);
  if (openClose == '3') scrorder::SetChecked(fifo.p);
  const char pattern = options->szPattern[0];
  Ctl radio(sender, pattern == '2' ? "rbB" : pattern == '3' ? "rbC" : "rbA");
  if (!radio) return 0;
  scrorder::SetChecked(radio.p);
  Pattern(radio.p);
  if (!scrmarket::ShowSlippage(sender, *options)) return 0;
  const char expire = options->szExpire[0];
  Ctl day(sender, "rbDay"), gtc(sender, "rbGTC"), gtd(sender, "rbGtd");
  if (!day || !gtc || !gtd) return 0;
  scrmarket::CheckExpiry(day.p, gtc.p, gtd.p, expire);
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int OnStreamOdr_VMOTC(IUXControl* sender) {
  scrmarket::Guarded("OnStreamOdr_VMOTC", [&] { return sender ? QwtStreamButton(sender) : 0; });
  return 0;
}

SCRMARKET_EXPORT int OnChkIFDOnStreaming(IUXControl* sender) {
  return scrmarket::Guarded("OnChkIFDOnStreaming", [&] { return sender ? StreamingIFD(sender) : 1; });
}

SCRMARKET_EXPORT int CmbChgStreamIFD(IUXControl* sender) {
  return scrmarket::Guarded("CmbChgStreamIFD", [&] { return sender ? ClosingType(sender) : 0; });
}

SCRMARKET_EXPORT int OnChkSIFDOCO(IUXControl* sender) {
  return scrmarket::Guarded("OnChkSIFDOCO", [&] { return sender ? ClosingOCO(sender) : 0; });
}

SCRMARKET_EXPORT int OnClickPattern(IUXControl* sender) {
  return scrmarket::Guarded("OnClickPattern", [&] { return sender ? Pattern(sender) : 0; });
}

SCRMARKET_EXPORT int OnCreateStrmOrder_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateStrmOrder_VMOTC", [&] { return sender ? CreateStreaming(sender) : 0; });
}

}  // extern "C"
