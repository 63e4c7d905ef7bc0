// The account screens of both brokers: the margin rate, real leverage and
// transferable amount as texts, the account status cell coloured by the
// rules in the account linker's Param, the buttons' style, and a money
// transfer: the amount checked, the server's confirmation shown in its
// dialog, the confirmed transfer sent once, and its result. Also the redraw
// of the good-till-date control.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MarketTexts.h"
#include "scrorder/OrderControls.h"
#include "PositionParts.h"
#include "platform/mfc/dc.h"
#include "scrmarket/MarketAccount.h"
#include "scrorder/OrderExports.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXGdi.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using scrmarket::TextAt;
using scrorder::Ctl;

// StatusColours writes these HashData slots on the status cell and StatusCell reads them back
// while drawing, so both must use the same numbers. A flag of 0 means that no rule applied.
constexpr LONG kFlagSlot = 10, kBackSlot = 100, kTextSlot = 200;
constexpr LONG kWhite = 16777215, kBlack = 0;
// These texts are Shift-JIS bytes, as ValueText and the reply fields are, so they can be compared
// and joined without conversion. A second byte that is a plain character, such as the s here, also
// ends the hex escape before it.
constexpr char kShortOfMargin[] = "\x8f\xd8\x8b\x92\x8b\xe0\x95s\x91\xab";  // 証拠金不足
constexpr char kTimes[] = "\x94{";                                         // 倍
constexpr char kAtMostOnce[] = "1\x94{\x88\xc8\x89\xba";                   // 1倍以下
constexpr char kYen[] = "\x89~";                                           // 円

// A null pointer and a null BSTR both give an empty text, which the callers take as nothing to
// show.
std::string ValueText(const BSTR* value) { return value && *value ? SjisFromBSTR(*value) : std::string(); }

// The sender's Text set with its events held back.
void ShowText(IUXControl* sender, const std::string& text) {
  sender->LockEvent(VARIANT_TRUE);
  scrorder::SetText(sender, &IUXControl::put_Text, text);
  sender->LockEvent(VARIANT_FALSE);
}

// An unlocked set lets the control's events fire and a locked one holds them back, so changing
// `locked` at a call can change what the screen does next.
void SetValue(IUXControl* control, const std::string& text, bool locked = false) {
  if (locked) control->LockEvent(VARIANT_TRUE);
  scrorder::SetText(control, &IUXControl::put_Value, text);
  if (locked) control->LockEvent(VARIANT_FALSE);
}

int FocusSpinEdit(IUXControl* sender) {
  Ctl spin(sender, "spinEdit");
  if (!spin) return 0;
  SetFocus(spin.p, TRUE);
  return 1;
}

// An empty value leaves the sender's text as it is. The formatter returns a reference to the
// `text` passed in, which therefore has to outlive the ShowText call.
int Shown(IUXControl* sender, const BSTR* value, const std::string& (*format)(const std::string&, std::string&)) {
  if (!sender) return 1;
  const std::string v = ValueText(value);
  std::string text;
  if (!v.empty()) ShowText(sender, format(v, text));
  return 1;
}

const std::string& MarginText(const std::string& v, std::string& out) { return out = v + " %"; }

// Reads v[0], so v must not be empty; Shown makes sure of that. "2.5" keeps its figure and gets
// the unit, "0.8" and "1" become the fixed at-most-once text, and a negative figure is shown as it
// is with the unit.
const std::string& LeverageText(const std::string& v, std::string& out) {
  return out = v[0] == '-' || std::atof(v.c_str()) > 1.0 ? v + " " + kTimes : std::string(kAtMostOnce);
}

int AvailableValue(IUXControl* sender, const BSTR* value) {
  Ctl target(sender, "ctlTransferAvailableValue");
  if (!sender || !target) return 0;
  const std::string v = ValueText(value);
  if (!v.empty()) {
    // Text that starts with a minus sign, a lone "-" included, goes out without the yen unit;
    // "5000" gets it.
    const std::string text = v[0] == '-' ? v : v + " " + kYen;
    SetValue(target.p, text);
    ShowText(sender, text);
  }
  // The focus moves to the entry field even when there was no value to show.
  FocusSpinEdit(sender);
  return 1;
}

