// The version update: the list text, the download decision, the pages of
// each file against tradepeer, the verification refusals that leave the
// client folder as it was, and the start of the updater.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "SessionTestScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_cim/Manager.h"
#include "zb_cim/Update.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

namespace fs = std::filesystem;
using sessiontest::PumpUntil;
using zb_cim::CManager;
using zb_cim::update::ParseResult;
using zb_cim::update::VerRecord;

constexpr char kDigest[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";  // of no bytes

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int64_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s, t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

// tradepeer's seed files: made at 10:00 on 1 December 2026, Japan time.
const int64_t kSeedFilesMade = static_cast<int64_t>([] {
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 1, t.tm_hour = 10;
  return timegm(&t) - 9 * 3600;
}());

// An instant as a version list line writes it: the local date and time.
std::string ListedAt(int64_t at) {
  const std::time_t when = static_cast<std::time_t>(at);
  std::tm t{};
  localtime_r(&when, &t);
  char text[80];
  std::snprintf(text, sizeof text, "%04d%02d%02d | %02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return text;
}

TEST(VersionList, CommentsShortLinesFlagsAndTheDigestField) {
  struct Case {
    const char* name;
    std::string text;
    ParseResult result;
    std::vector<std::string> paths;  // local paths of the records
  } cases[] = {
      {"one line", "F|20261201|100000|bin/a.so|12|" + std::string(kDigest) + "|\n", ParseResult::kRecords, {"bin\\a.so"}},
      {"comment styles", "// head\n# hash line|x|y|z|1|\n/* F|20261201|100000|in/block|1|\n*/T|20261201|100000|b|2|\n"
                         "F|20261201|100000|c|3| // trailing\n",
       ParseResult::kRecords, {"b", "c"}},
      {"short lines yield nothing", "F|20261201|100000|a|\nF|20261201|\n", ParseResult::kNoRecord, {}},
      {"CR LF and blanks", "  t | 20261201 | 100000 | dir\\x.txt | 7 |\r\n", ParseResult::kRecords, {"dir\\x.txt"}},
      {"only comments", "# nothing\n// at all\n", ParseResult::kNoRecord, {}},
      {"a token over 259", "F|20261201|100000|" + std::string(260, 'p') + "|1|\n", ParseResult::kLongToken, {}},
      {"259 is fine", "F|20261201|100000|" + std::string(259, 'p') + "|1|\n", ParseResult::kRecords,
       {std::string(259, 'p')}},
      {"over 102400 bytes", "#" + std::string(102400, 'x') + "\n", ParseResult::kTooLong, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VerRecord> records;
    EXPECT_EQ(zb_cim::update::ParseVerList(c.text, records), c.result);
    if (c.result != ParseResult::kRecords) continue;
    std::vector<std::string> paths;
    for (const VerRecord& r : records) paths.push_back(r.localPath);
    EXPECT_EQ(paths, c.paths);
  }
  std::vector<VerRecord> r;
  ASSERT_EQ(zb_cim::update::ParseVerList("T|20261231|235958|sub/dir/f.bin| 3000000000 |" + std::string(kDigest) +
                                             "|\nf|20260102|030405|g|0|\n",
                                         r),
            ParseResult::kRecords);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].install, 1);
  EXPECT_EQ(r[0].size, 3000000000LL) << "sizes are 64-bit";
  EXPECT_EQ(r[0].time, Local(2026, 12, 31, 23, 59, 58));
  EXPECT_EQ(r[0].folder, "sub\\dir");
  EXPECT_EQ(r[0].listedPath, "sub/dir/f.bin");
  EXPECT_EQ(r[0].digest, kDigest);
  EXPECT_EQ(r[1].install, 0);
  EXPECT_EQ(r[1].folder, "");
  EXPECT_EQ(r[1].digest, "") << "a five-field line has no digest";
  EXPECT_EQ(zb_cim::update::ListFileLine(r[0]), "T | 20261231 | 235958 | sub\\dir\\f.bin | 3000000000 |\r\n");
}

TEST(VersionList, PathsThatLeaveTheClientFolderAndMissingDigestsAreRefused) {
  struct Case {
    std::string path, digest;
    bool refused;
  } cases[] = {
      {"bin/a.so", kDigest, false},       {"a/../../x", kDigest, true},   {"..\\x", kDigest, true},
      {"/etc/passwd", kDigest, true},     {"\\x", kDigest, true},         {"C:\\x", kDigest, true},
      {"c:x", kDigest, true},             {"a\\\\b", kDigest, true},        {"a/./b", kDigest, true},
      {"bin/a.so", "", true},             {"bin/a.so", std::string(63, 'a'), true},
      {"bin/a.so", std::string(64, 'g'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.digest);
    std::vector<VerRecord> r;
    ASSERT_EQ(zb_cim::update::ParseVerList("F|20261201|100000|" + c.path + "|1|" + c.digest + "|\n", r),
              ParseResult::kRecords);
    EXPECT_EQ(!zb_cim::update::RefuseRecord(r[0]).empty(), c.refused) << zb_cim::update::RefuseRecord(r[0]);
  }
}

TEST(VersionList, TheDownloadDecisionComparesSizeAndTimeWithinTenSeconds) {
  const fs::path folder = fs::temp_directory_path() / ("zb_cim_decision_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "f.txt", std::ios::binary) << "12345";
  const int64_t when = Local(2026, 12, 1, 10, 0, 0);
  const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "f.txt").c_str(), times, 0), 0);
  struct Case {
    const char* name;
    std::string path;
    int64_t size, time;
    bool needed;
  } cases[] = {
      {"same", "f.txt", 5, when, false},
      {"10 s later", "f.txt", 5, when + 10, false},
      {"10 s earlier", "f.txt", 5, when - 10, false},
      {"11 s later", "f.txt", 5, when + 11, true},
      {"11 s earlier", "f.txt", 5, when - 11, true},
      {"other size", "f.txt", 6, when, true},
      {"missing file", "g.txt", 5, when, true},
      {"missing folder", "new\\g.txt", 5, when, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VerRecord r;
    r.localPath = c.path;
    r.size = c.size;
    r.time = c.time;
    EXPECT_EQ(zb_cim::update::NeedsDownload(r, folder.string() + "\\"), c.needed);
  }
  fs::remove_all(folder);
}

// Every file and folder below `root` with its contents, for a before and after.
// The user's settings are left out: a login attempt keeps its saved id in
// them as soon as it is set, whatever the update does.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> all;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (name == "usr/usrcfg.cfg") continue;
    all[name] = it->is_directory() ? "<folder>" : ReadAll(it->path());
  }
  return all;
}

