// Stand-ins for the callback families that the engine does not serve yet.
// Each one is registered under its name with its real signature, so modules
// that call it link; calling it ends the run with an engine error. A family
// is served by defining its callbacks elsewhere and emptying its line below.
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "q2_capi.h"

namespace {

[[noreturn]] void NotServed(const char* name) {
  throw QN2::QN2Error("%s: not available in this engine", name);
}

}  // namespace

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define Q2_STUB(result, name, ...) \
  result name(Q2_IndEnv* e __VA_OPT__(, ) __VA_ARGS__) { NotServed(#name); }
#define Q2_STUB_NONE(...)

#define Q2_STUBS_BAR Q2_STUB_NONE
#define Q2_STUBS_STR Q2_STUB_NONE
#define Q2_STUBS_PLOT Q2_STUB
#define Q2_STUBS_MATH Q2_STUB
#define Q2_STUBS_DATE Q2_STUB
#define Q2_STUBS_DRAW Q2_STUB
#define Q2_STUBS_STRATEGY Q2_STUB
#define Q2_STUBS_OUTPUT Q2_STUB
#define Q2_STUBS_PLOT_CORE Q2_STUB_NONE
#define Q2_STUBS_OUTPUT_CORE Q2_STUB_NONE

#define Q2_CALLBACK(family, result, name, ...) \
  Q2_STUBS_##family(result, name __VA_OPT__(, ) __VA_ARGS__)
#define Q2_LIBC(name)
#define Q2_DECLARED(...)
#include "q2_capi_table.h"