// The response header's result code (at 20); above 100 the reply failed.
int32_t Status(intptr_t header) {
  int32_t status = 0;
  // A null header leaves the status at 0, which the callers count as success, so they test the
  // data and its length as well. memcpy reads the code without requiring an aligned address.
  if (header) std::memcpy(&status, reinterpret_cast<const unsigned char*>(header) + 20, sizeof status);
  return status;
}

// A field of the linker's response format by its index: its text in the
// reply; empty when the format or the reply does not hold it.
std::string ResponseField(IUXControl* sender, LONG index, const unsigned char* data, intptr_t length) {
  zb_ctl::Held<IUXDataLinker> linker;
  zb_ctl::Held<IUXDataSpec> spec;
  zb_ctl::Held<IUXDataFormats> formats;
  zb_ctl::Held<IUXDataBasis> field;
  // Each interface is fetched from the one before it, so the first step that fails ends the search
  // with an empty text.
  if (!sender || sender->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker.p)) != S_OK || !linker ||
      linker->get_DataSpecPtr(&spec.p) != S_OK || !spec || spec->GetResponseFormat(&formats.p) != S_OK || !formats ||
      formats->GetFormat(index, &field.p) != S_OK || !field)
    return {};
  // The starting values fail the check below, so a getter that writes nothing counts as a missing
  // field.
  LONG at = -1, size = 0;
  field->get_DataOffset(&at);
  field->get_Size(&size);
  // The field must lie wholly inside the reply: offset 20 with size 10 needs a length of at least
  // 30.
  if (at < 0 || size <= 0 || at + size > length) return {};
  return TextAt(data, static_cast<size_t>(at), static_cast<size_t>(size));
}

// Param holds rules split by '|', each a status, ':' and a back colour with an optional ';' and
// text colour. With "A:RGB(255,0,0);RGB(0,0,0)|B:RGB(0,0,255)", status A stores back 255 and text
// 0, while B stores back 16711680 and text -1. The colours are only stored here; StatusCell draws
// with them.
int StatusColours(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  // A failed or empty reply returns before the slots are written, so the cell keeps the colours of
  // the last good reply.
  if (length == 0 || !data || Status(header) > 100) return 0;
  Ctl cell(sender, "ctlAccountStatus");
  if (!cell) return 0;
  const auto* reply = reinterpret_cast<const unsigned char*>(data);
  const std::string status = ResponseField(sender, 6, reply, length);
  std::string amount = ResponseField(sender, 8, reply, length);
  // The commas are removed within the buffer while the string's size stays the same, so the amount
  // is read through c_str() up to its ending zero.
  RemoveComma(amount.data());
  const long long sign = std::atoll(amount.c_str());
  LONG flag = 0, back = kWhite, text = kBlack;
  const std::string rules = scrorder::TextOf(sender, &IUXControl::get_Param);
  // The end of the last rule is clamped to the text's size, which moves start to size + 1 and ends
  // the loop.
  for (size_t start = 0; start <= rules.size();) {
    const size_t end = std::min(rules.find('|', start), rules.size());
    const std::string rule = rules.substr(start, end - start);
    const size_t colon = rule.find(':');
    // The whole status before the colon must match; a rule without a colon is compared in full and
    // gives no colours.
    if (rule.substr(0, colon) == status) {
      // The shortage status is coloured only while the amount is negative. Otherwise the search
      // still stops here with the default colours and flag 0, and later rules are not tried.
      if (status != kShortOfMargin || sign < 0) {
        const std::string colours = colon == std::string::npos ? "" : rule.substr(colon + 1);
        const size_t semi = colours.find(';');
        back = ParseRGBText(colours.substr(0, semi).c_str());
        // -1 marks a missing text colour, which StatusCell replaces with black.
        text = semi == std::string::npos ? -1 : ParseRGBText(colours.substr(semi + 1).c_str());
        flag = 1;
      }
      break;
    }
    start = end + 1;
  }
  // Written even when no rule matched, so that a flag of 0 clears the colouring left by an earlier
  // reply.
  cell->put_HashData(kFlagSlot, flag);
  cell->put_HashData(kBackSlot, back);
  cell->put_HashData(kTextSlot, text);
  return 1;
}

