// Cell alerts: the bounds, colours and sounds of a number cell, one record
// per crossing, the mail address read from MailAddress.ini and the alert
// mail through the loopback SMTP peer.
#include <QTest>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <fstream>
#include <sstream>

#include "BoardFixture.h"
#include "dialogs/MailSender.h"
#include "platform/loader.h"
#include "platform/profile.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "qntest/ManagerScreens.h"
#include "qntest/MailParts.h"
#include "qntest/PeerProcess.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

enum : int { kClose = 10 };

// The cell alerts the alert-manager screen shows on its market-scan page.
std::vector<std::string> AlertRecords() { return qntest::AlertRecords(qntest::kMarketScanAlerts); }

class Alerts : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::temp_directory_path() /
                                 ("quote_alert_config_" + std::to_string(::getpid())))
                                    .c_str(), 1);
    std::filesystem::remove_all(std::getenv("XDG_CONFIG_HOME"));
    SymbolsPageTest::SetUp();
    if (!page) return;
    SetColumns(page, {kClose});
    SetSymbols(page, {"USDJPY"});
    QuoteCellInfo& cell = Cell();
    cell.cellType = 13;
    QuoteAlertInfo& a = cell.alert;
    a.enabled = 1;
    a.upLevel = 100;
    a.downLevel = 90;
    a.upTextColor = 0x0000FF;
    a.upBackColor = 0xEED9FF;
    a.downTextColor = 0xFF0000;
    a.downBackColor = 0xEEEEAF;
    a.upAlarm = a.downAlarm = 1;
    a.upWaveFile = "up.wav";
    a.downWaveFile = "down.wav";
    previousSound = platform::SetSoundHook([this](const std::string& file, DWORD) { sounds.push_back(file); });
    qntest::ClearAlerts();
  }
  void TearDown() override {
    WaitForAlertMails();
    platform::SetSoundHook(previousSound);
    peer.reset();
    SymbolsPageTest::TearDown();
    std::filesystem::remove_all(std::getenv("XDG_CONFIG_HOME"));
  }
  QuoteCellInfo& Cell() { return page->rows[0].cells[1]; }
  void Check(const char* value) {
    page->PutText(2, 1, value);
    page->CheckCellAlert(0, 1, "");
  }
  // The sides of the records raised so far ("U"/"D").
  std::vector<std::string> Sides() {
    const std::string up = FGetIdMsg("MQTT_ALERT_UP");
    std::vector<std::string> sides;
    for (const std::string& record : AlertRecords())
      sides.push_back(record.find("|^^|" + up + "|^^|") != std::string::npos ? "U" : "D");
    return sides;
  }
  void Address(const std::string& bytes) { WriteBytes(User("MailAddress.ini"), bytes); }
  // The relay of the profile: the loopback peer writing into the test's folder.
  void StartRelay() {
    peer = std::make_unique<qntest::PeerProcess>("smtppeer", std::chrono::seconds(30));
    const std::string line = peer->NextLine();
    ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
    mails = home_ / "mails";
    std::filesystem::create_directories(mails);
    peer->Command("folder " + mails.string());
    peer->Expect("OK");
    Relay(line.substr(5));
  }
  static void Relay(const std::string& port) {
    WriteProfileStringA("MAIL", "MAPI", "1");
    WriteProfileStringA("MAIL", "SMTPServer", "127.0.0.1");
    WriteProfileStringA("MAIL", "SMTPPort", port.c_str());
    WriteProfileStringA("MAIL", "MailFrom", "board@example.com");
  }
  std::vector<std::string> sounds;
  platform::SoundHook previousSound;
  std::unique_ptr<qntest::PeerProcess> peer;
  std::filesystem::path mails;
};

