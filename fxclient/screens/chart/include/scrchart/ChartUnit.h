#pragma once
// The chart's unit state: the set-up of one chart (the main condition and
// its sub-units), bound to the screen's input controls by item number,
// deciding whether an edit changes the chart, handing the set-up to the
// chart host, and saving and loading it as XML text.
#include <memory>
#include <string>
#include <vector>

#include "scrchart/ChartCondition.h"
#include "scrchart/CodeCtrl.h"

class CChartWrap;
class CComNode;
class CComXML;
class CMultiChartManager;
struct IUXControl;

// A sub-unit: a further symbol compared with the main one.
struct _ST_CRTCTRL_PACK {
  IUXControl* container = nullptr;
  _ST_CRT_CF condition;
  int use = 0;
  int removed = 0;
  int removalOrder = -1;
  int reserved[2] = {0, 0};
};

// The set-up of one chart.
struct _ST_CRT_UNIT {
  IUXControl* container = nullptr;
  _ST_CRT_CF main;
  std::vector<_ST_CRTCTRL_PACK> entries;
  std::vector<_ST_CRTCTRL_PACK*> entryPointers;
  int reserved[6] = {0, 0, 0, 0, 0, 0};
};

// The summary of a main condition the period dialogs edit.
struct UnitSummary {
  int timeType, startDate, endDate, callType, barCount, chartShape;
  int timeGap[7];
};

// A save or load request of one unit in a multi-chart file.
struct UnitMsg {
  std::string text;
  int depth = 0;
  std::string saveKey;
  int kind = 0;
  int toFile = 0;
  std::string folder;
  std::string path;
};

namespace scrchart {

void CopyUnitRecord(_ST_CRT_UNIT* target, const _ST_CRT_UNIT* source);
// 1 when the conditions differ; sets a's differs flag.
int CompareCondition(_ST_CRT_CF* a, const _ST_CRT_CF* b, int full);
void CopyMainToSubUnits(_ST_CRT_UNIT* unit);
int CountUnitsInUse(const _ST_CRT_UNIT* unit);
void ClearRemovalMarks(_ST_CRT_UNIT* unit);
void CopyEditsToCurrent(_ST_CRT_UNIT* current, const _ST_CRT_UNIT* edited);
// One input item between a control and a condition: 1 done, 0 when the
// control's Param or Value cannot be read or Param has no first field.
int TransferItem(IUXControl* control, _ST_CRT_CF* condition, int write);
// The value text of an item as the control shows it.
std::string ItemText(int item, const _ST_CRT_CF& condition);
// A value text read into the condition by the item table.
void ReadItem(int item, const std::string& value, _ST_CRT_CF* condition);
// An attribute text as the client's XML reader reads it back unchanged.
std::string EscapeAttribute(const std::string& text);

}  // namespace scrchart

class CChartCodeCtrl : public ICodeCtrl {
 public:
  explicit CChartCodeCtrl(CMultiChartManager* owner);
  ~CChartCodeCtrl() override;
  CChartCodeCtrl(const CChartCodeCtrl&) = delete;
  CChartCodeCtrl& operator=(const CChartCodeCtrl&) = delete;

  int ToInt(const char* text) override;
  int GetTrCode(int flag, int callKind, _ST_CRT_CF* condition) override;
  void RefreshUnitRecord(_ST_CRTCTRL_PACK* entry) override;
  void RefreshAllUnits(_ST_CRT_UNIT* unit) override;
  int OnChartCommand(void* library, intptr_t kind, intptr_t value) override = 0;
  std::string GetUserFolder() override;
  int GetSummary(UnitSummary* out) override;
  int CheckItemChange(int item, const char* value) override;
  void OnSemi24HoursSignal(int flag, void* arg) override;
  void RefreshUnit(_ST_CRT_CF* condition) override;
  void OnUnitSymbolSet(IUXControl* control, _ST_CRT_UNIT* unit) override;
  int ApplyUnits(_ST_CRT_UNIT* unit) override;
  void FillTimeInfo(_ST_CRT_CF* condition, const char* kind) override;
  void BuildFullCode(_ST_CRT_CF* condition) override;

  void Attach();
  int Request(IUXControl* control, int compare);
  int ApplyEdit(IUXControl* control);
  int CollectEdits(_ST_CRT_UNIT* current);
  int ReadUnitControls(_ST_CRT_UNIT* unit);
  int WriteUnitControls(_ST_CRT_UNIT* unit);
  int AnySubUnitInUse();
  int ProcDType(int a, int b);
  // The unit's own file user\cef\<name>.psf: 1 when written whole.
  int SaveToFile(const char* name);
  int LoadFromFile(const char* name);
  int SaveUnit(UnitMsg* message);
  int LoadUnit(UnitMsg* message);
  int ReadCtrlInfo(CComNode* ctrlInfo, _ST_CRT_UNIT* unit);

  // The save texts.
  std::string BuildMainCall(int depth, const _ST_CRT_UNIT& unit) const;
  std::string BuildSubUnitCall(int depth, int index, const _ST_CRTCTRL_PACK& entry) const;

