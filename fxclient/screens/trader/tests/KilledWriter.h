#pragma once
// A writer killed with SIGKILL in the middle of its saves: each round a
// child process saves in a loop, the parent lets it finish a seeded number
// of saves and kills it, so that the kill lands somewhere in a later save,
// and then judges the file the child left.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tradertest {

// `save(i)` is the child's i-th save (i = 0, 1, ...); it runs in the child
// only and must not use the test's assertions. `check(where)` runs in the
// parent after each kill, `where` naming the round and the saves finished.
// With `bytes` (about the size of the file a save writes) the save after
// the seeded ones ends abruptly at a seeded byte below it: the child may
// make no file longer than that (SIGXFSZ, which ends it as SIGKILL does).
inline void KillWriterAtSeededPoints(const std::function<void(int)>& save,
                                     const std::function<void(const std::string& where)>& check, size_t bytes = 0,
                                     int rounds = 4) {
  std::mt19937 seeded(20261231);
  for (int round = 0; round < rounds; ++round) {
    const int saves = 1 + static_cast<int>(seeded() % 40);
    const rlim_t limit = bytes ? 1 + seeded() % bytes : 0;
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(progress[0]);
      for (int i = 0;; ++i) {
        if (i == saves && limit) {
          const rlimit none{0, 0}, size{limit, limit};
          setrlimit(RLIMIT_CORE, &none);
          signal(SIGXFSZ, SIG_DFL);
          setrlimit(RLIMIT_FSIZE, &size);
        }
        save(i);
        const char tick = 't';
        if (write(progress[1], &tick, 1) != 1) _exit(0);
      }
    }
    close(progress[1]);
    char tick = 0;
    for (int i = 0; i < saves + (limit ? 1 : 0) && read(progress[0], &tick, 1) == 1; ++i) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(progress[0]);
    check("round " + std::to_string(round) + " after " + std::to_string(saves) + " saves" +
          (limit ? ", the next one ended at byte " + std::to_string(limit) : std::string()));
  }
}

}  // namespace tradertest
