#pragma once
// A home folder of the program for one test: "<home>/bin" with a copy of
// OskavinPRO, its libraries and the test feed as "hvfeed", the data files of
// the build, the user chart and log folders, and a registry, win.ini and
// window runtime of its own. The program and the FX peer started here share
// that runtime, so parallel tests never see each other's windows.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace shelltest {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& text);
// Waits until the file holds exactly `text` (a program writes it when it
// gets that far); false when it does not within the wait.
bool WaitForFileText(const fs::path& path, const std::string& text,
                     std::chrono::milliseconds wait = std::chrono::seconds(60));

// A child process with its output read by lines.
class Child {
 public:
  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // `fds` maps a descriptor of the child to one of this process.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
             bool withInput, const std::map<int, int>& fds = {});
  // The next line starting with prefix (earlier ones are passed over); ""
  // when none came within the wait.
  std::string WaitFor(const std::string& prefix, std::chrono::milliseconds wait = std::chrono::seconds(30));
  bool Command(const std::string& line);
  // The exit code once the child ends within the wait; -1 otherwise.
  int WaitExit(std::chrono::milliseconds wait = std::chrono::seconds(30));
  bool Running();
  pid_t pid() const { return pid_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  bool Poll(int timeoutMs);
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int status_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  size_t read_ = 0;
};

// The environment of a program of the home at `root` and of its peers: this
// process's, with the home's configuration folder and registry, the window
// runtime folder `runtime` and the IPC scope `scope` in place of its own.
std::vector<std::string> HomeEnv(const fs::path& root, const fs::path& runtime, const std::string& scope);

class Home {
 public:
  explicit Home(const std::string& name);
  ~Home();
  fs::path root;
  fs::path bin() const { return root / "bin"; }
  // The environment of the program and its peers.
  std::vector<std::string> Env() const;
  void SetServer(const std::string& hostAndPort);
  // Puts the built feed plug-in in place of the test feed, with the symbol
  // master seed of the build as the home's master.
  void UseRealFeed();
  // The feed's start script (QN_TESTFEED_SCRIPT).
  void SetFeedScript(const std::string& script);
  std::string StartLog() const;
  std::string WinIni() const { return ReadFile(root / "config" / "qnworkstation" / "win.ini"); }
  std::vector<std::string> extraEnv;
};

}  // namespace shelltest
