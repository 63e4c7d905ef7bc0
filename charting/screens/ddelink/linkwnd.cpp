// CDDELinkDlg: the library's hidden window. It exists only to own the
// library's port on the data agent; the agent's notices to it are ignored,
// since values reach the server only through FPokeDdeData.
#include <memory>

#include "QNLog.h"
#include "QnPort.h"
#include "ddelink_imp.h"
#include "platform/win.h"

namespace {

class CDDELinkDlg {
 public:
  bool Create() {
    window_ = CreateMessageWindow("CDDELinkDlg", "DDE_LINK", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    if (!window_) return false;
    port_ = std::make_unique<QN2::QnPortWin>(window_, 0);
    attached_ = port_->Attach("");
    if (!attached_) FShowStrMsg("", MB_ICONINFORMATION, "Attaching port failed", "");
    return true;
  }
  ~CDDELinkDlg() {
    if (port_) {
      port_->EnableNotice(false);
      port_->Detach();
    }
    port_.reset();
    if (window_) DestroyWindow(window_);
  }
  QN2::QnPort* AttachedPort() const { return attached_ ? port_.get() : nullptr; }

 private:
  HWND window_ = nullptr;
  std::unique_ptr<QN2::QnPortWin> port_;
  bool attached_ = false;
};

std::unique_ptr<CDDELinkDlg> g_window;

}  // namespace

namespace ddelink {

bool CreateLinkWindow() {
  if (g_window) return true;
  auto window = std::make_unique<CDDELinkDlg>();
  if (!window->Create()) return false;
  g_window = std::move(window);
  return true;
}

void DestroyLinkWindow() { g_window.reset(); }

QN2::QnPort* AttachedPort() { return g_window ? g_window->AttachedPort() : nullptr; }

}  // namespace ddelink
