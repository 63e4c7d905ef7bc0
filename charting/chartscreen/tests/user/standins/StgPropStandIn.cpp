// A stand-in for the strategy property library, loaded by name as the real
// one. Its dialog creates no window: the test's modal hook answers it. On
// OK it gives the strategy the signals named by QCCHART_STANDIN_SIGNALS
// (comma separated; "-" for none; unset leaves the strategy as it is).
// Every DllLoad appends "DllLoad <mode>" to the file QCCHART_STANDIN_LOG.
// Built a second time without its entry (QCCHART_STANDIN_NO_ENTRY).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Strategy.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"

#ifndef QCCHART_STANDIN_NO_ENTRY
namespace {

class StandInDialog : public CDialog {
 public:
  StandInDialog(CWnd* parent, QN2::Strategy* strategy) : CDialog(5012, parent), strategy_(strategy) {}
  INT_PTR DoModal() override {
    platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::Dialog, this, nullptr, {0, 0}, nullptr};
    const std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop);
    const INT_PTR result = answer ? *answer : IDCANCEL;
    const char* signals = std::getenv("QCCHART_STANDIN_SIGNALS");
    if (result == IDOK && signals && strategy_) {
      std::vector<std::string> ids;
      std::istringstream in(signals);
      for (std::string id; std::getline(in, id, ',');)
        if (!id.empty() && id != "-") ids.push_back(id);
      strategy_->Setup(ids, "lsi");
    }
    return result;
  }

 private:
  QN2::Strategy* strategy_;
};

StandInDialog* g_dialog = nullptr;

struct Unload {
  ~Unload() { delete g_dialog; }
} g_unload;

}  // namespace

extern "C" __attribute__((visibility("default"))) CDialog* DllLoad(CWnd* parent, QN2::Strategy* strategy, void*,
                                                                    int mode) {
  if (const char* log = std::getenv("QCCHART_STANDIN_LOG")) {
    if (FILE* file = std::fopen(log, "a")) {
      std::fprintf(file, "DllLoad %d\n", mode);
      std::fclose(file);
    }
  }
  delete g_dialog;
  g_dialog = new StandInDialog(parent, strategy);
  return g_dialog;
}
#else
extern "C" __attribute__((visibility("default"))) int NotTheEntry() { return 0; }
#endif
