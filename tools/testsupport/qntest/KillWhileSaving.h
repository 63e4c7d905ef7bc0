#pragma once
// Kills a writer with SIGKILL at random moments of its save loop, again and
// again, and reads back what each kill left: a save that survives a crash
// leaves the last whole file or the new one, never a torn one.
//
// Each round forks a child that saves versions base+1, base+2, ... of one
// file, writing one progress byte to a pipe before each save. The parent
// reads a random number of those bytes, lets the child run on a random
// while, kills it and counts the bytes left in the pipe: `started` saves
// were begun, so every one before the last has finished. The file must then
// hold version base+started (the last save finished) or base+started-1 (it
// was cut off), as `readVersion` tells; the version read is the next round's
// base. The child only saves, so no thread of the test program runs in it.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace qntest {

struct KillTable {
  int kills = 200;
  unsigned seed = 79;
  int firstVersion = 0;  // the version the file holds before the first round
};

// save(version): true when the child's save reported success.
// readVersion(): the version of the file as it is now, or -1 when it cannot
// be read whole.
inline void KillWhileSaving(const KillTable& table, const std::function<bool(int)>& save,
                            const std::function<int()>& readVersion) {
  std::mt19937 random(table.seed);
  int base = table.firstVersion;
  for (int round = 0; round < table.kills; ++round) {
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      for (int version = base + 1;; ++version) {
        if (::write(progress[1], "s", 1) != 1) ::_exit(2);
        if (!save(version)) ::_exit(1);
      }
    }
    ::close(progress[1]);
    const int wait = 1 + static_cast<int>(random() % 4);
    char byte = 0;
    int started = 0;
    while (started < wait && ::read(progress[0], &byte, 1) == 1) ++started;
    // Spreads the kill over the whole save, from the temporary file's
    // creation to the rename; correctness never depends on where it lands.
    const unsigned spin = random() % 200000;
    for (unsigned i = 0; i < spin; ++i) asm volatile("");
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(progress[0], &byte, 1) == 1) ++started;
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the child stopped by itself (a save failed), status " << status;
    const int version = readVersion();
    ASSERT_TRUE(version == base + started || version == base + started - 1)
        << "round " << round << ": " << started << " saves begun after version " << base << ", the file holds "
        << (version < 0 ? std::string("a damaged file") : "version " + std::to_string(version));
    base = version;
  }
}

}  // namespace qntest
