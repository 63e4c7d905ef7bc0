// Upmover on temporary installations: a running stand-in client (a copy of
// sleep) is ended, the staged entries are moved by the rules, and the new
// stand-in client records the argument and standard input it was
// restarted with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs the built updater as a real process against a throwaway installation and judges it by what
// it leaves behind: files, log, error output, and what the restarted program wrote to a pipe. The
// fixture lays out the folders. A test then writes installed and staged files, starts an old
// client if it needs one, and stages a script as the new client. RunUpmover does the launch, feeds
// the password, reads the pipes to their end and reaps the children, so the checks that follow see
// a finished run. The old client's process id is the state shared between these steps and the
// teardown.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kPassword[] = "fxdemo01";

// A file that cannot be opened reads as an empty string. RunUpmover relies on this while it polls
// for the command line, and a missing file fails an equality check instead of throwing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the parent folders first, so a test can name a nested path directly. An existing file is
// truncated, and the temporary stream closes at the end of the statement, so the text is on disk
// before the next step.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Reads `fd` to its end (a minute at the most).
std::string ReadToEnd(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The limit applies to each wait for data, not to the whole read. A closed write end also
    // wakes poll, and the read then returns 0 and ends the loop.
    if (::poll(&p, 1, 60000) != 1) break;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  return text;
}

