// The sign-up dialog: the ID check, the validation of the form and the
// two registration requests (with the deletion when the second fails).
#include "RegisterDlg.h"

#include <cctype>

#include "FeedModule.h"
#include "QNUtility.h"
#include "platform/http.h"
#include "platform/mfc/app.h"
#include "platform/profile.h"

namespace {

constexpr int kPasswordEdit = 9010;
constexpr int kPhoneEdit = 9011;
constexpr int kConfirmEdit = 9012;
constexpr int kNameEdit = 9013;
constexpr int kEmailEdit = 9014;
constexpr int kAddressEdit = 9015;
constexpr int kCheckIdButton = 9018;
constexpr int kIdEdit = 9019;
// The eight exchange boxes have consecutive ids, 9020 to 9027; box i belongs to m_exchanges[i],
// and the loops rely on that.
constexpr int kFirstExchange = 9020;

// An empty text passes, so callers test emptiness or length separately. The cast matters for CP949
// text: its high bytes can be negative as char, which isalnum() does not accept.
bool LettersAndDigits(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

bool Digits(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The messages are the feed's own texts, whichever module's resources are current.
void Show(UINT message) { AfxMessageBox(FeedString(message).c_str(), MB_OK); }

std::string Encoded(const CString& value) { return platform::net::UrlEncodeValue(value.GetString()); }

// A missing file or key gives an empty text, which SendFormRequest() later turns into a plain
// failure.
std::string ProfileValue(const std::string& file, const char* key) {
  char value[1024] = {};
  GetPrivateProfileStringA("FQDN", key, "", value, sizeof value, file.c_str());
  return value;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRegisterDlg, CDialog)
  ON_BN_CLICKED(kCheckIdButton, OnCheckId)
END_MESSAGE_MAP()

CRegisterDlg::CRegisterDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CRegisterDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kIdEdit, m_id);
  DDX_Text(dx, kNameEdit, m_name);
  DDX_Text(dx, kConfirmEdit, m_passwordConfirm);
  DDX_Text(dx, kPasswordEdit, m_password);
  DDX_Text(dx, kAddressEdit, m_address);
  DDX_Text(dx, kEmailEdit, m_email);
  DDX_Text(dx, kPhoneEdit, m_phone);
  for (int i = 0; i < 8; ++i) DDX_Check(dx, kFirstExchange + i, m_exchanges[i]);
}

// The members are filled before the base class call because that call transfers them to the
// controls; this is how the first exchange box appears ticked.
BOOL CRegisterDlg::OnInitDialog() {
  // The installation folder is the parent of the program's folder.
  const std::string file = ProgramHomeFolder() + "\\data" + "\\serverinfo.ini";
  m_formServer = ProfileValue(file, "FORMSV").c_str();
  m_registrationServer = ProfileValue(file, "REGTSV").c_str();
  m_exchanges[0] = 1;
  return CDialog::OnInitDialog();
}

BOOL CRegisterDlg::PreTranslateMessage(MSG* msg) {
  // Nothing may read the fields' texts (the password among them) by
  // messages queued to the dialog.
  if (msg->message == WM_GETTEXT && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CRegisterDlg::Refuse(UINT message, int focusId) {
  Show(message);
  if (CWnd* control = GetDlgItem(focusId)) GotoDlgCtrl(control);
}

// True needs a completed transfer and a body starting with '1'. An empty server name, a bad URL, a
// network error and a refusal all give the same false, so callers cannot tell them apart. One byte
// decides, hence the small body limit.
bool CRegisterDlg::SendFormRequest(const std::string& server, const std::string& path) {
  platform::net::HttpRequest request;
  request.method = "GET";
  request.url = "http://" + server + path;
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.maxBody = 100;
  if (server.empty() || !platform::net::IsValidURL(request.url)) return false;
  platform::net::HttpResponse response = platform::net::HttpTransfer(request);
  return response.sent && !response.body.empty() && response.body[0] == '1';
}

// The earlier confirmation is dropped first, so a failed check never leaves an old ID confirmed.
// Refuse() also serves the success case: it shows message 2 and moves on to the password.
void CRegisterDlg::OnCheckId() {
  UpdateData(TRUE);
  m_confirmedId.Empty();
  if (m_id.IsEmpty()) return Refuse(15, kIdEdit);
  if (m_id.GetLength() != 8) return Refuse(1, kIdEdit);
  if (!LettersAndDigits(m_id)) return Refuse(11, kIdEdit);
  if (SendFormRequest(m_formServer.GetString(), "/quorv.php?gkey=QN0,CID," + Encoded(m_id))) {
    m_confirmedId = m_id;
    Refuse(2, kPasswordEdit);
    return;
  }
  Refuse(3, kIdEdit);
}

// All conditions are worked out when the table is built, but only the first failing row is
// reported, so the row order sets the message. An empty ID also fails the length test, yet message
// 15 wins because it stands first.
bool CRegisterDlg::ValidateForm() {
  UpdateData(TRUE);
  struct Test {
    bool fails;
    UINT message;
    int focus;
  };
  const Test tests[] = {
      {m_id.IsEmpty(), 15, kIdEdit},
      {m_id.GetLength() != 8, 1, kIdEdit},
      {!LettersAndDigits(m_id), 11, kIdEdit},
      {m_id != m_confirmedId, 12, kIdEdit},
      {m_password.GetLength() != 8, 13, kPasswordEdit},
      {!LettersAndDigits(m_password), 20, kPasswordEdit},
      {m_passwordConfirm.IsEmpty(), 25, kConfirmEdit},
      {m_password != m_passwordConfirm, 5, kPasswordEdit},
      {m_name.IsEmpty(), 14, kNameEdit},
      {m_name.GetLength() > 20, 24, kNameEdit},
      {m_phone.IsEmpty(), 7, kPhoneEdit},
      {m_phone.GetLength() > 20, 22, kPhoneEdit},
      {!Digits(m_phone), 10, kPhoneEdit},
      {m_email.IsEmpty(), 8, kEmailEdit},
      {m_email.GetLength() > 20, 23, kEmailEdit},
      {m_address.IsEmpty(), 6, kAddressEdit},
      {m_address.GetLength() > 100, 21, kAddressEdit},
  };
  for (const Test& t : tests) {
    if (!t.fails) continue;
    Refuse(t.message, t.focus);
    return false;
  }
  m_exchangeList.Empty();
  m_exchangeCount = 0;
  std::string list;
  for (int i = 0; i < 8; ++i) {
    if (!m_exchanges[i]) continue;
    ++m_exchangeCount;
    CString caption;
    GetDlgItemText(kFirstExchange + i, caption);
    // This one box stands for two exchanges, so it adds two codes and counts twice. Ticked alone
    // it gives count 2 and list ",IBF,GAI", and the request ends in "2,IBF,GAI".
    if (caption == "FX") {
      list += ",IBF,GAI";
      ++m_exchangeCount;
    } else {
      // Each entry brings its own leading comma because OnOK() appends the list directly to the
      // count.
      list += "," + Encoded(caption);
    }
  }
  m_exchangeList = list.c_str();
  if (m_exchangeCount == 0) {
    Refuse(9, kFirstExchange);
    return false;
  }
  return true;
}

// The account is added on the registration server first and then on the form server. If the second
// step fails, the first is taken back with DEL. The dialog closes only when both succeed. The
// confirmation is used up by the attempt, so another try needs a new ID check.
void CRegisterDlg::OnOK() {
  if (!ValidateForm()) return;
  m_confirmedId.Empty();
  const std::string form = m_formServer.GetString(), registration = m_registrationServer.GetString();
  const std::string id = Encoded(m_id);
  if (!SendFormRequest(registration, "/RegisterUser.php?gkey=ADD," + id + "," + Encoded(m_name) + "," +
                                         Encoded(m_phone) + "," + Encoded(m_email) + "," + Encoded(m_address))) {
    Refuse(19, kIdEdit);
    return;
  }
  if (SendFormRequest(form, "/quorv.php?gkey=QN0,RID," + id + "," + Encoded(m_password) + "," +
                                std::to_string(m_exchangeCount) + m_exchangeList.GetString())) {
    Show(16);
    CDialog::OnOK();
    return;
  }
  // The message tells the user whether the half-made registration was removed (17) or the removal
  // failed too (18).
  const bool deleted = SendFormRequest(registration, "/RegisterUser.php?gkey=DEL," + id);
  Show(deleted ? 17 : 18);
}