// Fills (left, top, right - 1, bottom - 2) with `back` unless it is
// CLR_NONE, then draws the text left-aligned and vertically centred in
// `color` with the style's font.
void Paint(HDC hdc, const RECT& rect, st_gdi_state* style, const std::string& text, COLORREF back, COLORREF color) {
  CDC* dc = CDC::FromHandle(hdc);
  CFont* oldFont = nullptr;
  if (style && style->content && style->content->font) oldFont = dc->SelectObject(style->content->font);
  if (back != CLR_NONE) {
    // Pen and brush share one colour, so the rectangle shows no separate outline.
    CPen pen(PS_SOLID, 1, back);
    CBrush brush(back);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(rect.left, rect.top, rect.right - 1, rect.bottom - 2);
    // The old objects go back before pen and brush leave the scope, since a GDI object must not be
    // destroyed while it is selected into a device context.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  const int mode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = dc->SetTextColor(color);
  // DrawText takes a rectangle it may change, so it gets a copy. DT_NOPREFIX keeps an ampersand in
  // the text as a visible character.
  RECT box = rect;
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(mode);
  if (oldFont) dc->SelectObject(oldFont);
}

// Draws with what StatusColours stored on this same control. It returns 1 when the text was drawn
// or is empty, and 0 when there is text but no rule's colours or nothing to draw on.
int StatusCell(IUXControl* sender, HDC dc, const RECT* rect, st_gdi_state* style, const BSTR* text) {
  const std::string shown = " " + ValueText(text);
  // A size of 1 is just the leading space, so the text itself was empty.
  if (shown.size() == 1) return 1;
  if (!sender || !dc || !rect) return 0;
  LONG flag = 0, back = kWhite, color = kBlack;
  sender->get_HashData(kFlagSlot, &flag);
  if (flag == 0) return 0;
  sender->get_HashData(kBackSlot, &back);
  sender->get_HashData(kTextSlot, &color);
  // A malformed colour is drawn as the cell's default.
  Paint(dc, *rect, style, shown, back < 0 ? kWhite : static_cast<COLORREF>(back),
        color < 0 ? kBlack : static_cast<COLORREF>(color));
  return 1;
}

// Unlike StatusCell it needs no rules: the back colour travels in the control's user data, and the
// result is 1 in every case.
int DatedCell(IUXControl* sender, HDC dc, const RECT* rect, st_gdi_state* style, const BSTR* text) {
  const std::string shown = " " + ValueText(text);
  if (shown.size() == 1 || !sender || !dc || !rect) return 1;
  void* data = nullptr;
  sender->get_UsrData(&data);
  // The user data pointer is used as a number, not an address; its low 24 bits are the colour.
  const auto back = static_cast<COLORREF>(reinterpret_cast<uintptr_t>(data) & 0xFFFFFF);
  // A colour with any channel at 255, such as white or pure red, is not filled, so what is already
  // behind the text stays visible.
  const bool full = GetRValue(back) == 255 || GetGValue(back) == 255 || GetBValue(back) == 255;
  // On these three pale backgrounds the text is black whatever the style says; elsewhere the
  // style's colour is used, or black if it has none.
  const bool pale = back == RGB(185, 223, 247) || back == RGB(247, 247, 185) || back == RGB(247, 185, 247);
  const COLORREF styleColor =
      style && style->content && style->content->color != CLR_NONE ? style->content->color : RGB(0, 0, 0);
  Paint(dc, *rect, style, shown, full ? CLR_NONE : back, pale ? RGB(0, 0, 0) : styleColor);
  return 1;
}

int ButtonColour(IUXControl* sender, const char* button) {
  // This lookup only tests that the button exists; SetORDBTNColor gets the name and finds it
  // through the sender.
  Ctl found(sender, button);
  if (!found) return 0;
  // The call takes the side text over.
  SetORDBTNColor(sender, SysAllocStringSjis("2"), button);
  return 1;
}

// An amount of whole yen: digits with thousands separators; its digits,
// or empty when the text is anything else or the amount is 0.
std::string CheckedAmount(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == ',') continue;
    // The cast matters because isdigit is undefined for negative values, which the bytes of
    // Shift-JIS text can be. A sign or a decimal point also ends here, so "-5" and "12.5" give an
    // empty result.
    if (!std::isdigit(static_cast<unsigned char>(c))) return {};
    digits += c;
  }
  // Leading zeros are dropped: "007" gives "7", and "000" has no other digit and gives empty.
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// First step of a transfer: the checked amount goes into ctlTransferValue, which Confirm later
// reads as the amount being asked for. An empty entry and an invalid one get different messages,
// and both leave the sender enabled for another try.
int CheckValue(IUXControl* sender) {
  Ctl transfer(sender, "ctlTransferValue"), input(sender, "edtInputValue");
  if (!sender || !transfer || !input) return 0;
  const std::string entered = input.Value();
  if (entered.empty()) {
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1038")), kErrorCaption, 16);
    return 0;
  }
  // Only a whole positive number of yen goes on, and as its digits.
  const std::string amount = CheckedAmount(entered);
  if (amount.empty()) {
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1041")), kErrorCaption, 16);
    return 0;
  }
  // Disabled before the amount is set, so the sender cannot be clicked again once a transfer is
  // under way.
  sender->EnableControl(VARIANT_FALSE);
  SetValue(transfer.p, amount);
  return 1;
}

