// The multi-chart manager.
#include "scrchart/MultiChartManager.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "platform/sjis_bytes.h"
#include "scrchart/ChartHosts.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"
#include "scrchart/StrTok.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrchart {

namespace {

// The transaction codes of the order road (order checks, their executions
// 100 lower, and the one-phase orders): a quick order never sends them.
bool IsOrderCode(int code) {
  // Each check code stands for two: 8161 also covers its execution 8061, through the subtraction
  // below. A new check added here brings its execution with it.
  constexpr int kChecks[] = {8161, 8162, 8163, 8164, 8165, 8168, 8169, 8171, 8179, 8180, 8181, 8182, 8183};
  constexpr int kOnePhase[] = {8066, 8067, 8076, 8077};
  for (int check : kChecks)
    if (code == check || code == check - 100) return true;
  // These are compared as they stand, without the 100 offset: 8066 is an order code, 8166 is not.
  for (int single : kOnePhase)
    if (code == single) return true;
  return false;
}

// The message stays the caller's, who frees it after the call. A control without a gate drops it
// silently.
void SendToGate(IUXControl* control, ExportMsg* message) {
  IUXGateWay* gate = nullptr;
  if (!control || control->GetGateCtrl(&gate) != S_OK || !gate) return;
  gate->SendExportMsg(0, message, nullptr);
  gate->Release();
}

// The gate must not be null, and its reference stays with the caller. The message is built and
// freed here, around the one send.
void SendExport(IUXGateWay* gate, const std::string& key, const std::string& value) {
  ExportMsg message;
  InitExportMsg(&message);
  message.key = key;
  message.value = value;
  gate->SendExportMsg(0, &message, nullptr);
  FreeExportMsg(&message);
}

// The addresses of the managers now alive, entered by the constructor and removed by the
// destructor. ManagerOf looks a pointer up here before anyone uses it, as a control's user data
// may hold something else, such as a row's entry in the multi-chart dialog.
std::set<const CMultiChartManager*>& LiveManagers() {
  static std::set<const CMultiChartManager*> managers;
  return managers;
}

// The key is the last ExtraData field read by Init, compared without regard to case. An empty or
// unknown key gives the CFXCodeCtrl.
std::unique_ptr<CChartCodeCtrl> MakeVariant(const std::string& key, CMultiChartManager* owner) {
  if (platform::SameNameIgnoringCase(key, "like_CFD")) return std::make_unique<CCFDCodeCtrl>(owner);
  if (platform::SameNameIgnoringCase(key, "like_Belhav")) return std::make_unique<CBelhavCodeCtrl>(owner);
  if (platform::SameNameIgnoringCase(key, "like_Vmt(Otc)")) return std::make_unique<CVmtOtcCodeCtrl>(owner);
  return std::make_unique<CFXCodeCtrl>(owner);
}

}  // namespace

// A control name made from a pattern with one "%04d"; empty when the
// pattern has none.
std::string PatternName(const std::string& pattern, int command) {
  const size_t at = pattern.find("%04d");
  // A further "%" after the number makes the pattern invalid, and the empty name tells the caller
  // so.
  if (pattern.empty() || at == std::string::npos || pattern.find('%', at + 1) != std::string::npos) return {};
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", command);
  // Just the number is formatted and then spliced in; the pattern itself does not serve as a
  // format string. "chk%04d" with command 'R' (82) gives "chk0082".
  return pattern.substr(0, at) + digits + pattern.substr(at + 4);
}

CMultiChartManager* ManagerOf(IUXControl* control) {
  if (!control) return nullptr;
  void* data = nullptr;
  control->get_UsrData(&data);
  auto* manager = static_cast<CMultiChartManager*>(data);
  // The pointer is only compared, not followed, until the registry has confirmed it; null, foreign
  // or outdated user data all give null.
  return data && LiveManagers().count(manager) ? manager : nullptr;
}