  _ST_CRT_UNIT& Current() { return m_current; }
  _ST_CRT_UNIT& Edited() { return m_edited; }
  // The chart host while it lives (the chart control may go first).
  CChartWrap* Host() const;
  void SetHost(CChartWrap* host) { m_pHost = host; }
  CMultiChartManager* Owner() const { return m_pOwner; }
  const std::string& DefaultFullKey() const { return m_strDefaultKey; }

 protected:
  int LoadSaved(const std::string& path, const std::string& key);

  CMultiChartManager* m_pOwner;
  std::string m_strDefaultKey = "new_tab";
  std::string m_strModuleDir;
  std::string m_strUserDir;
  std::unique_ptr<CComXML> m_pXml;
  _ST_CRT_UNIT m_current;
  _ST_CRT_UNIT m_edited;
  CChartWrap* m_pHost = nullptr;
};

// The unit state variants the manager chooses by its variant key.
class CFXCodeCtrl : public CChartCodeCtrl {
 public:
  using CChartCodeCtrl::CChartCodeCtrl;
  int OnChartCommand(void* library, intptr_t kind, intptr_t value) override;
  // A finished chart command told to the manager; an action on a line
  // turned into the key's order text for the manager.
  int ForwardToManager(void* library, int value);
  int SendOrderLineCommand(void* library, int key);
  // The current main condition's period, dates, date mode, bar count,
  // shape and intervals.
  int GetSummary(UnitSummary* out) override;
  int ToInt(const char* text) override;
  // The code of a history request (call kind 0), a real-time registration
  // (1) or its release (2); 0 with `flag` set or for no code.
  int GetTrCode(int flag, int callKind, _ST_CRT_CF* condition) override;
  // Session date and times from the session store's market time block.
  void FillTimeInfo(_ST_CRT_CF* condition, const char* kind) override;
  // The symbol code followed by its extra.
  void BuildFullCode(_ST_CRT_CF* condition) override;
  // The base step, then the symbol code as the manager's tab title.
  void OnUnitSymbolSet(IUXControl* control, _ST_CRT_UNIT* unit) override;
  // A loaded record: the show flags read again, then the manager writes
  // the record into the input controls and asks the chart again.
  int ApplyUnits(_ST_CRT_UNIT* unit) override;
  // One unit from the symbol's issue record: price digits, full key,
  // scaling, digits of price type 20, date mode and session times.
  void RefreshUnit(_ST_CRT_CF* condition) override;
  void RefreshUnitRecord(_ST_CRTCTRL_PACK* entry) override;
  void RefreshAllUnits(_ST_CRT_UNIT* unit) override;
  // Exchange 1 or 2 with price type 20 shows one digit more.
  virtual void AdjustPriceDigits(_ST_CRT_CF* condition);

 protected:
  // The symbol's issue record again: the price digits into the condition;
  // the session kind text, empty when the symbol is not known.
  std::string LookUpIssue(_ST_CRT_CF* condition);
  // The server date and the session start and end of the market time
  // block's set `which` (0 or 1); the first session's defaults without one.
  void FillFromSessionSet(_ST_CRT_CF* condition, int which);
};
class CCFDCodeCtrl : public CFXCodeCtrl {
 public:
  using CFXCodeCtrl::CFXCodeCtrl;
  // The session set the kind text's first character names.
  void FillTimeInfo(_ST_CRT_CF* condition, const char* kind) override;
  // The symbol's name from the session store (the code when it has none)
  // as the unit's symbol name, followed by the extra as its full key.
  void BuildFullCode(_ST_CRT_CF* condition) override;
  // The symbol name as the tab title (no base step).
  void OnUnitSymbolSet(IUXControl* control, _ST_CRT_UNIT* unit) override;
};
class CBelhavCodeCtrl : public CCFDCodeCtrl {
 public:
  using CCFDCodeCtrl::CCFDCodeCtrl;
  // Always the market time block's first set.
  void FillTimeInfo(_ST_CRT_CF* condition, const char* kind) override;
  // The broker's prices keep their digits.
  void AdjustPriceDigits(_ST_CRT_CF* condition) override;
};
class CVmtOtcCodeCtrl : public CBelhavCodeCtrl {
 public:
  using CBelhavCodeCtrl::CBelhavCodeCtrl;
  // The first set; a day without a fixed end (E time below 0) runs to one
  // minute before the next start, 24 hours on, with the 24-hour flag set.
  void FillTimeInfo(_ST_CRT_CF* condition, const char* kind) override;
  void AdjustPriceDigits(_ST_CRT_CF* condition) override;
  // A close or a new trading day: the session times of the main unit and
  // of every additional unit in use are taken from the session store again.
  void OnSemi24HoursSignal(int newDay, void* block) override;
};

namespace scrchart {

// The end of a day that runs round the clock from `start` (HHMMSS): one
// minute before the start, 24 hours later (07:00:00 -> 30:59:00).
int RoundTheClockEnd(int start);

}  // namespace scrchart

namespace scrchart {

// The unit records of live unit states by number: the "reloadctrl"
// messages carry the number, never an address. 0 for no live record.
long NumberOfUnitRecord(const _ST_CRT_UNIT* unit);
_ST_CRT_UNIT* LiveUnitRecord(long number);

}  // namespace scrchart
