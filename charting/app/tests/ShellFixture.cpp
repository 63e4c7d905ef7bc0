/*
 * Builds a disposable home folder for the program and runs child processes, whose output it splits
 * into lines. Home's constructor lays out the folders, links the libraries with the test feed
 * among them, then runs a helper in the finished home to save one profile setting. Child reads its
 * pipe only inside Poll, which WaitFor and WaitExit call, so output is taken in only while a
 * caller waits. Its status_ stays -1 until the process has been reaped, and the destructor kills a
 * child still in that state.
 */
#include "ShellFixture.h"

#include "qntest/SpawnInGroup.h"
#include "qntest/SpawnPeer.h"

#include <ctime>

namespace shelltest {

// A missing file reads as an empty string, just as an empty one does.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitForFileText(const fs::path& path, const std::string& text, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // A file just created may be empty yet: its text is what counts.
    if (ReadFile(path) == text) return true;
    // The deadline is tested after the read, so even a wait of zero reads the file once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::usleep(20000);
  }
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

Child::~Child() {
  if (pid_ > 0 && status_ < 0) {
    // The whole group: on an X screen of its own the program's server is in
    // the group too, as is whatever the program started.
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
}

bool Child::Start(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, bool withInput, const std::map<int, int>& fds) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (::pipe(out) != 0 || (withInput && ::pipe(in) != 0)) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (withInput) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // These follow the set-up of descriptors 0 and 1, so an entry for either in the map replaces the
  // pipe there.
  for (const auto& [child, parent] : fds) posix_spawn_file_actions_adddup2(&actions, parent, child);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  // The pointers are taken once all strings are in place, since a vector that grows moves its
  // strings and would leave earlier pointers dangling. Both lists end in a null pointer, as
  // posix_spawn expects.
  std::vector<char*> a, e;
  for (std::string& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (std::string& s : envCopy) e.push_back(s.data());
  e.push_back(nullptr);
  // A process group of its own, which ends with this process as well.
  const bool ok = qntest::SpawnGroupLeader(&pid_, program.c_str(), &actions, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  out_ = out[0];
  if (withInput) {
    ::close(in[0]);
    in_ = in[1];
  }
  // A failed start leaves no process id, so the destructor, WaitExit and Running treat the object
  // as having no child.
  if (!ok) pid_ = -1;
  return ok;
}

// Takes in at most one chunk, waiting up to timeoutMs for it. False means nothing was added; at
// end of output or on a read error the pipe is closed as well.
bool Child::Poll(int timeoutMs) {
  pollfd p{out_, POLLIN, 0};
  if (out_ < 0 || ::poll(&p, 1, timeoutMs) != 1) return false;
  char chunk[4096];
  const ssize_t n = ::read(out_, chunk, sizeof chunk);
  if (n <= 0) {
    ::close(out_);
    out_ = -1;
    return false;
  }
  partial_.append(chunk, static_cast<size_t>(n));
  // Only complete lines reach lines_. If a chunk holds "ab", a newline and "cd", then "ab" is
  // stored and "cd" stays in partial_ until a later chunk brings its newline.
  for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
    lines_.push_back(partial_.substr(0, nl));
    partial_.erase(0, nl + 1);
  }
  return true;
}

std::string Child::WaitFor(const std::string& prefix, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // read_ moves past each line looked at, so a skipped line is not found by a later call. With
    // lines "a 1", "b 2", "a 3", waiting for "b" returns "b 2", and waiting for "a" after that
    // returns "a 3".
    for (; read_ < lines_.size(); ++read_)
      if (lines_[read_].rfind(prefix, 0) == 0) return lines_[read_++];
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || out_ < 0) return "";
    Poll(static_cast<int>(left));
  }
}

bool Child::Command(const std::string& line) { return qntest::WriteToPeer(in_, line + "\n"); }

// Collects output between its checks, so a child that writes a lot is not held up by a full pipe
// and its lines stay available to WaitFor. A child this loop finds ended by signal 9 gives 128 + 9
// = 137.
int Child::WaitExit(std::chrono::milliseconds wait) {
  if (pid_ <= 0) return -1;
  if (status_ >= 0) return WEXITSTATUS(status_);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (!Poll(50)) ::usleep(20000);
  }
  return -1;
}

bool Child::Running() { return pid_ > 0 && status_ < 0 && ::waitpid(pid_, &status_, WNOHANG) == 0 && (status_ = -1, true); }

