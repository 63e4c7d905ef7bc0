#pragma once
// A scope of the test process's own for named shared-memory blocks, for
// programs whose cases use blocks of fixed names (the formula editor's
// change list or notice): CTest runs each case as a process of its own at
// once, and in the program's shared scope one case would read the block
// another case wrote. The peers the case starts afterwards inherit the
// scope. Names are scoped when they are used, so it is set at run time,
// before the case makes or opens its first block.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qntest {

inline void UseOwnIpcScope() {
  const char* scope = std::getenv("QN_IPC_SCOPE");
  ::setenv("QN_IPC_SCOPE", (std::string(scope ? scope : "t") + "-" + std::to_string(::getpid())).c_str(), 1);
}

}  // namespace qntest
