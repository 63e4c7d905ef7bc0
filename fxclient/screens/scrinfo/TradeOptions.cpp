// Screen 6110, the user's default order options, in its three variants
// (standard, QWT, Ose): the live trade-option record loaded into the
// screen, the screen written back and saved, and the reset to the
// variant's defaults (on the screen only). The variants differ in a few
// controls and codes, which the Variant table names, so that one loader
// and one saver serve all three.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/sjis.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

// Exports the plain C name, because handlers are looked up in the module by name; a mangled C++
// name would not be found.
#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int put_CodeCtlValue(IUXControl* control, const char* code);

namespace {

using zb_ctl::Held;

constexpr const char* kCaption = "取引設定";
constexpr size_t kWorkBuffer = 30;  // edit texts are taken through a work buffer of this size

struct Variant {
  bool qwt;      // slippage field, GTC radio, no fourth position radio
  bool ose;      // no pattern switch; the quantity must be above 0
  // Record codes read only by Reset: QWT starts with buy ("1"), GTC ("3") and slippage "0", the
  // other two with sell ("2") and day ("1").
  const char* side;
  const char* expire;
  const char* slippage;
};
constexpr Variant kStandard{false, false, "2", "1", ""};
constexpr Variant kQwt{true, false, "1", "3", "0"};
constexpr Variant kOse{false, true, "2", "1", ""};

// The controls of the sender's screen by name.
class Screen {
 public:
  // The pointer is kept without a reference, so a Screen must not outlive the control it wraps.
  explicit Screen(IUXControl* scope) : scope_(scope) {}
  bool Has(const char* name) const {
    Held<IUXControl> c;
    return GetControl(scope_, name, &c) && c;
  }
  // A missing control and an empty one both give an empty string, which is why Gather asks Has
  // before reading a value.
  std::string Value(const char* name) const {
    Held<IUXControl> c;
    if (!GetControl(scope_, name, &c) || !c) return {};
    BSTR text = nullptr;
    c->get_Value(&text);
    std::string out = SjisFromBSTR(text);
    SysFreeString(text);
    return out;
  }
  bool PutValue(const char* name, const std::string& value) const {
    Held<IUXControl> c;
    if (!GetControl(scope_, name, &c) || !c) return false;
    BSTR text = SysAllocStringSjis(value);
    c->put_Value(text);
    SysFreeString(text);
    return true;
  }
  // -1 when the radio is missing, else 0 or 1.
  int Checked(const char* name) const {
    Held<IUXCtlRadio> r;
    if (!GetControl(scope_, name, &r) || !r) return -1;
    VARIANT_BOOL on = VARIANT_FALSE;
    r->get_Checked(&on);
    // VARIANT_TRUE is -1, which here means a missing radio, so the flag is turned into 0 or 1.
    return on ? 1 : 0;
  }
  bool Check(const char* name, bool on = true) const {
    Held<IUXCtlRadio> r;
    if (!GetControl(scope_, name, &r) || !r) return false;
    r->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
    return true;
  }
  bool Show(const char* name, bool shown) const {
    Held<IUXControl> c;
    if (!GetControl(scope_, name, &c) || !c) return false;
    c->ShowControl(shown ? VARIANT_TRUE : VARIANT_FALSE);
    return true;
  }
  bool Enable(const char* name, bool enabled) const {
    Held<IUXControl> c;
    if (!GetControl(scope_, name, &c) || !c) return false;
    c->EnableControl(enabled ? VARIANT_TRUE : VARIANT_FALSE);
    return true;
  }
  IUXControl* Find(const char* name, Held<IUXControl>& out) const {
    return GetControl(scope_, name, &out) ? out.p : nullptr;
  }
  IUXControl* scope() const { return scope_; }

