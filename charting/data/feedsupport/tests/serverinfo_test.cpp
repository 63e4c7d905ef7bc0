// The server information file, host lists and the stored copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FeedSupport.h"
#include "QNUtility.h"

namespace {

class ServerInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::srand(7);
    char name[] = "/tmp/serverinfoXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    file_ = (folder_ / "ServerInfo.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path folder_;
  std::string file_;
};

constexpr const char* kFull =
    "[VERSION]\r\nINIFILE=12\r\n[FQDN]\r\nUPGRSV=10.0.0.1\r\nREALSV=10.0.0.2,10.0.0.3\r\nHISTSV=10.0.0.4\r\n"
    "TSNGSV=10.0.0.5\r\nFORMSV=forms.example\r\n[USDETAIL]\r\nUPGRREQ=/us/ver\r\nPGMDWLD=/dl\r\n"
    "[HSDETAIL]\r\nHISTREQ=/hist\r\nUPGRREQ=/hs/ver\r\n[RSDETAIL]\r\nREALPORT=8100\r\n"
    "[CONRETRY]\r\nRETRYCOUNT=3\r\nRETRYDELAY=5\r\n[TGDETAIL]\r\nPROCSLEEP=50\r\n[FSDETAIL]\r\nUSERFORUM=/forum\r\n"
    "[CRASHRPT]\r\nSMTPSERVER=mail\r\nSENDTOADDR=a@b\r\n[SERVERGMT]\r\nSERVERGMT=9\r\n";

}  // namespace

TEST_F(ServerInfoTest, FullFileFillsTheMap) {
  Write(kFull);
  LoginInfoMap info = {{"usercode", "kept"}};
  LoadServerInfo(file_, info);
  LoginInfoMap expected = {
      {"usercode", "kept"},          {"iniver", "12"},
      {"realserver", "10.0.0.2,10.0.0.3"}, {"realport", "8100"},
      {"verchkurl", "http://10.0.0.4/hs/ver"}, {"downloadurl", "http://10.0.0.1/dl"},
      {"httpsvrurl", "http://10.0.0.4/hist"},  {"retry_count", "3"},
      {"retry_delay", "5"},          {"HISTSVLIST", "10.0.0.4"},
      {"HISTREQ", "/hist"},          {"CONTSV", "10.0.0.5"},
      {"CONT_PROCSLEEP", "50"},      {"FORMSV", "forms.example"},
      {"USERFORUM", "/forum"},       {"SMTPServer", "mail"},
      {"CrashSendToAddr", "a@b"},    {"SERVERGMT", "9"},
  };
  EXPECT_EQ(info, expected);
}

TEST_F(ServerInfoTest, PartialFiles) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"[FQDN]\nHISTSV=127.0.0.1:8080\n[HSDETAIL]\nHISTREQ=/q\n", "httpsvrurl", "http://127.0.0.1:8080/q"},
      {"[FQDN]\nHISTSV=127.0.0.1:8080\n[HSDETAIL]\nHISTREQ=/q\n", "verchkurl", "http://127.0.0.1:8080"},
      {"[FQDN]\nHISTSV=127.0.0.1:8080\n[HSDETAIL]\nHISTREQ=/q\n", "HISTSVLIST", "127.0.0.1:8080"},
      {"[FQDN]\nHISTSV=1.2.3.4\n[USDETAIL]\nUPGRREQ=/us\n", "verchkurl", "http://1.2.3.4/us"},
      {"[FQDN]\nREALSV=no-such-host.invalid\n", "realserver", ""},
      {"[FQDN]\nHISTSV=no-such-host.invalid\n[HSDETAIL]\nHISTREQ=/q\n", "httpsvrurl", "http://"
                                                                                      "/q"},
      {"[FQDN]\nHISTSV=no-such-host.invalid\n", "HISTSVLIST", ""},
      {"", "httpsvrurl", "http://"},
      {"garbage\x01\n[[[\n=x\n", "iniver", ""},
  };
  for (const Case& c : cases) {
    Write(c.text);
    LoginInfoMap info;
    LoadServerInfo(file_, info);
    EXPECT_EQ(info[c.key], c.value) << c.text << " " << c.key;
    EXPECT_EQ(info.size(), 17u);
  }
  LoginInfoMap missing;
  LoadServerInfo((folder_ / "none.ini").string(), missing);
  EXPECT_EQ(missing["downloadurl"], "http://");
}