class Update : public sessiontest::PeerSession {
 protected:
  void SetUp() override {
    InitLog(LogPath().c_str(), 0);
    std::string folder = static_cast<const char*>(GetCurrentPath());
    for (char& c : folder)
      if (c == '\\') c = '/';
    client_ = folder;
    // What an earlier test of the process downloaded is downloaded again.
    for (const char* name : {"update", "Download", "VerFileList.txt", "VerDownList.txt", "VerUpdaterList.txt", "Upmover"})
      fs::remove_all(client_ / name);
    StartPeer({"--seed", "7"});
    SetCfgValue("VerUpdate", "Download", "true");
    SetCfgValue("VerUpdate", "VerUpdater", "Upmover");
    SetCfgValue("VerUpdate", "VerUpdaterFileDir", "Download");
    SetCfgValue("VerUpdate", "VerFileList", "VerFileList.txt");
    SetCfgValue("VerUpdate", "VerDownList", "VerDownList.txt");
    SetCfgValue("VerUpdate", "VerUpdaterList", "VerUpdaterList.txt");
    screen_.id = "demo0001";
    screen_.password = "fxdemo01";
  }

  void TearDown() override {
    EndSession();
    SetCfgValue("VerUpdate", "Download", "FALSE");
    const std::string log = sessiontest::WrittenLog(LogPath());
    EXPECT_EQ(log.find("fxdemo01"), std::string::npos) << "the password reached the log";
    fs::remove(LogPath());
  }

  static std::string LogPath() {
    return (fs::temp_directory_path() / ("zb_cim_update_log_" + std::to_string(::getpid()))).string();
  }

  fs::path client_;
};

TEST_F(Update, EveryDifferingFileIsFetchedPageByPageAndTheLoginGoesOn) {
  Peer("set update_pages 4");
  ASSERT_EQ(Attempt(), 1) << (boxes_.empty() ? "" : boxes_[0].key + boxes_[0].text);
  for (const char* line : {"UPDATE LIST 3", "UPDATE FILE update/readme.txt 26", "UPDATE FILE update/data/table.csv 292",
                           "UPDATE FILE update/empty.dat 0", "RECV 199 0 0", "RECV 100 0 62"})
    EXPECT_TRUE(peer_->Expect(line)) << line;
  EXPECT_EQ(ReadAll(client_ / "update/readme.txt"), "tradepeer update, seed 7\r\n");
  EXPECT_TRUE(fs::exists(client_ / "update/empty.dat"));
  EXPECT_EQ(fs::file_size(client_ / "update/empty.dat"), 0u) << "a file of no bytes completes";
  struct stat st {};
  ASSERT_EQ(::stat((client_ / "update/data/table.csv").c_str(), &st), 0);
  EXPECT_EQ(static_cast<int64_t>(st.st_mtime), kSeedFilesMade) << "the list's time, set after the last page";
  EXPECT_FALSE(fs::exists(client_ / "update/data/table.csv.part"));
  const std::string down = ReadAll(client_ / "VerDownList.txt");
  EXPECT_NE(down.find("F | " + ListedAt(kSeedFilesMade) + " | update\\readme.txt | 26 |\r\n"), std::string::npos) << down;
  EXPECT_NE(ReadAll(client_ / "VerFileList.txt").find("// tradepeer version list"), std::string::npos);
  EXPECT_EQ(ReadAll(client_ / "VerUpdaterList.txt"), "");
  bool shown = false;
  for (const std::string& m : screen_.messages) shown |= m == "<MESSAGE>Downloading... (1/3)</MESSAGE>";
  EXPECT_TRUE(shown);
  // A second login finds everything in place and fetches nothing.
  NewAttempt();
  CManager::Get().Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return !CManager::Get().HasSocket(); }));
  NewAttempt();
  ASSERT_EQ(Attempt(), 1);
  EXPECT_TRUE(peer_->Expect("UPDATE LIST 3"));
  EXPECT_TRUE(peer_->Expect("RECV 199 0 0")) << "no file request before the key";
}

