#pragma once
// Window handles, window procedures and thread message queues.
//
// A window is a handle with a procedure, owned by the thread that created
// it: messages to it are dispatched on that thread by its message pump
// (GetMessage/PeekMessage + DispatchMessage, or a QtMessagePump).
// A handle's number means the same window in every process of the user:
// posts, sends and look-ups between processes go through Unix-domain
// sockets in a per-user runtime folder (mode 0700), and a peer running as
// another user is refused on its credentials.
//
// A sent message is served by the owning thread whenever it pumps, also
// while it waits in its own SendMessage or runs a modal loop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

struct HWND__;
using HWND = HWND__*;

struct COPYDATASTRUCT {
  uintptr_t dwData;
  DWORD cbData;
  void* lpData;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // The process that posted the message when it was another one (0 for
  // this process); set by the window layer, read through
  // GetMessageSenderProcessId.
  DWORD senderPid = 0;
};

constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

// Posted to every window of every process of the user.
#define HWND_BROADCAST (reinterpret_cast<HWND>(uintptr_t{0xFFFF}))

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// SendMessageTimeout flags are accepted and ignored: a send always waits
// for the answer or the time-out, whichever comes first.
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

// Message-box styles and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using WndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Windows. A null or empty class/title matches any in FindWindowA, which
// searches this process first, then the user's other processes.
HWND CreateMessageWindow(const char* className, const char* title, WndProc proc);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND FindWindowA(const char* className, const char* title);
// The id of the thread that owns the window (0 for none or a foreign one).
DWORD GetWindowThreadId(HWND hwnd);
// The process that owns a live window into *processId (when given; 0 for
// no window); returns the owning thread's id for a window of this process,
// 0 for another process's or none.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
// The process that posted or sent the message the calling thread's window
// procedure is handling now: taken from the peer's socket credentials for a
// message of another process, this process's id for one of its own (also
// outside any message).
DWORD GetMessageSenderProcessId();

// Posting: FALSE for a dead or unknown window. WM_COPYDATA cannot be posted.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sending blocks until the owning thread has answered; 0 for a dead window.
// WM_COPYDATA travels by value: the receiver gets its own copy of the bytes;
// so does a WM_GETTEXT sent to another process, whose text comes back into
// the sender's buffer (wParam bytes at lParam).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Non-zero when the window answered within timeoutMs (the answer in
// *result); 0 on time-out, a dead window or a peer that went away.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeoutMs, uintptr_t* result);

namespace platform {
// A WM_COPYDATA send whose receiver may answer with bytes as well as its
// result (ReplyCopyData), in the one exchange: true when the window
// answered within timeoutMs (negative: no limit), its result in *result;
// *replied tells whether it answered bytes, which are in *reply.
bool SendCopyDataForReply(HWND hwnd, WPARAM wParam, const COPYDATASTRUCT& cds, long timeoutMs, LRESULT* result,
                          bool* replied, std::vector<unsigned char>* reply);
// From a procedure handling a WM_COPYDATA sent by SendCopyDataForReply:
// the bytes go back to its sender (the last call counts). Elsewhere it
// does nothing.
void ReplyCopyData(const void* bytes, size_t size);
// Returns once the thread of the window (of this process or another) has
// handled every message posted to it before the call and then those they
// posted in turn, up to a bound of rounds: between rounds the thread goes
// back to its event loop, so that what the toolkit queued meanwhile is
// served too. A send is answered before anything posted; this is how a
// caller outside waits for the program to have taken in what it was
// given. False when the window is gone, belongs to the calling thread, or
// timeoutMs (negative: no limit) ran out.
bool SettleWindowThread(HWND hwnd, long timeoutMs);
// A post whose wParam or lParam holds something made for the receiver,
// which frees it once it has taken the message off its queue. `release`
// frees it in the receiver's place when the message reaches no one: the
// post fails (a dead or unknown window, or one of another process, where
// a pointer means nothing), or the window is destroyed, or its thread
// ends, while the message still waits. False when the post failed.
bool PostOwningMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::function<void()> release);
}  // namespace platform

