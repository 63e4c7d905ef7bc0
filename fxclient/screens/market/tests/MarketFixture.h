#pragma once
// The broker screens' tests: the order screens' fixture (engine, shared
// widgets, order object, trade options) with this module beside them and
// the OTC market's symbols ("2") in the master: USD/JPY whole pips,
// EUR/JPY half pips, trade unit 10000.
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "Screen2110Fixture.h"
#include "scrorder/ListHelpers.h"

namespace markettest {

inline platform::ModuleHandle MarketModule() {
  namespace fs = std::filesystem;
  ordertest::LinkModules();
  const fs::path root = uxtest::ControlFolder::Folder().Root();
  std::error_code ignored;
  if (!fs::exists(root / "libscrmarket.so", ignored))
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libscrmarket.so", root / "libscrmarket.so");
  static platform::ModuleHandle module = platform::LoadModule("scrmarket.dll");
  return module;
}

template <class F>
F MarketExport(const char* name) {
  return reinterpret_cast<F>(platform::FindExport(MarketModule(), name));
}
#define MKT(name) ::markettest::MarketExport<decltype(&name)>(#name)

// The engine's own registration of its classes: the test program links
// several component libraries that each export DllRegisterServer, and the
// one a plain call reaches depends on their load order.
inline void RegisterEngine() {
  void* engine = dlopen("libzb_eng.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(engine, nullptr);
  auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(engine, "DllRegisterServer"));
  ASSERT_NE(reg, nullptr);
  ASSERT_EQ(reg(), S_OK);
  dlclose(engine);
}

// A posted copy of a real-time rate record (7432, 2807) of `code`: the
// market at 0, the code from 1, the buy rate at 32 and the sell rate at
// 98 with their flags; given back with FreeReplyCopy.
inline unsigned char* RateCopy(const char* code, int64_t buy, int64_t sell, char market = '2') {
  std::vector<unsigned char> bytes(140, 0);
  unsigned char* r = SCR(NewReplyCopy)(bytes.data(), bytes.size());
  r[0] = static_cast<unsigned char>(market);
  std::memcpy(r + 1, code, std::strlen(code));
  std::memcpy(r + 32, &buy, 8);
  r[61] = '0';
  std::memcpy(r + 98, &sell, 8);
  r[127] = '0';
  return r;
}

class MarketScreen : public ordertest::Screen2110 {
 protected:
  void SetUp() override {
    RegisterEngine();
    ASSERT_NE(MarketModule(), nullptr) << platform::LastLoadError();
    Screen2110::SetUp();
    std::vector<_ST_FXCODE>* master = nullptr;
    Get_VxCodePtr(&master);
    std::vector<_ST_FXCODE>* shown = nullptr;
    Get_VxCodePtrEx(&shown);
    struct Symbol {
      const char *code, *unit, *prcUnit;
    } symbols[] = {{"USD/JPY", "00010000", "1"}, {"EUR/JPY", "00010000", "2"}};
    for (const Symbol& s : symbols) {
      _ST_FXCODE r{};
      r.szMarketDivision[0] = '2';
      std::strncpy(r.szCode, s.code, sizeof r.szCode - 1);
      std::strncpy(r.szDisplayName, s.code, sizeof r.szDisplayName - 1);
      std::strncpy(r.szTradeUnit, s.unit, sizeof r.szTradeUnit - 1);
      r.szDecPoint[0] = '3';
      r.szPrcUnit[0] = s.prcUnit[0];
      master->push_back(r);
      shown->push_back(r);
    }
  }
};

// The rows of an order panel's six-row table whose first cell shows, as
// their numbers ("04": rows 0 and 4).
inline std::string ShownRows(IUXCtlTable* table) {
  if (!table) return "no table";
  std::string shown;
  for (LONG row = 0; row < 6; ++row) {
    IUnknown* object = nullptr;
    table->GetCell(row, 0, &object);
    IUXControl* cell = nullptr;
    if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&cell)), object->Release();
    if (cell && cell->IsState(NST_VISIBLE) == S_OK) shown += std::to_string(row);
    if (cell) cell->Release();
  }
  return shown;
}

}  // namespace markettest