struct RefusalRow {
  const char* name;
  std::vector<std::string> peer, undo;
  std::string key, text;  // the box
  int ended;              // the login screen's result (-1: stays open)
};

TEST_F(Update, EachVerificationRefusalLeavesTheClientFolderAsItWas) {
  const RefusalRow rows[] = {
      {"a differing digest", {"set update_baddigest update/data/table.csv"}, {"set update_baddigest off"}, "ERR_9601", "",
       -1},
      {"a missing digest", {"set update_nodigest update/empty.dat"}, {"set update_nodigest off"}, "ERR_9601", "", -1},
      {"a page short", {"set update_badsize update/data/table.csv", "set update_pages 3"},
       {"set update_badsize off", "set update_pages 1"}, "",
       "Download File Size Invalid !!! : (update\\data\\table.csv) FileSize( 292 ), DownFileSize( 291 )", 2},
      {"a path with ..", {"set update_path dotdot"}, {"set update_path off"}, "ERR_9602", "", -1},
      {"an absolute path", {"set update_path absolute"}, {"set update_path off"}, "ERR_9602", "", -1},
      {"a drive letter", {"set update_path drive"}, {"set update_path off"}, "ERR_9602", "", -1},
      {"a list without records", {"set update_list empty"}, {"set update_list off"}, "ERR_0011", "", -1},
      {"a list over 102400 bytes", {"set update_list long"}, {"set update_list off"}, "ERR_0011", "", -1},
      {"a token over 259", {"set update_list longtoken"}, {"set update_list off"}, "ERR_0011", "", -1},
      {"a staged file with a bad digest", {"set update_stage update/readme.txt", "set update_baddigest update/readme.txt"},
       {"set update_stage off", "set update_baddigest off"}, "ERR_9601", "", -1},
  };
  const auto before = Snapshot(client_);
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string& c : row.peer) Peer(c);
    EXPECT_EQ(Attempt(), row.ended);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].key, row.key);
    if (row.key.empty()) {
      EXPECT_EQ(boxes_[0].text, row.text);
    }
    if (row.ended < 0) {
      EXPECT_TRUE(screen_.ok) << "the login button is enabled again";
    }
    EXPECT_TRUE(Snapshot(client_) == before) << "the client folder is unchanged";
    NewAttempt();
    for (const std::string& c : row.undo) Peer(c);
  }
}

TEST_F(Update, StagedFilesStartTheUpdaterWithThePasswordOnItsStandardInput) {
  // A stand-in updater recording its argument and standard input.
  const fs::path record = fs::temp_directory_path() / ("zb_cim_upmover_" + std::to_string(::getpid()));
  fs::create_directories(record);
  {
    std::ofstream script(client_ / "Upmover", std::ios::binary);
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (record / "args.part").string() << "'\ncat > '"
           << (record / "stdin").string() << "'\nmv '" << (record / "args.part").string() << "' '"
           << (record / "args").string() << "'\n";
  }
  fs::permissions(client_ / "Upmover", fs::perms::owner_all);
  Set_ProcPath("/opt/velmor/VelmorFX_Navigator");
  Peer("set update_stage update/readme.txt");
  EXPECT_EQ(Attempt(), 2) << "the login screen ends for the updater";
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(record / "args"); }, 30000));
  EXPECT_EQ(ReadAll(record / "args"), "|" + std::string(static_cast<const char*>(GetCurrentPath())) +
                                          "Download\\|/opt/velmor/VelmorFX_Navigator|demo0001||");
  EXPECT_EQ(ReadAll(record / "stdin"), "fxdemo01");
  EXPECT_EQ(ReadAll(client_ / "Download/update/readme.txt"), "tradepeer update, seed 7\r\n");
  EXPECT_FALSE(fs::exists(client_ / "update/readme.txt")) << "a staged file waits for the updater";
  EXPECT_EQ(ReadAll(client_ / "VerUpdaterList.txt"), "T | " + ListedAt(kSeedFilesMade) + " | update\\readme.txt | 26 |\r\n");
  // The next start installs a staged updater and removes the download folder.
  std::ofstream(client_ / "Download/Upmover", std::ios::binary) << "new updater";
  zb_cim::steps::CheckNewUpmover();
  EXPECT_EQ(ReadAll(client_ / "Upmover"), "new updater");
  EXPECT_FALSE(fs::exists(client_ / "Download"));
  fs::remove_all(record);
}

TEST_F(Update, AnUpdaterThatCannotStartLeavesTheLoginUsable) {
  fs::remove(client_ / "Upmover");
  Peer("set update_stage update/readme.txt");
  EXPECT_EQ(Attempt(), -1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].key, "ERR_9603");
  EXPECT_TRUE(screen_.ok);
}

}  // namespace