// Thread queues. A thread's queue exists from its first call of
// PeekMessage, GetMessage or CreateMessageWindow; PostThreadMessage to a
// thread without a queue fails.
DWORD GetCurrentThreadId();
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// A window filter takes the messages of that window and of every window
// below it in the window tree; WM_QUIT is taken whatever the filter.
BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT removeFlag);
// Blocks until a message arrives; FALSE when it is WM_QUIT.
BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max);
LRESULT DispatchMessage(const MSG* msg);
// Key input reaches windows with its characters already made (the window
// layer sends WM_CHAR beside WM_KEYDOWN), so nothing is left to translate:
// FALSE, and nothing is posted.
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

// The same number for the same name (case-insensitive) in every process
// of the user, in 0xC000-0xFFFF; 0 for an empty name or a full table.
UINT RegisterWindowMessageA(const char* name);

// WM_TIMER (wParam the id) is generated on the window's thread when its
// queue holds nothing else. With a null window a new id is returned and
// the timer belongs to the calling thread.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT ms, void* unused);
BOOL KillTimer(HWND hwnd, uintptr_t id);

// Goes through the one message-box hook; without one the box is shown
// (how it is shown, answered and found: platform/msgbox.h).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

constexpr DWORD TME_HOVER = 0x00000001, TME_LEAVE = 0x00000002, TME_QUERY = 0x40000000, TME_CANCEL = 0x80000000,
                HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

namespace platform {

using MessageBoxHook =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
// Replaces the hook (an empty function restores the default); returns
// the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Serves everything due on the calling thread's queue: sent messages,
// posted messages (dispatched) and timers. Returns the milliseconds until
// the next timer is due, or -1 when none runs. A posted WM_QUIT is handed
// to onQuit (when given) instead of being dispatched.
int PumpThreadMessages(const std::function<void(int)>& onQuit = {});

// A filter of the calling thread's messages, for a control that runs a
// message loop of its own (an in-place editor): PumpThreadMessages offers
// it every posted message before dispatching it, and the window layer every
// mouse and key input before its windows see it. The filter answers true
// for a message it took (it is then not dispatched). Returns the previous
// filter; an empty function removes it.
using ThreadMessageFilter = std::function<bool(MSG* msg)>;
ThreadMessageFilter SetThreadMessageFilter(ThreadMessageFilter filter);
// Asks the calling thread's filter; false when there is none.
bool FilterThreadMessage(MSG* msg);

// A descriptor that becomes readable whenever something is queued for the
// calling thread (for event loops that wait on descriptors). It is signalled
// once and stays readable until PumpThreadMessages drains it, so every
// wake-up must be followed by PumpThreadMessages.
int ThreadQueueWakeFd();

// Mouse tracking (TrackMouseEvent): TME_HOVER posts WM_MOUSEHOVER (key
// flags, client point) once the mouse rested within 4 pixels of a point
// for the hover time; TME_LEAVE ends the tracking with the WM_MOUSELEAVE the
// window gets when the mouse leaves it. Either ends after it fired;
// TME_CANCEL ends the named kinds, TME_QUERY fills the record with what is
// armed. The hover wait runs on the window's timer kMouseHoverTimer (a test
// fires it by posting WM_TIMER with that id). FALSE for a null or short
// record or a window that is not one of this process.
constexpr UINT_PTR kMouseHoverTimer = 0xFFFFFF01u;

void NoteTrackedMouseMove(HWND hwnd, int x, int y, WPARAM keys);
void NoteTrackedMouseLeave(HWND hwnd);

// Messages whose parameters point into the sender's memory: a post or a
// send of one that comes from another process is refused (a send answers
// 0 as to a dead window), as its pointers mean nothing in this process.
void MarkMessageInProcessOnly(UINT msg);
bool IsMessageInProcessOnly(UINT msg);

// The per-user runtime folder of the cross-process link (created 0700).
std::string WinRuntimeFolder();

}  // namespace platform
