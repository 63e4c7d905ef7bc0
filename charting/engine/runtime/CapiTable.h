#pragma once
// The registered symbol table of the formula C API, made from
// capi/q2_capi_table.h.
#include <vector>

namespace QN2 {

struct CapiSymbol {
  const char* name;
  const void* address;
};

// Every name bound for compiled code, in registration order.
const std::vector<CapiSymbol>& RegisteredCapiSymbols();
// Names the header declares but nothing registers.
const std::vector<const char*>& DeclaredOnlyCapiNames();

}  // namespace QN2
