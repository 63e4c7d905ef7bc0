/*
 * Runs the communication settings dialog and stores what it changes. RunSetupFeeder() fills two
 * switches from the feed settings and, after OK, writes back those that differ. The past-data
 * message switch lives in a small file that the dialog reads on opening and rewrites on OK.
 * Clearing the cache takes effect at once, so Cancel does not undo it.
 */
#include "SetupFeeder.h"

#include <cstdlib>
#include <fstream>

#include "FeedModule.h"
#include "FeedSupport.h"
#include "QNCacheManager.h"
#include "QNLog.h"
#include "QlsConn.h"
#include "QnCommonData.h"
#include "platform/path.h"

BEGIN_MESSAGE_MAP(CSetupFeeder, CDialog)
  ON_BN_CLICKED(9015, OnUseCache)
  ON_BN_CLICKED(9012, OnClearCache)
END_MESSAGE_MAP()

std::string CSetupFeeder::PastSymbolPath() { return FnGetCommonData(OVPATH_HOME) + "\\user\\chart\\PastSymbol.ini"; }

void CSetupFeeder::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, 9014, m_autoReconnect);
  DDX_Check(dx, 9015, m_useCache);
  DDX_Check(dx, 9016, m_showPastDataMessage);
}

BOOL CSetupFeeder::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* clear = GetDlgItem(9012)) clear->EnableWindow(m_useCache != 0);
  RestoreSavedResources();
  SetDlgItemText(9016, FGetIdMsg("MCME_PASTDATA_MSG_SHOW").c_str());
  std::ifstream in(platform::NativePath(PastSymbolPath()));
  std::string line;
  // A missing file, an empty one or a negative number keeps the member's value; text that is no
  // number reads as 0.
  if (in && std::getline(in, line)) {
    const int value = std::atoi(line.c_str());
    if (value >= 0) m_showPastDataMessage = value;
  }
  UpdateData(FALSE);
  return TRUE;
}

void CSetupFeeder::OnUseCache() {
  UpdateData(TRUE);
  if (CWnd* clear = GetDlgItem(9012)) clear->EnableWindow(m_useCache != 0);
}

void CSetupFeeder::OnClearCache() {
  CacheManager* cache = CacheManager::GetInstance();
  if (!cache) return;
  // The count is taken before clearing because the notification reports how many entries there
  // were.
  const int count = cache->GetCacheCount();
  cache->ClearCacheAll();
  FShowTaskbarNotifier(m_notifierTitle, hvfeed::Format("cache data cleared(%d)", count), 3000);
}

void CSetupFeeder::OnOK() {
  UpdateData(TRUE);
  platform::ReplaceFileContents(platform::NativePath(PastSymbolPath()), std::to_string(m_showPastDataMessage), 0644);
  CDialog::OnOK();
}

void QlsConn::RunSetupFeeder() {
  SwitchToFeedResources();
  CSetupFeeder dialog(logger.get(), AfxGetMainWnd());
  const bool autoReconnect = std::atoi(GetFeedSetting(kFeedAutoReconnInterval).c_str()) != 0;
  const bool useCache = GetFeedSetting(kFeedCache) != "off";
  dialog.m_autoReconnect = autoReconnect;
  dialog.m_useCache = useCache;
  dialog.m_notifierTitle = notifierTitle;
  if (dialog.DoModal() != IDOK) return;
  // The setting is an interval, the box only on or off. Writing just on a change keeps a stored
  // "10" when the user presses OK without touching the box; switching on stores "30".
  if ((dialog.m_autoReconnect != 0) != autoReconnect)
    SetFeedSetting(kFeedAutoReconnInterval, dialog.m_autoReconnect ? "30" : "0");
  if ((dialog.m_useCache != 0) != useCache) SetFeedSetting(kFeedCache, dialog.m_useCache ? "on" : "off");
}
