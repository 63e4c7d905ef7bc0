// Stand-ins for the callback families that are served elsewhere in the
// engine. Each one has the callback's real signature and is a weak
// definition: where the engine links the family's own definitions, those
// win; where it does not (a program without that area), modules that call
// the name still link, and calling it ends the run with an engine error.
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "q2_capi.h"

namespace {

[[noreturn]] void NotServed(const char* name) {
  throw QN2::QN2Error("%s: not available in this engine", name);
}

}  // namespace

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define Q2_STUB(result, name, ...)                                            \
  __attribute__((weak)) result name(Q2_IndEnv* e __VA_OPT__(, ) __VA_ARGS__) { \
    NotServed(#name);                                                          \
  }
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
