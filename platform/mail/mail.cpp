#include "platform/mail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace platform::mail {

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

void RefuseBreaks(const std::string& text, const char* what) {
  if (text.find_first_of("\r\n") != std::string::npos) throw MailError(std::string(what) + " holds a line break");
}

std::string Base64(const std::string& bytes, bool wrap) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int column = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    const unsigned n = (a << 16) | (b << 8) | c;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    if (wrap && (column += 4) >= 76) {
      out += "\r\n";
      column = 0;
    }
  }
  if (wrap && column) out += "\r\n";
  return out;
}

// A header text: plain when it is printable ASCII, else encoded.
std::string HeaderText(const std::string& text, const std::string& charset) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  return plain ? text : "=?" + charset + "?B?" + Base64(text, false) + "?=";
}

std::string FileName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string DateText(time_t date) {
  std::tm local{};
  localtime_r(&date, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &local);
  return text;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
  std::string text;
  size_t sent = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* data) {
  auto* upload = static_cast<Upload*>(data);
  const size_t n = std::min(size * count, upload->text.size() - upload->sent);
  std::copy_n(upload->text.data() + upload->sent, n, buffer);
  upload->sent += n;
  return n;
}

}  // namespace

std::string EnvelopeAddress(const std::string& text) {
  const size_t open = text.find('<');
  const size_t close = text.find('>', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) return Trim(text.substr(open + 1, close - open - 1));
  return Trim(text);
}

void MailMessage::AddRecipients(const std::string& list) {
  RefuseBreaks(list, "a recipient");
  std::string item;
  std::istringstream in(list);
  std::string rest = list;
  std::replace(rest.begin(), rest.end(), ';', ',');
  std::istringstream parts(rest);
  while (std::getline(parts, item, ',')) {
    const std::string given = Trim(item);
    if (given.empty()) continue;
    const std::string address = EnvelopeAddress(given);
    if (address.find('@') == std::string::npos || address.find_first_of(" \t<>") != std::string::npos)
      throw MailError("not an address: " + given);
    recipients_.push_back(address);
    toHeader_.push_back(given);
  }
}

void MailMessage::SetSubject(const std::string& subject) {
  RefuseBreaks(subject, "the subject");
  subject_ = subject;
}

void MailMessage::SetSender(const std::string& name, const std::string& address) {
  RefuseBreaks(name, "the sender's name");
  RefuseBreaks(address, "the sender's address");
  senderName_ = name;
  senderAddress_ = Trim(address);
}

void MailMessage::SetMailer(const std::string& mailer) {
  RefuseBreaks(mailer, "the mailer");
  mailer_ = mailer;
}

std::string MailMessage::Build(time_t date) const {
  std::string out;
  out += "Date: " + DateText(date) + "\r\n";
  std::string from = "<" + senderAddress_ + ">";
  if (!senderName_.empty()) {
    const std::string name = HeaderText(senderName_, charset_);
    from = (name == senderName_ ? "\"" + name + "\"" : name) + " " + from;
  }
  out += "From: " + from + "\r\n";
  std::string to;
  for (const std::string& r : toHeader_) to += (to.empty() ? "" : ", ") + r;
  out += "To: " + to + "\r\n";
  out += "Subject: " + HeaderText(subject_, charset_) + "\r\n";
  out += "X-Mailer: " + mailer_ + "\r\n";
  const std::string textPart = "Content-Type: text/plain; charset=" + charset_ +
                               "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Base64(body_, true);
  if (!mime_ || attachments_.empty()) {
    if (mime_) out += "MIME-Version: 1.0\r\n";
    return out + textPart;
  }
  const std::string boundary = "=_qnmail_boundary_" + std::to_string(date);
  out += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  if (!body_.empty()) out += "--" + boundary + "\r\n" + textPart;
  for (const std::string& path : attachments_) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw MailError("cannot read the attachment " + path);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string name = HeaderText(FileName(path), charset_);
    out += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name +
           "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name +
           "\"\r\n\r\n" + Base64(bytes.str(), true);
  }
  return out + "--" + boundary + "--\r\n";
}

SmtpConnection::SmtpConnection(const std::string& server, const std::string& user, const std::string& password,
                               long timeLimitSeconds)
    : user_(user), password_(password), timeLimit_(timeLimitSeconds) {
  RefuseBreaks(server, "the server");
  host_ = Trim(server);
  // "host:port"; a bracketed IPv6 address keeps its colons.
  const size_t colon = host_.rfind(':');
  const size_t bracket = host_.rfind(']');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    const std::string port = host_.substr(colon + 1);
    char* end = nullptr;
    const long value = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end || value <= 0 || value > 65535) throw MailError("bad port in " + server);
    port_ = value;
    host_ = host_.substr(0, colon);
  }
  if (host_.empty() || host_.find_first_of(" \t/?#@") != std::string::npos) throw MailError("bad server " + server);
}

void SmtpConnection::Send(const MailMessage& message) {
  if (message.SenderAddress().empty()) throw MailError("no sender");
  if (message.Recipients().empty()) throw MailError("no recipient");
  GlobalInit();
  Upload upload{message.Build(std::time(nullptr))};
  std::string error;
  // libcurl runs on a thread of its own; its time limit bounds the wait.
  std::thread worker([&] {
    CURL* curl = curl_easy_init();
    if (!curl) {
      error = "no mail library";
      return;
    }
    char detail[CURL_ERROR_SIZE] = {};
    const std::string url = "smtp://" + host_ + ":" + std::to_string(port_);
    curl_slist* recipients = nullptr;
    for (const std::string& r : message.Recipients()) recipients = curl_slist_append(recipients, ("<" + r + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + message.SenderAddress() + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeLimit_);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeLimit_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    if (!user_.empty()) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    }
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) error = detail[0] ? detail : curl_easy_strerror(result);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
  });
  worker.join();
  if (!error.empty()) throw MailError(error);
}

}  // namespace platform::mail
