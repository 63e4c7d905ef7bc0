// Cell alerts of a board page: a number cell beyond its upper or lower bound
// is painted in that side's colours and plays its sound; a crossing of the
// bound raises an alert record and, for a cell that asks for it, mails the
// address of the user's "MailAddress.ini".
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "QNLog.h"
#include "QnCommonData.h"
#include "dialogs/MailSender.h"
#include "platform/path.h"
#include "platform/sound.h"
#include "platform/win.h"

namespace {

constexpr double kEpsilon = 0.000001;
constexpr int kMailBufferSize = 100;

CString TimeText() {
  const time_t now = time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d% 02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return CString(text);
}

double NumberOf(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? 0.0 : value;
}

}  // namespace

int CQuoteDlg::ReadAlertMailAddress() {
  CString path;
  path.Format("%s\\user\\MailAddress.ini", FnGetCommonData(OVPATH_HOME).c_str());
  FILE* file = std::fopen(platform::NativePath(path.str()).c_str(), "rb");
  if (!file) return 0;
  char buffer[kMailBufferSize + 1] = {};
  const size_t read = std::fread(buffer, 1, kMailBufferSize, file);
  std::fclose(file);
  std::string text(buffer, strnlen(buffer, read));
  // Blanks and line breaks around the address are no part of it; anything
  // else that is not an address is refused, so no header line can be added
  // through the file.
  CMailSender check;
  CString address;
  if (!check.ResolveName(CString(text.c_str()), &address)) {
    mailText.Empty();
    return 0;
  }
  mailText = address;
  return mailText.IsEmpty() ? 0 : 1;
}

void CQuoteDlg::CheckCellAlert(int r, int c, const CString&) {
  if (r < 0 || size_t(r) >= rows.size() || c < 0 || size_t(c) >= rows[size_t(r)].cells.size() || !grid.m_hWnd)
    return;
  QuoteRowInfo& row = rows[size_t(r)];
  QuoteCellInfo& cell = row.cells[size_t(c)];
  QuoteAlertInfo& alert = cell.alert;
  if (!alert.enabled || cell.cellType != 13) return;
  grid.SetCol(c + 1);
  grid.SetRow(r + 1);
  const std::string valueText = grid.Grid()->CellValue(c + 1, r + 1);
  const double value = NumberOf(valueText);
  if (ReadAlertMailAddress())
    pageState2 = 0;
  else
    ++pageState2;
  if (pageState2 > 10000) pageState2 = 2;

  const CString time = TimeText();
  const CString ms(FGetIdMsg("MQTT_ALERT_MS")), up(FGetIdMsg("MQTT_ALERT_UP")), down(FGetIdMsg("MQTT_ALERT_DOWN")),
      timeKey(FGetIdMsg("MQTT_ALERT_TIME")), pageKey(FGetIdMsg("MQTT_ALERT_PAGE")),
      valueKey(FGetIdMsg("MQTT_ALERT_VALUE")), symbolKey(FGetIdMsg("MQTT_ALERT_SYMBOL"));
  const CString subject = "Pelmorin " + ms;
  const CString value_(valueText.c_str());
  const auto bodyFor = [&](const CString& side) {
    return "Pelmorin " + ms + "\n\n[" + timeKey + "]\t" + time + "\n[" + pageKey + "]\t" + settings.name + "\n[" +
           symbolKey + "]\t" + row.symbol + "\n[" + up + "/" + down + "]\t" + side + "\n[" + valueKey + "]\t" + value_;
  };
  bool fired = false;
  CString body;
  const auto side = [&](const CString& text, int fore, int back, int soundOn, const CString& sound, bool wasInside) {
    body = bodyFor(text);
    grid.SetForeColor(COLORREF(fore));
    grid.SetBackColor(COLORREF(back));
    if (soundOn) PlaySoundA(sound.str().c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    fired = !alert.hasLastValue || wasInside;
    if (fired)
      FIndiAlertEvent(value_.str(), text.str(), time.str(), "", row.symbol.str(), "", settings.name.str(), -1, 1);
  };
  const double lower = alert.downLevel - kEpsilon, upper = alert.upLevel + kEpsilon;
  // A crossing: the previous value was not beyond the same bound (the exact
  // complement of the test for being beyond it, so that a value on the
  // bound counts once).
  if (lower >= value)
    side(down, alert.downTextColor, alert.downBackColor, alert.downAlarm, alert.downWaveFile, alert.lastValue > lower);
  if (value >= upper)
    side(up, alert.upTextColor, alert.upBackColor, alert.upAlarm, alert.upWaveFile, alert.lastValue < upper);

  if (pageState2 == 0 && alert.sendMail == 1 && fired && pageState1 == 0)
    SendAlertMailInBackground(mailText, subject, body);
  else if (pageState2 == 1 && alert.sendMail == 1 && fired && pageState1 == 0)
    FShowIdMsg("", MB_OK, "MQTT_ERR_ALERT_MAIL_ADDRESS");
  else if (pageState2 == 1 && alert.sendMail == 0)
    pageState2 = 0;
  alert.lastValue = value;
  alert.hasLastValue = 1;
}
