#pragma once
// The notification sink of a chart host: the chart's unit state.
#include <cstdint>
#include <string>

#include "scrchart/ChartCondition.h"

struct IUXControl;
struct _ST_CRTCTRL_PACK;
struct _ST_CRT_UNIT;
struct UnitSummary;

class ICodeCtrl {
 public:
  virtual int ToInt(const char* text) = 0;
  virtual int GetTrCode(int flag, int callKind, _ST_CRT_CF* condition) = 0;
  virtual void RefreshUnitRecord(_ST_CRTCTRL_PACK* entry) = 0;
  virtual void RefreshAllUnits(_ST_CRT_UNIT* unit) = 0;
  // Every chart notice comes here: the library module, the notice code
  // (wParam of 1124) and its value.
  virtual int OnChartCommand(void* library, intptr_t kind, intptr_t value) = 0;
  virtual std::string GetUserFolder() = 0;
  virtual ~ICodeCtrl() = default;
  virtual int GetSummary(UnitSummary* out) = 0;
  virtual int CheckItemChange(int item, const char* value) = 0;
  virtual void OnSemi24HoursSignal(int flag, void* arg) = 0;
  virtual void RefreshUnit(_ST_CRT_CF* condition) = 0;
  virtual void OnUnitSymbolSet(IUXControl* control, _ST_CRT_UNIT* unit) = 0;
  virtual int ApplyUnits(_ST_CRT_UNIT* unit) = 0;
  virtual void FillTimeInfo(_ST_CRT_CF* condition, const char* kind) = 0;
  virtual void BuildFullCode(_ST_CRT_CF* condition) = 0;
};
