#pragma once
// E-mail in place of the SMTP/MIME client library: a message (MIME parts,
// character set, recipients, subject, text body, attachments, sender and
// mailer header) and a connection that hands it to an SMTP server. The
// connection runs libcurl on a thread of its own and gives up after its
// time limit; TLS is used when the server offers it. Failures are thrown
// as MailError.
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::mail {

class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Texts are UTF-8. A name or an address holding CR or LF is refused, so
// that nobody can add header lines through it.
class MailMessage {
 public:
  void SetMime(bool mime) { mime_ = mime; }
  void SetCharset(const std::string& charset) { charset_ = charset; }
  // One or several addresses separated by ',' or ';' (each may be
  // "Name <address>"); throws MailError for an address with CR or LF or
  // without an at sign.
  void AddRecipients(const std::string& list);
  void SetSubject(const std::string& subject);
  void SetBody(const std::string& body) { body_ = body; }
  // A file attached under its name; read when the message is built.
  void AddAttachment(const std::string& path) { attachments_.push_back(path); }
  void SetSender(const std::string& name, const std::string& address);
  void SetMailer(const std::string& mailer);

  const std::vector<std::string>& Recipients() const { return recipients_; }
  const std::string& SenderAddress() const { return senderAddress_; }
  // The message as sent (CR LF lines); throws MailError when an attachment
  // cannot be read.
  std::string Build(time_t date) const;

 private:
  bool mime_ = true;
  std::string charset_ = "utf-8";
  std::vector<std::string> recipients_;  // envelope addresses
  std::vector<std::string> toHeader_;    // as given
  std::string subject_, body_, senderName_, senderAddress_, mailer_;
  std::vector<std::string> attachments_;
};

// "host[:port]" (port 25 by default); an empty user sends without login.
class SmtpConnection {
 public:
  SmtpConnection(const std::string& server, const std::string& user, const std::string& password,
                 long timeLimitSeconds = 60);
  // Throws MailError when the server cannot be reached, refuses the
  // message, or does not answer within the time limit.
  void Send(const MailMessage& message);

 private:
  std::string host_;
  long port_ = 25;
  std::string user_, password_;
  long timeLimit_;
};

// The address inside "Name <address>", else the text trimmed.
std::string EnvelopeAddress(const std::string& text);

}  // namespace platform::mail
