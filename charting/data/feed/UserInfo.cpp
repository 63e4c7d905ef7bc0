// The user information dialog.
#include "UserInfo.h"

#include "FeedModule.h"
#include "QNLog.h"
#include "QNUtility.h"
#include "ZuReroreDb.h"

namespace {

constexpr int kUserListId = 9010;
constexpr int kServiceListId = 9011;

}  // namespace

CUserInfo::CUserInfo(QLLog* logger, CWnd* parent) : CDialog(IDD, parent), logger_(logger) {}

// Runs inside DoModal, so both row sets must have been handed over before. The list controls are
// subclassed first because the columns and rows go in through them.
BOOL CUserInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  m_userList.SubclassDlgItem(kUserListId, this);
  m_serviceList.SubclassDlgItem(kServiceListId, this);

  CRect client;
  m_userList.GetClientRect(&client);
  const int w = client.Width();
  m_userList.InsertColumn(0, "", LVCFMT_LEFT, w / 3);
  // The second column takes the remainder, so rounding loses no pixel: a width of 100 gives 33 and
  // 67.
  m_userList.InsertColumn(1, "", LVCFMT_LEFT, w - w / 3);
  int row = 0;
  for (const auto& [label, value] : userRows_) {
    m_userList.InsertItem(row, label.c_str());
    m_userList.SetItemText(row, 1, value.c_str());
    ++row;
  }

  m_serviceList.GetClientRect(&client);
  const int v = client.Width();
  // Each access column gets an eighth and 20 pixels stay free: a width of 400 gives 280, 50 and
  // 50.
  m_serviceList.InsertColumn(0, "", LVCFMT_LEFT, v - 2 * (v / 8) - 20);
  m_serviceList.InsertColumn(1, "", LVCFMT_CENTER, v / 8);
  m_serviceList.InsertColumn(2, "", LVCFMT_CENTER, v / 8);

  // An image list of 1 x 18 pixels only sets the rows' height.
  rowHeight_.Create(1, 18, ILC_COLOR4, 1, 1);
  m_userList.SetImageList(&rowHeight_, LVSIL_SMALL);
  m_serviceList.SetImageList(&rowHeight_, LVSIL_SMALL);

  row = 0;
  for (const std::vector<std::string>& service : serviceRows_) {
    // A skipped entry does not advance row, so the list shows no gap.
    if (service.size() != 3) continue;
    m_serviceList.InsertItem(row, service[0].c_str());
    m_serviceList.SetItemText(row, 1, service[1].c_str());
    // An exact N alone means refused: item data 0 and an empty third column. An empty access text
    // still stores 1.
    const bool denied = service[2] == "N";
    m_serviceList.SetItemData(row, denied ? 0 : 1);
    if (!denied) m_serviceList.SetItemText(row, 2, service[2].c_str());
    ++row;
  }
  m_serviceList.SetFullRowSelect(TRUE);
  m_serviceList.SetGridLines(TRUE);
  // Undoes the switch made in RunUserInfoDialog now that the template is loaded, so the caller's
  // resources are current while the dialog is open.
  RestoreSavedResources();
  return TRUE;
}

std::string UserLevelText(const std::string& level) {
  if (level == "L1") return "BASIC";
  if (level == "L2") return "PLUS";
  if (level == "L3") return "ADVANCED";
  return level;
}

std::string MaskedServerText(const std::string& server) {
  std::vector<std::string> parts = SplitString(server, ".");
  if (parts.size() != 4) return server;
  return parts[0] + "..." + parts[3];
}

std::string ConnectTimeText(const std::string& stamp) {
  // Length is the sole check: digits are not verified, and characters after the fourteenth are
  // ignored.
  if (stamp.size() < 14) return {};
  return stamp.substr(0, 4) + "/" + stamp.substr(4, 2) + "/" + stamp.substr(6, 2) + " " + stamp.substr(8, 2) + ":" +
         stamp.substr(10, 2) + ":" + stamp.substr(12, 2);
}

UserInfoRows MakeUserInfoRows(const std::string& userId, const std::string& level, const std::string& server,
                              const std::string& connectTime) {
  return {
      {FGetIdMsg("MCMI_USERID"), userId},
      {FGetIdMsg("ZUDE_ROROVUVOR"), UserLevelText(level)},
      {FGetIdMsg("MCMI_CONNSERVER"), MaskedServerText(server)},
      {FGetIdMsg("MCMI_CONNECT_TIME"), ConnectTimeText(connectTime)},
  };
}

ServiceRows MakeServiceRows(ZuReroreDb& master) {
  ServiceRows rows;
  master.GetExchangeList(rows);
  ServiceRows kept;
  for (std::vector<std::string>& r : rows)
    if (r.size() == 3) kept.push_back(std::move(r));
  return kept;
}

void RunUserInfoDialog(QLLog* logger, CWnd* parent, const UserInfoRows& userRows, const ServiceRows& serviceRows) {
  SwitchToFeedResources();
  auto* dialog = new CUserInfo(logger, parent);
  dialog->SetUserRows(userRows);
  dialog->SetServiceRows(serviceRows);
  dialog->DoModal();
  delete dialog;
}
