#include "ReportDialogs.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "ModuleVersion.h"
#include "platform/gdi_qt.h"
#include "platform/mail.h"
#include "platform/mfc/app.h"
#include "platform/path.h"
#include "platform/sjis.h"

namespace qncrashreport {

bool IsAsciiFile(const char* text, int size, int length, int limit, int low, int high) {
  if (!text || size <= 0 || length <= 0 || limit <= 0 || low >= high) return false;
  const int examined = std::min({length, 10000, size});
  int odd = 0;
  for (int i = 0; i < examined; ++i) {
    const int c = static_cast<signed char>(text[i]);
    if ((c >= low && c <= high) || (c >= 9 && c <= 13)) continue;
    if (++odd >= limit) return false;
  }
  return true;
}

std::string HexDump(const unsigned char* bytes, size_t count) {
  std::string out;
  for (size_t line = 0; line < count; line += 16) {
    unsigned char row[16] = {};
    for (size_t i = 0; i < 16 && line + i < count; ++i) row[i] = bytes[line + i];
    char text[128];
    std::snprintf(text, sizeof text, "0x%08zx: ", line);
    out += text;
    for (int word = 0; word < 4; ++word) {
      const unsigned value = row[word * 4] | (row[word * 4 + 1] << 8) | (row[word * 4 + 2] << 16) |
                             (static_cast<unsigned>(row[word * 4 + 3]) << 24);
      std::snprintf(text, sizeof text, "%08x ", value);
      out += text;
    }
    for (unsigned char c : row) out += (static_cast<signed char>(c) < 32 || c == 127) ? '.' : static_cast<char>(c);
    out += "\r\n";
  }
  return out + "\r\n";
}

}  // namespace qncrashreport

namespace {

std::string BaseName(const std::string& path) {
  const size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

const UINT g_linkClicked = CXHyperLink::ClickedMessage();

}  // namespace

// ---- the viewer

IMPLEMENT_DYNAMIC(CViewerEdit, CEdit)

bool CViewerEdit::Dropped(UINT key, bool control) {
  if (key == 'C') return !control;
  return key == VK_BACK || key == 46 || key == VK_SPACE || (key >= 48 && key <= 90) || (key >= 96 && key <= 111) ||
         key > 183;
}

BOOL CViewerEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && Dropped(static_cast<UINT>(msg->wParam), (GetKeyState(VK_CONTROL) & 0x8000) != 0))
    return TRUE;
  return CEdit::PreTranslateMessage(msg);
}

// ---- the report contents dialog

IMPLEMENT_DYNAMIC(CDetails, CDialog)

BEGIN_MESSAGE_MAP(CDetails, CDialog)
  ON_NOTIFY(NM_DBLCLK, 1011, OnDblClick)
  ON_NOTIFY(LVN_COLUMNCLICK, 1011, OnColumnClick)
  ON_NOTIFY(LVN_ITEMCHANGED, 1011, OnItemChanged)
END_MESSAGE_MAP()

CDetails::CDetails(std::vector<std::unique_ptr<qncrashreport::ReportFile>>& files, CWnd* parent)
    : CDialog(IDD, parent), files_(files) {}

void CDetails::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1015, banner_);
  DDX_Control(dx, 1011, list_);
  DDX_Control(dx, 1014, viewer_);
}

BOOL CDetails::OnInitDialog() {
  CDialog::OnInitDialog();
  banner_.SetTextColor(RGB(0, 0, 255));
  banner_.SetBackgroundColor(RGB(255, 255, 255));
  banner_.SetMargins(0, 4);
  // The static's font (the dialog's when it has none) made 2 units taller.
  LOGFONT lf{};
  if (CFont* font = banner_.GetFont() ? banner_.GetFont() : GetFont()) font->GetLogFont(&lf);
  lf.lfHeight += lf.lfHeight < 0 ? -2 : 2;
  lf.lfWeight = 400;
  banner_.SetFont(lf);
  CString text;
  text.LoadString(103);
  banner_.SetWindowText(text);
  LOGFONT viewer{};
  if (CFont* font = viewer_.GetFont() ? viewer_.GetFont() : GetFont()) font->GetLogFont(&viewer);
  std::snprintf(viewer.lfFaceName, sizeof viewer.lfFaceName, "%s", "Courier New");
  viewerFont_.CreateFontIndirect(&viewer);
  viewer_.SetFont(&viewerFont_);
  viewer_.SetLimitText(0x0FFFFFFF);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_CHECKBOXES);
  CRect rect;
  list_.GetWindowRect(&rect);
  const int w = rect.Width() - 2;
  const int widths[] = {w * 9 / 64, w * 18 / 64, w * 17 / 64, w * 12 / 64};
  const int last = w - widths[0] - widths[1] - widths[2] - widths[3] - 2;
  for (int column = 0; column < 5; ++column) {
    CString caption;
    caption.LoadString(104 + column);
    list_.InsertColumn(column, caption, column == 4 ? LVCFMT_RIGHT : LVCFMT_LEFT, column < 4 ? widths[column] : last);
  }
  FillList();
  return TRUE;
}

