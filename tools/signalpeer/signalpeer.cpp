// A stand-in for the FX client's main window. Prints its window handle on
// stdout, then answers every WM_COPYDATA record of data code 403 and size
// 1308 with 1 and prints one line per record: the signal name (offset 604),
// the order description (300) and the integer price (400). Any other
// copy-data block is answered with 0 and not printed. Ends on WM_QUIT.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/win.h"

int main() {
  HWND self = CreateMessageWindow("QnSignalPeer", "signalpeer", [](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m != WM_COPYDATA) return 0;
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
    if (data->dwData != 403 || data->cbData != 1308) return 0;
    const char* record = static_cast<const char*>(data->lpData);
    int32_t price = 0;
    std::memcpy(&price, record + 400, sizeof price);
    std::printf("%.99s|%.99s|%d\n", record + 604, record + 300, price);
    std::fflush(stdout);
    return 1;
  });
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(self)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return 0;
}
