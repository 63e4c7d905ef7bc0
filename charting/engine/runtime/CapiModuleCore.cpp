// The callbacks that every compiled module reaches from its entry and exit
// code: the plot count, the should-call mark and the fatal error that the
// header's index check raises. They belong to the plot and output families
// but are served here, with the run environment.
#include <cstdarg>
#include <cstdio>

#include "IndicatorAccess.h"
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "q2_capi.h"

void q2_error(Q2_IndEnv*, const char* fmt, ...) {
  // Formatted into the engine's 10240-character message with its prefix
  // and blank; a longer text is cut.
  char text[10240 - sizeof("fatalerror  ")];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  throw QN2::QN2Error("fatalerror %s ", text);
}

int q2_plot_size(Q2_IndEnv* e) {
  return QN2::IndicatorLineCount(e->GetIndicator());
}
void q2_set_should_call_mode(Q2_IndEnv* e) { e->SetShouldCallMode(1); }
void q2_reset_should_call_mode(Q2_IndEnv* e) { e->SetShouldCallMode(0); }
