#pragma once
// A scope of the test process's own for named shared-memory blocks, for
// programs whose cases use blocks of fixed names (the formula editor's
// change list or notice): CTest runs each case as a process of its own at
// once, and in the program's shared scope one case would read the block
// another case wrote. The peers the case starts afterwards inherit the
// scope. Names are scoped when they are used, so it is set at run time,
// before the case makes or opens its first block. The scope is the one the
// program started with and `part` (the process id unless given; a case's
// name keeps cases apart also when one process runs them in turn), so
// calling it again replaces the part instead of adding to it.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qntest {

inline void UseOwnIpcScope(const std::string& part = std::to_string(::getpid())) {
  static const std::string started = std::getenv("QN_IPC_SCOPE") ? std::getenv("QN_IPC_SCOPE") : "t";
  ::setenv("QN_IPC_SCOPE", (started + "-" + part).c_str(), 1);
}

}  // namespace qntest