// Sends one record through the data manager and returns 1 when the request was taken, 0 in every
// other case. The control's linker names a data spec, and that spec gives the transaction code.
// Each step is skipped when the one before yielded nothing, so a break anywhere in the chain shows
// up as an empty code.
int SendQuickOrder(IUnknown* linkerControl, const char* orderText, int command) {
  if (!linkerControl || !orderText) return 0;
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return 0;
  IUXDataLinker* linker = nullptr;
  linkerControl->QueryInterface(IID_IUXDataLinker, reinterpret_cast<void**>(&linker));
  BSTR specName = nullptr;
  if (linker) linker->get_DataSpec(&specName);
  IUXDataSpec* spec = nullptr;
  if (specName) manager->GetDataSpec(specName, &spec);
  SysFreeString(specName);
  BSTR code = nullptr;
  if (spec) spec->get_Code(&code);
  if (spec) spec->Release();
  const std::string codeText = TextOf(code);
  int result = 0;
  char field4[256] = {}, field6[256] = {};
  StrTokByIdx(field4, orderText, "|", 4);
  StrTokByIdx(field6, orderText, "|", 6);
  // strnlen bounds the read to the buffer, should the field fill it without a terminating zero.
  const std::string price(field4, strnlen(field4, sizeof field4));
  // The record's length, the bytes sent of it, the offset of the 20-byte price field and the
  // offset of a '1' flag, where 0 means no flag. The price field ends where the sent part ends:
  // for 'R', 138 + 20 = 158, leaving one last byte unsent. A size of 0 marks a command without a
  // record.
  struct Shape {
    int size, sent, priceAt, oneAt;
  } shape{0, 0, 0, 0};
  if (command == 'R') shape = {159, 158, 138, 0};
  if (command == 'S') shape = {164, 163, 143, 138};
  if (command == '[') shape = {176, 175, 155, 150};
  if (!linker || codeText.empty()) {
    // no linker or no transaction layout: nothing to send
  } else if (IsOrderCode(std::atoi(codeText.c_str()))) {
    WriteLog(0, "MultiChartManager", "SendQuickOrder", __LINE__, "Fail! [%s] is an order code: refused",
             codeText.c_str());
  } else if (!shape.size) {
    // other commands send nothing
  } else if (price.size() > 20) {
    WriteLog(0, "MultiChartManager", "SendQuickOrder", __LINE__, "Fail! field 4 longer than its 20 bytes: refused");
  } else {
    std::vector<unsigned char> record(static_cast<size_t>(shape.size), 0);
    // The first character of field 6; an empty field leaves a zero byte here.
    record[41] = static_cast<unsigned char>(field6[0]);
    if (shape.oneAt) record[static_cast<size_t>(shape.oneAt)] = '1';
    // A price shorter than 20 bytes leaves zeros behind it. The length was tested above, so the
    // copy stays within its field.
    std::memcpy(record.data() + shape.priceAt, price.data(), price.size());
    result = manager->RequestData(linker, code, record.data(), shape.sent) == S_OK ? 1 : 0;
  }
  // The code is freed only now because RequestData was handed it as a BSTR.
  SysFreeString(code);
  if (linker) linker->Release();
  manager->Release();
  return result;
}

}  // namespace scrchart

using namespace scrchart;

CMultiChartManager::CMultiChartManager() { LiveManagers().insert(this); }

// Once the address is gone from the registry, user data still pointing here is no longer taken for
// a manager. The body runs before the members are destroyed, so this already holds while they go.
CMultiChartManager::~CMultiChartManager() { LiveManagers().erase(this); }

// The signal is 1 for closed and 0 for opened. Before Init has made a unit there is nothing to
// tell.
void CMultiChartManager::OnSemi24HoursClosed(tagTIMEINFO* info) {
  if (m_pUnit) m_pUnit->OnSemi24HoursSignal(1, info);
}

void CMultiChartManager::OnSemi24HoursOpened(tagTIMEINFO* info) {
  if (m_pUnit) m_pUnit->OnSemi24HoursSignal(0, info);
}

