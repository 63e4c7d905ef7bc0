#include "EditorLink.h"

namespace QN2 {

EditorLink::EditorLink() : window_(FindWindowA(kWindowClass, nullptr)) {}

EditorLink::~EditorLink() = default;

LRESULT EditorLink::Send(const std::string& text, UINT timeoutMs) {
  if (!window_) return 0;
  COPYDATASTRUCT block{0, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
  uintptr_t answer = 0;
  if (!SendMessageTimeout(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block),
                          SMTO_ABORTIFHUNG, timeoutMs, &answer)) {
    return 0;
  }
  return static_cast<LRESULT>(answer);
}

}  // namespace QN2
