/*
 * Counts the live CBusyCursor objects of all threads under a lock and shows the wait cursor while
 * any exist. Construction and destruction pair the counts, so nested objects keep it busy until
 * the last one ends.
 */
#include "BusyCursor.h"

#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

void CBusyCounter::Increment() {
  std::lock_guard guard(lock_);
  ++count_;
}

void CBusyCounter::Decrement() {
  std::lock_guard guard(lock_);
  --count_;
}

bool CBusyCounter::IsBusy() const {
  std::lock_guard guard(lock_);
  return count_ > 0;
}

CBusyCounter& CBusyCounter::Instance() {
  static CBusyCounter counter;
  return counter;
}

CBusyCursor::CBusyCursor() { CBusyCounter::Instance().Increment(); }

CBusyCursor::~CBusyCursor() { CBusyCounter::Instance().Decrement(); }

bool IsBusy() { return CBusyCounter::Instance().IsBusy(); }

BOOL HandleBusySetCursor() {
  if (!IsBusy()) return FALSE;
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(0);
  ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  // TRUE reports that the cursor has been set.
  return TRUE;
}
