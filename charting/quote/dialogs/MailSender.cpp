// The board's mail sender over the SMTP relay of the user's profile, and the
// background sending of alert mails.
#include "MailSender.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "QNLog.h"
#include "platform/mail.h"
#include "platform/profile.h"
#include "platform/sjis.h"

namespace {

constexpr const char* kSection = "MAIL";

// A missing key gives an empty text, and a value over 255 bytes is cut to fit the buffer.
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

// Clears the flags first and sets m_loaded last, so every early return leaves the sender unable to
// log on. A missing or zero "MAPI" entry turns mail off; an empty server, a port such as 70000 or
// a malformed sender address does the same.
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

// Contacts no server and ignores its arguments: it only marks a session as open, which Send
// requires. The connection is made in Send.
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

// Checks the form of an address only and looks nothing up. After trimming there must be exactly
// one '@' with text on both sides and no blank, control character, bracket, comma or semicolon: "
// a@b " yields "a@b", while "Name <a@b>" and "a@b@c" are refused. A null `resolved` just asks for
// the check.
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
  // All addresses are checked before a connection is opened, so one bad address means nothing is
  // sent. The trimmed forms replace those in the caller's message.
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
  // Each Bcc recipient gets a separate mail, so that the address does not appear among the other
  // recipients. Two To, one Cc and two Bcc addresses make three mails, the first one to three
  // recipients.
  for (int i = 0; i < message.Bcc.GetSize(); ++i) sends.push_back({message.Bcc[i]});
  CString server;
  server.Format("%s:%ld", m_server.str().c_str(), m_port);
  // One connection carries all the mails. A failure part way returns FALSE even though earlier
  // mails of the list may already have gone out.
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

struct AlertMail {
  CString address, subject, body;
};

// A few senders serve the alert mails in turn; mails beyond them wait in
// the queue. Each send ends at the relay's time limit at the latest, so a
// hung relay holds the senders, never the page, and never more threads.
struct AlertMails {
  std::mutex lock;
  // Shared by senders waiting for a mail and by WaitForAlertMails waiting for none to be pending,
  // hence notify_all throughout.
  std::condition_variable changed;
  std::deque<AlertMail> queue;
  std::vector<std::thread> senders;
  int idle = 0;     // senders waiting for a mail
  int pending = 0;  // queued and on their way
  bool closing = false;
  bool draining = false;  // idle senders end (WaitForAlertMails)
  AlertMailThreadStarter starter = nullptr;
  // At unload the mails not yet begun are dropped; those on their way end
  // at their time limit.
  ~AlertMails() {
    {
      std::lock_guard<std::mutex> hold(lock);
      closing = true;
      pending -= static_cast<int>(queue.size());
      queue.clear();
    }
    changed.notify_all();
    // The lock is released by now; a sender needs it to wake and finish, so joining while holding
    // it would deadlock.
    for (std::thread& t : senders)
      if (t.joinable()) t.join();
  }
};

AlertMails& Mails() {
  static AlertMails mails;
  return mails;
}

void SendOneAlertMail(const AlertMail& mail) {
  // Nothing may escape from here, since an exception leaving a thread's entry function ends the
  // process. Each mail has its own CMailSender, so the threads share none and the profile is read
  // afresh.
  try {
    CMailSender sender;
    if (!sender.Logon("", "", nullptr)) return;
    CMailMessage message;
    message.To.Add(mail.address);
    message.subject = mail.subject;
    message.text = mail.body;
    sender.Send(message);
    sender.Logoff();
  } catch (const std::exception& e) {
    // A failed alert mail is logged; the page goes on.
    FStrLog2("Fail! alert mail: %s", e.what());
  } catch (...) {
    FStrLog2("Fail! alert mail");
  }
}

void ServeAlertMails() {
  AlertMails& mails = Mails();
  std::unique_lock<std::mutex> hold(mails.lock);
  for (;;) {
    ++mails.idle;
    mails.changed.wait(hold, [&] { return mails.closing || mails.draining || !mails.queue.empty(); });
    --mails.idle;
    // Tested on the queue rather than on the flags, so a draining sender still serves mails that
    // are waiting before it ends.
    if (mails.queue.empty()) return;  // closing or draining
    AlertMail mail = std::move(mails.queue.front());
    mails.queue.pop_front();
    // Sending can take as long as the relay's time limit, so the lock is given up meanwhile and
    // new mails can be queued.
    hold.unlock();
    SendOneAlertMail(mail);
    hold.lock();
    // Lowered only after the attempt, so that a count of 0 means no mail is still on its way.
    --mails.pending;
    mails.changed.notify_all();
  }
}

std::thread StartThread(void (*entry)()) { return std::thread(entry); }

}  // namespace

void SendAlertMailInBackground(const CString& address, const CString& subject, const CString& body) {
  AlertMails& mails = Mails();
  try {
    std::lock_guard<std::mutex> hold(mails.lock);
    if (mails.closing) return;
    mails.queue.push_back(AlertMail{address, subject, body});
    ++mails.pending;
    // A woken sender still counts as idle until it gets the lock, so idle is compared with the
    // queue length and not with 0. With one idle sender and two mails queued, a second thread is
    // started if the limit allows.
    if (mails.idle < static_cast<int>(mails.queue.size()) && mails.senders.size() < kAlertMailSenders) {
      try {
        // Reserved before the thread starts, so that push_back cannot fail for lack of memory and
        // destroy a running thread's handle, which would end the process.
        mails.senders.reserve(kAlertMailSenders);
        AlertMailThreadStarter start = mails.starter ? mails.starter : StartThread;
        mails.senders.push_back(start(ServeAlertMails));
      } catch (const std::system_error& e) {
        FStrLog2("Fail! alert mail: no thread to send it (%s)", e.what());
        // If other senders exist the mail stays queued and one of them takes it.
        if (mails.senders.empty()) {
          // Nobody to send it: the mail is dropped rather than kept for ever.
          mails.queue.pop_back();
          --mails.pending;
          return;
        }
      }
    }
  } catch (const std::exception& e) {
    FStrLog2("Fail! alert mail: %s", e.what());
    return;
  }
  mails.changed.notify_all();
}

int PendingAlertMails() {
  AlertMails& mails = Mails();
  std::lock_guard<std::mutex> hold(mails.lock);
  return mails.pending;
}

int AlertMailThreads() {
  AlertMails& mails = Mails();
  std::lock_guard<std::mutex> hold(mails.lock);
  return static_cast<int>(mails.senders.size());
}

void WaitForAlertMails() {
  AlertMails& mails = Mails();
  std::vector<std::thread> senders;
  {
    std::unique_lock<std::mutex> hold(mails.lock);
    mails.changed.wait(hold, [&] { return mails.pending == 0; });
    // The senders have nothing left: they end, and their stacks with them.
    mails.draining = true;
    // The handles are moved out under the lock and joined without it, because the senders need it
    // to end. The emptied list lets later mails start new threads.
    senders.swap(mails.senders);
  }
  mails.changed.notify_all();
  for (std::thread& t : senders)
    if (t.joinable()) t.join();
  // Reset only after the joins: earlier, a sender might miss the flag and wait on, and the join
  // would hang. Left set, new senders would end whenever the queue ran empty.
  std::lock_guard<std::mutex> hold(mails.lock);
  mails.draining = false;
}

// Returns the previous starter so that the caller can put it back; null selects StartThread.
AlertMailThreadStarter SetAlertMailThreadStarter(AlertMailThreadStarter starter) {
  AlertMails& mails = Mails();
  std::lock_guard<std::mutex> hold(mails.lock);
  std::swap(mails.starter, starter);
  return starter;
}
