#pragma once
// The print dialog the program shows: where the job goes (a printer of
// the system or a PDF file) and how the pages lie. A dialog window of the
// program like its others, so that the user's keys and clicks, and the
// programs that drive it from outside, reach it.
#include <memory>
#include <string>

#include "platform/print.h"

namespace platform::print {

struct PrintChoice {
  std::shared_ptr<Printer> printer;  // a fresh printer for this job
  bool landscape = false;
};

// Shows the dialog over `owner` starting from `current` (its printer, or
// its PDF file, chosen again) and `landscape`; false when cancelled.
bool AskPrintChoice(CWnd* owner, const Printer* current, bool landscape, PrintChoice* chosen);

}  // namespace platform::print
