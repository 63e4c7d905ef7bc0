#pragma once
// What the tests that open probe screens share: the probe library loaded by
// its Windows name with the record it keeps of its calls, and the message
// boxes shown meanwhile, answered OK and kept by their texts.
#include <string>
#include <vector>

#include "platform/loader.h"
#include "platform/win.h"
#include "probe.h"

inline ProbeRecord* LoadProbeLibrary(platform::ModuleHandle* module) {
  platform::SetModuleFolder(QN_BIN_DIR);
  *module = platform::LoadModule("WinIFProbe.dll");
  if (!*module) return nullptr;
  return reinterpret_cast<ProbeRecord* (*)()>(platform::FindExport(*module, "WinIFProbeRecord"))();
}

class MessageBoxRecorder {
 public:
  MessageBoxRecorder()
      : previous_(platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
          texts.push_back(text);
          return IDOK;
        })) {}
  ~MessageBoxRecorder() { platform::SetMessageBoxHook(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<std::string> texts;

 private:
  platform::MessageBoxHook previous_;
};
