/*
 * Expands one macro list twice, into name and address pairs for compiled code and into names that
 * have no address. Each pass defines the three macros its own way and must undefine them for the
 * next.
 */
#include "CapiTable.h"

#include <cstring>

#include "q2_capi.h"

namespace QN2 {

const std::vector<CapiSymbol>& RegisteredCapiSymbols() {
#define Q2_CALLBACK(family, result, name, ...) {#name, reinterpret_cast<const void*>(&name)},
#define Q2_LIBC(name) {#name, reinterpret_cast<const void*>(&::name)},
#define Q2_DECLARED(...)
  // Built on the first call and then shared, so the returned reference stays valid.
  static const std::vector<CapiSymbol> symbols = {
#include "q2_capi_table.h"
  };
#undef Q2_CALLBACK
#undef Q2_LIBC
#undef Q2_DECLARED
  return symbols;
}

const std::vector<const char*>& DeclaredOnlyCapiNames() {
#define Q2_CALLBACK(...)
#define Q2_LIBC(name)
#define Q2_DECLARED(family, result, name, ...) #name,
  static const std::vector<const char*> names = {
#include "q2_capi_table.h"
  };
#undef Q2_CALLBACK
#undef Q2_LIBC
#undef Q2_DECLARED
  return names;
}

}  // namespace QN2
