#pragma once
// Plain e-mail of the board: a sender that logs on, sends a message to its
// recipients and logs off, over the SMTP relay set up in the user's win.ini
// ([MAIL] "MAPI" non-zero switches mail on; "SMTPServer", "SMTPPort" and
// "MailFrom" name the relay and the sender; "SMTPTimeout" bounds one send
// in seconds, 30 by default). Without that set-up nothing is sent.
#include <cstddef>
#include <thread>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

class CWnd;

struct CMailMessage {
  CStringArray To, Cc, Bcc;
  CString subject;  // Shift-JIS, as every text of the board
  CString text;
  CStringArray attachments;       // full paths
  CStringArray attachmentTitles;  // empty, or one title per attachment
};

class CMailSender {
 public:
  // Result codes of the last failed call (0 after a success).
  static constexpr unsigned long kSuccess = 0, kFailure = 2, kUnknownRecipient = 14, kAttachmentNotFound = 11;

  CMailSender();
  ~CMailSender();
  CMailSender(const CMailSender&) = delete;
  CMailSender& operator=(const CMailSender&) = delete;

  // Reads the relay set-up; the sender is loaded only with all of it.
  void Initialise();
  void Unload();
  BOOL IsLoaded() const { return m_loaded; }
  // Opens the relay session (no stored credentials: profile and password
  // are not used); any open session ends first.
  BOOL Logon(const CString& profile, const CString& password, CWnd* parent = nullptr);
  // TRUE when a session was open.
  BOOL Logoff();
  // The address trimmed of blanks and line breaks, when it has the form
  // local@domain and no control character; FALSE otherwise.
  BOOL ResolveName(const CString& name, CString* resolved);
  // Sends the message (To and Cc in its headers, each Bcc recipient a copy
  // of its own); entries are replaced by their resolved form. FALSE when not
  // logged on, when a recipient is refused, or when the relay fails.
  BOOL Send(CMailMessage& message);
  unsigned long LastError() const { return m_lastError; }

 private:
  bool m_loaded = false, m_session = false;
  unsigned long m_lastError = 0;
  CString m_server, m_from;
  long m_port = 25, m_timeLimit = 30;
};

// The alert mail of a page, sent in the background by one of at most
// kAlertMailSenders threads (mails beyond them wait their turn), so that a
// slow or hung relay never holds up the page. A mail that no thread can
// take (none can be started) is logged as failed and dropped; nothing is
// thrown.
constexpr size_t kAlertMailSenders = 4;
void SendAlertMailInBackground(const CString& address, const CString& subject, const CString& body);
// The alert mails queued or on their way; waits for them (each ends at its
// time limit at the latest), then ends the idle sending threads. At unload
// the library drops the mails not yet begun and waits for those on their
// way.
int PendingAlertMails();
void WaitForAlertMails();
// The sending threads started so far (at most kAlertMailSenders).
int AlertMailThreads();
// Starts the sending threads (tests make it fail); returns the one before.
// Null: std::thread.
using AlertMailThreadStarter = std::thread (*)(void (*entry)());
AlertMailThreadStarter SetAlertMailThreadStarter(AlertMailThreadStarter starter);
