// Messages as sent: headers, parts and attachments read back from what the
// loopback SMTP server received; the refused cases and failing servers.
#include "platform/mail.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "qntest/MailParts.h"
#include "qntest/PeerProcess.h"

namespace fs = std::filesystem;
using platform::mail::MailError;
using platform::mail::MailMessage;
using platform::mail::SmtpConnection;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using qntest::Decode64;
using qntest::PartBody;

// A socket bound to a free loopback port (listening when asked); the port.
int LoopbackSocket(bool listen, int* port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (listen) ::listen(s, 4);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  *port = ntohs(a.sin_port);
  return s;
}

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qnmail_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    peer.reset();
    fs::remove_all(folder);
  }
  // Starts the loopback server writing into the test's folder; its
  // "127.0.0.1:port".
  std::string StartPeer(bool refuse = false) {
    peer = std::make_unique<qntest::PeerProcess>("smtppeer", std::chrono::seconds(30));
    const std::string line = peer->NextLine();
    if (line.rfind("PORT ", 0) != 0) return "no peer";
    peer->Command("folder " + folder.string());
    peer->Expect("OK");
    if (refuse) {
      peer->Command("refuse");
      peer->Expect("OK");
    }
    return "127.0.0.1:" + line.substr(5);
  }
  MailMessage Report() {
    MailMessage m;
    m.SetCharset("utf-8");
    m.AddRecipients("support@example.com, Desk <desk@example.com>");
    m.SetSubject("Error report for OskavinPRO");
    m.SetBody("落ちました\r\nline two");
    m.SetSender("user", "user@example.com");
    m.SetMailer("");
    return m;
  }

  fs::path folder;
  std::unique_ptr<qntest::PeerProcess> peer;
};

TEST_F(MailTest, AReportWithItsArchiveArrivesWhole) {
  const std::string server = StartPeer();
  const fs::path archive = folder / "OskavinPRO.zip";
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7);
  { std::ofstream(archive, std::ios::binary) << bytes; }
  MailMessage message = Report();
  message.AddAttachment(archive.string());
  SmtpConnection(server, "", "", 30).Send(message);
  ASSERT_TRUE(peer->Expect("MAIL 1"));
  EXPECT_EQ(ReadFile(folder / "1.from"), "user@example.com");
  EXPECT_EQ(ReadFile(folder / "1.to"), "support@example.com\ndesk@example.com");
  const std::string mail = ReadFile(folder / "1.eml");
  EXPECT_NE(mail.find("From: \"user\" <user@example.com>\r\n"), std::string::npos) << mail.substr(0, 400);
  EXPECT_NE(mail.find("To: support@example.com, Desk <desk@example.com>\r\n"), std::string::npos);
  EXPECT_NE(mail.find("Subject: Error report for OskavinPRO\r\n"), std::string::npos);
  EXPECT_NE(mail.find("X-Mailer: \r\n"), std::string::npos);
  EXPECT_NE(mail.find("Content-Type: multipart/mixed;"), std::string::npos);
  EXPECT_EQ(PartBody(mail, "charset=utf-8"), "落ちました\r\nline two");
  EXPECT_EQ(PartBody(mail, "filename=\"OskavinPRO.zip\""), bytes);
}

TEST_F(MailTest, AMessageWithoutAttachmentIsOnePlainPart) {
  const std::string server = StartPeer();
  MailMessage message = Report();
  message.SetSubject("報告");
  SmtpConnection(server, "", "", 30).Send(message);
  ASSERT_TRUE(peer->Expect("MAIL 1"));
  const std::string mail = ReadFile(folder / "1.eml");
  EXPECT_EQ(mail.find("multipart"), std::string::npos);
  EXPECT_NE(mail.find("Subject: =?utf-8?B?5aCx5ZGK?=\r\n"), std::string::npos) << "encoded";
  EXPECT_EQ(PartBody(mail, "charset=utf-8"), "落ちました\r\nline two");
}

TEST_F(MailTest, LineBreaksAndNonAddressesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(MailMessage&)> act;
  } cases[] = {
      {"recipient with LF", [](MailMessage& m) { m.AddRecipients("a@example.com\nBcc: b@example.com"); }},
      {"recipient with CR", [](MailMessage& m) { m.AddRecipients("a@example.com\r"); }},
      {"recipient without at sign", [](MailMessage& m) { m.AddRecipients("support"); }},
      {"sender name with LF", [](MailMessage& m) { m.SetSender("x\nBcc: b@example.com", "a@example.com"); }},
      {"sender address with CR", [](MailMessage& m) { m.SetSender("x", "a@example.com\r"); }},
      {"subject with LF", [](MailMessage& m) { m.SetSubject("report\nBcc: b@example.com"); }},
  };
  for (const Case& c : cases) {
    MailMessage message;
    EXPECT_THROW(c.act(message), MailError) << c.name;
  }
  EXPECT_THROW(SmtpConnection("host\r\n", "", ""), MailError);
  EXPECT_THROW(SmtpConnection("host:0", "", ""), MailError);
  EXPECT_THROW(SmtpConnection("host:x", "", ""), MailError);
  EXPECT_THROW(SmtpConnection("", "", ""), MailError);
  EXPECT_NO_THROW(SmtpConnection("mail.example.com", "", ""));
}

TEST_F(MailTest, FailuresAreThrown) {
  struct Case {
    const char* name;
    std::function<std::string()> server;
    std::function<void(MailMessage&)> change;
  } cases[] = {
      {"refused recipients", [this] { return StartPeer(true); }, [](MailMessage&) {}},
      {"nobody listening", [] {
         int port = 0;
         ::close(LoopbackSocket(false, &port));  // the port is free again: nothing answers there
         return "127.0.0.1:" + std::to_string(port);
       }, [](MailMessage&) {}},
      {"missing attachment", [this] { return StartPeer(); },
       [this](MailMessage& m) { m.AddAttachment((folder / "missing.zip").string()); }},
      {"no recipient", [this] { return StartPeer(); }, [](MailMessage& m) { m = MailMessage(); m.SetSender("", "a@b.c"); }},
  };
  for (const Case& c : cases) {
    const std::string server = c.server();
    MailMessage message = Report();
    c.change(message);
    EXPECT_THROW(SmtpConnection(server, "", "", 30).Send(message), MailError) << c.name;
    EXPECT_FALSE(fs::exists(folder / "1.eml")) << c.name;
  }
}

TEST_F(MailTest, AServerThatNeverAnswersEndsAtTheTimeLimit) {
  // A listener that accepts into its backlog and never greets.
  int port = 0;
  const int s = LoopbackSocket(true, &port);
  EXPECT_THROW(SmtpConnection("127.0.0.1:" + std::to_string(port), "", "", 1).Send(Report()), MailError);
  ::close(s);
}

}  // namespace
