#pragma once
// The test plug-in's own controls, reached as the library reaches it.
#include <string>

#include "platform/loader.h"

namespace kvctest {

using Calls = const char* (*)();
using SetAnswer = void (*)(int, int);

struct TestModule {
  TestModule() {
    platform::SetModuleFolder(QN_BIN_DIR);
    handle = platform::LoadModule("KvcTestModule.dll");
    take = reinterpret_cast<Calls>(platform::FindExport(handle, "KvcTestTakeCalls"));
    set = reinterpret_cast<SetAnswer>(platform::FindExport(handle, "KvcTestSetAnswer"));
  }
  ~TestModule() { platform::FreeModule(handle); }
  std::string Taken() { return take ? take() : "?"; }
  void* handle;
  Calls take;
  SetAnswer set;
};

}  // namespace kvctest