void CDetails::FillList() {
  list_.DeleteAllItems();
  for (size_t i = 0; i < files_.size(); ++i) {
    const auto& file = *files_[i];
    const int row = list_.InsertItem(static_cast<int>(i), "");
    list_.SetItemText(row, 1, BaseName(file.path).c_str());
    list_.SetItemText(row, 2, file.description.c_str());
    list_.SetItemText(row, 3, file.type.c_str());
    list_.SetItemText(row, 4, file.sizeText.c_str());
    list_.SetCheck(row, file.send ? TRUE : FALSE);
  }
  UpdateHeader();
}

BOOL CDetails::HeaderChecked() const {
  const int rows = list_.GetItemCount();
  for (int row = 0; row < rows; ++row)
    if (!list_.GetCheck(row)) return FALSE;
  return rows > 0;
}

void CDetails::ToggleAll() {
  const BOOL check = !HeaderChecked();
  for (int row = 0; row < list_.GetItemCount(); ++row) list_.SetCheck(row, check);
  UpdateHeader();
}

UINT CDetails::CheckboxClickedMessage() {
  static const UINT message = RegisterWindowMessageA("WM_XLISTCTRL_CHECKBOX_CLICKED");
  return message;
}

// Column 0 shows the box of all rows, the other columns the blank image.
void CDetails::UpdateHeader() {
  headerImage_ = HeaderChecked() ? 2 : 1;
  auto* tree = qobject_cast<QTreeWidget*>(list_.GetWidget());
  if (!tree) return;
  CBitmap images;
  if (!images.LoadBitmap(129)) return;
  QImage strip = platform::BitmapImage(images).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x)
      if ((strip.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) strip.setPixel(x, y, 0);
  for (int column = 0; column < tree->columnCount(); ++column) {
    const int image = column == 0 ? headerImage_ : 0;
    tree->headerItem()->setIcon(column, QIcon(QPixmap::fromImage(strip.copy(image * 16, 0, 16, 16))));
  }
}

void CDetails::OnItemChanged(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  if ((change->uOldState ^ change->uNewState) & LVIS_STATEIMAGEMASK) {
    SendMessage(CheckboxClickedMessage(), static_cast<WPARAM>(change->iItem), 0);
    UpdateHeader();
  }
  *result = 0;
}

void CDetails::OnColumnClick(NMHDR* header, LRESULT* result) {
  if (reinterpret_cast<NMLISTVIEW*>(header)->iSubItem == 0) ToggleAll();
  *result = 0;
}

void CDetails::KeepFlags() {
  for (int row = 0; row < list_.GetItemCount() && row < static_cast<int>(files_.size()); ++row)
    files_[static_cast<size_t>(row)]->send = list_.GetCheck(row) ? 1 : 0;
}

void CDetails::OnOK() {
  KeepFlags();
  CDialog::OnOK();
}

void CDetails::OnCancel() {
  KeepFlags();
  CDialog::OnCancel();
}

void CDetails::OnDblClick(NMHDR* header, LRESULT* result) {
  Open(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
  *result = 0;
}

void CDetails::Open(int row) {
  viewer_.SetWindowText("");
  if (row < 0 || row >= static_cast<int>(files_.size())) return;
  const auto& file = *files_[static_cast<size_t>(row)];
  const int fd = ::open(platform::NativePath(file.path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) {
    ::close(fd);
    return;
  }
  BeginWaitCursor();
  std::vector<char> buffer(65536 + 32, 0);
  ssize_t got = 0;
  for (ssize_t n; got < 65536 && (n = ::read(fd, buffer.data() + got, static_cast<size_t>(65536 - got))) > 0;) got += n;
  ::close(fd);
  if (got > 0) {
    SetDlgItemText(1012, BaseName(file.path).c_str());
    SetDlgItemText(1013, file.description.c_str());
    if (qncrashreport::IsAsciiFile(buffer.data(), static_cast<int>(got), 100, 5, 32, 126)) {
      viewer_.SetWindowText(std::string(buffer.data(), static_cast<size_t>(got)).c_str());
    } else {
      viewer_.SetRedraw(FALSE);
      viewer_.SetWindowText(qncrashreport::HexDump(reinterpret_cast<const unsigned char*>(buffer.data()),
                                                   static_cast<size_t>(got)).c_str());
      viewer_.SetRedraw(TRUE);
      viewer_.SetSel(0, 0);
    }
  }
  EndWaitCursor();
}

// ---- the error report dialog

IMPLEMENT_DYNAMIC(CDlg, CDialog)

BEGIN_MESSAGE_MAP(CDlg, CDialog)
  ON_BN_CLICKED(1009, OnSendButton)
  ON_BN_CLICKED(1010, OnDontSend)
  ON_STN_CLICKED(1003, OnIconClicked)
  ON_REGISTERED_MESSAGE(g_linkClicked, OnLinkClicked)
END_MESSAGE_MAP()

CDlg::CDlg(qncrashreport::CrashReport& report, CWnd* parent) : CDialog(IDD, parent), report_(report) {}

void CDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, 1000, email_);
  DDX_Control(dx, 1007, description_);
  DDX_Control(dx, 1008, link_);
  DDX_Control(dx, 1004, ask_);
  DDX_Control(dx, 1002, banner_);
  DDX_Control(dx, 1003, icon_);
}