void Enable(IUXControl* button) {
  if (button) button->EnableControl(VARIANT_TRUE);
}

// Second step: shows the server's figures in a modal dialog and, on consent, moves the amount from
// ctlTransferValue to ctlConfirmedTransferValue. A filled first control means asked for, a filled
// second one means sent and awaiting its result. `withdrawal` selects the dialog and the place of
// its first figure.
int Confirm(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length, bool withdrawal) {
  Ctl button(sender, "btnConfirm");
  if (!button) return 1;
  if (length == 0 || !data || Status(header) > 100) {
    // After a failed reply with a header the button is enabled again, so the user can retry.
    if (header) Enable(button.p);
    return 0;
  }
  Ctl asked(sender, "ctlTransferValue");
  // A reply of a transfer no longer asked for (a repeated reply, or one
  // after the transfer went out) opens nothing.
  if (asked && asked.Value().empty()) return 0;
  const auto* reply = reinterpret_cast<const unsigned char*>(data);
  const size_t size = static_cast<size_t>(length);
  // Takes up to 30 bytes and stops at the reply's end: with a size of 150, offset 138 yields at
  // most 12 bytes and offset 158 an empty text. The first test also keeps size - at from wrapping
  // around.
  auto field = [&](size_t at) { return size > at ? TextAt(reply, at, std::min<size_t>(30, size - at)) : std::string(); };
  zb_ctl::Held<IUXWndDialog> dialog;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) +
                           (withdrawal ? "scr\\FXVMT02D2511.zsx" : "scr\\FXVMT02D2521.zsx");
  // Starts as 0, so a dialog that does not open takes the same path as one that was declined.
  LONG result = 0;
  if (OpenScreen(path.c_str(), &dialog.p, sender) && dialog) {
    zb_ctl::Held<IUXControl> root;
    dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root.p));
    zb_ctl::Held<IUXCtlTable> table;
    if (root && GetControl(root.p, "tbl1", &table.p) && table) {
      PutTblCellValue(ORD_FREE, table.p, 0, 2, field(withdrawal ? 188 : 158).c_str());
      PutTblCellValue(ORD_FREE, table.p, 2, 2, field(138).c_str());
      PutTblCellValue(ORD_FREE, table.p, 3, 2, (field(218) + " " + kYen).c_str());
    }
    // Disabled while the dialog is open, and it stays so after consent until ResultMessage enables
    // it again.
    button->EnableControl(VARIANT_FALSE);
    dialog->DoModal(&result);
  }
  if (result == 1) {
    Ctl date(sender, "ctlTransferDate"), confirmedDate(sender, "ctlConfirmedTransferDate"),
        confirmedValue(sender, "ctlConfirmedTransferValue");
    if (!date || !asked || !confirmedDate || !confirmedValue) return 0;
    // The date is set first and with events held, so it is in place when the value below is set
    // with its events free.
    SetValue(confirmedDate.p, date.Value(), true);
    // Read before the control is emptied, because the same text is passed on afterwards.
    const std::string amount = asked.Value();
    // Asked for no more: a repeated confirmation finds nothing to send.
    SetValue(asked.p, "", true);
    SetValue(confirmedValue.p, amount);
    return 1;
  }
  Ctl requery(sender, "ctlRequeryValue");
  if (!requery) return 0;
  // Declined: this set is unlocked, so the control's events can fire, while the asked amount below
  // is cleared silently. The button and the focus then return for a new entry.
  SetValue(requery.p, "");
  if (asked) SetValue(asked.p, "", true);
  Enable(button.p);
  FocusSpinEdit(sender);
  return 0;
}