class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    // The process id keeps parallel test runs apart and the counter keeps the tests of one process
    // apart.
    root_ = fs::temp_directory_path() / ("upmover_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::remove_all(root_);
    fs::create_directories(root_ / "install");
    // Upmover compares the client path with the /proc/<pid>/exe link as plain text, and its own
    // path with each target in the same way. Those links are fully resolved, so a temporary folder
    // reached through a symlink would never match without this.
    root_ = fs::canonical(root_);
    install_ = root_ / "install";
    download_ = install_ / "Download";
    // A copy is needed because Upmover takes its folder from its own executable: the log and the
    // uninstall both work there.
    fs::copy_file(QN_UPMOVER, install_ / "Upmover");
    client_ = (install_ / "VelmorFX_Navigator").string();
  }
  void TearDown() override {
    // Still set only when a test stopped before RunUpmover reaped the client.
    if (running_ > 0) {
      ::kill(running_, SIGKILL);
      ::waitpid(running_, nullptr, 0);
    }
    fs::remove_all(root_);
  }

  // The running client: a copy of sleep under the client's name.
  void StartRunningClient() {
    // A real copy, since a symlink would show up in /proc as /bin/sleep and Upmover would not find
    // the client.
    fs::copy_file("/bin/sleep", client_, fs::copy_options::overwrite_existing);
    char* argv[] = {const_cast<char*>(client_.c_str()), const_cast<char*>("600"), nullptr};
    ASSERT_EQ(::posix_spawn(&running_, client_.c_str(), nullptr, nullptr, argv, environ), 0);
  }

  // The staged client: records its argument and standard input on fd 9.
  void StageRecordingClient() {
    // cat reads until standard input closes, so the record is complete only if the restarted
    // client gets an end of input after the password.
    Write(download_ / "VelmorFX_Navigator",
          "#!/bin/sh\n{ printf 'ARGS %s\\n' \"$1\"; printf 'STDIN '; cat; printf '\\n'; } >&9\n");
    // The staged file is moved by rename, which keeps its mode, so the execute permission has to
    // be set here for the restart to work.
    fs::permissions(download_ / "VelmorFX_Navigator", fs::perms::owner_all);
  }

  struct Run {
    int status = -1;
    std::string record;   // what the restarted client wrote ("" when none ran)
    std::string cmdline;  // Upmover's /proc/<pid>/cmdline while it ran
    std::string errors;   // its error output
    std::string log;      // Upmover.log
  };

  // Runs the installation's Upmover with `argument`; `password` on its
  // standard input unless `pipeInput` is false (then /dev/null).
  Run RunUpmover(const std::string& argument, const std::string& password = kPassword, bool pipeInput = true) {
    Run run;
    int input[2], record[2], errors[2];
    EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(record, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    // Above the child's 0, 2 and 9, so no dup2 below overwrites another.
    for (int* fd : {&input[0], &input[1], &record[0], &record[1], &errors[0], &errors[1]}) {
      // The copies stay close-on-exec, while dup2 in the child clears that flag on 0, 2 and 9. The
      // updater therefore does not inherit the write end of its own input, which would keep that
      // input from ending.
      const int high = ::fcntl(*fd, F_DUPFD_CLOEXEC, 20);
      ::close(*fd);
      *fd = high;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput)
      posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    else
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, record[1], 9);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    const std::string program = (install_ / "Upmover").string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    // The offscreen platform sends message boxes to the error output as "[BOX]" lines, where a
    // test can read them. PATH lets the recording script find cat.
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(record[1]);
    ::close(errors[1]);
    // The updater waits two seconds before it reads its input: its command
    // line is there to see meanwhile, once its start has set it up.
    for (int i = 0; i < 1000000 && run.cmdline.empty(); ++i) {
      run.cmdline = ReadAll("/proc/" + std::to_string(pid) + "/cmdline");
      if (run.cmdline.empty()) sched_yield();
    }
    // Has to happen while the updater still sleeps, because a run that fails early or uninstalls
    // exits without reading its input. With pipeInput false the pipe has no reader, so the
    // password must be empty: a write of zero bytes succeeds, a longer one would raise SIGPIPE.
    EXPECT_EQ(::write(input[1], password.data(), password.size()), static_cast<ssize_t>(password.size()));
    ::close(input[1]);
    // The end comes once no process holds the write end any more. The updater has it as fd 9 until
    // it exits, so this also waits for the updater.
    run.record = ReadToEnd(record[0]);
    run.errors = ReadToEnd(errors[0]);
    ::close(record[0]);
    ::close(errors[0]);
    ::waitpid(pid, &run.status, 0);
    if (running_ > 0) {
      int status = 0;
      // Upmover waits on a pidfd, which reports the exit even before the client is reaped, so
      // reaping it this late does not block the update.
      EXPECT_EQ(::waitpid(running_, &status, 0), running_);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the running client was ended";
      // Keeps TearDown from killing a process id that is no longer ours.
      running_ = -1;
    }
    run.log = ReadAll(install_ / "Upmover.log");
    return run;
  }

  std::string Argument(const std::string& id = "demo0001") const {
    // The download folder ends in a backslash on purpose: Upmover turns it into a slash, so
    // ".../Download\" becomes ".../Download/". The fourth field, the password's place, stays
    // empty.
    return "|" + download_.string() + "\\|" + client_ + "|" + id + "||";
  }

  fs::path root_, install_, download_;
  std::string client_;
  pid_t running_ = -1;
};