void CDlg::InitBanner() {
  banner_.SetTextColor(RGB(0, 0, 0));
  banner_.SetBackgroundColor(RGB(255, 255, 255));
  banner_.SetBold(TRUE);
  banner_.SetMargins(22, 8);
  char text[997] = {};
  CModuleVersion version(platform::NativePath(report_.ProgramPath()).c_str());
  if (!version.GetFileDescription(text, sizeof text) || !text[0]) version.GetProductName(text, sizeof text);
  title_ = text[0] ? CString(text) : CString(report_.Program().substr(0, 996).c_str());
  SetWindowText(title_);
  CString banner;
  banner.Format(102, title_.GetString());
  banner_.SetWindowText(banner);
  // A program file here has no icon of its own: the box stays white.
  icon_.SetBackgroundColor(RGB(255, 255, 255));
  ask_.SetBold(TRUE);
  ask_.SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
  description_.SetLimitText(131072);
  link_.SetColours(RGB(0, 0, 238), RGB(0, 0, 255), RGB(255, 0, 0));
  link_.EnableURL(FALSE);
  link_.EnableTooltip(FALSE);
  link_.SetNotifyParent(TRUE);
}

BOOL CDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  InitBanner();
  report_.LoadFileList();
  report_.GetRegistryDetails();
  added_ = report_.ZipFiles();
  return TRUE;
}

LRESULT CDlg::OnLinkClicked(WPARAM, LPARAM) {
  if (!report_.Files().empty()) {
    CDetails details(report_.Files(), this);
    details.DoModal();
  }
  return 0;
}

void CDlg::SendReport() {
  CString description, email;
  description_.GetWindowText(description);
  email_.GetWindowText(email);
  email.Trim();
  // The edits hold Shift-JIS; the mail is UTF-8.
  const std::string body = platform::FromSjis(description.GetString()).toStdString();
  std::string senderName, senderAddress;
  const std::string address = platform::FromSjis(email.GetString()).toStdString();
  if (!address.empty() && address.find('@') != std::string::npos) {
    senderAddress = address;
    senderName = address.substr(0, address.find('@'));
  } else {
    senderName = platform::FromSjis(report_.SenderName()).toStdString();
    senderAddress = report_.SenderAddress();
  }
  const std::string recipients = report_.Recipients();
  added_ = report_.ZipFiles();
  const std::string attachment = added_ > 0 ? platform::SlashPath(report_.ZipPathMade()) : std::string();
  if (attachment.empty() && body.empty()) {
    MessageBox("Please select a file to send, or enter  \r\na message describing the problem.", nullptr, MB_OK);
    return;
  }
  const std::string host = report_.EmailHost();
  bool sent = false;
  if (!host.empty() && !recipients.empty() && !senderAddress.empty()) {
    BeginWaitCursor();
    try {
      platform::mail::MailMessage message;
      message.SetMime(true);
      message.SetCharset("utf-8");
      message.AddRecipients(recipients);
      message.SetSubject("Error report for " + platform::FromSjis(report_.Program()).toStdString());
      if (!body.empty()) message.SetBody(body);
      if (!attachment.empty()) message.AddAttachment(platform::NativePath(attachment));
      message.SetSender(senderName, senderAddress);
      message.SetMailer("");
      platform::mail::SmtpConnection(host, report_.EmailUser(), report_.EmailPassword()).Send(message);
      sent = true;
    } catch (...) {
      sent = false;
    }
    EndWaitCursor();
  }
  if (!sent) {
    CString text;
    text.Format(109, attachment.c_str(), recipients.c_str());
    MessageBox(text, nullptr, MB_OK);
  }
  EndDialog(IDOK);
}