// Last step: reports the outcome once, then prepares the screen for the next transfer. The amount
// left by Confirm in ctlConfirmedTransferValue is the mark that a result is still due.
int ResultMessage(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  zb_ctl::Held<IUXCtlButton> button;
  zb_ctl::Held<IUXCtlEdit> spin;
  // Both controls must exist and offer the button and edit interfaces; on a screen without them
  // there is nothing to do and the result is 1.
  if (!GetControl(sender, "btnConfirm", &button.p) || !button || !GetControl(sender, "spinEdit", &spin.p) || !spin)
    return 1;
  Ctl confirm(sender, "btnConfirm"), spinEdit(sender, "spinEdit");
  if (length == 0 || !data || Status(header) > 100) {
    if (header) Enable(confirm.p);
    return 0;
  }
  Ctl cell(sender, "cell_MSG");
  if (!cell) return 0;
  // One result per confirmed transfer: a repeated reply shows nothing.
  Ctl sent(sender, "ctlConfirmedTransferValue");
  if (sent && sent.Value().empty()) return 0;
  // Cleared before the message box opens, because a modal box keeps handling messages and a
  // repeated reply could arrive meanwhile.
  if (sent) SetValue(sent.p, "", true);
  // A Param of "1" selects ERR_1039 for the box and ERR_1044 for the note; any other value selects
  // ERR_1040 and ERR_1043.
  const bool out = scrorder::TextOf(sender, &IUXControl::get_Param) == "1";
  const std::string caption(static_cast<const char*>(GetString("STR_1000")));
  MsgBox(sender, static_cast<const char*>(GetString(out ? "ERR_1039" : "ERR_1040")), caption.c_str(), 64);
  const std::string note(static_cast<const char*>(GetString(out ? "ERR_1044" : "ERR_1043")));
  Enable(confirm.p);
  SetValue(cell.p, note);
  SetValue(spinEdit.p, "");
  FocusSpinEdit(sender);
  return 1;
}

// Reaches the native window inside the date control through its gateway and IOleWindow. If any
// step fails, window stays null and nothing is redrawn; the result is 0 either way.
int Invalidate(IUXControl* sender) {
  Ctl date(sender, "gtdDate");
  if (!date) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  zb_ctl::Held<IOleWindow> ole;
  HWND window = nullptr;
  if (date->GetGateCtrl(&gate.p) == S_OK && gate &&
      gate->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole.p)) == S_OK && ole)
    ole->GetWindow(&window);
  // The null rectangle marks the whole client area, and TRUE has the background erased too; the
  // painting itself follows with a later paint message.
  if (window) InvalidateRect(window, nullptr, TRUE);
  return 0;
}

}  // namespace

