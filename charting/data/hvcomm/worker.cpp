// The HTTP query worker: one transfer at a time on a thread of its own;
// results reach the UI thread by a sent message to the hidden window
// "urlfile".
#include <chrono>

#include "hvcomm/Clock.h"
#include "hvcomm/Transport.h"
#include "hvcommimpl.h"
#include "platform/http.h"

namespace hvcomm {
namespace {

std::mutex g_proxyMutex;
platform::net::HttpProxy g_proxy;  // process-wide, read at the start of each transfer

}  // namespace

QueryWorker::QueryWorker() { CreateHidden("urlfile", MainWindowOfThread()); }

bool QueryWorker::OnCreateHidden() {
  windowAlive_ = true;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    windowAlive_ = false;
    ::MessageBoxA(nullptr, "Could not create thread", "hvcomm", MB_OK | MB_ICONERROR);
  }
  return true;
}

QueryWorker::~QueryWorker() {
  cancel_ = true;
  {
    std::lock_guard lock(lock_);
    requests_.push_back(Task{});  // the end-of-work marker
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    // A transfer still running is cancelled; messages sent to this
    // thread meanwhile are served.
    for (;;) {
      std::unique_lock lock(lock_);
      uiWake_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return finished_ || sendPending_; });
      bool done = finished_;
      lock.unlock();
      if (done) break;
      platform::PumpThreadMessages();
    }
    thread_.join();
  }
  windowAlive_ = false;
  HiddenWindow::DestroyWindow();
}

void QueryWorker::SetProxy(const std::string& host, const std::string& port, const std::string& user,
                           const std::string& password) {
  std::lock_guard lock(g_proxyMutex);
  g_proxy = {host, port, user, password};
}

void QueryWorker::Submit(const std::string& url, QlcNotifier* receiver, const std::string& requester, int event,
                         bool bound, std::time_t boundTime) {
  if (url.empty() || !platform::net::IsValidURL(url)) return;
  Task t;
  t.window = GetSafeHwnd();
  t.url = url;
  t.receiver = receiver;
  t.requester = requester;
  t.event = event;
  t.bound = bound;
  t.boundTime = boundTime;
  if (!thread_.joinable()) {
    // No thread to run it: the query fails at once.
    if (receiver) receiver->Notify(16, nullptr);
    return;
  }
  {
    std::lock_guard lock(lock_);
    requests_.push_back(std::move(t));
  }
  wake_.notify_all();
}

void QueryWorker::Transfer(Task& task) {
  platform::net::HttpRequest request;
  request.method = "POST";
  request.url = task.url;
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.timeoutMs = kReceiveTimeoutMs;
  request.cancel = &cancel_;
  {
    std::lock_guard lock(g_proxyMutex);
    request.proxy = g_proxy;
  }
  // A send that fails is repeated at most twice; an answer that comes is
  // the answer, of whichever attempt.
  platform::net::HttpResponse response;
  for (int attempt = 0; attempt < 3 && !cancel_; ++attempt) {
    response = platform::net::HttpTransfer(request);
    if (response.sent) break;
  }
  task.ok = response.sent && response.status >= 200 && response.status < 300 && !response.body.empty();
  task.body = task.ok ? std::move(response.body) : std::string();
}

void QueryWorker::Run() {
  for (;;) {
    if (!windowAlive_) break;
    Task task;
    {
      std::unique_lock lock(lock_);
      wake_.wait(lock, [this] { return !requests_.empty(); });
      task = std::move(requests_.front());
      requests_.pop_front();
    }
    if (!task.receiver) break;
    if (cancel_) break;
    if (task.event == 4 && task.bound && task.boundTime != 0 && clock_now() == task.boundTime) clock_sleep(1000);
    Transfer(task);
    if (!windowAlive_ || cancel_) break;
    HWND window = task.window;
    {
      std::lock_guard lock(lock_);
      results_.push_back(std::move(task));
      sendPending_ = true;
    }
    uiWake_.notify_all();
    if (::IsWindow(window)) ::SendMessage(window, kEndDownload, 0, 0);
    std::lock_guard lock(lock_);
    sendPending_ = false;
  }
  {
    std::lock_guard lock(lock_);
    finished_ = true;
  }
  uiWake_.notify_all();
}

bool QueryWorker::OnMessage(UINT message, WPARAM, LPARAM) {
  if (message != kEndDownload) return false;
  OnEndDownload();
  return true;
}

void QueryWorker::OnEndDownload() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(lock_);
      if (results_.empty()) return;
      task = std::move(results_.front());
      results_.pop_front();
    }
    if (!task.ok) {
      comm_log("Warning: Historical Data Query Timeout or Canceled");
      bool stopped = stopMark_;
      stopMark_ = false;
      task.receiver->Notify(stopped ? 20 : 16, nullptr);
      return;
    }
    std::string result = task.requester;
    result.resize(10, ' ');
    result += "\n";
    result += task.body;
    task.receiver->Notify(task.event, &result);
    MSG m;
    HWND self = GetSafeHwnd();
    while (self && ::PeekMessage(&m, self, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) break;
      ::DispatchMessage(&m);
    }
  }
}

}  // namespace hvcomm
