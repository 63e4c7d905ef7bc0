#pragma once
// The one program folder of zb_eng_dock_tests: the installation's files,
// the test handlers and the frame manager's hooks, shared by its suites
// (the module folder and the configuration are the process's).
#include "EngineFixture.h"

namespace uxtest {

ProgramFolder& DockHome();

}  // namespace uxtest
