#pragma once
// What the rates boards' benchmarks share: the stand-in server's script
// bytes, the keys of the requests it took by symbol, a screen file opened
// and shown offscreen, and one turn of the UI thread's queues.
#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/com/oleinplace.h"
#include "platform/loader.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"

namespace boardbench {

// "<prefix><two digits>/JPY": the benchmarks' made-up pairs.
inline std::string MadeUpPair(char prefix, int i) {
  char name[8];
  std::snprintf(name, sizeof name, "%c%02d/JPY", prefix, i);
  return name;
}

// Writes an eight-byte price field of a record.
inline void Put64(std::string& b, size_t at, int64_t v) { std::memcpy(&b[at], &v, 8); }

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

// The requests of `wanted` the stand-in server took with keys above
// `after`, their keys by symbol (bytes 1-7 of the request).
inline std::map<std::string, std::vector<LONG>> KeysOf(const char* wanted, LONG after = 0) {
  auto journal = reinterpret_cast<int (*)(char*, int)>(
      platform::FindExport(platform::LoadModule("testdatasvr"), "TestDataSvr_Journal"));
  std::vector<char> lines(1 << 20, 0);
  if (journal) journal(lines.data(), static_cast<int>(lines.size()) - 1);
  std::map<std::string, std::vector<LONG>> keys;
  const char* at = lines.data();
  while (*at) {
    const char* end = std::strchr(at, '\n');
    const std::string line(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
    at = end ? end + 1 : at + line.size();
    char code[16] = {}, hex[128] = {};
    long key = 0;
    if (std::sscanf(line.c_str(), "%15s %ld %127s", code, &key, hex) != 3 || std::strcmp(code, wanted) != 0 ||
        key <= after)
      continue;
    std::string symbol;
    for (size_t i = 2; i + 1 < 16 && hex[i] && hex[i + 1]; i += 2) {
      const char c = static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16));
      if (!c) break;
      symbol += c;
    }
    keys[symbol].push_back(static_cast<LONG>(key));
  }
  return keys;
}

// A screen file of the program folder opened and shown offscreen.
struct Screen {
  IUXControl* root = nullptr;
  IUXWndDialog* dialog = nullptr;
  QWidget* widget = nullptr;
  Screen(IUXMngFrame* frames, const std::filesystem::path& file) {
    BSTR path = SysAllocStringSjis(file.string());
    IUnknown* object = nullptr;
    frames->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    if (!object) return;
    object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
    object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    IOleWindow* ole = nullptr;
    HWND window = nullptr;
    if (object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole) {
      ole->GetWindow(&window);
      ole->Release();
    }
    object->Release();
    if (window && (widget = CWnd::FromHandle(window)->GetWidget())) widget->show();
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() {
    if (dialog) dialog->EndDialogEx(IDCANCEL), dialog->Release();
    if (root) root->Release();
  }
};

inline void Pump() {
  platform::PumpThreadMessages();
  QCoreApplication::processEvents();
}

}  // namespace boardbench
