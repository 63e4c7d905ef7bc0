// The exports of the information screens' module that the order screens
// call, found in that module when first needed.
#include "platform/loader.h"
#include "scrorder/Screen2110.h"

int put_CodeCtlValue(IUXControl* symbolBar, const char* code) {
  using Select = int (*)(IUXControl*, const char*);
  static const Select select = [] {
    platform::ModuleHandle module = platform::LoadModule("scrinfo.dll");
    return module ? reinterpret_cast<Select>(platform::FindExport(module, "put_CodeCtlValue")) : nullptr;
  }();
  return select ? select(symbolBar, code) : 0;
}