CChartWrap* CMultiChartManager::GetChartWnd() const { return HostOf(m_pChart); }

// Reads the settings, finds the chart's controls and makes the unit. Param gives the sub-unit
// count and the message mask in its third and fourth numbers; ExtraData gives two numbers and then
// five texts, in the order of the list below. The texts come first because the variant key among
// them decides which unit is made.
int CMultiChartManager::Init(IUXControl* control) {
  if (!control) return 1;
  std::string param = ControlText(control, &IUXControl::get_Param);
  CStrTok params(param.data(), "|");
  int skipped = 0;
  params.GetNextInt(skipped);
  params.GetNextInt(skipped);
  params.GetNextInt(m_nSubUnits);
  params.GetNextInt(m_nUnitMsgMask);
  if (m_nSubUnits < 0) m_nSubUnits = 0;
  ControlText(control, &IUXControl::get_Value);
  std::string extra = ControlText(control, &IUXControl::get_ExtraData);
  CStrTok fields(extra.data(), "|");
  std::string field;
  if (fields.GetNextTrimmed(field)) ParseIntText(field.c_str(), &m_nSetting1);
  if (fields.GetNextTrimmed(field)) ParseIntText(field.c_str(), &m_nSetting2);
  for (std::string* pattern :
       {&m_strCheckPattern, &m_strQuickPattern, &m_strOrderTextPattern, &m_strOrderScreenPattern, &m_strVariant})
    fields.GetNextTrimmed(*pattern);
  m_pHostCtrl = control;
  // This is the link by which ManagerOf finds the manager from its control.
  control->put_UsrData(this);
  IUXControl *code = nullptr, *chart = nullptr, *codeData = nullptr, *tab = nullptr, *mng = nullptr;
  GetControl<IUXControl>(control, "codectrl", &code);
  GetControl<IUXControl>(control, "chart", &chart);
  GetControl<IUXControl>(control, "codeData", &codeData);
  // Without both chart and codeData no unit is made, and the methods that need one return early.
  // The code control and the two tab controls may be missing.
  if (chart && codeData) {
    FindControlUpward(control, &tab, "kvc_tabctrl");
    FindControlUpward(control, &mng, "kvc_mcmng");
    m_pCodeCtrl = code;
    m_pChart = chart;
    m_pCodeData = codeData;
    m_pTab = tab;
    m_pMngTab = mng;
    // A second Init keeps the existing unit. Attach runs after the unit is stored, so it can
    // already be reached through the manager at that time.
    if (!m_pUnit) {
      m_pUnit = MakeVariant(m_strVariant, this);
      m_pUnit->Attach();
    }
  }
  // The lookups handed out references, given back here also when chart or codeData was missing and
  // nothing was stored.
  for (IUXControl* held : {code, chart, codeData, tab, mng})
    if (held) held->Release();
  return 1;
}