// Bounds with their epsilon, one record per crossing, colours and sounds at
// every check beyond a bound.
TEST_F(Alerts, BoundsRaiseOneRecordPerCrossing) {
  const struct {
    const char* value;
    std::vector<std::string> sides;  // all records so far
    size_t sounds;                   // all sounds so far
    COLORREF fore;                   // 0: the colour is not the alert's
  } steps[] = {
      {"99", {}, 0, 0},
      {"100.0000005", {}, 0, 0},                    // not beyond 100.000001
      {"100.000001", {"U"}, 1, 0x0000FF},           // crossing
      {"101", {"U"}, 2, 0x0000FF},                  // still up: sound and colour, no record
      {"99", {"U"}, 2, 0},
      {"101", {"U", "U"}, 3, 0x0000FF},             // up again
      {"89", {"U", "U", "D"}, 4, 0xFF0000},
      {"89.9999985", {"U", "U", "D"}, 5, 0xFF0000},  // still at most 89.999999: down
      {"89.9999995", {"U", "U", "D"}, 5, 0},         // above 89.999999: inside again
  };
  for (const auto& s : steps) {
    page->grid.Grid()->SetText(2, 1, "");
    page->grid.SetCol(2);
    page->grid.SetRow(1);
    page->grid.SetForeColor(0x123456);
    Check(s.value);
    EXPECT_EQ(Sides(), s.sides) << s.value;
    EXPECT_EQ(sounds.size(), s.sounds) << s.value;
    const COLORREF fore = page->grid.Grid()->ForeAt(2, 1);
    if (s.fore)
      EXPECT_EQ(fore, s.fore) << s.value;
    else
      EXPECT_EQ(fore, COLORREF(0x123456)) << s.value;
  }
  EXPECT_EQ(sounds.back(), "down.wav");
  Check("89");
  EXPECT_EQ(Sides(), (std::vector<std::string>{"U", "U", "D", "D"})) << "down again";
  // The record: page, symbol, time, side and value in their places.
  const std::string record = AlertRecords().at(0);
  EXPECT_EQ(record.rfind("|^^|" + page->settings.name.str() + "|^^||^^|USDJPY|^^|", 0), 0u) << record;
  EXPECT_NE(record.find("|^^|" + FGetIdMsg("MQTT_ALERT_UP") + "|^^|100.000001|^^|"), std::string::npos) << record;
}

TEST_F(Alerts, NegativeValuesRaiseOneRecordPerCrossingToo) {
  Cell().alert.upLevel = -5;
  Cell().alert.downLevel = -20;
  for (const char* v : {"-1", "-2", "-30", "-31", "-1"}) Check(v);
  EXPECT_EQ(Sides(), (std::vector<std::string>{"U", "D", "U"}));
}

TEST_F(Alerts, CellsThatAreNoAlertNumbersAreNotChecked) {
  Cell().cellType = 1;
  Check("150");
  Cell().cellType = 13;
  Cell().alert.enabled = 0;
  Check("150");
  EXPECT_TRUE(AlertRecords().empty());
  EXPECT_TRUE(qntest::AlertRecords(qntest::kIndicatorAlerts).empty());
  EXPECT_TRUE(qntest::AlertRecords(qntest::kStrategyAlerts).empty());
  EXPECT_TRUE(sounds.empty());
}

// A lower bound above the upper: both sides run, the up side last.
TEST_F(Alerts, CrossedBoundsRunBothSides) {
  Cell().alert.upLevel = 90;
  Cell().alert.downLevel = 100;
  Check("95");
  EXPECT_EQ(Sides(), (std::vector<std::string>{"D", "U"}));
  EXPECT_EQ(page->grid.Grid()->ForeAt(2, 1), COLORREF(0x0000FF));
}

TEST_F(Alerts, TheAddressIsTheFirstLineOfTheFile) {
  const struct {
    const char* bytes;
    int result;
    const char* address;
  } cases[] = {
      {"  desk@example.com\r\n", 1, "desk@example.com"},
      {"desk@example.com", 1, "desk@example.com"},
      {"", 0, ""},
      {"   \n", 0, ""},
      {"no-at-sign\n", 0, ""},
      {"a@b\r\nBcc: x@y\r\n", 0, ""},  // a second header line is refused
      {"x\x01y@example.com", 0, ""},
      {"@example.com", 0, ""},
  };
  for (const auto& c : cases) {
    Address(c.bytes);
    EXPECT_EQ(page->ReadAlertMailAddress(), c.result) << c.bytes;
    EXPECT_EQ(page->mailText.str(), c.address) << c.bytes;
  }
  std::filesystem::remove(User("MailAddress.ini"));
  page->mailText = "kept@example.com";
  EXPECT_EQ(page->ReadAlertMailAddress(), 0) << "no file";
  EXPECT_EQ(page->mailText.str(), "kept@example.com") << "no file: the previous address stays";
  // Past 100 bytes the file is cut.
  Address(std::string(95, 'a') + "@example.com");
  EXPECT_EQ(page->ReadAlertMailAddress(), 1);
  EXPECT_EQ(page->mailText.GetLength(), 100);
}