 private:
  IUXControl* scope_;
};

template <size_t N>
std::string Field(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// A text into a field, cut to what the field holds with its NUL.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  // Clearing the whole field removes the tail of a longer old text and supplies the closing NUL;
  // with N = 4, "1000" is stored as "100".
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// An edit's value as the work buffer holds it, without its commas.
std::string EditNumber(const Screen& screen, const char* name) {
  // The cut comes before the commas are removed, so they count towards the 29 bytes.
  std::string text = screen.Value(name).substr(0, kWorkBuffer - 1);
  char buffer[kWorkBuffer] = {};
  std::memcpy(buffer, text.data(), text.size());
  RemoveComma(buffer);
  return buffer;
}

int Show(IUXControl* parent, const std::string& utf8, unsigned type) {
  return MsgBox(parent, platform::Utf8ToSjis(utf8).c_str(), platform::Utf8ToSjis(kCaption).c_str(), type);
}

void ShowSkipWarning(IUXControl* parent) {
  Show(parent,
       "注文確認画面の省略が設定されました。\n\n注文入力後の確認画面は表示せず、即時発注されますのでご注意ください。",
       48);
}

bool RunPatternUse(const Screen& screen, const char* radio);
bool RunConfirm(const Screen& screen, const char* radio);

// Fills the screen from the record; a missing control ends the loading.
void Load(const Screen& s, const _TRADE_OPT& r, const Variant& v) {
  // Controls are filled in order, so a missing one leaves those before it changed, and the caller
  // is not told. Create passes the live record, Reset one that was never saved.
  if (!s.PutValue("cell_time", Field(r.szTIME))) return;
  Held<IUXControl> code;
  if (!s.Find("ctlCde", code)) return;
  put_CodeCtlValue(code.p, Field(r.szSymbol).c_str());
  if (!s.PutValue("edtQty", Field(r.szAmount))) return;
  if (v.qwt && !s.PutValue("edtSlippage", Field(r.szSlippage))) return;
  if (!s.Check(Field(r.szSide) == "1" ? "rbBuy" : "rbSell")) return;
  const std::string openClose = Field(r.szOpenClose);
  // QWT has no rbDFIFO, so there every code but "1" and "2" selects rbFIFO; elsewhere "4" or an
  // empty field selects rbDFIFO.
  const char* position = openClose == "1" ? "rbNew" : openClose == "2" ? "rbSettle"
                         : openClose == "3" || v.qwt ? "rbFIFO" : "rbDFIFO";
  if (!s.Check(position)) return;
  // Code "3" depends on the variant: in QWT it is GTC, in the other two it reaches the last branch
  // as GTD, just as Gather writes it. GTD in QWT is "4".
  const std::string expire = Field(r.szExpire);
  if (expire == "1") {
    if (!s.Check("rbDay") || !s.Show("cb_Gtd", false)) return;
  } else if (v.qwt && expire == "3") {
    if (!s.Check("rbGtc")) return;
  } else {
    Held<IUXCtlCombo> combo;
    if (!s.Check("rbGtd") || !s.Show("cb_Gtd", true) || !GetControl(s.scope(), "cb_Gtd", &combo) || !combo) return;
    CB_SelectByValue(combo.p, Field(r.szExpDay).c_str());
  }
  const std::string pattern = Field(r.szPattern);
  // An empty pattern, as Reset leaves it, and "0", as Gather writes it, both count as not chosen
  // and select rbNot.
  const bool chosen = pattern == "1" || pattern == "2" || pattern == "3";
  if (!s.Check(pattern == "1" ? "rbA" : pattern == "2" ? "rbB" : pattern == "3" ? "rbC" : "rbNot")) return;
  if (!v.ose) {
    if (chosen && !s.Check("rbUse")) return;
    // The pattern radio is set before this call, so that ApplyPatternUse finds it and does not
    // fall back to rbA.
    if (!RunPatternUse(s, chosen ? "rbUse" : "rbNot")) return;
  }
  // Pattern A takes the S fields, B the M fields and C the L fields. Gather has the same table and
  // the two must agree, or a save would move values between patterns.
  const std::pair<const char*, std::string> distances[] = {
      {"edA1", Field(r.szSLimit)}, {"edA2", Field(r.szSStop)}, {"edB1", Field(r.szMLimit)},
      {"edB2", Field(r.szMStop)},  {"edC1", Field(r.szLLimit)}, {"edC2", Field(r.szLStop)}};
  for (const auto& [name, value] : distances)
    if (!s.PutValue(name, value)) return;
  const std::string cfm = Field(r.szCFM);
  // Any code but "1" and "2", an empty one included, selects rbSkip.
  const char* confirm = cfm == "1" ? "rbConfirm" : cfm == "2" ? "rbWarn" : "rbSkip";
  if (!s.Check(confirm)) return;
  RunConfirm(s, confirm);
}

// Writes the screen into the record; false when a control is missing.
bool Gather(const Screen& s, _TRADE_OPT& r, const Variant& v) {
  // Gather may stop half way, so Save hands it a copy. Fields it does not write, such as
  // szSlippage outside QWT or szExpDay without GTD, keep the values they came with.
  const int buy = s.Checked("rbBuy");
  if (buy < 0) return false;
  Put(r.szSide, buy ? "1" : "2");
  const int fresh = s.Checked("rbNew"), settle = s.Checked("rbSettle"), fifo = s.Checked("rbFIFO");
  if (fresh < 0 || settle < 0 || fifo < 0) return false;
  // rbDFIFO is not read: "4" is what remains when the other three are off.
  Put(r.szOpenClose, fresh ? "1" : settle ? "2" : fifo ? "3" : "4");
  const int day = s.Checked("rbDay");
  if (day < 0) return false;
  if (day) {
    Put(r.szExpire, "1");
  } else if (v.qwt && s.Checked("rbGtc") == 1) {
    Put(r.szExpire, "3");
  } else {
    if (!s.Has("cb_Gtd")) return false;
    Put(r.szExpire, v.qwt ? "4" : "3");
    Put(r.szExpDay, s.Value("cb_Gtd"));
  }
  const int none = s.Checked("rbNot"), a = s.Checked("rbA"), b = s.Checked("rbB"), c = s.Checked("rbC");
  if (none < 0 || a < 0 || b < 0 || c < 0) return false;
  Put(r.szPattern, none ? "0" : a ? "1" : b ? "2" : c ? "3" : "0");
  if (!s.Has("ctlCde")) return false;
  Put(r.szSymbol, s.Value("ctlCde"));
  if (!s.Has("edtQty")) return false;
  Put(r.szAmount, EditNumber(s, "edtQty"));
  if (v.qwt) {
    if (!s.Has("edtSlippage")) return false;
    Put(r.szSlippage, EditNumber(s, "edtSlippage"));
  }
  const std::pair<const char*, char*> distances[] = {{"edA1", r.szSLimit}, {"edA2", r.szSStop}, {"edB1", r.szMLimit},
                                                     {"edB2", r.szMStop},  {"edC1", r.szLLimit}, {"edC2", r.szLStop}};
  for (const auto& [name, field] : distances) {
    if (!s.Has(name)) return false;
    const std::string value = EditNumber(s, name);
    // The pointer has lost the field's size, so it is given by hand: at most three bytes of text
    // and a NUL.
    std::memset(field, 0, 4);
    std::memcpy(field, value.data(), std::min<size_t>(value.size(), 3));
  }
  const int confirm = s.Checked("rbConfirm"), warn = s.Checked("rbWarn");
  if (confirm < 0 || warn < 0) return false;
  Put(r.szCFM, confirm ? "1" : warn ? "2" : "3");
  return true;
}

int Save(IUXControl* control, const Variant& v) {
  // Save returns 1 only once Save_TradeOption has been called; a null control, no live record, a
  // refused quantity or a missing control gives 0 and leaves the window open.
  if (!control) return 0;
  const Screen s(control);
  _TRADE_OPT* live = nullptr;
  if (!Get_TradeOption(&live) || !live) return 0;
  // The quantity is checked before anything reaches the live record, so
  // that a refused save leaves the record as it was.
  if (v.ose) {
    if (!s.Has("edtQty")) return 0;
    if (_BSTR2Int(SysAllocStringSjis(EditNumber(s, "edtQty"))) <= 0) {
      MsgBox(control, GetString("ERR_1024"), platform::Utf8ToSjis(kCaption).c_str(), 16);
      return 0;
    }
  }
  // The screen goes into a copy first: a missing control saves nothing.
  _TRADE_OPT record = *live;
  if (!Gather(s, record, v)) return 0;
  if (Field(record.szCFM) == "3") ShowSkipWarning(control);
  const std::time_t now = std::time(nullptr);
  const std::tm local = TradingTime(now);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
  Put(record.szTIME, stamp);
  *live = record;
  // This call is given no record, so the new values must already be in the live one.
  Save_TradeOption();
  Show(control,
       "設定を保存しました。\n \n※ 既に開いている注文画面には反映されませんのでご注意ください。\n"
       "　　設定後に開いた注文画面より反映されます。\n",
       0);
  Held<IUXGateWay> gate;
  HWND window = nullptr;
  if (control->GetGateCtrl(&gate) == S_OK && gate) {
    Held<IOleWindow> ole;
    if (gate->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) ole->GetWindow(&window);
  }
  // Posted rather than sent, so the handler can return before the window handles the close. If no
  // window is found, the save stands and the screen stays open.
  if (window) PostMessage(window, WM_CLOSE, 0, 0);
  return 1;
}

int Reset(IUXControl* control, const Variant& v) {
  if (!control) return 0;
  if (Show(control, "初期設定に戻します。よろしいですか？", 33) != IDOK) return 0;
  // Fields not set below stay empty; the empty szPattern makes Load select rbNot.
  _TRADE_OPT defaults{};
  Put(defaults.szSymbol, "USD/JPY");
  Put(defaults.szAmount, "1");
  Put(defaults.szSlippage, v.slippage);
  Put(defaults.szSide, v.side);
  Put(defaults.szOpenClose, "1");
  Put(defaults.szExpire, v.expire);
  Put(defaults.szSLimit, "50");
  Put(defaults.szSStop, "25");
  Put(defaults.szMLimit, "100");
  Put(defaults.szMStop, "50");
  Put(defaults.szLLimit, "200");
  Put(defaults.szLStop, "100");
  Put(defaults.szCFM, "1");
  _TRADE_OPT* live = nullptr;
  // The live record's stamp is kept, so that cell_time still shows it after a reset.
  if (Get_TradeOption(&live) && live) std::memcpy(defaults.szTIME, live->szTIME, sizeof defaults.szTIME);
  Load(Screen(control), defaults, v);
  return 1;
}

int Create(IUXControl* control, const Variant& v) {
  // The result is 1 even when no record could be loaded.
  _TRADE_OPT* live = nullptr;
  if (control && Get_TradeOption(&live) && live) Load(Screen(control), *live, v);
  return 1;
}

// The pattern controls enabled by the switch, with the first pattern
// chosen when none is.
bool ApplyPatternUse(const Screen& s, bool use) {
  // The first missing control ends the loop with false, when those before it have already been
  // switched.
  for (const char* name : {"rbA", "rbB", "rbC", "edA1", "edA2", "edB1", "edB2", "edC1", "edC2"})
    if (!s.Enable(name, use)) return false;
  // A pattern already selected stays, and switching off leaves the selection alone.
  if (use && s.Checked("rbA") != 1 && s.Checked("rbB") != 1 && s.Checked("rbC") != 1) s.Check("rbA");
  return true;
}

// The skip warning shown or hidden, its table sized to it.
bool ApplyConfirm(const Screen& s, bool skip) {
  if (!s.Show("ctlText", skip)) return false;
  Held<IUXCtlTable> table;
  if (!GetControl(s.scope(), "tbl_warn", &table) || !table) return false;
  // Row and table grow by the same 65, the row from 35 to 100 and the table below from 60 to 125,
  // so these numbers must be changed together.
  table->RowHeight(1, skip ? 100 : 35);
  Held<IUXControl> control;
  if (table->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control)) != S_OK || !control) return false;
  RECT r{};
  control->GetCtrlRect(&r);
  // The rectangle holds edges but Move takes a width: left 10 and right 410 give 400. Only the
  // height changes.
  control->Move(r.left, r.top, r.right - r.left, skip ? 125 : 60, nullptr);
  return true;
}