TEST_F(Installation, MovesStagedEntriesEndsTheClientAndRestartsItWithThePasswordOnItsInput) {
  Write(install_ / "a.txt", "old a");
  Write(install_ / "sub/b.txt", "old b");
  Write(install_ / "sub/c.txt", "old c");
  Write(download_ / "a.txt", "new a");
  Write(download_ / "sub/b.txt", "new b");
  Write(download_ / "newdir/d.txt", "new d");
  // Its target is the path of the running updater, which is what makes UpdateFile skip it.
  Write(download_ / "Upmover", "a copy of the updater itself");
  Write(download_ / ".hidden", "never installed");
  fs::create_symlink("/etc/hostname", download_ / "link");
  StartRunningClient();
  StageRecordingClient();
  const Run run = RunUpmover(Argument());
  EXPECT_EQ(run.record, "ARGS |demo0001||\nSTDIN fxdemo01\n");
  EXPECT_EQ(ReadAll(install_ / "a.txt"), "new a");
  EXPECT_EQ(ReadAll(install_ / "sub/b.txt"), "new b");
  EXPECT_EQ(ReadAll(install_ / "sub/c.txt"), "old c") << "a merged subfolder keeps its other files";
  EXPECT_EQ(ReadAll(install_ / "newdir/d.txt"), "new d");
  EXPECT_FALSE(fs::exists(download_ / "sub")) << "the emptied subfolder is removed";
  EXPECT_EQ(ReadAll(download_ / "Upmover"), "a copy of the updater itself") << "the running updater is not replaced";
  EXPECT_FALSE(fs::exists(install_ / "link")) << "links are skipped";
  EXPECT_FALSE(fs::exists(install_ / ".hidden"));
  EXPECT_NE(run.log.find("[DEBUG] Skip file : " + (install_ / "Upmover").string() + "\r\n"), std::string::npos);
  // The four are the client, a.txt, newdir and sub/b.txt. newdir has no counterpart, so it moves
  // with one rename and counts once; sub exists already, so it is merged and only its file counts.
  EXPECT_NE(run.log.find("[DEBUG] File update Success : Update file count( 4 )\r\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("[DEBUG] Process restart Success\r\n"), std::string::npos);
  for (const std::string& where : {run.cmdline, run.log}) EXPECT_EQ(where.find(kPassword), std::string::npos);
  EXPECT_NE(run.cmdline.find("|demo0001||"), std::string::npos) << "the argument, the password field empty: " << run.cmdline;
}

TEST_F(Installation, AllStagedEntriesMovedRemovesTheDownloadFolderAndNoPipeRestartsWithoutAPassword) {
  Write(install_ / "a.txt", "old a");
  Write(download_ / "a.txt", "new a");
  StageRecordingClient();
  // A program whose name merely begins with the client's is left alone.
  const std::string other = client_ + "_other";
  fs::copy_file("/bin/sleep", other);
  pid_t bystander = -1;
  char* argv[] = {const_cast<char*>(other.c_str()), const_cast<char*>("600"), nullptr};
  ASSERT_EQ(::posix_spawn(&bystander, other.c_str(), nullptr, nullptr, argv, environ), 0);
  const Run run = RunUpmover(Argument(), "", false);
  // Zero from waitpid with WNOHANG means the child exists and has not ended.
  EXPECT_EQ(::waitpid(bystander, nullptr, WNOHANG), 0) << "the other program still runs";
  ::kill(bystander, SIGKILL);
  ::waitpid(bystander, nullptr, 0);
  EXPECT_EQ(run.record, "ARGS |demo0001||\nSTDIN \n") << "no client was running; the restart has no password";
  EXPECT_FALSE(fs::exists(download_));
  EXPECT_EQ(ReadAll(install_ / "a.txt"), "new a");
}

TEST_F(Installation, ATargetThatCannotBeReplacedStopsTheUpdateAndNothingRestarts) {
  // A folder cannot be unlinked, and the staged b.txt is a file, so there is nothing to merge.
  // Entries go in sorted order: the client and a.txt are moved before the stop, c.txt is not
  // reached.
  Write(install_ / "b.txt/inside", "a folder where a file is staged");
  Write(download_ / "a.txt", "new a");
  Write(download_ / "b.txt", "new b");
  Write(download_ / "c.txt", "new c");
  StartRunningClient();
  StageRecordingClient();
  const Run run = RunUpmover(Argument());
  EXPECT_EQ(run.record, "") << "the client is not restarted";
  EXPECT_EQ(ReadAll(install_ / "a.txt"), "new a") << "what was moved before stays moved";
  EXPECT_EQ(ReadAll(download_ / "c.txt"), "new c") << "the rest stays staged";
  EXPECT_NE(run.log.find("[ERROR] UpdateFile : Move fail !!! : source " + (download_ / "b.txt").string()),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("[ERROR] File update fail !!!\r\n"), std::string::npos);
  EXPECT_EQ(run.log.find("Process restart"), std::string::npos);
  EXPECT_NE(run.errors.find("[BOX] [" + (download_ / "b.txt").string() + "]"), std::string::npos) << run.errors;
}

TEST_F(Installation, BadCommandLinesAndAMissingDownloadFolderChangeNothing) {
  struct Case {
    const char* name;
    std::string argument;
    std::string line;
  } cases[] = {
      {"no bar", "demo0001", "[ERROR] Command line parsing fail !!!"},
      {"empty login id", "|" + download_.string() + "\\|" + client_ + "|||", "[ERROR] Command line parsing fail !!!"},
      {"a field over 259", Argument(std::string(260, 'i')), "[ERROR] Command line parsing fail !!!"},
      {"missing download folder", "|" + (root_ / "nothing").string() + "\\|" + client_ + "|demo0001||",
       "[ERROR] UpdateFile : Invalid path !!! : " + (root_ / "nothing").string() + "/"},
  };
  // Staging once is enough, since no case gets as far as moving a file. Upmover.log is started
  // afresh by each run, so a line found there belongs to the current case.
  StageRecordingClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = RunUpmover(c.argument);
    EXPECT_NE(run.log.find(c.line + "\r\n"), std::string::npos) << run.log;
    EXPECT_EQ(run.record, "");
    EXPECT_TRUE(fs::exists(download_ / "VelmorFX_Navigator"));
  }
}

// There is no sys/system.ini here, so the names to remove are the built-in defaults.
TEST_F(Installation, UninstallAloneRemovesOnlyTheUpdatesLeftovers) {
  Write(install_ / "usr/demo0001/scr/screen.dat", "user screen");
  Write(install_ / "logs/client.log", "log");
  Write(install_ / "ST/data/bars.dat", "strategy data");
  Write(install_ / "VelmorFX_Navigator", "program");
  Write(install_ / "uninst.exe", "kept");
  Write(install_ / "VerFileList.txt", "list");
  Write(install_ / "VerDownList.txt", "list");
  Write(install_ / "VerUpdaterList.txt", "list");
  Write(download_ / "a.txt", "staged");
  const Run run = RunUpmover("uninstall");
  for (const char* kept : {"usr/demo0001/scr/screen.dat", "logs/client.log", "ST/data/bars.dat", "VelmorFX_Navigator",
                           "uninst.exe", "Upmover"})
    EXPECT_TRUE(fs::exists(install_ / kept)) << kept;
  for (const char* gone : {"VerFileList.txt", "VerDownList.txt", "VerUpdaterList.txt", "Download"})
    EXPECT_FALSE(fs::exists(install_ / gone)) << gone;
  EXPECT_NE(run.log.find("[DEBUG] Uninstall : left in place : " + install_.string() + "/usr\r\n"), std::string::npos)
      << run.log;
}

TEST_F(Installation, UninstallInsideALoginIdOrAPathIsAnOrdinaryUpdate) {
  // Upmover uninstalls only when the whole argument line equals the word. The second round stages
  // again because the first one emptied and removed the download folder.
  for (const std::string& id : {std::string("uninstall"), std::string("xuninstallx")}) {
    SCOPED_TRACE(id);
    Write(install_ / "usr/keep.txt", "user data");
    Write(download_ / "a.txt", "new a");
    StageRecordingClient();
    const Run run = RunUpmover(Argument(id));
    EXPECT_EQ(run.record, "ARGS |" + id + "||\nSTDIN fxdemo01\n");
    EXPECT_EQ(ReadAll(install_ / "a.txt"), "new a");
    EXPECT_EQ(ReadAll(install_ / "usr/keep.txt"), "user data");
  }
  // The space also shows that a folder name passes through the argument unsplit.
  const fs::path odd = root_ / "uninstall dir";
  fs::create_directories(odd);
  Write(odd / "a.txt", "from an odd folder");
  StageRecordingClient();
  fs::rename(download_ / "VelmorFX_Navigator", odd / "VelmorFX_Navigator");
  const Run run = RunUpmover("|" + odd.string() + "\\|" + client_ + "|demo0001||");
  EXPECT_EQ(ReadAll(install_ / "a.txt"), "from an odd folder");
  EXPECT_EQ(run.record, "ARGS |demo0001||\nSTDIN fxdemo01\n");
}

}  // namespace
