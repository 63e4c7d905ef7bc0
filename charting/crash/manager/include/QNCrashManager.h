#pragma once
// QNCrashManager: the process's crash handler. Install puts a handler on the
// fatal signals (segmentation fault, bus error, illegal instruction,
// arithmetic fault, abort). The first crash of the process, on any thread,
// writes "ERRORLOG.TXT" (what happened and where, system details,
// registers, the bytes at the faulting instruction, a raw stack dump, the
// loaded modules with their versions, a backtrace) and "CRASH.DMP" into
// the folder "CrashDumps" beside the executable, starts the report program
// "QNCrashReport" of the program folder with the program's file name, and
// lets the signal end the process. Later crashes write nothing. Uninstall
// puts the replaced handlers back.
class CQNCrashManager {
 public:
  // The process-local holder: its first use creates the one manager.
  struct Holder {
    CQNCrashManager* operator->();
  };
  static Holder s_CrashManager;

  // 1 when the handler was installed; 0 when it already was. The paths,
  // the user and the time-zone offset of the report are taken here.
  int Install();
  // 1 when the replaced handlers were put back; 0 when not installed.
  int Uninstall();

 private:
  CQNCrashManager() = default;
  bool installed_ = false;
};
