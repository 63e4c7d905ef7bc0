// The broker unit states: session times from the market time block's first
// set, and the round-the-clock day of the VmtOtc market, whose session
// times are taken again on its close and on each new trading day.
#include <string>

#include "CvtDataHandler.h"
#include "scrchart/ChartCondition.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartWrap.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"

namespace {

constexpr int kDefaultStart = 64500, kDefaultEnd = 300000;

}  // namespace

namespace scrchart {

int RoundTheClockEnd(int start) {
  int hours = start / 10000;
  int minutes = start / 100 % 100 - 1;
  const int seconds = start % 100;
  if (minutes < 0) {
    minutes += 60;
    --hours;
  }
  return (hours + 24) * 10000 + minutes * 100 + seconds;
}

}  // namespace scrchart

void CBelhavCodeCtrl::FillTimeInfo(_ST_CRT_CF* condition, const char*) {
  if (condition) FillFromSessionSet(condition, 0);
}

void CBelhavCodeCtrl::AdjustPriceDigits(_ST_CRT_CF*) {}

void CVmtOtcCodeCtrl::FillTimeInfo(_ST_CRT_CF* condition, const char*) {
  if (!condition) return;
  int factor = 1;
  const tagTIMEINFO* block = Get_TimeInfo(&factor);
  if (block) {
    const tagSESSIONTIME& first = block->session[0];
    WriteLog(0, "VmtOtcCodeCtrl", "CVmtOtcCodeCtrl::FillTimeInfo", __LINE__,
             "[D][VMT_OTC] ServerDate(%d), PTime(%d), ETime(%d), QTime(%d), STime(%d)\n", block->nDate,
             first.nTime[2], first.nTime[3], first.nTime[1], first.nTime[0]);
    condition->serverDate = block->nDate;
    condition->sessionStart = factor * first.nTime[2];
    if (first.nTime[3] < 0) {
      condition->sessionEnd = scrchart::RoundTheClockEnd(condition->sessionStart);
      condition->allDay = 1;
    } else {
      condition->sessionEnd = factor * first.nTime[3];
      condition->allDay = 0;
    }
  } else {
    condition->sessionStart = kDefaultStart;
    condition->sessionEnd = kDefaultEnd;
    condition->allDay = 0;
  }
  WriteLog(0, "VmtOtcCodeCtrl", "CVmtOtcCodeCtrl::FillTimeInfo", __LINE__,
           "[D][VMT_OTC] ServerDate(%d), PTime(%d), ETime(%d)\n", condition->serverDate, condition->sessionStart,
           condition->sessionEnd);
}

void CVmtOtcCodeCtrl::AdjustPriceDigits(_ST_CRT_CF* condition) { CFXCodeCtrl::AdjustPriceDigits(condition); }

void CVmtOtcCodeCtrl::OnSemi24HoursSignal(int newDay, void* block) {
  const auto refresh = [this](_ST_CRT_CF* condition) {
    const std::string timeKind = LookUpIssue(condition);
    FillTimeInfo(condition, timeKind.c_str());
  };
  refresh(&m_current.main);
  for (_ST_CRTCTRL_PACK& entry : m_current.entries)
    if (entry.use) refresh(&entry.condition);
  // Every series takes its unit: a new day rebuilds its time table, the
  // close fills the day's last slots.
  if (CChartWrap* host = Host())
    if (CCvtDataHandler* data = host->DataHandler()) data->NotifyCondition(&m_current, newDay, block);
}