// Tries one changed item on the edited copy and requests data if the unit accepts it. itemText is
// "item|name|flag|caption;text". Returns 1 when the change was accepted or needs no action, 0 when
// it was refused or the text is incomplete.
int CMultiChartManager::ApplyDataChange(const char* value, const char* itemText, IUXControl* changed) {
  if (!m_pUnit) return 0;
  // The trial starts from what the chart shows, so leftovers of an earlier refused change do not
  // slip into this one.
  CopyUnitRecord(&m_pUnit->Edited(), &m_pUnit->Current());
  std::string text = itemText ? itemText : "";
  CStrTok tok(text.data(), "|");
  int item = 0, flag = 0;
  std::string name, message;
  if (!tok.GetNextInt(item) || !tok.GetNextToken(name) || !tok.GetNextInt(flag)) return 0;
  const std::string newValue = value ? value : "";
  // With flag 0 a change is taken without any action, except item 999 with the value "Fire", which
  // goes on to the check.
  if (flag == 0 && !(item == 999 && newValue == "Fire")) return 1;
  if (m_pUnit->CheckItemChange(item, newValue.c_str())) {
    // The shape is noted before Request, which may change it; the comparison afterwards tells
    // whether the controls must be shown anew.
    const int shape = m_pUnit->Current().main.chartShape;
    m_pUnit->Request(m_pHostCtrl, 1);
    // A tick chart is drawn as a line whatever type the chart had: the type
    // bar's radio follows, where it kept showing the type left behind.
    if (m_pUnit->Current().main.chartShape != shape) ShowUnitControls();
    return 1;
  }
  // A refused time type is put back to the chart's own in the control that changed. Events are
  // locked, or the write would come back here as another change.
  if (item == 2 && changed) {
    changed->LockEvent(VARIANT_TRUE);
    PutControlText(changed, &IUXControl::put_Value, std::to_string(m_pUnit->Current().main.timeType));
    changed->LockEvent(VARIANT_FALSE);
  }
  if (tok.GetNextTrimmed(message) && !message.empty()) {
    CStrTok parts(message.data(), ";");
    std::string caption, shown;
    parts.GetNextToken(caption);
    parts.GetNextToken(shown);
    if (!shown.empty()) MsgBox(m_pHostCtrl, shown.c_str(), caption.c_str(), 48);
  }
  return 0;
}

// Hands out pointers into the unit's own records, not copies: copy 0 means the current record,
// anything else the edited one. A negative index asks for the main condition. For a sub-unit that
// is not in use the call still returns 1, with entry set but info null, so callers must test the
// one they need.
int CMultiChartManager::GetUnitInfo(UnitInfoQuery* query) {
  if (!m_pUnit || !query) return 0;
  _ST_CRT_UNIT& unit = query->copy == 0 ? m_pUnit->Current() : m_pUnit->Edited();
  if (query->index < 0) {
    query->info = &unit.main;
    return 1;
  }
  if (unit.entries.empty() || static_cast<size_t>(query->index) >= unit.entries.size()) return 0;
  _ST_CRTCTRL_PACK& entry = unit.entries[static_cast<size_t>(query->index)];
  query->entry = &entry;
  query->info = entry.use ? &entry.condition : nullptr;
  return 1;
}

int CMultiChartManager::DispatchUnitMsg(UnitMsg* message) {
  // The kind is also its bit in the mask from Param: mask 2 lets loading (2) through but not
  // saving (1), mask 3 both.
  if (!m_bReady || !m_pUnit || !message || !(message->kind & m_nUnitMsgMask)) return 0;
  if (message->kind == 1) return m_pUnit->SaveUnit(message);
  if (message->kind == 2) return m_pUnit->LoadUnit(message);
  return 0;
}

int CMultiChartManager::UpdateTabTitle(const char* text) {
  if (!m_bReady || !m_pUnit) return 0;
  IUXGateWay* gate = nullptr;
  if (m_pHostCtrl) m_pHostCtrl->GetGateCtrl(&gate);
  IUXCtlTab* tab = QueryCtlTab(m_pTab);
  if (gate && tab) {
    LONG id = -1;
    // The chart's tab item is found by its gate. A screen that is not a page of that tab control
    // changes nothing, and the result is still 1.
    if (tab->FindItemID(gate, &id) == S_OK && id >= 0) {
      BSTR title = SysAllocStringSjis(text ? text : "");
      tab->SetItemText(id, title);
      SysFreeString(title);
    }
  }
  if (tab) tab->Release();
  if (gate) gate->Release();
  return 1;
}

