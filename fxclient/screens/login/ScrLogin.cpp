// The main screen's label of the previous login: the installation's text
// followed by the time the trading server gave at login, as it came.
#include <cstring>
#include <string>

#include "platform/sjis_bytes.h"
#include "zb_eng/IUXControl.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

SCR_EXPORT int OnCreate_ShowPreviousLoginTime(IUXControl* label) {
  if (!label) return 0;
  _ST_LOGININFO record{};
  Get_LoginInfo(&record);
  // The field may fill its width without an ending zero byte.
  const std::string time(record.szPrevLoginTime, strnlen(record.szPrevLoginTime, sizeof record.szPrevLoginTime));
  const std::string text = std::string(static_cast<const char*>(GetString("STR_1021"))) + time;
  BSTR wide = SysAllocStringSjis(text);
  label->put_Text(wide);
  SysFreeString(wide);
  return 0;
}
