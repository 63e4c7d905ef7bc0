/*
 * Checks the crash handler from inside the process and from outside. The CrashManager tests
 * install and remove it here and compare the signal handlers, or let a forked copy crash and read
 * its standard error. The CrashChild tests copy a crashing program into a temporary folder, since
 * the report lands beside the executable, run it with the name of a fault and collect exit status,
 * outputs and both files in a CrashRun. The Expect helpers then take the log and the dump apart.
 * The manager is shared by the whole process, so a test that installs it here must also uninstall
 * it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QNCrashDump.h"
#include "QNCrashManager.h"
#include "qntest/Sanitizers.h"
#include "qntest/TextFile.h"

namespace fs = std::filesystem;

namespace {

// A null new action makes sigaction a pure query. On Linux sa_handler shares its storage with
// sa_sigaction, so the address can be compared whichever form the handler was installed with.
void (*CurrentHandler(int signal))(int) {
  struct sigaction now;
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

TEST(CrashManager, InstallsOnceAndPutsTheOldHandlersBack) {
  // Needs a manager that is not installed at this point; the tests in this process leave it that
  // way.
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Uninstall(), 0) << "nothing stored yet";
  const auto before = CurrentHandler(SIGSEGV);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Install(), 1);
  EXPECT_NE(CurrentHandler(SIGSEGV), before);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Install(), 0);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Uninstall(), 1);
  EXPECT_EQ(CurrentHandler(SIGSEGV), before);
  EXPECT_EQ(CQNCrashManager::s_CrashManager->Uninstall(), 0);
}

TEST(CrashManager, InstallTableALaterInstallWorksAgain) {
  struct Step {
    bool install;
    int result;
    bool ours;  // our handler is in place afterwards
  };
  // Each step starts from the state the one before left. The sixth installs again after a removal,
  // and the last removes the handler for the tests that follow.
  const Step steps[] = {{false, 0, false}, {true, 1, true}, {true, 0, true}, {false, 1, false},
                        {false, 0, false}, {true, 1, true}, {false, 1, false}};
  const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  void (*before[5])(int);
  // Taken once before the first step, so every removal is measured against the original handlers,
  // whatever they were.
  for (int i = 0; i < 5; ++i) before[i] = CurrentHandler(signals[i]);
  for (const Step& s : steps) {
    auto* m = CQNCrashManager::s_CrashManager.operator->();
    EXPECT_EQ(s.install ? m->Install() : m->Uninstall(), s.result);
    // A handler counts as ours when it differs from the original one. All five signals must switch
    // together.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CurrentHandler(signals[i]) != before[i], s.ours) << signals[i];
  }
}

// The child is a fork of the test program, so its files go into "CrashDumps" beside the test
// executable; only standard error is examined here.
TEST(CrashManager, ACrashIsReportedAndStillEndsTheProcess) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipeFds[1], STDERR_FILENO);
    // The handler before ours is the default one, also in a sanitizer build
    // whose runtime installs a handler of its own.
    ::signal(SIGSEGV, SIG_DFL);
    // raise delivers the signal to this thread before it returns. The exit with 0 is reached only
    // if the process survives the signal, and the status check below then fails.
    CQNCrashManager::s_CrashManager->Install();
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buf[4096];
  // Reads to the end of the pipe before waiting, so the child cannot block on a full one. The end
  // comes only because the parent has closed its own write end.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  // rfind with position 0 tests for a prefix. Signal 11 is SIGSEGV.
  EXPECT_EQ(report.rfind("crash: signal 11\n", 0), 0u) << report;
  EXPECT_GT(report.size(), 20u) << "a backtrace follows";
}

// --- a copy of the crashing program in a folder of its own ------------------

std::string ReadFile(const fs::path& path) { return qntest::ReadWholeFile(path.string()); }

std::vector<std::string> Lines(const std::string& text) { return qntest::CrLfLines(text); }

// The defaults stand when a pipe cannot be made: a status of 0 is not a death by signal, so the
// tests fail on it.
struct CrashRun {
  int status = 0;
  pid_t pid = 0;
  std::string output;  // standard output of the program
  std::string stub;    // what the stub report program wrote
  std::string log;
  std::string dump;
};

class CrashChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qntest::kUnderSanitizers) GTEST_SKIP() << "the sanitizers take the fault themselves";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep parallel runs apart. The folder is cleared first in case an
    // earlier process with the same id left one behind.
    folder_ = fs::temp_directory_path() / ("qncrash_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The copy's name matters: "crasher" is what the log heading, the module paths and the report
    // program's argument are compared with.
    fs::copy_file(QN_CRASH_CHILD, folder_ / "crasher");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A report program that writes its argument count and first argument to
  // descriptor 9, which the crashing program passes on.
  void AddStubReportProgram() {
    const fs::path stub = folder_ / "QNCrashReport";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is run. It is created without execute permission, which the next statement adds.
    std::ofstream(stub) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >&9\n";
    fs::permissions(stub, fs::perms::owner_all);
  }

  CrashRun Crash(const char* kind) {
    CrashRun run;
    // One pipe carries the program's standard output, the other the stub's line. dup2 gives
    // descriptor 9 without close-on-exec, so it passes through the program into the script.
    int out[2], stub[2];
    if (::pipe(out) != 0 || ::pipe(stub) != 0) return run;
    const std::string program = (folder_ / "crasher").string();
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(stub[1], 9);
      ::close(out[0]);
      ::close(stub[0]);
      ::execl(program.c_str(), program.c_str(), kind, static_cast<char*>(nullptr));
      ::_exit(126);
    }
    run.pid = child;
    ::close(out[1]);
    ::close(stub[1]);
    char buf[4096];
    // Draining the output first keeps the child from blocking. The report program is not a child
    // of this process and cannot be waited for; its pipe reaches the end when the last holder of
    // the write end is gone.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<size_t>(n));
    ::waitpid(child, &run.status, 0);
    // The stub, if any, ends its output when it exits.
    for (ssize_t n; (n = ::read(stub[0], buf, sizeof buf)) > 0;) run.stub.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    ::close(stub[0]);
    run.log = ReadFile(folder_ / "CrashDumps" / "ERRORLOG.TXT");
    run.dump = ReadFile(folder_ / "CrashDumps" / "CRASH.DMP");
    return run;
  }

  fs::path folder_;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The log's sections in order, each found after the one before. The stack
// section starts with a full line when the word at the stack pointer could
// be read (as the dump says), with the read failure otherwise.
void ExpectLogStructure(const std::string& log, const char* kind, bool stackReadable = true) {
  const std::vector<std::string> lines = Lines(log);
  // Stops here on a short log, as the checks below index the first lines directly.
  ASSERT_GT(lines.size(), 30u) << kind;
  // The first line feed must directly follow a carriage return; equal counts in the next check
  // extend this to the rest of the log.
  EXPECT_EQ(log.find('\n'), log.find("\r\n") + 1) << "CR LF line ends";
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(log.begin(), log.end(), '\r')) << kind;
  EXPECT_EQ(lines[1].rfind("in module ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3], "Exception handler called in CQNCrashManager.");
  EXPECT_EQ(lines[4].rfind("Error occurred at ", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].find("/crasher, run by "), lines[5].find("/crasher")) << lines[5];
  EXPECT_EQ(lines[6].rfind("Operating system:  Linux (", 0), 0u) << lines[6];
  EXPECT_NE(lines[7].find(" processor(s), type 8664."), std::string::npos) << lines[7];
  EXPECT_NE(lines[8].find("% memory in use."), std::string::npos) << lines[8];
  const char* order[] = {" MBytes physical memory.", " MBytes user address space free.", "Context:", "RDI:    0x",
                         "RIP:    0x", "EFlags: 0x", "Bytes at CS:RIP:", "Stack:", "Backtrace:", "Module 1",
                         "Version Information:", "===== [end of ERRORLOG.TXT] ====="};
  // The search resumes where the last part was found, so a part in the wrong place counts as
  // missing. A missing part leaves the position alone, and the remaining ones are still checked.
  size_t at = 0;
  for (const char* part : order) {
    const size_t found = log.find(part, at);
    EXPECT_NE(found, std::string::npos) << kind << ": " << part;
    if (found != std::string::npos) at = found;
  }
  // The distance from the last footer to the end equals the footer's own length, so nothing
  // follows it.
  EXPECT_EQ(log.size() - log.rfind("\r\n===== [end of ERRORLOG.TXT] =====\r\n"),
            std::strlen("\r\n===== [end of ERRORLOG.TXT] =====\r\n"));
  // The crash handler's own library carries its version note.
  const std::string entry = log.substr(log.find("/libQNCrashManager.so\r\n"));
  // The cut starts inside the path line, so e[0] is the rest of the path and e[1] the image base.
  const std::vector<std::string> e = Lines(entry);
  ASSERT_GE(e.size(), 10u);
  EXPECT_EQ(e[1].rfind("Image Base: 0x", 0), 0u) << e[1];
  EXPECT_EQ(e[2].rfind("Checksum:   0x00000000  Time Stamp: 0x", 0), 0u) << e[2];
  EXPECT_EQ(e[3].rfind("File Size:  ", 0), 0u) << e[3];
  EXPECT_EQ(e[4], "Version Information:");
  EXPECT_EQ(e[5], "   Company:    Dravelle");
  EXPECT_EQ(e[6], "   Product:    OskavinPRO");
  EXPECT_EQ(e[7], "   FileDesc:   QNCrashManager");
  EXPECT_EQ(e[8].rfind("   FileVer:    ", 0), 0u);
  EXPECT_NE(e[8], "   FileVer:    0.0.0.0");
  // A stack line: address, four words, sixteen characters.
  const size_t stack = log.find("\r\nStack:\r\n") + 10;
  // Without its line end. A 12-digit address takes 16 characters with "0x" and ": ", the words 4 *
  // 9 and the characters 16, which makes 68.
  const std::string first = log.substr(stack, log.find("\r\n", stack) - stack);
  EXPECT_EQ(first.rfind("0x", 0), 0u) << first;
  if (!stackReadable)
    EXPECT_EQ(first.substr(first.find(": ") + 2), "Exception encountered during stack dump.") << kind;
  else
    EXPECT_EQ(first.size(), first.find(": ") + 2 + 4 * 9 + 16) << kind << ": " << first;
}

void ExpectDump(const std::string& dump, pid_t pid, int signal, uint32_t code) {
  qncrash::DumpHeader h;
  ASSERT_GE(dump.size(), sizeof h);
  // Copied out, as the string's bytes need not be aligned for the structure.
  std::memcpy(&h, dump.data(), sizeof h);
  EXPECT_EQ(std::memcmp(h.magic, qncrash::kDumpMagic, 8), 0);
  EXPECT_EQ(h.headerSize, sizeof h);
  EXPECT_EQ(h.signal, signal);
  EXPECT_EQ(h.exceptionCode, code);
  EXPECT_EQ(h.pid, pid);
  EXPECT_GT(h.tid, 0);
  EXPECT_GT(h.time, 0);
  EXPECT_EQ(h.registerCount, static_cast<uint32_t>(qncrash::kRegisterCount));
  EXPECT_LE(h.stackSize, qncrash::kDumpStackLimit);
  // The file is the header, the registers of 8 bytes each, the stack bytes and then the module
  // records. The exact size check below rules out both a cut file and extra bytes.
  const size_t modulesAt = sizeof h + h.registerCount * 8 + h.stackSize;
  ASSERT_EQ(dump.size(), modulesAt + h.moduleCount * sizeof(qncrash::DumpModule));
  uint64_t sp;
  // The registers follow the header directly and are indexed by the REG_ constants. The saved
  // stack pointer must be the address at which the stack copy starts.
  std::memcpy(&sp, dump.data() + sizeof h + REG_RSP * 8, 8);
  EXPECT_EQ(sp, h.stackStart);
  bool sawProgram = false;
  for (uint32_t i = 0; i < h.moduleCount; ++i) {
    qncrash::DumpModule m;
    std::memcpy(&m, dump.data() + modulesAt + i * sizeof m, sizeof m);
    const std::string path = m.path;
    // The last 8 characters are compared, slash included, so a name that merely ends in "crasher"
    // does not match.
    if (path.size() >= 8 && path.compare(path.size() - 8, 8, "/crasher") == 0) sawProgram = true;
  }
  EXPECT_TRUE(sawProgram);
}

TEST_F(CrashChild, EachCrashLeavesBothFilesAndEndsByItsSignal) {
  struct Case {
    const char* kind;
    int signal;
    uint32_t code;
    const char* heading;
    const char* access;  // the read/write line, or empty
  };
  const Case cases[] = {
      {"null-write", SIGSEGV, 0xC0000005u, "crasher caused an Access Violation (0xc0000005) ",
       "Write to location 00000000 caused an access violation."},
      {"unmapped-read", SIGSEGV, 0xC0000005u, "crasher caused an Access Violation (0xc0000005) ", "Read from location "},
      {"divide", SIGFPE, 0xC0000094u, "crasher caused an Integer Divide by Zero (0xc0000094) ", ""},
      {"illegal", SIGILL, 0xC000001Du, "crasher caused an Illegal Instruction (0xc000001d) ", ""},
      {"abort", SIGABRT, 6u, "crasher caused an Unknown exception type (0x00000006) ", ""},
      {"stack-overflow", SIGSEGV, 0xC00000FDu, "crasher caused a Stack Overflow (0xc00000fd) ", ""},
  };
  // The folder is emptied before each run, so files of the previous kind cannot pass for this
  // one's.
  for (const Case& c : cases) {
    fs::remove_all(folder_ / "CrashDumps");
    const CrashRun run = Crash(c.kind);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal) << c.kind << " " << run.status;
    const std::vector<std::string> lines = Lines(run.log);
    ASSERT_FALSE(lines.empty()) << c.kind;
    EXPECT_EQ(lines[0], c.heading) << c.kind;
    // Zeroed, so a dump too short for a header counts as one without stack bytes.
    qncrash::DumpHeader h{};
    if (run.dump.size() >= sizeof h) std::memcpy(&h, run.dump.data(), sizeof h);
    const bool stackReadable = h.stackSize > 0;
    if (std::strcmp(c.kind, "stack-overflow") == 0) {
      // The recursion runs into the end of the stack either with the stack
      // pointer already in the guard area (a frame's store faults), or with
      // it on the last word of the stack when a push faults (about one run
      // in fifty): then the fault is the eight bytes right below it. Where
      // the end falls in a frame depends on where the stack starts, which
      // differs from run to run.
      if (stackReadable) {
        EXPECT_EQ(h.stackStart - h.address, 8u) << "a push below the last word of the stack";
      }
    } else {
      EXPECT_TRUE(stackReadable) << c.kind;
    }
    ExpectLogStructure(run.log, c.kind, stackReadable);
    std::string access = c.access;
    // This address changes from run to run, so the program's own hex output is brought into the
    // log's format of at least eight digits.
    if (std::strcmp(c.kind, "unmapped-read") == 0) {
      char address[32];
      std::snprintf(address, sizeof address, "%08lx", std::stoul(run.output, nullptr, 16));
      access += std::string(address) + " caused an access violation.";
    }
    if (access.empty())
      EXPECT_FALSE(HasLine(lines, "Write to location") || HasLine(lines, "Read from location")) << c.kind;
    else
      EXPECT_TRUE(HasLine(lines, access)) << c.kind << ": " << access;
    ExpectDump(run.dump, run.pid, c.signal, c.code);
    EXPECT_EQ(run.stub, "") << "no report program in the folder";
  }
}

TEST_F(CrashChild, TwoFaultingThreadsGiveOneReport) {
  const CrashRun run = Crash("two-threads");
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGSEGV) << run.status;
  size_t headings = 0;
  // Moving one past each match finds the next one. The capitals count: the "caused an access
  // violation." line further down is not a heading.
  for (size_t at = 0; (at = run.log.find(" caused an Access Violation", at)) != std::string::npos; ++at) ++headings;
  EXPECT_EQ(headings, 1u);
  ExpectLogStructure(run.log, "two-threads");
  ExpectDump(run.dump, run.pid, SIGSEGV, 0xC0000005u);
  qncrash::DumpHeader h;
  std::memcpy(&h, run.dump.data(), sizeof h);
  // On Linux the main thread's id equals the process id, and here the main thread only waits in
  // join while the others fault.
  EXPECT_NE(h.tid, run.pid) << "a thread of the program, not its main thread";
}

TEST_F(CrashChild, TheReportProgramOfTheFolderGetsTheProgramsFileName) {
  AddStubReportProgram();
  const CrashRun run = Crash("null-write");
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGSEGV) << run.status;
  // "$#" leaves out the script's own path, so the count is 1 and "$1" is the name passed as
  // argv[1].
  EXPECT_EQ(run.stub, "1|crasher\n");
  EXPECT_FALSE(run.log.empty());
  EXPECT_FALSE(run.dump.empty());
}

}  // namespace