TEST_F(ServerInfoTest, HostLists) {
  EXPECT_EQ(GetHostListByName("10.1.1.1,10.1.1.2"), (std::vector<std::string>{"10.1.1.1,10.1.1.2"}));
  EXPECT_EQ(GetHostListByName("127.0.0.1:9000"), (std::vector<std::string>{"127.0.0.1:9000"}));
  EXPECT_TRUE(GetHostListByName("no-such-host.invalid").empty());
  std::vector<std::string> local = GetHostListByName("localhost");
  ASSERT_FALSE(local.empty());
  for (const std::string& a : local) EXPECT_EQ(SplitString(a, ".").size(), 4u) << a;
}

TEST_F(ServerInfoTest, SavedFileKeepsABackupAndGetsCrLf) {
  Write("old file");
  std::ofstream(file_ + ".bak") << "older file";
  LoginInfoMap info;
  SaveServerInfo(file_, "[VERSION]\nINIFILE=13\n[FQDN]\nHISTSV=10.0.0.9\n", info);
  EXPECT_EQ(Read(file_ + ".bak"), "old file");
  EXPECT_EQ(Read(file_), "[VERSION]\r\nINIFILE=13\r\n[FQDN]\r\nHISTSV=10.0.0.9\r\n");
  EXPECT_EQ(info["iniver"], "13");
  SaveServerInfo(file_, "[VERSION]\r\nINIFILE=14\r\n[FQDN]\r\nHISTSV=10.0.0.9\r\n", info);
  EXPECT_EQ(Read(file_), "[VERSION]\r\r\nINIFILE=14\r\r\n[FQDN]\r\r\nHISTSV=10.0.0.9\r\r\n");
  EXPECT_EQ(info["iniver"], "14");
  EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
}

TEST_F(ServerInfoTest, DamagedDownloadIsRefused) {
  Write(kFull);
  const char* bad[] = {
      "not an ini file",
      "[VERSION]\nINIFILE=13\n",
      "[VERSION]\nINIFILE=13\n[FQDN]\nHISTSV=evil host;rm\n",
      "[VERSION]\nINIFILE=13\n[FQDN]\nHISTSV=10.0.0.1\nREALSV=10.0.0.1:99999\n",
      "[VERSION]\nINIFILE=13\n[FQDN]\nHISTSV=300.1.1.1\n",
      "[VERSION]\nINIFILE=13\n[FQDN]\nHISTSV=../../etc\n",
  };
  for (const char* text : bad) {
    LoginInfoMap info = {{"iniver", "before"}};
    SaveServerInfo(file_, text, info);
    EXPECT_EQ(Read(file_), kFull) << text;
    EXPECT_EQ(info["iniver"], "before") << text;
    EXPECT_FALSE(std::filesystem::exists(file_ + ".bak")) << text;
  }
  LoginInfoMap info;
  SaveServerInfo(file_, "[VERSION]\nINIFILE=13\n[FQDN]\nHISTSV=a.example:80,10.0.0.1\nREALSV=localhost\n", info);
  EXPECT_EQ(info["iniver"], "13");
}

TEST_F(ServerInfoTest, UnwritableFolderThrows) {
  LoginInfoMap info;
  EXPECT_THROW(SaveServerInfo((folder_ / "missing" / "ServerInfo.ini").string(), "[VERSION]\nINIFILE=1\n", info),
               std::exception);
}
