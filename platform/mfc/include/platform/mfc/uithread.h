#pragma once
// User-interface threads: a CWinThread object run on a thread of its own
// with a message loop of its own. The thread calls InitInstance; when that
// succeeds it serves its window queue (posted and sent messages, timers)
// and Qt's events (socket notifiers of platform/net) until a WM_QUIT is
// posted to it, then calls ExitInstance. The object is never deleted by
// the thread; its owner keeps it until the thread has ended.
#include "platform/mfc/app.h"

// Starts the thread; FALSE when it is already running or cannot start.
// Returns once the thread's queue exists, so PostThreadMessage to it works.
BOOL AfxStartUIThread(CWinThread* thread);
// The running thread's id (GetCurrentThreadId on it), 0 when not running.
DWORD AfxUIThreadId(const CWinThread* thread);
// Posts WM_QUIT to the running thread; FALSE when it is not running.
BOOL AfxQuitUIThread(const CWinThread* thread);
// Waits up to `ms` milliseconds for the thread to end; TRUE when it has
// ended (or was never started).
BOOL AfxWaitUIThread(const CWinThread* thread, DWORD ms);
