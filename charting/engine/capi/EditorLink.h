#pragma once
// The sending end of the link to the external formula editor: print text
// of formula code goes to the editor's main window as WM_COPYDATA with
// data code 0 and the text with its terminating zero.
#include <string>

#include "platform/win.h"

namespace QN2 {

class EditorLink {
 public:
  // The editor's main window class.
  static constexpr const char* kWindowClass = "__ql2Editor_Main_Window__";
  // How long a send waits for the editor: a hung editor must not hang the
  // thread that calculates the charts.
  static constexpr UINT kSendTimeoutMs = 2000;

  // Looks the editor window up once.
  EditorLink();
  virtual ~EditorLink();
  EditorLink(const EditorLink&) = delete;
  EditorLink& operator=(const EditorLink&) = delete;

  bool IsConnected() const { return window_ != nullptr; }
  // The editor's answer; 0 when not connected, when the window is gone or
  // when it did not answer within `timeoutMs`.
  LRESULT Send(const std::string& text, UINT timeoutMs = kSendTimeoutMs);

 private:
  HWND window_ = nullptr;
};

}  // namespace QN2