// Checks without an address: the message only with the first of them, and
// only when it fires for a cell that mails.
TEST_F(Alerts, TheMissingAddressIsToldOnce) {
  Cell().alert.sendMail = 1;
  const struct {
    const char* value;
    int counter;
    size_t messages;
  } steps[] = {
      {"101", 1, 1},  // the first check without an address fires: told
      {"99", 2, 1},
      {"101", 3, 1},  // fires again, but the count is past 1: silent
  };
  for (const auto& s : steps) {
    Check(s.value);
    EXPECT_EQ(page->pageState2, s.counter) << s.value;
    EXPECT_EQ(boxes.size(), s.messages) << s.value;
  }
  EXPECT_EQ(boxes.at(0), FGetIdMsg("MQTT_ERR_ALERT_MAIL_ADDRESS"));
  // A cell without mail, checked while the count is 1, sets it back to 0.
  page->pageState2 = 0;
  Cell().alert.sendMail = 0;
  Check("99");
  EXPECT_EQ(page->pageState2, 0);
  page->pageState2 = 10000;
  Check("99");
  EXPECT_EQ(page->pageState2, 2) << "past 10000 the count jumps to 2";
  // An address read sets it to 0.
  Address("desk@example.com");
  Check("99");
  EXPECT_EQ(page->pageState2, 0);
}

TEST_F(Alerts, ACrossingMailsTheAddress) {
  StartRelay();
  Address("  desk@example.com\n");
  Cell().alert.sendMail = 1;
  Check("99");
  Check("101");
  Check("102");  // no second mail while it stays up
  WaitForAlertMails();
  ASSERT_EQ(peer->NextLine(), "MAIL 1");
  EXPECT_EQ(ReadBytes(mails / "1.to"), "desk@example.com");
  EXPECT_EQ(ReadBytes(mails / "1.from"), "board@example.com");
  const std::string mail = ReadBytes(mails / "1.eml");
  const auto text = [](const char* key) { return platform::SjisToUtf8(FGetIdMsg(key)); };
  const size_t subject = mail.find("Subject: =?utf-8?B?");
  ASSERT_NE(subject, std::string::npos) << mail;
  const size_t end = mail.find("?=", subject);
  EXPECT_EQ(qntest::Decode64(mail.substr(subject + 19, end - subject - 19)), "Pelmorin " + text("MQTT_ALERT_MS"));
  std::string body = qntest::PartBody(mail, "charset=utf-8");
  // The time of the check is the one part the test cannot know.
  const std::string timeLabel = "[" + text("MQTT_ALERT_TIME") + "]\t";
  const size_t time = body.find(timeLabel);
  ASSERT_NE(time, std::string::npos) << body;
  const size_t timeEnd = body.find('\n', time);
  // "yyyy/mm/dd hh:mm:ss", the hour after a blank and without a leading zero.
  const std::string stamp = body.substr(time + timeLabel.size(), timeEnd - time - timeLabel.size());
  EXPECT_TRUE(stamp.size() == 19 || (stamp.size() == 18 && stamp[10] == ' ')) << stamp;
  EXPECT_EQ(stamp.substr(4, 1) + stamp.substr(7, 1), "//") << stamp;
  body.replace(time + timeLabel.size(), timeEnd - time - timeLabel.size(), "<t>");
  EXPECT_EQ(body, "Pelmorin " + text("MQTT_ALERT_MS") + "\n\n" + timeLabel + "<t>\n[" + text("MQTT_ALERT_PAGE") +
                      "]\t" + platform::SjisToUtf8(page->settings.name.str()) + "\n[" + text("MQTT_ALERT_SYMBOL") +
                      "]\tUSDJPY\n[" + text("MQTT_ALERT_UP") + "/" + text("MQTT_ALERT_DOWN") + "]\t" +
                      text("MQTT_ALERT_UP") + "\n[" + text("MQTT_ALERT_VALUE") + "]\t101");
  EXPECT_FALSE(std::filesystem::exists(mails / "2.eml"));
  // While the page refills its cells no mail goes out.
  page->pageState1 = 1;
  Check("99");
  Check("101");
  WaitForAlertMails();
  EXPECT_FALSE(std::filesystem::exists(mails / "2.eml"));
  EXPECT_EQ(Sides(), (std::vector<std::string>{"U", "U"})) << "records still raised";
}

TEST_F(Alerts, NoMailWithoutTheRelaySetUp) {
  StartRelay();
  WriteProfileStringA("MAIL", "MAPI", "0");
  Address("desk@example.com");
  Cell().alert.sendMail = 1;
  Check("101");
  WaitForAlertMails();
  EXPECT_FALSE(std::filesystem::exists(mails / "1.eml"));
  EXPECT_EQ(Sides(), std::vector<std::string>{"U"});
}