// Takes "key|value|number": the text is kept as pending and the number goes to the chart at once.
// The pending part is sent on later, when OnChartCommandDone comes with flag 0 and value 0. A new
// command with a key replaces one still waiting; an empty key keeps the old one.
int CMultiChartManager::PostChartCommand(const char* text) {
  if (!m_bReady || !m_pUnit) return 1;
  std::string copy = text ? text : "";
  CStrTok tok(copy.data(), "|");
  std::string key, value;
  int n = 0;
  tok.GetNextTrimmed(key);
  tok.GetNextTrimmed(value);
  tok.GetNextInt(n);
  if (!key.empty()) m_strPending = text;
  OnChartCommandDone(1, n);
  return 1;
}

int CMultiChartManager::OnChartCommandDone(int flag, int value) {
  if (flag) {
    if (CChartWrap* host = GetChartWnd()) host->NotifyChart(value);
    return 0;
  }
  // A value other than 0 sends nothing and leaves the command pending.
  if (value != 0 || m_strPending.empty() || !m_pHostCtrl) return 0;
  std::string pending = m_strPending;
  CStrTok tok(pending.data(), "|");
  std::string key, text;
  tok.GetNextToken(key);
  tok.GetNextToken(text);
  ExportMsg message;
  InitExportMsg(&message);
  message.key = key;
  message.value = text;
  AddExportMsgParam(&message, key.c_str(), text.c_str());
  SendToGate(m_pHostCtrl, &message);
  FreeExportMsg(&message);
  // Cleared so that a second report of completion does not send the same command again.
  m_strPending.clear();
  return 0;
}

int CMultiChartManager::SendCallTypeExport(const UnitSummary* summary) {
  if (!m_bReady || !m_pUnit || !m_pHostCtrl || !summary) return 0;
  ExportMsg message;
  InitExportMsg(&message);
  message.key = "ctype";
  message.value = std::to_string(summary->callType);
  AddExportMsgParam(&message, "sdate", std::to_string(summary->startDate).c_str());
  AddExportMsgParam(&message, "edate", std::to_string(summary->endDate).c_str());
  AddExportMsgParam(&message, "bcnt", std::to_string(summary->barCount).c_str());
  SendToGate(m_pHostCtrl, &message);
  FreeExportMsg(&message);
  return 1;
}

int CMultiChartManager::ChangeShape(const char* text) {
  if (!m_bReady || !m_pUnit) return 0;
  CChartWrap* host = GetChartWnd();
  if (!host) return 1;
  int shape = m_pUnit->Current().main.chartShape;
  // The current shape goes in by address and is stored back, so the record follows whatever the
  // chart made of the text.
  host->CallChartFunction(text, &shape);
  m_pUnit->Current().main.chartShape = shape;
  return 1;
}

// Has the screen's controls reload from the current record without requesting data, unlike
// ReloadControls.
int CMultiChartManager::ShowUnitControls() {
  IUXGateWay* gate = nullptr;
  if (!m_pUnit || !m_pHostCtrl || m_pHostCtrl->GetGateCtrl(&gate) != S_OK || !gate) return 0;
  // While the controls reload, the manager counts as not ready, so ChartManagerDataChange refuses
  // the changes they report instead of treating them as the user's. The flag ends at 1 whatever it
  // was before.
  m_bReady = 0;
  SendExport(gate, "reloadctrl", std::to_string(NumberOfUnitRecord(&m_pUnit->Current())));
  SendExport(gate, "reloadctrl", "");
  gate->Release();
  m_bReady = 1;
  return 1;
}

int CMultiChartManager::ReloadControls(_ST_CRT_UNIT* unit) {
  IUXGateWay* gate = nullptr;
  if (!m_pHostCtrl || !unit || m_pHostCtrl->GetGateCtrl(&gate) != S_OK || !gate) return 0;
  m_bReady = 0;
  SendExport(gate, "reloadctrl", std::to_string(NumberOfUnitRecord(unit)));
  SendExport(gate, "reloadctrl", "");
  gate->Release();
  // Written while still not ready, for the same reason as the reload; the one request for the
  // whole unit follows once the flag is back.
  if (m_pUnit) m_pUnit->WriteUnitControls(unit);
  m_bReady = 1;
  if (m_pUnit) {
    unit->main.chartTypeRequest = 1;
    m_pUnit->Request(m_pHostCtrl, 0);
  }
  return 1;
}

