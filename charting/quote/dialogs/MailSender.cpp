// The board's mail sender over the SMTP relay of the user's profile, and the
// background sending of alert mails.
#include "MailSender.h"

#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/mail.h"
#include "platform/profile.h"
#include "platform/sjis.h"

namespace {

constexpr const char* kSection = "MAIL";

CString ProfileText(const char* key) {
  char value[256] = "";
  GetProfileStringA(kSection, key, "", value, sizeof value);
  CString text(value);
  text.Trim();
  return text;
}

bool IsBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

CMailSender::CMailSender() { Initialise(); }

CMailSender::~CMailSender() {
  Logoff();
  Unload();
}

void CMailSender::Initialise() {
  Unload();
  if (GetProfileIntA(kSection, "MAPI", 0) == 0) return;
  m_server = ProfileText("SMTPServer");
  m_from = ProfileText("MailFrom");
  m_port = long(GetProfileIntA(kSection, "SMTPPort", 25));
  m_timeLimit = long(GetProfileIntA(kSection, "SMTPTimeout", 30));
  if (m_timeLimit < 1) m_timeLimit = 30;
  CString checked;
  if (m_server.IsEmpty() || m_port < 1 || m_port > 65535 || !ResolveName(m_from, &checked)) return;
  m_from = checked;
  m_loaded = true;
}

void CMailSender::Unload() {
  m_loaded = false;
  m_session = false;
}

BOOL CMailSender::Logon(const CString&, const CString&, CWnd*) {
  Logoff();
  if (!m_loaded) return FALSE;
  m_session = true;
  m_lastError = kSuccess;
  return TRUE;
}

BOOL CMailSender::Logoff() {
  if (!m_session) return FALSE;
  m_session = false;
  m_lastError = kSuccess;
  return TRUE;
}

BOOL CMailSender::ResolveName(const CString& name, CString* resolved) {
  std::string text = name.str();
  while (!text.empty() && IsBlankOrBreak(text.back())) text.pop_back();
  size_t first = 0;
  while (first < text.size() && IsBlankOrBreak(text[first])) ++first;
  text.erase(0, first);
  const size_t at = text.find('@');
  bool good = at != std::string::npos && at > 0 && at + 1 < text.size() && text.find('@', at + 1) == std::string::npos;
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ' ' || c == '<' || c == '>' || c == ',' ||
        c == ';')
      good = false;
  if (!good) {
    m_lastError = kUnknownRecipient;
    return FALSE;
  }
  if (resolved) *resolved = CString(text.c_str());
  return TRUE;
}

BOOL CMailSender::Send(CMailMessage& message) {
  if (!m_loaded || !m_session) return FALSE;
  for (CStringArray* list : {&message.To, &message.Cc, &message.Bcc})
    for (int i = 0; i < list->GetSize(); ++i) {
      CString resolved;
      if (!ResolveName((*list)[i], &resolved)) return FALSE;
      (*list)[i] = resolved;
    }
  if (message.To.GetSize() + message.Cc.GetSize() + message.Bcc.GetSize() == 0) {
    m_lastError = kUnknownRecipient;
    return FALSE;
  }
  const auto build = [&](const std::vector<CString>& recipients) {
    platform::mail::MailMessage mail;
    mail.SetCharset("utf-8");
    for (const CString& r : recipients) mail.AddRecipients(r.str());
    mail.SetSubject(platform::SjisToUtf8(message.subject.str()));
    mail.SetBody(platform::SjisToUtf8(message.text.str()));
    mail.SetSender("", m_from.str());
    mail.SetMailer("");
    for (int i = 0; i < message.attachments.GetSize(); ++i) mail.AddAttachment(message.attachments[i].str());
    return mail;
  };
  std::vector<std::vector<CString>> sends;
  std::vector<CString> open;
  for (int i = 0; i < message.To.GetSize(); ++i) open.push_back(message.To[i]);
  for (int i = 0; i < message.Cc.GetSize(); ++i) open.push_back(message.Cc[i]);
  if (!open.empty()) sends.push_back(open);
  for (int i = 0; i < message.Bcc.GetSize(); ++i) sends.push_back({message.Bcc[i]});
  CString server;
  server.Format("%s:%ld", m_server.str().c_str(), m_port);
  try {
    platform::mail::SmtpConnection connection(server.str(), "", "", m_timeLimit);
    for (const auto& recipients : sends) connection.Send(build(recipients));
  } catch (const platform::mail::MailError&) {
    m_lastError = kFailure;
    return FALSE;
  }
  m_lastError = kSuccess;
  return TRUE;
}

// ---- alert mails in the background

namespace {

struct AlertMails {
  std::mutex lock;
  std::vector<std::thread> threads;
  int pending = 0;
  ~AlertMails() { WaitForAlertMails(); }
};

AlertMails& Mails() {
  static AlertMails mails;
  return mails;
}

}  // namespace

void SendAlertMailInBackground(const CString& address, const CString& subject, const CString& body) {
  AlertMails& mails = Mails();
  std::lock_guard<std::mutex> hold(mails.lock);
  ++mails.pending;
  mails.threads.emplace_back([address, subject, body] {
    try {
      CMailSender sender;
      if (sender.Logon("", "", nullptr)) {
        CMailMessage message;
        message.To.Add(address);
        message.subject = subject;
        message.text = body;
        sender.Send(message);
        sender.Logoff();
      }
    } catch (...) {
      // A failed alert mail is not reported; the page goes on.
    }
    AlertMails& done = Mails();
    std::lock_guard<std::mutex> hold(done.lock);
    --done.pending;
  });
}

int PendingAlertMails() {
  AlertMails& mails = Mails();
  std::lock_guard<std::mutex> hold(mails.lock);
  return mails.pending;
}

void WaitForAlertMails() {
  AlertMails& mails = Mails();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> hold(mails.lock);
    threads.swap(mails.threads);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
}
