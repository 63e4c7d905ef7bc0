#pragma once
// The user information dialog (template 9011): facts about the user and
// the connection in a small two-column list, and the exchanges' data
// services with the user's access in the service list, where services the
// user may not use are grey.
#include <string>
#include <utility>
#include <vector>

#include "HVListCtrl.h"
#include "platform/mfc/dialog.h"

class QLLog;
class ZuReroreDb;

using UserInfoRows = std::vector<std::pair<std::string, std::string>>;
using ServiceRows = std::vector<std::vector<std::string>>;

class CUserInfo : public CDialog {
 public:
  static constexpr UINT IDD = 9011;
  CUserInfo(QLLog* logger, CWnd* parent);
  void SetUserRows(const UserInfoRows& rows) { userRows_ = rows; }
  void SetServiceRows(const ServiceRows& rows) { serviceRows_ = rows; }
  BOOL OnInitDialog() override;

  CHVListCtrl m_serviceList;
  CListCtrl m_userList;

 private:
  UserInfoRows userRows_;
  ServiceRows serviceRows_;
  QLLog* logger_;  // the connection's; kept, not written to
  CImageList rowHeight_;
};

// Texts of the user rows.
std::string UserLevelText(const std::string& level);       // L1 BASIC, L2 PLUS, L3 ADVANCED
std::string MaskedServerText(const std::string& server);   // a.b.c.d as a...d
std::string ConnectTimeText(const std::string& stamp);     // yyyymmddhhmmss as yyyy/mm/dd hh:mm:ss

// The four user rows: labels from the message keys, values as given.
UserInfoRows MakeUserInfoRows(const std::string& userId, const std::string& level, const std::string& server,
                              const std::string& connectTime);
// The exchange rows of the master in display order, three texts each.
ServiceRows MakeServiceRows(ZuReroreDb& master);

// Makes the feed's resources current, runs the dialog modally over the
// parent and deletes it.
void RunUserInfoDialog(QLLog* logger, CWnd* parent, const UserInfoRows& userRows, const ServiceRows& serviceRows);