// Puts the order text into its control, then either sends a quick order or opens the command's
// order screen. Returns 1 when the order was sent or the screen was given its data. The check
// pattern must yield a name too, or nothing is done.
int CMultiChartManager::RunOrderCommand(int command, const char* orderText, int quickOrder) {
  const std::string checkName = PatternName(m_strCheckPattern, command);
  const std::string textName = PatternName(m_strOrderTextPattern, command);
  if (checkName.empty() || textName.empty() || !orderText) return 0;
  IUXControl* textControl = nullptr;
  if (GetControl<IUXControl>(m_pHostCtrl, textName.c_str(), &textControl) && textControl) {
    PutControlText(textControl, &IUXControl::put_Value, orderText);
    textControl->Release();
  }
  if (quickOrder) {
    const std::string quickName = PatternName(m_strQuickPattern, command);
    if (quickName.empty()) return 0;
    IUXControl* quick = nullptr;
    // When the quick control exists, its result is final, even a failed send. When it is not on
    // the screen, the order screen below is opened instead.
    if (GetControl<IUXControl>(m_pHostCtrl, quickName.c_str(), &quick) && quick) {
      const int sent = SendQuickOrder(quick, orderText, command);
      quick->Release();
      return sent;
    }
  }
  std::string screenFile;
  IUXControl* screenControl = nullptr;
  const std::string screenName = PatternName(m_strOrderScreenPattern, command);
  if (!screenName.empty() && GetControl<IUXControl>(m_pHostCtrl, screenName.c_str(), &screenControl) &&
      screenControl) {
    screenFile = ControlText(screenControl, &IUXControl::get_ExtraData);
    screenControl->Release();
  }
  IUnknown* screen = nullptr;
  if (screenFile.empty() || !OpenScreen<IUnknown>((GetModuleDir() + screenFile).c_str(), &screen, nullptr) || !screen)
    return 0;
  IUXGateWay* gate = nullptr;
  screen->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate));
  // The gate holds its own reference to the object, so the screen's can go before the gate is
  // used.
  screen->Release();
  if (!gate) return 0;
  std::string copy = orderText;
  CStrTok tok(copy.data(), "|");
  std::string code;
  tok.GetNextTrimmed(code);
  // The screen gets the whole order text first, then the code alone: "ABC|1|2" is followed by
  // "ABC".
  SendExport(gate, "expdata", orderText);
  SendExport(gate, "scode", code);
  gate->Release();
  return 1;
}

// ---- entries of the handlers

int ReleaseChartManager(IUXControl* control) {
  CMultiChartManager* manager = ManagerOf(control);
  if (!manager) return 0;
  // Unregistered before the delete, so that no time signal reaches a deleted manager. A control
  // without a live manager returned above, which makes a second call harmless.
  Rem_ChartKeyForSemi24Hours(manager);
  delete manager;
  control->put_UsrData(nullptr);
  return 0;
}

int ChartManagerCodeDataCreated(IUXControl* control) {
  CMultiChartManager* manager = ManagerOf(control);
  if (!manager) return 0;
  manager->SetReady(1);
  CChartCodeCtrl* unit = manager->UnitState();
  // A unit that accepts load messages (bit 2 of the mask) gets no first request here; otherwise
  // the chart is filled from its current record now.
  if (!(manager->UnitMessageMask() & 2) && unit) {
    CopyUnitRecord(&unit->Edited(), &unit->Current());
    unit->Request(manager->GetHostCtrl(), 1);
  }
  return 0;
}

int ChartManagerDataChange(IUXControl* control, IUXControl* changed, const char* itemText, const char* value) {
  CMultiChartManager* manager = ManagerOf(control);
  if (!manager) return -1;
  // The result turns round: 0 for a change taken, 1 for one refused or come too early, -1 without
  // a manager.
  return manager->IsReady() && manager->ApplyDataChange(value, itemText, changed) ? 0 : 1;
}