Home::Home(const std::string& name) {
  // The process id keeps test processes running side by side apart: name "a" in process 42 gives
  // the folder "a_42", and Env derives the IPC scope "shell-a_42" from it.
  root = fs::path(QN_BIN_DIR).parent_path() / "rt" / "shellhomes" / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(bin());
  const fs::path built(QN_BIN_DIR);
  fs::copy_file(built / "OskavinPRO", bin() / "OskavinPRO");
  // The built hvfeed library is left out because the test feed takes that name below, and
  // create_symlink throws when the path exists.
  for (const auto& entry : fs::directory_iterator(built))
    if (entry.path().extension() == ".so" && entry.path().stem().string().find("hvfeed") == std::string::npos)
      fs::create_symlink(entry.path(), bin() / entry.path().filename());
  fs::create_symlink(built / "testfeed.so", bin() / "hvfeed.so");
  fs::create_directories(root / "data");
  for (const char* file : {"sysdata2.db", "usrdata2.db", "msgdata2.db", "Toolbar_jpn32_wide.reg"})
    fs::copy_file(built.parent_path() / "data" / file, root / "data" / file);
  fs::create_directories(root / "user" / "chart");
  fs::create_directories(root / "Log");
  fs::create_directories(root / "rt");
  // Env passes this folder as XDG_RUNTIME_DIR, which has to be accessible to its owner only.
  fs::permissions(root / "rt", fs::perms::owner_all);
  SetServer("127.0.0.1:1");
  // A returning user who turned the start-up dialog off: the program opens a
  // new workspace at start without asking.
  Child profile;
  if (!profile.Start(QN_BIN_DIR "/profileset",
                     {"Dravelle", "\x83\x8d\x83\x93\x83\x78\x83\x8b", "Workspace", "ShowStartupDlg", "0"}, Env(),
                     false) ||
      profile.WaitExit() != 0)
    ADD_FAILURE() << "the start-up choice was not saved";
}

Home::~Home() {
  // After a failure the folder stays on disk, logs and registry included.
  if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

std::vector<std::string> HomeEnv(const fs::path& root, const fs::path& runtime, const std::string& scope) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // Inherited values of these names are dropped so that none appears twice. QN_TESTFEED_SCRIPT
    // and RUN_FRESH are not set again here; Home::Env adds the first when a script file exists.
    if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
        entry.rfind("QN_REGISTRY_FILE=", 0) == 0 || entry.rfind("QN_IPC_SCOPE=", 0) == 0 ||
        entry.rfind("QN_TESTFEED_SCRIPT=", 0) == 0 || entry.rfind("RUN_FRESH=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
  env.push_back("QN_REGISTRY_FILE=" + (root / "registry").string());
  env.push_back("QN_IPC_SCOPE=" + scope);
  return env;
}
std::vector<std::string> Home::Env() const {
  std::vector<std::string> env = HomeEnv(root, root / "rt", "shell-" + root.filename().string());
  env.push_back("QT_QPA_PLATFORM=offscreen");
  // The file is looked for at each call, so SetFeedScript has to come before the environment is
  // taken.
  if (fs::exists(root / "feed.script")) env.push_back("QN_TESTFEED_SCRIPT=" + (root / "feed.script").string());
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  return env;
}
void Home::SetServer(const std::string& hostAndPort) {
  WriteFile(root / "data" / "serverinfo.ini", "[FQDN]\r\nUPGRSV=" + hostAndPort + "\r\n");
}

void Home::UseRealFeed() {
  const fs::path built(QN_BIN_DIR);
  // This removes the link, not the library it points to; the new link could not be made over an
  // existing path.
  fs::remove(bin() / "hvfeed.so");
  fs::create_symlink(built / "hvfeed.so", bin() / "hvfeed.so");
  fs::create_directories(root / "master");
  fs::copy_file(built.parent_path() / "master" / "zurerore_.db", root / "master" / "zurerore.db",
                fs::copy_options::overwrite_existing);
}

void Home::SetFeedScript(const std::string& script) { WriteFile(root / "feed.script", script); }

// Directory order is unspecified, so the text can be searched, but the order of two files in it
// means nothing.
std::string Home::StartLog() const {
  std::string all;
  for (const auto& entry : fs::directory_iterator(root / "Log")) all += ReadFile(entry.path());
  return all;
}

}  // namespace shelltest