bool RunPatternUse(const Screen& s, const char* radio) {
  // The radio's value on the screen decides, as in OnClickPatternUse: above 0 enables, while empty
  // or non-numeric text counts as 0 and disables.
  return ApplyPatternUse(s, std::atoi(s.Value(radio).c_str()) > 0);
}
// Here too the radio's value decides, not the record's code, so rbSkip must carry "3" in the
// screen for the warning to appear.
bool RunConfirm(const Screen& s, const char* radio) { return ApplyConfirm(s, s.Value(radio) == "3"); }

std::string OwnValue(IUXControl* control) {
  // The click handlers are passed the radio itself, so no lookup by name is needed. The control
  // must not be null; both callers test that first.
  BSTR value = nullptr;
  control->get_Value(&value);
  std::string out = SjisFromBSTR(value);
  SysFreeString(value);
  return out;
}

}  // namespace

// A screen must use the create, save and default exports of one variant: expiry "3" saved by the
// standard export would load as GTC in QWT.
SCR_EXPORT int OnCreate6110(IUXControl* control) { return Create(control, kStandard); }
SCR_EXPORT int OnCreate6110QWT(IUXControl* control) { return Create(control, kQwt); }
SCR_EXPORT int OnCreate6110Ose(IUXControl* control) { return Create(control, kOse); }
SCR_EXPORT int OnClickTradeOpt(IUXControl* control) { return Save(control, kStandard); }
SCR_EXPORT int OnClickTradeOptQWT(IUXControl* control) { return Save(control, kQwt); }
SCR_EXPORT int OnClickTradeOptOse(IUXControl* control) { return Save(control, kOse); }
SCR_EXPORT int OnClickDefault(IUXControl* control) { return Reset(control, kStandard); }
SCR_EXPORT int OnClickDefaultQWT(IUXControl* control) { return Reset(control, kQwt); }
SCR_EXPORT int OnClickDefaultOse(IUXControl* control) { return Reset(control, kOse); }

// Only the list's visibility changes here; Gather works out the expiry code from the radios when
// the screen is saved. A result of 0 means cb_Gtd was not found.
SCR_EXPORT int OnClickDay(IUXControl* control) { return Screen(control).Show("cb_Gtd", false) ? 1 : 0; }
SCR_EXPORT int OnClickGTD(IUXControl* control) { return Screen(control).Show("cb_Gtd", true) ? 1 : 0; }

SCR_EXPORT int OnClickConfirm(IUXControl* radio) {
  if (!radio) return 0;
  return ApplyConfirm(Screen(radio), OwnValue(radio) == "3") ? 1 : 0;
}

SCR_EXPORT int OnClickPatternUse(IUXControl* radio) {
  if (!radio) return 0;
  return ApplyPatternUse(Screen(radio), std::atoi(OwnValue(radio).c_str()) > 0) ? 1 : 0;
}