int ChartManagerAddIndicator(IUXControl* control, const char* text) {
  CMultiChartManager* manager = ManagerOf(control);
  if (manager && manager->IsReady() && manager->UnitState())
    if (CChartWrap* host = manager->GetChartWnd()) host->AddSeries(text);
  return 0;
}

int ChartManagerChangeShape(IUXControl* control, const char* text) {
  if (CMultiChartManager* manager = ManagerOf(control)) manager->ChangeShape(text);
  return 0;
}

// The command decides what data must point to: a text for 0, 1, 2, 5, 8 and 15, a UnitSummary for
// 4, a UnitMsg for 14; 9, 11 and 12 do not read it. A wrong pairing is not noticed, since data is
// simply cast. The result is 0 in all cases, so callers cannot tell whether anything was done.
int SendChartManagerCmd(IUXControl* control, void* data, int command) {
  CMultiChartManager* manager = ManagerOf(control);
  if (!manager || !manager->IsReady() || !manager->UnitState()) return 0;
  CChartCodeCtrl* unit = manager->UnitState();
  CChartWrap* host = manager->GetChartWnd();
  const char* text = static_cast<const char*>(data);
  switch (command) {
    case 0:
      if (host) host->AddSeries(text);
      break;
    case 1:
      manager->PostChartCommand(text);
      break;
    case 2:
      manager->ChangeShape(text);
      break;
    case 4:
      manager->SendCallTypeExport(static_cast<const UnitSummary*>(data));
      break;
    case 5:
    case 8: {
      if (!host || !text) break;
      std::string copy = text;
      CStrTok tok(copy.data(), "|");
      // Command 5 takes one number and leaves the second at 0, command 8 needs both: "3" gives (3,
      // 0), "3|2" gives (3, 2).
      int a = 0, b = 0;
      if (!tok.GetNextInt(a)) break;
      if (command == 8 && !tok.GetNextInt(b)) break;
      host->ProcDType(a, b);
      break;
    }
    case 9:
      if (host) host->OnChartState(3, 0);
      break;
    case 15:
      if (!host || !text) break;
      // A chart type chosen in the list is the unit's, as one chosen in
      // the type bar, whose radio follows; a series is added.
      host->SetSideChoice([manager, host](int kind, const std::string& chosen) {
        if (kind != 0) {
          host->AddSeries(chosen.c_str());
        } else if (manager->ChangeShape(chosen.c_str())) {
          manager->ShowUnitControls();
        }
      });
      host->ShowSideWindow(std::atoi(text));
      break;
    case 11:
      // Commands 11 and 12 belong together: 11 starts an edit from the current record, 12 applies
      // the edited copy.
      CopyUnitRecord(&unit->Edited(), &unit->Current());
      break;
    case 12:
      unit->ApplyEdit(manager->GetHostCtrl());
      break;
    case 14:
      manager->DispatchUnitMsg(static_cast<UnitMsg*>(data));
      break;
    default:
      break;
  }
  return 0;
}

int QueryChartManager(IUXControl* control, void* out, int query) {
  CMultiChartManager* manager = ManagerOf(control);
  // Also 0, as for success, while out stays untouched; an unknown query does the same. Callers
  // therefore set out to a known value first, as with an inUse of 0 before query 13.
  if (!manager) return 0;
  CChartCodeCtrl* unit = manager->UnitState();
  switch (query) {
    case 3:
      if (!unit) return 1;
      unit->GetSummary(static_cast<UnitSummary*>(out));
      return 0;
    case 10:
      return manager->GetUnitInfo(static_cast<UnitInfoQuery*>(out)) ? 0 : 1;
    case 13:
      if (!unit || !out) return 1;
      *static_cast<int*>(out) = unit->AnySubUnitInUse();
      return 0;
    default:
      return 0;
  }
}