extern "C" {

// Returns the colour with red in the lowest byte, or -1 when the brackets are missing or fewer
// than three characters stand before the first one; those characters are not checked.
// "RGB(185,223,247)" gives 185 + 256 * 223 + 65536 * 247 = 16244665. A valid colour is never
// negative, so -1 stays distinct.
SCRMARKET_EXPORT LONG ParseRGBText(const char* text) {
  const std::string t = text ? text : "";
  const size_t open = t.find('('), close = t.find(')');
  if (open == std::string::npos || open < 3 || close == std::string::npos || close < open) return -1;
  const std::string inner = t.substr(open + 1, close - open - 1);
  // Missing parts count as 0, so "RGB(10)" is 10. The search for a second comma is skipped when
  // there is no first one.
  const size_t first = inner.find(','), second = first == std::string::npos ? first : inner.find(',', first + 1);
  const int red = _ATOI(inner.substr(0, first).c_str());
  const int green = first == std::string::npos ? 0 : _ATOI(inner.substr(first + 1, second - first - 1).c_str());
  const int blue = second == std::string::npos ? 0 : _ATOI(inner.substr(second + 1).c_str());
  // Each part keeps its low byte, so 300 becomes 44 and cannot spill into the next channel.
  return (red & 0xFF) + 256 * (green & 0xFF) + 65536 * (blue & 0xFF);
}

SCRMARKET_EXPORT int OnUpdateCtlRetenionMargin(IUXControl* sender, BSTR* value) {
  return scrmarket::Guarded("OnUpdateCtlRetenionMargin", [&] { return Shown(sender, value, MarginText); });
}

SCRMARKET_EXPORT int OnUpdateCtlRealLeverage(IUXControl* sender, BSTR* value) {
  return scrmarket::Guarded("OnUpdateCtlRealLeverage", [&] { return Shown(sender, value, LeverageText); });
}

SCRMARKET_EXPORT int OnSetAvailableValue(IUXControl* sender, BSTR* value) {
  return scrmarket::Guarded("OnSetAvailableValue", [&] { return AvailableValue(sender, value); });
}

// Belongs to the linker whose Param holds the rules; OnChangeBGColor then draws the cell from the
// slots filled here.
SCRMARKET_EXPORT int OnGetBGColor(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnGetBGColor", [&] { return StatusColours(sender, header, data, length); });
}

SCRMARKET_EXPORT int OnChangeBGColor(IUXControl* sender, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text) {
  return scrmarket::Guarded("OnChangeBGColor", [&] { return StatusCell(sender, dc, rect, style, text); });
}

SCRMARKET_EXPORT int OnChangeBGColor_20111125(IUXControl* sender, HDC dc, RECT* rect, st_gdi_state* style,
                                              BSTR* text) {
  return scrmarket::Guarded("OnChangeBGColor_20111125", [&] { return DatedCell(sender, dc, rect, style, text); });
}

SCRMARKET_EXPORT int OnCreateSetButtonColor(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateSetButtonColor", [&] { return ButtonColour(sender, "btnConfirm"); });
}

SCRMARKET_EXPORT int OnCreateSetUpdateButtonColor(IUXControl* sender) {
  return scrmarket::Guarded("OnCreateSetUpdateButtonColor", [&] { return ButtonColour(sender, "btnUpdate"); });
}

SCRMARKET_EXPORT int OnClickCheckInValue(IUXControl* sender) {
  return scrmarket::Guarded("OnClickCheckInValue", [&] { return CheckValue(sender); });
}

// Shares Confirm with the deposit export below; the last argument alone selects the dialog and the
// offset 188 instead of 158.
SCRMARKET_EXPORT int OnConfirmWithdrawalInValue(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnConfirmWithdrawalInValue", [&] { return Confirm(sender, header, data, length, true); });
}

SCRMARKET_EXPORT int OnConfirmDepositInValue(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnConfirmDepositInValue", [&] { return Confirm(sender, header, data, length, false); });
}

SCRMARKET_EXPORT int OnShowResultMsg(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnShowResultMsg", [&] { return ResultMessage(sender, header, data, length); });
}

SCRMARKET_EXPORT int OnInvalidateRect(IUXControl* sender) {
  return scrmarket::Guarded("OnInvalidateRect", [&] { return Invalidate(sender); });
}

}  // extern "C"