// A relay that accepts and never answers holds up no page: the check
// returns with the mail still on its way, which ends at its time limit.
TEST_F(Alerts, AHungRelayDoesNotHoldUpThePage) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::listen(s, 4);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  Relay(std::to_string(ntohs(a.sin_port)));
  WriteProfileStringA("MAIL", "SMTPTimeout", "3");
  Address("desk@example.com");
  Cell().alert.sendMail = 1;
  Check("101");
  EXPECT_EQ(PendingAlertMails(), 1) << "the check did not wait for the relay";
  EXPECT_EQ(Sides(), std::vector<std::string>{"U"});
  WaitForAlertMails();
  EXPECT_EQ(PendingAlertMails(), 0);
  ::close(s);
}

// Many alerts to a relay that accepts and never answers: a few threads send
// while the rest wait their turn; when the relay goes away every mail ends.
TEST_F(Alerts, AlertMailsGoThroughAFewThreadsWhateverTheRelayDoes) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::listen(s, 64);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  Relay(std::to_string(ntohs(a.sin_port)));
  WriteProfileStringA("MAIL", "SMTPTimeout", "30");
  constexpr int kMails = 12;
  for (int i = 0; i < kMails; ++i) SendAlertMailInBackground("desk@example.com", "s", "t");
  EXPECT_EQ(PendingAlertMails(), kMails) << "the page did not wait for the relay";
  // The relay holds every connection it gets: as many as there are senders.
  std::vector<int> held;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (held.size() < kAlertMailSenders && std::chrono::steady_clock::now() < deadline) {
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 100) != 1) continue;
    const int c = ::accept(s, nullptr, nullptr);
    if (c >= 0) held.push_back(c);
  }
  EXPECT_EQ(held.size(), kAlertMailSenders);
  EXPECT_EQ(AlertMailThreads(), static_cast<int>(kAlertMailSenders)) << "one thread per mail";
  EXPECT_EQ(PendingAlertMails(), kMails);
  // The relay goes away: the mails on their way fail, the queued ones too.
  ::close(s);
  for (int c : held) ::close(c);
  WaitForAlertMails();
  EXPECT_EQ(PendingAlertMails(), 0);
  EXPECT_EQ(AlertMailThreads(), 0);
}

// No thread can be started: the mail is a logged failure, never an abort.
TEST_F(Alerts, AMailNoThreadCanTakeIsDropped) {
  const AlertMailThreadStarter before = SetAlertMailThreadStarter(+[](void (*)()) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  ASSERT_EQ(AlertMailThreads(), 0) << "the senders of earlier mails ended with their wait";
  EXPECT_NO_THROW(SendAlertMailInBackground("desk@example.com", "s", "t"));
  EXPECT_EQ(PendingAlertMails(), 0) << "kept with nobody to send it";
  SetAlertMailThreadStarter(before);
}

// The sender alone: recipients resolved, refused forms, no relay.
TEST_F(Alerts, TheSenderSendsOnlyWhenSetUpAndToGoodAddresses) {
  StartRelay();
  {
    CMailSender sender;
    ASSERT_TRUE(sender.IsLoaded());
    CMailMessage message;
    message.To.Add("  desk@example.com \r\n");
    message.subject = "s";
    message.text = "t";
    EXPECT_FALSE(sender.Send(message)) << "not logged on";
    EXPECT_TRUE(sender.Logon("", ""));
    EXPECT_TRUE(sender.Send(message));
    EXPECT_EQ(message.To[0].str(), "desk@example.com") << "the entry holds the resolved form";
    CMailMessage bad;
    bad.To.Add("desk@example.com\r\nBcc: other@example.com");
    EXPECT_FALSE(sender.Send(bad));
    EXPECT_EQ(sender.LastError(), CMailSender::kUnknownRecipient);
    EXPECT_TRUE(sender.Logoff());
    EXPECT_FALSE(sender.Logoff()) << "twice";
  }
  ASSERT_EQ(peer->NextLine(), "MAIL 1");
  EXPECT_FALSE(std::filesystem::exists(mails / "2.eml"));
  for (const char* key : {"SMTPServer", "MailFrom"}) {
    StartRelay();
    WriteProfileStringA("MAIL", key, "");
    CMailSender sender;
    EXPECT_FALSE(sender.IsLoaded()) << key;
    EXPECT_FALSE(sender.Logon("", "")) << key;
  }
}

}  // namespace
