#pragma once
// Kills a writer with SIGKILL at chosen moments of its save loop, again and
// again, and judges what each kill left: a save that survives a crash
// leaves the last whole file or the new one, never a torn one.
//
// Each round forks a child that saves again and again, writing one progress
// byte to a pipe before each save. The parent reads a number of those
// bytes, lets the child run on a while, kills it and counts the bytes left
// in the pipe. The child must have ended by that kill (or by the file size
// cut a round may set, SIGXFSZ): a child that stopped by itself had a save
// that failed, crashed or returned early, and the file it left tests
// nothing. The child only saves, so no thread of the test program runs in
// it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace qntest {

// One round of a writer killed while it saves.
struct KillRound {
  int wait = 1;         // progress bytes read (saves begun) before the kill
  unsigned spin = 0;    // a while spun after them, to spread the kill over a save
  int cutFrom = -1;     // from this save on, the child may make no file longer than
  rlim_t cutBytes = 0;  // cutBytes (0: no cut); a longer one ends it with SIGXFSZ
};

// Runs one round of the child saving save(0), save(1), ...; save(i) is
// false when the save failed, and runs in the child only, where it must not
// use the test's assertions. *started is the number of saves the child
// began: every one before the last has finished. Fails the test, `where`
// naming the round, when the child did not end by the kill or the cut.
inline void KillWriterOnce(const std::function<bool(int)>& save, const KillRound& round, const std::string& where,
                           int* started) {
  *started = 0;
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0) << where;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << where;
  if (child == 0) {
    ::close(progress[0]);
    for (int i = 0;; ++i) {
      if (::write(progress[1], "s", 1) != 1) ::_exit(2);
      if (i == round.cutFrom && round.cutBytes) {
        const rlimit none{0, 0}, size{round.cutBytes, round.cutBytes};
        ::setrlimit(RLIMIT_CORE, &none);
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &size);
      }
      if (!save(i)) ::_exit(1);
    }
  }
  ::close(progress[1]);
  char byte = 0;
  while (*started < round.wait && ::read(progress[0], &byte, 1) == 1) ++*started;
  for (unsigned i = 0; i < round.spin; ++i) asm volatile("");
  ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  while (::read(progress[0], &byte, 1) == 1) ++*started;
  ::close(progress[0]);
  const bool killed =
      WIFSIGNALED(status) && (WTERMSIG(status) == SIGKILL || (round.cutBytes && WTERMSIG(status) == SIGXFSZ));
  ASSERT_TRUE(killed) << where << ": the child stopped by itself (a save failed), status " << status;
}

struct KillTable {
  int kills = 200;
  unsigned seed = 79;
  int firstVersion = 0;  // the version the file holds before the first round
};

// Each round the child saves versions base+1, base+2, ... of one file; the
// parent kills it after a random number of begun saves and a random while.
// With `started` saves begun the file must then hold version base+started
// (the last save finished) or base+started-1 (it was cut off), as
// `readVersion` tells; the version read is the next round's base.
// save(version): true when the child's save reported success.
// readVersion(): the version of the file as it is now, or -1 when it cannot
// be read whole.
inline void KillWhileSaving(const KillTable& table, const std::function<bool(int)>& save,
                            const std::function<int()>& readVersion) {
  std::mt19937 random(table.seed);
  int base = table.firstVersion;
  for (int round = 0; round < table.kills; ++round) {
    KillRound kill;
    kill.wait = 1 + static_cast<int>(random() % 4);
    // Spreads the kill over the whole save, from the temporary file's
    // creation to the rename; correctness never depends on where it lands.
    kill.spin = random() % 200000;
    int started = 0;
    ASSERT_NO_FATAL_FAILURE(KillWriterOnce([&](int i) { return save(base + 1 + i); }, kill,
                                           "round " + std::to_string(round), &started));
    const int version = readVersion();
    ASSERT_TRUE(version == base + started || version == base + started - 1)
        << "round " << round << ": " << started << " saves begun after version " << base << ", the file holds "
        << (version < 0 ? std::string("a damaged file") : "version " + std::to_string(version));
    base = version;
  }
}

// Each round the parent lets the child finish a seeded number of saves
// (save(0), save(1), ...) and kills it, so that the kill lands somewhere in
// a later save, and then `check(where)` judges the file the child left,
// `where` naming the round and the saves finished. With `bytes` (about the
// size of the file a save writes) the save after the seeded ones ends
// abruptly at a seeded byte below it: the child may make no file longer
// than that.
inline void KillWriterAtSeededPoints(const std::function<void(int)>& save,
                                     const std::function<void(const std::string& where)>& check, size_t bytes = 0,
                                     int rounds = 4) {
  std::mt19937 seeded(20261231);
  for (int round = 0; round < rounds; ++round) {
    const int saves = 1 + static_cast<int>(seeded() % 40);
    KillRound kill;
    kill.cutBytes = bytes ? 1 + seeded() % bytes : 0;
    kill.cutFrom = saves;
    // The byte before save i+1 tells that save i has finished: the seeded
    // saves, and the cut one after them when there is a cut.
    kill.wait = saves + 1 + (kill.cutBytes ? 1 : 0);
    const std::string where =
        "round " + std::to_string(round) + " after " + std::to_string(saves) + " saves" +
        (kill.cutBytes ? ", the next one ended at byte " + std::to_string(kill.cutBytes) : std::string());
    int started = 0;
    ASSERT_NO_FATAL_FAILURE(KillWriterOnce(
        [&](int i) {
          save(i);
          return true;
        },
        kill, where, &started));
    check(where);
  }
}

}  // namespace qntest
