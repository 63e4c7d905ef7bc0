#pragma once
// QNCrashManager: the process's crash handler. Install puts a handler on the
// fatal signals (segmentation fault, bus error, illegal instruction,
// arithmetic fault, abort) that writes the signal and a backtrace of the
// crashing thread to standard error, then lets the signal end the process
// as the handler it replaced would. Uninstall puts the replaced handlers
// back. The report program that collects and mails crash reports is not
// part of this library.
class CQNCrashManager {
 public:
  // The process-local holder: its first use creates the one manager.
  struct Holder {
    CQNCrashManager* operator->();
  };
  static Holder s_CrashManager;

  // 1 when the handler was installed; 0 when it already was.
  int Install();
  // 1 when the replaced handlers were put back; 0 when none were stored.
  int Uninstall();

 private:
  CQNCrashManager() = default;
  bool installed_ = false;
};
